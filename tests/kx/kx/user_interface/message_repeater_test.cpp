/*
 * Feeds a key repeater with hand-made frame times and checks on which frames the focused control
 * hears a message. The receiver writes each message it gets into a log, and the tests compare
 * frame numbers and log lines. A start, a number of updates and a stop make up one round.
 */
#include "kx/Exception.h"
#include "kx/user_interface/MessageRepeaterController.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "support/RecordingControls.h"

#include <gtest/gtest.h>

namespace {

using kx::user_interface::MessageRepeaterController;
using kx::user_interface::UserInterfaceContext;
using namespace ui_test;

class RepeaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        receiver = std::make_shared<RecordingControl>("k", &context, &log);
        context.root_control()->add_child(receiver);
        context.take_focus(receiver.get());
        // Attaching and focusing go through hooks that the receiver records, so the log is emptied
        // for the exact comparisons in the tests.
        log.clear();
    }
    // Frames of 1/16 s: exact in binary, so the delays fall on known frames.
    std::vector<int> frames_with_repeats(int frames) {
        std::vector<int> hits;
        for (int f = 1; f <= frames; ++f) {
            const size_t before = log.size();
            repeater.update(0.0625f);
            // Frames count from 1, and a frame with several messages still counts once.
            if (log.size() != before) hits.push_back(f);
        }
        return hits;
    }

    UserInterfaceContext context{nullptr};
    Log log;
    std::shared_ptr<RecordingControl> receiver;
    // Declared after the context whose address it takes, so it is built later and destroyed first.
    MessageRepeaterController repeater{&context};
};

TEST_F(RepeaterTest, RepeatsAfterTheFirstDelayThenAtTheInterval) {
    // Each interval starts at the frame that fired: 0.1 s is 1.6 frames, so the fourth hit is
    // frame 18. Carrying the remainder over would put it at 1.05 s, frame 17.
    repeater.start_repeat(Message::of_kind(kx::user_interface::kBackspace));
    // 0.75 s is frame 12; 0.1 s later falls within frame 14, then every two frames.
    EXPECT_EQ(frames_with_repeats(18), (std::vector<int>{12, 14, 16, 18}));
    EXPECT_EQ(log.back(), "k:command(9)");
    repeater.stop_repeat(Message::of_kind(kx::user_interface::kBackspace));
    // Twenty frames are 1.25 s, longer than the first delay, so a repeat still running would show.
    EXPECT_TRUE(frames_with_repeats(20).empty());
}

TEST_F(RepeaterTest, TheNewestKeyWinsAndOnlyItsReleaseStopsIt) {
    repeater.start_repeat(Message::of_kind(kx::user_interface::kLeft));
    repeater.start_repeat(Message::of_kind(kx::user_interface::kRight));
    repeater.stop_repeat(Message::of_kind(kx::user_interface::kLeft));
    ASSERT_TRUE(repeater.is_repeating());
    EXPECT_EQ(frames_with_repeats(12), (std::vector<int>{12}));
    EXPECT_EQ(log, (Log{"k:command(12)"}));
    repeater.stop_repeat(Message::of_kind(kx::user_interface::kRight));
    EXPECT_FALSE(repeater.is_repeating());
}

TEST_F(RepeaterTest, ACharacterRepeatStopsOnlyForTheSameCharacter) {
    repeater.start_repeat(Message::of_character(L'a'));
    repeater.stop_repeat(Message::of_character(L'b'));
    EXPECT_EQ(frames_with_repeats(12), (std::vector<int>{12}));
    EXPECT_EQ(log, (Log{"k:symbol(97)"}));
    repeater.stop_repeat(Message::of_character(L'a'));
    EXPECT_FALSE(repeater.is_repeating());
}

TEST_F(RepeaterTest, CursorKindsCannotRepeat) {
    try {
        repeater.start_repeat(Message::at(6, 1, 1));
        FAIL() << "no exception";
    } catch (const kx::Exception& e) {
        EXPECT_EQ(e.message().argument(0).text(), "MessageRepeaterController");
        EXPECT_EQ(e.message().argument(1).number(), 41);
        EXPECT_EQ(e.message().argument(2).text(), "Non repeateble message");
    }
    EXPECT_FALSE(repeater.is_repeating());
}

} // namespace
