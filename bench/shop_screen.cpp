// The shop on the demo catalogue: building the whole screen with its scenes
// and pictures cached (aim: under 100 ms), and without them. Run with
// SDL_VIDEODRIVER=dummy KX_HEADLESS=1, pinned to one core.
#include "support/started_program.h"

#include "cells_game/flow/GameScreen.h"
#include "cells_game/flow/Hero.h"
#include "cells_game/menus/ShopScreen.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The program started, every clothes collection for sale.
struct Program : bench_support::StartedProgram {
    Program() : StartedProgram("tarvo_bench_shop") {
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
    const bool warm = state.range(0) != 0;
    using kx::cells_game::ShopScreen;
    // A shop that goes unloads the "shop_screen" group, live shops or not: a
    // warm build needs every shop since the last load alive, so they are kept
    // and let go in batches outside the timing, the cache loaded again after.
    std::vector<std::shared_ptr<ShopScreen>> built{std::make_shared<ShopScreen>(game.get(), false)};
    for (auto _ : state) {
        auto shop = std::make_shared<ShopScreen>(game.get(), false);
        benchmark::DoNotOptimize(shop.get());
        if (!warm) continue;
        built.push_back(std::move(shop));
        if (built.size() < 16) continue;
        state.PauseTiming();
        built.clear();
        built.push_back(std::make_shared<ShopScreen>(game.get(), false));
        state.ResumeTiming();
    }
}
// 1: warm caches (the aim); 0: each build loads the group again, as after leaving the shop.
BENCHMARK(BM_ShopBuild)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
