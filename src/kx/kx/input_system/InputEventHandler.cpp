/*
 * Routes events and characters to the subscribers in the current context, in order of
 * subscription. Without a current context, or without a matching entry, they are dropped.
 */
#include "kx/input_system/InputEventHandler.h"

namespace kx {
namespace input_system {

void InputEventHandler::dispatch(const InputEvent& event) {
    if (!current_) return;
    // All three key fields must match; the value plays no part in the lookup.
    const auto found = current_->event_listeners.find(
        EventKey{event.device_class, event.event_type, event.input_index});
    if (found == current_->event_listeners.end()) return;
    // A copy: a listener may subscribe others while it runs.
    const InputContext::Listeners listeners = found->second;
    for (const auto& listener : listeners) listener->on_input_event(event);
}

void InputEventHandler::dispatch_character(int32_t device_class, wchar_t character) {
    if (!current_) return;
    const auto found = current_->character_listeners.find(device_class);
    if (found == current_->character_listeners.end()) return;
    // Copied for the same reason as in dispatch; the copy also keeps the listeners alive during
    // the calls.
    const InputContext::Listeners listeners = found->second;
    for (const auto& listener : listeners) listener->on_character(character);
}

void InputEventHandler::set_context(int32_t number, const std::shared_ptr<InputContext>& context) {
    // Read before the insertion, which makes the map non-empty. Later calls, even for the same
    // number, leave current_ alone.
    const bool had_none = contexts_.empty();
    contexts_[number] = context;
    if (had_none) current_ = context;
}

std::shared_ptr<InputContext> InputEventHandler::context(int32_t number) const {
    const auto found = contexts_.find(number);
    return found == contexts_.end() ? std::shared_ptr<InputContext>() : found->second;
}

} // namespace input_system
} // namespace kx
