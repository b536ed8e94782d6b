#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class AnimatedControl;
class BaseScreenControl;
} // namespace base_game
namespace cells_game_application {
class WindowApplication;
} // namespace cells_game_application
} // namespace kx

namespace walk {

// What a step sees after each turn of the main loop.
class Turn {
public:
    Turn(kx::cells_game_application::WindowApplication& application, const std::string& output_folder, long number,
         long turns_in_step)
        : application_(application), output_(output_folder), number_(number), in_step_(turns_in_step) {}

    kx::cells_game_application::WindowApplication& application() const { return application_; }
    // The screen the player sees (the top entry's last overlay, else its screen).
    std::shared_ptr<kx::base_game::BaseScreenControl> screen_on_view() const;
    // Its control name; empty before the first screen.
    std::string screen_name() const;
    bool screen_shown() const;
    // Nothing left to come of the last change: the screen on view is shown, no
    // fade runs, no screen change is under way, the loader thread is idle and
    // neither the game nor the screen on view holds a delayed action. A step
    // that waits for a screen, a load, a dialog or a fade waits for this;
    // counting turns stays for animations inside one screen.
    bool settled() const;
    // The control's own animation has come to its end: settled() does not wait
    // for a panel fading in, and a picture taken before shows it see-through.
    static bool at_rest(const kx::base_game::AnimatedControl* control);
    long number() const { return number_; }
    long turns_in_step() const { return in_step_; }

    // Input queued for the next turn, at a point of the 1024 x 768 design area.
    void click(int x, int y) const;
    void move_to(int x, int y) const;
    // The left button pressed or let go at a point, the pointer moved there
    // first: with move_to between them, a drag.
    void press(int x, int y) const;
    void release(int x, int y) const;
    // A key pressed or released (SDL scancode; give the devices a turn between
    // the two), and typed text.
    void key(int scancode, bool down) const;
    void type(const std::string& utf8) const;
    // The window's picture as "<output>/<name>.png"; its dead buttons and
    // hard-to-read texts are recorded as screen faults.
    void screenshot(const std::string& name) const;

private:
    kx::cells_game_application::WindowApplication& application_;
    std::string output_;
    long number_;
    long in_step_;
};

// One step of a walk: waits (at most max_turns turns) until ready, then acts once.
struct Step {
    std::string name;
    std::function<bool(const Turn&)> ready;
    std::function<void(const Turn&)> act;
    long max_turns = 3000;
};

struct Settings {
    std::string folder;         // the run's current folder; user folders live below it
    std::string output;         // screenshots
    std::string random_seed = "20261214";
    // The window drawn on one turn in this many; screenshots draw it
    // themselves, and drawing every turn took most of a walk's time.
    int draw_interval = 8;
    // Seconds of game time a turn stands for: one frame at the usual rate. A
    // long walk that checks what it is shown, not how it moves, may take
    // frames of a slow machine and fewer turns.
    float frame_seconds = 0.015f;
};

struct Result {
    bool exited = false;
    int exit_code = -1;
    int signal = 0;
    std::vector<std::string> misses;     // "<type> <name>" of each empty look-up
    std::vector<std::string> messages;   // "<caption>: <text>" of each message box
    std::vector<std::string> failures;   // steps not reached, and the like
    // "<screenshot>: <fault>" of each dead button, text that is hard to read,
    // does not fit or says a code name, on a screenshot
    std::vector<std::string> screen_faults;
    // The name of the screen on view at each screenshot.
    std::vector<std::string> screens;
    std::string crash_report;
    // The start-up group "default": bytes expected (segment size) and loaded; -1 when not seen.
    long long segment_expected = -1;
    long long segment_loaded = -1;
};

// The screens and dialogs the game ships (tests/walk/shipped_screens.txt), each
// with the walk that must photograph it.
const std::map<std::string, std::string>& shipped_screen_walks();
std::set<std::string> shipped_screens();
// The name a screen has on that list: its control's name, a level's board as "cells level".
std::string shipped_screen_name(const std::string& control_name);

// Runs the program body in a fresh process with the dummy SDL drivers, its
// own XDG folders below the settings' folder and a fixed random seed,
// feeding it the steps in order. Every step must be reached.
Result run(const Settings& settings, const std::vector<Step>& steps);

} // namespace walk
