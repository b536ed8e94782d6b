// A late-game player's game data (every wear of the catalogue, 300 buildings,
// full progress records) written into the profile file and read back from it,
// as every save of the profile list and every change of player does.
// Aim: each under 10 ms.
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/city_errors.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/city_model/CityMapResourceContext.h"
#include "cells_game/player/game_resources.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/ProfilesResourceContext.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/resource_manager/GameResourceStreamManager.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourcePathManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/XMLFileResourceContext.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
namespace rm = kx::resource_manager;
using namespace kx::cells_game;

// A complete game living in its own temporary folder. The constructor also sets process-wide state
// (the file system, the resource context manager, the warning sink and the profiles provider), so
// two of these must not exist at once; late_game() hands out the single instance.
struct LateGame {
    fs::path root;
    std::shared_ptr<GameScreen> game;
    std::shared_ptr<kx::base_game::ProfilesManagerProvider> provider;

    LateGame() {
        std::string pattern = (fs::temp_directory_path() / "game_data_XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so it needs a writable buffer, and
        // afterwards pattern holds the real folder name. Each run gets a fresh folder, so no
        // profile of an earlier run is found.
        if (!mkdtemp(&pattern[0])) throw std::runtime_error("no temporary folder");
        root = pattern;
        fs::create_directories(root / "xml");
        fs::create_directories(root / "user");
        fs::create_directories(root / "net");
        // The game reads copies, so nothing here writes into the source data. A missing source
        // file makes copy_file throw and ends the setup.
        for (const char* name : {"hero.xml", "levels.xml", "city.xml", "game.xml"}) {
            fs::copy_file(fs::path(KX_DATA_SOURCE_DIR) / "xml/common" / name, root / "xml" / name);
        }
        kx::file_system::FileSystemManager::instance().set_file_system(L"file",
            std::make_shared<kx::file_system_pc::PCFileSystem>());
        const std::wstring base = L"file://" + kx::system_tools::from_utf8(root.string()) + L"/";
        rm::ResourcePathManager paths;
        paths.set_root(rm::CommonXml, base + L"xml");
        paths.set_root(rm::CityMap, base + L"city");
        // Profiles and the profile list share the user folder, which is why the save benchmark
        // looks for its file there.
        for (int32_t type : {rm::Profile, rm::ProfilesList}) paths.set_root(type, base + L"user");
        for (int32_t type : {rm::Hiscores, rm::Hiscores2, rm::NetDataXml}) paths.set_root(type, base + L"net");
        auto streams = std::make_shared<rm::GameResourceStreamManager>(paths);
        auto manager = std::make_shared<rm::ResourceContextManager>(streams);
        manager->set_context(rm::CommonXml, std::make_shared<kx::xml_parser::XMLFileResourceContext>(streams));
        // One context object serves both resource types, so the profile list and the profiles go
        // through the same instance.
        auto profiles = std::make_shared<kx::base_game::ProfilesResourceContext>(streams);
        manager->set_context(rm::Profile, profiles);
        manager->set_context(rm::ProfilesList, profiles);
        register_game_contexts(*manager);
        register_city_map_context(*manager);
        rm::set_resource_context_manager(manager);
        // City warnings go to an empty function and are dropped, so they do not mix with the
        // benchmark's output.
        set_city_warning_sink([](const std::string&) {});

        game = std::make_shared<GameScreen>(nullptr, 1024.0f, 768.0f);
        provider = kx::base_game::ProfilesManagerProvider::create(game.get());
        // Saving is switched on before the profile is added, and the late-game state is filled in
        // after reset_game(), so that the reset cannot clear any of it.
        provider->manager()->set_save_enabled(true);
        provider->manager()->add_profile(L"Late player");
        game->reset_game();
        Hero& hero = *game->hero();
        for (const char* chapter : {"chapter_2", "chapter_3"}) hero.give_collection(chapter);
        // Every fourth wear is put on (indexes 0, 4, 8 and so on), so the data holds both worn and
        // unworn ones.
        for (size_t i = 0; i < hero.wears.size(); i += 4) hero.dress_wear(hero.wears[i]->name);
        for (const char* bonus : {"change_two", "paint", "big_explosion", "missile_explosion", "destroy_stones",
                                  "destroy_locks"}) {
            hero.bonuses[bonus] = 7;
        }
        const char* kinds[] = {"house", "well", "mill"};
        for (int i = 0; i < 300; ++i) {
            auto building = std::make_shared<BuildingState>(kinds[i % 3]);
            // The buildings stand in 25 columns 2 cells apart and 12 rows 4 cells apart, so no two
            // share a position. The last one, i = 299, is a mill at x = 2 + 24 * 2 = 50, y = 2 +
            // 11 * 4 = 46, with level 1. They go straight into the city's list, without a
            // placement step here.
            building->x = 2 + (i % 25) * 2;
            building->y = 2 + (i / 25) * 4;
            building->level = i % 2;
            hero.city->buildings().push_back(building);
        }
        for (int i = 0; i < 40; ++i) game->set_scenario_phase("city", "scenario_" + std::to_string(i), "phase_3");
        for (int i = 0; i < 20; ++i) {
            game->progress().artifacts.push_back("artifact_" + std::to_string(i));
            // The values run through 0 to 3, so zero entries are among the records too.
            game->progress().architect_prizes["building_" + std::to_string(i)] = i % 4;
            game->progress().completed_cities.push_back("profile_1_" + std::to_string(i) + ".xml");
        }
        game->progress().minigame_progress["lines"] = MinigameProgress{3, 5};
        game->progress().profile_marks["lines"] = true;
        game->progress().new_items["city_shop"] = true;
        game->levels_manager()->set_current_index(2);
    }

    // The provider is destroyed and the context manager taken away before the folder is deleted.
    // The game and provider members are released only after this body, when the folder is already
    // gone. remove_all gets an error code because an exception leaving a destructor would end the
    // program.
    ~LateGame() {
        kx::base_game::ProfilesManagerProvider::destroy();
        rm::set_resource_context_manager(nullptr);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// The game is built on the first call and shared by both benchmarks, including the repeated runs
// the library makes to find its iteration count. Both call this before their timed loop, so the
// setup is not measured. Changes made by one benchmark are seen by the next.
LateGame& late_game() {
    static LateGame game;
    return game;
}

// The size is read after the loop from the file of profile 0, the same index the load benchmark
// selects. file_size throws if that file was not written.
void BM_SaveGameDataThroughProfileFile(benchmark::State& state) {
    LateGame& late = late_game();
    for (auto _ : state) late.provider->save();
    state.counters["profile_bytes"] = double(fs::file_size(late.root / "user" / "profile_0.profile"));
    state.counters["buildings"] = double(late.game->hero()->city->buildings().size());
}
BENCHMARK(BM_SaveGameDataThroughProfileFile)->Unit(benchmark::kMillisecond);

// The save before the loop makes sure the file exists and holds the full game even when a filter
// runs this benchmark alone. The buildings counter is read after the last load, so comparing it
// with the save benchmark's counter shows buildings lost or doubled on the way.
void BM_LoadGameDataFromProfileFile(benchmark::State& state) {
    LateGame& late = late_game();
    late.provider->save();
    for (auto _ : state) late.provider->manager()->select_profile(0);
    state.counters["buildings"] = double(late.game->hero()->city->buildings().size());
    state.counters["bought_wears"] = double(late.game->hero()->bought_wears.size());
}
BENCHMARK(BM_LoadGameDataFromProfileFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
