/*
 * Gives a test a real directory of its own, with helpers that write and read files in it and form
 * its native path or URL. The constructor makes the folder and the destructor deletes it.
 */
#pragma once

#include "kx/system_tools/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kx {
namespace test_support {

// A fresh folder below the test output folder for the running test, removed afterwards.
class TempFolder {
public:
    explicit TempFolder(const std::string& area) {
        // This is null when no test is running, so the object must be created within a test or its
        // fixture.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::path(KX_TEST_OUTPUT_DIR) / area /
                (std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(::getpid()));
        // A crashed run may have left a folder with the same process id.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(path_, ignored);
    }

    std::string native(const std::string& name = "") const { return name.empty() ? path_.string() : (path_ / name).string(); }
    std::wstring wide(const std::string& name = "") const { return system_tools::from_utf8(native(name)); }
    // "file://" URL of the folder, ending with "/".
    std::wstring url() const { return L"file://" + system_tools::from_utf8(path_.string()) + L"/"; }

    void write(const std::string& name, const std::string& bytes) const {
        // Creates parent folders first, so names like "root/inside.txt" work directly.
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream out(native(name), std::ios::binary);
        out << bytes;
    }
    // A missing file reads as an empty string.
    std::string read(const std::string& name) const {
        std::ifstream in(native(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

} // namespace test_support
} // namespace kx
