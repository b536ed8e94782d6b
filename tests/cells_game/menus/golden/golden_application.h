#pragma once

#include "ProgramBody.h"
#include "WindowApplication.h"

#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/image/Image.h"

#include "../../../kx/kx/image/support/golden_picture.h"
#include "screen_checks.h"
#include "../../../kx/kx/system_tools/support/EnvironmentGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace kx {
namespace test_support {

// The real application on the program's data, windowed, with its per-user
// folder below the test output; released as the program releases it.
class GoldenApplication {
public:
    explicit GoldenApplication(const std::string& folder, int32_t width = 1024, int32_t height = 768)
        : application_(std::make_unique<cells_game_application::WindowApplication>(L"TARVO", width, height)) {
        const std::filesystem::path home = std::filesystem::path(KX_TEST_OUTPUT_DIR) / folder;
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        // As the program body does before the application starts.
        file_system::FileSystemManager::instance().set_file_system(L"file",
            std::make_shared<file_system_pc::PCFileSystem>());
        started_ = application_->init(nullptr);
        if (started_) application_->set_fullscreen(false);
        // Every picture a golden takes is looked at as a player would.
        if (started_ && application_->window()) {
            auto* window = application_->window();
            window->picture_callback = [window](const std::shared_ptr<user_interface::BaseControl>& control) {
                for (const std::string& fault : screen_faults(*window, control))
                    ADD_FAILURE() << "on \"" << control->name() << "\": " << fault;
            };
        }
    }
    ~GoldenApplication() {
        application_.reset();
        cells_game_application::release_process_services();
    }

    bool started() const { return started_; }

    cells_game_application::WindowApplication& application() { return *application_; }

private:
    // Made first, gone last: the per-user folder is the test's while the application lives.
    EnvironmentGuard environment_{"XDG_DATA_HOME"};
    std::unique_ptr<cells_game_application::WindowApplication> application_;
    bool started_ = false;
};

// Compares a drawn picture with "golden/data/<name>.png"; the drawn one is
// kept as "<prefix><name>.png" in the test output.
inline void expect_menu_golden(const std::shared_ptr<image::Image>& picture, const std::string& name,
                               const std::string& prefix) {
    expect_golden_picture(picture, std::string(KX_TEST_SOURCE_DIR) + "/cells_game/menus/golden/data/" + name + ".png",
                          std::string(KX_TEST_OUTPUT_DIR) + "/" + prefix + name + ".png");
}

} // namespace test_support
} // namespace kx
