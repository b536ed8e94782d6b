/*
 * Checks that a background desktop hands registry calls on at once but runs wallpaper actions in
 * order on another thread. A recording desktop underneath keeps each call as text, and the
 * subclass here adds the thread of each action. The vectors have no lock in this code, so the test
 * reads them either before an action is queued or after wait_for_background_desktop returns.
 */
#include "platform/desktop/BackgroundDesktop.h"
#include "platform/desktop/RecordingDesktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using namespace platform::desktop;

// Records the thread each wallpaper action ran on.
class ThreadRecordingDesktop : public RecordingDesktop {
public:
    bool system_parameters_info(uint32_t action, uint32_t parameter, const void* data, uint32_t flags) override {
        threads.push_back(std::this_thread::get_id());
        return RecordingDesktop::system_parameters_info(action, parameter, data, flags);
    }
    std::vector<std::thread::id> threads;
};

TEST(BackgroundDesktop, ValuesAreStoredAtOnceAndTheActionsRunInOrderOnAnotherThread) {
    auto desktop = std::make_shared<ThreadRecordingDesktop>();
    BackgroundDesktop background(desktop);
    const DesktopSystem::Key key = background.open_key("Control Panel\\Desktop", KEY_SET_VALUE);
    EXPECT_TRUE(background.set_value(key, std::string("TileWallpaper"), REG_SZ, std::string("0"), 2));
    background.close_key(key);
    // The three calls are the open, the set and the close; no action is queued yet, so this read
    // meets no other thread.
    EXPECT_EQ(desktop->calls.size(), 3u) << "stored in the caller's thread";
    for (uint32_t flags : {1u, 3u}) EXPECT_TRUE(background.system_parameters_info(SPI_SETDESKWALLPAPER, 0, nullptr, flags));
    // Any other action is refused at once, as the desktops refuse it.
    EXPECT_FALSE(background.system_parameters_info(SPI_SETDESKWALLPAPER + 1, 0, nullptr, 3));
    wait_for_background_desktop();
    // Three registry calls and two actions. The refused action left no entry, and the two flag
    // values come out in the order they went in.
    ASSERT_EQ(desktop->calls.size(), 5u);
    EXPECT_EQ(desktop->calls[3], "system_parameters_info 20 0 null 1");
    EXPECT_EQ(desktop->calls[4], "system_parameters_info 20 0 null 3");
    ASSERT_EQ(desktop->threads.size(), 2u);
    EXPECT_NE(desktop->threads[0], std::this_thread::get_id());

    // A desktop that is not there changes nothing.
    BackgroundDesktop none(nullptr);
    EXPECT_EQ(none.open_key("Control Panel\\Desktop", KEY_SET_VALUE), 0);
    EXPECT_FALSE(none.system_parameters_info(SPI_SETDESKWALLPAPER, 0, nullptr, 3));
    wait_for_background_desktop();
}

} // namespace
