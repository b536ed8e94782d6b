/*
 * Feeds small XML texts to the description readers and checks the fields that come out. The first
 * group loads one building element straight into a BuildingDescription, covering defaults, merged
 * requirements and sums over levels. The second group builds a whole City from a CityText, whose
 * fields fill the sections of the document: a kind is listed in one section and described by an
 * element of the same name in another. Damaged documents must raise an exception whose complete
 * text is compared, so rewording a message means changing the table here.
 */
#include "support/city_fixtures.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

using test::CityText;
using test::exception_text;
using test::make_city;
using test::xml_document;

// The element's own tag becomes the kind's name, as the next test shows with "hut".
std::shared_ptr<BuildingDescription> read_kind(const std::string& element) {
    auto description = std::make_shared<BuildingDescription>();
    description->load(xml_parser::read_xml(element));
    return description;
}

TEST(BuildingDescriptionReader, BareDescriptionTakesTheDefaults) {
    // Both child elements are present but carry no attributes, so the values below are the
    // reader's defaults and not those of an absent element.
    auto kind = read_kind("<hut><level_0/><orientation_0/></hut>");
    EXPECT_EQ(kind->name, "hut");
    EXPECT_EQ(kind->orientations, 1);
    EXPECT_EQ(kind->levels, 1);
    // Zero is the default count; the shipped-data test treats it as no limit.
    EXPECT_EQ(kind->count, 0);
    EXPECT_FALSE(kind->is_single);
    EXPECT_TRUE(kind->destroyable);
    EXPECT_TRUE(kind->buildable);
    EXPECT_FALSE(kind->visitable);
    EXPECT_EQ(kind->native_cell, 1);
    EXPECT_TRUE(kind->has_orientations);
    ASSERT_EQ(kind->dimensions.size(), 1u);
    EXPECT_EQ(kind->dimensions[0], mathematics::Vector2l(1, 1));
    EXPECT_EQ(kind->origins[0], mathematics::Vector2l(0, 0));
    ASSERT_EQ(kind->costs.size(), 1u);
    EXPECT_EQ(kind->costs[0].gold + kind->costs[0].silver + kind->costs[0].workers + kind->costs[0].deptrees, 0);
    EXPECT_TRUE(kind->costs[0].dependencies.empty());
    EXPECT_EQ(kind->bonus_values[0], "");
    EXPECT_EQ(kind->peoples_up_to(0) + kind->trees_up_to(0), 0);
}

TEST(BuildingDescriptionReader, MissingLevelAndOrientationElementsKeepTheirDefaults) {
    // Two orientations are declared and none is described: the tables still get two entries, while
    // has_orientations reports that the elements are absent. The sum over the levels is 0 + 4 + 0.
    auto kind = read_kind("<hut levels='3' orientations='2'><level_1 peoples='4'/></hut>");
    EXPECT_FALSE(kind->has_orientations);
    EXPECT_EQ(kind->dimensions.size(), 2u);
    EXPECT_EQ(kind->peoples_up_to(2), 4);
}

TEST(BuildingDescriptionReader, RequirementsOfOneLevelMergeByNameAndLevel) {
    // Tags such as a, b and c carry no meaning; the name and level attributes identify a
    // requirement. In level_1 the first entry has no level and counts as level 0, so it joins the
    // second: 1 + 2 = 3 wells.
    auto kind = read_kind(
        "<hut levels='3'><level_0/>"
        "<level_1><a name='well' count='1'/><b name='well' level='0' count='2'/><c/></level_1>"
        "<level_2><a name='well' level='0'/><b name='well' level='1'/></level_2>"
        "<orientation_0/></hut>");
    const auto& merged = kind->costs[1].dependencies;
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged.at({"well", 0}).count, 3);
    // An entry without attributes is kept under an empty name, at level 0 and with count 1, rather
    // than dropped.
    const BuildingDependency& bare = merged.at({"", 0});
    EXPECT_EQ(bare.name, "");
    EXPECT_EQ(bare.level, 0);
    EXPECT_EQ(bare.count, 1);
    EXPECT_EQ(kind->costs[2].dependencies.size(), 2u) << "different levels stay apart";
}

TEST(BuildingDescriptionReader, OrientationChildrenAndLevelSums) {
    // One element with nearly all attributes set. Its second orientation, second bind and second
    // point are left bare or partly so, to show that defaults apply per element and are not
    // carried over from the one before.
    auto kind = read_kind(
        "<hall levels='3' orientations='2' count='1' is_single='true' destroyable='false' buildable='no' "
        "visitable='true' native_cell='2'>"
        "<level_0 peoples='5' trees='1' bonus_value='gold' bonus_step='3' bonus_count='2'/>"
        "<level_1 peoples='3'/><level_2 peoples='2' trees='4'/>"
        "<orientation_0 dimensions_x='3' dimensions_y='2' origin_x='1' origin_y='-1'>"
        "<bind x='-1' y='2'/><bind x='1' cell='7'/><layers/>"
        "<point name='drummer' x='1' y='2' ox='1.5' oy='-2' is_pair='true' radius='3.25'/><point/>"
        "<particles resource='smoke' x='4.5' y='1'/>"
        "</orientation_0><orientation_1/></hall>");
    EXPECT_EQ(kind->count, 1);
    EXPECT_TRUE(kind->is_single);
    EXPECT_FALSE(kind->destroyable);
    EXPECT_FALSE(kind->buildable) << "only the exact text \"true\" is true";
    EXPECT_TRUE(kind->visitable);
    EXPECT_EQ(kind->native_cell, 2);
    EXPECT_EQ(kind->dimensions[0], mathematics::Vector2l(3, 2));
    EXPECT_EQ(kind->origins[0], mathematics::Vector2l(1, -1));
    // The bare second orientation falls back to 1 x 1 and does not inherit 3 x 2.
    EXPECT_EQ(kind->dimensions[1], mathematics::Vector2l(1, 1));

    // Children are sorted by tag: the layers element among them adds nothing to the bind cells.
    ASSERT_EQ(kind->bind_cells[0].size(), 2u);
    EXPECT_EQ(kind->bind_cells[0][0].cell, 4) << "a bind cell asks for a road by default";
    EXPECT_EQ(kind->bind_cells[0][0].y, 2);
    EXPECT_EQ(kind->bind_cells[0][1].cell, 7);

    ASSERT_EQ(kind->stand_points[0].size(), 2u);
    const BuildingStandPoint& point = kind->stand_points[0][0];
    EXPECT_EQ(point.name, "drummer");
    EXPECT_FLOAT_EQ(point.ox, 1.5f);
    EXPECT_FLOAT_EQ(point.oy, -2.0f);
    EXPECT_TRUE(point.is_pair);
    EXPECT_FLOAT_EQ(point.radius, 3.25f);
    const BuildingStandPoint& bare = kind->stand_points[0][1];
    EXPECT_EQ(bare.weight, 100);
    EXPECT_EQ(bare.orientation, -1);
    ASSERT_EQ(kind->particles[0].size(), 1u);
    EXPECT_EQ(kind->particles[0][0].resource, "smoke");
    EXPECT_FLOAT_EQ(kind->particles[0][0].x, 4.5f);

    EXPECT_EQ(kind->bonus_values[0], "gold");
    EXPECT_EQ(kind->bonus_steps[0], 3);
    EXPECT_EQ(kind->bonus_counts[0], 2);
    // 5 + 3 + 2 over the three levels.
    EXPECT_EQ(kind->peoples_up_to(2), 10);
    EXPECT_EQ(kind->peoples_up_to(0), 5);
    // Levels outside the table are clamped: -4 counts as level 0 and 64 as the last level, so
    // callers need no range check.
    EXPECT_EQ(kind->peoples_up_to(-4), 5);
    EXPECT_EQ(kind->peoples_up_to(64), 10);
    // Sums levels 0 and 1 only, 1 + 0; the 4 trees of level 2 are not included yet.
    EXPECT_EQ(kind->trees_up_to(1), 1);
}

TEST(CityDescriptionReader, ReadsKindsInOrderAndGroupsOnce) {
    CityText text;
    text.common = "<common peoples='7' trees='-2'/>";
    // The name attribute ties an entry to its element in building_descs. The third kind has no
    // group and lands in the group with the empty name.
    text.buildings = "<a name='house' group='homes'/><b name='hut' group='homes'/><c name='tree'/>";
    text.building_descs = "<house/><hut/><tree/>";
    text.humans = "<x name='walker'/><y name='seller'/>";
    text.human_descs = "<walker speed='1'/><seller dependency='house'/>";
    // The same name twice on purpose: special walkers are kept by name, so the two entries end up
    // as one.
    text.special_humans = "<s name='drummer'/><t name='drummer'/>";
    text.special_human_descs = "<drummer/>";
    auto city = make_city(text);
    EXPECT_EQ(city->base_peoples(), 7);
    EXPECT_EQ(city->base_trees(), -2);
    ASSERT_EQ(city->building_kinds().size(), 3u);
    EXPECT_EQ(city->building_kinds()[1].name, "hut");
    EXPECT_EQ(city->building_kinds()[1].group, "homes");
    EXPECT_EQ(city->building_kinds()[2].description->name, "tree");
    // The group shared by two kinds appears once, and the empty name of the ungrouped tree is a
    // group too.
    EXPECT_EQ(city->group_names(), (std::set<std::string>{"", "homes"}));
    ASSERT_EQ(city->human_kinds().size(), 2u);
    EXPECT_EQ(city->human_kinds()[0].node->attribute_string("speed", ""), "1");
    EXPECT_EQ(city->human_dependency(1), "house");
    EXPECT_EQ(city->special_human_kinds().size(), 1u);
    EXPECT_EQ(city->name(), L"Alexopol");
    // Compares addresses: the lookup hands out the city's own entry, not a copy.
    EXPECT_EQ(&city->building_description_by_name("hut"), &city->building_kinds()[1]);
}

TEST(CityDescriptionReader, DamagedDocumentsRaiseNamingTheFault) {
    struct Case {
        const char* label;
        std::string document;
        const char* expected;
    };
    // The smallest document with one building kind and one walker kind. The cases below change it
    // in a single place.
    CityText good;
    good.buildings = "<b name='house'/>";
    good.building_descs = "<house><level_0/><orientation_0/></house>";
    good.humans = "<h name='walker'/>";
    good.human_descs = "<walker/>";
    // Replaces the first occurrence only. The searched text has to be in the document, since
    // replace() throws std::out_of_range when find() returns npos; keep the cases in step with the
    // texts above.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string document = good.document();
        document.replace(document.find(from), from.size(), to);
        return document;
    };
    // The range cases sit around the allowed 1 to 64. Text that is not a number reads as 0, so
    // "many" is refused by the same range check and its message says 0.
    const Case cases[] = {
        {"a top-level element missing", with("<traders></traders>", ""), "city.xml: missing element \"traders\""},
        {"the kinds missing", with("<building_descs><house><level_0/><orientation_0/></house></building_descs>", ""),
         "city.xml: missing element \"building_descs\""},
        {"a building kind without description", with("<house>", "<hose>"),
         "city.xml: kind \"house\" has no element in \"building_descs\""},
        {"a walker kind without description", with("<walker/>", ""),
         "city.xml: kind \"walker\" has no element in \"human_descs\""},
        {"no levels", with("<house>", "<house levels='0'>"),
         "city.xml: building \"house\" declares 0 levels (1 to 64 allowed)"},
        {"too many levels", with("<house>", "<house levels='2000000000'>"),
         "city.xml: building \"house\" declares 2000000000 levels (1 to 64 allowed)"},
        {"negative orientations", with("<house>", "<house orientations='-1'>"),
         "city.xml: building \"house\" declares -1 orientations (1 to 64 allowed)"},
        {"orientations not a number", with("<house>", "<house orientations='many'>"),
         "city.xml: building \"house\" declares 0 orientations (1 to 64 allowed)"},
    };
    for (const Case& c : cases) {
        // The exception leaves the constructor, so no City exists afterwards; the label tells
        // which case failed.
        EXPECT_EQ(exception_text([&] { City city(xml_document(c.document)); }), c.expected) << c.label;
    }
    // A document that was never loaded and a null pointer must give the same message instead of a
    // crash.
    EXPECT_EQ(exception_text([&] { City city(std::make_shared<xml_parser::XMLFile>()); }),
              "city.xml: the document is missing or cannot be read");
    EXPECT_EQ(exception_text([&] { City city(nullptr); }), "city.xml: the document is missing or cannot be read");
    // The control for the table: the unchanged document loads, so each fault above comes from its
    // replacement alone.
    EXPECT_NO_THROW(City city(xml_document(good.document())));
}

} // namespace
} // namespace cells_game
} // namespace kx
