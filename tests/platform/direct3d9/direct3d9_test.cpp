/*
 * Checks a Direct3D 9 style interface on a hidden SDL window, from creating the object and device
 * through loss and reset to textures, buffers, drawing and presenting. The fixture makes the
 * window and the main object, and make_device adds a device where a test needs the usual one.
 * Drawing tests clear the target, call draw_quad with pixel coordinates and read single pixels
 * through back_buffer_pixel; the present test reads the window's own surface. Refused calls matter
 * as much as successful ones, so many tests also check what a failure leaves behind.
 */
#include "platform/direct3d9/Direct3D9.h"
#include "platform/direct3d9/TestHooks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

namespace d3d = platform::direct3d9;

// A hidden window of a known size and the native object, for every test.
class Direct3D9Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("d3d9", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        d3d_ = d3d::create_direct3d9(d3d::kSdkVersion);
        ASSERT_NE(d3d_, nullptr);
    }

    void TearDown() override {
        // The hook belongs to no device, so a value set by one test would otherwise carry over
        // into the next.
        d3d::set_texture_caps(d3d::default_texture_caps());
        // Released in the reverse order of creation: the device was made on the window, and the
        // window needs the video subsystem.
        device_.reset();
        d3d_.reset();
        // TearDown also runs after a failed ASSERT in SetUp, when there may be no window.
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    d3d::PresentParameters windowed_parameters() const {
        d3d::PresentParameters p;
        p.windowed = true;
        p.back_buffer_count = 1;
        p.swap_effect = d3d::swap_effect::kDiscard;
        p.enable_auto_depth_stencil = true;
        p.auto_depth_stencil_format = d3d::format::kD24S8;
        // back_buffer_pixel locks the back buffer, which Direct3D 9 allows only when this flag was
        // given at creation.
        p.flags = d3d::present_flags::kLockableBackBuffer;
        p.presentation_interval = d3d::present_interval::kOne;
        return p;
    }

    void make_device() {
        // A named copy is needed because create_device writes the values it settled on back into
        // it.
        d3d::PresentParameters p = windowed_parameters();
        ASSERT_EQ(d3d_->create_device(0, d3d::device_type::kHardware, window_, d3d::create_flags::kMultithreaded, p,
                                      device_),
                  d3d::kOk);
        ASSERT_NE(device_, nullptr);
    }

    // The pixel of the back buffer at (x, y) as 0x00RRGGBB.
    uint32_t back_buffer_pixel(int x, int y) {
        std::shared_ptr<d3d::Surface> surface;
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns one.
        EXPECT_EQ(device_->get_back_buffer(0, 0, surface), d3d::kOk);
        d3d::LockedRect locked;
        EXPECT_EQ(surface->lock_rect(locked, nullptr, d3d::lock::kReadOnly), d3d::kOk);
        uint32_t value = 0;
        // Rows lie pitch bytes apart, which may be more than the 64 * 4 = 256 bytes of pixels in a
        // row. Pixel (10, 10) is at 10 * pitch + 40.
        std::memcpy(&value, static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, 4);
        surface->unlock_rect();
        // The top byte of X8R8G8B8 carries no colour, so it is masked out before comparing.
        return value & 0x00FFFFFF;
    }

    SDL_Window* window_ = nullptr;
    std::shared_ptr<d3d::Direct3D9> d3d_;
    std::shared_ptr<d3d::Device> device_;
};

// The field order must match the vertex format given in draw_quad: position, diffuse colour, one
// pair of texture coordinates. That makes 12 + 4 + 8 = 24 bytes, and sizeof(Vertex) is used as the
// stride.
struct Vertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// A screen-aligned quad over pixels [left, right) x [top, bottom) of a
// target of the given size, through the view transform only.
void draw_quad(d3d::Device& device, float left, float top, float right, float bottom, uint32_t color, float width,
               float height) {
    d3d::Matrix view;
    // Pixel to clip space, with the half-pixel shift of pixel centres.
    view.m[0] = 2.0f / width;
    view.m[5] = -2.0f / height;
    view.m[10] = 1.0f;
    // For width 64, x = 30 gives 30/32 - 1 - 1/64, which the viewport turns into 29.5. Pixel
    // centres are at whole numbers in Direct3D 9, so a quad from 30 to 40 covers pixels 30 to 39.
    // The y line does the same with its sign turned, as clip space points up.
    view.m[12] = -1.0f - 1.0f / width;
    view.m[13] = 1.0f + 1.0f / height;
    view.m[15] = 1.0f;
    device.set_transform(d3d::transform::kView, view);
    const Vertex quad[6] = {
        {left - 0.0f, top, 0, color, 0, 0},    {right, top, 0, color, 1, 0}, {right, bottom, 0, color, 1, 1},
        {left, top, 0, color, 0, 0},           {right, bottom, 0, color, 1, 1}, {left, bottom, 0, color, 0, 1},
    };
    // Lighting is on by default in Direct3D 9 and would take the place of the vertex colours.
    // Setting the states here lets tests draw without preparing them.
    device.set_render_state(d3d::render_state::kLighting, 0);
    device.set_render_state(d3d::render_state::kCullMode, 1);
    device.set_fvf(d3d::fvf::kPosition | d3d::fvf::kDiffuse | d3d::fvf::kTexture1);
    // The count is in triangles, so 2 uses all six vertices.
    ASSERT_EQ(device.draw_primitive_up(d3d::primitive::kTriangleList, 2, quad, sizeof(Vertex)), d3d::kOk);
}

TEST_F(Direct3D9Test, OnlyTheServedSdkVersionGivesAnObject) {
    EXPECT_EQ(d3d::create_direct3d9(31), nullptr);
    EXPECT_NE(d3d::create_direct3d9(32), nullptr);
}

TEST_F(Direct3D9Test, DisplayModesComeFromTheDisplay) {
    SDL_DisplayMode sdl_desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &sdl_desktop), 0);
    d3d::DisplayMode desktop;
    ASSERT_EQ(d3d_->get_adapter_display_mode(0, desktop), d3d::kOk);
    EXPECT_EQ(desktop.width, static_cast<uint32_t>(sdl_desktop.w));
    EXPECT_EQ(desktop.height, static_cast<uint32_t>(sdl_desktop.h));
    EXPECT_EQ(desktop.format, d3d::format::kX8R8G8B8);

    const uint32_t count = d3d_->get_adapter_mode_count(0, d3d::format::kX8R8G8B8);
    ASSERT_GE(count, 1u);
    d3d::DisplayMode mode;
    EXPECT_EQ(d3d_->enum_adapter_modes(0, d3d::format::kX8R8G8B8, 0, mode), d3d::kOk);
    // Valid indices run from 0 to count - 1, so count is the first one refused.
    EXPECT_NE(d3d_->enum_adapter_modes(0, d3d::format::kX8R8G8B8, count, mode), d3d::kOk);
    // The alpha variant has the same layout but is not a display format, so it lists no modes.
    EXPECT_NE(d3d_->enum_adapter_modes(0, d3d::format::kA8R8G8B8, 0, mode), d3d::kOk);
    EXPECT_NE(d3d_->get_adapter_display_mode(99, mode), d3d::kOk);
}

TEST_F(Direct3D9Test, DepthStencilFormatsAreAcceptedForTheDesktopFormat) {
    const auto check = [&](d3d::Format adapter, d3d::Format depth) {
        return d3d_->check_device_format(0, d3d::device_type::kHardware, adapter, d3d::usage::kDepthStencil,
                                         d3d::resource_type::kSurface, depth);
    };
    EXPECT_EQ(check(d3d::format::kX8R8G8B8, d3d::format::kD24S8), d3d::kOk);
    // Each refusal changes one side of the accepted pair: first the depth format, then the adapter
    // format.
    EXPECT_NE(check(d3d::format::kX8R8G8B8, d3d::format::kD24X4S4), d3d::kOk);
    EXPECT_NE(check(d3d::format::kR5G6B5, d3d::format::kD24S8), d3d::kOk);
}

TEST_F(Direct3D9Test, TextureCapsFollowTheTestHook) {
    d3d::Caps caps;
    ASSERT_EQ(d3d_->get_device_caps(0, d3d::device_type::kHardware, caps), d3d::kOk);
    EXPECT_EQ(caps.texture_caps, d3d::default_texture_caps());
    // Set before the device is made, and then read through the device instead of the main object.
    d3d::set_texture_caps(d3d::caps::kTexturePow2);
    make_device();
    ASSERT_EQ(device_->get_device_caps(caps), d3d::kOk);
    EXPECT_EQ(caps.texture_caps, d3d::caps::kTexturePow2);
}

TEST_F(Direct3D9Test, WindowedBackBufferTakesTheClientSize) {
    d3d::PresentParameters p = windowed_parameters();
    ASSERT_EQ(d3d_->create_device(0, d3d::device_type::kHardware, window_, 0, p, device_), d3d::kOk);
    // The size was left for the device to choose, so it takes the window's 64 x 48 and reports it
    // in p. The surface is checked as well, because p alone would not show what was really made.
    EXPECT_EQ(p.back_buffer_width, 64u);
    EXPECT_EQ(p.back_buffer_height, 48u);
    EXPECT_EQ(p.back_buffer_format, d3d::format::kX8R8G8B8);
    std::shared_ptr<d3d::Surface> back_buffer;
    ASSERT_EQ(device_->get_back_buffer(0, 0, back_buffer), d3d::kOk);
    EXPECT_EQ(back_buffer->width(), 64u);
    EXPECT_EQ(back_buffer->height(), 48u);
}

TEST_F(Direct3D9Test, DeviceCreationRefusesWhatItCannotServe) {
    std::shared_ptr<d3d::Device> device;
    d3d::PresentParameters p = windowed_parameters();
    EXPECT_NE(d3d_->create_device(0, d3d::device_type::kHardware, nullptr, 0, p, device), d3d::kOk);
    EXPECT_NE(d3d_->create_device(0, 2, window_, 0, p, device), d3d::kOk);

    d3d::PresentParameters full = windowed_parameters();
    full.windowed = false;
    // Full screen needs a mode that the display offers, and this odd size is not expected to be
    // one.
    full.back_buffer_width = 1234;
    full.back_buffer_height = 567;
    full.back_buffer_format = d3d::format::kX8R8G8B8;
    EXPECT_NE(d3d_->create_device(0, d3d::device_type::kHardware, window_, 0, full, device), d3d::kOk);
    // One variable served all three attempts, so none of them left a device behind.
    EXPECT_EQ(device, nullptr);
}

TEST_F(Direct3D9Test, LostDeviceWaitsUntilResettableAndResetRestoresIt) {
    make_device();
    EXPECT_EQ(device_->test_cooperative_level(), d3d::kOk);
    // The second argument says whether the device may be reset yet. With false it reports
    // kDeviceLost and even a valid reset is refused; with true it reports kDeviceNotReset and a
    // reset is accepted.
    ASSERT_TRUE(d3d::simulate_device_loss(*device_, false));
    EXPECT_EQ(device_->test_cooperative_level(), d3d::kDeviceLost);
    EXPECT_EQ(device_->present(nullptr, nullptr, nullptr), d3d::kDeviceLost);
    d3d::PresentParameters p = windowed_parameters();
    EXPECT_EQ(device_->reset(p), d3d::kDeviceLost);

    ASSERT_TRUE(d3d::simulate_device_loss(*device_, true));
    EXPECT_EQ(device_->test_cooperative_level(), d3d::kDeviceNotReset);
    // A size other than the window's 64 x 48 shows that the reset applies the new parameters and
    // does not just bring back the old buffer.
    p.back_buffer_width = 32;
    p.back_buffer_height = 16;
    EXPECT_EQ(device_->reset(p), d3d::kOk);
    EXPECT_EQ(device_->test_cooperative_level(), d3d::kOk);
    std::shared_ptr<d3d::Surface> back_buffer;
    // Fetched only after the reset, since Direct3D 9 wants references to the old back buffer
    // released before it.
    ASSERT_EQ(device_->get_back_buffer(0, 0, back_buffer), d3d::kOk);
    EXPECT_EQ(back_buffer->width(), 32u);
    EXPECT_EQ(back_buffer->height(), 16u);
}

TEST_F(Direct3D9Test, FailedResetLeavesTheDeviceWaitingForAnother) {
    make_device();
    d3d::PresentParameters bad = windowed_parameters();
    bad.windowed = false;
    bad.back_buffer_width = 1234;
    bad.back_buffer_height = 567;
    bad.back_buffer_format = d3d::format::kX8R8G8B8;
    EXPECT_NE(device_->reset(bad), d3d::kOk);
    // The device worked before this call, yet a failed reset leaves it unusable until a later one
    // succeeds.
    EXPECT_EQ(device_->test_cooperative_level(), d3d::kDeviceNotReset);
    d3d::PresentParameters good = windowed_parameters();
    EXPECT_EQ(device_->reset(good), d3d::kOk);
    EXPECT_EQ(device_->test_cooperative_level(), d3d::kOk);
}

TEST_F(Direct3D9Test, TexturesAreMadeOnlyInFormatsWithAKnownStorage) {
    make_device();
    struct Case {
        d3d::Format format;
        uint32_t usage;
        uint32_t pool;
        bool made;
    };
    // The first nine rows vary the format alone. The last three ask for render targets, which are
    // made in the default pool in an uncompressed format and refused in the managed pool or as
    // DXT1.
    const Case cases[] = {
        {d3d::format::kA8R8G8B8, 0, d3d::pool::kManaged, true},
        {d3d::format::kDxt1, 0, d3d::pool::kManaged, true},
        {d3d::format::kDxt5, 0, d3d::pool::kManaged, true},
        {d3d::format::kL8, 0, d3d::pool::kManaged, true},
        {35, 0, d3d::pool::kManaged, true},
        {d3d::make_four_cc('Y', 'U', 'Y', '2'), 0, d3d::pool::kManaged, true},
        {d3d::make_four_cc('D', 'X', 'T', '6'), 0, d3d::pool::kManaged, false},
        {d3d::make_four_cc('Y', 'V', '1', '2'), 0, d3d::pool::kManaged, false},
        {118, 0, d3d::pool::kManaged, false},
        {d3d::format::kA8R8G8B8, d3d::usage::kRenderTarget, d3d::pool::kDefault, true},
        {d3d::format::kA8R8G8B8, d3d::usage::kRenderTarget, d3d::pool::kManaged, false},
        {d3d::format::kDxt1, d3d::usage::kRenderTarget, d3d::pool::kDefault, false},
    };
    for (const Case& c : cases) {
        // A fresh null pointer for each row, so a refused call is also seen to leave it null.
        std::shared_ptr<d3d::Texture> texture;
        const d3d::Result r = device_->create_texture(16, 8, 1, c.usage, c.format, c.pool, texture);
        EXPECT_EQ(d3d::succeeded(r), c.made) << c.format;
        EXPECT_EQ(texture != nullptr, c.made) << c.format;
    }
    std::shared_ptr<d3d::Texture> texture;
    // A 16 x 8 texture has five levels: 16x8, 8x4, 4x2, 2x1 and 1x1. Asking for 6 is too many, and
    // 0 asks for the full chain.
    EXPECT_NE(device_->create_texture(16, 8, 6, 0, d3d::format::kA8R8G8B8, d3d::pool::kManaged, texture), d3d::kOk);
    ASSERT_EQ(device_->create_texture(16, 8, 0, 0, d3d::format::kA8R8G8B8, d3d::pool::kManaged, texture), d3d::kOk);
    EXPECT_EQ(texture->level_count(), 5u);
}

TEST_F(Direct3D9Test, TextureLocksAreSingleAndOnlyForReachableMemory) {
    make_device();
    std::shared_ptr<d3d::Texture> managed;
    ASSERT_EQ(device_->create_texture(8, 8, 1, 0, d3d::format::kA8R8G8B8, d3d::pool::kManaged, managed), d3d::kOk);
    d3d::LockedRect locked;
    const d3d::Rect rect{2, 1, 6, 5};
    ASSERT_EQ(managed->lock_rect(0, locked, &rect, 0), d3d::kOk);
    // The pitch belongs to the whole level, 8 pixels of 4 bytes, although only 4 columns are
    // locked.
    EXPECT_GE(locked.pitch, 32);
    d3d::LockedRect again;
    // A level takes one lock at a time, and the refused call must not hand out a pointer.
    EXPECT_NE(managed->lock_rect(0, again, nullptr, 0), d3d::kOk);
    EXPECT_EQ(again.bits, nullptr);
    EXPECT_EQ(managed->unlock_rect(0), d3d::kOk);
    EXPECT_NE(managed->unlock_rect(0), d3d::kOk);
    // The right edge, 9, lies beyond the width of 8.
    const d3d::Rect outside{4, 4, 9, 5};
    EXPECT_NE(managed->lock_rect(0, locked, &outside, 0), d3d::kOk);
    EXPECT_NE(managed->lock_rect(1, locked, nullptr, 0), d3d::kOk);

    std::shared_ptr<d3d::Texture> target;
    ASSERT_EQ(device_->create_texture(8, 8, 1, d3d::usage::kRenderTarget, d3d::format::kA8R8G8B8,
                                      d3d::pool::kDefault, target),
              d3d::kOk);
    EXPECT_NE(target->lock_rect(0, locked, nullptr, 0), d3d::kOk);
    // Starts out non-null so that the last check can see the failed call set it to null.
    void* dc = reinterpret_cast<void*>(1);
    std::shared_ptr<d3d::Surface> surface;
    ASSERT_EQ(target->get_surface_level(0, surface), d3d::kOk);
    EXPECT_NE(surface->get_dc(dc), d3d::kOk);
    EXPECT_EQ(dc, nullptr);
}

TEST_F(Direct3D9Test, ClearAndDrawReachTheBackBuffer) {
    make_device();
    device_->clear(0, nullptr, d3d::clear_flags::kTarget | d3d::clear_flags::kZBuffer, 0xFF102030, 1.0f, 0);
    EXPECT_EQ(back_buffer_pixel(0, 0), 0x102030u);
    // Right and bottom are exclusive: pixel (10, 10) is inside, while (20, 20) keeps the earlier
    // colour.
    const d3d::Rect part{10, 10, 20, 20};
    device_->clear(1, &part, d3d::clear_flags::kTarget, 0xFF0000FF, 1.0f, 0);
    EXPECT_EQ(back_buffer_pixel(10, 10), 0x0000FFu);
    EXPECT_EQ(back_buffer_pixel(20, 20), 0x102030u);

    device_->begin_scene();
    draw_quad(*device_, 30, 5, 40, 15, 0xFF00FF00, 64, 48);
    device_->end_scene();
    // The quad covers x 30 to 39 and y 5 to 14. The four pixels read lie just inside and just
    // outside its corners, so a shift error of one pixel would show.
    EXPECT_EQ(back_buffer_pixel(30, 5), 0x00FF00u);
    EXPECT_EQ(back_buffer_pixel(39, 14), 0x00FF00u);
    EXPECT_EQ(back_buffer_pixel(40, 15), 0x102030u);
    EXPECT_EQ(back_buffer_pixel(29, 5), 0x102030u);
}

TEST_F(Direct3D9Test, ScissorCutsOnlyWhileItsStateIsOn) {
    make_device();
    device_->clear(0, nullptr, d3d::clear_flags::kTarget, 0xFF000000, 1.0f, 0);
    // The rectangle alone must change nothing: (12, 12) lies outside it and is still drawn while
    // the state is off.
    device_->set_scissor_rect(d3d::Rect{0, 0, 8, 8});
    draw_quad(*device_, 0, 0, 16, 16, 0xFFFFFFFF, 64, 48);
    EXPECT_EQ(back_buffer_pixel(12, 12), 0xFFFFFFu);

    // Cleared before the scissor is switched on, so the white of the first quad is gone from (12,
    // 12) whatever the scissor does to a clear.
    device_->clear(0, nullptr, d3d::clear_flags::kTarget, 0xFF000000, 1.0f, 0);
    device_->set_render_state(d3d::render_state::kScissorTestEnable, 1);
    draw_quad(*device_, 0, 0, 16, 16, 0xFFFFFFFF, 64, 48);
    EXPECT_EQ(back_buffer_pixel(7, 7), 0xFFFFFFu);
    EXPECT_EQ(back_buffer_pixel(12, 12), 0x000000u);
}

TEST_F(Direct3D9Test, RenderTargetTextureCanBeDrawnIntoAndSampled) {
    make_device();
    std::shared_ptr<d3d::Texture> target;
    ASSERT_EQ(device_->create_texture(4, 4, 1, d3d::usage::kRenderTarget, d3d::format::kA8R8G8B8,
                                      d3d::pool::kDefault, target),
              d3d::kOk);
    std::shared_ptr<d3d::Surface> target_surface;
    ASSERT_EQ(target->get_surface_level(0, target_surface), d3d::kOk);
    ASSERT_EQ(device_->set_render_target(0, target_surface), d3d::kOk);
    device_->clear(0, nullptr, d3d::clear_flags::kTarget, 0xFFAA5500, 1.0f, 0);

    std::shared_ptr<d3d::Surface> back_buffer;
    ASSERT_EQ(device_->get_back_buffer(0, 0, back_buffer), d3d::kOk);
    // The texture has to stop being the target before it is sampled. The viewport must also go
    // back to the full 64 x 48, because draw_quad works out its positions for that size.
    ASSERT_EQ(device_->set_render_target(0, back_buffer), d3d::kOk);
    device_->clear(0, nullptr, d3d::clear_flags::kTarget, 0xFF000000, 1.0f, 0);
    device_->set_texture(0, target);
    // White vertices leave the texture's colour unchanged when the two are multiplied, and the 4 x
    // 4 quad shows one texel per pixel.
    draw_quad(*device_, 0, 0, 4, 4, 0xFFFFFFFF, 64, 48);
    EXPECT_EQ(back_buffer_pixel(1, 1), 0xAA5500u);

    // The first target cannot be taken away, and only render-target surfaces go there.
    EXPECT_NE(device_->set_render_target(0, nullptr), d3d::kOk);
    std::shared_ptr<d3d::Texture> plain;
    ASSERT_EQ(device_->create_texture(4, 4, 1, 0, d3d::format::kA8R8G8B8, d3d::pool::kManaged, plain), d3d::kOk);
    std::shared_ptr<d3d::Surface> plain_surface;
    plain->get_surface_level(0, plain_surface);
    EXPECT_NE(device_->set_render_target(0, plain_surface), d3d::kOk);
}

TEST_F(Direct3D9Test, BuffersDrawWithinTheirBoundsOnly) {
    make_device();
    device_->clear(0, nullptr, d3d::clear_flags::kTarget, 0xFF000000, 1.0f, 0);
    std::shared_ptr<d3d::VertexBuffer> vertices;
    ASSERT_EQ(device_->create_vertex_buffer(4 * sizeof(Vertex), d3d::usage::kWriteOnly, 0, d3d::pool::kDefault,
                                            vertices),
              d3d::kOk);
    std::shared_ptr<d3d::IndexBuffer> indices;
    ASSERT_EQ(device_->create_index_buffer(6 * 2, d3d::usage::kWriteOnly, d3d::format::kIndex16, d3d::pool::kDefault,
                                           indices),
              d3d::kOk);
    EXPECT_NE(device_->create_index_buffer(12, 0, d3d::format::kA8R8G8B8, d3d::pool::kDefault, indices), d3d::kOk);
    // The refused call above was given the same variable, so the buffer is made again instead of
    // trusting what the failure left in it.
    ASSERT_EQ(device_->create_index_buffer(6 * 2, d3d::usage::kWriteOnly, d3d::format::kIndex16, d3d::pool::kDefault,
                                           indices),
              d3d::kOk);

    void* data = nullptr;
    // Five vertices do not fit into a buffer made for four. The next lock passes size 0, which
    // stands for the whole buffer.
    EXPECT_NE(vertices->lock(0, 5 * sizeof(Vertex), data, 0), d3d::kOk);
    ASSERT_EQ(vertices->lock(0, 0, data, 0), d3d::kOk);
    const Vertex quad[4] = {{0, 0, 0, 0xFFFF0000, 0, 0},
                            {8, 0, 0, 0xFFFF0000, 0, 0},
                            {8, 8, 0, 0xFFFF0000, 0, 0},
                            {0, 8, 0, 0xFFFF0000, 0, 0}};
    std::memcpy(data, quad, sizeof quad);
    void* again = nullptr;
    EXPECT_NE(vertices->lock(0, 0, again, 0), d3d::kOk);
    ASSERT_EQ(vertices->unlock(), d3d::kOk);
    ASSERT_EQ(indices->lock(0, 0, data, 0), d3d::kOk);
    // Both triangles share the diagonal from vertex 0 to vertex 2, so four vertices are enough.
    const uint16_t list[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(data, list, sizeof list);
    indices->unlock();

    // Has to come before the buffers are bound, because drawing from memory unbinds them. A quad
    // without area touches no pixel.
    draw_quad(*device_, 0, 0, 0, 0, 0, 64, 48); // sets the transform and states only
    device_->set_stream_source(0, vertices, 0, sizeof(Vertex));
    device_->set_indices(indices);
    // Three triangles need 9 indices and the buffer holds 6. The next call needs 6 vertices for
    // two unindexed triangles and the buffer holds 4.
    EXPECT_NE(device_->draw_indexed_primitive(d3d::primitive::kTriangleList, 0, 0, 4, 0, 3), d3d::kOk);
    EXPECT_NE(device_->draw_primitive(d3d::primitive::kTriangleList, 0, 2), d3d::kOk);
    EXPECT_EQ(device_->draw_indexed_primitive(d3d::primitive::kTriangleList, 0, 0, 4, 0, 2), d3d::kOk);
    EXPECT_EQ(back_buffer_pixel(4, 4), 0xFF0000u);
    EXPECT_EQ(back_buffer_pixel(9, 4), 0x000000u);

    // A draw from memory unbinds the buffers.
    draw_quad(*device_, 0, 0, 1, 1, 0, 64, 48);
    // The same call succeeded above, so only the draw in between can have made it fail.
    EXPECT_NE(device_->draw_indexed_primitive(d3d::primitive::kTriangleList, 0, 0, 4, 0, 2), d3d::kOk);
}

TEST_F(Direct3D9Test, PresentCopiesTheBackBufferIntoTheWindow) {
    make_device();
    device_->clear(0, nullptr, d3d::clear_flags::kTarget, 0xFF336699, 1.0f, 0);
    // One white corner pixel fixes the orientation: a mirrored or flipped copy would put it
    // elsewhere.
    const d3d::Rect corner{0, 0, 1, 1};
    device_->clear(1, &corner, d3d::clear_flags::kTarget, 0xFFFFFFFF, 1.0f, 0);
    ASSERT_EQ(device_->present(nullptr, nullptr, nullptr), d3d::kOk);
    SDL_Surface* shown = SDL_GetWindowSurface(window_);
    ASSERT_NE(shown, nullptr);
    SDL_LockSurface(shown);
    auto pixel = [&](int x, int y) {
        uint32_t raw = 0;
        // The window surface has a pixel format of its own, so the bytes are copied by its pixel
        // size and decoded by SDL_GetRGB, then put together as 0xRRGGBB.
        std::memcpy(&raw, static_cast<uint8_t*>(shown->pixels) + y * shown->pitch + x * shown->format->BytesPerPixel,
                    shown->format->BytesPerPixel);
        uint8_t r, g, b;
        SDL_GetRGB(raw, shown->format, &r, &g, &b);
        return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    };
    EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(5, 5), 0x336699u);
    SDL_UnlockSurface(shown);
}

TEST_F(Direct3D9Test, TexturesCanBeMadeOnAnotherThreadWhileDrawing) {
    make_device();
    // Only the loader thread touches this before the join, so it needs no lock. The device itself
    // is shared, which is what kMultithreaded in make_device is for.
    std::vector<std::shared_ptr<d3d::Texture>> made;
    std::thread loader([&] {
        for (int i = 0; i < 50; ++i) {
            std::shared_ptr<d3d::Texture> texture;
            if (device_->create_texture(32, 32, 1, 0, d3d::format::kA8R8G8B8, d3d::pool::kManaged, texture) ==
                d3d::kOk) {
                d3d::LockedRect locked;
                if (texture->lock_rect(0, locked, nullptr, d3d::lock::kDiscard) == d3d::kOk) {
                    // Fills whole rows by pitch, so a wrong pitch or too small an allocation would
                    // write outside the texture.
                    std::memset(locked.bits, 0x7F, static_cast<size_t>(locked.pitch) * 32);
                    texture->unlock_rect(0);
                }
                made.push_back(texture);
            }
        }
    });
    for (int i = 0; i < 50; ++i) {
        device_->clear(0, nullptr, d3d::clear_flags::kTarget, 0xFF000000, 1.0f, 0);
        draw_quad(*device_, 0, 0, 32, 32, 0xFFFFFFFF, 64, 48);
    }
    loader.join();
    // Only successful creations are added, so 50 means that none failed while the main thread was
    // drawing.
    EXPECT_EQ(made.size(), 50u);
}

} // namespace
