#pragma once

#include "kx/application/BaseApplication.h"
#include "kx/resource_manager/ResourcePathManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace base_game {
class BaseScreensManager;
} // namespace base_game
namespace cells_game {
class GameScreen;
} // namespace cells_game
namespace resource_manager {
class BaseResourceStreamManager;
class ResourceContextManager;
} // namespace resource_manager
namespace sound_system_dx8_pc {
class DX8SoundDevice;
} // namespace sound_system_dx8_pc
namespace user_interface {
class BaseControl;
} // namespace user_interface
namespace user_interface_pc {
class Window;
} // namespace user_interface_pc

namespace cells_game_application {

// The game's application: builds the running system in a fixed order, turns
// the main loop, and ends in order (its destructor).
class WindowApplication : public application::BaseApplication {
public:
    WindowApplication(const std::wstring& title, int32_t width, int32_t height);
    ~WindowApplication() override;
    WindowApplication(const WindowApplication&) = delete;
    WindowApplication& operator=(const WindowApplication&) = delete;

    // False when the window cannot be made, or the data cannot be read (its
    // message has been shown then). Raises the engine's exception when a
    // piece of data is damaged.
    bool init(InstanceHandle instance) override;
    void shutdown() override;
    void tick() override;
    bool is_running() const override;

    user_interface_pc::Window* window() const { return window_.get(); }
    const std::shared_ptr<cells_game::GameScreen>& game_screen() const { return game_screen_; }
    const std::shared_ptr<base_game::BaseScreensManager>& screens_manager() const { return screens_manager_; }
    const std::shared_ptr<user_interface::BaseControl>& scaled() const { return scaled_; }
    const resource_manager::ResourcePathManager& paths() const { return paths_; }

    void set_fullscreen(bool full);
    // Draws the window on one turn in this many (1: every turn); the turns
    // between still take their input and advance the screens. For runs that
    // look at the window only through pictures of it.
    void set_draw_interval(int32_t turns) { draw_interval_ = turns < 1 ? 1 : turns; }
    void quit();
    // Shows the message (caption "Error!") and ends the run with exit code 1.
    void fail(const std::wstring& message);
    int exit_code() const { return exit_code_; }

    // How the 1024 x 768 design area maps onto the window: the scale of
    // "scaled" on each axis and the size of the design area it gives.
    struct Layout {
        float scale_x = 1.0f;
        float scale_y = 1.0f;
        float width = 1024.0f;
        float height = 768.0f;
    };
    // Full screen in a display mode: the height always fills the screen.
    static Layout fullscreen_layout(int32_t mode_width, int32_t mode_height);
    // A window of the application's size: unscaled from 768 pixels high on.
    static Layout windowed_layout(int32_t width, int32_t height);

    // The per-user folder ("…/Norvane/TARVO_1_0_0"), from the user's base folder.
    static std::string user_folder(const std::string& base);

private:
    // Registers the resource contexts, in the order of the table.
    void register_contexts(resource_manager::ResourceContextManager& manager,
                           const std::shared_ptr<resource_manager::BaseResourceStreamManager>& streams);
    void record_roots(const std::wstring& user_folder, const std::wstring& net_folder);

    std::shared_ptr<user_interface_pc::Window> window_;
    std::wstring title_;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t width_;
    int32_t height_;
    std::shared_ptr<sound_system_dx8_pc::DX8SoundDevice> sound_device_;
    std::shared_ptr<user_interface::BaseControl> scaled_;
    resource_manager::ResourcePathManager paths_;
    std::shared_ptr<cells_game::GameScreen> game_screen_;
    std::shared_ptr<base_game::BaseScreensManager> screens_manager_;
    int exit_code_ = 0;
    bool shut_down_ = false;
    int32_t draw_interval_ = 1;
    int32_t turns_since_drawn_ = 0;
};

} // namespace cells_game_application
} // namespace kx
