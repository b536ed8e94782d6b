/*
 * Drives an InputDeviceManager with a scripted device and checks which listeners hear what, and in
 * which order. A test queues index and value pairs in the device's pending list; update_devices()
 * polls the device, whose poll() passes them to change_input(), and the resulting events reach
 * recorders subscribed on the manager's context. Characters skip the polling and are sent at once
 * through dispatch_character().
 */
#include "kx/input_system/InputDeviceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kx::input_system;

// Keeps what it hears for comparison. The log may be null; recorders that share one show the order
// of calls between them, and it must outlive their last event.
class Recorder : public InputEventListener {
public:
    explicit Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void on_input_event(const InputEvent& e) override {
        events.push_back(e);
        if (log_) log_->push_back(name_);
    }
    void on_character(wchar_t c) override { characters.push_back(c); }

    std::vector<InputEvent> events;
    std::wstring characters;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// A device whose inputs change when the test says so.
class ScriptedDevice : public BaseInputDevice {
public:
    // The tests use index 0 as a button and 8 and 9 as axes; their pending pairs and event keys
    // must name these indices.
    explicit ScriptedDevice(int32_t device_class) : BaseInputDevice(device_class) {
        add_input(std::make_shared<DiscreteInput>(0));
        add_input(std::make_shared<AnalogInput>(8));
        add_input(std::make_shared<AnalogInput>(9));
    }
    void dispatch_event(int32_t index, int32_t type) override { send_event(index, type); }
    void dispatch_character(wchar_t c) override { send_character(c); }
    void poll() override {
        ++polls;
        for (auto& change : pending) change_input(change.first, change.second);
        pending.clear();
    }
    std::vector<std::pair<int32_t, int32_t>> pending;
    int polls = 0;
};

class InputSystemTest : public ::testing::Test {
protected:
    // No context is created here, so a test that expects events has to call manager.context()
    // first.
    void SetUp() override {
        device = std::make_shared<ScriptedDevice>(kWindowMouse);
        manager.add_device(device);
    }

    InputDeviceManager manager;
    std::shared_ptr<ScriptedDevice> device;
};

TEST_F(InputSystemTest, ListenersGetOnlyTheEventsOfTheirKey) {
    auto context = manager.context();
    auto pressed = std::make_shared<Recorder>("p", nullptr);
    auto changed_x = std::make_shared<Recorder>("x", nullptr);
    context->subscribe(EventKey{kWindowMouse, kPressed, 0}, pressed);
    context->subscribe(EventKey{kWindowMouse, kValueChanged, 8}, changed_x);

    device->pending = {{0, 1}, {8, 300}, {8, 300}, {9, 40}, {0, 0}};
    manager.update_devices();
    // Five changes leave one event per listener: the second 300 changes nothing, axis 9 has no
    // subscriber, and the release is of another type.
    EXPECT_EQ(pressed->events, (std::vector<InputEvent>{{7, 1, 0, 0, 1}}));
    EXPECT_EQ(changed_x->events, (std::vector<InputEvent>{{7, 0, 8, 8, 300}}));
}

TEST_F(InputSystemTest, ListenersOfOneKeyRunInSubscriptionOrderOncePerEntry) {
    auto context = manager.context();
    std::vector<std::string> order;
    auto a = std::make_shared<Recorder>("a", &order);
    auto b = std::make_shared<Recorder>("b", &order);
    const EventKey key{kWindowMouse, kReleased, 0};
    context->subscribe(key, a);
    context->subscribe(key, b);
    // A second subscription of the same listener is a separate entry, so it is called again, after
    // b.
    context->subscribe(key, a);
    device->pending = {{0, 1}, {0, 0}};
    manager.update_devices();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(InputSystemTest, EverythingIsDroppedWithoutAContextAndTheFirstContextStaysCurrent) {
    auto early = std::make_shared<Recorder>("e", nullptr);
    // Registered while no context exists, so this listener is not remembered: it misses 'q' and
    // also the later 'z'.
    manager.add_character_listener(early);
    device->pending = {{0, 1}};
    manager.update_devices();
    device->dispatch_character(L'q');

    auto first = manager.context();
    auto second = manager.context();
    EXPECT_EQ(manager.event_handler()->current_context(), first);
    // The newest context takes index 0 while the current one stays the first, which is why the
    // listener below subscribes there.
    EXPECT_EQ(manager.event_handler()->context(0), second);
    auto late = std::make_shared<Recorder>("l", nullptr);
    first->subscribe_characters(kWindowMouse, late);
    device->dispatch_character(L'z');
    EXPECT_TRUE(early->characters.empty());
    EXPECT_EQ(late->characters, L"z");
}

TEST_F(InputSystemTest, DevicesArePolledInTheOrderTheyWereAdded) {
    auto other = std::make_shared<ScriptedDevice>(kDirectInputKeyboard);
    manager.add_device(other);
    manager.update_devices();
    manager.update_devices();
    EXPECT_EQ(device->polls, 2);
    EXPECT_EQ(other->polls, 2);
    EXPECT_EQ(manager.devices().front(), device);
    // Updating a manager without devices must simply return.
    InputDeviceManager empty;
    empty.update_devices();
}

} // namespace
