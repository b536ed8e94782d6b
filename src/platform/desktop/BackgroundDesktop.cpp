/*
 * Key and value calls go straight to the wrapped desktop in the caller's thread, while the
 * wallpaper action becomes a job for one worker shared by every BackgroundDesktop in the process.
 * The worker starts a thread when a job finds none running and lets it end once the queue is
 * empty; one mutex guards the queue, the thread and the running flag. Values must be stored before
 * the wallpaper action is asked for, since the job may run at once.
 */
#include "platform/desktop/BackgroundDesktop.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {
namespace desktop {

namespace {

// One thread at a time runs the queued actions and ends when the queue is
// empty; the last one is joined by the next start, a wait, or the program's end.
class Worker {
public:
    ~Worker() { wait(); }

    void post(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        if (running_) return;
        // running_ is false here, so the old thread has already let go of the mutex for the last
        // time, and joining it under the lock cannot deadlock. Assigning over a joinable
        // std::thread would end the program.
        if (thread_.joinable()) thread_.join();
        running_ = true;
        thread_ = std::thread([this] { run(); });
    }

    void wait() {
        std::thread finished;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            idle_.wait(lock, [this] { return !running_; });
            // Taken out under the lock but joined outside it, so a post meanwhile can start a
            // fresh thread and a second waiter finds nothing to join.
            finished = std::move(thread_);
        }
        if (finished.joinable()) finished.join();
    }

    bool has_thread() {
        std::lock_guard<std::mutex> lock(mutex_);
        return thread_.joinable();
    }

private:
    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // The empty check and the flag change share one lock with post, so a new job is
                // either seen here or starts a new thread.
                if (jobs_.empty()) {
                    running_ = false;
                    idle_.notify_all();
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            try {
                job();
            } catch (...) {
                // The wallpaper is left as it was; the game goes on.
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    std::thread thread_;
    bool running_ = false;
};

Worker& worker() {
    static Worker instance;
    return instance;
}

} // namespace

BackgroundDesktop::BackgroundDesktop(std::shared_ptr<DesktopSystem> desktop) : desktop_(std::move(desktop)) {}

DesktopSystem::Key BackgroundDesktop::open_key(const std::string& sub_key, uint32_t access) {
    return desktop_ ? desktop_->open_key(sub_key, access) : 0;
}

bool BackgroundDesktop::set_value(Key key, const std::wstring& name, uint32_t type, const std::wstring& data,
                                  uint32_t size) {
    return desktop_ && desktop_->set_value(key, name, type, data, size);
}

bool BackgroundDesktop::set_value(Key key, const std::string& name, uint32_t type, const std::string& data,
                                  uint32_t size) {
    return desktop_ && desktop_->set_value(key, name, type, data, size);
}

void BackgroundDesktop::close_key(Key key) {
    if (desktop_) desktop_->close_key(key);
}

bool BackgroundDesktop::system_parameters_info(uint32_t action, uint32_t parameter, const void* data,
                                               uint32_t flags) {
    // Only the wallpaper action exists, and it takes no data that could go stale.
    if (!desktop_ || action != SPI_SETDESKWALLPAPER || parameter != 0 || data != nullptr) return false;
    // The job holds its own reference, so the wrapped desktop lives until the action has run, even
    // if this object goes first.
    std::shared_ptr<DesktopSystem> desktop = desktop_;
    worker().post([desktop, action, flags] { desktop->system_parameters_info(action, 0, nullptr, flags); });
    return true;
}

void wait_for_background_desktop() { worker().wait(); }

bool background_desktop_has_thread() { return worker().has_thread(); }

} // namespace desktop
} // namespace platform
