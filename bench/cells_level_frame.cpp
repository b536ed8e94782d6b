// The hexagon level at its busiest: 169 cell views, the effects of a 15-cell
// chain and 10 coin flights, updated and drawn at 1024 x 768 (aims: a frame
// under 8 ms on one core, the update alone under 1 ms). The effects are
// started again, outside the timing, before they run out. Run with
// SDL_VIDEODRIVER=dummy KX_HEADLESS=1, pinned to one core.
#include "support/started_program.h"

#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/LevelsManager.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/user_interface_pc/Window.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using kx::cells_game::BaseCellsLevelScreen;
using kx::cells_game::Vector2l;

constexpr float kFrame = 1.0f / 60.0f;
// Frames between two restarts of the effects: one flight time (0.4 s), so ten
// flights are always under way.
constexpr int kEffectFrames = 24;

struct Program : bench_support::StartedProgram {
    std::shared_ptr<BaseCellsLevelScreen> screen;

    Program() : StartedProgram("tarvo_bench_cells") {
        if (!application) return;
        auto game = application->game_screen();
        game->levels_manager()->set_current_index(0);
        screen = std::make_shared<BaseCellsLevelScreen>(game->levels_manager()->current_level(), game.get());
        screen->end_scenario();
        application->screens_manager()->switch_screen(screen);
        for (int i = 0; i < 169; ++i) screen->create_simple_cell(Vector2l(i % 13, i / 13), i % 6);
        for (int i = 0; i < 30; ++i) screen->update(kFrame);
    }
    ~Program() override { screen.reset(); }

    void start_effects() {
        for (uint32_t i = 0; i < 15; ++i) screen->play_chain_effect(Vector2l(2 + i % 8, 3 + i / 8), i, 1.0f);
        for (int i = 0; i < 10; ++i) {
            const Vector2l cell(1 + i, 9);
            screen->create_coin(cell, i % 2 == 0);
            screen->collect_flight(cell, kx::mathematics::Vector2f(176.0f, 17.0f));
        }
    }

    template <class Body> void run(benchmark::State& state, Body body) {
        if (!application || !application->window()) {
            state.SkipWithError("the program did not start");
            return;
        }
        int frame = 0;
        for (auto _ : state) {
            if (frame++ % kEffectFrames == 0) {
                state.PauseTiming();
                start_effects();
                state.ResumeTiming();
            }
            body();
        }
    }
};

void BM_CellsLevelUpdate(benchmark::State& state) {
    Program program;
    program.run(state, [&program] { program.screen->update(kFrame); });
}
BENCHMARK(BM_CellsLevelUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CellsLevelFrame(benchmark::State& state) {
    Program program;
    program.run(state, [&program] {
        program.screen->update(kFrame);
        program.application->window()->render();
    });
}
BENCHMARK(BM_CellsLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
