#pragma once

#include "kx/base_game/AnimatedControl.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game
namespace xml_parser {
class XMLFile;
class XMLNode;
} // namespace xml_parser

namespace cells_game {

class GameFlow;
class RichTextControl;

// One message of a scenario: a story ("scenario_panel") or tutorial
// ("tutorial_panel") panel with an optional pointer arrow, the speaker's
// face and name, pages of rich text and the buttons close, next, play and
// skip. Its layout comes from a "show_dialog" element, its texts from
// "scenario_rtd.xml". Answers the type id of its base.
class ScenarioDialogControl : public base_game::AnimatedControl {
public:
    ScenarioDialogControl(const std::string& name, GameFlow* game_flow);
    ~ScenarioDialogControl() override;

    // Builds the dialog for the element; the caller has sized the dialog and
    // set its button callback.
    void show_step(const xml_parser::XMLNode& element);
    // The arrow of the element's "pointer" at its "px", "py" ("pdx", "pdy" in
    // parts of the dialog's size); an element without one takes the arrow away.
    void show_pointer(const xml_parser::XMLNode& element);
    // The entry of "scenario_rtd.xml" with that "name"; empty when none.
    std::shared_ptr<xml_parser::XMLNode> find_entry(const std::string& name) const;
    void show_page(size_t index);
    void show_buttons();
    // A click of close, next or play (false) or skip (true): a sound, the
    // dialog stops taking input, then the button callback.
    void on_button_clicked(bool skip);
    // Builds and drops the dialog's scenes so that they are cached.
    void preload_scenes();

    const std::vector<std::shared_ptr<RichTextControl>>& pages() const { return pages_; }
    size_t current_page() const { return current_page_; }
    bool need_close() const { return need_close_; }
    bool need_play() const { return need_play_; }
    bool is_last() const { return is_last_; }
    bool is_tutorial() const { return tutorial_; }
    const std::shared_ptr<base_game::LayeredControls>& panel_layers() const { return panel_layers_; }
    const std::shared_ptr<base_game::LayeredControls>& faces_layers() const { return faces_layers_; }

    std::function<void(bool)> button_callback;
    // Given the step, its arrow and the arrow's place from the step's
    // attributes, may move the place or turn the arrow; false leaves it out.
    std::function<bool(const xml_parser::XMLNode&, std::string&, mathematics::Vector2f&)> pointer_target;

private:
    std::vector<std::shared_ptr<RichTextControl>> pages_;
    size_t current_page_ = 0;
    bool need_close_ = false;
    bool need_play_ = false;
    bool is_last_ = false;
    bool tutorial_ = false;
    std::shared_ptr<xml_parser::XMLFile> texts_;
    std::shared_ptr<base_game::LayeredControls> panel_layers_;
    std::shared_ptr<base_game::LayeredControls> faces_layers_;
    std::shared_ptr<base_game::LayeredControls> pointers_;
    std::map<const user_interface::BaseControl*, mathematics::Vector2f> arrow_homes_;
    mathematics::Vector2f skip_home_;
    GameFlow* game_flow_;
};

} // namespace cells_game
} // namespace kx
