/*
 * Takes the process from its start to its exit code. main installs the crash handler, makes the
 * user's folder and takes the instance lock for it, then hands over to run, so a second copy
 * leaves before it starts an application. run registers the disk file system, sets the developer
 * flag and turns the application until it stops; a failed init or a caught exception becomes code
 * 1. The application is destroyed before the process-wide services are released, because its
 * destructor still uses them.
 */
#include "ProgramBody.h"

#include "WindowApplication.h"

#include "cells_game/player/CoinsManager.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/Exception.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system/paths.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/render_system/BaseFontsManager.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/system_tools/text.h"
#include "platform/crash/CrashReport.h"
#include "platform/desktop/BackgroundDesktop.h"
#include "platform/process/InstanceLock.h"
#include "platform/process/MessageBox.h"
#include "platform/process/OpenUrl.h"
#include "platform/process/Paths.h"
#include "platform/window/NativeWindow.h"

#include <cstdio>
#include <exception>

namespace kx {
namespace cells_game_application {

bool cheats_enabled = false;

namespace {

// Rethrows the stored exception so that the catch clauses can sort it by type; whatever is not the
// engine's own Exception yields the fixed text. The pointer must not be null, since rethrowing a
// null exception_ptr is undefined.
std::string describe_exception(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.message().to_string();
    } catch (...) {
        return "unknown exception";
    }
}

int run(void* instance, const TurnHook& after_turn) {
    cells_game::seed_thread_random();
    file_system::FileSystemManager::instance().set_file_system(L"file",
        std::make_shared<file_system_pc::PCFileSystem>());

    cheats_enabled = developer_marker_present(file_system::executable_directory());
    cells_game::developer_cheats() = cheats_enabled;

    int32_t screen_width = 0, screen_height = 0;
    platform::window::NativeWindow::screen_size(screen_width, screen_height);
    // A screen 720 pixels high gets an 800 x 600 window; one exactly 768 high still gets 1024 x
    // 768.
    const bool small = screen_height < 768;

    int code = 0;
    {
        // The inner block ends the application's life, after a failed init too, before the waiting
        // and releasing below.
        WindowApplication application(L"TARVO", small ? 800 : 1024, small ? 600 : 768);
        try {
            if (!application.init(instance)) {
                code = 1;
            } else {
                while (application.is_running()) {
                    application.tick();
                    // An empty hook is skipped, as calling an empty std::function throws.
                    if (after_turn) after_turn(application);
                }
                code = application.exit_code();
            }
        } catch (const Exception& error) {
            // Damaged data: say what, then end in order.
            platform::process::show_message_box(error.message().to_string(), "Error!");
            code = 1;
        } catch (const std::exception& error) {
            platform::process::show_message_box(error.what(), "Error!");
            code = 1;
        }
    }
    // The desktop's tool may still be setting a wallpaper; its run is bounded,
    // and no thread outlives the program.
    platform::desktop::wait_for_background_desktop();
    release_process_services();
    return code;
}

} // namespace

// Tests for existence by asking for the write time, whose value is ignored. The folder must end in
// a separator, because the file name is appended directly.
bool developer_marker_present(const std::wstring& program_folder) {
    int64_t time = 0;
    return file_system::FileSystemManager::instance().last_write_time(
        file_system::normalize_path(L"file://" + program_folder + L"cheats.marker"), time);
}

// The managers go first and the zip file system last; the one registered as "file" stays.
void release_process_services() {
    base_game::ProfilesManagerProvider::destroy();
    cells_game::CoinsManager::set_instance(nullptr);
    render_system::set_fonts_manager(nullptr);
    resource_manager::set_resource_context_manager(nullptr);
    file_system::FileSystemManager::instance().remove_file_system(L"zip");
}

int main(void* instance, const TurnHook& after_turn) {
    platform::crash::CrashOptions crash;
    crash.homepage_url = platform::process::read_shortcut_url(
        system_tools::to_utf8(file_system::executable_directory()) + "homepage.url");
    crash.describe_exception = &describe_exception;
    platform::crash::install_crash_handler(crash);

    const std::string base = platform::process::user_data_directory();
    if (base.empty()) {
        platform::process::show_message_box(
            "There is no folder for this user's files: set HOME (or XDG_DATA_HOME) to the user's home folder.",
            "Error!");
        return 1;
    }
    const std::string user = WindowApplication::user_folder(base);
    platform::process::create_directories(user);

    // Lives until run has returned, so the guard also covers the application's destructor.
    platform::process::InstanceLock lock;
    switch (lock.acquire(platform::process::instance_lock_folder(user), "cells_game.lock")) {
    case platform::process::InstanceLock::State::acquired:
        break;
    case platform::process::InstanceLock::State::held_elsewhere:
        platform::process::show_message_box("Application already running", "Exception");
        // A second start counts as a normal end, not as an error.
        return 0;
    case platform::process::InstanceLock::State::failed:
        std::fprintf(stderr, "tarvo: running without the single-instance guard (%s)\n", lock.error().c_str());
        break;
    }
    return run(instance, after_turn);
}

} // namespace cells_game_application
} // namespace kx
