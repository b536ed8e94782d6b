/*
 * Takes the game from splash to loading screen and carries out changes of main screen, with the
 * slow building done on a loader thread. A loader job never shows its result itself: it queues a
 * closing step with add_running_delayed_action, and that step joins the thread before it goes on.
 * A change runs from request_change through the overlay to run_change_job, then to the caller's
 * finish or to abandon_change. change_in_progress_ lets one change run at a time, and
 * loader_mutex_ guards the thread handle.
 */
#include "cells_game/flow/GameScreen.h"

#include "cells_game/flow/FastLoadingScreen.h"
#include "cells_game/menus/LoadingScreen.h"
#include "cells_game/menus/NewSplashScreen.h"

#include "kx/Exception.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/music_themes.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/render_system/RenderContext.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/resource_manager/SegmentSizeResource.h"
#include "kx/system_tools/random.h"
#include "kx/system_tools/text.h"
#include "kx/system_tools/widen.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/xml_parser/XMLFile.h"
#include "platform/process/MessageBox.h"

namespace kx {
namespace cells_game {

namespace {

// With 28 ms of sleep after each frame the main loop stays below 36 frames a second (1000 / 28 =
// 35.7), which leaves processor time to the loader thread.
constexpr uint32_t kLoaderFrameSleepMs = 28;

// The pointer is borrowed from the render context. Null for an absent context or render context,
// and LoadingContext then does nothing.
graphics::GraphicsDevice* device_of(user_interface::UserInterfaceContext* context) {
    if (!context || !context->render_context()) return nullptr;
    return context->render_context()->device().get();
}

// The device's "loading" context is current for the life of the object.
class LoadingContext {
public:
    explicit LoadingContext(user_interface::UserInterfaceContext* context) : device_(device_of(context)) {
        if (device_) device_->make_context_current("loading");
    }
    ~LoadingContext() {
        if (device_) device_->release_current_context();
    }
    // A copy's destructor would release the current context a second time.
    LoadingContext(const LoadingContext&) = delete;
    LoadingContext& operator=(const LoadingContext&) = delete;

private:
    graphics::GraphicsDevice* device_;
};

std::wstring text_of(const Exception& error) { return system_tools::from_utf8(error.message().to_string()); }

void require_document(const std::string& name) {
    if (!xml_parser::common_xml_file(name)) {
        KX_THROW_UNREACHABLE("The game data lacks \"" + name + "\"");
    }
}

} // namespace

void seed_thread_random() { system_tools::seed_random(system_tools::start_random_seed()); }

GameScreen::GameScreen(user_interface::UserInterfaceContext* context, float width, float height)
    : base_game::BaseGameScreen(context, "game screen") {
    set_size(mathematics::Vector2f(width, height));
    if (context && context->cursor_manager()) context->cursor_manager()->set_cursor("default.cur");
    require_document("game.xml");
    require_document("levels.xml");
}

GameScreen::~GameScreen() { join_loader_thread(); }

// Queued rather than called, so that the splash is not pushed from inside the manager's own attach
// call.
void GameScreen::on_manager_attached(base_game::BaseScreensManager*) {
    add_running_delayed_action([this] { show_splash(); }, 0.0f);
}

void GameScreen::on_update(float dt) { base_game::BaseGameScreen::on_update(dt); }

void GameScreen::show_splash() {
    auto splash = std::make_shared<NewSplashScreen>(this);
    splash->on_end = [this] { show_loading_screen(); };
    manager()->push_screen(splash);
}

void GameScreen::show_loading_screen() {
    kept_loading_screen = std::make_shared<LoadingScreen>(this);
    manager()->switch_screen(kept_loading_screen);
    kept_loading_screen->add_delayed_action([this] { start_loader_thread([this] { load_start_screens(); }); }, 0.0f);
}

// Runs on the loader thread. A kx::Exception is turned into a queued fail, because an exception
// that leaves a thread's function ends the program.
void GameScreen::load_start_screens() {
    seed_thread_random();
    LoadingContext loading(context());
    try {
        std::shared_ptr<resource_manager::SegmentSizeResource> segment = resource_manager::segment_size_resource("default");
        const uint32_t expected = segment ? segment->value() : 0;
        // Weakly: the manager keeps closed groups, callback included, after the screen goes.
        std::weak_ptr<LoadingScreen> weak_screen = kept_loading_screen;
        resource_manager::ScopedResourceGroup group("default", [weak_screen, expected](uint32_t loaded) {
            if (auto screen = weak_screen.lock()) screen->set_progress(loaded, expected);
        });
        base_game::preload_profiles_manager();
        if (auto provider = base_game::ProfilesManagerProvider::instance()) {
            if (provider->manager()) provider->manager()->set_save_enabled(true);
        }
        add_running_delayed_action([this] { on_start_screens_loaded(); }, 0.0f);
    } catch (const Exception& error) {
        // The text is taken now and captured by value: the exception is gone by the time the
        // action runs.
        const std::wstring text = text_of(error);
        add_running_delayed_action([this, text] { fail(text); }, 0.0f);
    }
}

void GameScreen::on_start_screens_loaded() {
    // The job queues this step as its last act, so the wait is short, and the loader is done with
    // the loading screen before it is let go.
    join_loader_thread();
    kept_loading_screen.reset();
    base_game::play_music_theme("themes/mainmenu_theme_ex.ogg");
    // The main menu is the next screen; until it exists the run ends here.
    platform::process::show_message_box("The main menu is not built yet.", "TARVO");
    if (quit_hook) quit_hook();
}

void GameScreen::on_close_request() {
    if (auto provider = base_game::ProfilesManagerProvider::instance()) provider->save();
    if (quit_hook) quit_hook();
}

void GameScreen::on_profile_created(const std::string&) {}

// Half of what the screen has beyond 1024 x 768: at 1280 x 1024 it is (128, 128). A smaller screen
// gives negative offsets, as 800 x 600 gives (-112, -84).
mathematics::Vector2f GameScreen::design_offset() const {
    return mathematics::Vector2f((size().x - 1024.0f) * 0.5f, (size().y - 768.0f) * 0.5f);
}

void GameScreen::request_change(Builder build, Finish finish, bool save_profiles) {
    if (change_in_progress_ || !manager()) return;
    // Set before the overlay goes up, so a second request in the same frame is ignored. It is
    // cleared by the queued step that finishes the change or by abandon_change.
    change_in_progress_ = true;
    if (save_profiles) {
        if (auto provider = base_game::ProfilesManagerProvider::instance()) provider->save();
    }
    kept_fast_loading_screen = std::make_shared<FastLoadingScreen>(this);
    manager()->push_overlay(kept_fast_loading_screen);
    Job job = [this, build = std::move(build), finish = std::move(finish)] { run_change_job(build, finish); };
    // Pending until the overlay has faded in: the thread starts once the old screen is covered.
    kept_fast_loading_screen->add_delayed_action([this, job] { start_loader_thread(job); }, 0.0f);
}

void GameScreen::run_change_job(const Builder& build, const Finish& finish) {
    Screen screen;
    std::wstring failure;
    {
        // The enclosing block ends the loading context before any result is queued, so the device
        // is released by this thread before the next step can run.
        LoadingContext loading(context());
        seed_thread_random();
        try {
            screen = build();
        } catch (const Exception& error) {
            failure = text_of(error);
        }
    }
    // A builder that returned nothing leaves the failure text empty, and the change is then
    // dropped without a message.
    if (!screen) {
        add_running_delayed_action(
            [this, failure] {
                abandon_change();
                if (!failure.empty()) platform::process::show_message_box(system_tools::to_utf8(failure), "Error!");
            },
            0.0f);
        return;
    }
    add_running_delayed_action(
        [this, screen, finish] {
            join_loader_thread();
            // Cleared before finish is called, so that finish may itself request the next change.
            change_in_progress_ = false;
            finish(screen);
        },
        0.0f);
}

void GameScreen::abandon_change() {
    join_loader_thread();
    change_in_progress_ = false;
    if (manager()) manager()->pop_overlay();
}

void GameScreen::start_loader_thread(const Job& job) {
    // Must come before the lock, since joining takes the same non-recursive mutex. It also empties
    // loader_thread_: assigning over a joinable std::thread would end the program.
    join_loader_thread();
    std::lock_guard<std::mutex> lock(loader_mutex_);
    loader_thread_ = std::thread([this, job] { run_loader_job(job); });
}

void GameScreen::run_loader_job(Job job) {
    frame_sleep_ms_.store(kLoaderFrameSleepMs);
    job();
    frame_sleep_ms_.store(0);
}

// The handle is moved out under the lock and waited for outside it, so the mutex is not held
// during a long job. A second call finds nothing to join.
void GameScreen::join_loader_thread() {
    std::thread finished;
    {
        std::lock_guard<std::mutex> lock(loader_mutex_);
        finished = std::move(loader_thread_);
    }
    // A thread cannot join itself, and a joinable handle must not be destroyed, so the loader's
    // own handle is detached.
    if (finished.joinable() && finished.get_id() != std::this_thread::get_id()) finished.join();
    else if (finished.joinable()) finished.detach();
}

void GameScreen::deliver_capture(const std::shared_ptr<image::Image>& picture) {
    // The request is cleared before the call, so a callback that files a new request does not have
    // it wiped.
    CaptureCallback callback = capture_callback;
    capture_control.reset();
    capture_callback = nullptr;
    if (callback) callback(picture);
}

void GameScreen::fail(const std::wstring& message) {
    join_loader_thread();
    if (failure_hook) {
        failure_hook(message);
    } else {
        platform::process::show_message_box(system_tools::to_utf8(message), "Error!");
        if (quit_hook) quit_hook();
    }
}

} // namespace cells_game
} // namespace kx
