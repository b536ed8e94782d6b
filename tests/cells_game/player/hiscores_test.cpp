/*
 * Checks the score tables and the friends list, from their in-memory rules to their files.
 * Hiscores are kept as XML tables sorted from high to low; the friends list is a binary file of
 * counted fields. The plain tests work on streams and strings, while the fixture tests go through
 * the resource manager and look at the files in the net folder. The two kinds differ when a file
 * is missing: scores give an empty object, friends give null.
 */
#include "support/FlowFixture.h"

#include "cells_game/player/FriendsList.h"
#include "cells_game/player/Hiscores.h"
#include "kx/resource_manager/BinaryReader.h"
#include "kx/resource_manager/BinaryWriter.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kx {
namespace cells_game {
namespace {

TEST(Hiscores, AddScoreKeepsTablesDescendingWithNewScoresAfterEqualOnes) {
    struct Case {
        std::vector<uint32_t> before;
        uint32_t score;
        int position;
        std::vector<uint32_t> after;
    };
    // A new score goes behind its equals: 500 into 900, 500, 300 lands at index 2. The last row
    // has scores of 2147483648 and more, which a signed comparison would take for negative and
    // sort below 1.
    const Case cases[] = {
        {{900, 500, 300}, 500, 2, {900, 500, 500, 300}},
        {{900, 500}, 1000, 0, {1000, 900, 500}},
        {{7, 7}, 7, 2, {7, 7, 7}},
        {{}, 4, 0, {4}},
        {{4294967295u, 1}, 2147483648u, 1, {4294967295u, 2147483648u, 1}},
    };
    for (const Case& c : cases) {
        Hiscores h;
        h.tables["lines"] = c.before;
        EXPECT_EQ(h.add_score(c.score, "lines"), c.position);
        EXPECT_EQ(h.tables["lines"], c.after);
    }
    Hiscores h;
    // A table that does not exist yet is created by its first score.
    EXPECT_EQ(h.add_score(3, "removeem"), 0);
    EXPECT_EQ(h.tables.size(), 1u);
}

TEST(Hiscores, TablesRoundTripWithAnyNameAndEveryScore) {
    Hiscores h;
    h.tables["removeem"] = {0, 4294967295u};
    h.tables["a&b <c>"] = {5, 9};
    h.tables["lines"] = {12};
    std::stringstream bytes;
    h.save(bytes);
    // Copies the text without moving the read position, so the same stream can still be loaded
    // below.
    const std::string text = bytes.str();
    // Tables come out in name order, and the name is written with its & and < unescaped, which the
    // reader accepts.
    EXPECT_LT(text.find("n='a&b <c>'"), text.find("'lines'"));
    EXPECT_LT(text.find("'lines'"), text.find("'removeem'"));
    EXPECT_NE(text.find("v='4294967295'"), std::string::npos);

    Hiscores back;
    back.load(bytes);
    EXPECT_EQ(back.tables, h.tables);
}

TEST(Hiscores, ReaderTakesAnyElementNamesMissingValuesAndLaterTablesOfTheSameName) {
    Hiscores h;
    // The first element fills table 'a', then the last one replaces it whole instead of adding to
    // it, which leaves only the 8.
    h.load_xml(xml_parser::read_xml("<root><tables><x n='a'><y/><y v='3'/></x><t/><t n='a'><e v='8'/></t></tables></root>"));
    EXPECT_EQ(h.tables["a"], (std::vector<uint32_t>{8}));
    EXPECT_EQ(h.tables[""], std::vector<uint32_t>());
    Hiscores none;
    none.load_xml(xml_parser::read_xml("<root/>"));
    EXPECT_TRUE(none.tables.empty());
}

class HiscoresContext : public test_support::FlowFixture {};

TEST_F(HiscoresContext, AMissingFileGivesOneEmptyObjectAndStoringWritesItThroughATemporaryFile) {
    std::shared_ptr<Hiscores> tables = get_hiscores("p.local_hiscores");
    ASSERT_NE(tables, nullptr);
    EXPECT_TRUE(tables->tables.empty());
    // The empty object is kept by the manager, so later callers share it and its scores.
    EXPECT_EQ(get_hiscores("p.local_hiscores"), tables);

    tables->add_score(42, "lines");
    manager_->context_for_type(resource_manager::Hiscores2)->store(tables);
    EXPECT_NE(folder_.read("net/p.local_hiscores").find("v='42'"), std::string::npos);
    // The temporary file must be gone after storing, with the scores under the real name.
    EXPECT_FALSE(folder_.exists("net/hiscores.tmp"));
    EXPECT_EQ(get_hiscores("p.local_hiscores"), tables);
    // Type 4004 of the same name is another entry.
    EXPECT_NE(std::dynamic_pointer_cast<Hiscores>(
                  manager_->get(resource_manager::ResourceId("p.local_hiscores", resource_manager::Hiscores, 0))),
              tables);
}

TEST_F(HiscoresContext, ADamagedFileIsSetAsideBeforeTheNextScoreIsWritten) {
    // The text breaks off inside a value, so it is not well-formed XML.
    const std::string damaged = "<root><tables><t n='lines'><e v='900'/><e v='8";
    folder_.write("net/d.local_hiscores", damaged);
    folder_.write("net/ok.local_hiscores", "<root><tables><t n='lines'><e v='7'/></t></tables></root>");
    std::shared_ptr<Hiscores> tables = get_hiscores("d.local_hiscores");
    ASSERT_NE(tables, nullptr);
    // Nothing is rescued from the damaged text, not even the complete 900.
    EXPECT_TRUE(tables->tables.empty());

    tables->add_score(42, "lines");
    auto context = manager_->context_for_type(resource_manager::Hiscores2);
    // The first store has to save the damaged bytes under another name before it writes the new
    // table over them.
    context->store(tables);
    EXPECT_EQ(folder_.read("net/d.local_hiscores.damaged"), damaged);
    EXPECT_NE(folder_.read("net/d.local_hiscores").find("v='42'"), std::string::npos);
    // Set aside once: the next score does not copy the new table over it.
    tables->add_score(43, "lines");
    context->store(tables);
    EXPECT_EQ(folder_.read("net/d.local_hiscores.damaged"), damaged);

    // A sound file is written over as before, with nothing set aside.
    std::shared_ptr<Hiscores> sound = get_hiscores("ok.local_hiscores");
    sound->add_score(5, "lines");
    context->store(sound);
    EXPECT_FALSE(folder_.exists("net/ok.local_hiscores.damaged"));
    EXPECT_NE(folder_.read("net/ok.local_hiscores").find("v='5'"), std::string::npos);
}

std::string bytes_of(FriendsList& list) {
    std::ostringstream out;
    resource_manager::BinaryWriter writer(out);
    list.write_binary(writer);
    return out.str();
}

// Returns whatever was read, even when the bytes end early; the cut test depends on this.
FriendsList read_friends(const std::string& bytes) {
    std::istringstream in(bytes);
    resource_manager::BinaryReader reader(in);
    FriendsList list;
    list.read_binary(reader);
    return list;
}

// The records leave different fields empty, and the texts include a letter beyond ASCII and a pair
// of 16-bit units.
FriendsList two_friends() {
    FriendsList list;
    FriendRecord a;
    a.id = "100";
    a.first_text = L"\u00c5sa";
    a.second_text = L"\xd83d\xde00";
    a.first_string = "http://x/a.png";
    FriendRecord b;
    b.id = "2";
    b.third_text = L"Bo";
    b.third_string = "z";
    list.friends = {a, b};
    return list;
}

TEST(FriendsList, RoundTripsAndTheLayoutIsCountsThenUnits) {
    FriendsList none;
    // An empty list is just its record count, a 32-bit zero.
    EXPECT_EQ(bytes_of(none), std::string(4, '\0'));
    FriendsList empty_texts;
    empty_texts.friends.resize(1);
    // An empty record is seven zero counts, one for each field: 7 * 4 = 28 bytes.
    EXPECT_EQ(bytes_of(empty_texts), std::string("\1\0\0\0", 4) + std::string(28, '\0'));

    FriendsList list = two_friends();
    const std::string bytes = bytes_of(list);
    // The count 2, the id's length 3 and its three characters: 4 + 4 + 3 = 11 bytes. The literal
    // is split because \0 followed by 100 would be read as one longer octal escape, and the
    // explicit length keeps the zero bytes.
    EXPECT_EQ(bytes.substr(0, 11), std::string("\2\0\0\0\3\0\0\0" "100", 11));
    // Wide texts count 16-bit units, not bytes, and store the low byte first: 4 + 3 * 2 = 10.
    EXPECT_EQ(bytes.substr(11, 10), std::string("\3\0\0\0\xc5\0s\0a\0", 10));
    FriendsList back = read_friends(bytes);
    ASSERT_EQ(back.friends.size(), 2u);
    EXPECT_EQ(back.friends[0].second_text, list.friends[0].second_text);
    EXPECT_EQ(back.friends[0].first_string, "http://x/a.png");
    EXPECT_EQ(back.friends[1].third_text, L"Bo");
    EXPECT_EQ(bytes_of(back), bytes);
}

TEST(FriendsList, ACutFileKeepsTheWholeRecordsBeforeTheCut) {
    FriendsList list = two_friends();
    const std::string bytes = bytes_of(list);
    FriendsList first_only;
    first_only.friends = {list.friends[0]};
    // The record count takes four bytes whatever its value, so the size of a list with one friend
    // is also the offset where the first record ends in the longer one.
    const size_t first_end = bytes_of(first_only).size();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        FriendsList back = read_friends(bytes.substr(0, cut));
        EXPECT_EQ(back.friends.size(), cut < first_end ? 0u : 1u) << "cut at " << cut;
    }
    // A count and a length of 4294967295 with no data behind them must give an empty list.
    EXPECT_TRUE(read_friends(std::string("\xff\xff\xff\xff\xff\xff\xff\xff", 8)).friends.empty());
}

class FriendsListContext : public test_support::FlowFixture {};

TEST_F(FriendsListContext, AMissingFileGivesNothing) {
    const resource_manager::ResourceId id("friends", resource_manager::FriendsList, 0);
    // The failed lookup is not remembered: the same id finds the file once it is written.
    EXPECT_EQ(manager_->get(id), nullptr);
    FriendsList list = two_friends();
    folder_.write("net/friends", bytes_of(list));
    auto read = std::dynamic_pointer_cast<FriendsList>(manager_->get(id));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->friends.size(), 2u);
}

} // namespace
} // namespace cells_game
} // namespace kx
