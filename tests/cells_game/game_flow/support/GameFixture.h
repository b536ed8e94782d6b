#pragma once

#include "../../../kx/kx/resource_manager/support/MemoryStreamManager.h"
#include "../../city_model/support/city_fixtures.h"
#include "../../player/support/FlowFixture.h"

#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/CoinsManager.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/UISceneDescriptionResourceContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/xml_parser/XMLFileResourceContext.h"
#include "platform/process/MessageBox.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kx {
namespace test_support {

// Message boxes the code under test showed, as "caption: text".
inline std::vector<std::string>& shown_messages() {
    static std::vector<std::string> messages;
    return messages;
}
inline void record_message_box(const std::string& text, const std::string& caption) {
    shown_messages().push_back(caption + ": " + text);
}

// A game-flow screen that starts nothing when the manager takes it (no splash).
class QuietGameScreen : public cells_game::GameScreen {
public:
    using GameScreen::GameScreen;
    void on_manager_attached(base_game::BaseScreensManager*) override {}
};

// Game data in memory (the documents the game-flow screen needs, and the
// scenes given), a UI context without a device, and a screens manager over a
// game-flow screen.
class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        files->put(resource_manager::CommonXml, "game.xml", "<root/>");
        files->put(resource_manager::CommonXml, "levels.xml", levels_xml());
        files->put(resource_manager::CommonXml, "hero.xml", hero_xml());
        files->put(resource_manager::CommonXml, "city.xml", cells_game::test::CityText().document());
        manager->set_context(resource_manager::CommonXml, std::make_shared<xml_parser::XMLFileResourceContext>(files));
        manager->set_context(resource_manager::UiScene,
                             std::make_shared<base_game::UISceneDescriptionResourceContext>(files));
        resource_manager::set_resource_context_manager(manager);
        shown_messages().clear();
        platform::process::set_message_box_hook(&record_message_box);
    }
    ~GameFixture() override {
        screens.reset();
        game.reset();
        platform::process::set_message_box_hook(nullptr);
        cells_game::CoinsManager::set_instance(nullptr);
        resource_manager::set_resource_context_manager(nullptr);
    }

    void put_scene(const std::string& name, uint32_t width, uint32_t height) {
        base_game::UISceneDescription scene;
        scene.set_dimensions(width, height);
        std::ostringstream out;
        scene.save(out);
        files->put(resource_manager::UiScene, name, out.str());
    }

    void make_game() {
        game = std::make_shared<QuietGameScreen>(&ui, 1024.0f, 768.0f);
        game->quit_hook = [this] { ++quits; };
    }
    void make_manager() {
        screens = std::make_shared<base_game::BaseScreensManager>(&ui, game);
        screens->set_size(mathematics::Vector2f(1024, 768));
    }

    std::shared_ptr<MemoryStreamManager> files = std::make_shared<MemoryStreamManager>();
    std::shared_ptr<resource_manager::ResourceContextManager> manager =
        std::make_shared<resource_manager::ResourceContextManager>(files);
    user_interface::UserInterfaceContext ui{nullptr};
    std::shared_ptr<cells_game::GameScreen> game;
    std::shared_ptr<base_game::BaseScreensManager> screens;
    int quits = 0;
};

} // namespace test_support
} // namespace kx
