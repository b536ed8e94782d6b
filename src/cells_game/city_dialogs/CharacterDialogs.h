#pragma once

#include "kx/base_game/BaseScreenControl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace xml_parser {
class XMLFile;
class XMLNode;
} // namespace xml_parser
namespace base_game {
class LayeredControls;
} // namespace base_game

namespace cells_game {

class GameRun;
struct BuildingLevelCost;

// The first step of the rich-text document whose "name" is exactly the name.
std::shared_ptr<xml_parser::XMLNode> find_dialog_step(const xml_parser::XMLFile& document, const std::string& name);

// The layout the city's character dialogs share: a dimmed screen, the frame
// "common_dialog" (unless the dialog's scene has a "frame" of its own) and the
// dialog's own scene centred on the design area, a
// face with its name and a block of rich text. Each answers once and pops.
class CharacterDialog : public base_game::BaseScreenControl {
public:
    ~CharacterDialog() override;

    std::shared_ptr<xml_parser::XMLFile> rich_text_document;
    std::function<void(int)> on_result;

protected:
    CharacterDialog(GameRun* owner, const std::string& name, const std::string& scene,
                    std::function<void(int)> on_result);

    // Wires "close" and then the action button.
    void wire_buttons(const std::function<void()>& on_close, const std::string& action,
                      const std::function<void()>& on_action);
    // The face of "faces_full" and its name; an empty face keeps "face" empty.
    void character_block(const std::string& face);
    // The rich text of the step (or "default"); without a key it stays empty.
    void rich_text_block(const std::string* key);
    // The sound, then the result and the pop in the dialog's order; an empty
    // callback is skipped.
    void answer(int result, bool pop_first);
    // What the "build" answer pays, on the scene's price tag: the gold when
    // there is any, and then the silver on a tag of its own.
    void price_tag(const BuildingLevelCost& price);

    GameRun* owner_;
    std::shared_ptr<base_game::LayeredControls> own_layers_;
};

// A character offers one level of a mini-game.
class StartMinigameDialog : public CharacterDialog {
public:
    StartMinigameDialog(GameRun* owner, const std::string& minigame, const std::string& face, int32_t level,
                        std::function<void(int)> on_result);
    void on_accept();
    void on_close();
};

// The architect hands out rewards for the city.
class ArchitectDialog : public CharacterDialog {
public:
    struct BonusIcon {
        int32_t count = 0;
        std::string name;
    };
    ArchitectDialog(GameRun* owner, const std::vector<BonusIcon>& icons, const std::string& step,
                    std::function<void(int)> on_result);
    void on_share();
    void on_close();

private:
    void network_signs();
    void reward_row(const std::vector<BonusIcon>& icons);
};

// A building kind that can now be built.
class AvailableBuildingDialog : public CharacterDialog {
public:
    AvailableBuildingDialog(GameRun* owner, const base_game::LayeredControls& building_pictures,
                            const std::string& building, std::function<void(int)> on_result);
    void on_accept();
    void on_close();

private:
    // False when the kind yields nothing and the lines stay empty.
    void growth_line(const std::string& building);
    bool yield_lines(const std::string& building);
    // The name, the picture and the yield share the body under the text: the
    // same space above them as below, the picture taking all the height left.
    void lay_out_body();
    // Shares the room from the top of the name to the bottom of the picture evenly
    // between name, picture and price.
    void spread_column(float top, float bottom);
};

// Residents or trees are missing ("architect_workers", "architect_trees").
class NeedBuildResourcesDialog : public CharacterDialog {
public:
    NeedBuildResourcesDialog(GameRun* owner, const std::string& kind, std::function<void(int)> on_result);
    void on_accept();
    void on_close();
    // What the architect's work would cost: only the city screen knows the amount.
    void show_price(const BuildingLevelCost& price) { price_tag(price); }
    // What "build" gives the town, the trees or the people, as an announcement
    // says it; nothing for no gain.
    void show_gain(const std::string& kind, int32_t gain);
};

// The text "items_msg" shows for a bonus that comes every step levels.
std::wstring bonus_rhythm_text(int32_t step);

// An entry of "available_buildings.xml" (empty when the file or entry is missing).
std::shared_ptr<xml_parser::XMLNode> available_buildings_entry(const std::string& name);

} // namespace cells_game
} // namespace kx
