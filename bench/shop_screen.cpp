// The shop on the demo catalogue: building the whole screen with its scenes
// and pictures cached (aim: under 100 ms). Run with SDL_VIDEODRIVER=dummy
// KX_HEADLESS=1, pinned to one core.
#include "ProgramBody.h"
#include "WindowApplication.h"

#include "cells_game/flow/GameScreen.h"
#include "cells_game/flow/Hero.h"
#include "cells_game/menus/ShopScreen.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kx::cells_game_application::WindowApplication;

// The program started on a home of its own, every clothes collection for sale.
struct Program {
    fs::path home = fs::temp_directory_path() / ("tarvo_bench_shop_" + std::to_string(::getpid()));
    std::unique_ptr<WindowApplication> application;

    Program() {
        fs::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        kx::file_system::FileSystemManager::instance().file_systems[L"file"] =
            std::make_shared<kx::file_system_pc::PCFileSystem>();
        application = std::make_unique<WindowApplication>(L"TARVO", 1024, 768);
        if (!application->init(nullptr)) application.reset();
        if (!application) return;
        application->set_fullscreen(false);
        auto& hero = *application->game_screen()->hero;
        hero.reset();
        for (const char* chapter : {"chapter_2", "chapter_3"}) hero.unlock_collection(chapter);
    }
    ~Program() {
        application.reset();
        kx::cells_game_application::release_process_services();
        fs::remove_all(home);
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
