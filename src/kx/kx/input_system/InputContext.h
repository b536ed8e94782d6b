#pragma once

#include "kx/input_system/InputEvent.h"
#include "kx/input_system/InputEventListener.h"

#include <map>
#include <memory>
#include <vector>

namespace kx {
namespace input_system {

// One set of subscriptions. A listener may be subscribed several times; each
// entry receives the event once. Subscriptions are never removed.
class InputContext {
public:
    using Listeners = std::vector<std::shared_ptr<InputEventListener>>;

    void subscribe(const EventKey& key, const std::shared_ptr<InputEventListener>& listener) {
        event_listeners[key].push_back(listener);
    }
    void subscribe_characters(int32_t device_class, const std::shared_ptr<InputEventListener>& listener) {
        character_listeners[device_class].push_back(listener);
    }

    std::map<EventKey, Listeners> event_listeners;
    std::map<int32_t, Listeners> character_listeners;
};

} // namespace input_system
} // namespace kx
