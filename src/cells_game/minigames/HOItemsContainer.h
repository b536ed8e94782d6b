#pragma once

#include "cells_game/rules/board_games/HOItemList.h"
#include "kx/image/Color4.h"
#include "kx/mathematics/Vector2.h"
#include "kx/user_interface/BaseControl.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class AnimatedControl;
class MoveControlModifier;
} // namespace base_game
namespace user_interface {
class TrueTypeTextControl;
} // namespace user_interface

namespace cells_game {

// The objects still to find under the hidden-object picture: four rows on the
// first line and three on the second, each fading out and back in with its
// new count, and gliding to evenly spread places after every change.
class HOItemsContainer : public user_interface::BaseControl {
public:
    static constexpr float kLayoutSeconds = 0.5f;
    static constexpr int32_t kItemHitMargin = 10;

    struct Slot {
        int32_t entry = -1;
        std::shared_ptr<base_game::AnimatedControl> row;
        std::shared_ptr<user_interface::TrueTypeTextControl> text;
        std::shared_ptr<base_game::MoveControlModifier> mover;
    };

    explicit HOItemsContainer(user_interface::UserInterfaceContext* context);
    ~HOItemsContainer() override;

    void add_item(const std::string& name, const std::shared_ptr<user_interface::BaseControl>& item);
    bool is_wanted(const std::string& name) const { return list_.is_wanted(name); }
    void remove_item(const std::string& name);
    int32_t remaining_count() const { return list_.remaining_count(); }
    void fill();
    void on_update(float dt) override;

    const HOItemList& list() const { return list_; }
    const std::vector<Slot>& line(size_t index) const { return lines_.at(index); }
    static image::Color4f line_colour(size_t index);

private:
    void make_row(int32_t entry, size_t line);
    void refresh_row(int32_t entry);
    void set_row_text(Slot& slot);
    void list_items(const std::vector<int32_t>& entries);
    void layout(float seconds);

    HOItemList list_;
    std::vector<std::shared_ptr<user_interface::BaseControl>> items_;
    std::vector<std::vector<Slot>> lines_;
};

} // namespace cells_game
} // namespace kx
