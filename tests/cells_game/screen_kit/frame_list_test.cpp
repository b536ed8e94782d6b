/*
 * Checks a control that plays a list of frames: how it finds its pictures, how long each frame
 * lasts, and what it shows as time passes. The fixture registers a context that makes small
 * textures on request, and load parses an inline document into a control that asks that context
 * for its pictures. Updates then move the elapsed time, which selects the shown frame, and a
 * repeat count and an end callback decide what happens when a pass is over. The random generator
 * is shared, so tests that depend on drawn values rely on its seed.
 */
#include "cells_game/screen_kit/FrameListControl.h"

#include "../../kx/kx/render_system/support/RecordingDevice.h"
#include "support/SceneData.h"

#include "kx/graphics/BaseTexture.h"
#include "kx/resource_manager/BaseResourceContext.h"
#include "kx/system_tools/random.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
namespace rm = resource_manager;

// Frame-list pictures of 20 x 10 pixels for every name but those marked missing.
class PictureContext : public rm::BaseResourceContext {
public:
    using BaseResourceContext::BaseResourceContext;
    std::shared_ptr<rm::BaseResource> on_create_resource(const rm::ResourceId& id) override {
        // The name is noted before the missing check, so requests that fail are listed too, in the
        // order they were made.
        requested.push_back(id.name);
        if (missing.count(id.name)) return nullptr;
        auto texture = std::make_shared<kx_test::RecordingDevice::Texture>(nullptr, 20, 10);
        texture->set_id(id);
        return texture;
    }
    std::vector<std::string> requested;
    std::set<std::string> missing;
};

class FrameLists : public ::testing::Test {
protected:
    FrameLists() {
        pictures = std::make_shared<PictureContext>(data.files);
        data.manager->set_context(rm::FrameListTexture, pictures);
        // The reporter is global and holds a pointer to this fixture. The destructor must clear
        // it, or a later report would write into an object that no longer exists.
        rm::set_missing_resource_reporter([this](const rm::ResourceId& id) {
            if (id.type == rm::FrameListTexture) missing.push_back(id.name);
        });
        // Every test starts from the same random sequence, whatever ran before it.
        system_tools::seed_random(1);
    }
    ~FrameLists() override { rm::set_missing_resource_reporter(nullptr); }

    std::shared_ptr<FrameListControl> load(const std::string& text) {
        xml_parser::XMLFile document(xml_parser::read_xml(text));
        // The name "walker" is both the document's id and the control's name; pictures are named
        // after it unless the animation has a file attribute.
        document.set_id(rm::ResourceId("walker", rm::FrameList, 0));
        auto control = std::make_shared<FrameListControl>(nullptr, "walker");
        control->load(document);
        return control;
    }
    static std::vector<float> durations(const FrameListControl& list) {
        std::vector<float> out;
        for (const auto& frame : list.frames()) out.push_back(frame.duration);
        return out;
    }
    // The frames shown by updates of dt each.
    static std::vector<size_t> play(FrameListControl& list, float dt, int updates) {
        std::vector<size_t> shown;
        for (int i = 0; i < updates; ++i) {
            list.on_update(dt);
            shown.push_back(list.shown_frame());
        }
        return shown;
    }

    test_support::MemoryResources data;
    std::shared_ptr<PictureContext> pictures;
    std::vector<std::string> missing;
};

TEST_F(FrameLists, PicturesAreTakenByStepFromTheStartIndex) {
    const auto list = load("<root><animation frames='10' step='3' start_index='5'/></root>");
    // Here frames counts picture numbers rather than frames: 10 numbers from 5 run to 14, and
    // taking every third gives 5, 8, 11 and 14, so four frames.
    EXPECT_EQ(pictures->requested,
              (std::vector<std::string>{"walker005.png", "walker008.png", "walker011.png", "walker014.png"}));
    ASSERT_EQ(list->frames().size(), 4u);
    EXPECT_EQ(list->frames()[0].size, Vector2f(20, 10));
    EXPECT_EQ(list->size(), Vector2f(20, 10)); // frame 0 shown
    EXPECT_EQ(frame_picture_name("x", 7), "x007.png");
    // The number always takes three digits: 7 is padded to 007, and 1234 keeps only its last
    // three.
    EXPECT_EQ(frame_picture_name("x", 1234), "x234.png");

    // The context adds to this list on every load, so it is emptied before the next document is
    // checked.
    pictures->requested.clear();
    load("<root><animation file='bird_' frames='2'/></root>");
    EXPECT_EQ(pictures->requested, (std::vector<std::string>{"bird_000.png", "bird_001.png"}));
}

TEST_F(FrameLists, TimingFromTimeFrameTimeAndAdjustments) {
    // The time attribute is shared out, 2 s over 4 frames being 0.5 s each, but frame_time wins
    // when both are given. With neither, a frame lasts 1 s. An adjustment without an index applies
    // to frame 0 and one past the end is ignored, which is how the third frames entry still gives
    // 2, 4 and 1.
    const struct {
        const char* document;
        std::vector<float> durations;
    } cases[] = {
        {"<root><animation frames='4' time='2'/></root>", {0.5f, 0.5f, 0.5f, 0.5f}},
        {"<root><animation frames='4' time='2' frame_time='0.1'/></root>", {0.1f, 0.1f, 0.1f, 0.1f}},
        {"<root><animation frames='3'/></root>", {1.0f, 1.0f, 1.0f}},
        {"<root><animation frames='3'/><frames><f index='1' time='4'/><f index='7' time='9'/><f time='2'/></frames>"
         "</root>",
         {2.0f, 4.0f, 1.0f}},
        // Negative durations become 0.
        {"<root><animation frames='2' time='-4'/></root>", {0.0f, 0.0f}},
        {"<root><animation frames='2'/><frames><f index='1' time='-1'/></frames></root>", {1.0f, 0.0f}},
        {"<root><animation frames='2' range='-3'/></root>", {0.0f, 0.0f}},
        // A step below 1 counts as 1.
        {"<root><animation frames='2' step='0'/></root>", {1.0f, 1.0f}},
        {"<root><animation frames='2' step='-3'/></root>", {1.0f, 1.0f}},
        // Nothing to play.
        {"<root><animation frames='0'/></root>", {}},
        {"<root><animation frames='1001'/></root>", {}},
        {"<root><animation frames='2147483647' step='1'/></root>", {}},
        {"<root/>", {}},
    };
    for (const auto& c : cases) {
        const auto list = load(c.document);
        EXPECT_EQ(durations(*list), c.durations) << c.document;
        // Updating also has to work for lists with no frames or no duration at all.
        list->on_update(0.1f);
    }
    // The limit of 1000 applies to the frames after stepping, not to the frames attribute: 3000 by
    // steps of 3 gives exactly 1000, while 1001 by steps of 1 was refused above.
    EXPECT_EQ(load("<root><animation frames='3000' step='3'/></root>")->frames().size(), 1000u);
}

TEST_F(FrameLists, RandomStretchesDrawOncePerListThenOncePerAdjustment) {
    const auto list = load("<root><animation frames='2' range='0.5'/><frames><f index='0' range='1'/></frames></root>");
    // Seeding again replays the numbers the load has just drawn, since the fixture used the same
    // seed. The order is part of the check: the first draw belongs to the whole list, the second
    // to the adjustment.
    system_tools::seed_random(1);
    const float u1 = float(system_tools::random_int() % 10001) / 10000.0f;
    const float u2 = float(system_tools::random_int() % 10001) / 10000.0f;
    // A draw is between 0 and 1, so a range of 0.5 stretches 1 s to at most 1.5 s. Frame 1 keeps
    // this base, and frame 0 is stretched once more on top of it.
    const float base = 1.0f * (1.0f + 0.5f * u1);
    EXPECT_FLOAT_EQ(list->frames()[1].duration, base);
    EXPECT_FLOAT_EQ(list->frames()[0].duration, base * (1.0f + 1.0f * u2));
    EXPECT_FLOAT_EQ(list->total_time(), list->frames()[0].duration + list->frames()[1].duration);
}

TEST_F(FrameLists, AFrameShowsUntilTheEndOfItsTime) {
    const auto list = load("<root><animation frames='4' time='2'/></root>");
    // While paused, an update still picks the frame for the elapsed time but does not add to it,
    // so each boundary can be set exactly.
    list->playing = false;
    const struct {
        float elapsed;
        size_t frame;
    } cases[] = {{0.0f, 0}, {0.5f, 0}, {0.6f, 1}, {1.0f, 1}, {1.01f, 2}, {1.9f, 3}};
    for (const auto& c : cases) {
        list->elapsed = c.elapsed;
        list->on_update(0.3f);
        EXPECT_EQ(list->shown_frame(), c.frame) << c.elapsed;
        EXPECT_FLOAT_EQ(list->elapsed, c.elapsed) << "paused";
    }
}

TEST_F(FrameLists, LoopsRepeatsAndTheEndCallback) {
    const auto list = load("<root><animation frames='4' time='2'/></root>");
    // Looping for ever: the overshoot is dropped at the end of a pass.
    EXPECT_EQ(play(*list, 0.6f, 4), (std::vector<size_t>{1, 2, 3, 0}));
    EXPECT_FLOAT_EQ(list->elapsed, 0.0f);

    list->elapsed = 0.0f;
    list->repeats = 1;
    // Reaching the total exactly also ends the pass: the second update arrives at 2.0, uses up the
    // one repeat and shows frame 0 again.
    EXPECT_EQ(play(*list, 1.0f, 3), (std::vector<size_t>{1, 0, 1}));
    EXPECT_EQ(list->repeats, 0);

    int ends = 0;
    list->end_callback = [&] { ++ends; };
    // Called on the update that reaches the end and on every one after it.
    EXPECT_EQ(play(*list, 1.0f, 3), (std::vector<size_t>{3, 3, 3}));
    EXPECT_EQ(ends, 3);
    // The time is held at the total instead of growing with each further update.
    EXPECT_FLOAT_EQ(list->elapsed, 2.0f);

    // The callback may drop itself.
    list->end_callback = [&] {
        ++ends;
        list->end_callback = nullptr;
    };
    // The first update calls the callback, which clears itself while it is still running; the
    // second finds none, so the count rises by one only.
    play(*list, 1.0f, 2);
    EXPECT_EQ(ends, 4);
}

TEST_F(FrameLists, StartDelaySpeedAndScaledTimes) {
    const auto list = load("<root><animation frames='4' time='2'/></root>");
    list->start_delay = 0.3f;
    list->on_update(0.2f);
    EXPECT_FLOAT_EQ(list->elapsed, 0.0f);
    list->on_update(0.2f);
    // The first update leaves 0.1 s of the delay. The second uses that up and the other 0.1 s
    // already counts as playing time.
    EXPECT_NEAR(list->elapsed, 0.1f, 1e-6f);

    list->elapsed = 0.0f;
    list->speed = 2.0f;
    list->on_update(0.5f);
    EXPECT_FLOAT_EQ(list->elapsed, 1.0f);

    list->speed = 1.0f;
    list->elapsed = 0.0f;
    list->scale_frame_times(2.0f);
    EXPECT_FLOAT_EQ(list->total_time(), 4.0f);
    // The doubled frames last 1 s each, so two updates of 0.5 fall in each of the first three. The
    // eighth reaches 4.0, ends the pass and shows frame 0.
    EXPECT_EQ(play(*list, 0.5f, 8), (std::vector<size_t>{0, 0, 1, 1, 2, 2, 3, 0}));

    list->set_frame_times(0.25f);
    EXPECT_FLOAT_EQ(list->total_time(), 1.0f);
    list->set_frame_times(-1.0f);
    EXPECT_FLOAT_EQ(list->total_time(), 0.0f);
    // Frames of no time and a time beyond them: one pass at most, no hang.
    list->playing = false;
    list->elapsed = 5.0f;
    list->repeats = 0;
    list->on_update(0.1f);
    EXPECT_EQ(list->shown_frame(), 0u);
}

TEST_F(FrameLists, AMissingPictureKeepsItsFrameEmpty) {
    pictures->missing = {"walker001.png"};
    // The failed picture is reported, but its frame stays in the list and keeps its 1 s, so the
    // frames after it do not move forward in time.
    const auto list = load("<root><animation frames='3' time='3'/></root>");
    EXPECT_EQ(missing, (std::vector<std::string>{"walker001.png"}));
    ASSERT_EQ(list->frames().size(), 3u);
    EXPECT_FALSE(list->frames()[1].picture);
    EXPECT_FLOAT_EQ(list->total_time(), 3.0f);
    list->on_update(1.5f);
    EXPECT_EQ(list->shown_frame(), 1u);
    EXPECT_EQ(list->picture(), nullptr);
    // An empty frame has no size of its own, and the control shrinks to nothing while it is shown.
    EXPECT_EQ(list->size(), Vector2f(0, 0));
    list->on_update(1.0f);
    EXPECT_EQ(list->shown_frame(), 2u);
    EXPECT_EQ(list->picture(), list->frames()[2].picture.get());
}

TEST_F(FrameLists, FramesFromControlsKeepOffsetMaskAndSize) {
    auto source = std::make_shared<base_game::MaskedControl>(nullptr, "pose");
    source->set_position(Vector2f(4, 6));
    source->set_size(Vector2f(30, 40));
    source->mask = std::make_shared<base_game::SelectionMask>();
    source->mask->make_full(30, 40);
    auto texture = std::make_shared<kx_test::RecordingDevice::Texture>(nullptr, 30, 40);
    source->set_picture(Vector2f(30, 40), Vector2f(0, 0), texture);

    FrameListControl list(nullptr, "list");
    // The source's position becomes the frame's offset, so a pose placed at (4, 6) is still drawn
    // there within the list.
    list.add_frame_from_control(*source);
    list.add_frame(nullptr);
    ASSERT_EQ(list.frames().size(), 2u);
    EXPECT_EQ(list.frames()[0].offset, Vector2f(4, 6));
    EXPECT_EQ(list.frames()[0].size, Vector2f(30, 40));
    EXPECT_EQ(list.frames()[0].picture, texture);
    list.show_frame(0);
    // The frame shares the source's mask object rather than making a second one.
    EXPECT_EQ(list.mask, source->mask);
    EXPECT_EQ(list.mask_offset, Vector2f(4, 6));
    // The control has to cover the offset as well as the picture: 4 + 30 by 6 + 40.
    EXPECT_EQ(list.size(), Vector2f(34, 46));
    EXPECT_EQ(list.picture(), texture.get());
    // Frames added by hand do not bring the total up to date; -1 marks it as not yet worked out.
    // The next update, even one of no time, adds up the two frames at 1 s each.
    EXPECT_FLOAT_EQ(list.total_time(), -1.0f);
    list.on_update(0.0f);
    EXPECT_FLOAT_EQ(list.total_time(), 2.0f);
}

} // namespace
} // namespace cells_game
} // namespace kx
