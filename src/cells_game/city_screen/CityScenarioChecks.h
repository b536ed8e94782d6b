#pragma once

#include "kx/xml_parser/XMLNode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

class City;

// A prize of the architect: count of a bonus.
struct ArchitectPrize {
    int32_t count = 0;
    std::string bonus;
};

// The city scenario's three questions, over the City, the purse and the
// documents "available_buildings.xml" (root given) and "minigames.xml" (see
// CityMinigameOffers). A missing root answers like an empty document.
class CityScenarioChecks {
public:
    using Root = std::shared_ptr<xml_parser::XMLNode>;

    CityScenarioChecks(const City& city, int64_t gold, int64_t silver) : city_(city), gold_(gold), silver_(silver) {}

    // Kinds that may be announced now, in description order: buildable, named
    // by the document, standing at no level, affordable at level 0.
    std::vector<std::string> available_buildings(const Root& available) const;
    // The announced kind: the candidate at percent mod count; "" for none.
    static std::string choose_available_building(const std::vector<std::string>& candidates, int32_t random_percent);

    // What the next building lacks: key "architect_trees" or "architect_workers"
    // with the amount, or an empty key when some kind can be built now or
    // nothing is missing. Counts compare signed.
    struct Shortage {
        std::string key;
        int32_t amount = 0;
    };
    Shortage missing_resources(const Root& available) const;

    // "check_for_architect": the prize is due when the City has the building
    // and no prize of at least that level was given for it.
    static bool architect_prize_due(const City& city, const std::map<std::string, int32_t>& prizes,
                                    const std::string& building, int32_t level);
    // The element's children in document order: "count" (0) of "name" ("").
    static std::vector<ArchitectPrize> architect_prizes(const xml_parser::XMLNode& element);

private:
    // (a) buildable, (b) named by the document, (c) standing at no level.
    bool may_be_announced(const std::string& kind, const xml_parser::XMLNode* available) const;

    const City& city_;
    int64_t gold_;
    int64_t silver_;
};

} // namespace cells_game
} // namespace kx
