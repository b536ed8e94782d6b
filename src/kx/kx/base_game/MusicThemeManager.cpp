/*
 * Plays themes from two lists: the stack, where the top fades in and covered themes fade out but
 * stay, and the fading list, where popped themes wait until they are silent. push() and pop() set
 * the direction of a fade, and the levels then move in turn_locked(), run by the music thread or
 * by turn(). One mutex guards the lists, the volume and the stop flag. After shutdown() the thread
 * is not started again, so only turn() still moves a fade.
 */
#include "kx/base_game/MusicThemeManager.h"

#include <algorithm>
#include <chrono>

namespace kx {
namespace base_game {

namespace {

constexpr auto kTurnInterval = std::chrono::milliseconds(50);
constexpr float kSilentLevel = 0.0001f;

bool share_a_sound(const BaseMusicTheme& a, const BaseMusicTheme& b) {
    const auto mine = a.sounds();
    const auto theirs = b.sounds();
    for (const sound_system::BaseSound2D* sound : mine) {
        // Sounds are compared by address. Null entries are skipped, or two themes with an empty
        // slot each would seem to share a sound.
        if (sound != nullptr && std::find(theirs.begin(), theirs.end(), sound) != theirs.end()) {
            return true;
        }
    }
    return false;
}

} // namespace

MusicThemeManager& MusicThemeManager::instance() {
    static MusicThemeManager manager;
    return manager;
}

MusicThemeManager::MusicThemeManager() : MusicThemeManager(std::make_shared<system_tools::SimpleTimer>(), true) {}

MusicThemeManager::MusicThemeManager(std::shared_ptr<system_tools::SimpleTimer> timer, bool start_thread)
    : timer_(std::move(timer)) {
    // Starting from the timer's present reading keeps time counted before construction out of the
    // first fade step.
    last_milliseconds_ = timer_->total() / 1000;
    if (start_thread) {
        // Started in the body, when all members are initialised: run() uses timer_, which is
        // declared after thread_.
        thread_ = std::thread([this] { run(); });
    }
}

MusicThemeManager::~MusicThemeManager() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so that the thread cannot miss it between testing the flag and
        // going to sleep.
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void MusicThemeManager::push(std::shared_ptr<BaseMusicTheme> theme) {
    if (!theme) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stack_.empty()) {
        stack_.back()->set_fading_in(false);
        stack_.back()->on_fade_out();
    }
    stack_.push_back(theme);
    theme->set_volume(volume_);
    theme->apply_volume();
    theme->play();
    theme->apply_volume();
    theme->set_fading_in(true);
    theme->resume();
    take_over_sounds(*theme);
}

void MusicThemeManager::pop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stack_.empty()) {
        return;
    }
    std::shared_ptr<BaseMusicTheme> top = stack_.back();
    top->set_fading_in(false);
    top->on_fade_out();
    fading_.push_back(top);
    stack_.pop_back();
    if (!stack_.empty()) {
        stack_.back()->set_fading_in(true);
        stack_.back()->resume();
        // The popped theme is already in the fading list, so it is dropped at once if it shares a
        // sound with the theme coming back.
        take_over_sounds(*stack_.back());
    }
}

void MusicThemeManager::take_over_sounds(const BaseMusicTheme& theme) {
    // An older theme fading out a sound the new one plays would silence it, and then stop it.
    fading_.erase(std::remove_if(fading_.begin(), fading_.end(),
                                 [&](const std::shared_ptr<BaseMusicTheme>& old) { return share_a_sound(theme, *old); }),
                  fading_.end());
    // Covered themes have to stay for a later pop(), so they are silenced rather than removed. The
    // theme itself is on the stack too and is skipped by address.
    for (const std::shared_ptr<BaseMusicTheme>& covered : stack_) {
        if (covered.get() != &theme && share_a_sound(theme, *covered)) {
            covered->set_level(0.0f);
        }
    }
}

void MusicThemeManager::set_volume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Remembered for themes pushed later.
    volume_ = volume;
    for (const std::shared_ptr<BaseMusicTheme>& theme : stack_) {
        theme->set_volume(volume);
        theme->apply_volume();
    }
}

float MusicThemeManager::volume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return volume_;
}

void MusicThemeManager::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::shared_ptr<BaseMusicTheme>& theme : stack_) {
            theme->stop();
        }
        for (const std::shared_ptr<BaseMusicTheme>& theme : fading_) {
            theme->stop();
        }
        stack_.clear();
        fading_.clear();
        stop_ = true;
    }
    wake_.notify_all();
    // Joined only after the lock is released: run() has to take the mutex again before it can see
    // the flag and leave.
    if (thread_.joinable()) {
        thread_.join();
    }
    thread_ = std::thread();
}

void MusicThemeManager::turn() {
    std::lock_guard<std::mutex> lock(mutex_);
    turn_locked();
}

void MusicThemeManager::turn_locked() {
    timer_->update();
    const uint64_t now = timer_->total() / 1000;
    // Seconds since the last turn: readings of 12000 and 12050 give 0.05.
    const float dt = static_cast<float>(now - last_milliseconds_) / 1000.0f;
    last_milliseconds_ = now;
    // Covered themes are stepped as well, or they would never finish fading out.
    for (const std::shared_ptr<BaseMusicTheme>& theme : stack_) {
        theme->fade_step(dt);
    }
    for (auto it = fading_.begin(); it != fading_.end();) {
        (*it)->fade_step(dt);
        // Falling below the threshold is enough, the level need not reach exactly 0; erasing gives
        // up this list's hold on the theme.
        if ((*it)->level() < kSilentLevel) {
            it = fading_.erase(it);
        } else {
            ++it;
        }
    }
}

void MusicThemeManager::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        turn_locked();
        // The wait releases the mutex, which lets the other calls in between turns. A stop ends it
        // early; other wake-ups do not.
        wake_.wait_for(lock, kTurnInterval, [this] { return stop_; });
    }
}

std::vector<std::shared_ptr<BaseMusicTheme>> MusicThemeManager::stack() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The list is copied under the lock, so the caller can walk it freely, but the themes in it
    // are shared with the music thread.
    return stack_;
}

std::vector<std::shared_ptr<BaseMusicTheme>> MusicThemeManager::fading() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fading_;
}

} // namespace base_game
} // namespace kx
