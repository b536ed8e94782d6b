#pragma once

#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace user_interface {
class BaseControl;
class UserInterfaceContext;
} // namespace user_interface

namespace base_game {

class AnimationInstance;
class HierarchyAnimationTrack;

// The picture controls of one UI scene, one per item in scene order, found by
// name. Owned here and by their parent.
class LayeredControls {
public:
    // Without a parent the controls stay detached; an empty scene gives no controls.
    LayeredControls(user_interface::UserInterfaceContext* context, user_interface::BaseControl* parent,
                    const std::shared_ptr<UISceneDescription>& scene);
    virtual ~LayeredControls();

    // The first control of exactly that name.
    std::shared_ptr<MaskedControl> find(const std::string& name) const;
    // find(name), else find(name + " -x").
    std::shared_ptr<MaskedControl> find_or_suffixed(const std::string& name) const;
    // Copies of controls for the instance's tracks whose names hold "$": a
    // track "B$2" copies B as "B$2", its child track "I" copies "I-B" as
    // "I-B$2", each in front of its source. Copies are made once.
    void instantiate_animation_copies(const AnimationInstance& instance);
    void detach_all();

    const std::vector<std::shared_ptr<MaskedControl>>& controls() const { return controls_; }
    uint32_t scene_width() const { return scene_width_; }
    uint32_t scene_height() const { return scene_height_; }

private:
    void copy_children(const HierarchyAnimationTrack& track, const std::string& parent_name);
    void add_copy(const std::shared_ptr<MaskedControl>& source, const std::string& name);

    std::vector<std::shared_ptr<MaskedControl>> controls_;
    uint32_t scene_width_ = 0;
    uint32_t scene_height_ = 0;
};

} // namespace base_game
} // namespace kx
