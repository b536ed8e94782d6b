/*
 * Tests loading shared libraries through Windows-style names: the name becomes a file name, the
 * file is opened from one configured folder, exports are looked up and the handle is released.
 * Some tests load a real sample library, while others install a backend that records calls and
 * compare the log with what was expected. The folder and the backend are settings shared by the
 * whole module, so the fixture resets them after each test.
 */
#include "platform/module/Module.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

using platform::module::ModuleHandle;

class ModuleTest : public ::testing::Test {
protected:
    // Without this reset, a recording backend or a folder set by one test would still be in force
    // for the next.
    void TearDown() override {
        platform::module::set_library_directory("");
        platform::module::set_backend(nullptr);
    }
};

TEST_F(ModuleTest, NamesMapToSharedLibraryFiles) {
    struct Case {
        const char* name;
        const char* file;
    };
    // The extension is matched in any letter case, but the base name keeps its own: D3D9.DLL
    // becomes libD3D9.so. A name without an extension, such as kx_dx_8, maps just like one with
    // it.
    const Case cases[] = {
        {"d3d9.dll", "libd3d9.so"},   {"kx_dx_9.dll", "libkx_dx_9.so"}, {"kx_dx_8", "libkx_dx_8.so"},
        {"D3D9.DLL", "libD3D9.so"},   {"", ""},                          {".dll", ""},
        {"../evil.dll", ""},          {"sub/name.dll", ""},              {"a\\b.dll", ""},
        {"..", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::module::library_file_name(c.name), c.file) << c.name;
    }
}

TEST_F(ModuleTest, LoadsFromTheLibraryFolderAndFindsExports) {
    platform::module::set_library_directory(KX_MODULE_FIXTURE_DIR);
    ModuleHandle module = platform::module::load_library("sample.dll");
    ASSERT_NE(module, nullptr);
    // Exports come back as untyped pointers, so this cast has to match the function's real
    // signature; nothing checks it.
    auto answer = reinterpret_cast<int (*)()>(platform::module::find_export(module, "sample_module_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(platform::module::find_export(module, "no_such_export"), nullptr);
    // Loaded locally: the symbol must not leak into the global namespace.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "sample_module_answer"), nullptr);

    platform::module::free_library(module);
    const std::string path = std::string(KX_MODULE_FIXTURE_DIR) + "/libsample.so";
    // RTLD_NOLOAD returns a handle only for a library that is already loaded. Null therefore shows
    // that free_library dropped the last reference, and the check loads nothing itself.
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded after free_library";
}

TEST_F(ModuleTest, MissingLibrariesAndBadHandlesGiveNull) {
    platform::module::set_library_directory(KX_MODULE_FIXTURE_DIR);
    EXPECT_EQ(platform::module::load_library("absent.dll"), nullptr);
    EXPECT_EQ(platform::module::load_library("../module_fixture/sample.dll"), nullptr);
    EXPECT_EQ(platform::module::find_export(nullptr, "sample_module_answer"), nullptr);
    // There is no result to compare; the test passes if a null handle is simply tolerated.
    platform::module::free_library(nullptr);
}

// Loads nothing and logs each call in order, so a test can check both what reached the backend and
// what was stopped before it.
class RecordingBackend : public platform::module::ModuleBackend {
public:
    std::vector<std::string> calls;
    ModuleHandle open(const std::string& path) override {
        calls.push_back("open " + path);
        // Any non-null value counts as a successful open. The object's own address will do, since
        // symbol() and close() ignore the handle.
        return reinterpret_cast<ModuleHandle>(this);
    }
    void* symbol(ModuleHandle, const std::string& name) override {
        calls.push_back("symbol " + name);
        return nullptr;
    }
    void close(ModuleHandle) override { calls.push_back("close"); }
};

TEST_F(ModuleTest, OpensOnlyAbsolutePathsInsideTheFolder) {
    auto backend = std::make_shared<RecordingBackend>();
    platform::module::set_backend(backend);

    // The trailing slash must not be doubled: the expected path is /opt/game/libkx_dx_8.so.
    platform::module::set_library_directory("/opt/game/");
    ModuleHandle module = platform::module::load_library("kx_dx_8.dll");
    platform::module::find_export(module, "kx_create_graphics_device");
    platform::module::free_library(module);

    // A relative folder has to be refused before the backend is asked, which is why the expected
    // log holds a single open.
    platform::module::set_library_directory("relative/folder");
    EXPECT_EQ(platform::module::load_library("kx_dx_8.dll"), nullptr);

    const std::vector<std::string> expected = {"open /opt/game/libkx_dx_8.so", "symbol kx_create_graphics_device",
                                               "close"};
    EXPECT_EQ(backend->calls, expected);
}

TEST_F(ModuleTest, DefaultFolderIsTheProgramFolder) {
    auto backend = std::make_shared<RecordingBackend>();
    platform::module::set_backend(backend);
    // No folder is set here, so the lookup must use the default, which has to equal KX_BIN_DIR.
    platform::module::load_library("d3d9.dll");
    ASSERT_EQ(backend->calls.size(), 1u);
    EXPECT_EQ(backend->calls[0], "open " + std::string(KX_BIN_DIR) + "/libd3d9.so");
}

} // namespace
