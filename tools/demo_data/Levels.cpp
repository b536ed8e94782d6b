// The demo levels' boards, written by the game's own description writer.
#include "Generator.h"

#include "demo_levels.h"

namespace demo_data {

// Builds the demo boards from the sources, checks them against the level and hero XML, and only
// then serialises each one into the archive.
void make_level_descriptions(const std::string& sources, DataSet& data) {
    std::shared_ptr<kx::xml_parser::XMLNode> levels = read_source_xml(sources + "/xml/common/levels.xml");
    std::shared_ptr<kx::xml_parser::XMLNode> hero = read_source_xml(sources + "/xml/common/hero.xml");
    const auto boards = kx::cells_game::demo_level_descriptions(sources);
    const std::vector<std::string> faults = kx::cells_game::check_demo_levels(*levels, *hero, boards);
    // Thrown before the loop, so a faulty set adds no boards at all; only the first fault is
    // reported.
    if (!faults.empty()) throw DataError("levels.xml: " + faults.front());
    for (const auto& board : boards) {
        // The name is appended as is, with no separator put in between.
        data.add_archive_file(std::string(folders::kLevels) + board.first,
                              kx::cells_game::write_cells_level_description(board.second));
    }
}

} // namespace demo_data
