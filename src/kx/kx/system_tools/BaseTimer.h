/*
 * Interface for reading and restarting a clock, whatever source it counts.
 */
#pragma once

#include <cstdint>

namespace kx {
namespace system_tools {

class BaseTimer {
public:
    virtual ~BaseTimer() = default;
    virtual uint32_t update() = 0;
    virtual void restart() = 0;
};

} // namespace system_tools
} // namespace kx
