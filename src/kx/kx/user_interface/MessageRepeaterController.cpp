/*
 * Re-sends a held key's message through the context as time passes. start_repeat copies the kind
 * or character into one of two stored messages and points repeated_ at it, update counts down and
 * dispatches, and stop_repeat clears the pointer. One message repeats at a time, so a new start
 * replaces the former.
 */
#include "kx/user_interface/MessageRepeaterController.h"

#include "kx/Exception.h"
#include "kx/user_interface/UserInterfaceContext.h"

namespace kx {
namespace user_interface {

MessageRepeaterController::MessageRepeaterController(UserInterfaceContext* context) : context_(context) {}

void MessageRepeaterController::start_repeat(const Message& message) {
    if (message.kind == kCharacter) {
        character_.x = message.x;
        repeated_ = &character_;
    } else if (is_command_kind(message.kind)) {
        command_.kind = message.kind;
        repeated_ = &command_;
    } else {
        throw make_unreachable("MessageRepeaterController", 41, "Non repeateble message");
    }
    countdown_ = first_delay_;
}

void MessageRepeaterController::stop_repeat(const Message& message) {
    // Letting go of an earlier key must not stop the one that replaced it.
    if (!repeated_ || repeated_->kind != message.kind) return;
    if (message.kind == kCharacter) {
        if (repeated_->character() != message.character()) return;
    } else if (!is_command_kind(message.kind)) {
        throw make_unreachable("MessageRepeaterController", 69, "Non repeateble message");
    }
    repeated_ = nullptr;
}

void MessageRepeaterController::update(float dt) {
    if (!repeated_) return;
    countdown_ -= dt;
    if (countdown_ <= 0.0f) {
        // Set anew and not added to: a step of 0.5 against an interval of 0.1 sends one message,
        // not five.
        countdown_ = repeat_interval_;
        // A copy: the dispatch may start or stop a repeat.
        const Message message = *repeated_;
        if (context_) context_->dispatch_message(message);
    }
}

} // namespace user_interface
} // namespace kx
