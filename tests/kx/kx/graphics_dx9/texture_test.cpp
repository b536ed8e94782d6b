/*
 * Tests the Direct3D 9 textures and render target sets by running the real GraphicsDevice on top
 * of recording fakes. Results are checked from three sides: the text of the native calls, the
 * bytes left in the native texture levels, and the device's own count of texture memory. The
 * fixture builds the log, the fake and the device in that order and then empties the log, so a
 * test body sees only the calls it caused itself.
 */
#include "kx/Exception.h"
#include "kx/graphics/PixelShader.h"
#include "kx/graphics_dx9/CubeTexture.h"
#include "kx/graphics_dx9/GraphicsDevice.h"
#include "kx/graphics_dx9/RenderTargetSet.h"
#include "kx/graphics_dx9/Texture.h"

#include "dds_fixture.h"
#include "support/RecordingDirect3D.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using kx::graphics::TextureFormat;
using kx_test::CallLog;
using kx_test::DdsFixture;
using kx_test::RecordingDirect3D;
namespace d3d = platform::direct3d9;

// The device is declared last and is therefore destroyed first, while the fixture still holds the
// fake and the log it talks to.
class Dx9TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = std::make_shared<CallLog>();
        native_ = std::make_shared<RecordingDirect3D>(log_);
        device_ = std::make_unique<kx::graphics_dx9::GraphicsDevice>(nullptr, native_);
        kx::graphics::DeviceParameters p;
        // A fatal failure here keeps the test body from running, so the bodies can use
        // native_->device without a check.
        ASSERT_TRUE(device_->initialize(p));
        // Drops whatever initialisation recorded. Tests that look at calls.front() or expect an
        // empty log depend on this.
        log_->clear();
    }

    std::shared_ptr<kx::graphics::BaseTexture> load_dds(const DdsFixture& fixture) {
        auto texture = device_->create_texture();
        const std::vector<uint8_t> bytes = fixture.bytes();
        // The string is built from a range, not from a character pointer, because DDS data
        // contains zero bytes that would end a C string early.
        std::istringstream stream(std::string(bytes.begin(), bytes.end()));
        // A file that is refused does not show here: the texture is returned either way, and the
        // caller tells the cases apart by its width or native texture.
        texture->on_load_dds(stream);
        return texture;
    }

    std::shared_ptr<CallLog> log_;
    std::shared_ptr<RecordingDirect3D> native_;
    std::unique_ptr<kx::graphics_dx9::GraphicsDevice> device_;
};

TEST_F(Dx9TextureTest, CreatedStorageCountsUntilTheTextureGoes) {
    auto texture = device_->create_texture();
    texture->create(128, 64, TextureFormat::Color32);
    // The numbers follow the parameters of create_texture: width, height, levels, usage, format,
    // pool.
    EXPECT_EQ(log_->calls.back(), "create_texture 128 64 1 0 21 1");
    // 128 * 64 pixels of 4 bytes.
    EXPECT_EQ(device_->texture_memory(), 32768u);
    EXPECT_EQ(texture->width(), 128u);
    EXPECT_EQ(texture->bits_per_pixel(), 32);

    // Making storage again replaces, not adds.
    texture->create_render_target(16, 16, TextureFormat::Float32);
    EXPECT_EQ(log_->calls.back(), "create_texture 16 16 1 1 114 0");
    // 16 * 16 * 4 = 1024; had the earlier storage still been counted, this would be 33792.
    EXPECT_EQ(device_->texture_memory(), 1024u);
    texture.reset();
    EXPECT_EQ(device_->texture_memory(), 0u);

    // Storage the device refuses is neither kept nor counted.
    auto refused = device_->create_texture();
    refused->create(0, 0, TextureFormat::Color32);
    EXPECT_EQ(refused->width(), 0u);
    EXPECT_EQ(device_->texture_memory(), 0u);

    // A format value without a mapping throws, unlike a refused size, which just leaves the
    // texture empty.
    EXPECT_THROW(refused->create(4, 4, static_cast<TextureFormat>(3)), kx::Exception);
}

TEST_F(Dx9TextureTest, WritePixelsSwapsRedAndBlueWithinTheLock) {
    auto texture = device_->create_texture();
    texture->create(4, 2, TextureFormat::Color32);
    auto& level = native_->device->textures.back()->levels_[0];
    // A known background, so that bytes outside the written area can be checked as untouched.
    level.bytes.assign(level.bytes.size(), 0);

    const uint8_t source[] = {10, 20, 30, 40, 50, 60, 70, 80, 1, 2, 3, 4};
    texture->write_pixels(source, 0, 0, 12, 0, 0, 2, 1);
    EXPECT_EQ(level.bytes[0], 0) << "no lock, no write";

    // The lock takes a corner and a size, the native call a rectangle of edges: x 1, width 3
    // becomes left 1, right 4, and y 1, height 1 becomes top 1, bottom 2.
    texture->lock(1, 1, 3, 1, kx::graphics::kLockDiscard);
    EXPECT_EQ(log_->calls.back(), "texture.lock 0 1 1 4 2 8192");
    // Three pixels fit the lock; the fourth column is cut off.
    texture->write_pixels(source, 0, 0, 12, 0, 0, 5, 3);
    texture->unlock();
    // Row 1 starts at byte 16, after 4 pixels of 4 bytes.
    const std::vector<uint8_t> row1(level.bytes.begin() + 16, level.bytes.end());
    // Column 0 lies left of the lock and stays zero. The first source pixel 10, 20, 30, 40 arrives
    // as 30, 20, 10, 40, with alpha in place.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 30, 20, 10, 40, 70, 60, 50, 80, 3, 2, 1, 4};
    EXPECT_EQ(row1, expected);
    EXPECT_EQ(std::vector<uint8_t>(level.bytes.begin(), level.bytes.begin() + 16), std::vector<uint8_t>(16, 0));
}

TEST_F(Dx9TextureTest, MakeOpaqueSetsAlphaOfTheLockedPixels) {
    auto texture = device_->create_texture();
    texture->create(2, 2, TextureFormat::Color32);
    auto& level = native_->device->textures.back()->levels_[0];
    level.bytes.assign(level.bytes.size(), 0);
    texture->lock(0, 0, 2, 2, 0);
    texture->make_opaque();
    texture->unlock();
    const std::vector<uint8_t> expected = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    EXPECT_EQ(level.bytes, expected);
}

TEST_F(Dx9TextureTest, DxtFileWithMipLevelsFillsEveryLevel) {
    auto texture = load_dds(DdsFixture::dxt1(256, 256, 9));
    EXPECT_EQ(log_->calls.front(), "create_texture 256 256 9 0 " + std::to_string(DdsFixture::kDxt1) + " 1");
    // Only the top level is counted: 256 * 256 pixels at 4 bits are 32768 bytes, while the nine
    // levels together take 43704.
    EXPECT_EQ(device_->texture_memory(), 32768u);
    EXPECT_EQ(texture->width(), 256u);
    EXPECT_EQ(texture->bits_per_pixel(), 4);
    EXPECT_EQ(log_->count("texture.lock"), 9u);
    EXPECT_EQ(log_->count("texture.unlock"), 9u);

    const auto& levels = native_->device->textures.back()->levels_;
    const std::vector<uint8_t> file = DdsFixture::dxt1(256, 256, 9).bytes();
    // The pixel data follows the 4-byte DDS magic and the 124-byte header. Levels are packed from
    // there, largest first, with no gaps.
    size_t offset = 128;
    for (const auto& level : levels) {
        ASSERT_EQ(std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + level.bytes.size()),
                  level.bytes);
        offset += level.bytes.size();
    }
    EXPECT_EQ(offset, file.size());
}

// A mip count of 0 has to become 1, because Direct3D 9 takes 0 levels as a request for the whole
// chain.
TEST_F(Dx9TextureTest, ColourFileWithoutMipCountIsOneLevel) {
    auto texture = load_dds(DdsFixture::a8r8g8b8(64, 32, 0));
    EXPECT_EQ(log_->calls.front(), "create_texture 64 32 1 0 21 1");
    EXPECT_EQ(native_->device->textures.back()->levels_[0].pitch, 256u);
    EXPECT_EQ(device_->texture_memory(), 64u * 32 * 4);
}

TEST_F(Dx9TextureTest, RefusedFilesLeaveTheTextureWithoutStorage) {
    DdsFixture cube = DdsFixture::a8r8g8b8(8, 8, 1);
    cube.caps2 = 0x200;
    DdsFixture truncated = DdsFixture::dxt1(64, 64, 4);
    // Eight bytes are one DXT1 block, so only the end of the smallest level is missing and the
    // levels before it are complete.
    truncated.data_bytes_removed = 8;
    DdsFixture unsampled = DdsFixture::a8r8g8b8(8, 8, 1);
    unsampled.pixel_flags = 0x4;
    unsampled.code = kx_test::four_cc('Y', 'U', 'Y', '2');
    for (const DdsFixture* fixture : {&cube, &truncated, &unsampled}) {
        auto texture = load_dds(*fixture);
        auto* own = dynamic_cast<kx::graphics_dx9::Texture*>(texture.get());
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->native_texture(), nullptr);
        EXPECT_EQ(texture->width(), 0u);
        EXPECT_EQ(device_->texture_memory(), 0u);
        // Refusal has to come before any level is filled, not halfway through the copy.
        EXPECT_FALSE(log_->contains("texture.lock"));
    }
}

TEST_F(Dx9TextureTest, CubeTexturesArePlaceholders) {
    auto cube = device_->create_cube_texture();
    cube->create(4, 4, TextureFormat::Color32);
    EXPECT_EQ(cube->width(), 0u);
    EXPECT_EQ(cube->get_dc(), nullptr);
    std::istringstream empty;
    EXPECT_THROW(cube->on_load_dds(empty), kx::Exception);
    EXPECT_THROW(cube->on_save_texture(0, 0, 0, 0), kx::Exception);
    EXPECT_TRUE(log_->calls.empty());
}

// A cube texture, a pixel shader and null each leave their slot empty. apply() still issues a call
// for those slots, which unbinds targets left there by an earlier set.
TEST_F(Dx9TextureTest, RenderTargetSetTakesOnlyOrdinaryTextures) {
    auto texture = device_->create_texture();
    texture->create_render_target(8, 8, TextureFormat::Color32);
    auto set = device_->create_render_target_set();
    set->set_target(0, texture);
    set->set_target(1, device_->create_cube_texture());
    set->set_target(2, device_->create_pixel_shader());
    set->set_target(3, nullptr);
    EXPECT_NE(set->target(0), nullptr);
    EXPECT_EQ(set->target(1), nullptr);
    EXPECT_EQ(set->target(2), nullptr);
    log_->clear();
    set->apply();
    const std::vector<std::string> expected = {"set_render_target 0 surface", "set_render_target 1 none",
                                               "set_render_target 2 none", "set_render_target 3 none"};
    EXPECT_EQ(log_->calls, expected);
}

} // namespace
