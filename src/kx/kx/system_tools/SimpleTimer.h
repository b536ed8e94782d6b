#pragma once

#include "kx/system_tools/BaseTimer.h"

#include <cstdint>
#include <functional>

namespace kx {
namespace system_tools {

// Accumulates elapsed microseconds on the performance counter.
class SimpleTimer : public BaseTimer {
public:
    using Counter = std::function<int64_t()>;

    SimpleTimer();
    // Tests inject their own counter and frequency.
    SimpleTimer(Counter counter, int64_t frequency);

    uint32_t update() override;
    void restart() override;

    uint64_t total() const { return total_; }
    uint64_t previous_total() const { return previous_total_; }

private:
    Counter counter_;
    uint64_t previous_total_ = 0;
    uint64_t total_ = 0;
    int64_t frequency_;
    int64_t last_counter_;
};

} // namespace system_tools
} // namespace kx
