// A child process saves the options and the profiles over and over and is killed
// at random moments; every file must then hold either its old or its new content.

#include "kx/base_game/OptionsFile.h"
#include "kx/base_game/Profile.h"
#include "kx/base_game/ProfilesManagerProvider.h"

#include "support/UserFolderFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using kx::base_game::OptionsFile;
using kx::base_game::ProfilesManagerProvider;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Forking an instrumented process is slow; the figure comes from the plain build.
constexpr int kKills = 30;
#else
constexpr int kKills = 200;
#endif
constexpr int kGameItems = 500; // makes a profile file of about 15 KB

class SavingUnderKillTest : public kx::test_support::UserFolderFixture {
protected:
    // A memory-backed folder when there is one: the kills test the program's
    // writes, not the disk, and syncing a real disk 200 times is slow.
    std::filesystem::path base_folder() const override {
        std::error_code error;
        if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0) {
            return "/dev/shm";
        }
        return UserFolderFixture::base_folder();
    }

    void SetUp() override {
        UserFolderFixture::SetUp();
        handler_.children = kGameItems;
        provider_ = ProfilesManagerProvider::create(&handler_);
        provider_->manager()->add_profile(L"Ann");
        provider_->manager()->set_save_enabled(true);
        config_ = OptionsFile::get_or_create(OptionsFile::registry(), "config");
    }

    static std::string padding(long generation) {
        return std::string(20000 + generation % 5000, static_cast<char>('a' + generation % 26));
    }

    void save_generation(long generation) {
        config_->string_parameter("test.generation", "")->value = std::to_string(generation);
        config_->string_parameter("test.padding", "")->value = padding(generation);
        OptionsFile::save_all(OptionsFile::registry());
        handler_.state = std::to_string(generation);
        provider_->save();
    }

    static std::string options_text(long generation) {
        return "test.generation=" + std::to_string(generation) + "\ntest.padding=" + padding(generation) + "\n";
    }

    // The exact bytes of Ann's profile file at a generation.
    static std::string profile_bytes(long generation) {
        kx::test_support::RecordingHandler handler;
        handler.children = kGameItems;
        handler.state = std::to_string(generation);
        kx::base_game::Profile profile(L"Ann", &handler);
        std::ostringstream out;
        profile.save(out);
        return out.str();
    }

    // The generation a file's content belongs to, or -1 when it matches none.
    static long options_generation(const std::string& text) {
        const std::string prefix = "test.generation=";
        if (text.compare(0, prefix.size(), prefix) != 0) return -1;
        const long generation = std::atol(text.c_str() + prefix.size());
        return text == options_text(generation) ? generation : -1;
    }

    long profile_generation(const std::string& bytes) const {
        kx::test_support::RecordingHandler reader;
        kx::base_game::Profile profile(L"", &reader);
        std::istringstream in(bytes);
        profile.load(in);
        if (reader.calls.size() != 1 || reader.calls[0].compare(0, 5, "load:") != 0) return -1;
        const long generation = std::atol(reader.state.c_str());
        return bytes == profile_bytes(generation) ? generation : -1;
    }

    kx::test_support::RecordingHandler handler_;
    std::shared_ptr<ProfilesManagerProvider> provider_;
    OptionsFile* config_ = nullptr;
};

// Kills the child whatever happens to the test.
struct ChildGuard {
    pid_t pid;
    ~ChildGuard() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST_F(SavingUnderKillTest, EveryFileIsOldOrNewAfterAKill) {
    save_generation(0);
    const std::string list_text = read_file(user_file("default.pm"));
    ASSERT_FALSE(list_text.empty());

    // The kills spread over the time a child takes for its first two saves (the
    // first is the slowest, as the child touches its copy of the memory).
    std::chrono::microseconds span{0};
    for (long g = 1; g <= 3; ++g) {
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        const auto start = std::chrono::steady_clock::now();
        ChildGuard child{fork()};
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            save_generation(g);
            save_generation(g);
            char byte = 1;
            _exit(write(done[1], &byte, 1) == 1 ? 0 : 1);
        }
        char byte = 0;
        ASSERT_EQ(read(done[0], &byte, 1), 1);
        span = std::max(span, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
        close(done[0]);
        close(done[1]);
    }
    std::uniform_int_distribution<long> delay(0, span.count());
    std::mt19937 random(20240611);

    long options_seen = options_generation(read_file(user_file("config.dat")));
    long profile_seen = profile_generation(read_file(user_file("profile_0.profile")));
    int intact = 0, options_new = 0, profile_new = 0, temporary_left = 0;
    for (int kill_number = 1; kill_number <= kKills; ++kill_number) {
        ChildGuard child{fork()};
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            for (long g = kill_number * 1000000L;; ++g) save_generation(g);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child.pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
        child.pid = 0;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed on its own";

        const long options = options_generation(read_file(user_file("config.dat")));
        const long profile = profile_generation(read_file(user_file("profile_0.profile")));
        const bool list_ok = read_file(user_file("default.pm")) == list_text;
        EXPECT_GE(options, options_seen) << "kill " << kill_number;
        EXPECT_GE(profile, profile_seen) << "kill " << kill_number;
        EXPECT_TRUE(list_ok) << "kill " << kill_number;
        if (options >= options_seen && profile >= profile_seen && list_ok) {
            ++intact;
        }
        options_new += options > options_seen;
        profile_new += profile > profile_seen;
        temporary_left += exists(user_file("temp_options_file")) || exists(user_file("temp_profile_file")) ||
                          exists(user_file("temp_profile_manager_file"));
        options_seen = std::max(options_seen, options);
        profile_seen = std::max(profile_seen, profile);
    }
    std::cout << "[ reliability ] " << intact << " of " << kKills << " kills left every file whole; options new after "
              << options_new << ", profile new after " << profile_new << ", a temporary file left by "
              << temporary_left << "\n";
    RecordProperty("kills_with_every_file_whole", intact);
    EXPECT_EQ(intact, kKills);
}

} // namespace
