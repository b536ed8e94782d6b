// Opening the building context menu on the full 60 x 60 demo city (aim under
// 2 ms): the scene, its buttons, the tooltips, the price and the earlier menu
// closed. Run with SDL_VIDEODRIVER=dummy KX_HEADLESS=1, pinned to one core.
#include "CityDemoScene.h"
#include "support/started_program.h"
#include "../tests/cells_game/city_screen/support/city_screen_access.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "kx/user_interface_pc/Window.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using kx::cells_game::CityScreen;

void BM_OpenContextMenu(benchmark::State& state) {
    bench_support::StartedProgram program("tarvo_bench_city_context_menu");
    if (!program.application) {
        state.SkipWithError("the program did not start");
        return;
    }
    auto game = program.application->game_screen();
    game->hero()->gold = 1000000;
    game->hero()->silver = 1000000;
    city_demo::fill_city(*game->hero()->city, true);
    auto city = std::make_shared<CityScreen>(game.get());
    city->rebuild_from_city();
    auto* window = program.application->window();
    window->client_control()->add_child(city);
    // A kind with a next level, so the upgrade tooltip is made too.
    std::shared_ptr<kx::cells_game::Building> view;
    for (const auto& candidate : inside(*city).building_views()) {
        if (candidate->description->levels > 1 && candidate->state->level + 1 < candidate->description->levels) {
            view = candidate;
            break;
        }
    }
    if (!view) {
        state.SkipWithError("no building with a next level");
        return;
    }
    for (auto _ : state) {
        city->on_building_clicked(view);
        benchmark::DoNotOptimize(inside(*city).open_context_menu().get());
    }
    // The menu's scene and tooltip holders: shows that a whole menu was made.
    state.counters["menu_controls"] =
        inside(*city).open_context_menu()
            ? static_cast<double>(inside(*city).open_context_menu()->children().size())
            : 0.0;
    city->close_context_menu();
    kx::user_interface::BaseControl::detach_from_parent(city.get());
}
BENCHMARK(BM_OpenContextMenu)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
