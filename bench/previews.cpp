// The wallpaper of the city preview: a captured 1024 x 768 picture written as a
// BMP file through a temporary file and a rename. Aim: under 5 ms.
#include "cells_game/previews/wallpaper_file.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/resource_manager/GameResourceStreamManager.h"
#include "kx/resource_manager/ResourcePathManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/system_tools/text.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace rm = kx::resource_manager;

void BM_WallpaperBmp(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("tarvo_bench_previews_" + std::to_string(::getpid()));
    fs::create_directories(root / "net_data");
    kx::file_system::FileSystemManager::instance().file_systems[L"file"] =
        std::make_shared<kx::file_system_pc::PCFileSystem>();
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
