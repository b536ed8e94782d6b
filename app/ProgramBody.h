#pragma once

#include <functional>

namespace kx {
namespace cells_game_application {

class WindowApplication;

// Developer shortcuts are on when "cheats.marker" lies beside the program.
extern bool cheats_enabled;

// Called after every turn of the main loop (tests drive the game with it).
using TurnHook = std::function<void(WindowApplication& application)>;

// The program: crash reports, the single-instance guard, the random seed, the
// disk file system, the developer flag, the window size; then the window
// application until it stops. Returns the process exit code.
int main(void* instance, const TurnHook& after_turn = TurnHook());

// Lets go of what a run made process-wide (after the application is gone,
// before static objects go): the body does it at its end, tests after theirs.
void release_process_services();

} // namespace cells_game_application
} // namespace kx
