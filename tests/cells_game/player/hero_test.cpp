/*
 * Exercises a Hero through its life: reset, buying and wearing clothes, saving to XML, loading,
 * and keeping local scores per account. The fixture makes a freshly reset male hero for each test,
 * and the expected purses and clothes count from that state. Saving goes through an XML element
 * and often on to text, which a second Hero then loads. Some tests pass their own clothes
 * catalogue to the constructor instead of using the shared hero.xml.
 */
#include "support/FlowFixture.h"

#include "cells_game/city_model/City.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/Hiscores.h"
#include "kx/Exception.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

class HeroTest : public test_support::FlowFixture {
protected:
    void SetUp() override {
        // The base set-up must come first: Hero() needs the hero.xml description and throws when
        // it cannot be found.
        FlowFixture::SetUp();
        hero = std::make_shared<Hero>();
        hero->reset();
    }

    // Keeps the order of the list, since the tests compare order as well as content.
    std::vector<std::string> names(const Hero::WearList& list) const {
        std::vector<std::string> out;
        for (const auto& w : list) out.push_back(w->name);
        return out;
    }

    std::shared_ptr<xml_parser::XMLNode> saved(const Hero& h) const {
        auto element = std::make_shared<xml_parser::XMLNode>("hero");
        h.save(*element);
        return element;
    }

    std::shared_ptr<Hero> hero;
};

TEST_F(HeroTest, ResetGivesTheFirstChapterAndTheStartingPurses) {
    EXPECT_EQ(names(hero->bought_wears), (std::vector<std::string>{"cap", "shirt"}));
    for (const auto& w : hero->bought_wears) EXPECT_TRUE(!w->locked && w->is_new) << w->name;
    EXPECT_TRUE(hero->find_wear("hat")->locked);
    EXPECT_EQ(hero->gold, 100);
    EXPECT_EQ(hero->silver, 500);
    EXPECT_EQ(hero->find_wear("hat")->bonus, "2 paint");
    ASSERT_EQ(hero->find_wear("cap")->conflicts.size(), 1u);
    // Conflicts are plain pointers to wears of the same hero and run both ways, so identity is
    // compared and not just the name.
    EXPECT_EQ(hero->find_wear("cap")->conflicts[0], hero->find_wear("hat").get());
    EXPECT_EQ(hero->find_wear("hat")->conflicts[0], hero->find_wear("cap").get());
    // The cane at index 4 is the last wear of the male catalogue. An index past the end or below
    // zero gives null, as an unknown name does.
    EXPECT_EQ(hero->wear_at(4)->name, "cane");
    EXPECT_EQ(hero->wear_at(5), nullptr);
    EXPECT_EQ(hero->wear_at(-1), nullptr);
    EXPECT_EQ(hero->find_wear("nothing"), nullptr);
}

TEST_F(HeroTest, BuyingDressingAndGivingClothes) {
    // The hat costs 30 gold and 200 silver: 100 - 30 = 70 and 500 - 200 = 300.
    hero->buy_wear("hat");
    EXPECT_EQ(hero->gold, 70);
    EXPECT_EQ(hero->silver, 300);
    // Buying an owned wear again, or a name that is not in the catalogue, charges nothing.
    hero->buy_wear("hat");
    hero->buy_wear("nothing");
    EXPECT_EQ(hero->gold, 70);
    // 70 - 40 leaves 30 gold.
    hero->buy_wear("boots"); // gold only
    EXPECT_EQ(hero->gold, 30);
    EXPECT_EQ(hero->silver, 300);
    EXPECT_EQ(names(hero->bought_wears), (std::vector<std::string>{"cap", "shirt", "hat", "boots"}));

    hero->dress_wear("cap");
    hero->dress_wear("hat"); // conflicts, still both worn: taking off is the shop's
    // A worn item is not added twice and an unknown name is ignored, so the list keeps the order
    // of first dressing.
    hero->dress_wear("cap");
    hero->dress_wear("nothing");
    EXPECT_EQ(names(hero->dressed_wears), (std::vector<std::string>{"cap", "hat"}));
    hero->undress_wear("cap");
    hero->undress_wear("cap");
    EXPECT_EQ(names(hero->dressed_wears), (std::vector<std::string>{"hat"}));
    EXPECT_TRUE(hero->is_wear_dressed("hat"));
    EXPECT_FALSE(hero->is_wear_bought("cane"));

    // Unlocking only makes the cane available and marks it new; owning it takes a separate step.
    hero->unlock_collection("chapter_3");
    EXPECT_TRUE(!hero->find_wear("cane")->locked && hero->find_wear("cane")->is_new);
    EXPECT_FALSE(hero->is_wear_bought("cane"));
    hero->find_wear("cane")->is_new = false;
    // The new mark is set only when a wear goes from locked to unlocked, so repeating the call
    // does not bring back a mark the player has already cleared.
    hero->unlock_collection("chapter_3");
    EXPECT_FALSE(hero->find_wear("cane")->is_new);
    hero->give_wear("cane");
    EXPECT_FALSE(hero->find_wear("cane")->is_new); // was unlocked already
    EXPECT_TRUE(hero->is_wear_bought("cane"));

    hero->find_wear("cap")->is_new = false;
    // The cap belongs to chapter_1 and is already unlocked, so giving the collection again leaves
    // its cleared mark alone.
    hero->give_collection("chapter_1");
    EXPECT_FALSE(hero->find_wear("cap")->is_new);
    // The hat's bonus is "2 paint" and the hat is bought and worn, yet the count stays 0: none of
    // these calls credits a wear's bonus.
    EXPECT_EQ(hero->bonus_count("paint"), 0);
}

TEST_F(HeroTest, HeroineRoundTripKeepsEveryFieldExactly) {
    // The gender has to be set before reset(), which picks the starting clothes from that gender's
    // part of the catalogue.
    hero->is_male = false;
    hero->reset();
    // One letter beyond ASCII and one character made of two 16-bit units, so the name's encoding
    // must carry both.
    hero->name = L"Zo\u00eb \xd83d\xde00";
    hero->give_wear("skirt");
    // Negative gold is written as its unsigned 32-bit value and has to come back as -5. The silver
    // below is the largest signed 32-bit number.
    hero->gold = -5;
    hero->silver = 2147483647;
    hero->nose_index = 2;
    hero->eyes_index = -1;
    hero->progress = true;
    hero->account_id = "acc";
    // The address holds &, < and >, which have a meaning of their own in XML.
    hero->photo_url = "http://p?a=1&b=<2>";
    hero->dress_wear("skirt");
    hero->dress_wear("bonnet");
    hero->find_wear("bonnet")->is_new = false;
    hero->bonuses = {{"paint", 3}, {"change_two", -2}};
    std::string text;
    xml_parser::write_xml(text, *saved(*hero));

    // Not reset and still male: load() must take the gender from the element before it looks up
    // bonnet and skirt, which would otherwise be unknown names.
    Hero back;
    back.load(*xml_parser::read_xml(text));
    EXPECT_FALSE(back.is_male);
    EXPECT_EQ(back.name, hero->name);
    EXPECT_EQ(back.gold, -5);
    EXPECT_EQ(back.silver, 2147483647);
    EXPECT_EQ(back.nose_index, 2);
    EXPECT_EQ(back.eyes_index, -1);
    EXPECT_TRUE(back.progress);
    EXPECT_EQ(back.account_id, "acc");
    EXPECT_EQ(back.photo_url, hero->photo_url);
    EXPECT_EQ(names(back.bought_wears), (std::vector<std::string>{"bonnet", "skirt"}));
    // Dressing order survives on its own and differs from the order in which the wears were
    // bought.
    EXPECT_EQ(names(back.dressed_wears), (std::vector<std::string>{"skirt", "bonnet"}));
    EXPECT_FALSE(back.find_wear("bonnet")->is_new);
    EXPECT_TRUE(back.find_wear("skirt")->is_new);
    EXPECT_EQ(back.bonuses, hero->bonuses);
}

TEST_F(HeroTest, ASmallHeroIsWrittenAsThisText) {
    hero->name = L"Al";
    hero->gold = -5;
    hero->dress_wear("cap");
    hero->bonuses["paint"] = 2;
    std::shared_ptr<xml_parser::XMLNode> element = saved(*hero);
    // Drops the last child, which relies on the city being saved last; the check on
    // children().back() below confirms that.
    element->set_children({element->children().begin(), element->children().end() - 1}); // the city is the city's
    std::string text;
    xml_parser::write_xml(text, *element);
    // The gold of -5 appears as 4294967296 - 5 = 4294967291. Only unlocked wears are listed, so
    // the locked hat is absent, and each carries its new mark there and not in the bought list.
    EXPECT_EQ(text,
              "<hero name='%1400%C600' is_male='true' progress='false' gold='4294967291' silver='500' nose_index='0' "
              "mouth_index='0' eyes_index='0' network_id='' access_token='' account_id='' session_id='' album_id='' "
              "photo_url='' starting_wears='true'>\n"
              "  <bought_wears>\n    <wears name='cap'/>\n    <wears name='shirt'/>\n  </bought_wears>\n"
              "  <dressed_wears>\n    <wears name='cap'/>\n  </dressed_wears>\n"
              "  <unlocked_wears>\n    <wears name='cap' is_new='true'/>\n    <wears name='shirt' is_new='true'/>\n"
              "  </unlocked_wears>\n"
              "  <bonuses>\n    <bonus name='paint' count='2'/>\n  </bonuses>\n</hero>\n");
    // Saved afresh, because the element above has lost its city.
    EXPECT_EQ(saved(*hero)->children().back()->name(), "city");

    xml_parser::XMLNode brief("game_data");
    // The short form writes into an element the caller provides, starts with is_male and has the
    // worn clothes as its first child, where the full form begins with the bought ones.
    hero->save_short(brief);
    ASSERT_GE(brief.attributes().size(), 6u);
    EXPECT_EQ(brief.attributes()[0]->name(), "is_male");
    EXPECT_EQ(brief.attribute_string("gold", ""), "4294967291");
    EXPECT_EQ(brief.children()[0]->name(), "dressed_wears");
}

TEST_F(HeroTest, LoadingSkipsUnknownNamesAndMissingParts) {
    // Leaves this hero with a hat, 70 gold and a bonus, so that the bare element loaded further
    // down has something to clear or keep.
    hero->buy_wear("hat");
    hero->bonuses["paint"] = 4;
    hero->city->advance_production();
    Hero back;
    // Entries are found by their name attribute, whatever the tag. The unknown 'gone' is skipped
    // in all three lists. The repeated hat is owned once, while the repeated cap stays twice in
    // the worn list. Cap and shirt are owned although the bought list does not name them.
    back.load(*xml_parser::read_xml("<hero gold='7'><bought_wears><w name='gone'/><w name='hat'/><w name='hat'/></bought_wears>"
                                    "<dressed_wears><w name='gone'/><w name='cap'/><w name='cap'/></dressed_wears>"
                                    "<unlocked_wears><w name='gone' is_new='true'/><w name='cane'/></unlocked_wears></hero>"));
    EXPECT_EQ(names(back.bought_wears), (std::vector<std::string>{"cap", "shirt", "hat"}));
    EXPECT_EQ(names(back.dressed_wears), (std::vector<std::string>{"cap", "cap"}));
    EXPECT_FALSE(back.find_wear("cane")->locked);
    // An unlocked entry without is_new counts as already seen.
    EXPECT_FALSE(back.find_wear("cane")->is_new);
    EXPECT_EQ(back.gold, 7);
    EXPECT_TRUE(back.bonuses.empty());

    // Nothing but the element: missing lists are empty, a new city, kept gender.
    hero->load(*xml_parser::read_xml("<hero/>"));
    EXPECT_EQ(names(hero->bought_wears), (std::vector<std::string>{"cap", "shirt"}));
    EXPECT_TRUE(hero->dressed_wears.empty());
    EXPECT_TRUE(hero->bonuses.empty());
    // A missing gold attribute keeps the current amount, here 100 - 30 = 70, while the hat and the
    // bonus are gone.
    EXPECT_EQ(hero->gold, 70);
    EXPECT_TRUE(hero->is_male);
    EXPECT_EQ(hero->name, L"");
}

// A new hero has its starting clothes on; a loaded one has on only what its
// save lists, so a starting shirt taken off stays off.
TEST_F(HeroTest, ANewHeroWearsItsStartingClothesAndALoadedOneWhatItLeftOn) {
    // Both the shirt and the vest are marked worn_at_start, but the vest belongs to chapter_2,
    // which reset() does not give.
    Hero dressed(test::xml_document("<root><male><wears>"
                                    "<w name='cap' group='hats' collection='chapter_1'/>"
                                    "<w name='shirt' group='shirts' collection='chapter_1' worn_at_start='true'/>"
                                    "<w name='vest' group='shirts' collection='chapter_2' worn_at_start='true'/>"
                                    "</wears></male><common/></root>"),
                 hero->city);
    dressed.reset();
    // Only a wear the hero owns is put on.
    EXPECT_EQ(names(dressed.dressed_wears), (std::vector<std::string>{"shirt"}));
    dressed.undress_wear("shirt");
    dressed.dress_wear("cap");
    Hero back(test::xml_document("<root><male><wears>"
                                 "<w name='cap' group='hats' collection='chapter_1'/>"
                                 "<w name='shirt' group='shirts' collection='chapter_1' worn_at_start='true'/>"
                                 "</wears></male><common/></root>"),
              nullptr);
    back.load(*saved(dressed));
    EXPECT_EQ(names(back.dressed_wears), (std::vector<std::string>{"cap"}));

    // A save written before the starting clothes were wears: the hero keeps his
    // shirt on, unless the top he saved clashes with it.
    const char* catalogue = "<root><male><wears>"
                            "<w name='cap' group='hats' collection='chapter_1'/>"
                            "<w name='shirt' group='shirts' collection='chapter_1' worn_at_start='true'/>"
                            "<w name='vest' group='shirts' collection='chapter_1'/>"
                            "</wears><wears_conflicts><c name_0='shirt' name_1='vest'/></wears_conflicts></male>"
                            "<common/></root>";
    // Each pair is a saved worn list and the result. With the cap on, the shirt is added after it;
    // the vest conflicts with the shirt and keeps it off; with nothing saved, only the shirt is
    // worn.
    for (const auto& [worn, expected] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"<w name='cap'/>", {"cap", "shirt"}}, {"<w name='vest'/>", {"vest"}}, {"", {"shirt"}}}) {
        Hero old(test::xml_document(catalogue), nullptr);
        // Unlike what save() writes, this element has no starting_wears attribute.
        old.load(*test::xml_document("<hero is_male='true'><dressed_wears>" + worn + "</dressed_wears></hero>")->root());
        EXPECT_EQ(names(old.dressed_wears), expected) << worn;
    }
}

TEST_F(HeroTest, ADescriptionWithoutTheGendersSectionIsAnErrorNamingIt) {
    // The catalogue has only a male section, so a female hero finds nothing to reset from.
    Hero other(test::xml_document("<root><male><wears/></male></root>"), hero->city);
    other.is_male = false;
    try {
        other.reset();
        // Reached only if reset() did not throw.
        ADD_FAILURE();
    } catch (const Exception& error) {
        EXPECT_NE(error.message().to_string().find("hero.xml"), std::string::npos);
    }
    folder_.write("xml/hero.xml", "");
    // Hero() has to look for the file again instead of getting a document loaded earlier, so the
    // loaded resources go before the file does.
    manager_->context_for_type(resource_manager::CommonXml)->remove_device_resources(0);
    std::filesystem::remove(folder_.native("xml/hero.xml"));
    EXPECT_THROW(Hero(), Exception);
}

TEST_F(HeroTest, LocalHiscoresFollowTheAccountAndStayInTheirFolder) {
    // No account is set yet, so the file name is just the suffix.
    hero->local_hiscores()->add_score(9, "lines");
    hero->save_local_hiscores();
    EXPECT_TRUE(folder_.exists("net/.local_hiscores"));

    hero->set_account_id("p1");
    // Setting the account took the 9 along and wrote it to the new account's file, without a call
    // to save_local_hiscores().
    EXPECT_NE(folder_.read("net/p1.local_hiscores").find("v='9'"), std::string::npos);
    hero->set_account_id("p1");

    hero->reset_account();
    EXPECT_FALSE(hero->has_local_hiscores());
    // Joined to the net folder, this id would name a file one level up. The score is still kept in
    // memory, but no file appears there.
    hero->set_account_id("../evil");
    hero->local_hiscores()->add_score(5, "lines");
    hero->save_local_hiscores();
    EXPECT_FALSE(std::filesystem::exists(folder_.native("evil.local_hiscores")));
    EXPECT_EQ(hero->local_hiscores()->tables["lines"], (std::vector<uint32_t>{5}));
    struct Case {
        const char* id;
        bool safe;
    };
    // Letters, digits, dot, dash and underscore pass, as does an empty id. A name of one or two
    // dots alone, a slash, a space and a byte beyond ASCII do not.
    const Case ids[] = {{"profile_3", true}, {"a.b-c_D9", true}, {"", true},   {".", false},
                        {"..", false},       {"a/b", false},     {"a b", false}, {"\xc3\xa9", false}};
    for (const Case& c : ids) EXPECT_EQ(is_file_safe_account_id(c.id), c.safe) << c.id;
}

} // namespace
} // namespace cells_game
} // namespace kx
