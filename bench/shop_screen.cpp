// The shop on the demo catalogue: building the whole screen with its scenes
// and pictures cached (aim: under 100 ms), and without them; a frame of the
// wear page (figure, the largest group's items, every hint bubble shown) at
// 1024 x 768 through the Direct3D 9 plug-in (aim: under 8 ms). Run with
// SDL_VIDEODRIVER=dummy KX_HEADLESS=1, pinned to one core.
#include "support/started_program.h"

#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/menus/ShopScreen.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/user_interface_pc/Window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The program started, every clothes collection for sale.
struct Program : bench_support::StartedProgram {
    Program() : StartedProgram("tarvo_bench_shop") {
        if (!application) return;
        auto& hero = *application->game_screen()->hero();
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

void BM_ShopWearPageFrame(benchmark::State& state) {
    Program program;
    if (!program.application) {
        state.SkipWithError("the program did not start");
        return;
    }
    auto game = program.application->game_screen();
    kx::user_interface_pc::Window& window = *program.application->window();
    // Shown in the window alone, as the other frame benchmarks do, without the screens manager.
    auto shop = std::make_shared<kx::cells_game::ShopScreen>(game.get(), false);
    std::string largest;
    size_t items = 0;
    for (const auto& group : shop->offered_wears()) {
        const size_t count = group.second.size() + (shop->locked_wears().count(group.first) ? shop->locked_wears().at(group.first).size() : 0);
        if (count > items) items = count, largest = group.first;
    }
    shop->show_group(largest);
    size_t hints = 0;
    for (const auto& child : shop->hints_layer()->children()) {
        const auto hint = std::dynamic_pointer_cast<kx::base_game::AnimatedControl>(child);
        if (!hint || !hint->animation_instance) continue;
        hint->animation_instance->time = 0.0f;
        hint->animation_instance->apply_at(0.0f);
        ++hints;
    }
    for (const auto& child : window.client_control()->children()) child->set_visible(false);
    window.client_control()->add_child(shop);
    for (int i = 0; i < 30; ++i) shop->update(1.0f / 30.0f);
    state.counters["drawn"] = bench_support::drawn_share(window, shop);
    for (auto _ : state) {
        shop->update(1.0f / 60.0f);
        window.render();
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["hints"] = static_cast<double>(hints);
    kx::user_interface::BaseControl::detach_from_parent(shop.get());
}
BENCHMARK(BM_ShopWearPageFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
