#pragma once

// Draws control trees through a real graphics plug-in (Direct3D 9 unless a
// derived fixture names another), headless, and compares the back buffer with
// reference pictures in a test folder.
#include "../../../graphics/support/PluginUnderTest.h"
#include "../../../render_system/support/MemoryStreamManager.h"
#include "kx/base_game/FontsManager.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics/TextureResourceContext.h"
#include "kx/graphics/load_graphics_device.h"
#include "kx/image/Image.h"
#include "kx/render_system/MaterialResourceContext.h"
#include "kx/render_system/RenderContext.h"
#include "kx/render_system/TrueTypeFontResourceContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/system_tools/text.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/CheckboxControl.h"
#include "kx/user_interface/EditControl.h"
#include "kx/user_interface/SimpleSliderControl.h"
#include "kx/user_interface/SimpleUserInterfaceRenderer.h"
#include "kx/user_interface/StretchRectangleRenderable.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <string>
#include <unistd.h>
#include <utility>

namespace golden_test {

using namespace kx;
using user_interface::BaseControl;
using user_interface::Message;
namespace fs = std::filesystem;

constexpr int kWidth = 160;
constexpr int kHeight = 64;

// The UI picture with its pieces at the places the renderables take them from.
class UiPicture {
public:
    UiPicture() : picture_(mathematics::Vector2l(256, 256)) {
        // Check box, not checked and checked: a grey box with a dark frame, the second with a green tick.
        box(69, 85, 38, 38, {60, 60, 70, 255}, {200, 200, 210, 255}, 3);
        box(130, 85, 38, 38, {60, 60, 70, 255}, {200, 200, 210, 255}, 3);
        for (int i = 0; i < 14; ++i) {
            disk(130 + 8 + i, 85 + 18 + i / 2, 2.5f, {30, 160, 40, 255});
            disk(130 + 17 + i, 85 + 25 - i, 2.5f, {30, 160, 40, 255});
        }
        // Hover glows: a translucent yellow frame round the square box (a ring would cut its corners and read
        // as a round button) and a light ring round the round slider knob.
        frame(136, 18, 58, 20, 25, {255, 220, 60, 140});
        ring(44, 19, 58, 16, 28, {200, 230, 255, 150});
        // Slider track and its knob. The knob hangs 7 pixels above the slider, so its middle is 9.5 pixels down
        // the track's picture: the bar sits high there, on that middle.
        box(27 + 2, 143 + 4, 99, 11, {40, 40, 40, 255}, {120, 120, 130, 255}, 2);
        disk(13 + 16.5f, 89 + 16.5f, 15.0f, {40, 90, 220, 255});
        // Caret: a one-pixel bar in its picture's second column, as the game's.
        box(21 + 1, 2, 1, 31, {255, 255, 255, 255}, {255, 255, 255, 255}, 0);
        // The dialog backdrop: a translucent dark shade.
        box(8, 8, 4, 4, {0, 0, 0, 150}, {0, 0, 0, 150}, 1);
        // An entry field's box: a dark well with a light rim, under light text.
        box(200, 200, 32, 32, {150, 170, 210, 255}, {14, 20, 40, 255}, 3);
        // A framed panel for stretching: red corners, orange edges, light blue middle.
        box(160, 160, 32, 32, {240, 140, 40, 255}, {170, 210, 240, 255}, 6);
        for (int cx : {160, 186})
            for (int cy : {160, 186}) box(cx, cy, 6, 6, {200, 30, 30, 255}, {200, 30, 30, 255}, 0);
    }

    std::string png() const {
        std::ostringstream out;
        // Written bottom row first: the writer's row 0 is the bottom.
        image::Image flipped(mathematics::Vector2l(256, 256));
        for (int y = 0; y < 256; ++y)
            std::copy_n(&picture_.pixels()[size_t(y) * 256 * 4], 256 * 4,
                        &flipped.pixels()[size_t(255 - y) * 256 * 4]);
        flipped.save(out, image::ImageType::Png);
        return out.str();
    }

private:
    struct Rgba {
        uint8_t r, g, b, a;
    };
    void put(int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= 256 || y >= 256) return;
        uint8_t* p = &picture_.pixels()[(size_t(y) * 256 + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    void box(int x, int y, int w, int h, Rgba frame, Rgba fill, int border) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const bool edge = i < border || j < border || i >= w - border || j >= h - border;
                put(x + i, y + j, edge ? frame : fill);
            }
    }
    void disk(float cx, float cy, float radius, Rgba c) {
        for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y)
            for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x)
                if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= radius) put(x, y, c);
    }
    // A square band between the half sides inner and outer, round the middle of a size x size square.
    void frame(int x, int y, int size, float inner, float outer, Rgba c) {
        const float centre = size / 2.0f;
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                const float d = std::max(std::fabs(i + 0.5f - centre), std::fabs(j + 0.5f - centre));
                if (d >= inner && d <= outer) put(x + i, y + j, c);
            }
    }
    void ring(int x, int y, int size, float inner, float outer, Rgba c) {
        const float centre = size / 2.0f;
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                const float d = std::hypot(i + 0.5f - centre, j + 0.5f - centre);
                if (d >= inner && d <= outer) put(x + i, y + j, c);
            }
    }

    image::Image picture_;
};

class GoldenImages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = kx_test::create_plugin_window(plugin(), width_, height_);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        std::string why;
        if (!kx_test::load_plugin(plugin(), width_, height_, window_, module_, device_, why)) {
            // Only the OpenGL plug-in depends on the machine's drivers.
            if (plugin() == "kx_ogl") GTEST_SKIP() << "no OpenGL here: " << why;
            FAIL() << why;
        }

        folder_ = fs::temp_directory_path() / ("ui_golden_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        std::wstring glyphs;
        for (wchar_t c = 32; c < 127; ++c) glyphs += c;
        glyphs += L"\u00e9";
        std::ofstream(folder_ / "base_ttf_glyphs.txt", std::ios::binary) << system_tools::to_utf16le(glyphs);
        previous_file_system_ = file_system::FileSystemManager::instance().file_system_for(L"file");
        file_system::FileSystemManager::instance().set_file_system(L"file",
            std::make_shared<file_system_pc::PCFileSystem>());

        auto streams = std::make_shared<kx_test::MemoryStreamManager>();
        streams_ = streams;
        streams->files["user_interface.png"] = UiPicture().png();
        resources_ = std::make_shared<resource_manager::ResourceContextManager>(streams);
        resources_->set_context(resource_manager::ResourceType::Material,
                                std::make_shared<render_system::MaterialResourceContext>(streams));
        resources_->set_context(resource_manager::ResourceType::TrueTypeFont,
                                std::make_shared<render_system::TrueTypeFontResourceContext>(streams));
        auto textures = std::make_shared<graphics::TextureResourceContext>(streams);
        resources_->set_context(resource_manager::ResourceType::UiTexture, textures);
        resources_->set_context(resource_manager::ResourceType::FontTexture, textures);
        resource_manager::set_resource_context_manager(resources_);
        render_system::set_fonts_manager(std::make_shared<base_game::FontsManager>(
            nullptr, system_tools::from_utf8("file://" + folder_.generic_string())));

        render_context_ = std::make_shared<render_system::RenderContext>(device_);
        ui_ = std::make_unique<user_interface::UserInterfaceContext>(render_context_);
        ui_->root_control()->set_size({float(width_), float(height_)});
    }

    void TearDown() override {
        // Everything the plug-in made goes before the plug-in.
        captured_.reset();
        ui_.reset();
        render_context_.reset();
        render_system::set_fonts_manager(nullptr);
        resource_manager::set_resource_context_manager(nullptr);
        resources_.reset();
        kx_test::unload_plugin(module_, device_);
        file_system::FileSystemManager::instance().set_file_system(L"file", previous_file_system_);
        if (!folder_.empty()) fs::remove_all(folder_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    std::shared_ptr<BaseControl> add(std::shared_ptr<BaseControl> control, mathematics::Vector2f position,
                                     mathematics::Vector2f size) {
        control->set_position(position);
        control->set_size(size);
        ui_->root_control()->add_child(control);
        return control;
    }

    // Draws the tree as the window does; drawn_pixel then reads the picture.
    void draw() {
        // Colours reach the device with red and blue in the packed order: this is a dark blue.
        device_->set_clear_color(image::Color4f(0.25f, 0.15f, 0.10f, 1.0f));
        device_->clear(graphics::kClearColor | graphics::kClearDepth | graphics::kClearStencil, 1.0f, 0);
        device_->begin_scene();
        device_->set_in_scene(true);
        user_interface::SimpleUserInterfaceRenderer renderer;
        renderer.root = ui_->root_control();
        renderer.render(render_context_.get());
        device_->end_scene();
        device_->set_in_scene(false);
        device_->present();

        std::shared_ptr<image::Image> captured =
            device_->capture_back_buffer(mathematics::Vector2l(0, 0), mathematics::Vector2l(width_, height_));
        ASSERT_TRUE(captured);
        captured_ = captured;
    }

    // Draws the tree as the window does and compares it with the reference picture.
    void expect_golden(const std::string& name) {
        draw();
        ASSERT_TRUE(captured_);
        const std::shared_ptr<image::Image> captured = captured_;
        const std::string golden_path =
            std::string(KX_TEST_SOURCE_DIR) + "/" + golden_folder + "/" + name + ".png";
        std::string drawn_name = output_prefix + name;
        if (plugin() != "kx_dx_9") drawn_name += "_" + plugin();
        {
            // The drawn picture is kept for a look, whatever the outcome.
            std::stringstream png;
            captured->save(png, image::ImageType::Png);
            std::ofstream(std::string(KX_TEST_OUTPUT_DIR) + "/" + drawn_name + ".png", std::ios::binary) << png.str();
        }
        const int tolerance = kx_test::golden_tolerance(plugin());
        const int worst = kx_test::compare_with_reference(*captured, golden_path, drawn_name, tolerance);
        EXPECT_GE(worst, 0) << "no reference picture of that size: " << golden_path;
        EXPECT_LE(worst, tolerance) << "see " << drawn_name << " in the test output folder";
    }

    // The plug-in library the pictures are drawn through.
    virtual std::string plugin() const { return "kx_dx_9"; }

    // Where the reference pictures lie (under the tests folder) and how drawn ones are named.
    std::string golden_folder = "kx/kx/user_interface/golden/data";
    std::string output_prefix = "ui_";
    // The window's size; a derived fixture may change it in its constructor.
    int width_ = kWidth;
    int height_ = kHeight;

    void send(int32_t kind, int32_t x, int32_t y) { ui_->dispatch_message(Message::at(kind, x, y)); }

    // A pixel of the last picture drawn, counted from the top left, as four bytes in the device's order.
    uint32_t drawn_pixel(int x, int y) const {
        if (!captured_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        // Stored bottom row first, as the picture writer takes it.
        const uint8_t* p = &captured_->pixels()[(size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4];
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    std::shared_ptr<image::Image> captured_;

    SDL_Window* window_ = nullptr;
    std::shared_ptr<user_interface_pc::DLLLoader> module_;
    std::shared_ptr<graphics::GraphicsDevice> device_;
    fs::path folder_;
    std::shared_ptr<file_system::BaseFileSystem> previous_file_system_;
    std::shared_ptr<kx_test::MemoryStreamManager> streams_;
    std::shared_ptr<resource_manager::ResourceContextManager> resources_;
    std::shared_ptr<render_system::RenderContext> render_context_;
    std::unique_ptr<user_interface::UserInterfaceContext> ui_;
};


} // namespace golden_test
