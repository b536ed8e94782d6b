#pragma once

#include "kx/user_interface/BaseController.h"
#include "kx/user_interface/Message.h"

namespace kx {
namespace user_interface {

class UserInterfaceContext;

// Re-sends the held key: first after a delay, then at a fixed interval.
class MessageRepeaterController : public BaseController {
public:
    static constexpr float kFirstDelay = 0.75f;
    static constexpr float kRepeatInterval = 0.1f;

    explicit MessageRepeaterController(UserInterfaceContext* context);

    // Kinds 8 to 23 only; anything else is a programming error.
    void start_repeat(const Message& message);
    void stop_repeat(const Message& message);
    void update(float dt) override;

    bool is_repeating() const { return repeated_ != nullptr; }
    const Message* repeated_message() const { return repeated_; }

private:
    UserInterfaceContext* context_;
    Message command_ = Message::of_kind(kBackspace);
    Message character_ = Message::of_kind(kCharacter);
    Message* repeated_ = nullptr;
    float repeat_interval_ = kRepeatInterval;
    float first_delay_ = kFirstDelay;
    float countdown_ = kFirstDelay;
};

} // namespace user_interface
} // namespace kx
