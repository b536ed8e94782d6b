// Shows the demo city's scenery in the game's window, drawn from the program's
// data, with a fixed seed and a fixed step.
//
//   city_demo [--full] [--frames N] [--scroll DX,DY] [--picture FILE.png]
//
// --full     the city with its road lattice and every kind placed; else the new-game city;
// --frames   stops after N frames (0: until the window is closed);
// --scroll   moves the view by DX, DY screen units a frame;
// --picture  writes the view after the last frame as a PNG.

#include "CityDemoScene.h"

#include "ProgramBody.h"
#include "WindowApplication.h"

#include "cells_game/city_model/City.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/image/Image.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface_pc/Window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

struct Options {
    bool full = false;
    long frames = 0;
    float scroll_x = 0.0f;
    float scroll_y = 0.0f;
    std::string picture;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--full") {
            options.full = true;
        } else if (arg == "--frames" && has_value) {
            char* end = nullptr;
            options.frames = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || options.frames < 0) return false;
        } else if (arg == "--scroll" && has_value) {
            char tail = 0;
            if (std::sscanf(argv[++i], "%f,%f%c", &options.scroll_x, &options.scroll_y, &tail) != 2) return false;
        } else if (arg == "--picture" && has_value) {
            options.picture = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

int run(const Options& options) {
    kx::file_system::FileSystemManager::instance().set_file_system(L"file",
        std::make_shared<kx::file_system_pc::PCFileSystem>());
    auto application = std::make_unique<kx::cells_game_application::WindowApplication>(
        L"City demo", city_demo::kViewWidth, city_demo::kViewHeight);
    if (!application->init(nullptr)) {
        std::cerr << "city_demo: the program could not start (is its data beside it?)\n";
        return 1;
    }
    application->set_fullscreen(false);
    int code = 0;
    {
        auto* window = application->window();
        kx::cells_game::City city;
        city_demo::fill_city(city, options.full);
        city_demo::CityScene scene(window->ui_context().get(), city);
        // The game's own screens stay, hidden, under the city.
        for (const auto& child : window->client_control()->children()) child->set_visible(false);
        window->client_control()->add_child(scene.root);
        for (long frame = 0; window->is_running() && (options.frames == 0 || frame < options.frames); ++frame) {
            window->process_messages();
            scene.scroll({options.scroll_x, options.scroll_y});
            scene.update(city_demo::kStep);
            window->render();
        }
        std::cout << "buildings " << scene.buildings.size() << ", walkers " << scene.walkers.size() << ", traders "
                  << scene.traders.size() << ", stand people " << scene.stand_people.size() << ", road points "
                  << scene.points.size() << std::endl;
        if (!options.picture.empty()) {
            const auto picture = window->render_to_image(scene.root);
            std::ofstream out(options.picture, std::ios::binary);
            if (!picture || !out || picture->save(out, kx::image::ImageType::Png) == 0) {
                std::cerr << "city_demo: could not write " << options.picture << "\n";
                code = 1;
            }
        }
        kx::user_interface::BaseControl::detach_from_parent(scene.root.get());
    }
    application.reset();
    kx::cells_game_application::release_process_services();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << "usage: city_demo [--full] [--frames N] [--scroll DX,DY] [--picture FILE.png]\n";
        return 2;
    }
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::cerr << "city_demo: " << e.what() << "\n";
        return 1;
    }
}
