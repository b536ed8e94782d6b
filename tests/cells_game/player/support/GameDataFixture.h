/*
 * Sets up the process-wide state a test needs and takes it down again. Documents go into an
 * in-memory store, two resource contexts read from that store, and the manager holding them
 * becomes the global one, so code under test loads XML and scenes through its usual calls. A hook
 * collects message boxes into a list the test can read.
 */
#pragma once

#include "../../../kx/kx/resource_manager/support/MemoryStreamManager.h"
#include "../../city_model/support/city_fixtures.h"
#include "FlowFixture.h"

#include "cells_game/player/CoinsManager.h"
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
    // One list for the whole test program: it outlives each fixture, which is why the constructor
    // clears it.
    static std::vector<std::string> messages;
    return messages;
}
// The hook gets the text first and the caption second; the entry turns them round, so ("Disk
// full", "Error") is stored as "Error: Disk full".
inline void record_message_box(const std::string& text, const std::string& caption) {
    shown_messages().push_back(caption + ": " + text);
}

// Game data in memory (the documents a run reads, and the scenes given) and
// a UI context without a device: what a screen needs of the disk, with no
// game-flow screen.
class GameDataFixture : public ::testing::Test {
protected:
    GameDataFixture() {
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
    ~GameDataFixture() override {
        // Left set, these globals would carry one test's state into the next.
        platform::process::set_message_box_hook(nullptr);
        cells_game::CoinsManager::set_instance(nullptr);
        resource_manager::set_resource_context_manager(nullptr);
    }

    // The scene has a size but no layers; it goes through its own save, so it is read back as a
    // stored file would be.
    void put_scene(const std::string& name, uint32_t width, uint32_t height) {
        base_game::UISceneDescription scene;
        scene.set_dimensions(width, height);
        std::ostringstream out;
        scene.save(out);
        files->put(resource_manager::UiScene, name, out.str());
    }

    // Must stay declared before manager, whose initialiser uses it.
    std::shared_ptr<MemoryStreamManager> files = std::make_shared<MemoryStreamManager>();
    std::shared_ptr<resource_manager::ResourceContextManager> manager =
        std::make_shared<resource_manager::ResourceContextManager>(files);
    user_interface::UserInterfaceContext ui{nullptr};
};

} // namespace test_support
} // namespace kx
