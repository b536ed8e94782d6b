// The purse's operations stand apart from the rest of progression: the hero
// pays with them, and readers that load a hero alone link no levels.
#include "cells_game/player/progression.h"

#include "cells_game/city_model/city_errors.h"
#include "cells_game/player/Hero.h"

#include <cstdint>

namespace kx {
namespace cells_game {

void earn(Hero& hero, const Money& money) {
    hero.gold = saturate_int32(int64_t{hero.gold} + money.gold);
    hero.silver = saturate_int32(int64_t{hero.silver} + money.silver);
}

bool can_pay(const Hero& hero, const Money& price) { return hero.gold >= price.gold && hero.silver >= price.silver; }

bool pay(Hero& hero, const Money& price) {
    if (!can_pay(hero, price)) return false;
    hero.gold = saturate_int32(int64_t{hero.gold} - price.gold);
    hero.silver = saturate_int32(int64_t{hero.silver} - price.silver);
    return true;
}

} // namespace cells_game
} // namespace kx
