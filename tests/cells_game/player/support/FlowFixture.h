/*
 * Builds a small game installation in a temporary folder and points the process-wide resource
 * lookup at it, so code under test loads documents by the usual route. SetUp writes the documents,
 * maps resource types to subfolders, builds a stream manager from that map, hangs the resource
 * contexts on a context manager and finally installs that manager globally. TearDown undoes the
 * global part. Anything that loads a document, such as a FakeGameScreen reading levels.xml in its
 * constructor, has to be created after SetUp has run.
 */
#pragma once

#include "../../../kx/kx/resource_manager/support/TempFolder.h"
#include "../../city_model/support/city_fixtures.h"
#include "cells_game/city_model/CityMapResourceContext.h"
#include "cells_game/player/CoinsManager.h"
#include "cells_game/player/GameConfig.h"
#include "cells_game/player/game_resources.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/ProfilesResourceContext.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/resource_manager/GameResourceStreamManager.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourcePathManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLFileResourceContext.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kx {
namespace test_support {

// A small clothes catalogue: chapter 1 free, chapter 2 priced, a conflict.
inline std::string hero_xml() {
    // The names tie the test documents together: hat, boots and skirt are handed out as wears in
    // levels_xml(), and the paint in the hat's bonus is also a level item and a bonus in
    // config.xml. The second conflict names "nothing", which is no wear in this catalogue.
    return "<root>"
           "<male><wears>"
           "<w name='cap' group='hats' collection='chapter_1'/>"
           "<w name='shirt' group='shirts' collection='chapter_1'/>"
           "<w name='hat' gold='30' silver='200' group='hats' collection='chapter_2' bonus='2 paint'/>"
           "<w name='boots' gold='40' group='shoes' collection='chapter_2'/>"
           "<w name='cane' gold='50' silver='10' group='accessories' collection='chapter_3'/>"
           "</wears><wears_conflicts><c name_0='cap' name_1='hat'/><c name_0='cap' name_1='nothing'/></wears_conflicts></male>"
           "<female><wears>"
           "<w name='bonnet' group='hats' collection='chapter_1'/>"
           "<w name='skirt' gold='20' group='skirts' collection='chapter_2'/>"
           "</wears><wears_conflicts/></female>"
           "<common gold='100' silver='500'/>"
           "</root>";
}

// Three levels of growing and missing detail: 1_1 has just gold, 1_2 has prices, a collection, a
// cells part and a quest part, and 2_1 has nothing but its name. A wear gives one name for each
// sex, which must match hero_xml() to be found there.
inline std::string levels_xml() {
    return "<root><levels start_level='1'>"
           "<l name='1_1' gold='5'/>"
           "<l name='1_2' gold='10' silver='20' collection='chapter_2'>"
           "<cells><item x='1' y='2' name='paint' count='3'/><wear x='4' y='5' male='hat' female='skirt'/></cells>"
           "<quest gold='7'><item name='paint'/><wear male='boots' female='skirt'/></quest></l>"
           "<l name='2_1'/>"
           "</levels></root>";
}

// A per-test folder holding the game's common documents, the per-user and
// "net_data" folders, with the game's resource contexts on the real disk.
class FlowFixture : public ::testing::Test {
protected:
    FlowFixture() : folder_("flow") {}

    void SetUp() override {
        folder_.write("xml/hero.xml", hero_xml());
        folder_.write("xml/levels.xml", levels_xml());
        folder_.write("xml/game.xml", "<root/>");
        folder_.write("xml/city.xml", cells_game::test::CityText().document());
        folder_.write("xml/config.xml",
                      "<root top='4'><male_face mouth='3' nose='2.5'/><bonuses><paint time='7.5'/></bonuses></root>");
        // These folders start empty, so a test begins with no profiles, net data or level
        // descriptions.
        std::filesystem::create_directories(folder_.native("user"));
        std::filesystem::create_directories(folder_.native("net"));
        std::filesystem::create_directories(folder_.native("levels"));
        // The file system is registered in a process-wide manager. TearDown leaves it there, and
        // each SetUp sets it again.
        file_system::FileSystemManager::instance().set_file_system(L"file",
            std::make_shared<file_system_pc::PCFileSystem>());
        resource_manager::ResourcePathManager paths;
        namespace rm = resource_manager;
        // Folder names are appended with no separator between, so the url has to end with one.
        const std::wstring base = folder_.url();
        paths.set_root(rm::CommonXml, base + L"xml");
        paths.set_root(rm::LevelDescription, base + L"levels");
        paths.set_root(rm::CityMap, base + L"city");
        // Profiles and their list share the user folder; the four types in the next loop share the
        // net folder.
        for (int32_t type : {rm::Profile, rm::ProfilesList}) paths.set_root(type, base + L"user");
        for (int32_t type : {rm::Hiscores, rm::Hiscores2, rm::NetDataXml, rm::FriendsList}) {
            paths.set_root(type, base + L"net");
        }
        // Built from the finished path map, so every root is set before this point.
        streams_ = std::make_shared<rm::GameResourceStreamManager>(paths);
        manager_ = std::make_shared<rm::ResourceContextManager>(streams_);
        manager_->set_context(rm::CommonXml, std::make_shared<xml_parser::XMLFileResourceContext>(streams_));
        manager_->set_context(rm::NetDataXml, std::make_shared<xml_parser::XMLFileResourceContext>(streams_));
        // One context object serves both profile types, whereas the two XML types above get an
        // object each.
        auto profiles = std::make_shared<base_game::ProfilesResourceContext>(streams_);
        manager_->set_context(rm::Profile, profiles);
        manager_->set_context(rm::ProfilesList, profiles);
        cells_game::register_game_contexts(*manager_);
        cells_game::register_city_map_context(*manager_);
        // Installed last, when all contexts are registered, so code using the global lookup does
        // not meet a half-filled manager.
        rm::set_resource_context_manager(manager_);
    }

    void TearDown() override {
        // Singletons a test made from its own folder go with it.
        cells_game::GameConfig::set_instance(nullptr);
        // Left alone, these singletons would carry one test's coins, config or profiles into the
        // next. They are released while the context manager is still installed; the global pointer
        // is cleared after them.
        cells_game::CoinsManager::set_instance(nullptr);
        base_game::ProfilesManagerProvider::destroy();
        resource_manager::set_resource_context_manager(nullptr);
    }

    // Declared first and therefore destroyed last, after the managers that were set up on its
    // paths.
    TempFolder folder_;
    std::shared_ptr<resource_manager::GameResourceStreamManager> streams_;
    std::shared_ptr<resource_manager::ResourceContextManager> manager_;
};

} // namespace test_support
} // namespace kx
