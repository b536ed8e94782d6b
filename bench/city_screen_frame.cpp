// The city screen on the full 60 x 60 demo city through the real Direct3D 9
// plug-in, 1024 x 768: whole frames while scrolling and with the build menu
// open (aim 4.2 ms, over 8 ms is a fault), one placement hover (aim under
// 0.1 ms), the placement grid of a 1 x 1 kind (aim under 50 ms), the
// removable roads (aim under 16 ms) and the rebuild from the city model.
// Run with SDL_VIDEODRIVER=dummy KX_HEADLESS=1, pinned to one core.
#include "CityDemoScene.h"
#include "support/started_program.h"
#include "../tests/cells_game/city_screen/support/city_screen_access.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityParticle.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/user_interface_pc/Window.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <sys/resource.h>

namespace {

using kx::cells_game::CityScreen;

// The program started, the hero's city filled, the city screen alone in the window.
struct Program : bench_support::StartedProgram {
    std::shared_ptr<CityScreen> city;
    kx::user_interface_pc::Window* window = nullptr;

    Program() : StartedProgram("tarvo_bench_city_screen") {
        if (!application) return;
        auto game = application->game_screen();
        game->hero()->gold = 1000000;
        game->hero()->silver = 1000000;
        city_demo::fill_city(*game->hero()->city, true);
        city = std::make_shared<CityScreen>(game.get());
        city->rebuild_from_city();
        window = application->window();
        for (const auto& child : window->client_control()->children()) child->set_visible(false);
        window->client_control()->add_child(city);
        for (int i = 0; i < 60; ++i) city->update(city_demo::kStep);
    }
    // A 1 x 1 kind chosen for placement whatever the purse and the free residents.
    void choose_tree() {
        city->show_build_menu();
        city->enter_edit_mode(true);
        const auto& kind = city->city().building_description_by_name("tree_olive");
        inside(*city).prototype() = std::make_shared<kx::cells_game::Building>(
            city->context(), kind.description, std::make_shared<kx::cells_game::BuildingState>("tree_olive"));
        city->show_ghost(kx::image::Color4f(0.0f, 0.0f, 1.0f, 0.5f));
        city->show_placement_grid();
    }
    ~Program() override {
        if (city) kx::user_interface::BaseControl::detach_from_parent(city.get());
        city.reset();
    }
};

void scroll_frames(benchmark::State& state, Program& program) {
    int frame = 0;
    for (auto _ : state) {
        program.city->scroll_by({(frame++ / 120) % 2 == 0 ? 2.0f : -2.0f, 0.0f});
        program.city->update(1.0f / 240.0f);
        program.window->render();
    }
}

// 0: scrolling; 1: the build menu open; 2: the grid of a 1 x 1 kind shown.
void BM_CityScreenFrame(benchmark::State& state) {
    Program program;
    if (!program.city) {
        state.SkipWithError("the program did not start");
        return;
    }
    if (state.range(0) == 1) program.city->show_build_menu();
    if (state.range(0) == 2) program.choose_tree();
    scroll_frames(state, program);
    state.counters["markers"] = static_cast<double>(inside(*program.city).marker_layer()->children().size());
}
BENCHMARK(BM_CityScreenFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PlacementHover(benchmark::State& state) {
    Program program;
    if (!program.city) {
        state.SkipWithError("the program did not start");
        return;
    }
    program.choose_tree();
    int i = 0;
    for (auto _ : state) {
        program.city->preview_at_cell(20 + (i % 2), 40, 0);
        ++i;
    }
}
BENCHMARK(BM_PlacementHover)->Unit(benchmark::kMicrosecond);

void BM_ShowPlacementGrid(benchmark::State& state) {
    Program program;
    if (!program.city) {
        state.SkipWithError("the program did not start");
        return;
    }
    program.choose_tree();
    for (auto _ : state) program.city->show_placement_grid();
    const double markers = static_cast<double>(inside(*program.city).marker_layer()->children().size());
    state.counters["markers"] = markers;
    state.counters["per_marker"] =
        benchmark::Counter(markers * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShowPlacementGrid)->Unit(benchmark::kMillisecond);

void BM_ShowRemovableRoads(benchmark::State& state) {
    Program program;
    if (!program.city) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) program.city->show_removable_roads();
    state.counters["roads"] = static_cast<double>(inside(*program.city).marker_layer()->children().size());
}
BENCHMARK(BM_ShowRemovableRoads)->Unit(benchmark::kMillisecond);

void BM_RebuildFromCity(benchmark::State& state) {
    Program program;
    if (!program.city) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) program.city->rebuild_from_city();
    state.counters["buildings"] = static_cast<double>(inside(*program.city).building_views().size());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_RebuildFromCity)->Unit(benchmark::kMillisecond);

// Whole frames with the city's people: 30 walkers kept walking, traders, the
// standing people and the chapter-out festival on the trade roads (aim
// 4.2 ms, over 8 ms is a fault).
void BM_CityScreenFrameWithPeople(benchmark::State& state) {
    Program program;
    if (!program.city) {
        state.SkipWithError("the program did not start");
        return;
    }
    CityScreen& city = *program.city;
    city.start_festival();
    for (int i = 0; i < 4; ++i) city.spawn_trader();
    int frame = 0;
    for (auto _ : state) {
        while (inside(city).walkers().size() < 30 && !city.road_graph().entrances().empty()) city.spawn_random_human();
        city.scroll_by({(frame++ / 120) % 2 == 0 ? 2.0f : -2.0f, 0.0f});
        city.update(1.0f / 240.0f);
        program.window->render();
    }
    state.counters["walkers"] = static_cast<double>(inside(city).walkers().size());
    state.counters["traders"] = static_cast<double>(inside(city).traders().size());
    state.counters["standing"] = static_cast<double>(inside(city).standing_people().size());
    state.counters["festival"] =
        static_cast<double>(inside(city).effect_people().size() + inside(city).fireworks().size());
}
BENCHMARK(BM_CityScreenFrameWithPeople)->Name("BM_CityScreenFrame/people")->Unit(benchmark::kMillisecond);

// The standing people of the whole city rolled again (aim under 2 ms).
void BM_SpawnStandingHumans(benchmark::State& state) {
    Program program;
    if (!program.city) {
        state.SkipWithError("the program did not start");
        return;
    }
    CityScreen& city = *program.city;
    for (auto _ : state) {
        city.spawn_standing_humans();
        state.PauseTiming();
        state.counters["people"] = static_cast<double>(inside(city).standing_people().size());
        for (const auto& person : inside(city).standing_people())
            person->remove_from_containers(inside(city).z_orderer().get());
        inside(city).standing_people().clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpawnStandingHumans)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
