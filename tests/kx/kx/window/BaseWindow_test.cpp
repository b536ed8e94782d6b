/*
 * Checks that creating a window stores size, position and a zero window state, hands the instance
 * to init, and takes its running flag from init's answer; a scripted subclass copies what init
 * could see and returns a preset result.
 */
#include "kx/window/BaseWindow.h"

#include <gtest/gtest.h>

namespace {

using kx::mathematics::Vector2l;

// Records what init saw and answers as told.
class ScriptedWindow : public kx::window::BaseWindow {
public:
    explicit ScriptedWindow(bool result) : result_(result) {}

    bool process_messages() override { return true; }
    bool init(InstanceHandle instance) override {
        // Copied inside init because the values after create could not show whether the geometry
        // was stored before the call or after it.
        seen_size = size();
        seen_position = position();
        seen_instance = instance;
        return result_;
    }
    void minimize() override {}
    void fill_screen() override {}
    void close() override {}
    void apply_size() override {}
    void apply_position() override {}
    void activate() override {}

    void set_state(int32_t state) { window_state_ = state; }

    Vector2l seen_size;
    Vector2l seen_position;
    InstanceHandle seen_instance = nullptr;

private:
    bool result_;
};

TEST(BaseWindowTest, CreateStoresTheGeometryBeforeInitAndRunsAsInitSays) {
    for (bool result : {true, false}) {
        ScriptedWindow window(result);
        EXPECT_FALSE(window.is_running());
        EXPECT_EQ(window.position(), Vector2l(0, 0));
        // A non-zero state beforehand makes create's reset to 0 visible.
        window.set_state(2);
        int instance = 0;
        EXPECT_EQ(window.create(Vector2l(800, 600), Vector2l(12, 34), &instance), result);
        EXPECT_EQ(window.seen_size, Vector2l(800, 600));
        EXPECT_EQ(window.seen_position, Vector2l(12, 34));
        EXPECT_EQ(window.seen_instance, &instance);
        EXPECT_EQ(window.is_running(), result);
        EXPECT_EQ(window.window_state(), 0);
        EXPECT_EQ(window.handle(), nullptr);
    }
}

} // namespace
