/*
 * Checks which plug-in libraries load_graphics_device tries, in what order, and how it cleans up
 * after a failure, without real libraries. FolderBackend replaces the platform's module loading:
 * it opens names listed in a FakeFolder and hands out factories that build stub devices. Backend,
 * factories and stub devices append to one event list through g_folder, and the tests compare that
 * list with the expected sequence. Devices and modules must therefore be released while g_folder
 * and the backend are still in place.
 */
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics/load_graphics_device.h"
#include "platform/module/Module.h"

#include "support/StubGraphicsDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using kx::graphics::GraphicsDevice;
using kx::graphics::GraphicsDeviceContext;
using kx_test::StubGraphicsDevice;

// What the libraries in the fake program folder do, and everything that
// happens to them and to their devices, in order.
struct FakeFolder {
    std::vector<std::string> present;      // library files that open
    std::vector<std::string> with_export;  // those that have the factory
    // Read with operator[], so a library missing from the map counts as false; the same holds for
    // gives_device.
    std::map<std::string, bool> initializes;  // by library: whether its device initialises
    std::map<std::string, bool> gives_device; // by library: whether the factory gives one
    // Failed opens are recorded too, so the list shows attempts and not just successes.
    std::vector<std::string> events;
    // The context given to the latest factory call, kept so a test can compare it with the
    // registered one.
    GraphicsDeviceContext* factory_context = nullptr;
};

// The factories are plain function pointers and cannot carry state, so they reach the current
// test's folder through this global.
FakeFolder* g_folder = nullptr;

// The create event is recorded before the null return, so a factory that gives no device still
// leaves a trace.
GraphicsDevice* make_device(const std::string& library, GraphicsDeviceContext* context) {
    g_folder->events.push_back("create " + library);
    g_folder->factory_context = context;
    if (!g_folder->gives_device[library]) return nullptr;
    auto* device = new StubGraphicsDevice(context);
    device->initialize_result = g_folder->initializes[library];
    // The name is captured by value because the callback outlives this call. It uses g_folder,
    // which must still be set when the device dies.
    device->on_destroyed = [library] { g_folder->events.push_back("destroy " + library); };
    return device;
}

GraphicsDevice* factory_9(GraphicsDeviceContext* context) { return make_device("libkx_dx_9.so", context); }
GraphicsDevice* factory_8(GraphicsDeviceContext* context) { return make_device("libkx_dx_8.so", context); }

class FolderBackend : public platform::module::ModuleBackend {
public:
    platform::module::ModuleHandle open(const std::string& path) override {
        // "/game/libkx_dx_9.so" has its last slash at 5, so the name starts at 6. Without a slash,
        // npos + 1 wraps to 0 and the whole path is kept.
        const std::string file = path.substr(path.rfind('/') + 1);
        g_folder->events.push_back("open " + file);
        for (const std::string& name : g_folder->present) {
            // The handle is a heap string holding the file name. symbol() reads it back, and
            // close() deletes it, so it must be closed exactly once.
            if (name == file) return new std::string(file);
        }
        return nullptr;
    }
    void* symbol(platform::module::ModuleHandle module, const std::string& name) override {
        const std::string& file = *static_cast<std::string*>(module);
        if (name != "kx_create_graphics_device") return nullptr;
        for (const std::string& with : g_folder->with_export) {
            if (with != file) continue;
            // Anything other than libkx_dx_9.so gets the other factory, so a third library name in
            // with_export would need its own branch.
            return file == "libkx_dx_9.so" ? reinterpret_cast<void*>(&factory_9) : reinterpret_cast<void*>(&factory_8);
        }
        return nullptr;
    }
    void close(platform::module::ModuleHandle module) override {
        auto* file = static_cast<std::string*>(module);
        g_folder->events.push_back("close " + *file);
        delete file;
    }
};

class PluginLoadingTest : public ::testing::Test {
protected:
    // Also called by hand between the cases of one test, so it rebuilds the whole folder,
    // including an empty event list.
    void SetUp() override {
        folder_ = FakeFolder();
        g_folder = &folder_;
        platform::module::set_backend(std::make_shared<FolderBackend>());
        platform::module::set_library_directory("/game");
        folder_.present = {"libd3d9.so", "libkx_dx_9.so", "libkx_dx_8.so"};
        folder_.with_export = {"libkx_dx_9.so", "libkx_dx_8.so"};
        folder_.initializes = {{"libkx_dx_9.so", true}, {"libkx_dx_8.so", true}};
        folder_.gives_device = {{"libkx_dx_9.so", true}, {"libkx_dx_8.so", true}};
    }
    void TearDown() override {
        // Device before module, and both before the backend and g_folder are cleared, because
        // their release still records events.
        device_.reset();
        module_.reset();
        kx::graphics::set_graphics_device_context(nullptr);
        platform::module::set_backend(nullptr);
        platform::module::set_library_directory("");
        g_folder = nullptr;
    }

    bool load() {
        return kx::graphics::load_graphics_device(kx::mathematics::Vector2l(800, 600), &window_, module_, device_);
    }

    FakeFolder folder_;
    int window_ = 0;
    std::shared_ptr<kx::user_interface_pc::DLLLoader> module_;
    std::shared_ptr<GraphicsDevice> device_;
};

TEST_F(PluginLoadingTest, Direct3D9PluginIsChosenAndRegistered) {
    ASSERT_TRUE(load());
    // libd3d9.so is opened and closed again before the plug-in is tried. The plug-in has no close
    // event because module_ still holds it.
    const std::vector<std::string> expected = {"open libd3d9.so", "close libd3d9.so", "open libkx_dx_9.so",
                                               "create libkx_dx_9.so"};
    EXPECT_EQ(folder_.events, expected);
    auto context = kx::graphics::graphics_device_context();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(folder_.factory_context, context.get());
    EXPECT_EQ(context->device(0), device_.get());
    EXPECT_EQ(device_->device_index(), 0);
    EXPECT_EQ(device_->clear_color(), kx::image::Color4f(0, 0, 0, 0));
    const kx::graphics::DeviceParameters& p = device_->parameters();
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 600);
    EXPECT_FALSE(p.fullscreen);
    EXPECT_EQ(p.color_format, 0);
    EXPECT_EQ(p.adapter, 0);
    EXPECT_EQ(p.window, &window_);
}

TEST_F(PluginLoadingTest, WithoutDirect3D9OnlyTheDirect3D8PluginIsOpened) {
    folder_.present = {"libkx_dx_9.so", "libkx_dx_8.so"};
    ASSERT_TRUE(load());
    // The failed open of libd3d9.so has no matching close, and libkx_dx_9.so is not tried although
    // it is present.
    const std::vector<std::string> expected = {"open libd3d9.so", "open libkx_dx_8.so", "create libkx_dx_8.so"};
    EXPECT_EQ(folder_.events, expected);
}

TEST_F(PluginLoadingTest, AnyFailureOfTheFirstAttemptFallsBack) {
    struct Case {
        const char* what;
        std::function<void(FakeFolder&)> change;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> head = {"open libd3d9.so", "close libd3d9.so", "open libkx_dx_9.so"};
    // Puts the three events shared by all cases in front of the ones specific to a case.
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const Case cases[] = {
        {"device does not initialise",
         [](FakeFolder& f) { f.initializes["libkx_dx_9.so"] = false; },
         // The failed device goes before its library is unloaded.
         with({"create libkx_dx_9.so", "destroy libkx_dx_9.so", "open libkx_dx_8.so", "close libkx_dx_9.so",
               "create libkx_dx_8.so"})},
        {"no device",
         [](FakeFolder& f) { f.gives_device["libkx_dx_9.so"] = false; },
         with({"create libkx_dx_9.so", "open libkx_dx_8.so", "close libkx_dx_9.so", "create libkx_dx_8.so"})},
        {"no export",
         [](FakeFolder& f) { f.with_export = {"libkx_dx_8.so"}; },
         with({"open libkx_dx_8.so", "close libkx_dx_9.so", "create libkx_dx_8.so"})},
        {"no library",
         [](FakeFolder& f) { f.present = {"libd3d9.so", "libkx_dx_8.so"}; },
         with({"open libkx_dx_8.so", "create libkx_dx_8.so"})},
    };
    for (const Case& c : cases) {
        SetUp();
        c.change(folder_);
        EXPECT_TRUE(load()) << c.what;
        EXPECT_EQ(folder_.events, c.expected) << c.what;
        // Released before the next SetUp, otherwise their destroy and close events would land in
        // the next case's list.
        device_.reset();
        module_.reset();
    }
}

TEST_F(PluginLoadingTest, FailureOfBothLeavesNothingBehind) {
    folder_.initializes = {{"libkx_dx_9.so", false}, {"libkx_dx_8.so", false}};
    EXPECT_FALSE(load());
    EXPECT_EQ(device_, nullptr);
    EXPECT_EQ(module_, nullptr);
    const std::vector<std::string> tail = {"destroy libkx_dx_8.so", "close libkx_dx_8.so"};
    // Guards the end() - 2 below, which needs at least two events.
    ASSERT_GE(folder_.events.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(folder_.events.end() - 2, folder_.events.end()), tail);
    // The context itself remains after a failure, but with no device registered in it.
    EXPECT_EQ(kx::graphics::graphics_device_context()->size(), 0u);

    folder_.events.clear();
    // Now neither plug-in library opens, so loading fails before any factory is reached.
    folder_.present = {"libd3d9.so"};
    EXPECT_FALSE(load());
}

TEST_F(PluginLoadingTest, EachLoadingStartsANewDeviceList) {
    ASSERT_TRUE(load());
    // Holding the first context keeps its address in use, so the inequality below cannot be upset
    // by a new context allocated in the same place.
    auto first = kx::graphics::graphics_device_context();
    device_.reset();
    module_.reset();
    ASSERT_TRUE(load());
    EXPECT_NE(kx::graphics::graphics_device_context(), first);
    EXPECT_EQ(kx::graphics::graphics_device_context()->size(), 1u);
}

} // namespace
