// Writes the story files as they ship (the hand-written ones with the
// campaign's story merged in) into a folder, to read them:
//
//   story_data <data_src folder> <output folder>
#include "campaign_story.h"
#include "level_recipes.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: story_data <data_src folder> <output folder>\n";
        return 2;
    }
    try {
        for (const auto& file : kx::cells_game::campaign_story_files(argv[1])) {
            const std::filesystem::path path = std::filesystem::path(argv[2]) / file.first;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary | std::ios::trunc) << file.second;
        }
    } catch (const std::exception& e) {
        std::cerr << "story_data: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
