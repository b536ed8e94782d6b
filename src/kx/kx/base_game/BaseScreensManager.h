#pragma once

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/ScreenStackEntry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {

// The one stack of screens. Each entry's screen sits in a container control
// below the manager; overlays sit in containers inside the top entry's
// container. Every change is a 0.5 s colour fade of one container, and the
// screens involved take no input until it ends. All calls on the UI thread.
class BaseScreensManager : public AnimatedControl {
public:
    static constexpr float kFadeSeconds = 0.5f;

    // Shows the first screen at once, without a fade.
    BaseScreensManager(user_interface::UserInterfaceContext* context, std::shared_ptr<BaseScreenControl> first_screen);
    ~BaseScreensManager() override;

    void push_screen(std::shared_ptr<BaseScreenControl> screen);
    // Needs an entry; otherwise nothing happens (so for every call below its limits).
    void switch_screen(std::shared_ptr<BaseScreenControl> screen);
    // Needs two entries.
    void pop_screen();
    // Needs an entry.
    void push_overlay(std::shared_ptr<BaseScreenControl> screen);
    // Needs an overlay on the top entry and two entries.
    void pop_overlay();

    const std::vector<ScreenStackEntry>& stack() const { return stack_; }
    // The top entry's last overlay, else its screen; empty on an empty stack.
    std::shared_ptr<BaseScreenControl> screen_on_view() const;
    // A fade of some change has not ended yet.
    bool fading() const { return !fades_.empty(); }

private:
    enum class FadeEnd { Show, ShowAndRemove };
    using Screens = std::vector<std::shared_ptr<BaseScreenControl>>;

    // A holder's fade whose end has not come yet, and what that end removes.
    struct Fade {
        std::weak_ptr<AnimatedControl> holder;
        std::weak_ptr<AnimationInstance> instance;
        std::weak_ptr<user_interface::BaseControl> faded;
        std::shared_ptr<BaseScreenControl> removed_screen;
        std::shared_ptr<user_interface::BaseControl> removed_container;
    };

    std::shared_ptr<AnimatedControl> make_container(const std::shared_ptr<BaseScreenControl>& screen);
    static void withdraw(BaseScreenControl& screen);
    void attach(BaseScreenControl& screen);
    static void detach(BaseScreenControl& screen);
    // The overlays of an entry, newest first; they leave with it.
    static Screens overlay_screens(const ScreenStackEntry& entry);
    static void leave_with_entry(const Screens& overlays);
    void fade(const char* name, const std::shared_ptr<AnimatedControl>& faded,
              const std::shared_ptr<AnimatedControl>& holder, FadeEnd end, Screens leaving,
              std::shared_ptr<BaseScreenControl> arriving, std::shared_ptr<BaseScreenControl> removed_screen,
              std::shared_ptr<user_interface::BaseControl> removed_container);
    void end_fade(AnimatedControl* holder, AnimationInstance* instance, FadeEnd end, const Screens& leaving,
                  const std::shared_ptr<BaseScreenControl>& arriving);
    void remove(const std::shared_ptr<BaseScreenControl>& screen,
                const std::shared_ptr<user_interface::BaseControl>& container);
    // Fades whose holder has left the tree never end: what they remove goes now.
    void remove_for_lost_holders();
    bool in_tree(const user_interface::BaseControl* control) const;

    std::vector<ScreenStackEntry> stack_;
    std::map<AnimatedControl*, Fade> fades_;
    // Lets a fade end that outlives the manager see that it has gone.
    std::shared_ptr<BaseScreensManager*> self_;
};

} // namespace base_game
} // namespace kx
