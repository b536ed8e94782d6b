// The campaign's levels from their recipes: "write" makes "levels.xml" and the
// level names' dictionary beside the recipes; "check" proves the files are
// those the recipes make, that every level holds what it says and can be won,
// and that the difficulty rises smoothly, and prints each level's figures;
// "figures" only plays and prints, for the levels named by --only (a level
// "5_3" or a chapter "5_"), while a recipe is being tuned.
#include "level_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using namespace kx::cells_game;

// A file that cannot be opened reads as an empty text, not an error, so "check" lists a missing
// output as differing from the recipes. Binary mode keeps the line ends as they are for that exact
// comparison.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Empty items are dropped: "5_,,6_1" gives "5_" and "6_1". The --only match in main calls back()
// on each item, so none may be empty.
std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

// Exit code 2 marks a wrong command line; 1 is for faults or failures in the work itself.
int usage() {
    std::cerr << "usage: level_data write|check|figures <data_src> [--seeds N] [--threads N] [--only 5_,6_1]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    const std::string sources = argv[2];
    int32_t seeds = 200;
    int32_t threads = 2;
    std::vector<std::string> only;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        // atoi gives 0 for a word that is no number, and max lifts that, and any negative, to 1.
        if (option == "--seeds") seeds = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--threads") threads = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--only") only = split(argv[i + 1]);
        else return usage();
    }
    const std::string levels_path = sources + "/xml/common/levels.xml";
    const std::string names_path = sources + "/dictionaries/levels.dictionary.txt";
    try {
        // Both texts are made in memory before the mode is looked at, so recipes that throw here
        // leave the files on disk untouched.
        const Campaign campaign = read_campaign(sources + "/levels");
        const std::string levels = write_levels_xml(campaign);
        const std::string names = write_levels_dictionary(campaign);
        if (mode == "write") {
            // The second file is tried only when the first was written.
            if (!write_file(levels_path, levels) || !write_file(names_path, names)) {
                std::cerr << "level_data: cannot write beside " << sources << "\n";
                return 1;
            }
            return 0;
        }
        if (mode == "figures") {
            // A copy keeps the campaign's other data, such as chapter titles; its levels are then
            // refilled in campaign order.
            Campaign some = campaign;
            some.levels.clear();
            for (const BuiltLevel& l : campaign.levels) {
                const bool named = std::any_of(only.begin(), only.end(), [&](const std::string& o) {
                    // An item ending in '_' matches as a prefix: "5_" takes "5_3" but not "15_3".
                    // Any other must be the whole name, so "5_1" leaves "5_10" out.
                    return o.back() == '_' ? l.name.compare(0, o.size(), o) == 0 : l.name == o;
                });
                if (only.empty() || named) some.levels.push_back(l);
            }
            std::cout << figures_table(measure_campaign(some, seeds, threads));
            return 0;
        }
        if (mode != "check") return usage();
        std::vector<std::string> faults;
        if (read_file(levels_path) != levels) faults.push_back(levels_path + " is not what the recipes make");
        if (read_file(names_path) != names) faults.push_back(names_path + " is not what the recipes make");
        // This must stay ahead of the content faults: rewriting the files cures only the two
        // mismatches above.
        if (!faults.empty()) faults.push_back("run: level_data write " + sources);
        for (const std::string& f : content_faults(campaign)) faults.push_back(f);
        const std::vector<LevelFigures> figures = measure_campaign(campaign, seeds, threads);
        std::cout << figures_table(figures);
        for (const std::string& f : curve_faults(campaign, figures)) faults.push_back(f);
        // Faults go to stderr after the whole table is on stdout, so one run shows them all beside
        // the figures.
        for (const std::string& f : faults) std::cerr << "level_data: " << f << "\n";
        return faults.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "level_data: " << e.what() << "\n";
        return 1;
    }
}
