/*
 * Feeds DDS files of many pixel formats through Texture::on_load_dds on a software device and
 * checks what storage comes out. One hidden window and one device serve the whole table; each case
 * patches the header of the same small fixture, loads it from memory and then inspects the texture
 * it made. The device must be shut down before the window it was given is destroyed, which is why
 * the device lives in an inner block.
 */
#include "dds_fixture.h"

#include "kx/graphics_dx9/GraphicsDevice.h"
#include "kx/graphics_dx9/Texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using kx_test::DdsFixture;

// Every pixel format the reader accepts gets storage on the software device:
// counted, kept as stored, lockable.
TEST(DdsStorageTest, EveryAcceptedFormatGetsStorageOnTheSoftwareDevice) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("dds", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    {
        kx::graphics_dx9::GraphicsDevice device(nullptr);
        kx::graphics::DeviceParameters parameters;
        parameters.width = 16;
        parameters.height = 16;
        parameters.window = window;
        ASSERT_TRUE(device.initialize(parameters));

        struct Case {
            const char* name;
            uint32_t flags, code, bits, r, g, b, a, bits_per_pixel;
        };
        // Pixel-format flags of the DDS header: the masks describe an rgb or luminance case, the
        // code describes a four_cc case.
        const uint32_t rgb = 0x40, luminance = 0x20000, four_cc = 0x4;
        // Where the flag is four_cc, the bit count and masks stay zero, because the code alone
        // selects the format. bits_per_pixel is what the texture must report.
        const Case cases[] = {
            {"X4R4G4B4", rgb, 0, 16, 0x0F00, 0x00F0, 0x000F, 0, 16},
            {"A8R3G3B2", rgb, 0, 16, 0x00E0, 0x001C, 0x0003, 0xFF00, 16},
            {"A8B8G8R8", rgb, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 32},
            {"X8B8G8R8", rgb, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0, 32},
            {"A2R10G10B10", rgb, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 32},
            {"A2B10G10R10", rgb, 0, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, 32},
            {"G16R16", rgb, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0, 32},
            {"A4L4", luminance, 0, 8, 0x0F, 0, 0, 0xF0, 8},
            {"L16", luminance, 0, 16, 0xFFFF, 0, 0, 0, 16},
            {"A16B16G16R16", four_cc, 36, 0, 0, 0, 0, 0, 64},
            {"Q16W16V16U16", four_cc, 110, 0, 0, 0, 0, 0, 64},
            {"R16F", four_cc, 111, 0, 0, 0, 0, 0, 16},
            {"A16B16G16R16F", four_cc, 113, 0, 0, 0, 0, 0, 64},
            {"G32R32F", four_cc, 115, 0, 0, 0, 0, 0, 64},
            {"A32B32G32R32F", four_cc, 116, 0, 0, 0, 0, 0, 128},
            {"CxV8U8", four_cc, 117, 0, 0, 0, 0, 0, 16},
            {"YUY2", four_cc, kx_test::four_cc('Y', 'U', 'Y', '2'), 0, 0, 0, 0, 0, 16},
            {"UYVY", four_cc, kx_test::four_cc('U', 'Y', 'V', 'Y'), 0, 0, 0, 0, 0, 16},
            {"RGBG", four_cc, kx_test::four_cc('R', 'G', 'B', 'G'), 0, 0, 0, 0, 0, 16},
            {"GRGB", four_cc, kx_test::four_cc('G', 'R', 'G', 'B'), 0, 0, 0, 0, 0, 16},
        };
        for (const Case& c : cases) {
            // The fixture starts as a valid 4 x 4 file with one level; the pixel-format fields and
            // the data size are then overwritten.
            DdsFixture file = DdsFixture::a8r8g8b8(4, 4, 1);
            file.pixel_flags = c.flags;
            file.code = c.code;
            file.bit_count = c.bits;
            const uint32_t masks[4] = {c.r, c.g, c.b, c.a};
            std::copy(std::begin(masks), std::end(masks), file.masks);
            // 16 pixels at the case's size: 16 bytes for the 8-bit A4L4, 256 bytes for the 128-bit
            // A32B32G32R32F.
            file.data_bytes = 4 * 4 * c.bits_per_pixel / 8;
            const std::vector<uint8_t> bytes = file.bytes();
            std::istringstream stream(std::string(bytes.begin(), bytes.end()));
            // Read afresh for each case, so the check concerns this texture's growth and not what
            // earlier ones left counted.
            const uint32_t before = device.texture_memory();
            auto texture = std::make_shared<kx::graphics_dx9::Texture>(&device);
            texture->on_load_dds(stream);
            ASSERT_NE(texture->native_texture(), nullptr) << c.name;
            EXPECT_EQ(texture->bits_per_pixel(), c.bits_per_pixel) << c.name;
            EXPECT_EQ(device.texture_memory(), before + 4 * 4 * c.bits_per_pixel / 8) << c.name;
            // The texels are kept as the file stores them.
            platform::direct3d9::LockedRect locked;
            ASSERT_EQ(texture->native_texture()->lock_rect(0, locked, nullptr, 0), platform::direct3d9::kOk);
            // One row is compared, 4 bytes for A4L4 and 64 for A32B32G32R32F, so the pitch of the
            // locked level does not matter.
            const size_t row = 4 * c.bits_per_pixel / 8;
            for (size_t i = 0; i < row; ++i) {
                // Texels begin at byte 128 of a DDS file: 4 bytes of magic and a 124-byte header.
                ASSERT_EQ(static_cast<const uint8_t*>(locked.bits)[i], bytes[128 + i]) << c.name;
            }
            texture->native_texture()->unlock_rect(0);
        }
        device.shutdown();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
