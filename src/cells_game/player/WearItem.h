#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// One item of the hero's clothes catalogue ("hero.xml").
struct WearItem {
    int32_t gold = 0;
    int32_t silver = 0;
    std::string name;
    std::string group;
    std::string collection;
    std::string bonus;
    std::vector<WearItem*> conflicts; // items of the same catalogue; not owned
    bool locked = true;
    bool is_new = false;
};

} // namespace cells_game
} // namespace kx
