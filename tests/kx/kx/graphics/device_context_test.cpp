/*
 * Exercises the device list and the free functions that work on a device. Registering a device
 * writes its position back into the device as its index; unregistering empties the entry without
 * moving the others, so indices already handed out still match. The tests read both sides of that
 * link, context.device(i) and device_index().
 */
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics/device_calls.h"

#include "support/StubGraphicsDevice.h"

#include <gtest/gtest.h>

namespace {

using kx::graphics::GraphicsDeviceContext;
using kx_test::StubGraphicsDevice;

TEST(GraphicsDeviceContextTest, RegistrationTakesTheFirstEmptyEntry) {
    GraphicsDeviceContext context;
    StubGraphicsDevice a, b, c, d;
    ASSERT_TRUE(context.register_device(&a));
    ASSERT_TRUE(context.register_device(&b));
    ASSERT_TRUE(context.register_device(&c));
    context.unregister_device(&b);
    // size() counts entries, including the emptied one, so it stays at 3 after b is removed.
    EXPECT_EQ(context.size(), 3u);
    EXPECT_EQ(context.device(1), nullptr);

    // A preset index of 99 shows that registration overwrites it with the entry taken.
    d.set_device_index(99);
    ASSERT_TRUE(context.register_device(&d));
    EXPECT_EQ(d.device_index(), 1);
    EXPECT_EQ(context.device(1), &d);
    EXPECT_EQ(context.device(2), &c);
    EXPECT_EQ(context.device(3), nullptr);
}

TEST(GraphicsDeviceContextTest, AFullListGrowsUpToTheByteIndex) {
    GraphicsDeviceContext context;
    std::vector<std::unique_ptr<StubGraphicsDevice>> devices;
    for (int i = 0; i < 2; ++i) {
        devices.push_back(std::make_unique<StubGraphicsDevice>());
        context.register_device(devices.back().get());
    }
    StubGraphicsDevice third;
    ASSERT_TRUE(context.register_device(&third));
    EXPECT_EQ(third.device_index(), 2);

    // Entry 2 belongs to third, so the loop fills from entry 3 until the last device has index
    // 255, the largest value a byte holds.
    while (context.size() < GraphicsDeviceContext::kMaxDevices) {
        devices.push_back(std::make_unique<StubGraphicsDevice>());
        ASSERT_TRUE(context.register_device(devices.back().get()));
    }
    EXPECT_EQ(devices.back()->device_index(), 255);
    StubGraphicsDevice one_too_many;
    one_too_many.set_device_index(7);
    EXPECT_FALSE(context.register_device(&one_too_many));
    EXPECT_EQ(one_too_many.device_index(), 7);
    EXPECT_FALSE(context.register_device(nullptr));
}

TEST(GraphicsDeviceContextTest, DeviceCallsToleratAMissingDevice) {
    EXPECT_EQ(kx::graphics::create_texture_call(nullptr), nullptr);
    EXPECT_EQ(kx::graphics::capture_back_buffer_call(nullptr, {0, 0}, {1, 1}), nullptr);
    EXPECT_EQ(kx::graphics::closest_display_mode_call(nullptr, {800, 600}), kx::mathematics::Vector2l(800, 600));
    // device_at() takes no context argument, so it depends on the one set here; with none set it
    // returns null.
    kx::graphics::set_graphics_device_context(nullptr);
    EXPECT_EQ(kx::graphics::device_at(0), nullptr);
}

} // namespace
