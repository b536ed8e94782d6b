#pragma once

#include "kx/base_game/BaseGameScreen.h"
#include "kx/mathematics/Vector2.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kx {
namespace image {
class Image;
} // namespace image

namespace base_game {
class BaseScreensManager;
} // namespace base_game

namespace cells_game {

class FastLoadingScreen;
class LoadingScreen;

// The game-flow screen: the bottom of the screen stack for the whole run. It
// shows the splash and the loading screen at start-up and builds every other
// main screen on a loader thread behind a fast loading overlay.
class GameScreen : public base_game::BaseGameScreen {
public:
    using Screen = std::shared_ptr<base_game::BaseScreenControl>;
    // Builds the next screen on the loader thread; empty when it cannot.
    using Builder = std::function<Screen()>;
    // Puts the built screen on view, on the UI thread.
    using Finish = std::function<void(const Screen&)>;
    using Job = std::function<void()>;
    using CaptureCallback = std::function<void(const std::shared_ptr<image::Image>&)>;

    // Raises kx::Exception when "game.xml" or "levels.xml" is missing.
    GameScreen(user_interface::UserInterfaceContext* context, float width, float height);
    ~GameScreen() override;

    void on_manager_attached(base_game::BaseScreensManager* manager) override;
    void on_update(float dt) override;

    // Start-up steps.
    void show_splash();
    void show_loading_screen();
    void load_start_screens();
    void on_start_screens_loaded();

    // Saves the profile list, then quits.
    void on_close_request();
    void on_profile_created(const std::string& key) override;

    static mathematics::Vector2f design_size() { return mathematics::Vector2f(1024.0f, 768.0f); }
    mathematics::Vector2f design_offset() const;

    // A change of main screen: saves the profile list when asked, covers the
    // current screen with a fast loading overlay, builds the next screen on a
    // loader thread once the overlay is shown, and finishes on the UI thread.
    // Ignored while another change runs. A builder that throws or builds
    // nothing takes the overlay away again and the current screen stays.
    void request_change(Builder build, Finish finish, bool save_profiles);
    bool change_in_progress() const { return change_in_progress_; }

    // Starts the thread that runs the job (a held thread is joined first).
    void start_loader_thread(const Job& job);
    // The loader thread's body: frame sleep 28 ms while the job runs.
    void run_loader_job(Job job);
    // Waits for the loader thread, if any, and lets it go.
    void join_loader_thread();

    // Milliseconds the main loop sleeps after each frame.
    uint32_t frame_sleep_ms() const { return frame_sleep_ms_.load(); }

    // The capture request: a control to picture and who gets the picture.
    bool has_capture_request() const { return static_cast<bool>(capture_control); }
    // Clears the request, then gives the picture to its requester.
    void deliver_capture(const std::shared_ptr<image::Image>& picture);

    // Ends the run with a message and exit code 1 (start-up failures).
    void fail(const std::wstring& message);

    base_game::BaseScreensManager* manager() const { return screens_manager(); }

    std::string game_phase = "level_in";
    uint32_t levels_since_minigame = 0;
    bool is_quest_completed = false;

    std::shared_ptr<FastLoadingScreen> kept_fast_loading_screen;
    std::shared_ptr<LoadingScreen> kept_loading_screen;
    Screen kept_intro_screen;
    Screen kept_main_menu_screen;
    Screen kept_city_screen;

    std::shared_ptr<user_interface::BaseControl> capture_control;
    CaptureCallback capture_callback;

    std::function<void(bool)> fullscreen_hook;
    std::function<void()> quit_hook;
    // Shows a message and ends the run with exit code 1.
    std::function<void(const std::wstring&)> failure_hook;

private:
    // The loader thread's part of a change; hands the result to the UI thread.
    void run_change_job(const Builder& build, const Finish& finish);
    void abandon_change();

    std::mutex loader_mutex_;
    std::thread loader_thread_;
    std::atomic<uint32_t> frame_sleep_ms_{0};
    bool change_in_progress_ = false;
};

// Seeds this thread's random numbers as the program starts: from
// KX_RANDOM_SEED when set (replayable runs), else from the clock.
void seed_thread_random();

} // namespace cells_game
} // namespace kx
