// The previews of a stored city, the full demo city as a snapshot: the
// miniature laid out, fitted and warmed up (aim: under 150 ms), a frame of the
// city preview through the Direct3D 9 plug-in headless (aim: under 8 ms), and
// the wallpaper: a captured 1024 x 768 picture written as a BMP file through a
// temporary file and a rename (aim: under 5 ms). Run with
// SDL_VIDEODRIVER=dummy KX_HEADLESS=1, pinned to one core.
#include "support/started_program.h"

#include "CityDemoScene.h"

#include "cells_game/city_model/City.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/previews/CityPreviewScreen.h"
#include "cells_game/previews/CityScreenShotControl.h"
#include "cells_game/previews/wallpaper_file.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/resource_manager/GameResourceStreamManager.h"
#include "kx/resource_manager/ResourcePathManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/system_tools/text.h"
#include "kx/user_interface_pc/Window.h"
#include "kx/xml_parser/XMLNode.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace rm = kx::resource_manager;

// The program started, its hero's city the full demo city, saved as a snapshot.
struct StoredCity : bench_support::StartedProgram {
    std::shared_ptr<kx::xml_parser::XMLNode> snapshot = std::make_shared<kx::xml_parser::XMLNode>("game_data");

    StoredCity() : StartedProgram("tarvo_bench_previews") {
        if (!application) return;
        auto& game = *application->game_screen();
        game.hero()->reset();
        city_demo::fill_city(*game.hero()->city, true);
        game.write_snapshot_data(*snapshot);
    }
};

void BM_CityScreenShotControl(benchmark::State& state) {
    StoredCity stored;
    if (!stored.application) {
        state.SkipWithError("the program did not start");
        return;
    }
    auto game = stored.application->game_screen();
    size_t buildings = 0;
    for (auto _ : state) {
        auto miniature = std::make_shared<kx::cells_game::CityScreenShotControl>(game.get(), stored.snapshot);
        buildings = miniature->layout.buildings.size();
        benchmark::DoNotOptimize(miniature.get());
    }
    state.counters["buildings"] = static_cast<double>(buildings);
}
BENCHMARK(BM_CityScreenShotControl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CityPreviewFrame(benchmark::State& state) {
    StoredCity stored;
    if (!stored.application) {
        state.SkipWithError("the program did not start");
        return;
    }
    auto game = stored.application->game_screen();
    kx::user_interface_pc::Window& window = *stored.application->window();
    auto preview = std::make_shared<kx::cells_game::CityPreviewScreen>(game.get(), stored.snapshot);
    for (const auto& child : window.client_control()->children()) child->set_visible(false);
    window.client_control()->add_child(preview);
    // Past the opening scroll, then dragged so that the city's centre (ground
    // point (819, 740)) stands where the opening point (2000, 1000) stood.
    for (int i = 0; i < 60; ++i) preview->update(1.0f / 30.0f);
    preview->drag_ground(kx::mathematics::Vector2f(2000.0f - 819.0f, 1000.0f - 740.0f));
    state.counters["drawn"] = bench_support::drawn_share(window, preview);
    for (auto _ : state) {
        preview->update(1.0f / 60.0f);
        window.render();
    }
    kx::user_interface::BaseControl::detach_from_parent(preview.get());
}
BENCHMARK(BM_CityPreviewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WallpaperBmp(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("tarvo_bench_previews_" + std::to_string(::getpid()));
    fs::create_directories(root / "net_data");
    kx::file_system::FileSystemManager::instance().set_file_system(L"file",
        std::make_shared<kx::file_system_pc::PCFileSystem>());
    rm::ResourcePathManager paths;
    paths.set_root(rm::NetDataTexture, L"file://" + kx::system_tools::from_utf8((root / "net_data").string()));
    rm::GameResourceStreamManager streams(paths);

    kx::image::Image picture;
    picture.reset(1024, 768, 4);
    for (size_t i = 0; i < picture.pixels().size(); ++i) picture.pixels()[i] = uint8_t(i * 31 + (i >> 12));
    const auto id = kx::cells_game::wallpaper_resource("bench", kx::cells_game::kCityWallpaperSuffix);

    for (auto _ : state) {
        if (!kx::cells_game::write_wallpaper_bmp(streams, id, picture)) {
            state.SkipWithError("the wallpaper was not written");
            break;
        }
    }
    fs::remove_all(root);
}
BENCHMARK(BM_WallpaperBmp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The encoding alone, into the null device: the rest of the above is the file
// system (the file is forced to disk before it replaces the old one).
void BM_WallpaperBmpEncode(benchmark::State& state) {
    kx::image::Image picture;
    picture.reset(1024, 768, 4);
    for (size_t i = 0; i < picture.pixels().size(); ++i) picture.pixels()[i] = uint8_t(i * 31 + (i >> 12));
    for (auto _ : state) {
        std::ofstream out("/dev/null", std::ios::binary);
        benchmark::DoNotOptimize(picture.save(out, kx::image::ImageType::Bmp));
    }
}
BENCHMARK(BM_WallpaperBmpEncode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
