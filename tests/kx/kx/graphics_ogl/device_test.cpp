/*
 * Runs the OpenGL device on a real context behind a hidden SDL window and checks it by reading
 * texels and pixels back. The fixture installs hooks in place of message boxes, makes the window
 * and then the device; teardown goes the other way. Much here depends on which context is current
 * on the calling thread: "default" draws, "loading" fills textures elsewhere, and the two share
 * texture names. Message texts collect in g_boxes, and g_answer decides the reply to yes/no
 * questions, so both are shared between the hooks and the tests.
 */
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics_ogl/GraphicsDevice.h"
#include "kx/graphics_ogl/Texture.h"
#include "kx/graphics_ogl/gl_api.h"
#include "kx/image/Image.h"
#include "platform/gl_context/GlContext.h"
#include "platform/process/MessageBox.h"
#include "platform/window/NativeWindow.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kx::graphics;
using kx::graphics_ogl::GraphicsDevice;
using kx::graphics_ogl::Texture;

// Edge of the window and also of the texture in the loader test, where one texel has to cover one
// pixel.
constexpr int kSize = 32;

// Texts from both hooks in the order they appeared, so a test can check that a question came
// before the closing message.
std::vector<std::string> g_boxes;
void record_box(const std::string& text, const std::string&) { g_boxes.push_back(text); }
// The reply given to the next yes/no question; set it before the initialize() call that may ask.
bool g_answer = true;
bool answer(const std::string& text, const std::string&) {
    g_boxes.push_back(text);
    return g_answer;
}

// A device initialised on an OpenGL window under the offscreen driver; the
// tests skip when the machine has no OpenGL at all.
class OglDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        g_boxes.clear();
        // The hooks go in before the device is initialised, so a failure is recorded as text and
        // no dialog waits for a click.
        platform::process::set_message_box_hook(record_box);
        platform::process::set_yes_no_hook(answer);
        // SDL reads the OpenGL attributes when it creates a window, so they must be set first.
        platform::gl_context::set_window_attributes();
        window_ = SDL_CreateWindow("ogl", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) GTEST_SKIP() << "no OpenGL window here: " << SDL_GetError();
        device_ = std::make_unique<GraphicsDevice>(nullptr);
        if (!device_->initialize(parameters())) {
            device_.reset();
            GTEST_SKIP() << "no OpenGL context here: " << (g_boxes.empty() ? "" : g_boxes.back());
        }
    }
    // GoogleTest runs this even after a skip or a fatal failure in SetUp, so the window and the
    // device may still be null here.
    void TearDown() override {
        // The device goes before the window, since its contexts were made for that window.
        device_.reset();
        if (window_) SDL_DestroyWindow(window_);
        platform::process::set_message_box_hook(nullptr);
        platform::process::set_yes_no_hook(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    DeviceParameters parameters() const {
        DeviceParameters p;
        p.width = kSize;
        p.height = kSize;
        p.window = window_;
        return p;
    }

    // The level-0 texels of a texture name, read on the current context.
    static std::vector<uint8_t> texels(uint32_t name, uint32_t width, uint32_t height) {
        // Filled with 0xEE so that a read that delivers nothing cannot pass for a texture of
        // zeros.
        std::vector<uint8_t> bytes(size_t(width) * height * 4, 0xEE);
        // Leaves this texture bound on the active unit; a caller that draws afterwards has to set
        // its own texture again.
        glBindTexture(GL_TEXTURE_2D, name);
        // Rules out padding between rows: with an alignment of 8 left set, rows of 12 bytes would
        // take 16 and run past the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }

    // Gives null when the object is not an OpenGL texture.
    static std::shared_ptr<Texture> as_texture(const std::shared_ptr<BaseTexture>& t) {
        return std::dynamic_pointer_cast<Texture>(t);
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<GraphicsDevice> device_;
};

TEST_F(OglDeviceTest, TextureSizeFollowsTheNonPowerOfTwoExtension) {
    EXPECT_TRUE(GraphicsDevice::needs_power_of_two("GL_ARB_multitexture GL_EXT_bgra"));
    EXPECT_FALSE(GraphicsDevice::needs_power_of_two("GL_ARB_multitexture GL_ARB_texture_non_power_of_two"));
    const bool npot = !GraphicsDevice::needs_power_of_two(device_->extensions());
    // 100 is rounded up to the next power of two, 128, only where the extension is absent, so the
    // test fits either kind of machine.
    EXPECT_EQ(device_->texture_size(100), npot ? 100u : 128u);
}

TEST_F(OglDeviceTest, UploadsAreTheBytesWrittenOrZeros) {
    // 3 x 2 pixels from rows of 12 bytes, red, green, blue, alpha unchanged.
    std::vector<uint8_t> source(24);
    // The values 10 to 33 differ from byte to byte, so a swapped channel or a shifted row shows
    // up.
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(10 + i);
    auto written = as_texture(device_->create_texture());
    written->create(3, 2, TextureFormat::Color32);
    written->lock(0, 0, 3, 2, kLockDiscard);
    written->write_pixels(source.data(), 0, 0, 12, 0, 0, 3, 2);
    written->unlock();
    EXPECT_EQ(written->upload_error(), 0u);
    EXPECT_EQ(texels(written->name(), 3, 2), source);

    auto blank = as_texture(device_->create_texture());
    blank->create(4, 4, TextureFormat::Color32);
    // Locked and unlocked without a write: the storage must come out as 4 * 4 * 4 = 64 zero bytes,
    // not as undefined memory.
    blank->lock(0, 0, 4, 4, 0);
    blank->unlock();
    EXPECT_EQ(texels(blank->name(), 4, 4), std::vector<uint8_t>(64, 0));

    // Locking again keeps what was uploaded: one pixel changes, the rest stays.
    const uint8_t pixel[4] = {1, 2, 3, 4};
    written->lock(0, 0, 3, 2, 0);
    // A source row of 4 bytes, written to column 2 of row 1 as a single pixel. That is texel 1 * 3
    // + 2 = 5, bytes 20 to 23.
    written->write_pixels(pixel, 0, 0, 4, 2, 1, 1, 1);
    written->unlock();
    std::vector<uint8_t> expected = source;
    std::memcpy(&expected[(1 * 3 + 2) * 4], pixel, 4);
    EXPECT_EQ(texels(written->name(), 3, 2), expected);
}

TEST_F(OglDeviceTest, BadSizesGiveNoStorage) {
    // No width, no height, and one texel more than the device allows.
    for (const auto& size : {std::pair<uint32_t, uint32_t>{0, 4}, {4, 0}, {device_->max_texture_size() + 1, 1}}) {
        auto texture = as_texture(device_->create_texture());
        texture->create(size.first, size.second, TextureFormat::Color32);
        EXPECT_EQ(texture->name(), 0u) << size.first << " x " << size.second;
        EXPECT_EQ(texture->width(), 0u);
        // Locking a texture without storage is ignored; it does not throw and does not leave a
        // lock behind.
        texture->lock(0, 0, 1, 1, 0);
        EXPECT_FALSE(texture->is_locked());
    }
}

TEST_F(OglDeviceTest, ATextureBindsToUnitsZeroAndOneWhateverTheStageAndAnEmptyOneDisablesBoth) {
    auto texture = as_texture(device_->create_texture());
    texture->create(2, 2, TextureFormat::Color32);
    device_->set_texture(texture, 1);
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
        // active_texture() returns the loaded function, which is then called with the unit. The
        // binding and enable queries below answer for the active unit only, so the switch has to
        // come first.
        kx::graphics_ogl::active_texture()(unit);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), texture->name());
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    }
    device_->set_texture(nullptr, 0);
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
        kx::graphics_ogl::active_texture()(unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
}

TEST_F(OglDeviceTest, VerticesOfTwentyFourBytesGiveTheirPositionAndCoordinatesNotTheirColour) {
    // Left texel red, right texel green; every vertex samples the right one.
    const uint8_t pixels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    auto texture = as_texture(device_->create_texture());
    texture->create(2, 1, TextureFormat::Color32);
    texture->lock(0, 0, 2, 1, 0);
    texture->write_pixels(pixels, 0, 0, 8, 0, 0, 2, 1);
    texture->unlock();
    device_->set_material(kx::image::Color4f(1, 1, 1, 1), kx::image::Color4f(1, 1, 1, 1),
                          kx::image::Color4f(0, 0, 0, 0));
    device_->set_texture(texture, 0);
    // Maps pixel coordinates with y pointing down to clip space: x becomes 2x / 32 - 1 and y
    // becomes 1 - 2y / 32, so (0, 0) goes to the top left (-1, 1) and (32, 32) to (1, -1).
    kx::mathematics::Matrix4x4<float> projection(2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0, 0, 0, 1, 0, -1, 1,
                                                 0, 1);
    device_->set_view_matrix(projection);
    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    static_assert(sizeof(Vertex) == 24, "the layout of format 0x821");
    // The quad reaches one unit past the window on each side, from -1 to 33, so the edge pixels
    // are certainly covered.
    const float e = kSize + 1.0f;
    // The colour bytes hold a value that would be far off screen as a float.
    const uint32_t garbage = 0x7F7FFFFF;
    // In a texture two texels wide, u = 0.75 is the centre of the right one. As all four corners
    // use it, the picture is plain green wherever it is sampled.
    const Vertex quad[4] = {{-1, -1, 0, garbage, 0.75f, 0.5f}, {e, -1, 0, garbage, 0.75f, 0.5f},
                            {e, e, 0, garbage, 0.75f, 0.5f}, {-1, e, 0, garbage, 0.75f, 0.5f}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    device_->clear(kClearColor, 1.0f, 0);
    device_->draw_indexed_primitive(PrimitiveType::TriangleList, 2, 4, indices, quad, 0x821);
    auto picture = device_->capture_back_buffer({0, 0}, {kSize, kSize});
    // Corners, edge middles and centre: a misread position or coordinate would leave at least part
    // of these without the green texel.
    for (int y : {0, kSize / 2, kSize - 1}) {
        for (int x : {0, kSize / 2, kSize - 1}) {
            const uint8_t* p = &picture->pixels()[(size_t(y) * kSize + x) * 4];
            EXPECT_EQ(p[0], 0) << x << "," << y;
            EXPECT_EQ(p[1], 255) << x << "," << y;
        }
    }
}

TEST_F(OglDeviceTest, ContextsByName) {
    // An unknown name does not keep the previous context: afterwards none is current.
    device_->make_context_current("never made");
    EXPECT_EQ(platform::gl_context::current_context(), nullptr);
    device_->make_context_current("default");
    EXPECT_TRUE(device_->drawing_context_is_current());
    // A context made again over its name replaces it and still shares the textures.
    auto texture = as_texture(device_->create_texture());
    texture->create(2, 2, TextureFormat::Color32);
    device_->create_context("loading");
    device_->make_context_current("loading");
    // The name was made under "default", so finding it here shows that the new context joined the
    // sharing group.
    EXPECT_TRUE(glIsTexture(texture->name()));
    device_->release_current_context();
    EXPECT_EQ(platform::gl_context::current_context(), nullptr);
    // Puts a context back before the local texture is destroyed at the end of the body.
    device_->make_context_current("default");
}

TEST_F(OglDeviceTest, ATextureDestroyedWithoutAContextIsDeletedByTheNextPresent) {
    auto texture = as_texture(device_->create_texture());
    texture->create(2, 2, TextureFormat::Color32);
    const GLuint name = texture->name();
    device_->release_current_context();
    // With no current context the name cannot be deleted through OpenGL at this point, so the
    // deletion has to wait.
    texture.reset();
    device_->make_context_current("default");
    // Still there once a context is back, which shows that it is present() that deletes it and not
    // the switch of contexts.
    EXPECT_TRUE(glIsTexture(name));
    device_->present();
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(OglDeviceTest, FailuresAndFullScreenAnswers) {
    SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, kSize, kSize, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr);
    DeviceParameters p = parameters();
    p.window = plain;
    GraphicsDevice not_gl(nullptr);
    g_boxes.clear();
    EXPECT_FALSE(not_gl.initialize(p));
    EXPECT_EQ(g_boxes, std::vector<std::string>{"Can't Create A GL Device Context."});
    SDL_DestroyWindow(plain);

    // No display mode of this size: the question, then the answer decides.
    p = parameters();
    p.fullscreen = true;
    p.width = 12345;
    p.height = 777;
    // The devices below use the same window, so the fixture's device has to give it up first.
    device_.reset();
    g_answer = false;
    g_boxes.clear();
    GraphicsDevice refused(nullptr);
    EXPECT_FALSE(refused.initialize(p));
    // A refusal brings two boxes, the question and then the closing message; a yes further down
    // brings only the question.
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[0],
              "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?");
    EXPECT_EQ(g_boxes[1], "Program Will Now Close.");

    g_answer = true;
    g_boxes.clear();
    GraphicsDevice windowed(nullptr);
    EXPECT_TRUE(windowed.initialize(p));
    // The device reports the mode it really took, not the full-screen request in p.
    EXPECT_FALSE(windowed.parameters().fullscreen);
    EXPECT_EQ(g_boxes.size(), 1u);
}

// The program's own window, made with its OpenGL option, takes a device.
TEST_F(OglDeviceTest, TheNativeWindowsOpenGlOptionGivesAWindowTheDeviceDrawsInto) {
    auto plain = platform::window::NativeWindow::create(L"plain", kSize, kSize, 0, 0);
    auto with_gl = platform::window::NativeWindow::create(L"opengl", kSize, kSize, 0, 0, true);
    ASSERT_TRUE(plain && with_gl);
    EXPECT_FALSE(platform::gl_context::is_gl_window(plain->sdl_window()));
    ASSERT_TRUE(platform::gl_context::is_gl_window(with_gl->sdl_window()));
    device_.reset();
    DeviceParameters p = parameters();
    p.window = with_gl->sdl_window();
    GraphicsDevice on_window(nullptr);
    EXPECT_TRUE(on_window.initialize(p));
    // Shut down while with_gl still holds the window that the contexts were made for.
    on_window.shutdown();
}

// A texture filled on another thread with "loading" current draws with
// "default" on this one, and two threads fill textures at once.
TEST_F(OglDeviceTest, TexturesFilledOnTheLoaderThread) {
    std::shared_ptr<Texture> loaded;
    std::thread loader([&] {
        // A current context belongs to one thread, so the loader has to select its own before it
        // creates a texture.
        device_->make_context_current("loading");
        loaded = as_texture(device_->create_texture());
        loaded->create(kSize, kSize, TextureFormat::Color32);
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        // Opaque alpha, and colours that step by 7 and wrap at 256: byte 40 holds 280 - 256 = 24.
        // Neighbouring texels therefore differ, and a picture shifted by one pixel fails.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 4 == 3) ? 255 : uint8_t(i * 7);
        loaded->lock(0, 0, kSize, kSize, 0);
        loaded->write_pixels(pixels.data(), 0, 0, kSize * 4, 0, 0, kSize, kSize);
        loaded->unlock();
        // A context can be current on only one thread at a time; letting go here allows the second
        // thread further down to take "loading" again.
        device_->release_current_context();
    });
    // Only after the join may this thread read loaded, which the loader assigns without a lock.
    loader.join();
    ASSERT_TRUE(loaded && loaded->name() != 0);

    device_->set_material(kx::image::Color4f(1, 1, 1, 1), kx::image::Color4f(1, 1, 1, 1),
                          kx::image::Color4f(0, 0, 0, 0));
    device_->set_texture_factor(kx::image::Color4f(0, 0, 0, 0));
    device_->set_texture(loaded, 0);
    kx::mathematics::Matrix4x4<float> projection(2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0, 0, 0, 1, 0, -1, 1,
                                                 0, 1);
    device_->set_view_matrix(projection);
    struct Vertex {
        float x, y, z, u, v;
    };
    // Follows the Direct3D 9 rule that pixel centres lie on whole coordinates: from -0.5 to 31.5
    // the quad covers 32 pixels, and pixel 0 samples u = 0.5 / 32, the middle of the first texel.
    const float l = -0.5f, r = kSize - 0.5f;
    const Vertex quad[4] = {{l, l, 0, 0, 0}, {r, l, 0, 1, 0}, {r, r, 0, 1, 1}, {l, r, 0, 0, 1}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    device_->clear(kClearColor, 1.0f, 0);
    // These vertices carry no colour and take 20 bytes, so the format is 0x801 where the 24-byte
    // layout uses 0x821.
    device_->draw_indexed_primitive(PrimitiveType::TriangleList, 2, 4, indices, quad, 0x801);
    auto picture = device_->capture_back_buffer({0, 0}, {kSize, kSize});
    // The capture is bottom row first; each texel lands on its pixel.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const size_t texel = (size_t(y) * kSize + x) * 4;
            // Texture row 0 is drawn at the top, which is the last row of the capture: y = 0 reads
            // picture row 31.
            const uint8_t* p = &picture->pixels()[(size_t(kSize - 1 - y) * kSize + x) * 4];
            // Repeats the fill formula with the same wrap to a byte, and allows a difference of 1
            // for rounding in the pipeline. Alpha is not compared.
            for (int c = 0; c < 3; ++c) ASSERT_NEAR(p[c], uint8_t((texel + c) * 7), 1) << x << "," << y;
        }
    }

    // Both threads fill 20 textures each at once, each with its own pattern.
    auto fill = [this](const char* context, uint8_t seed, std::vector<std::shared_ptr<Texture>>& made,
                       std::vector<std::vector<uint8_t>>& read_back) {
        device_->make_context_current(context);
        for (int i = 0; i < 20; ++i) {
            auto texture = as_texture(device_->create_texture());
            texture->create(16, 16, TextureFormat::Color32);
            // One value per texture: 10 to 29 on this thread and 100 to 119 on the other. The
            // ranges do not meet, so data that crossed between the threads is recognised.
            std::vector<uint8_t> pixels(16 * 16 * 4, uint8_t(seed + i));
            texture->lock(0, 0, 16, 16, 0);
            texture->write_pixels(pixels.data(), 0, 0, 64, 0, 0, 16, 16);
            texture->unlock();
            made.push_back(texture);
        }
        // Reads back only after the last upload, so a later texture that overwrote an earlier one
        // is caught too.
        for (const auto& texture : made) read_back.push_back(texels(texture->name(), 16, 16));
    };
    // Each thread fills its own pair of vectors, so no lock is needed; the other thread's pair is
    // read only after the join.
    std::vector<std::shared_ptr<Texture>> mine, theirs;
    std::vector<std::vector<uint8_t>> mine_read, theirs_read;
    std::thread other([&] {
        fill("loading", 100, theirs, theirs_read);
        device_->release_current_context();
    });
    // Runs on this thread while the other one is working. "default" stays current here afterwards,
    // so the textures can be released when the test ends.
    fill("default", 10, mine, mine_read);
    other.join();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(mine_read[i], std::vector<uint8_t>(16 * 16 * 4, uint8_t(10 + i)));
        EXPECT_EQ(theirs_read[i], std::vector<uint8_t>(16 * 16 * 4, uint8_t(100 + i)));
    }
}

} // namespace
