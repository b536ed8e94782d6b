#pragma once

#include "kx/base_game/BaseMusicTheme.h"
#include "kx/system_tools/SimpleTimer.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kx {
namespace base_game {

// Keeps the music themes on a stack (the top is heard) and runs the music thread,
// which every 50 ms advances the fades and refills the streamed sounds. Lock order:
// this manager's lock, then a sound's, then the decoder's.
class MusicThemeManager {
public:
    // The process-wide manager; its first use starts the music thread.
    static MusicThemeManager& instance();

    MusicThemeManager();
    // Tests give their own timer, and turn the thread by hand when it is not started.
    MusicThemeManager(std::shared_ptr<system_tools::SimpleTimer> timer, bool start_thread);
    ~MusicThemeManager();

    MusicThemeManager(const MusicThemeManager&) = delete;
    MusicThemeManager& operator=(const MusicThemeManager&) = delete;

    // Covers the top theme (it fades out and stays) and fades the new one in.
    void push(std::shared_ptr<BaseMusicTheme> theme);
    // Fades the top theme out for good and the one under it back in.
    void pop();
    // The music volume of every theme on the stack; themes fading out for good keep theirs.
    void set_volume(float volume);
    float volume() const;
    // Stops every theme and ends the music thread.
    void shutdown();

    // One turn of the music thread.
    void turn();

    std::vector<std::shared_ptr<BaseMusicTheme>> stack() const;
    std::vector<std::shared_ptr<BaseMusicTheme>> fading() const;

private:
    void run();
    void turn_locked();
    // A theme coming back takes its sounds over from older themes still fading them out.
    void take_over_sounds(const BaseMusicTheme& theme);

    std::vector<std::shared_ptr<BaseMusicTheme>> stack_;
    std::vector<std::shared_ptr<BaseMusicTheme>> fading_;
    bool stop_ = false;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    std::shared_ptr<system_tools::SimpleTimer> timer_;
    uint64_t last_milliseconds_ = 0;
    float volume_ = 1.0f;
};

} // namespace base_game
} // namespace kx
