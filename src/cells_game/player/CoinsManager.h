#pragma once

#include <map>
#include <memory>
#include <string>

namespace kx {
namespace cells_game {

// Gold and silver worth of one coin per playing context ("cells", "quest"),
// from "coins.xml". Made once at start-up; read-only afterwards.
class CoinsManager {
public:
    // Makes an empty manager, installs it as the process-wide one and fills it.
    static std::shared_ptr<CoinsManager> create();
    static std::shared_ptr<CoinsManager> instance();
    static void set_instance(std::shared_ptr<CoinsManager> manager);

    // Reads "coins.xml" (common XML); a missing document or list leaves the maps empty.
    void load();

    // The price of one coin in a context; 1 when the context has no entry.
    int gold_price(const std::string& context) const;
    int silver_price(const std::string& context) const;

    std::map<std::string, int> gold;
    std::map<std::string, int> silver;
};

} // namespace cells_game
} // namespace kx
