#pragma once

#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace user_interface {
class TrueTypeTextControl;
} // namespace user_interface
namespace cells_game {

class GameRun;

// A gift entry: an optional count and a space, then the bonus name.
struct GiftBonus {
    int32_t count = 1;
    std::string name;
};
// The count is read as atoi reads it, saturating beyond the int range.
GiftBonus parse_gift_bonus(const std::string& entry);

// The bonus a scenario gave, on "msg_gift_bonuses"; a click closes it.
class GiftBonusDialog : public base_game::ClickDialogScreen {
public:
    GiftBonusDialog(GameRun* owner, const std::vector<std::string>& bonuses);
    ~GiftBonusDialog() override;

private:
    // The row and its band centred on the panel by what the row shows.
    void centre_row(const std::shared_ptr<user_interface::TrueTypeTextControl>& count,
                    const std::shared_ptr<user_interface::TrueTypeTextControl>& words,
                    const std::shared_ptr<user_interface::BaseControl>& icon);
};

// The developer's chooser of any mini-game level, "all_minigames_dialog".
class MinigamesDialog : public base_game::BaseScreenControl {
public:
    using ChoiceCallback = std::function<void(const std::string& kind, uint32_t level)>;
    MinigamesDialog(ChoiceCallback choice_callback, GameRun* owner);
    ~MinigamesDialog() override;

    void on_choose(const std::string& kind, uint32_t level);
    void on_close();

    ChoiceCallback choice_callback;
};

// A static page with one "close" button over a dimmed screen.
class PictureDialog : public base_game::BaseScreenControl {
public:
    ~PictureDialog() override;
    void on_close();

protected:
    PictureDialog(user_interface::UserInterfaceContext* context, const std::string& name);
};

class CreditsDialog : public PictureDialog {
public:
    CreditsDialog(user_interface::UserInterfaceContext* context, const mathematics::Vector2f& size);
};

// The description page of artefact index (0..9): "artefact_descr_common"
// and "artefact_descr_" + (index + 1).
class ArtefactDescriptionDialog : public PictureDialog {
public:
    ArtefactDescriptionDialog(GameRun* owner, int32_t index, bool design_size);
};

} // namespace cells_game
} // namespace kx
