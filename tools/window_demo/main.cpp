// Opens the game's window with a few controls and runs the main loop until
// the window is closed (or for a number of frames).
//
//   window_demo [--frames N] [--script] [--ready FILE] [--picture FILE.png]
//
// --script   clicks the check box, drags the slider and types into the edit
//            field through the window system's event queue;
// --ready    creates FILE once the scripted input has been drawn;
// --picture  writes the panel, drawn alone, as a PNG before the window goes.

#include "DemoScene.h"

#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/image/Image.h"
#include "kx/user_interface/CheckboxControl.h"
#include "kx/user_interface/EditControl.h"
#include "kx/user_interface/SimpleSliderControl.h"
#include "kx/user_interface_pc/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>

namespace {

// Zero frames means no limit, and an empty path means that file was not asked for, so run() tests
// these values instead of separate flags.
struct Options {
    long frames = 0;
    bool script = false;
    std::string ready;
    std::string picture;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches none of its branches and ends in the
        // final else, so "--ready" alone is a usage error.
        const bool has_value = i + 1 < argc;
        if (arg == "--script") {
            options.script = true;
        } else if (arg == "--frames" && has_value) {
            char* end = nullptr;
            options.frames = std::strtol(argv[++i], &end, 10);
            // strtol leaves end at the first character it could not use, so "12x" stops at the x
            // and is refused, as is a negative count.
            if (*end != '\0' || options.frames < 0) return false;
        } else if (arg == "--ready" && has_value) {
            options.ready = argv[++i];
        } else if (arg == "--picture" && has_value) {
            options.picture = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// The input of the scripted run, by the frame before which it is queued.
std::map<long, std::function<void()>> script(const window_demo::SceneControls& scene) {
    using kx::mathematics::Vector2l;
    // The keys are frame numbers. The steps capture the caller's scene by reference, so it must
    // outlive the map; run() declares it first. Centres are computed when a step runs, not when
    // the map is built.
    std::map<long, std::function<void()>> steps;
    steps[5] = [&scene] {
        const Vector2l box = window_demo::centre_of(*scene.check_box);
        window_demo::push_mouse_move(box);
        window_demo::push_left_button(box, true);
        window_demo::push_left_button(box, false);
    };
    // The drag is split over two steps: the press is queued before frame 15 and the move with the
    // release before frame 20, so the frames between are processed and drawn with the button held.
    steps[15] = [&scene] {
        const Vector2l knob = window_demo::centre_of(*scene.slider);
        window_demo::push_mouse_move(knob);
        window_demo::push_left_button(knob, true);
    };
    steps[20] = [&scene] {
        const Vector2l knob = window_demo::centre_of(*scene.slider);
        // The release is queued at the same point as the move, 52 pixels right of the slider's
        // centre and 30 below it.
        window_demo::push_mouse_move(Vector2l(knob.x + 52, knob.y + 30));
        window_demo::push_left_button(Vector2l(knob.x + 52, knob.y + 30), false);
    };
    steps[25] = [&scene] {
        const Vector2l field = window_demo::centre_of(*scene.edit);
        window_demo::push_mouse_move(field);
        window_demo::push_left_button(field, true);
        window_demo::push_left_button(field, false);
    };
    // The two escaped bytes are one accented letter in UTF-8, so this queues five characters in
    // six bytes. It follows the click on the edit field five frames earlier.
    steps[30] = [] { window_demo::push_text("H\xC3\xA9llo"); };
    // AltGr held while the layout composes the euro sign.
    steps[35] = [] {
        window_demo::push_key(SDL_SCANCODE_RALT, true);
        window_demo::push_text("\xE2\x82\xAC");
        window_demo::push_key(SDL_SCANCODE_RALT, false);
    };
    return steps;
}

int run(const Options& options, const std::string& data_folder) {
    window_demo::write_scene_data(data_folder);
    window_demo::SceneResources resources(data_folder);
    int code = 0;
    {
        // The inner scope destroys the scene and the window while resources is still alive, the
        // order SceneResources asks for, and before the device context is cleared below.
        auto window = std::make_unique<kx::user_interface_pc::Window>(L"Window demo");
        if (!window->create(kx::mathematics::Vector2l(window_demo::kPanelWidth, window_demo::kPanelHeight),
                            kx::mathematics::Vector2l(0, 0))) {
            std::cerr << "window_demo: the window could not be created\n";
            return 1;
        }
        // The window stores this callback itself, so it captures a plain pointer; the unique_ptr
        // could not be copied into it. Clearing the running flag is what ends the loop below.
        auto* raw = window.get();
        window->close_callback = [raw] {
            raw->set_running(false);
            raw->close();
        };
        const window_demo::SceneControls scene = window_demo::build_scene(*window->ui_context(), *window->client_control());
        std::map<long, std::function<void()>> steps;
        if (options.script) steps = script(scene);
        // With the script the last step is at frame 35, so the ready file appears after frame 40
        // is drawn, and --frames must be 41 or more to reach it. Without the script it is frame 3.
        const long ready_frame = steps.empty() ? 3 : steps.rbegin()->first + 5;

        for (long frame = 0; window->is_running() && (options.frames == 0 || frame < options.frames); ++frame) {
            const auto step = steps.find(frame);
            // A step runs before process_messages() so that its input is already queued when this
            // frame's pump, update and drawing happen.
            if (step != steps.end()) step->second();
            window->process_messages();
            window->update();
            window->render();
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the next frame starts.
            if (frame == ready_frame && !options.ready.empty()) std::ofstream(options.ready) << "ready\n";
        }
        std::wcout << L"check box " << (scene.check_box->is_checked() ? L"checked" : L"clear") << L", slider "
                   << scene.slider->value() << L", text length " << scene.edit->text().size() << std::endl;

        if (!options.picture.empty()) {
            const auto picture = window->render_to_image(scene.panel);
            std::ofstream out(options.picture, std::ios::binary);
            // A zero from save() counts as failure. The code is only recorded here, so the normal
            // teardown below still runs.
            if (!picture || !out || picture->save(out, kx::image::ImageType::Png) == 0) {
                std::cerr << "window_demo: could not write " << options.picture << "\n";
                code = 1;
            }
        }
    }
    kx::graphics::set_graphics_device_context(nullptr);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << "usage: window_demo [--frames N] [--script] [--ready FILE] [--picture FILE.png]\n";
        return 2;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "window_demo.XXXXXX").string();
    // mkdtemp replaces the X characters in place, so from here folder holds the name of the folder
    // really created.
    if (!mkdtemp(folder.data())) {
        std::cerr << "window_demo: no temporary folder: " << std::strerror(errno) << "\n";
        return 1;
    }
    // This stays 1 if run() throws, so an exception gives a failing exit code while the clean-up
    // below still happens.
    int code = 1;
    try {
        code = run(options, folder);
    } catch (const std::exception& e) {
        std::cerr << "window_demo: " << e.what() << "\n";
    }
    std::error_code ignored;
    // The error_code overload does not throw for file system errors, so a folder that cannot be
    // removed leaves the exit code as it is.
    std::filesystem::remove_all(folder, ignored);
    SDL_Quit();
    return code;
}
