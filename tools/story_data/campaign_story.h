#pragma once

#include <map>
#include <string>

namespace kx {
namespace cells_game {

// The story files as the game ships them, by their path below the data source
// folder ("xml/common/scenario.xml", "xml/en/scenario_rtd.xml",
// "dictionaries/scenario.dictionary.txt"): the hand-written files with the
// story of "story/campaign.txt" merged in. Raises RecipeError on a story recipe
// that is wrong or a generated name the hand-written files already use.
std::map<std::string, std::string> campaign_story_files(const std::string& sources);

} // namespace cells_game
} // namespace kx
