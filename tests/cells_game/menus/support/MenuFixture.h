/*
 * Builds a working menu environment around each test and removes it afterwards, with the kind of
 * base screen left to the template argument. SetUp stores the data and registers the resource
 * contexts, then creates the base screen, the screens manager and one plain screen on top. Tests
 * move time on with run(), press buttons with click(), and read the outcome from top_name(),
 * shown_layers() and events. The config instance, options registry, menu event sink and profiles
 * provider are shared by the whole process, so what one test leaves there would reach the next.
 */
#pragma once

#include "../../../kx/kx/resource_manager/support/TempFolder.h"
#include "../../player/support/FakeGameScreen.h"
#include "../../player/support/GameDataFixture.h"
#include "../../screen_kit/support/SceneData.h"

#include "cells_game/city_model/CityMapResourceContext.h"
#include "cells_game/player/GameConfig.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/game_resources.h"
#include "cells_game/screen_kit/menu_support.h"
#include "kx/base_game/AnimationResourceContext.h"
#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/OptionsFile.h"
#include "kx/base_game/OptionsResourceContext.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/ProfilesResourceContext.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/resource_manager/GameResourceStreamManager.h"
#include "kx/resource_manager/ResourcePathManager.h"
#include "kx/user_interface/Message.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/xml_parser/XMLFileResourceContext.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace test_support {

// The menus' scenes, animations and the game's documents in memory, the
// player's files (profiles, options, best scores, snapshots) on disk, and a
// base screen of the kind given under a screens manager: the stand-in run
// (MenuFixture) for screens and dialogs, the game-flow screen for tests of
// the flow itself.
template <class BaseScreen>
class MenuFixtureOn : public GameDataFixture {
protected:
    MenuFixtureOn() : folder_("flow") {}

    // The order matters: documents, contexts and scenes come before the screens that may read
    // them, and the profiles provider comes last because it is given the base screen.
    void SetUp() override {
        files->put(resource_manager::CommonXml, "config.xml",
                   "<root><male_face nose='3' mouth='2' eyes='4'/><female_face nose='5' eyes='10'/></root>");
        // Drops a config kept from an earlier test, so that the config.xml stored above can take
        // effect.
        cells_game::GameConfig::set_instance(nullptr);
        use_player_files();
        manager->set_context(resource_manager::Animation, std::make_shared<base_game::AnimationResourceContext>(files));
        cells_game::register_city_map_context(*manager);
        put_scenes();
        // The sink captures this fixture, so TearDown has to remove it before the fixture goes
        // away.
        cells_game::set_menu_event_sink([this](const std::string& text) { events.push_back(text); });
        // BaseScreen therefore needs a constructor taking the interface context, a width and a
        // height, and must be accepted by the screens manager as its base.
        game = std::make_shared<BaseScreen>(&ui, 1024.0f, 768.0f);
        screens = std::make_shared<base_game::BaseScreensManager>(&ui, game);
        screens->set_size(mathematics::Vector2f(1024, 768));
        // Overlays go over a screen above the base screen, as in the game.
        screens->push_screen(std::make_shared<base_game::BaseScreenControl>(&ui, "base"));
        // Gives the pushed screen's fade and delayed calls six steps to finish before the test
        // body starts.
        run(0.6f);
        base_game::ProfilesManagerProvider::create(game.get())->manager()->set_save_enabled(true);
    }

    // The manager shares ownership of the base screen, so it is released first. The sink is
    // removed only after both, so events sent during their destruction still land in a live
    // vector.
    void TearDown() override {
        screens.reset();
        game.reset();
        cells_game::set_menu_event_sink(nullptr);
        cells_game::GameConfig::set_instance(nullptr);
        base_game::OptionsFile::registry().erase("config");
        base_game::ProfilesManagerProvider::destroy();
    }

    // A game document as the game reads it, replacing one read before.
    void put_document(const std::string& name, const std::string& text) {
        files->put(resource_manager::CommonXml, name, text);
        // Without the unload, a document already read under this name could go on being served in
        // its old form.
        manager->unload(resource_manager::ResourceId(name, resource_manager::CommonXml, 0));
    }

    // Unlike put_document(), this unloads nothing, so replace a scene before it is first read.
    void put_scene(const std::string& name, const std::vector<Layer>& layers, uint32_t w = 1024, uint32_t h = 768) {
        files->put(resource_manager::UiScene, name, scene_bytes(w, h, layers));
    }
    void put_animation(const std::string& name, const std::string& bytes) {
        files->put(resource_manager::Animation, name, bytes);
    }

    // Makes 31 layers: ten each of noses, lips and eyes, numbered 0 to 9 as in "noses_0", and the
    // outline last.
    static std::vector<Layer> face_layers() {
        std::vector<Layer> layers;
        for (const char* part : {"noses_", "lips_", "eyes_"}) {
            for (int i = 0; i < 10; ++i) layers.push_back({part + std::to_string(i)});
        }
        layers.push_back({"outline"});
        return layers;
    }

    // Holds small versions of the scenes, with the layers that tests look up by name. Buttons
    // carry the " -n" suffix that click() appends, so click(layers, "yes") finds "yes -n"; a
    // button added without it cannot be clicked that way.
    void put_scenes() {
        put_animation("button", fade_animation_bytes("control", {{0.0f, 0.5f}, {0.2f, 1.0f}}));
        put_scene("main_menu", {{"campaign -n", 10, 10}, {"new_game_button -n", 10, 30}, {"options_button -n", 10, 50},
                                {"office_button -n", 10, 70}, {"quit_game_button -n", 10, 90}, {"intro -n", 10, 110},
                                {"lines -n", 10, 130}, {"removeem -n", 10, 150}, {"profiles -n", 400, 10, 200, 40},
                                {"fb_sign"}, {"vk_sign"}, {"player_name", 400, 60, 200, 30}, {"female_face", 700, 100, 100, 100},
                                {"male_face", 700, 100, 100, 100}, {"male"}, {"female"}, {"undefined"}, {"logo"}});
        put_scene("tarvo_face", face_layers(), 100, 100);
        put_scene("tarvina_face", face_layers(), 100, 100);
        std::vector<Layer> profile = {{"close -n", 500, 600}, {"close -d", 500, 600}, {"personalize -n", 500, 560}, {"dummy_custom", 600, 200, 300, 300},
                                      {"custom_done -n", 610, 210}, {"custom_random -n", 630, 210}, {"custom_reset -n", 650, 210},
                                      {"male_check", 100, 100, 20, 20}, {"female_check", 100, 130, 20, 20},
                                      {"player_name", 100, 200, 200, 30}, {"male"}, {"female"},
                                      {"male_face", 300, 100, 100, 100}, {"female_face", 300, 100, 100, 100}};
        // Adds six arrow buttons, from "custom_nose_left -n" to "custom_eyes_right -n", with left
        // at x 620 and right at x 700.
        for (const char* part : {"nose", "mouth", "eyes"}) {
            profile.push_back({std::string("custom_") + part + "_left -n", 620, 300});
            profile.push_back({std::string("custom_") + part + "_right -n", 700, 300});
        }
        put_scene("new_profile", profile);
        put_scene("msg_same_profile", {{"text", 300, 300, 400, 100}});
        put_scene("profiles", {{"create -n", 400, 650, 200, 40}});
        // The slot is 600 wide and 37 high; the delete button starts at 540 and is 60 wide, so it
        // ends exactly at the right edge.
        put_scene("profile_slot", {{"select -n", 0, 0, 90, 37}, {"delete -n", 540, 0, 60, 37}}, 600, 37);
        // Both questions get the same three buttons in the same places, so a test can answer
        // either one alike.
        for (const char* question : {"msg_delete_profile", "new_game_dialog"}) {
            put_scene(question, {{"yes -n", 300, 400, 80, 30}, {"no -n", 400, 400, 80, 30}, {"cancel -n", 500, 400, 80, 30}});
        }
        put_scene("intro", {{"sky"}, {"king", 100, 100, 200, 300}, {"text12", 400, 600, 300, 50}});
        put_scene("woman_for_intro", {{"woman", 0, 0, 200, 300}});
        put_scene("queen_text", {{"queen", 0, 0, 300, 50}});
        put_scene("skip_button", {{"skip -n", 900, 700, 100, 40}});
        put_scene("options", {{"close -n", 600, 600, 80, 30}, {"fs_check", 300, 200, 20, 20}, {"h_check", 300, 240, 20, 20},
                              {"cc_check", 300, 280, 20, 20}, {"snd_slider", 300, 320, 232, 20},
                              {"music_slider", 300, 360, 232, 20}});
        put_animation("intro", fade_animation_bytes("king", {{0.0f, 1.0f}, {4.0f, 0.5f}}));
    }

    // Runs the manager's fades and delayed calls for that long, in 0.1 s steps.
    void run(float seconds) {
        // Time is rounded up to whole steps: run(0.25f) makes three updates, 0.3 s in all, and
        // run(0) makes none.
        for (float t = 0.0f; t < seconds; t += 0.1f) screens->update(0.1f);
    }

    // Usable only between the provider's creation at the end of SetUp and its destruction in
    // TearDown, as the instance is dereferenced unchecked.
    base_game::ProfilesManager& profiles() { return *base_game::ProfilesManagerProvider::instance()->manager(); }

    // Looks only at the topmost screen's entry and returns its last overlay, or null if it has
    // none. The stack must not be empty; SetUp's pushed screen sees to that at the start.
    std::shared_ptr<base_game::BaseScreenControl> top_overlay() const {
        const auto& entry = screens->stack().back();
        return entry.overlays.empty() ? nullptr : entry.overlays.back().second;
    }
    // Falls back to the screen's own name, so with no overlay over the screen from SetUp the
    // answer is "base".
    std::string top_name() const {
        const auto overlay = top_overlay();
        return overlay ? overlay->name() : screens->stack().back().screen->name();
    }

    static user_interface::Message message(int32_t kind) { return user_interface::Message::of_kind(kind); }

    // Declared before the screens, so it is destroyed after them and the folder object outlives
    // their last use of it.
    TempFolder folder_;
    std::shared_ptr<BaseScreen> game;
    std::shared_ptr<base_game::BaseScreensManager> screens;
    // Menu event texts in the order they were sent, collected by the sink set in SetUp.
    std::vector<std::string> events;

private:
    // The player's files go to the folder's "user" and "net", the program's
    // to "program", the level files to "levels"; the rest stays in memory.
    void use_player_files() {
        for (const char* area : {"user", "net", "levels", "program"}) std::filesystem::create_directories(folder_.native(area));
        // The folder's URL is used for the roots below, so a file system has to be registered
        // under "file" before anything is read from them.
        file_system::FileSystemManager::instance().set_file_system(L"file",
            std::make_shared<file_system_pc::PCFileSystem>());
        namespace rm = resource_manager;
        rm::ResourcePathManager paths;
        const std::wstring base = folder_.url();
        paths.set_root(rm::Options, base + L"user");
        paths.set_root(rm::ProgramFolderFile, base + L"program");
        paths.set_root(rm::LevelDescription, base + L"levels");
        for (int32_t type : {rm::Profile, rm::ProfilesList}) paths.set_root(type, base + L"user");
        for (int32_t type : {rm::Hiscores, rm::Hiscores2, rm::NetDataXml, rm::FriendsList}) paths.set_root(type, base + L"net");
        const auto disk = std::make_shared<rm::GameResourceStreamManager>(paths);
        // These are the same nine types that were given roots above. A new type on disk needs
        // both: without a route here its data would stay in memory.
        for (int32_t type : {rm::Options, rm::ProgramFolderFile, rm::LevelDescription, rm::Profile, rm::ProfilesList,
                             rm::Hiscores, rm::Hiscores2, rm::NetDataXml, rm::FriendsList})
            files->route(type, disk);
        manager->set_context(rm::Options, std::make_shared<base_game::OptionsResourceContext>(files));
        manager->set_context(rm::NetDataXml, std::make_shared<xml_parser::XMLFileResourceContext>(files));
        // One context object serves both the profiles and their list.
        auto profiles = std::make_shared<base_game::ProfilesResourceContext>(files);
        manager->set_context(rm::Profile, profiles);
        manager->set_context(rm::ProfilesList, profiles);
        cells_game::register_game_contexts(*manager);
    }
};

// Screens and dialogs over the stand-in run.
class MenuFixture : public MenuFixtureOn<FakeGameScreen> {};

// Clicks the button's " -n" layer.
inline void click(const base_game::LayeredControls& layers, const std::string& button) {
    auto layer = layers.find(button + " -n");
    // The assertion leaves only this helper, not the calling test, which goes on after the failure
    // is recorded.
    ASSERT_NE(layer, nullptr) << button;
    layer->click();
}

// Returns full layer names with any suffix, such as "yes -n", in the order of controls(), so
// comparisons depend on that order.
inline std::vector<std::string> shown_layers(const base_game::LayeredControls& layers) {
    std::vector<std::string> names;
    for (const auto& control : layers.controls()) {
        if (control->is_visible()) names.push_back(control->name());
    }
    return names;
}

} // namespace test_support
} // namespace kx
