/*
 * Sets up everything a control needs to draw without a screen, with a device that records draws in
 * place of a real one. The graphics device context, the resource manager and the fonts manager are
 * process-wide, so they are installed before the UI context is built and taken away after it is
 * destroyed. A test draws through the shared draw state and turns the recorded vertex bytes back
 * into numbers with the static helper. Textures and fonts come from small substitutes that answer
 * by name or with one fixed object.
 */
#pragma once

#include "../../render_system/support/MemoryStreamManager.h"
#include "../../render_system/support/RecordingDevice.h"
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/render_system/BaseFontsManager.h"
#include "kx/render_system/DrawState.h"
#include "kx/render_system/MaterialResourceContext.h"
#include "kx/render_system/RenderContext.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "fixed_width_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace kx_test {

// Serves textures of given sizes by name on the recording device.
class TextureContext : public kx::resource_manager::BaseResourceContext {
public:
    TextureContext(std::shared_ptr<kx::resource_manager::BaseResourceStreamManager> streams, RecordingDevice* device)
        : BaseResourceContext(std::move(streams)), device_(device) {}
    // A name that is not in the available set gives null, which lets a test play a missing
    // picture. Known names get a new 256 x 256 texture carrying the requested id.
    std::shared_ptr<kx::resource_manager::BaseResource> on_create_resource(
        const kx::resource_manager::ResourceId& id) override {
        if (!available.count(id.name)) return nullptr;
        auto texture = std::make_shared<RecordingDevice::Texture>(device_, 256, 256);
        texture->set_id(id);
        return texture;
    }
    // Public so that a test can add or remove names before a picture is requested.
    std::set<std::string> available{"user_interface.png"};

private:
    RecordingDevice* device_;
};

// Hands out one fixed-width font and a 64 x 64 atlas for every request.
class FixedFontsManager : public kx::render_system::BaseFontsManager {
public:
    explicit FixedFontsManager(RecordingDevice* device) : device_(device) {}
    std::shared_ptr<kx::render_system::TrueTypeFont> on_get_font(const std::string& face, int32_t size, uint32_t,
                                                                 bool) override {
        // Face and size are joined by a space, so face "Sans" at size 12 is logged as "Sans 12".
        // The two remaining arguments do not show in the log.
        requests.push_back(face + " " + std::to_string(size));
        return font;
    }
    std::shared_ptr<kx::graphics::BaseTexture> on_get_font_texture(const std::string&, int32_t, uint32_t, bool,
                                                                   uint8_t) override {
        return atlas;
    }
    std::shared_ptr<kx::render_system::TrueTypeFont> font = fixed_width_font();
    std::shared_ptr<kx::graphics::BaseTexture> atlas = std::make_shared<RecordingDevice::Texture>(device_, 64, 64);
    std::vector<std::string> requests;

private:
    RecordingDevice* device_;
};

// A recording device registered as the first device, materials, the UI
// picture, a fonts manager and a UI context over them.
class DrawingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        device = std::make_shared<RecordingDevice>();
        devices = std::make_shared<kx::graphics::GraphicsDeviceContext>();
        // Registration takes a raw pointer; the fixture's own shared pointer is held alongside it
        // through the whole test.
        devices->register_device(device.get());
        kx::graphics::set_graphics_device_context(devices);
        streams = std::make_shared<MemoryStreamManager>();
        resources = std::make_shared<kx::resource_manager::ResourceContextManager>(streams);
        // Both resource types get their context before the manager is made global, so nobody can
        // reach a half-filled manager.
        resources->set_context(kx::resource_manager::ResourceType::Material,
                               std::make_shared<kx::render_system::MaterialResourceContext>(streams));
        textures = std::make_shared<TextureContext>(streams, device.get());
        resources->set_context(kx::resource_manager::ResourceType::UiTexture, textures);
        kx::resource_manager::set_resource_context_manager(resources);
        fonts = std::make_shared<FixedFontsManager>(device.get());
        kx::render_system::set_fonts_manager(fonts);
        render_context = std::make_shared<kx::render_system::RenderContext>(device);
        // Built last, once the device, resources and fonts are all reachable through their global
        // accessors.
        ui = std::make_unique<kx::user_interface::UserInterfaceContext>(render_context);
        // A plain pointer: the draw state relies on the render_context member to keep the object
        // alive.
        state.render_context = render_context.get();
    }
    void TearDown() override {
        // The UI goes first, while the global managers are still installed, so whatever its
        // destruction touches can still find them. Clearing the globals keeps one test's objects
        // from leaking into the next.
        ui.reset();
        kx::render_system::set_fonts_manager(nullptr);
        kx::resource_manager::set_resource_context_manager(nullptr);
        kx::graphics::set_graphics_device_context(nullptr);
    }

public:
    // Positions and texture coordinates of a recorded draw, as (x, y, u, v) per vertex.
    static std::vector<std::array<float, 4>> corners(const RecordingDevice::Draw& draw) {
        std::vector<std::array<float, 4>> out;
        // A vertex takes 24 bytes: x and y at offsets 0 and 4, u and v at 16 and 20, and bytes 8
        // to 15 are skipped. Four vertices make 96 bytes, read at 0, 24, 48 and 72. Writing the
        // bound as i + 24 leaves out an incomplete last vertex and copes with an empty draw.
        for (size_t i = 0; i + 24 <= draw.vertex_bytes.size(); i += 24) {
            std::array<float, 4> c{};
            // Copied with memcpy because the byte buffer promises no float alignment.
            std::memcpy(&c[0], &draw.vertex_bytes[i], 4);
            std::memcpy(&c[1], &draw.vertex_bytes[i + 4], 4);
            std::memcpy(&c[2], &draw.vertex_bytes[i + 16], 4);
            std::memcpy(&c[3], &draw.vertex_bytes[i + 20], 4);
            out.push_back(c);
        }
        return out;
    }

protected:
    // Declared first and so destroyed last, since the texture and font helpers below keep raw
    // pointers to it.
    std::shared_ptr<RecordingDevice> device;
    std::shared_ptr<kx::graphics::GraphicsDeviceContext> devices;
    std::shared_ptr<MemoryStreamManager> streams;
    std::shared_ptr<kx::resource_manager::ResourceContextManager> resources;
    std::shared_ptr<TextureContext> textures;
    std::shared_ptr<FixedFontsManager> fonts;
    std::shared_ptr<kx::render_system::RenderContext> render_context;
    std::unique_ptr<kx::user_interface::UserInterfaceContext> ui;
    kx::render_system::DrawState state;
};

} // namespace kx_test
