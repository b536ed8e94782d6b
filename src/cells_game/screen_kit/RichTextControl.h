#pragma once

#include "kx/base_game/AnimatedControl.h"

#include <memory>
#include <string>

namespace kx {
namespace xml_parser {
class XMLNode;
} // namespace xml_parser

namespace cells_game {

class GameFlow;

// A block of text lines built from an entry of "scenario_rtd.xml": each line
// a text label with its own font, size, box, colour and alignment, worded for
// the hero's gender and with "[name]" replaced by the hero's name.
class RichTextControl : public base_game::AnimatedControl {
public:
    RichTextControl(const std::string& name, GameFlow* game_flow);
    ~RichTextControl() override;

    // Appends one line per "text" child of the entry; a line without
    // "resource" shows the default key. An empty entry adds nothing.
    static void build(const std::string& default_key, RichTextControl& control,
                      const std::shared_ptr<xml_parser::XMLNode>& entry);

    GameFlow* game_flow() const { return game_flow_; }

private:
    GameFlow* game_flow_;
};

// Every "[name]" of the text replaced by the hero's name, scanning forwards
// (a name holding "[name]" is not replaced again).
std::wstring replace_name_placeholder(const std::wstring& hero_name, const std::wstring& text);

// The alignment flags of the "va" and "ha" values: top 8, centre 16, bottom
// 32 plus left 1, centre 2, right 4.
uint8_t rich_text_alignment(const std::string& vertical, const std::string& horizontal);

} // namespace cells_game
} // namespace kx
