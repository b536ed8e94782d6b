#pragma once

namespace kx {
namespace application {

// An application the program entry runs: made, initialised, turned while it
// runs, shut down by its destructor.
class BaseApplication {
public:
    using InstanceHandle = void*;

    virtual ~BaseApplication() = default;
    virtual bool init(InstanceHandle instance) = 0;
    virtual void shutdown() = 0;
    virtual void tick() = 0;
    virtual bool is_running() const = 0;
};

} // namespace application
} // namespace kx
