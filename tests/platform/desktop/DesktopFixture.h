#pragma once

#include "../../kx/kx/resource_manager/support/TempFolder.h"
#include "../../kx/kx/system_tools/support/EnvironmentGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace desktop_test {

// A scratch folder with stand-in desktop tools that append their name and
// arguments (each in brackets) to a record file. PATH holds only that folder and
// the desktop variables are the test's own, so no real desktop is ever touched.
class DesktopFixture : public ::testing::Test {
protected:
    DesktopFixture() : folder_("desktop"), root_(folder_.native()) {}

    void SetUp() override {
        tools_ = root_ + "/tools";
        std::filesystem::create_directories(tools_);
        record_ = root_ + "/record.txt";
        setenv("PATH", tools_.c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
        unsetenv("DISPLAY");
    }
    void TearDown() override { environment_.restore(); }

    // A tool that records its call; `extra` is shell text run after that.
    void add_tool(const std::string& name, const std::string& extra = std::string()) {
        const std::string path = tools_ + "/" + name;
        {
            std::ofstream out(path);
            out << "#!/bin/sh\n"
                << "{ printf '%s' \"${0##*/}\"; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; printf '\\n'; } >> '"
                << record_ << "'\n"
                << extra << "\n";
        }
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    std::vector<std::string> recorded() const {
        std::vector<std::string> lines;
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    kx::test_support::TempFolder folder_;
    std::string root_;
    std::string tools_;
    std::string record_;

private:
    kx::test_support::EnvironmentGuard environment_{"PATH", "XDG_CURRENT_DESKTOP", "DISPLAY", "XDG_DATA_HOME"};
};

} // namespace desktop_test
