/*
 * Gives tests a graphics device whose textures and shaders live in ordinary memory, so that what
 * was stored can be read back and compared. The device makes the textures and shaders with itself
 * as their device, and keeps a shared pointer to the textures so a test can inspect them later. A
 * texture first needs create to size its storage; pixel writes then take effect between lock and
 * unlock. A test steers the device through its public fields, which set the result of initialize,
 * the rounding of texture sizes and a callback at destruction.
 */
#pragma once

#include "kx/graphics/BaseTexture.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/PixelShader.h"
#include "kx/graphics/VertexShader.h"

#include "NullGraphicsDevice.h"

#include <cstring>
#include <functional>
#include <istream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace kx_test {

// A texture in plain memory: 4 bytes per pixel, rows of width * 4 bytes,
// written as the device's textures are (through a lock).
class StubTexture : public kx::graphics::BaseTexture {
public:
    explicit StubTexture(kx::graphics::GraphicsDevice* device) : BaseTexture(device) {}

    int32_t type_id() const override { return 7001; }
    void create_render_target(uint32_t w, uint32_t h, kx::graphics::TextureFormat f) override { create(w, h, f); }
    void create(uint32_t width, uint32_t height, kx::graphics::TextureFormat) override {
        // The requested format is ignored: 32 bits per pixel are reported to match the 4 bytes per
        // pixel allocated below.
        set_dimensions(width, height, 32);
        // Storage that was never written shows as 0xCD.
        pixels.assign(size_t{width} * height * 4, 0xCD);
    }
    void write_pixels(const uint8_t* source, uint32_t source_x, uint32_t source_y, uint32_t source_pitch,
                      uint32_t target_x, uint32_t target_y, uint32_t columns, uint32_t rows) override {
        // A write without a lock is dropped silently, so the storage keeps its 0xCD bytes and a
        // pixel comparison shows the missing lock.
        if (!locked) return;
        for (uint32_t r = 0; r < rows; ++r) {
            // Target rows lie width() * 4 bytes apart, source rows source_pitch bytes apart. In a
            // texture 8 pixels wide, target (2, 1) starts at byte (1 * 8 + 2) * 4 = 40. The
            // rectangle has to fit inside the size given to create.
            std::memcpy(&pixels[(size_t{target_y + r} * width() + target_x) * 4],
                        source + size_t{source_y + r} * source_pitch + size_t{source_x} * 4, size_t{columns} * 4);
        }
    }
    void lock(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override { locked = true; }
    void unlock() override { locked = false; }
    // Takes a file that starts with "DDS " as 4 x 4 storage, nothing else.
    void on_load_dds(std::istream& stream) override {
        const std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        // Set before the signature is looked at, so it tells that a load was tried, even for a
        // file that is then not taken.
        dds_loaded = true;
        // A file shorter than four bytes simply compares unequal, and no storage is created.
        if (bytes.compare(0, 4, "DDS ") == 0) create(4, 4, kx::graphics::TextureFormat::Color32);
    }
    kx::graphics::NativeDeviceContext get_dc() override { return nullptr; }
    void release_dc(kx::graphics::NativeDeviceContext) override {}
    void make_opaque() override {}

    // The pixel at (x, y) as red, green, blue, alpha.
    std::vector<uint8_t> pixel(uint32_t x, uint32_t y) const {
        const uint8_t* p = &pixels[(size_t{y} * width() + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    std::vector<uint8_t> pixels;
    bool locked = false;
    bool dds_loaded = false;
};

class StubPixelShader : public kx::graphics::PixelShader {
public:
    explicit StubPixelShader(kx::graphics::GraphicsDevice* device) : PixelShader(device) {}
    void apply() override {}
    // The empty braces become the end-of-stream iterator, so this reads from the current position
    // to the end and replaces earlier code.
    void load(std::istream& stream) override { code.assign(std::istreambuf_iterator<char>(stream), {}); }
    std::string code;
};

class StubVertexShader : public kx::graphics::VertexShader {
public:
    explicit StubVertexShader(kx::graphics::GraphicsDevice* device) : VertexShader(device) {}
    void apply() override {}
    void load(std::istream& stream) override { code.assign(std::istreambuf_iterator<char>(stream), {}); }
    std::string code;
};

// A device that draws nothing; what a test needs of it is scripted.
class StubGraphicsDevice : public NullGraphicsDevice {
public:
    explicit StubGraphicsDevice(kx::graphics::GraphicsDeviceContext* context = nullptr)
        : NullGraphicsDevice(context) {}
    ~StubGraphicsDevice() override {
        // Runs while the members still exist, so the textures are still held at this moment. The
        // test for an empty function is needed because calling one throws.
        if (on_destroyed) on_destroyed();
    }

    bool initialize(const kx::graphics::DeviceParameters& parameters) override {
        // The parameters are kept even when the scripted result is false.
        m_parameters = parameters;
        return initialize_result;
    }
    std::shared_ptr<kx::graphics::PixelShader> create_pixel_shader() override {
        return std::make_shared<StubPixelShader>(this);
    }
    std::shared_ptr<kx::graphics::VertexShader> create_vertex_shader() override {
        return std::make_shared<StubVertexShader>(this);
    }
    std::shared_ptr<kx::graphics::BaseTexture> create_texture() override {
        auto texture = std::make_shared<StubTexture>(this);
        // The list shares ownership, so a texture stays readable for the test after the code that
        // asked for it has let go.
        textures.push_back(texture);
        return texture;
    }
    // With power_of_two set, the base class does the rounding, for example 300 to 512; otherwise a
    // texture gets exactly the size of its picture.
    uint32_t texture_size(uint32_t n) override { return power_of_two ? GraphicsDevice::texture_size(n) : n; }

    bool initialize_result = true;
    bool power_of_two = false;
    std::function<void()> on_destroyed;
    std::vector<std::shared_ptr<StubTexture>> textures;
};

} // namespace kx_test
