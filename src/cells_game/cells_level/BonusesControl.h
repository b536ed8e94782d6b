#pragma once

#include "kx/base_game/AnimatedControl.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kx {
namespace cells_game {

class NumericTextControl;

// The column of bonus buttons of a cell level. A bonus recharges by moves: its
// button is usable once as many moves as its recharge length have ended.
// Answers the type id of AnimatedControl.
class BonusesControl : public base_game::AnimatedControl {
public:
    struct BonusDesc {
        std::shared_ptr<base_game::AnimatedControl> button;
        std::shared_ptr<base_game::AnimatedControl> particles;
        std::shared_ptr<NumericTextControl> quantity_text;
        std::shared_ptr<NumericTextControl> timer_text;
        // Covers the count-down's well while the bonus can be used.
        std::shared_ptr<user_interface::BaseControl> ready_mark;
        // Shown while the bonus is aimed at the board.
        std::shared_ptr<user_interface::BaseControl> armed_mark;
        int32_t quantity = 0;
        float length = 0.0f;
        float counter = 0.0f;
        std::string name;
    };

    BonusesControl(user_interface::UserInterfaceContext* context, std::function<void(long)> callback);
    ~BonusesControl() override;

    void create_bonus(long id, const std::string& name, float length, int32_t quantity);
    void add_bonus(long id, const std::string& name, float length);
    void use_bonus(long id);
    void on_move();
    void reset_timer(const std::string& name);
    int32_t available_count() const;
    void on_bonus_clicked(long id);
    // The button of the bonus aimed now looks pressed; -1 for none.
    void show_armed(long id);
    void on_update(float dt) override;

    const std::map<long, BonusDesc>& bonuses() const { return bonuses_; }

private:
    void retire_bonus(const BonusDesc& record);
    void remove_bonus_button(const std::shared_ptr<base_game::AnimatedControl>& button);
    static void charge(BonusDesc& record);
    static void show_ready(const BonusDesc& record, bool ready);

    std::map<long, BonusDesc> bonuses_;
    std::function<void(long)> callback_;
};

} // namespace cells_game
} // namespace kx
