/*
 * Checks the text form of the 60 x 60 city grid and the way a City obtains it. The text holds two
 * header lines and then one cell value per line; tests write it, read it back and feed it short,
 * overlong and odd input. The later tests go through the resource manager, where files are
 * registered first and then requested by type and name. Their point is ownership: a request or a
 * reset yields a grid of its own, so changes in one do not show in another.
 */
#include "support/city_fixtures.h"

#include "cells_game/city_model/city_resources.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/xml_parser/XMLFileResourceContext.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kx {
namespace cells_game {
namespace {

// The header brings its own line ends; end is added after each value, the last one included.
std::string grid_text(const std::string& header, const std::vector<std::string>& lines, const char* end = "\n") {
    std::string text = header;
    for (const std::string& line : lines) {
        text += line + end;
    }
    return text;
}

// Returns the cells by value, since the grid itself is gone when the function returns.
std::vector<int32_t> read_grid(const std::string& text) {
    CityMap grid;
    std::istringstream stream(text);
    grid.load(stream);
    return grid.cells;
}

TEST(CityMapText, WrittenGridReadsBackUnchanged) {
    CityMap grid;
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        // Cycles through -3 to 3. The cast comes before the subtraction, because in size_t 0 - 3
        // would wrap to a huge value.
        grid.cells[i] = static_cast<int32_t>(i % 7) - 3;
    }
    grid.cells[5] = INT32_MIN;
    grid.cells[6] = INT32_MAX;
    std::ostringstream out;
    grid.save(out);
    // Four lines of three characters each: both dimensions, then cells 0 and 1 as -3 and -2.
    EXPECT_EQ(out.str().substr(0, 12), "60\n60\n-3\n-2\n");
    EXPECT_EQ(read_grid(out.str()), grid.cells);
}

TEST(CityMapText, ReadsLineByLineAsTheLoaderExpects) {
    std::vector<std::string> lines(3600, "2");
    lines[0] = "7";
    // Leading blanks are skipped and reading stops at the first character that is no digit, which
    // leaves -12.
    lines[1] = "  -12abc";
    lines[2] = "road";
    lines[3599] = "9";
    struct Case {
        const char* label;
        std::string text;
    };
    // All variants must give the same 3600 cells. The header's numbers do not change the size of
    // the grid, and the last variant cuts off the final line feed.
    const Case cases[] = {
        {"line feeds", grid_text("60\n60\n", lines)},
        {"carriage returns before the line feeds", grid_text("60\r\n60\r\n", lines, "\r\n")},
        {"other dimensions in the header", grid_text("10\n999999\n", lines)},
        {"no line feed after the last value", grid_text("60\n60\n", lines).substr(0, grid_text("60\n60\n", lines).size() - 1)},
    };
    for (const Case& c : cases) {
        const std::vector<int32_t> cells = read_grid(c.text);
        ASSERT_EQ(cells.size(), 3600u) << c.label;
        EXPECT_EQ(cells[0], 7) << c.label;
        EXPECT_EQ(cells[1], -12) << c.label;
        EXPECT_EQ(cells[2], 0) << c.label << ": not a number";
        EXPECT_EQ(cells[100], 2) << c.label;
        EXPECT_EQ(cells[3599], 9) << c.label;
    }
}

TEST(CityMapText, ShortAndOverlongTextsStayInsideTheGrid) {
    // A short file fills what it has; the rest stays free land.
    std::vector<int32_t> cells = read_grid("60\n60\n5\n6\n");
    EXPECT_EQ(cells[0], 5);
    EXPECT_EQ(cells[1], 6);
    EXPECT_EQ(cells[2], 1);
    EXPECT_EQ(cells[3599], 1);
    // No text at all, and below a header cut short, leave the grid at its initial free land.
    EXPECT_EQ(read_grid(""), std::vector<int32_t>(3600, 1));
    EXPECT_EQ(read_grid("60\n"), std::vector<int32_t>(3600, 1));

    // An overlong line gives the value of its start; its rest is not a line of its own.
    cells = read_grid("60\n60\n42" + std::string(5000, '7') + "\n3\n" + std::string(1023, ' ') + "8\n4\n");
    EXPECT_EQ(cells[0], INT32_MAX) << "the digits at its start saturate";
    // With letters after the 42 the value ends there. The third line has 1023 blanks before its 8,
    // so the digit lies past what is read and the cell becomes 0, yet the next line still fills
    // cell 3.
    cells = read_grid("60\n60\n42" + std::string(5000, 'x') + "\n3\n" + std::string(1023, ' ') + "8\n4\n");
    EXPECT_EQ(cells[0], 42);
    EXPECT_EQ(cells[1], 3);
    EXPECT_EQ(cells[2], 0) << "the value past the 1023rd character is not read";
    EXPECT_EQ(cells[3], 4);

    // Lines after the grid are not read.
    std::vector<std::string> lines(3700, "2");
    EXPECT_EQ(read_grid(grid_text("60\n60\n", lines)), std::vector<int32_t>(3600, 2));
}

// Routes XML requests to the fixture's own files, so a City built without arguments finds the
// city.xml a test has registered.
struct CityResources : ::testing::Test, test::CityResourceScope {
    CityResources() {
        manager->set_context(resource_manager::CommonXml,
                             std::make_shared<xml_parser::XMLFileResourceContext>(files));
    }
};

TEST_F(CityResources, EveryRequestReadsAFreshGrid) {
    files->put(resource_manager::CityMap, "default.city_map", grid_text("60\n60\n", std::vector<std::string>(3600, "2")));
    std::shared_ptr<CityMap> first = get_city_map("default.city_map");
    std::shared_ptr<CityMap> second = get_city_map("default.city_map");
    ASSERT_TRUE(first && second);
    // Two objects, not one shared: the write to the first grid must not reach the second.
    EXPECT_NE(first, second);
    first->at(3, 3) = 4;
    EXPECT_EQ(second->at(3, 3), 2);
    EXPECT_EQ(first->id().type, resource_manager::CityMap);
    EXPECT_EQ(first->id().name, "default.city_map");
    // The length of the text: 6 characters of header and 3600 lines of two characters, 7206 in
    // all.
    EXPECT_EQ(first->size(), 2u * 3600 + 6);
}

TEST_F(CityResources, MissingGridIsFreeLand) {
    std::shared_ptr<CityMap> grid = get_city_map("default.city_map");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->cells, std::vector<int32_t>(3600, 1));
    EXPECT_EQ(grid->width, 60);
}

TEST_F(CityResources, CityReadsItsDocumentAndTakesAFreshGridOnEachReset) {
    // Runs before city.xml is registered, so the default constructor has nothing to read.
    EXPECT_EQ(test::exception_text([] { City city; }), "city.xml: the document is missing or cannot be read");

    test::CityText text = test::rules_city();
    files->put(resource_manager::CommonXml, "city.xml", text.document());
    files->put(resource_manager::CityMap, "default.city_map", grid_text("60\n60\n", std::vector<std::string>(3600, "3")));
    City city;
    test::WarningCapture warnings; // the start city's well is damaged on purpose
    EXPECT_EQ(city.building_kinds().size(), 6u);
    EXPECT_EQ(city.grid()->at(0, 0), 3);
    city.reset();
    // Holding the old grid keeps it alive, so the comparison after the second reset cannot be
    // fooled by a new grid at a reused address.
    std::shared_ptr<CityMap> grid = city.grid();
    EXPECT_EQ(grid->at(2, 5), 4) << "base road";
    // A one-cell road that exists only in the current grid; after the reset the cell shows the
    // file's 3 again.
    city.add_road({9, 9}, {9, 9}, false);
    city.reset();
    EXPECT_NE(city.grid(), grid);
    EXPECT_EQ(city.grid()->at(9, 9), 3);
}

} // namespace
} // namespace cells_game
} // namespace kx
