/*
 * Declares a screen made mostly of button handlers that take no argument, the shape wire() accepts
 * as a member pointer; on_city_row() needs a row number and so cannot be passed to it. Panels,
 * layers and rows are held through shared pointers, for which the forward declarations below are
 * enough. The face counts and the kept face are held by value, so hero_face.h has to be included
 * in full. The getters hand out references to members, which are valid only while the screen
 * lives.
 */
#pragma once

#include "cells_game/screen_kit/BaseScreenWithScenario.h"
#include "cells_game/player/hero_face.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class AnimatedControl;
class LayeredControls;
} // namespace base_game
namespace xml_parser {
class XMLNode;
} // namespace xml_parser

namespace cells_game {

class GameRun;

// The player's office: the list of cities (today's and the stored
// snapshots), the two stand-alone mini-games and their best scores, the
// chapter map and the hero's face editor. It starts no scenario.
class CabinetScreen : public BaseScreenWithScenario {
public:
    explicit CabinetScreen(GameRun* owner);
    ~CabinetScreen() override;

    void on_will_appear() override;

    // Button actions.
    void on_back();
    void on_login();
    void on_cities();
    void on_extra();
    void on_map();
    void on_lines();
    void on_removeem();
    void on_lines_hiscores();
    void on_removeem_hiscores();
    void on_city_row(int row);
    void show_hiscores();

    // The face editor.
    void on_edit_face();
    void on_face_done();
    void on_face_random();
    void on_face_reset();
    void on_eyes_left();
    void on_eyes_right();
    void on_nose_left();
    void on_nose_right();
    void on_mouth_left();
    void on_mouth_right();
    void show_face();

    // Copy the returned pointer to keep a control beyond the screen's life. The const covers the
    // pointer alone, so a caller can still change the control.
    const std::shared_ptr<base_game::LayeredControls>& layers() const { return layers_; }
    const std::shared_ptr<base_game::AnimatedControl>& cities_panel() const { return cities_panel_; }
    const std::shared_ptr<base_game::AnimatedControl>& face_editor_panel() const { return face_editor_panel_; }
    const std::shared_ptr<base_game::LayeredControls>& face_editor_layers() const { return face_editor_layers_; }
    const std::shared_ptr<base_game::LayeredControls>& editor_face_layers() const { return editor_face_layers_; }
    const std::vector<std::shared_ptr<xml_parser::XMLNode>>& city_snapshots() const { return city_snapshots_; }
    const std::vector<std::shared_ptr<base_game::AnimatedControl>>& rows() const { return rows_; }
    const std::string& hiscores_table() const { return hiscores_table_; }
    const FaceCounts& face_counts() const { return counts_; }
    const FaceIndices& kept_face() const { return kept_; }

private:
    void wire(const std::string& button, void (CabinetScreen::*action)());
    void add_city_row(size_t index);
    void build_face_editor();
    // The index is changed in place through a signed reference. A FaceIndices field is unsigned
    // and cannot be bound to it directly.
    void step_face_part(int32_t& index, uint32_t count, bool left);
    void set_face(const FaceIndices& face);
    void toggle_panel(base_game::AnimatedControl& panel);
    void mark_open_list();

    // Members are destroyed from the last declared to the first, so the references in rows_ are
    // dropped before those in row_layers_, and layers_ lets go last.
    std::shared_ptr<base_game::LayeredControls> layers_;
    // A plain pointer, which does not keep the GameRun alive.
    GameRun* owner_;
    std::string hiscores_table_;
    std::shared_ptr<base_game::AnimatedControl> face_editor_panel_;
    std::shared_ptr<base_game::LayeredControls> editor_face_layers_;
    std::shared_ptr<base_game::AnimatedControl> cities_panel_;
    std::shared_ptr<base_game::AnimatedControl> extra_panel_;
    FaceCounts counts_;
    FaceIndices kept_;
    std::vector<std::shared_ptr<xml_parser::XMLNode>> city_snapshots_;

    std::shared_ptr<base_game::LayeredControls> face_editor_layers_;
    std::shared_ptr<base_game::LayeredControls> cities_layers_;
    std::vector<std::shared_ptr<base_game::LayeredControls>> row_layers_;
    std::vector<std::shared_ptr<base_game::AnimatedControl>> rows_;
};

} // namespace cells_game
} // namespace kx
