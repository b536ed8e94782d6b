// The build panel's tooltips on the program's own city: refreshing the buy
// tooltip of every kind and level (aim: under 16 ms with the bubbles), and
// building the available-building dialog with its scenes cached (aim: under
// 5 ms). Run with SDL_VIDEODRIVER=dummy KX_HEADLESS=1, pinned to one core.
#include "support/started_program.h"

#include "cells_game/city_dialogs/BuildingTooltipHint.h"
#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_dialogs/CharacterDialogs.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/City.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace kx::cells_game;

// The program started, its hero and city fresh.
struct Program : bench_support::StartedProgram {
    Program() : StartedProgram("tarvo_bench_city_tooltips") {
        if (application) application->game_screen()->hero()->reset();
    }
};

std::shared_ptr<kx::base_game::LayeredControls> previews(GameScreen& game) {
    return std::make_shared<kx::base_game::LayeredControls>(
        game.context(), nullptr, kx::base_game::get_ui_scene_description("buildings_preview"));
}

// Argument 1: every kind and level for a hero without money, each with its
// bubbles (the worst case). Argument 0: a rich hero, only the tooltips that
// then show no bubble.
void BM_BuyTooltipRefreshAll(benchmark::State& state) {
    Program program;
    if (!program.application) {
        state.SkipWithError("the program did not start");
        return;
    }
    GameScreen& game = *program.application->game_screen();
    const bool with_bubbles = state.range(0) != 0;
    if (!with_bubbles) {
        game.hero()->gold = std::numeric_limits<int32_t>::max();
        game.hero()->silver = std::numeric_limits<int32_t>::max();
    }
    BuildingTooltipHint loader(&game);
    BuildingTooltipHint::load(loader);
    const auto pictures = previews(game);
    auto hint = make_hint_control(game.context());
    std::vector<std::shared_ptr<BuildingBuyTooltipControl>> tooltips;
    for (const auto& kind : game.hero()->city->building_kinds()) {
        for (int32_t level = 0; level < kind.description->levels; ++level) {
            auto tooltip = std::make_shared<BuildingBuyTooltipControl>(kind.name, pictures, &game, level, hint, false);
            tooltip->refresh();
            if (with_bubbles || hint->children().empty()) tooltips.push_back(std::move(tooltip));
        }
    }
    size_t bubbles = 0;
    for (auto _ : state) {
        bubbles = 0;
        for (auto& tooltip : tooltips) {
            tooltip->refresh();
            bubbles += hint->children().size();
        }
        benchmark::DoNotOptimize(bubbles);
    }
    state.counters["tooltips"] = static_cast<double>(tooltips.size());
    state.counters["bubbles"] = static_cast<double>(bubbles);
}
BENCHMARK(BM_BuyTooltipRefreshAll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AvailableBuildingDialog(benchmark::State& state) {
    Program program;
    if (!program.application) {
        state.SkipWithError("the program did not start");
        return;
    }
    GameScreen& game = *program.application->game_screen();
    const auto pictures = previews(game);
    // One dialog stays alive so that its scenes and pictures stay cached.
    auto kept = std::make_shared<AvailableBuildingDialog>(&game, *pictures, "mill", nullptr);
    for (auto _ : state) {
        auto dialog = std::make_shared<AvailableBuildingDialog>(&game, *pictures, "mill", nullptr);
        benchmark::DoNotOptimize(dialog.get());
    }
}
BENCHMARK(BM_AvailableBuildingDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
