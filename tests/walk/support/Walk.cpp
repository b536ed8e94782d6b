#include "Walk.h"

#include "DemoScene.h"
#include "ProgramBody.h"
#include "WindowApplication.h"

#include "cells_game/game_flow/GameScreen.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/image/Image.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/SegmentSizeResource.h"
#include "kx/system_tools/FrameLimiter.h"
#include "kx/user_interface_pc/Window.h"
#include "platform/desktop/BackgroundDesktop.h"
#include "platform/process/MessageBox.h"

#include "page_pointers.h"

#include "../../cells_game/menus/golden/screen_checks.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace walk {

namespace fs = std::filesystem;

namespace {

// Files the child writes and the parent reads.
std::string g_folder;
// ThreadSanitizer runs the program about four times slower.
#if defined(__SANITIZE_THREAD__)
constexpr unsigned kSanitizerSlowdown = 4;
#else
constexpr unsigned kSanitizerSlowdown = 1;
#endif

std::mutex g_append_mutex;

void append(const std::string& file, const std::string& line) {
    std::lock_guard<std::mutex> lock(g_append_mutex);
    std::ofstream(g_folder + "/" + file, std::ios::app) << line << "\n";
}

// The opacity the control's own animation leaves it at when it ends; 1 when
// the animation does not set the control's colour.
float resting_opacity(const kx::user_interface::BaseControl& control, const kx::base_game::AnimationInstance& instance) {
    if (!instance.animation || !(instance.apply_flags & kx::base_game::kApplyDiscreteColours)) return 1.0f;
    const float end = instance.end_time >= 0.0f ? instance.end_time : instance.reverse ? 0.0f : instance.animation->length();
    for (const auto& binding : instance.bindings) {
        if (binding.first.lock().get() != &control || !binding.second) continue;
        return binding.second->colour_multiply_keys().value(instance.animation->to_track_time(end)).a;
    }
    return 1.0f;
}

// Panels caught part of the way to full opacity: a picture taken then shows them
// see-through, with what lies beneath drawn across their labels, so no reader
// can judge them. Labels fading out on purpose (flying money) rest transparent.
void fading_panel_faults(const kx::user_interface::BaseControl& control, std::vector<std::string>& faults) {
    if (!control.is_visible()) return;
    const auto* animated = dynamic_cast<const kx::base_game::AnimatedControl*>(&control);
    if (animated && !control.children().empty() && !Turn::at_rest(animated)) {
        const float alpha = control.colour().a;
        if (alpha > 0.02f && alpha < 0.98f && resting_opacity(control, *animated->animation_instance) >= 0.98f) {
            faults.push_back("the panel \"" + control.name() + "\" is photographed while it fades in (opacity " +
                             std::to_string(alpha) + ")");
            return;
        }
    }
    for (const auto& child : control.children()) {
        if (child) fading_panel_faults(*child, faults);
    }
}

// Longest a loader job may take on a loaded machine before the walk gives up,
// and longest any one turn may take before the walk is taken for hung.
constexpr unsigned kLoaderSeconds = 120 * kSanitizerSlowdown;
constexpr unsigned kTurnSeconds = 300 * kSanitizerSlowdown;

// Holds the main loop while a loader job runs, so a load takes the same turns
// however fast its thread is: the screens under the overlay would otherwise
// go on animating for as many turns as the job takes, drawing this thread's
// random numbers, and a later reshuffle or refill would differ from run to run.
bool wait_for_loader(const kx::cells_game_application::WindowApplication& app) {
    const auto& game = app.game_screen();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(kLoaderSeconds);
    while (game && game->frame_sleep_ms() != 0) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void record_message(const std::string& text, const std::string& caption) { append("messages.txt", caption + ": " + text); }

std::vector<std::string> lines_of(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int child(const Settings& settings, const std::vector<Step>& steps) {
    g_folder = settings.folder;
    if (chdir(settings.folder.c_str()) != 0) return 90;
    setenv("XDG_DATA_HOME", (settings.folder + "/data_home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (settings.folder + "/runtime").c_str(), 1);
    fs::create_directories(settings.folder + "/runtime");
    setenv("KX_RANDOM_SEED", settings.random_seed.c_str(), 1);
    setenv("KX_HEADLESS", "1", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A walk that hangs ends by SIGALRM: armed anew on each turn while steps
    // remain, so a loaded machine that is slow but gets on is not cut short.
    alarm(kTurnSeconds);
    // Every turn is one frame of the usual length, however long it took: the
    // walk neither waits out the frame rate nor skips animation on a slow machine.
    kx::system_tools::FrameLimiter::instance().set_fixed_step(settings.frame_seconds);

    platform::process::set_message_box_hook(&record_message);
    kx::resource_manager::set_missing_resource_reporter([](const kx::resource_manager::ResourceId& id) {
        append("misses.txt", std::to_string(id.type) + " " + id.name);
    });

    size_t next = 0;
    long turn = 0, in_step = 0;
    bool segment_seen = false;
    const int code = kx::cells_game_application::main(nullptr, [&](kx::cells_game_application::WindowApplication& app) {
        if (turn == 0) app.set_draw_interval(settings.draw_interval);
        ++turn;
        ++in_step;
        // The start-up group closes once; the copy of the closed groups is
        // costly, so it is looked at only until then.
        auto manager = segment_seen ? nullptr : kx::resource_manager::resource_context_manager();
        if (manager) {
            for (const auto& group : manager->closed_groups()) {
                if (group.name != "default") continue;
                auto segment = kx::resource_manager::segment_size_resource("default");
                std::ofstream(g_folder + "/segment.txt")
                    << (segment ? (long long)segment->value() : 0ll) << " " << (long long)group.loaded << "\n";
                segment_seen = true;
            }
        }
        if (next >= steps.size()) return;
        alarm(kTurnSeconds);
        const Turn view(app, settings.output, turn, in_step);
        if (!wait_for_loader(app)) {
            append("failures.txt", "the loader thread did not finish in " + std::to_string(kLoaderSeconds) +
                                       " s: " + steps[next].name + " (on view: " + view.screen_name() + ")");
            next = steps.size();
            app.quit();
            return;
        }
        if (steps[next].ready(view)) {
            if (steps[next].act) steps[next].act(view);
            ++next;
            in_step = 0;
        } else if (in_step > steps[next].max_turns) {
            append("failures.txt", "step not reached in " + std::to_string(steps[next].max_turns) +
                                       " turns: " + steps[next].name + " (on view: " + view.screen_name() + ")");
            next = steps.size();
            app.quit();
        }
    });
    if (next < steps.size()) append("failures.txt", "the program ended before the step: " + steps[next].name);
    // The walk's process ends without running static destructors, as a killed
    // program would: any thread left unjoined here is one the program leaks.
    if (platform::desktop::background_desktop_has_thread()) {
        append("failures.txt", "the desktop's worker thread outlived the program");
    }
    // The file systems are gone by now: a job still running would find no file.
    if (kx::cells_game::GameScreen::loader_jobs_running() != 0) {
        append("failures.txt", "a loader job outlived the program");
    }
    return code;
}

} // namespace

const std::map<std::string, std::string>& shipped_screen_walks() {
    static const std::map<std::string, std::string> walks = [] {
        std::map<std::string, std::string> read;
        std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/walk/shipped_screens.txt");
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            const size_t gap = line.rfind(' ');
            if (gap != std::string::npos) read[line.substr(0, gap)] = line.substr(gap + 1);
        }
        return read;
    }();
    return walks;
}

std::string shipped_screen_name(const std::string& control_name) {
    // A level's board is named after its level.
    const size_t gap = control_name.find('_');
    const auto digits = [](const std::string& part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    };
    if (gap != std::string::npos && digits(control_name.substr(0, gap)) && digits(control_name.substr(gap + 1)))
        return "cells level";
    return control_name;
}

std::set<std::string> shipped_screens() {
    std::set<std::string> names;
    for (const auto& entry : shipped_screen_walks()) names.insert(entry.first);
    return names;
}

std::shared_ptr<kx::base_game::BaseScreenControl> Turn::screen_on_view() const {
    const auto& manager = application_.screens_manager();
    return manager ? manager->screen_on_view() : nullptr;
}

std::string Turn::screen_name() const {
    const auto screen = screen_on_view();
    return screen ? screen->name() : std::string();
}

bool Turn::screen_shown() const {
    const auto screen = screen_on_view();
    return screen && screen->is_shown();
}

bool Turn::settled() const {
    const auto& manager = application_.screens_manager();
    const auto& game = application_.game_screen();
    const auto screen = screen_on_view();
    if (!manager || !game || !screen || !screen->is_shown() || manager->fading()) return false;
    if (game->change_in_progress() || game->frame_sleep_ms() != 0 || !game->running_actions().empty()) return false;
    return screen->running_actions().empty() && screen->pending_actions().empty();
}

bool Turn::at_rest(const kx::base_game::AnimatedControl* control) {
    return control && (!control->animation_instance || !control->animation_instance->playing);
}

void Turn::click(int x, int y) const {
    window_demo::push_mouse_move(kx::mathematics::Vector2l(x, y));
    window_demo::push_left_button(kx::mathematics::Vector2l(x, y), true);
    window_demo::push_left_button(kx::mathematics::Vector2l(x, y), false);
}

void Turn::move_to(int x, int y) const { window_demo::push_mouse_move(kx::mathematics::Vector2l(x, y)); }

void Turn::press(int x, int y) const {
    window_demo::push_mouse_move(kx::mathematics::Vector2l(x, y));
    window_demo::push_left_button(kx::mathematics::Vector2l(x, y), true);
}

void Turn::release(int x, int y) const {
    window_demo::push_mouse_move(kx::mathematics::Vector2l(x, y));
    window_demo::push_left_button(kx::mathematics::Vector2l(x, y), false);
}

void Turn::key(int scancode, bool down) const { window_demo::push_key(scancode, down); }

void Turn::type(const std::string& utf8) const { window_demo::push_text(utf8); }

void Turn::screenshot(const std::string& name) const {
    auto* window = application_.window();
    if (!window) return;
    const auto picture = window->render_to_image(window->client_control());
    std::ofstream out(output_ + "/" + name + ".png", std::ios::binary);
    if (!picture || !out || picture->save(out, kx::image::ImageType::Png) == 0) {
        append("failures.txt", "no screenshot " + name);
    }
    // The screen the player acts on is checked as well (screens it covers are
    // dimmed on purpose): every button drawn answers a click, every text
    // stands out from what lies beneath it, fits its box and its plate and
    // says what it means in words.
    const auto root = screen_on_view();
    if (!root) return;
    const std::string screen = shipped_screen_name(root->name());
    append("screens.txt", screen);
    if (!shipped_screens().count(screen)) {
        append("screen_faults.txt", name + ": the screen \"" + screen + "\" is not on the list of shipped screens");
    }
    for (const std::string& fault : kx::test_support::screen_faults(*window, root)) {
        append("screen_faults.txt", name + ": " + fault);
    }
    for (const std::string& fault : page_pointer_faults(*root)) append("screen_faults.txt", name + ": " + fault);
    std::vector<std::string> fading;
    fading_panel_faults(*root, fading);
    for (const std::string& fault : fading) append("screen_faults.txt", name + ": " + fault);
}

Result run(const Settings& settings, const std::vector<Step>& steps) {
    fs::create_directories(settings.folder);
    fs::create_directories(settings.output);
    for (const char* file :
         {"misses.txt", "messages.txt", "failures.txt", "screen_faults.txt", "screens.txt", "segment.txt", "minidump.dmp"}) {
        fs::remove(settings.folder + "/" + file);
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 91;
        try {
            code = child(settings, steps);
        } catch (...) {
            append("failures.txt", "an exception left the program body");
        }
        std::fflush(nullptr);
        _exit(code);
    }
    Result result;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        result.failures.push_back("the walk's process could not be run");
        return result;
    }
    result.exited = WIFEXITED(status);
    result.exit_code = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.misses = lines_of(settings.folder + "/misses.txt");
    result.screen_faults = lines_of(settings.folder + "/screen_faults.txt");
    result.screens = lines_of(settings.folder + "/screens.txt");
    result.messages = lines_of(settings.folder + "/messages.txt");
    const auto failures = lines_of(settings.folder + "/failures.txt");
    result.failures.insert(result.failures.end(), failures.begin(), failures.end());
    std::ifstream dump(settings.folder + "/minidump.dmp");
    result.crash_report.assign(std::istreambuf_iterator<char>(dump), std::istreambuf_iterator<char>());
    std::ifstream segment(settings.folder + "/segment.txt");
    segment >> result.segment_expected >> result.segment_loaded;
    return result;
}

} // namespace walk
