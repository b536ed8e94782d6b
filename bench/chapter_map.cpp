// The chapter map on the program's own data: one frame while the map is
// dragged (the drag, the update and a 1024 x 768 render through the Direct3D 9
// plug-in headless). Aim: under 8 ms. Run with SDL_VIDEODRIVER=dummy
// KX_HEADLESS=1, pinned to one core.
#include "support/started_program.h"

#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/menus/MapScreen.h"
#include "kx/user_interface_pc/Window.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_ChapterMapDragFrame(benchmark::State& state) {
    bench_support::StartedProgram program("tarvo_bench_chapter_map");
    if (!program.application) {
        state.SkipWithError("the program did not start");
        return;
    }
    auto game = program.application->game_screen();
    kx::user_interface_pc::Window& window = *program.application->window();
    auto map = std::make_shared<kx::cells_game::MapScreen>(game.get());
    for (const auto& child : window.client_control()->children()) child->set_visible(false);
    window.client_control()->add_child(map);
    const kx::mathematics::Vector2f start(512.0f, 384.0f);
    map->on_drag_start(start);
    kx::mathematics::Vector2f point = start;
    int frame = 0;
    state.counters["drawn"] = bench_support::drawn_share(window, map);
    for (auto _ : state) {
        // Back and forth over the map, 4 units a frame.
        const float way = (frame++ / 200) % 2 == 0 ? -1.0f : 1.0f;
        const kx::mathematics::Vector2f delta(4.0f * way, 1.5f * way);
        point = point + delta;
        map->on_drag(point, delta);
        map->update(1.0f / 60.0f);
        window.render();
    }
    map->on_drag_end(point);
    kx::user_interface::BaseControl::detach_from_parent(map.get());
}
BENCHMARK(BM_ChapterMapDragFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
