// The shop on the demo catalogue: building the whole screen with its scenes
// and pictures cached (aim: under 100 ms). Run with SDL_VIDEODRIVER=dummy
// KX_HEADLESS=1, pinned to one core.
#include "support/ProgramOnOwnHome.h"

#include "cells_game/flow/GameScreen.h"
#include "cells_game/flow/Hero.h"
#include "cells_game/menus/ShopScreen.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {


// The program started on a home of its own, every clothes collection for sale.
struct Program : kx_bench::ProgramOnOwnHome {
    Program() : ProgramOnOwnHome("tarvo_bench_shop") {
        if (!application) return;
        auto& hero = *application->game_screen()->hero;
        hero.reset();
        for (const char* chapter : {"chapter_2", "chapter_3"}) hero.unlock_collection(chapter);
    }
};

void BM_ShopBuild(benchmark::State& state) {
    Program program;
    if (!program.application) {
        state.SkipWithError("the program did not start");
        return;
    }
    auto game = program.application->game_screen();
    // One shop stays alive so that its pictures stay cached for the others.
    auto kept = std::make_shared<kx::cells_game::ShopScreen>(game.get(), false);
    for (auto _ : state) {
        auto shop = std::make_shared<kx::cells_game::ShopScreen>(game.get(), false);
        benchmark::DoNotOptimize(shop.get());
    }
}
BENCHMARK(BM_ShopBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
