#pragma once

#include "kx/base_game/BaseScreenControl.h"

#include <memory>
#include <vector>

namespace kx {
namespace base_game {
class AnimatedControl;
class MaskedControl;
} // namespace base_game

namespace cells_game {

class GameRun;
class YesNoCancelDialog;

// The list of players: one row per profile with "select" and "delete", and
// "create". Left by selecting a profile.
class ProfilesScreen : public base_game::BaseScreenControl {
public:
    static constexpr float kRowX = 211.0f;
    static constexpr float kFirstRowY = 279.0f;
    static constexpr float kRowPitch = 50.0f;

    explicit ProfilesScreen(GameRun* owner);
    ~ProfilesScreen() override;

    void on_will_appear() override;

    void select(int index);
    void ask_delete(int index);
    // The question ask_delete opens: it names the player of the row.
    std::shared_ptr<YesNoCancelDialog> delete_question(int index);
    void on_delete_answer(int index, int result);
    void open_create_dialog();

    const std::vector<std::shared_ptr<base_game::AnimatedControl>>& rows() const { return rows_; }

private:
    void rebuild_rows();

    GameRun* owner_;
    std::vector<std::shared_ptr<base_game::AnimatedControl>> rows_;
    std::shared_ptr<base_game::MaskedControl> current_frame_;
};

} // namespace cells_game
} // namespace kx
