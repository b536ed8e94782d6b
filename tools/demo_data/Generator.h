#pragma once

#include "DataSet.h"

#include "kx/xml_parser/XMLNode.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace demo_data {

// One step of the generator: reads its part of data_src and adds what it
// makes to the data set. Steps run in the order they are listed.
struct Step {
    const char* name;
    std::function<void(const std::string& sources, DataSet& data)> run;
};

// Every step, in order. Each later kind of data adds its step here.
const std::vector<Step>& steps();

// Where each kind of resource lies inside the archive.
namespace folders {
constexpr const char* kTextures = "pc/en/textures/";
constexpr const char* kUiTextures = "pc/common/ui_textures/";
constexpr const char* kAnimations = "pc/common/animations/";
constexpr const char* kCommonXml = "pc/common/xml/";
constexpr const char* kLocalizedXml = "pc/en/xml/";
constexpr const char* kSegments = "pc/en/segments/";
constexpr const char* kFonts = "pc/common/fonts/";
constexpr const char* kScenes = "pc/en/scenes/";
constexpr const char* kFrameLists = "pc/en/framelists/";
constexpr const char* kSounds = "pc/common/sounds/";
constexpr const char* kLevels = "pc/common/levels/";
constexpr const char* kCity = "pc/common/city/";
// Disk files beside the program.
constexpr const char* kDictionaries = "data/pc/en/resources/";
constexpr const char* kCursors = "data/pc/common/cursors/";
constexpr const char* kGlyphLists = "data/pc/common/fonts/";
constexpr const char* kBranding = "screenbranding/";
} // namespace folders

// The demo levels' boards (Levels.cpp).
void make_level_descriptions(const std::string& sources, DataSet& data);

// The jigsaw and spot-the-difference pictures (PictureGames.cpp).
void make_picture_games(const std::string& sources, DataSet& data);

// The characters every text of the data shows; the full glyph list holds them.
std::wstring& text_characters();

// Reads an XML source (comments allowed, they are dropped) with the engine's reader.
std::shared_ptr<kx::xml_parser::XMLNode> read_source_xml(const std::string& path);
std::shared_ptr<kx::xml_parser::XMLNode> parse_source_xml(const std::string& path, std::string text);
// A source file's text as it ships: the story files with the campaign's story merged in.
std::string read_source(const std::string& sources, const std::string& path);

} // namespace demo_data
