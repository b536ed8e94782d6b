#pragma once

namespace kx {
namespace cells_game {

// What the game flow asks of the kept city screen.
class CityScreen {
public:
    virtual ~CityScreen() = default;

    // The phase handlers: the city introduces the next level, plays the
    // outcome of a won one, or the retry of a lost one.
    virtual void on_level_in() = 0;
    virtual void on_level_out() = 0;
    virtual void on_level_retry() = 0;
    // The city model was replaced (new game, another profile): rebuild the view.
    virtual void rebuild_from_city() = 0;
};

} // namespace cells_game
} // namespace kx
