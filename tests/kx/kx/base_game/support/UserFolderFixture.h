/*
 * Sets up a real disk folder for one test and points the option and profile resources at it. SetUp
 * makes the folder, registers the disk file system for file URLs, maps resource types to root URLs
 * and installs a process-wide resource manager; TearDown drops the process-wide objects and then
 * deletes the folder. Tests reach the same files directly through the path helpers, write_file and
 * read_file. RecordingHandler plays the part of the game: it saves a small state into the game
 * node and logs what it is told.
 */
#pragma once

#include "kx/base_game/GameDataHandler.h"
#include "kx/base_game/OptionsFile.h"
#include "kx/base_game/OptionsResourceContext.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/ProfilesResourceContext.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/resource_manager/GameResourceStreamManager.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/XMLNode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace test_support {

// Game data of a test player: the attributes it writes into "game", and what it heard.
class RecordingHandler : public base_game::GameDataHandler {
public:
    // Holds the value to be saved as well as the one last loaded; a reset brings back "fresh".
    std::string state = "fresh";
    int children = 0; // extra child elements, to make the file larger
    std::vector<std::string> calls;

    void save_game_data(const std::shared_ptr<xml_parser::XMLNode>& game) override {
        calls.push_back("save");
        game->add_attribute("state", state);
        for (int i = 0; i < children; ++i) {
            game->add_child("item")->add_attribute("state", state);
        }
    }
    void load_game_data(const std::shared_ptr<xml_parser::XMLNode>& game) override {
        state = game->attribute_string("state", "");
        // Logged after the state is set, so that the entry shows the loaded value.
        calls.push_back("load:" + state);
    }
    void on_game_data_reset() override {
        state = "fresh";
        calls.push_back("reset");
    }
    void on_profile_created(const std::string& key) override { calls.push_back("created:" + key); }
};

// A per-user folder and a program folder in a fresh temporary folder, with the
// option and profile contexts on the real disk file system.
class UserFolderFixture : public ::testing::Test {
protected:
    // Where the temporary folder is made.
    virtual std::filesystem::path base_folder() const { return std::filesystem::temp_directory_path(); }

    void SetUp() override {
        std::string pattern = (base_folder() / "user_folder_XXXXXX").string();
        // mkdtemp replaces the six X's in place, so pattern holds the name of the new folder
        // afterwards.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        root_ = pattern;
        user_ = root_ / "user";
        program_ = root_ / "program";
        std::filesystem::create_directories(user_);
        std::filesystem::create_directories(program_);

        file_system::FileSystemManager::instance().set_file_system(L"file",
            std::make_shared<file_system_pc::PCFileSystem>());
        resource_manager::ResourcePathManager paths;
        // Options, profiles and the profiles list share the user folder; ProgramFolderFile is
        // mapped to the program folder.
        paths.set_root(resource_manager::Options, url_of(user_) + L"/");
        paths.set_root(resource_manager::Profile, url_of(user_) + L"/");
        paths.set_root(resource_manager::ProfilesList, url_of(user_) + L"/");
        paths.set_root(resource_manager::ProgramFolderFile, url_of(program_));
        streams_ = std::make_shared<resource_manager::GameResourceStreamManager>(paths);
        auto manager = std::make_shared<resource_manager::ResourceContextManager>(streams_);
        // One context object serves both Profile and ProfilesList below.
        auto profiles = std::make_shared<base_game::ProfilesResourceContext>(streams_);
        manager->set_context(resource_manager::Options, std::make_shared<base_game::OptionsResourceContext>(streams_));
        manager->set_context(resource_manager::Profile, profiles);
        manager->set_context(resource_manager::ProfilesList, profiles);
        resource_manager::set_resource_context_manager(manager);
    }

    void TearDown() override {
        // The provider and the options registry are process-wide and would carry one test's state
        // into the next. The folder is deleted after them.
        base_game::ProfilesManagerProvider::destroy();
        base_game::OptionsFile::registry().clear();
        resource_manager::set_resource_context_manager(nullptr);
        std::filesystem::remove_all(root_);
    }

    static std::wstring url_of(const std::filesystem::path& folder) {
        return L"file://" + system_tools::from_utf8(folder.string());
    }

    std::string user_file(const std::string& name) const { return (user_ / name).string(); }
    std::string program_file(const std::string& name) const { return (program_ / name).string(); }

    static void write_file(const std::string& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so a test can read the file as
        // soon as this returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string; exists tells it from an empty
        // file.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    std::filesystem::path root_;
    std::filesystem::path user_;
    std::filesystem::path program_;
    std::shared_ptr<resource_manager::GameResourceStreamManager> streams_;
};

} // namespace test_support
} // namespace kx
