/*
 * Checks how texture and shader files become device objects, using real files in a folder and a
 * device that keeps its textures in memory. The fixture gives each test an empty folder, a stream
 * manager that records the names it is asked for, and a device list installed globally with one
 * device in it. A test writes files, requests a resource, then compares the resulting pixels or
 * code and often the recorded names, whose order shows which file was preferred and where the
 * search stopped. The global device list has to be cleared after a test, because it refers to a
 * device owned by the fixture.
 */
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics/ShaderResourceContext.h"
#include "kx/graphics/TextureResourceContext.h"
#include "kx/graphics/device_calls.h"
#include "kx/image/Image.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

#include "support/StubGraphicsDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>

namespace {

namespace fs = std::filesystem;
using kx::resource_manager::ResourceId;
using kx_test::StubGraphicsDevice;
using kx_test::StubTexture;

// Opens files of a folder by resource name and remembers which it was asked for.
class FolderStreamManager : public kx::resource_manager::BaseResourceStreamManager {
public:
    explicit FolderStreamManager(fs::path folder) : folder_(std::move(folder)) {}

    std::shared_ptr<std::istream> open_input_stream(const ResourceId& id) override {
        // Recorded before the file is opened, so names without a file appear too; the lookup order
        // tests depend on that.
        asked.push_back(id.name);
        auto stream = std::make_shared<std::ifstream>(folder_ / id.name, std::ios::binary);
        // The stream object exists even when opening failed, so without this check a missing file
        // would look like one that was found.
        if (!stream->is_open()) return nullptr;
        return stream;
    }
    std::shared_ptr<std::ostream> open_output_stream(const ResourceId&) override { return nullptr; }
    std::shared_ptr<std::wistream> open_wide_input_stream(const ResourceId&) override { return nullptr; }
    std::shared_ptr<std::wostream> open_wide_output_stream(const ResourceId&) override { return nullptr; }
    std::wstring url(const ResourceId&) override { return L""; }
    std::wstring folder_url(int32_t) override { return L""; }
    bool exists(const ResourceId&, int64_t&) override { return false; }

    std::vector<std::string> asked;

private:
    fs::path folder_;
};

// A picture of one colour, top row first.
void write_png(const fs::path& path, int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // PNG stores pixels without loss, so pictures written here can be compared byte for byte.
    kx::image::Image picture(kx::mathematics::Vector2l(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.set_pixel(x, y, r, g, b, a);
    std::ofstream out(path, std::ios::binary);
    picture.save(out, kx::image::ImageType::Png);
}

// A one-colour JPEG; flat pictures survive the compression within a step or two.
void write_jpeg(const fs::path& path, int width, int height, int components, uint8_t value) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler has to be in place before the compressor is created, since creation
    // already reports its errors through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    FILE* file = std::fopen(path.c_str(), "wb");
    // A failed assertion leaves this helper only; the calling test goes on.
    ASSERT_NE(file, nullptr);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also set a quality of
    // their own, so the quality call has to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row serves for the whole flat picture. With a width of 4 and 3 components it holds 12
    // samples.
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * components, value);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        // The library advances next_scanline by the lines it took, which is what ends the loop.
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes out what is still buffered, so it must come before the file is closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

void expect_near(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected, const char* what) {
    // Stops here on different sizes, because the loop indexes both vectors by the size of the
    // first.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 2) << what << " byte " << i;
}

class TextureResourceContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not see each other's
        // files. Removing the folder first clears what an aborted run left behind.
        folder_ = fs::path(KX_TEST_OUTPUT_DIR) / ("texture_context_" + std::string(::testing::UnitTest::GetInstance()
                                                                                       ->current_test_info()
                                                                                       ->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        streams_ = std::make_shared<FolderStreamManager>(folder_);
        context_ = std::make_shared<kx::graphics::TextureResourceContext>(streams_);
        auto list = std::make_shared<kx::graphics::GraphicsDeviceContext>();
        // The list gets a plain pointer to a fixture member. As the single registered device it is
        // the one that ids ending in 0 refer to.
        list->register_device(&device_);
        kx::graphics::set_graphics_device_context(list);
    }
    void TearDown() override {
        // Must happen before the fixture is destroyed, or the global list would still point at its
        // device.
        kx::graphics::set_graphics_device_context(nullptr);
        fs::remove_all(folder_);
    }

    std::shared_ptr<StubTexture> get(const std::string& name) {
        // Casting a null pointer gives null again, so a test can compare the result with nullptr
        // to see that no texture was made.
        return std::dynamic_pointer_cast<StubTexture>(
            context_->on_create_resource(ResourceId(name, kx::resource_manager::Texture, 0)));
    }
    void write_file(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }

    fs::path folder_;
    StubGraphicsDevice device_;
    std::shared_ptr<FolderStreamManager> streams_;
    std::shared_ptr<kx::graphics::TextureResourceContext> context_;
};

TEST_F(TextureResourceContextTest, DdsFileWinsOverThePicture) {
    write_file("board.dds", "DDS and the rest");
    write_png(folder_ / "board.png", 2, 2, 1, 2, 3, 4);
    auto texture = get("board.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->dds_loaded);
    // The texture carries the name that was requested, although its content came from board.dds.
    EXPECT_EQ(texture->id(), ResourceId("board.png", kx::resource_manager::Texture, 0));
    // A single entry shows that the search ended at the DDS file and the PNG was not opened.
    EXPECT_EQ(streams_->asked, std::vector<std::string>{"board.dds"});
}

TEST_F(TextureResourceContextTest, NamesAreLookedForInOrder) {
    EXPECT_EQ(get("ghost.png"), nullptr);
    // The DDS name replaces the extension, then the name is tried as given, then with _diffuse
    // before the extension.
    EXPECT_EQ(streams_->asked, (std::vector<std::string>{"ghost.dds", "ghost.png", "ghost_diffuse.png"}));

    streams_->asked.clear();
    // Once the diffuse picture is found, the alpha pictures are looked for, JPEG before PNG. Both
    // are absent here, and a texture still results.
    write_png(folder_ / "ghost_diffuse.png", 1, 1, 9, 9, 9, 9);
    ASSERT_NE(get("ghost.png"), nullptr);
    EXPECT_EQ(streams_->asked, (std::vector<std::string>{"ghost.dds", "ghost.png", "ghost_diffuse.png",
                                                          "ghost_alpha.jpg", "ghost_alpha.png"}));
}

TEST_F(TextureResourceContextTest, SplitPicturesTakeTheirAlphaFromTheAlphaPicture) {
    write_jpeg(folder_ / "hero_diffuse.jpg", 4, 4, 3, 100);
    // Red is 60 while the picture's own alpha is 255. The expected alpha of 60 therefore shows
    // that the red channel is used, not the alpha channel or an average of the colours, which
    // would be 20.
    write_png(folder_ / "hero_alpha.png", 4, 4, 60, 0, 0, 255);
    auto texture = get("hero.jpg");
    ASSERT_NE(texture, nullptr);
    expect_near(texture->pixel(3, 3), {100, 100, 100, 60}, "alpha from the png");

    // The JPEG alpha picture wins over the PNG one.
    write_jpeg(folder_ / "hero_alpha.jpg", 4, 4, 1, 200);
    texture = get("hero.jpg");
    ASSERT_NE(texture, nullptr);
    expect_near(texture->pixel(0, 0), {100, 100, 100, 200}, "alpha from the jpg");

    // Without its alpha picture, the diffuse one is the picture.
    fs::remove(folder_ / "hero_alpha.jpg");
    fs::remove(folder_ / "hero_alpha.png");
    texture = get("hero.jpg");
    ASSERT_NE(texture, nullptr);
    // The diffuse JPEG has no alpha of its own, so the texture comes out opaque.
    expect_near(texture->pixel(1, 2), {100, 100, 100, 255}, "no alpha picture");

    // An alpha picture alone is nothing.
    fs::remove(folder_ / "hero_diffuse.jpg");
    write_png(folder_ / "hero_alpha.png", 4, 4, 60, 0, 0, 255);
    EXPECT_EQ(get("hero.jpg"), nullptr);
}

TEST_F(TextureResourceContextTest, PowerOfTwoTexturesAreZeroOutsideThePicture) {
    device_.power_of_two = true;
    // 300 x 200 rounds up to 512 x 256, which leaves a strip to the right of the picture and one
    // below it.
    write_png(folder_ / "wide.png", 300, 200, 10, 20, 30, 40);
    auto texture = get("wide.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 512u);
    EXPECT_EQ(texture->height(), 256u);
    EXPECT_FALSE(texture->locked);
    const std::vector<uint8_t> picture = {10, 20, 30, 40};
    // New storage is filled with 0xCD, so zeros outside the picture prove that they were written
    // and not merely left alone.
    const std::vector<uint8_t> zero = {0, 0, 0, 0};
    EXPECT_EQ(texture->pixel(0, 0), picture);
    // The last pixel of the picture. The checks after it take the first column to its right, the
    // first row below it and the far corners.
    EXPECT_EQ(texture->pixel(299, 199), picture);
    EXPECT_EQ(texture->pixel(300, 0), zero);
    EXPECT_EQ(texture->pixel(511, 199), zero);
    EXPECT_EQ(texture->pixel(0, 200), zero);
    EXPECT_EQ(texture->pixel(511, 255), zero);
    EXPECT_EQ(texture->size(), 0u);
}

TEST_F(TextureResourceContextTest, WhatCannotBecomeATextureGivesNothing) {
    write_file("broken.png", "not a picture at all");
    write_file("odd.bmp", "whatever");
    write_file("rejected.dds", "XXXX not a dds");
    write_file("nodot", "");
    struct Case {
        const char* name;
        std::vector<std::string> asked;
    };
    // The recorded names show where each attempt ends. A name without a dot opens nothing,
    // although the file nodot exists. A picture that cannot be decoded stops the search before the
    // _diffuse name, and a rejected DDS file does not fall back to the PNG name.
    const Case cases[] = {
        {"", {}},
        {"nodot", {}},
        {"broken.png", {"broken.dds", "broken.png"}},
        {"odd.bmp", {"odd.dds", "odd.bmp"}},
        {"rejected.png", {"rejected.dds"}},
    };
    for (const Case& c : cases) {
        // The fixture's list keeps growing over calls, so it is emptied to hold the names of this
        // case alone.
        streams_->asked.clear();
        EXPECT_EQ(get(c.name), nullptr) << c.name;
        EXPECT_EQ(streams_->asked, c.asked) << c.name;
    }
}

TEST_F(TextureResourceContextTest, TexturesByNameComeThroughTheResourceManager) {
    write_png(folder_ / "icon.png", 2, 2, 5, 6, 7, 8);
    auto manager = std::make_shared<kx::resource_manager::ResourceContextManager>(streams_);
    // texture_by_name goes through the global manager, so the texture context has to be registered
    // there and the manager installed before the first call.
    manager->set_context(kx::resource_manager::Texture, context_);
    kx::resource_manager::set_resource_context_manager(manager);
    auto texture = kx::graphics::texture_by_name("icon.png", 0);
    EXPECT_NE(texture, nullptr);
    // Comparing shared pointers compares addresses: the second request returns the same object and
    // does not build a new one.
    EXPECT_EQ(kx::graphics::texture_by_name("icon.png", 0), texture);
    EXPECT_EQ(kx::graphics::texture_by_name("absent.png", 0), nullptr);
    // The manager is global, so it is taken out again before other tests run.
    kx::resource_manager::set_resource_context_manager(nullptr);
}

TEST_F(TextureResourceContextTest, TexturesOfADeviceNotInTheListAreNotMade) {
    // The file exists, so the null result below comes from device 3 not being in the list.
    write_png(folder_ / "a.png", 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(context_->on_create_resource(ResourceId("a.png", kx::resource_manager::Texture, 3)), nullptr);
}

TEST_F(TextureResourceContextTest, ShadersReadTheirFileOnTheDeviceOfTheId) {
    write_file("light.psh", "pixel code");
    write_file("move.vsh", "vertex code!");
    kx::graphics::ShaderResourceContext shaders(streams_);
    auto pixel = std::dynamic_pointer_cast<kx_test::StubPixelShader>(
        shaders.on_create_resource(ResourceId("light.psh", kx::resource_manager::PixelShader, 0)));
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->code, "pixel code");
    // The size is the length of the file: "pixel code" has 10 characters.
    EXPECT_EQ(pixel->size(), 10u);
    EXPECT_EQ(pixel->id(), ResourceId("light.psh", kx::resource_manager::PixelShader, 0));
    auto vertex = std::dynamic_pointer_cast<kx_test::StubVertexShader>(
        shaders.on_create_resource(ResourceId("move.vsh", kx::resource_manager::VertexShader, 0)));
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->code, "vertex code!");

    // Three separate reasons for null: no such file, no device 1 in the list, and a resource type
    // that is not a shader although the file is there.
    EXPECT_EQ(shaders.on_create_resource(ResourceId("missing.psh", kx::resource_manager::PixelShader, 0)), nullptr);
    EXPECT_EQ(shaders.on_create_resource(ResourceId("light.psh", kx::resource_manager::PixelShader, 1)), nullptr);
    EXPECT_EQ(shaders.on_create_resource(ResourceId("light.psh", kx::resource_manager::Texture, 0)), nullptr);
}

} // namespace
