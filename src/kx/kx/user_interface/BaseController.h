#pragma once

namespace kx {
namespace user_interface {

// Runs once per frame from the UI context until it sets its finished flag.
class BaseController {
public:
    virtual ~BaseController() = default;
    virtual void update(float dt) = 0;

    bool finished = false;
};

} // namespace user_interface
} // namespace kx
