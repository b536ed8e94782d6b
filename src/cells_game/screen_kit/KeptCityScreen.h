#pragma once

#include "kx/mathematics/Vector2.h"

#include <string>

namespace kx {
namespace cells_game {

// What the game flow and the city's tooltips ask of the kept city screen.
class KeptCityScreen {
public:
    virtual ~KeptCityScreen() = default;

    // The phase handlers: the city introduces the next level, plays the
    // outcome of a won one, or the retry of a lost one.
    virtual void on_level_in() = 0;
    virtual void on_level_out() = 0;
    virtual void on_level_retry() = 0;
    // The city model was replaced (new game, another profile): rebuild the view.
    virtual void rebuild_from_city() = 0;
    // Where the build panel's item of the kind stands in its parent; (0, 0)
    // when the panel has none.
    virtual mathematics::Vector2f build_panel_item_position(const std::string& kind) const = 0;
    // The build panel's item of the kind; null when the panel has none.
    virtual user_interface::BaseControl* build_panel_item(const std::string& /*kind*/) const { return nullptr; }
    // Level number, button states and marks, after a finished quest level.
    virtual void refresh_buttons() {}
    // A picture game is back: true once when the city's scenario waits on an
    // offer it made (then the caller continues that scenario).
    virtual bool take_minigame_return() { return false; }
};

} // namespace cells_game
} // namespace kx
