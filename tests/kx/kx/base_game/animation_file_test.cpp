/*
 * Builds animation files in memory, either field by field with AnimationBytes or through
 * Animation::save, and loads them to check that good bytes keep their meaning and damaged bytes
 * are refused. A refusal shows as a null pointer from read(), which turns is_readable() into a
 * result the tests can assert on. The animation from built_animation() feeds the round-trip,
 * cut-file, unknown-length, failed-read and getter tests. Comparisons go through lookups rather
 * than raw key lists, because a load adds the file's keys to the defaults a new track already has.
 * The last fixture replaces the process-wide resource context manager and has to put the old one
 * back.
 */
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationResourceContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

#include "../resource_manager/support/MemoryStreamManager.h"
#include "support/AnimationBytes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace kx::base_game;
using kx::image::Color4f;
using kx::mathematics::Matrix4x4f;
using kx::mathematics::Vector2f;
using kx::test_support::AnimationBytes;
namespace rm = kx::resource_manager;

// Each call loads into a new Animation, so nothing from an earlier load can make a damaged file
// look complete.
std::shared_ptr<Animation> read(const std::string& bytes) {
    auto animation = std::make_shared<Animation>();
    std::istringstream in(bytes);
    animation->load(in);
    return animation->is_readable() ? animation : nullptr;
}

std::string write(Animation& animation) {
    std::ostringstream out;
    animation.save(out);
    return out.str();
}

TEST(AnimationFile, AHandMadeFileReadsFieldByField) {
    AnimationBytes b;
    // The five floats after the name are the own length (2), the pivot (3, 4) and the base size
    // (5, 6). They all differ, so two swapped fields would fail the checks below.
    b.u32(1).text("arm").f32(2.0f).f32(3.0f).f32(4.0f).f32(5.0f).f32(6.0f);
    b.u32(1).f32(0.5f);
    // Element (row, column) gets the value 4 * row + column + 1, so a transposed read shows at
    // once: (0, 1) must be 2 and (1, 0) must be 5.
    for (int i = 0; i < 16; ++i) b.f32(float(i + 1));
    b.u32(1).f32(0.25f).f32(0.1f).f32(0.2f).f32(0.3f).f32(0.4f); // colour add
    b.u32(1).f32(0.75f).f32(0.5f).f32(0.6f).f32(0.7f).f32(0.8f); // colour multiply
    // The visibility byte is 2 rather than 1, which pins down that a value other than 1 still
    // reads as visible.
    b.u32(1).f32(0.0f).u8(2);
    // A child is stored whole inside its parent, and its start offset follows it. The nested files
    // further down depend on this order.
    b.u32(1).bare_track("hand", 0).f32(0.125f);
    // Marker and sound records put the time before the name, while a track starts with its name.
    b.u32(1).f32(1.5f).text("open");
    b.u32(1).f32(0.5f).text("click.wav");
    b.u32(1).f32(1.0f).f32(2.0f);
    b.f32(0.25f);

    const auto a = read(b.bytes);
    ASSERT_TRUE(a);
    // The size checks before an index are ASSERTs, because going on with a missing element would
    // read past the end of the vector.
    ASSERT_EQ(a->tracks().size(), 1u);
    const HierarchyAnimationTrack& arm = *a->tracks()[0];
    EXPECT_EQ(arm.name(), "arm");
    EXPECT_EQ(arm.own_length(), 2.0f);
    EXPECT_EQ(arm.pivot(), Vector2f(3, 4));
    EXPECT_EQ(arm.own_base_size(), Vector2f(5, 6));
    ASSERT_EQ(arm.transform_keys().keys().size(), 1u);
    EXPECT_EQ(arm.transform_keys().keys()[0].time, 0.5f);
    // Row order: the file's second element is m01.
    EXPECT_EQ(arm.transform_keys().keys()[0].value(0, 1), 2.0f);
    EXPECT_EQ(arm.transform_keys().keys()[0].value(1, 0), 5.0f);
    EXPECT_EQ(arm.transform_keys().keys()[0].value(3, 3), 16.0f);
    // File keys come after the default key at -1.
    ASSERT_EQ(arm.colour_add_keys().keys().size(), 2u);
    EXPECT_EQ(arm.colour_add_keys().keys()[0].time, -1.0f);
    EXPECT_EQ(arm.colour_add_keys().keys()[1].time, 0.25f);
    EXPECT_EQ(arm.colour_add_keys().keys()[1].value, Color4f(0.1f, 0.2f, 0.3f, 0.4f));
    ASSERT_EQ(arm.colour_multiply_keys().keys().size(), 2u);
    EXPECT_EQ(arm.colour_multiply_keys().keys()[1].time, 0.75f);
    EXPECT_EQ(arm.colour_multiply_keys().keys()[1].value, Color4f(0.5f, 0.6f, 0.7f, 0.8f));
    ASSERT_EQ(arm.visibility_keys().keys().size(), 2u);
    // Key 0 is the default one, which is hidden; key 1 is the one from the file.
    EXPECT_FALSE(arm.visibility_keys().keys()[0].value);
    EXPECT_TRUE(arm.visibility_keys().keys()[1].value);
    ASSERT_EQ(arm.children().size(), 1u);
    EXPECT_EQ(arm.children()[0].track->name(), "hand");
    EXPECT_EQ(arm.children()[0].start_offset, 0.125f);
    EXPECT_EQ(arm.children()[0].track->parent(), &arm);
    // The file holds one marker, but a new Animation already has "default", so the loaded one
    // comes second.
    ASSERT_EQ(a->markers().size(), 2u);
    EXPECT_EQ(a->markers()[0].name, "default");
    EXPECT_EQ(a->markers()[1].name, "open");
    EXPECT_EQ(a->markers()[1].time, 1.5f);
    ASSERT_EQ(a->sound_events().size(), 1u);
    EXPECT_EQ(a->sound_events()[0].sound_name, "click.wav");
    EXPECT_EQ(a->sound_events()[0].time, 0.5f);
    ASSERT_EQ(a->holds().size(), 1u);
    EXPECT_EQ(a->holds()[0].time, 1.0f);
    EXPECT_EQ(a->holds()[0].count, 2.0f);
    EXPECT_EQ(a->hold_unit(), 0.25f);
    // A full name runs from the track up to its root, joined by dashes, so the child comes first.
    EXPECT_EQ(a->find_track("hand-arm"), arm.children()[0].track);
}

// Two top-level tracks, named and unnamed children with offsets, markers, sound events and holds.
std::shared_ptr<Animation> built_animation() {
    auto a = std::make_shared<Animation>();
    auto body = std::make_shared<HierarchyAnimationTrack>("body");
    body->set_pivot(Vector2f(10, 20));
    body->set_base_size(Vector2f(30, 40));
    body->set_own_length(1.5f);
    body->add_transform_key(Matrix4x4f::translation(1, 2), 0.0f);
    body->add_transform_key(Matrix4x4f::scaling(2, 3), 1.0f);
    body->add_colour_multiply_key(Color4f(1, 0.5f, 0.5f, 1), 0.5f);
    body->add_colour_add_key(Color4f(0.1f, 0, 0, 0), 0.25f);
    body->add_visibility_key(true, 0.0f);
    body->add_visibility_key(false, 1.25f);
    auto arm = std::make_shared<HierarchyAnimationTrack>("arm");
    // The arm starts at 0.5 in the body and lasts 2.5, so it ends at 3.0, well past the body's own
    // 1.5. A length that ignores children would therefore differ from one that counts them.
    arm->set_own_length(2.5f);
    arm->add_transform_key(Matrix4x4f::translation(5, 0), 0.0f);
    auto unnamed = std::make_shared<HierarchyAnimationTrack>();
    unnamed->set_base_size(Vector2f(7, 8));
    unnamed->add_transform_key(Matrix4x4f::translation(0, 9), 0.0f);
    body->add_child(arm, 0.5f);
    body->add_child(unnamed, 0.25f);
    auto hand = std::make_shared<HierarchyAnimationTrack>("hand");
    // The hand joins the arm after the arm has joined the body, so its full name "hand-arm-body"
    // has to reflect a parent chain that was already in place.
    arm->add_child(hand, 0.125f);
    a->add_track(body);
    auto glow = std::make_shared<HierarchyAnimationTrack>("glow");
    glow->add_visibility_key(true, 0.0f);
    glow->set_own_length(0.75f);
    a->add_track(glow);
    a->add_marker(1.0f, "open");
    a->add_marker(2.0f, "closed");
    a->add_sound_event(0.0f, "start.wav");
    a->add_sound_event(1.0f, "mid.wav");
    a->add_hold(0.5f, 2.0f);
    a->add_hold(1.0f, 1.0f);
    a->set_hold_unit(0.25f);
    return a;
}

// Floats are compared exactly, since a round trip should not change a bit. The ASSERTs leave only
// this helper when they fail; the calling test carries on.
void expect_same_answers(const Animation& a, const Animation& b) {
    for (const char* name : {"body", "arm-body", "hand-arm-body", "glow", "arm", "", "none"}) {
        SCOPED_TRACE(name);
        const auto ta = a.find_track(name);
        const auto tb = b.find_track(name);
        ASSERT_EQ(bool(ta), bool(tb));
        // A name that neither animation knows counts as agreement, and there is no track to
        // compare.
        if (!ta) continue;
        EXPECT_EQ(ta->full_name(), tb->full_name());
        EXPECT_EQ(ta->length(), tb->length());
        EXPECT_EQ(ta->base_size(), tb->base_size());
        // The times lie before the first added key, on keys, between keys and past the last one at
        // 1.25, so the ends of the key lists are compared too.
        for (float t : {-0.5f, 0.0f, 0.3f, 0.5f, 1.0f, 1.3f, 3.0f}) {
            EXPECT_EQ(ta->world_transform(t, 1, 1), tb->world_transform(t, 1, 1));
            EXPECT_EQ(ta->colour_multiply_keys().value(t), tb->colour_multiply_keys().value(t));
            EXPECT_EQ(ta->colour_add_keys().value(t), tb->colour_add_keys().value(t));
            EXPECT_EQ(ta->visibility_keys().value(t), tb->visibility_keys().value(t));
        }
    }
    // Markers are compared by lookup and not by count, because a reloaded animation holds
    // "default" twice.
    for (const char* marker : {"default", "open", "closed", "none"}) {
        EXPECT_EQ(a.has_marker(marker), b.has_marker(marker)) << marker;
        EXPECT_EQ(a.marker_time(marker), b.marker_time(marker)) << marker;
    }
    EXPECT_EQ(a.length(), b.length());
    EXPECT_EQ(a.tracks_length(), b.tracks_length());
    for (float t : {0.0f, 0.6f, 1.0f, 1.4f, 2.0f, 3.0f}) EXPECT_EQ(a.to_track_time(t), b.to_track_time(t)) << t;
    ASSERT_EQ(a.sound_events().size(), b.sound_events().size());
    ASSERT_EQ(a.holds().size(), b.holds().size());
    EXPECT_EQ(a.hold_unit(), b.hold_unit());
}

TEST(AnimationFile, WrittenAndReadBackEveryLookupAnswersTheSame) {
    const auto built = built_animation();
    const std::string first = write(*built);
    const auto once = read(first);
    ASSERT_TRUE(once);
    expect_same_answers(*built, *once);
    // The default keys and the "default" marker are written and read back beside the new ones.
    EXPECT_EQ(once->markers().size(), 4u);
    // The built track has three keys: the default and those at 0 and 1.25. The loaded one has its
    // own default plus these three, which makes four.
    EXPECT_EQ(once->find_track("body")->visibility_keys().keys().size(), 4u);

    // Writing again adds the doubled defaults: 20 + 20 + 5 bytes per track (five
    // tracks) and 15 for the second "default" marker.
    const std::string second = write(*once);
    // The 20 bytes are a time and four colour floats, the 5 a time and one visibility byte, and
    // the 15 a time, a name length and the seven letters of "default". Together the second file
    // grows by 240 bytes.
    EXPECT_EQ(second.size(), first.size() + 5 * 45 + 15);
    const auto twice = read(second);
    ASSERT_TRUE(twice);
    // The comparison is with the first animation, not with the previous copy, so small changes
    // cannot add up unnoticed over two trips.
    expect_same_answers(*built, *twice);
}

TEST(AnimationFile, AFileCutAtAnyLengthIsRefused) {
    const std::string whole = write(*built_animation());
    // Without this check the loop would also pass if the loader refused everything.
    ASSERT_TRUE(read(whole));
    // The cuts run from an empty file to one that lacks just its last byte, which belongs to the
    // hold unit.
    for (size_t n = 0; n < whole.size(); ++n) ASSERT_FALSE(read(whole.substr(0, n))) << "cut at " << n;
}

TEST(AnimationFile, HugeCountsLengthsAndDeepNestingAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Each of these files is valid up to a count or length of 4,294,967,295 and ends there. The
    // loader has to refuse it without first setting aside memory for that many items.
    cases.push_back({"track count", AnimationBytes().u32(0xFFFFFFFFu).bytes});
    cases.push_back({"track name", AnimationBytes().u32(1).u32(0xFFFFFFFFu).bytes});
    cases.push_back({"key count", AnimationBytes().u32(1).text("a").f32(0).f32(0).f32(0).f32(0).f32(0).u32(0xFFFFFFFFu).bytes});
    cases.push_back({"child count", AnimationBytes().u32(1).bare_track("a", 0xFFFFFFFFu).bytes});
    cases.push_back({"marker count", AnimationBytes().u32(0).u32(0xFFFFFFFFu).bytes});
    cases.push_back({"marker name", AnimationBytes().u32(0).u32(1).f32(0).u32(0xFFFFFFFFu).bytes});
    cases.push_back({"sound name", AnimationBytes().u32(0).u32(0).u32(1).f32(0).u32(0xFFFFFFFFu).bytes});
    cases.push_back({"hold count", AnimationBytes().u32(0).u32(0).u32(0).u32(0xFFFFFFFFu).bytes});
    // 2,000 nested tracks, each the only child of the one before: a well-formed file otherwise.
    AnimationBytes deep;
    deep.u32(1);
    for (int i = 0; i < 2000; ++i) deep.bare_track("t", i + 1 < 2000 ? 1 : 0);
    // There is one offset fewer than there are tracks, as the outermost has no parent. They all
    // come after the last track because each offset waits for its child to be complete.
    for (int i = 1; i < 2000; ++i) deep.f32(0.0f);
    deep.bare_tail();
    cases.push_back({"2000 deep", deep.bytes});
    for (const Case& c : cases) EXPECT_FALSE(read(c.bytes)) << c.what;

    // 1,000 deep is still read.
    AnimationBytes ok;
    ok.u32(1);
    for (int i = 0; i < 1000; ++i) ok.bare_track("t", i + 1 < 1000 ? 1 : 0);
    for (int i = 1; i < 1000; ++i) ok.f32(0.0f);
    ok.bare_tail();
    // Together with the case above, this puts the deepest accepted nesting somewhere from 1,000 to
    // 1,999 tracks.
    EXPECT_TRUE(read(ok.bytes));
}

// A stream that cannot tell its length, as a pipe would be.
class UnseekableBuffer : public std::stringbuf {
public:
    explicit UnseekableBuffer(const std::string& bytes) : std::stringbuf(bytes, std::ios::in) {}

protected:
    // A position of -1 is how a stream buffer reports a failed seek, so both asking for the
    // position and moving it fail.
    pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_type(off_type(-1)); }
    pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(off_type(-1)); }
};

TEST(AnimationFile, AStreamOfUnknownLengthIsStillReadSafely) {
    const std::string whole = write(*built_animation());
    // The name claims 4,294,967,295 bytes, but only nine follow: a four-byte length and the five
    // letters of "short". With no stream length to compare against, the loader has to notice the
    // end of the data itself.
    const std::string huge_name = AnimationBytes().u32(1).u32(0xFFFFFFFFu).text("short").bytes;
    for (const auto& bytes : {whole, whole.substr(0, whole.size() / 2), huge_name}) {
        UnseekableBuffer buffer(bytes);
        // The stream keeps only a pointer to the buffer, so the buffer is declared first and
        // outlives it.
        std::istream in(&buffer);
        Animation a;
        a.load(in);
        EXPECT_EQ(a.is_readable(), bytes == whole) << bytes.size();
    }
}

TEST(AnimationFile, AFailedReadKeepsWhatWasThere) {
    auto a = built_animation();
    // Three tracks are announced and none follows.
    std::istringstream damaged(AnimationBytes().u32(3).bytes);
    a->load(damaged);
    // A failed load clears the readable flag even though the old tracks and markers stay, so
    // callers must test the flag and not whether there is content.
    EXPECT_FALSE(a->is_readable());
    EXPECT_EQ(a->tracks().size(), 2u);
    EXPECT_TRUE(a->has_marker("closed"));
}

struct AnimationContextTest : ::testing::Test {
    std::shared_ptr<kx::test_support::MemoryStreamManager> streams =
        std::make_shared<kx::test_support::MemoryStreamManager>();
    std::shared_ptr<AnimationResourceContext> context = std::make_shared<AnimationResourceContext>(streams);
    // Taken while the fixture is constructed, before SetUp installs the test's manager; read any
    // later, it would hold the wrong one.
    std::shared_ptr<rm::ResourceContextManager> previous = rm::resource_context_manager();

    void SetUp() override {
        auto manager = std::make_shared<rm::ResourceContextManager>(streams);
        manager->set_context(rm::ResourceType::Animation, context);
        manager->set_context(rm::ResourceType::Animation2, context);
        rm::set_resource_context_manager(manager);
    }
    // The manager is global, so leaving the test's own in place would reach into tests that run
    // afterwards.
    void TearDown() override { rm::set_resource_context_manager(previous); }
};

TEST_F(AnimationContextTest, TheGetterServesGoodFilesAndCachesNothingForBadOnes) {
    const std::string whole = write(*built_animation());
    streams->put(rm::ResourceType::Animation, "good", whole);
    streams->put(rm::ResourceType::Animation, "cut", whole.substr(0, whole.size() - 1));
    const auto good = get_animation("good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->size(), whole.size());
    // The same pointer comes back, so the second request is answered from the cache and not by
    // loading again.
    EXPECT_EQ(get_animation("good"), good);
    EXPECT_FALSE(get_animation("cut"));
    // A refused file must leave no entry behind, or later requests could be given a broken
    // animation.
    EXPECT_FALSE(context->contains(rm::ResourceId("cut", rm::ResourceType::Animation, 0)));
    EXPECT_FALSE(get_animation("missing"));
}

} // namespace
