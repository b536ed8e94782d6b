#pragma once

#include "cells_game/screen_kit/BaseScreenWithScenario.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLNode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace test_support {

// A rising score label still on the screen, dimmed under a dialog's shade.
inline bool label_left_on(const user_interface::BaseControl& screen) {
    for (const auto& child : screen.children())
        if (child->name() == "money effect" && child->is_visible()) return true;
    return false;
}

// A file of the demo data's sources, as text.
inline std::string data_source_text(const std::string& path) {
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A data source as the game reads it: the data tool drops the comments the
// game's reader does not take.
inline std::string data_source_text_without_comments(const std::string& path) {
    std::string text = data_source_text(path);
    for (size_t open = text.find("<!--"); open != std::string::npos; open = text.find("<!--", open))
        text.erase(open, text.find("-->", open) + 3 - open);
    return text;
}

inline std::string shipped_scenarios_text() { return data_source_text_without_comments("xml/common/scenario.xml"); }

// Hands the screen one scenario command; the board games always go on.
inline void scenario_command(cells_game::BaseScreenWithScenario& screen, const std::string& name,
                             const std::vector<std::pair<std::string, std::string>>& attributes = {}) {
    auto node = std::make_shared<xml_parser::XMLNode>();
    node->set_name(name);
    for (const auto& a : attributes) node->add_attribute(a.first, a.second);
    EXPECT_TRUE(screen.on_scenario_action(node));
}

// What the "text" child of a scene's panel reads; empty when it has none.
inline std::wstring panel_text(const base_game::LayeredControls& scene, const std::string& panel) {
    const auto layer = scene.find(panel);
    if (!layer) return L"";
    for (const auto& child : layer->children()) {
        const auto text = std::dynamic_pointer_cast<user_interface::TrueTypeTextControl>(child);
        if (text && child->name() == "text") return text->text();
    }
    return L"";
}

} // namespace test_support
} // namespace kx
