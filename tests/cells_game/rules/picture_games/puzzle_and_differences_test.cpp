/*
 * Checks the rules of a puzzle, a find-the-place game and a hint countdown on small boards built
 * from inline XML and hand-made layers. In the puzzle, a dropped group joins nearby neighbours,
 * each join adds to the board's score, and finish turns that score into a payment and ends further
 * drops. In the other game an item goes through start_drag, move and drop, then either snaps to
 * its target or returns to where the drag began. Level indices wrap round the number of levels in
 * the file, and random choices take a seeded source, so a failing seed can be run again.
 */
#include "cells_game/rules/picture_games/DifferencesBoard.h"
#include "cells_game/rules/picture_games/HintCountdown.h"
#include "cells_game/rules/picture_games/PuzzleBoard.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#ifndef KX_MINIGAME_SEEDS
// The build can define another count, for a quick run or a longer search; the scatter test below
// tries seeds 1 up to this number.
#define KX_MINIGAME_SEEDS 500
#endif

using kx::cells_game::DifferencesBoard;
using kx::cells_game::DifferencesLayer;
using kx::cells_game::minigame_result_name;
using kx::cells_game::MinigamePayment;
using kx::cells_game::PuzzleBoard;
using kx::cells_game::PuzzleGroup;
using kx::cells_game::SeededRandomSource;
using Point = kx::mathematics::Vector2<float>;

namespace {

// Three pieces in a row (a - b - c) and a frame that stays scenery.
struct Strip {
    PuzzleBoard board;
    std::shared_ptr<PuzzleGroup> a, b, c;

    // The picture is 200 x 100, so its centre is (100, 50). Measured from there, a spans x -100 to
    // -40, b spans -40 to 20 and c spans 20 to 100, which is where the box values in the tests
    // come from.
    explicit Strip(const std::string& scene = "pic") {
        const auto root = kx::xml_parser::read_xml("<root><level item_scores=\"3\"><pic/></level></root>");
        std::vector<std::string> pictures;
        // Google Test's ASSERT macros return from the function and cannot be used in a
        // constructor, so these checks record a failure and carry on.
        EXPECT_EQ(board.read_level(*root, 0, &pictures), "");
        const auto groups = board.add_picture(scene, 200, 100,
                                              {{"frame", 0, 0, 200, 100},
                                               {"-a-b", 0, 0, 60, 100},
                                               {"-b-a-c", 60, 0, 60, 100},
                                               {"-c-b", 120, 0, 80, 100}});
        EXPECT_EQ(groups.size(), 3u);
        a = groups[0];
        b = groups[1];
        c = groups[2];
    }
    // Everything far apart, then each group at its true place plus a shift.
    void place(const std::shared_ptr<PuzzleGroup>& g, float dx, float dy) {
        // A group's origin is the picture centre, not its own corner, so groups of one picture fit
        // together exactly when their x and y are equal. A shift of (0, 0) is therefore the true
        // place for a, b and c alike.
        g->x = 100 + dx;
        g->y = 50 + dy;
    }
};

} // namespace

TEST(Puzzle, PiecesReadTheirIdsAndNeighboursFromLayerNames) {
    Strip s;
    ASSERT_EQ(s.a->pieces.size(), 1u);
    EXPECT_EQ(s.b->pieces[0]->key, "picb");
    EXPECT_EQ(s.b->pieces[0]->neighbour_keys, (std::vector<std::string>{"pica", "picc"}));
    // Pieces sit in the group's frame, centred on the picture.
    EXPECT_EQ(s.c->pieces[0]->x, 20.0f);
    // The c layer starts at (120, 0); less the centre (100, 50) that gives (20, -50).
    EXPECT_EQ(s.c->pieces[0]->y, -50.0f);
    EXPECT_EQ(s.c->x, 100.0f);
    EXPECT_TRUE(PuzzleBoard::group_fits(*s.a, *s.b));
    // In the layer name "-a-b" the first part is the piece's own id and the rest are its
    // neighbours. a names only b, so a and c do not fit even though they belong to one picture.
    EXPECT_FALSE(PuzzleBoard::group_fits(*s.a, *s.c));
}

TEST(Puzzle, FittingGroupsJoinCloserThanTwentyPixels) {
    struct Case {
        float dx, dy;
        bool joins;
    };
    // The limit is on the straight-line distance and is exclusive: (14, 14) is about 19.8 away and
    // joins, (15, 15) is about 21.2 away and does not, and exactly 20 does not either.
    for (const Case c : {Case{19, 0, true}, Case{20, 0, false}, Case{0, -19.9f, true}, Case{14, 14, true},
                         Case{15, 15, false}}) {
        Strip s;
        s.place(s.a, 0, 0);
        s.place(s.b, c.dx, c.dy);
        s.place(s.c, 500, 500);
        const auto joins = s.board.drop(s.b);
        EXPECT_EQ(joins.size(), c.joins ? 1u : 0u) << c.dx << "," << c.dy;
        EXPECT_EQ(s.board.score().score(), c.joins ? 3 : 0);
        if (c.joins) {
            EXPECT_EQ(joins[0].joined, s.a);
            EXPECT_EQ(s.b->pieces.size(), 2u);
            // The dropped group b takes over a's piece and a leaves the picture's list, so b and c
            // remain.
            EXPECT_EQ(s.board.pictures().at("pic").size(), 2u);
            // The joined piece keeps its picture place: the box spans both.
            EXPECT_EQ(s.b->min_x, -100.0f);
            // The left edge comes from a at -100 and the right edge from b at 20.
            EXPECT_EQ(s.b->max_x, 20.0f);
        }
    }
}

TEST(Puzzle, NonNeighboursNeverJoinAndADoubleJoinPaysTwice) {
    Strip s;
    s.place(s.a, 0, 0);
    s.place(s.b, 600, 600);
    s.place(s.c, 0, 0);
    // c lies exactly on a, but they are not neighbours, and b is 600 away, so neither drop finds a
    // partner.
    EXPECT_TRUE(s.board.drop(s.a).empty());
    EXPECT_TRUE(s.board.drop(s.c).empty());
    s.place(s.b, 1, 1);
    // One drop looks at every fitting group, not just the nearest: b lies about 1.4 from both a
    // and c and takes in both, at 3 points each.
    const auto joins = s.board.drop(s.b);
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(s.board.score().score(), 6);
    EXPECT_TRUE(s.board.solved());
    MinigamePayment pay;
    ASSERT_TRUE(s.board.score().finish(true, &pay));
    // The 6 points scored plus a completion bonus of 10, which applies because this level sets no
    // gold attribute.
    EXPECT_EQ(pay.gold, 16);
    EXPECT_EQ(pay.silver, 10);
}

TEST(Puzzle, TwoPicturesEndOnlyWhenBothAreWholeAndDropsStopAfterTheEnd) {
    Strip s;
    const auto more = s.board.add_picture("two", 100, 100, {{"-x-y", 0, 0, 50, 100}, {"-y-x", 50, 0, 50, 100}});
    ASSERT_EQ(more.size(), 2u);
    EXPECT_FALSE(PuzzleBoard::group_fits(*s.a, *more[0]));  // keys carry the picture name
    for (const auto& g : {s.a, s.b, s.c}) {
        s.place(g, 0, 0);
    }
    EXPECT_EQ(s.board.drop(s.b).size(), 2u);
    EXPECT_FALSE(s.board.solved());
    // Only the position relative to the partner counts, so copying its coordinates is a perfect
    // fit wherever the pair lies.
    more[1]->x = more[0]->x;
    more[1]->y = more[0]->y;
    EXPECT_EQ(s.board.drop(more[1]).size(), 1u);
    EXPECT_TRUE(s.board.solved());
    // A skip in the completion delay pays nothing more, and drops stop.
    ASSERT_TRUE(s.board.score().finish(true, nullptr));
    EXPECT_FALSE(s.board.score().finish(false, nullptr));
    EXPECT_TRUE(s.board.drop(s.b).empty());
}

TEST(Puzzle, ScatterKeepsEveryBoxFiftyPixelsInside) {
    for (uint32_t seed = 1; seed <= KX_MINIGAME_SEEDS; ++seed) {
        Strip s;
        SeededRandomSource random(seed);
        s.board.scatter(900, 700, random);
        for (const auto& g : {s.a, s.b, s.c}) {
            // min and max are offsets from the group's origin, so the box on the playfield is the
            // origin plus each of them.
            const float left = g->x + g->min_x;
            const float top = g->y + g->min_y;
            EXPECT_GE(left, 50.0f);
            EXPECT_GE(top, 50.0f);
            EXPECT_LE(g->x + g->max_x, 900.0f - 50.0f);
            EXPECT_LE(g->y + g->max_y, 700.0f - 50.0f);
        }
    }
}

TEST(Puzzle, ADraggedGroupStaysWhollyOnThePlayfield) {
    struct Case {
        Point low, high, move;
    };
    // Inside; past the left; past the bottom; past the right and the top; wider than the playfield: centred.
    for (const Case c : {Case{{50, 50}, {250, 150}, {0, 0}}, Case{{-30, 50}, {70, 150}, {40, 0}},
                         Case{{50, 500}, {250, 700}, {0, -100}}, Case{{900, -5}, {1100, 95}, {-100, 15}},
                         Case{{0, 100}, {1190, 200}, {-90, 0}}}) {
        // The four numbers are the left, top, right and bottom edges, not a position and a size: a
        // box ending at y = 700 moves by -100 to end at 600. The last box is 1190 wide against
        // 990, so its centre 595 is brought to the middle, 505, a move of -90.
        const Point move = PuzzleBoard::keep_inside(c.low, c.high, 10, 10, 1000, 600);
        EXPECT_EQ(move, c.move) << c.low.x << "," << c.low.y;
    }
}

TEST(Puzzle, LevelsWrapAndNeedAPicture) {
    const auto root = kx::xml_parser::read_xml("<root><a><p0/></a><b><p1/><p2/></b><c/></root>");
    PuzzleBoard board;
    std::vector<std::string> pictures;
    // Index 4 among three levels wraps to 4 mod 3 = 1, the level with p1 and p2.
    EXPECT_EQ(board.read_level(*root, 4, &pictures), "");
    EXPECT_EQ(pictures, (std::vector<std::string>{"p1", "p2"}));
    // Index 2 exists but its level lists no picture, which is an error just as a file without
    // levels is.
    EXPECT_NE(board.read_level(*root, 2, &pictures), "");
    EXPECT_NE(board.read_level(*kx::xml_parser::read_xml("<root/>"), 0, &pictures), "");
    EXPECT_EQ(minigame_result_name("puzzle", 5), "puzzle_2");
    EXPECT_EQ(minigame_result_name("differences", 7), "differences_1");
}

namespace {

// Builds a board with two playable items. A layer whose name starts with "!" is an item, and the
// layer with the same name without it marks the target, moved by the level's offset: with ox 10
// the cat's target is (10, 0). The level must be read first because add_items needs that offset.
DifferencesBoard differences(const std::string& level, std::vector<std::string>* items = nullptr) {
    DifferencesBoard board;
    DifferencesBoard::Level read;
    const auto root = kx::xml_parser::read_xml("<root>" + level + "</root>");
    EXPECT_EQ(board.read_level(*root, 0, &read), "");
    const auto names = board.add_items({{"sky", 0, 0},
                                        {"cat", 0, 0},
                                        {"!cat", 500, 400},
                                        {"dog", 300, 200},
                                        {"!dog", 600, 100},
                                        {"!ghost", 10, 10}},
                                       read.offset);
    if (items) {
        *items = names;
    }
    return board;
}

} // namespace

TEST(Differences, DropsPlaceCloserThanThirtyPixelsFromTheTargetPoint) {
    struct Case {
        const char* level;
        Point drop;
        bool placed;
    };
    // The last row guards the sign of the offset: (-20, 0) is 30 from the target at (10, 0) and
    // fails, but it would be only 10 from (-10, 0) and would be placed if the offset were
    // subtracted.
    const Case cases[] = {
        {"<l/>", {-29.9983f, 0}, true},  // 899.9
        {"<l/>", {30, 0}, false},        // exactly 900
        {"<l/>", {18, -24}, false},      // 900 again, diagonally
        {R"(<l ox="10"/>)", {0, 0}, true},  // on the target layer, 10 from the point
        {R"(<l ox="10"/>)", {40, 0}, false},
        {R"(<l ox="10"/>)", {-20, 0}, false},
    };
    for (const auto& c : cases) {
        DifferencesBoard board = differences(c.level);
        board.start_drag("!cat");
        board.move("!cat", c.drop);
        EXPECT_EQ(board.drop("!cat"), c.placed) << c.level << " " << c.drop.x;
        EXPECT_EQ(board.remaining(), c.placed ? 1 : 2);
        EXPECT_EQ(board.score().score(), c.placed ? 2 : 0);
        const auto* item = board.item("!cat");
        // A placed item takes the exact target position instead of staying where it was let go;
        // otherwise it is back at its layer position, where the drag began.
        EXPECT_EQ(item->position, c.placed ? item->target : Point(500, 400));
    }
}

TEST(Differences, AFailedDropReturnsToItsDragStartAndPlacedItemsStayPut) {
    DifferencesBoard board = differences("<l/>");
    board.move("!dog", {650, 150});  // where an earlier drag left it
    board.start_drag("!dog");
    board.move("!dog", {100, 100});
    EXPECT_FALSE(board.drop("!dog"));
    EXPECT_EQ(board.item("!dog")->position, Point(650, 150));
    // This is about 14.1 from the target (300, 200), so the drop succeeds and the item snaps the
    // rest of the way.
    board.move("!dog", {310, 190});
    EXPECT_TRUE(board.drop("!dog"));
    EXPECT_EQ(board.item("!dog")->position, Point(300, 200));
    board.move("!dog", {0, 0});
    EXPECT_FALSE(board.drop("!dog"));
    EXPECT_EQ(board.item("!dog")->position, Point(300, 200));
}

TEST(Differences, ItemsWithoutTargetStaySceneryAndTheHintBooksLikeADrop) {
    std::vector<std::string> items;
    DifferencesBoard board = differences(R"(<l item_scores="5" gold="1" silver="2"/>)", &items);
    EXPECT_EQ(items, (std::vector<std::string>{"!cat", "!dog"}));
    EXPECT_EQ(board.item("!ghost"), nullptr);
    SeededRandomSource random(9);
    for (int i = 0; i < 2; ++i) {
        const std::string hinted = board.choose_hint(random);
        ASSERT_FALSE(hinted.empty());
        EXPECT_FALSE(board.item(hinted)->placed);
        // The hint move ends on the target point, then books the drop.
        board.move(hinted, board.item(hinted)->target);
        EXPECT_TRUE(board.drop(hinted));
    }
    EXPECT_EQ(board.remaining(), 0);
    // An empty name tells the caller that no unplaced item is left to hint at.
    EXPECT_EQ(board.choose_hint(random), "");
    EXPECT_EQ(board.score().score(), 10);
    MinigamePayment pay;
    ASSERT_TRUE(board.score().finish(true, &pay));
    // Two items at 5 points each, plus the level's gold of 1.
    EXPECT_EQ(pay.gold, 11);
    EXPECT_EQ(pay.silver, 2);
}

TEST(Differences, LevelsWrapUnsignedAndKeepTheirKeys) {
    const auto root = kx::xml_parser::read_xml(
        R"(<root><a resource="one"/><b resource="two" direction="-1" ox="10" hint_time="4"/><c resource="three"/></root>)");
    DifferencesBoard board;
    DifferencesBoard::Level read;
    // 7 mod 3 = 1, the second level.
    ASSERT_EQ(board.read_level(*root, 7, &read), "");
    EXPECT_EQ(read.resource, "two");
    EXPECT_EQ(read.direction, "-1");
    // The level has no oy, so that part of the offset is 0.
    EXPECT_EQ(read.offset, Point(10, 0));
    EXPECT_EQ(read.hint_time, 4.0f);
    ASSERT_EQ(board.read_level(*root, 0xffffffffu, &read), "");
    EXPECT_EQ(read.resource, "one");  // 4294967295 mod 3 = 0
    EXPECT_NE(board.read_level(*kx::xml_parser::read_xml("<root/>"), 0, &read), "");
}

TEST(Differences, HintCountdownShowsWholeSecondsAndWaitsForTheHintMove) {
    kx::cells_game::HintCountdown hint(10.0f);
    auto tick = hint.advance(0.25f);  // a first frame under a second already shows 9
    EXPECT_TRUE(tick.seconds_changed);
    EXPECT_EQ(tick.seconds, 9);
    tick = hint.advance(0.5f);
    EXPECT_FALSE(tick.seconds_changed);
    // After 0.75 s the countdown stands at 9.25, and these eight seconds bring it to 1.25.
    // Quarters are exact in binary floating point, so the next step can land on exactly 0.
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(hint.advance(1.0f).became_available);
    }
    tick = hint.advance(1.25f);  // exactly 0: available
    EXPECT_TRUE(tick.became_available);
    EXPECT_TRUE(hint.available());
    EXPECT_FALSE(hint.advance(5.0f).seconds_changed);  // stopped at 0
    hint.use();
    EXPECT_FALSE(hint.available());
    EXPECT_FALSE(hint.advance(20.0f).became_available);  // waits for the move's end
    hint.restart();
    // The restart goes back to the full 10 s: 10 - 1.5 = 8.5, shown as 8.
    EXPECT_EQ(hint.advance(1.5f).seconds, 8);
    EXPECT_FALSE(hint.available());
}
