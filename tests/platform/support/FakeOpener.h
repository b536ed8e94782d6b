#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace platform_test {

// A stand-in "xdg-open" placed first on PATH for the life of the object: it
// writes its process id and each argument on a line of its record file, then
// waits a while (or exits at once), so tests can see what the program started.
class FakeOpener {
public:
    FakeOpener(const std::string& folder, bool linger) : folder_(folder), record_(folder + "/opened.txt") {
        std::filesystem::create_directories(folder);
        const std::string script = folder + "/xdg-open";
        {
            std::ofstream out(script);
            out << "#!/bin/sh\n"
                << "{ echo \"$$\"; for a in \"$@\"; do echo \"$a\"; done; } > '" << record_ << ".tmp'\n"
                << "mv '" << record_ << ".tmp' '" << record_ << "'\n"
                << (linger ? "exec sleep 30 </dev/null >/dev/null 2>&1\n" : "");
        }
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        old_path_ = path ? path : "";
        setenv("PATH", (folder + ":" + old_path_).c_str(), 1);
    }
    ~FakeOpener() {
        setenv("PATH", old_path_.c_str(), 1);
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }

    // The lines recorded (process id first), waiting up to the given time for them.
    std::vector<std::string> wait_for_record(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!std::filesystem::exists(record_) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> lines;
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (!lines.empty()) pid_ = std::atoi(lines[0].c_str());
        return lines;
    }
    bool was_started() const { return std::filesystem::exists(record_); }

private:
    std::string folder_;
    std::string record_;
    std::string old_path_;
    int pid_ = 0;
};

} // namespace platform_test
