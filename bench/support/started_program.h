#pragma once

#include "ProgramBody.h"
#include "WindowApplication.h"

#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"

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
        kx::file_system::FileSystemManager::instance().file_systems[L"file"] =
            std::make_shared<kx::file_system_pc::PCFileSystem>();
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

} // namespace bench_support
