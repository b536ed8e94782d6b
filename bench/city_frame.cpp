// The full demo city drawn through the real Direct3D 9 plug-in: a whole frame
// (scenery update, depth sort, drawing a 1024 x 768 view that scrolls), the
// sort alone within that city, and the drawing cost of each kind of scenery
// drawn alone (an empty frame shows the fixed cost of clear and present).

#include "CityDemoScene.h"

#include "ProgramBody.h"
#include "WindowApplication.h"

#include "cells_game/city_model/BirdsControl.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityParticle.h"
#include "cells_game/city_model/CloudsControl.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface_pc/Window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

kx::cells_game_application::WindowApplication* application = nullptr;

// The full city, shown alone in the window while a benchmark runs.
struct FullCity {
    kx::cells_game::City city;
    std::unique_ptr<city_demo::CityScene> scene;
    kx::user_interface_pc::Window* window = application->window();

    FullCity() {
        city_demo::fill_city(city, true);
        scene = std::make_unique<city_demo::CityScene>(window->ui_context().get(), city);
        for (const auto& child : window->client_control()->children()) child->set_visible(false);
        window->client_control()->add_child(scene->root);
        for (int i = 0; i < 60; ++i) scene->update(city_demo::kStep);
    }
    ~FullCity() { kx::user_interface::BaseControl::detach_from_parent(scene->root.get()); }
};

void BM_CityFrame(benchmark::State& state) {
    FullCity full;
    int frame = 0;
    for (auto _ : state) {
        // Back and forth over 240 frames, 2 units a frame.
        full.scene->scroll({(frame++ / 120) % 2 == 0 ? 2.0f : -2.0f, 0.0f});
        full.scene->update(1.0f / 240.0f);
        full.window->render();
    }
    state.counters["items"] = static_cast<double>(full.scene->depth->items().size());
}
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMillisecond);

// The depth sort of the same city: its share of BM_CityFrame.
void BM_CityFrameSort(benchmark::State& state) {
    FullCity full;
    for (auto _ : state) full.scene->depth->sort_items();
    state.counters["items"] = static_cast<double>(full.scene->depth->items().size());
}
BENCHMARK(BM_CityFrameSort)->Unit(benchmark::kMillisecond);

enum Kind { kEmpty, kGround, kRoads, kBuildings, kShadows, kWalkers, kClouds, kBirds, kKinds };
const char* const kKindNames[kKinds] = {"empty", "ground", "roads", "buildings", "shadows", "walkers", "clouds", "birds"};

// Only one kind drawn: the rest hidden. Walkers are everything of the depth
// layer that is not a building or the firework (walkers, traders, stand people).
void show_only(city_demo::CityScene& scene, int kind) {
    std::set<const kx::user_interface::BaseControl*> buildings;
    for (const auto& view : scene.buildings) buildings.insert(view->diffuse_layer.get());
    scene.ground->set_visible(kind == kGround);
    scene.roads->set_visible(kind == kRoads);
    scene.shadows->set_visible(kind == kShadows);
    scene.depth->set_visible(kind == kBuildings || kind == kWalkers);
    for (const auto& child : scene.depth->children()) {
        const bool building = buildings.count(child.get()) > 0;
        const bool firework = child == scene.firework->main_layer;
        child->set_visible(!firework && (kind == kBuildings) == building);
    }
    scene.clouds->set_visible(kind == kClouds);
    scene.birds->set_visible(kind == kBirds);
}

void BM_CityDrawKind(benchmark::State& state) {
    FullCity full;
    const int kind = static_cast<int>(state.range(0));
    show_only(*full.scene, kind);
    for (auto _ : state) full.window->render();
    state.SetLabel(kKindNames[kind]);
}
BENCHMARK(BM_CityDrawKind)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The program's per-user folder goes below a temporary one.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "bench_city_frame_home";
    std::filesystem::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    kx::file_system::FileSystemManager::instance().set_file_system(L"file",
        std::make_shared<kx::file_system_pc::PCFileSystem>());
    int code = 0;
    {
        auto owner = std::make_unique<kx::cells_game_application::WindowApplication>(
            L"TARVO", city_demo::kViewWidth, city_demo::kViewHeight);
        if (owner->init(nullptr)) {
            owner->set_fullscreen(false);
            application = owner.get();
            benchmark::RunSpecifiedBenchmarks();
        } else {
            std::fprintf(stderr, "bench_city_frame: the program could not start\n");
            code = 1;
        }
        application = nullptr;
    }
    kx::cells_game_application::release_process_services();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return code;
}
