#include "kx/Exception.h"
#include "kx/graphics/BaseTexture.h"
#include "kx/graphics_dx9/GraphicsDevice.h"
#include "kx/graphics_dx9/VertexBuffer.h"
#include "kx/image/Image.h"
#include "platform/process/MessageBox.h"

#include "support/RecordingDirect3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kx::graphics::RenderState;
using kx::graphics::RenderStateValue;
using kx::graphics::SamplerState;
using kx::graphics::SamplerStateValue;
using kx::mathematics::Vector2l;
using kx_test::CallLog;
using kx_test::RecordingDirect3D;
namespace d3d = platform::direct3d9;

// Global because the message-box hook is a plain function pointer and cannot carry a fixture.
// SetUp empties it, so a test sees its own boxes.
std::vector<std::string> g_boxes;

// Stores "caption: text", which gives entries such as "Debug: !m_d3d".
void record_box(const std::string& text, const std::string& caption) { g_boxes.push_back(caption + ": " + text); }

class Dx9DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_boxes.clear();
        platform::process::set_message_box_hook(&record_box);
        log_ = std::make_shared<CallLog>();
        native_ = std::make_shared<RecordingDirect3D>(log_);
        // Two full-screen modes are offered. FullScreenNeedsAListedMode relies on 1024 x 768 being
        // listed and 1280 x 720 not.
        native_->modes[d3d::format::kX8R8G8B8] = {{800, 600, 60, d3d::format::kX8R8G8B8},
                                                  {1024, 768, 60, d3d::format::kX8R8G8B8}};
        device_ = std::make_unique<kx::graphics_dx9::GraphicsDevice>(nullptr, native_);
    }
    // The hook is global too, so it is removed before other tests run.
    void TearDown() override { platform::process::set_message_box_hook(nullptr); }

    kx::graphics::DeviceParameters parameters() const {
        kx::graphics::DeviceParameters p;
        p.width = 800;
        p.height = 600;
        return p;
    }

    // Clearing the log afterwards lets a test treat calls[0] as the first call it caused itself.
    void initialize() {
        ASSERT_TRUE(device_->initialize(parameters()));
        log_->clear();
    }

    d3d::PresentParameters presentation() const { return device_->presentation_parameters(); }

    std::shared_ptr<CallLog> log_;
    std::shared_ptr<RecordingDirect3D> native_;
    std::unique_ptr<kx::graphics_dx9::GraphicsDevice> device_;
};

TEST_F(Dx9DeviceTest, InitializeMakesAWindowedDeviceAndClearsIt) {
    ASSERT_TRUE(device_->initialize(parameters()));
    const d3d::PresentParameters& p = native_->created_with;
    EXPECT_TRUE(p.windowed);
    // Zero sizes leave the back buffer to follow the window, although 800 x 600 was asked for; the
    // recording device then makes it 640 x 480.
    EXPECT_EQ(p.back_buffer_width, 0u);
    EXPECT_EQ(p.back_buffer_height, 0u);
    EXPECT_EQ(p.back_buffer_format, d3d::format::kX8R8G8B8);
    EXPECT_EQ(p.back_buffer_count, 1u);
    EXPECT_EQ(p.swap_effect, d3d::swap_effect::kDiscard);
    EXPECT_TRUE(p.enable_auto_depth_stencil);
    EXPECT_EQ(p.auto_depth_stencil_format, d3d::format::kD24S8);
    EXPECT_EQ(p.flags, d3d::present_flags::kLockableBackBuffer);
    EXPECT_EQ(p.presentation_interval, 1u);
    // Software vertex processing, multithreaded.
    EXPECT_EQ(native_->created_flags, 0x24u);
    EXPECT_EQ(device_->parameters().color_format, static_cast<int32_t>(d3d::format::kX8R8G8B8));
    EXPECT_FALSE(device_->parameters().flag);

    const std::vector<std::string>& calls = log_->calls;
    // Gives the position of the first identical log line, or calls.size() when there is none.
    auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    // The log prints decimals, so 36 is the creation flags 0x24 checked above.
    EXPECT_LT(at("create_device 0 1 36"), at("set_render_target 0 back_buffer"));
    EXPECT_LT(at("set_render_target 0 back_buffer"), at("set_render_target 3 none"));
    // 7 is target, depth and stencil together (1 + 2 + 4), and 4278190080 is 0xFF000000, opaque
    // black.
    EXPECT_EQ(calls.back(), "clear 0 7 4278190080 0.000000 0");
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(Dx9DeviceTest, HardwareTransformWithShadersGivesAPureHardwareDevice) {
    native_->caps.device_caps = d3d::caps::kDeviceHardwareTransformAndLight;
    native_->caps.vertex_shader_version = 0xFFFE0101;
    ASSERT_TRUE(device_->initialize(parameters()));
    // 0x54 is hardware vertex processing 0x40, pure device 0x10 and multithreaded 0x4. Both the
    // transform capability and a vertex shader version are set before the device is asked for.
    EXPECT_EQ(native_->created_flags, 0x54u);
}

TEST_F(Dx9DeviceTest, InitializeFailuresAndTheirMessages) {
    kx::graphics_dx9::GraphicsDevice without(nullptr, nullptr);
    EXPECT_FALSE(without.initialize(parameters()));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Debug: !m_d3d");

    // With an empty list check_device_format refuses whatever it is asked, so no depth format can
    // be chosen.
    native_->depth_formats.clear();
    EXPECT_FALSE(device_->initialize(parameters()));
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[1], "Debug: !validate_presentation_parameters");
    // The native object was released: a second try reports it missing.
    EXPECT_FALSE(device_->initialize(parameters()));
    EXPECT_EQ(g_boxes.back(), "Debug: !m_d3d");

    auto failing = std::make_shared<RecordingDirect3D>(log_);
    failing->fail_device = true;
    kx::graphics_dx9::GraphicsDevice refused(nullptr, failing);
    EXPECT_FALSE(refused.initialize(parameters()));
    // Still three boxes: the missing native object, the depth formats and the second try above.
    // The refusal by create_device adds none.
    EXPECT_EQ(g_boxes.size(), 3u) << "a refused device shows no message";
}

TEST_F(Dx9DeviceTest, DepthFormatsAreTriedInOrder) {
    // D15S1 stands first in this list and D24X4S4 is still chosen, so the order that counts is the
    // device's own and not the one in which support is listed.
    native_->depth_formats = {d3d::format::kD15S1, d3d::format::kD24X4S4};
    ASSERT_TRUE(device_->initialize(parameters()));
    EXPECT_EQ(native_->created_with.auto_depth_stencil_format, d3d::format::kD24X4S4);
}

TEST_F(Dx9DeviceTest, FullScreenNeedsAListedMode) {
    initialize();
    device_->set_resolution(Vector2l(1024, 768));
    EXPECT_TRUE(device_->set_windowed(false));
    EXPECT_FALSE(presentation().windowed);
    EXPECT_EQ(presentation().back_buffer_width, 1024u);

    device_->set_windowed(true);
    device_->set_resolution(Vector2l(1280, 720));
    // Snapshot for the comparison after the refused switch: neither the windowed flag nor the
    // width may change when no mode fits.
    const d3d::PresentParameters before = presentation();
    EXPECT_FALSE(device_->set_windowed(false));
    EXPECT_TRUE(presentation().windowed) << "unchanged when no mode matched";
    EXPECT_EQ(presentation().back_buffer_width, before.back_buffer_width);
    // The new resolution is still waiting for restore(), so the device does not count as ready
    // although the native device is healthy.
    EXPECT_FALSE(device_->is_ready());
}

TEST_F(Dx9DeviceTest, ResolutionTakesEffectAtRestore) {
    initialize();
    EXPECT_TRUE(device_->is_ready());
    // Setting the size makes no native reset by itself; it marks the device as not ready until
    // restore() is called.
    device_->set_resolution(Vector2l(640, 480));
    EXPECT_FALSE(device_->is_ready());
    EXPECT_FALSE(log_->contains("reset"));
    device_->restore();
    // Windowed with a size: reset, place the window, reset to the window's size.
    EXPECT_EQ(log_->count("reset 640 480 1 1"), 1u);
    EXPECT_EQ(log_->count("reset 0 0 1 1"), 1u);
    EXPECT_TRUE(log_->contains("get_back_buffer 0 0"));
    EXPECT_EQ(log_->calls.back(), "set_render_target 0 back_buffer");
    EXPECT_TRUE(device_->is_ready());
}

TEST_F(Dx9DeviceTest, RestoreOfAHealthyOrMerelyLostDeviceDoesNothing) {
    initialize();
    device_->restore();
    // A healthy device is asked for its state once and nothing more happens.
    EXPECT_EQ(log_->calls, std::vector<std::string>{"test_cooperative_level"});

    log_->clear();
    // A device that is lost cannot be reset yet, so restore() has to wait; kDeviceNotReset below
    // is the state in which a reset is tried.
    native_->device->cooperative_level = d3d::kDeviceLost;
    EXPECT_FALSE(device_->is_ready());
    device_->restore();
    EXPECT_FALSE(log_->contains("reset"));

    native_->device->cooperative_level = d3d::kDeviceNotReset;
    device_->restore();
    EXPECT_EQ(log_->count("reset"), 1u);
    // The recording device sets its cooperative level back to kOk when a reset succeeds, which is
    // what makes it ready here.
    EXPECT_TRUE(device_->is_ready());
}

TEST_F(Dx9DeviceTest, FailedResetKeepsTheBackBufferForgottenUntilOneSucceeds) {
    initialize();
    native_->device->cooperative_level = d3d::kDeviceNotReset;
    // The reset is tried and refused. The recording device then leaves its cooperative level
    // alone, so the device stays unready.
    native_->device->reset_result = d3d::kDeviceLost;
    device_->restore();
    EXPECT_FALSE(log_->contains("get_back_buffer"));
    EXPECT_FALSE(device_->is_ready());
    // Nothing to capture from, and nothing breaks.
    auto picture = device_->capture_back_buffer(Vector2l(0, 0), Vector2l(2, 2));
    ASSERT_NE(picture, nullptr);

    native_->device->cooperative_level = d3d::kDeviceNotReset;
    native_->device->reset_result = d3d::kOk;
    device_->restore();
    EXPECT_TRUE(log_->contains("get_back_buffer"));
    EXPECT_TRUE(device_->is_ready());
}

TEST_F(Dx9DeviceTest, CachedStatesMakeNoNativeCallUntilRestore) {
    initialize();
    device_->set_render_state(RenderState::AlphaBlendEnable, RenderStateValue::True);
    device_->set_render_state(RenderState::AlphaBlendEnable, RenderStateValue::True);
    device_->set_render_state(RenderState::SourceBlend, RenderStateValue::BlendSourceAlpha);
    device_->set_sampler_state(1, SamplerState::AddressU, SamplerStateValue::AddressClamp);
    device_->set_sampler_state(1, SamplerState::AddressU, SamplerStateValue::AddressClamp);
    device_->set_sampler_state(0, SamplerState::ColorOperation, SamplerStateValue::OperationModulate);
    device_->set_sampler_state(0, SamplerState::ColorOperation, SamplerStateValue::OperationModulate);
    // Seven calls give four lines, since a repeated value is filtered out. The address mode goes
    // out as a sampler state and the colour operation as a texture stage state, both through
    // set_sampler_state().
    const std::vector<std::string> expected = {
        "set_render_state 27 1",
        "set_render_state 19 5",
        "set_sampler_state 1 1 3",
        "set_texture_stage_state 0 1 4",
    };
    EXPECT_EQ(log_->calls, expected);

    // Gives restore() a reset to do on a healthy device. A reset puts native states back to their
    // defaults, so the cache must be dropped, and the values sent before have to go out again.
    device_->set_resolution(Vector2l(800, 600));
    device_->restore();
    log_->clear();
    device_->set_render_state(RenderState::AlphaBlendEnable, RenderStateValue::True);
    device_->set_sampler_state(1, SamplerState::AddressU, SamplerStateValue::AddressClamp);
    EXPECT_EQ(log_->calls, (std::vector<std::string>{"set_render_state 27 1", "set_sampler_state 1 1 3"}));
}

TEST_F(Dx9DeviceTest, TexturesAreBoundOnlyWhenTheyChange) {
    initialize();
    auto texture = device_->create_texture();
    texture->create(4, 4, kx::graphics::TextureFormat::Color32);
    auto other = device_->create_texture();
    other->create(4, 4, kx::graphics::TextureFormat::Color32);
    log_->clear();
    device_->set_texture(texture, 0);
    device_->set_texture(texture, 0);
    device_->set_texture(other, 0);
    device_->set_texture(nullptr, 0);
    device_->set_texture(nullptr, 0);
    // Stage 16 is out of range and must be ignored without a native call.
    device_->set_texture(texture, 16);
    // Three of the six calls come through: the first texture, the other one and the unbinding.
    // Both textures are logged by the same word, so the second line is the one for the other
    // texture.
    EXPECT_EQ(log_->calls,
              (std::vector<std::string>{"set_texture 0 texture", "set_texture 0 texture", "set_texture 0 none"}));
}

TEST_F(Dx9DeviceTest, DrawsFromMemoryUseTheFixedFunctionCode) {
    initialize();
    // Position, colour and one pair of texture coordinates: 12 + 4 + 8 = 24 bytes a vertex, the
    // stride in the log. The fixed-function code for it is 0x2 + 0x40 + 0x100 = 322.
    const uint32_t format = 0x1 | 0x20 | (2 << 10);
    const float vertices[18] = {};
    const uint16_t indices[3] = {0, 1, 2};
    device_->draw_primitive(kx::graphics::PrimitiveType::TriangleList, 1, vertices, format);
    device_->draw_indexed_primitive(kx::graphics::PrimitiveType::LineList, 1, 3, indices, vertices, format);
    // The indexed line reads: line list 2, lowest index 0, 3 vertices, 1 primitive, 16-bit indices
    // 101, stride 24.
    const std::vector<std::string> expected = {
        "set_fvf 322",
        "draw_primitive_up 4 1 24",
        "set_fvf 322",
        "draw_indexed_primitive_up 2 0 3 1 101 24",
    };
    EXPECT_EQ(log_->calls, expected);

    try {
        // 2 is no primitive type the conversion knows, so it throws instead of passing a wrong
        // number on. The message arguments are the class, a number and the function's signature.
        device_->draw_primitive(static_cast<kx::graphics::PrimitiveType>(2), 1, vertices, format);
        FAIL() << "nothing thrown";
    } catch (const kx::Exception& e) {
        EXPECT_EQ(e.message().argument(0).text(), "GraphicsDeviceDx9");
        EXPECT_EQ(e.message().argument(1).number(), 177.0);
        EXPECT_EQ(e.message().argument(2).text(), "to_dx9(const graphics::PrimitiveType primitive_type)");
    }
}

TEST_F(Dx9DeviceTest, VertexBufferAppliedTwiceChangesTheStreamOnce) {
    initialize();
    auto buffer = device_->create_vertex_buffer(4, 0x1 | 0x20 | (2 << 10));
    ASSERT_NE(buffer, nullptr);
    log_->clear();
    buffer->apply();
    buffer->apply();
    // The second apply() finds its buffer still bound and its format still set, so neither goes
    // out again.
    EXPECT_EQ(log_->count("set_stream_source"), 1u);
    EXPECT_EQ(log_->count("set_fvf 322"), 1u);

    // A draw from memory unbinds the stream, so the buffer binds again.
    const float vertices[6] = {};
    // Even a draw of zero primitives must make the device forget the bound stream, as Direct3D 9
    // clears stream 0 in such draws.
    device_->draw_primitive(kx::graphics::PrimitiveType::TriangleList, 0, vertices, 0x1);
    buffer->apply();
    EXPECT_EQ(log_->count("set_stream_source"), 2u);
}

TEST_F(Dx9DeviceTest, MaterialAndFactorFollowTheColourPacking) {
    initialize();
    // The nines of the first colour must not turn up in the log. The second colour is split: its
    // alpha 0.5 goes to a white diffuse, and its other channels go to the ambient with red and
    // blue exchanged, 0.25 0.5 0.75 becoming 0.75 0.5 0.25. The third is exchanged in the same way
    // and becomes the specular.
    device_->set_material(kx::image::Color4f(9, 9, 9, 9), kx::image::Color4f(0.25f, 0.5f, 0.75f, 0.5f),
                         kx::image::Color4f(0.1f, 0.2f, 0.3f, 0.4f));
    device_->set_texture_factor(kx::image::Color4f(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(log_->calls.size(), 2u);
    EXPECT_EQ(log_->calls[0], "set_material 1 1 1 0.5 0.75 0.5 0.25 1 0.3 0.2 0.1 0.4 0 0 0 0 1");
    // 4278190335 is 0xFF0000FF: the red of 1.0 lands in the lowest byte, where Direct3D reads
    // blue.
    EXPECT_EQ(log_->calls[1], "set_render_state 60 4278190335");
}

TEST_F(Dx9DeviceTest, ClosestDisplayModeKeepsTheDesktopAspect) {
    struct Case {
        d3d::DisplayMode desktop;
        std::vector<d3d::DisplayMode> modes;
        Vector2l requested;
        Vector2l expected;
    };
    const d3d::Format x8 = d3d::format::kX8R8G8B8;
    // In the first case 1024 x 768 is listed but is 4:3, so the 5:4 desktop leads to 1280 x 1024.
    // In the second, 1280 x 720 is too low for 768 rows and 1366 x 768 is not quite 16:9, which
    // leaves 1600 x 900. In the third, 1280 x 720 is the smallest that covers 1000 x 700. With no
    // modes at all the desktop size comes back.
    const Case cases[] = {
        {{1280, 1024, 60, x8},
         {{800, 600, 60, x8}, {1024, 768, 60, x8}, {1280, 960, 60, x8}, {1280, 1024, 60, x8}},
         Vector2l(1024, 768),
         Vector2l(1280, 1024)},
        {{1920, 1080, 60, x8},
         {{1280, 720, 60, x8}, {1366, 768, 60, x8}, {1600, 900, 60, x8}},
         Vector2l(1024, 768),
         Vector2l(1600, 900)},
        {{1920, 1080, 60, x8},
         {{1280, 720, 60, x8}, {1366, 768, 60, x8}, {1600, 900, 60, x8}},
         Vector2l(1000, 700),
         Vector2l(1280, 720)},
        {{1024, 768, 60, x8}, {}, Vector2l(640, 480), Vector2l(1024, 768)},
    };
    for (const Case& c : cases) {
        native_->desktop = c.desktop;
        native_->modes[x8] = c.modes;
        // The device is asked without being initialized: the question needs the native object
        // alone, which supplies the desktop and the modes.
        kx::graphics_dx9::GraphicsDevice device(nullptr, native_);
        EXPECT_EQ(device.closest_display_mode(c.requested), c.expected)
            << c.desktop.width << "x" << c.desktop.height << " for " << c.requested.x << "x" << c.requested.y;
    }
}

TEST_F(Dx9DeviceTest, TextureSizeFollowsThePowerOfTwoCaps) {
    struct Case {
        uint32_t caps;
        uint32_t n;
        uint32_t expected;
    };
    // With the power-of-two cap a size is rounded up, 300 to 512, and 1 gives 2. The conditional
    // cap lifts the rule, and so does the absence of both.
    const Case cases[] = {
        {d3d::caps::kTexturePow2, 300, 512},
        {d3d::caps::kTexturePow2, 1, 2},
        {d3d::caps::kTexturePow2 | d3d::caps::kTextureNonPow2Conditional, 300, 300},
        {0, 300, 300},
    };
    for (const Case& c : cases) {
        native_->caps.texture_caps = c.caps;
        // The recording device copies the caps when it is created, so a new device is needed for
        // each set.
        kx::graphics_dx9::GraphicsDevice device(nullptr, native_);
        ASSERT_TRUE(device.initialize(parameters()));
        EXPECT_EQ(device.texture_size(c.n), c.expected) << std::hex << c.caps << " " << std::dec << c.n;
    }
}

TEST_F(Dx9DeviceTest, CaptureIsBottomRowFirstAndOpaque) {
    initialize();
    auto& back = *native_->device->back_buffer;
    // Back-buffer pixel (x, y) holds blue x, green y, red 7, alpha 0.
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            // The rows are width() pixels apart, 640 here, while the loops fill just the 4 x 4
            // corner.
            uint8_t* p = back.bytes.data() + (y * back.width() + x) * 4;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 7;
            p[3] = 0;
        }
    }
    auto picture = device_->capture_back_buffer(Vector2l(1, 1), Vector2l(2, 2));
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), 2);
    ASSERT_EQ(picture->height(), 2);
    // Bytes come out red, green, blue, alpha, from a back buffer stored blue first. The first
    // pixel is (1, 2) of the back buffer: red 7, green 2, blue 1, with the stored alpha 0 replaced
    // by 255.
    const std::vector<uint8_t> expected = {
        7, 2, 1, 255, 7, 2, 2, 255,  // row 0: back-buffer row 2
        7, 1, 1, 255, 7, 1, 2, 255,  // row 1: back-buffer row 1
    };
    EXPECT_EQ(picture->pixels(), expected);
    EXPECT_EQ(log_->calls.back(), "back_buffer.unlock");

    // A rectangle reaching outside the back buffer copies what lies inside.
    auto edge = device_->capture_back_buffer(Vector2l(639, 479), Vector2l(2, 2));
    // In the 640 x 480 buffer only pixel (639, 479) lies inside. Its row is the upper one and so
    // comes second in the picture, as pixel 2; pixel 3 would be column 640 and stays zero.
    EXPECT_EQ(edge->pixels()[2 * 4 + 3], 255);
    EXPECT_EQ(edge->pixels()[3 * 4 + 3], 0);

    back.fail_lock = true;
    auto unfilled = device_->capture_back_buffer(Vector2l(0, 0), Vector2l(2, 2));
    // A failed lock still gives a picture of the size asked for, 2 x 2 x 4 = 16 zero bytes.
    EXPECT_EQ(unfilled->pixels(), std::vector<uint8_t>(16, 0));
}

TEST_F(Dx9DeviceTest, DeclarationsFollowTheFormat) {
    initialize();
    const uint32_t format = 0x1 | 0x4 | 0x20 | (2 << 10) | (3 << 13);
    auto declaration = device_->vertex_declaration(format);
    ASSERT_NE(declaration, nullptr);
    // The same format yields the same object, and the log shows a single native creation.
    EXPECT_EQ(device_->vertex_declaration(format), declaration);
    ASSERT_EQ(log_->count("create_vertex_declaration"), 1u);
    // Each group is stream, offset, type, usage and usage index. The offsets grow by 12 for the
    // position, then by 4 each for the normal, the colour and the first coordinate set; stream 255
    // ends the list.
    EXPECT_EQ(log_->calls[0],
              "create_vertex_declaration (0,0,2,0,0) (0,12,8,3,0) (0,16,4,10,0) (0,20,6,5,0) (0,24,6,5,1) "
              "(255,0,17,0,0)");
}

TEST_F(Dx9DeviceTest, ShutdownReleasesTheNativeObjects) {
    initialize();
    std::weak_ptr<d3d::Device> native_device = native_->device;
    native_->device.reset();
    device_->shutdown();
    EXPECT_TRUE(native_device.expired());
    EXPECT_FALSE(device_->is_ready());
    // Calls after shutdown() must do nothing rather than reach for the released device.
    device_->clear(7, 1.0f, 0);
    device_->present();
}

} // namespace
