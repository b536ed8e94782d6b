#pragma once

#include "ProgramBody.h"
#include "WindowApplication.h"

#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/image/Image.h"
#include "kx/user_interface_pc/Window.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace bench_support {

// The program started windowed on its own data, with a per-user home of its
// own that is removed again; `application` is empty when it did not start.
struct StartedProgram {
    std::filesystem::path home;
    std::unique_ptr<kx::cells_game_application::WindowApplication> application;

    explicit StartedProgram(const std::string& name)
        : home(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        kx::file_system::FileSystemManager::instance().set_file_system(L"file",
            std::make_shared<kx::file_system_pc::PCFileSystem>());
        application = std::make_unique<kx::cells_game_application::WindowApplication>(L"TARVO", 1024, 768);
        if (!application->init(nullptr)) application.reset();
        if (application) application->set_fullscreen(false);
    }
    virtual ~StartedProgram() {
        application.reset();
        kx::cells_game_application::release_process_services();
        std::filesystem::remove_all(home);
    }
};

// The share of pixels not black when the control is drawn alone: shows that
// a measured frame draws what it claims to.
inline double drawn_share(kx::user_interface_pc::Window& window,
                          const std::shared_ptr<kx::user_interface::BaseControl>& control) {
    const auto picture = window.render_to_image(control);
    if (!picture || picture->pixels().empty()) return 0.0;
    size_t lit = 0;
    const auto& pixels = picture->pixels();
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
    return static_cast<double>(lit) / static_cast<double>(pixels.size() / 4);
}

} // namespace bench_support
