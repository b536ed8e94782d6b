// The city screen's window-free draws on a full city: every stand point of
// 300 buildings rolled (the work of re-placing the standing people), and an
// architect run of ten houses near the statue on a free 60 x 60 grid.
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_screen/CityArchitect.h"
#include "cells_game/city_screen/CityBuildRules.h"
#include "cells_game/city_screen/CityPeopleRules.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace kx::cells_game;

std::unique_ptr<City> people_city() {
    // The smallest city description these benchmarks need: two building kinds, and a house with
    // three stand points that set different attributes (radius, pair, weight, orientation). Names
    // such as house, statue and chatter are looked up as strings, so they must agree between the
    // sections and with the code below.
    const std::string text =
        "<city><common peoples='1000' trees='1000'/><humans/><special_humans><s name='chatter'/></special_humans>"
        "<traders/><buildings><b name='house' group='group_0'/><b name='statue' group='group_0'/></buildings>"
        "<human_descs/><special_human_descs><chatter/></special_human_descs><trader_descs/><building_descs>"
        "<house><level_0 gold='10' peoples='1'/><orientation_0>"
        "<point name='chatter' x='1' y='0' radius='6'/><point name='chatter' y='1' is_pair='true' weight='60'/>"
        "<point name='chatter' x='-1' weight='30' orientation='2' radius='3'/></orientation_0></house>"
        "<statue><level_0/><orientation_0/></statue></building_descs></city>";
    return std::make_unique<City>(std::make_shared<kx::xml_parser::XMLFile>(kx::xml_parser::read_xml(text)));
}

void BM_StandingPeople(benchmark::State& state) {
    auto city = people_city();
    for (int32_t i = 0; i < 300; ++i) {
        auto house = std::make_shared<BuildingState>("house");
        // Twenty houses to a row, 3 cells apart, with rows 4 apart. The last one, i = 299, stands
        // at x = 19 * 3 = 57 and y = 14 * 4 = 56, still inside a 60 x 60 grid.
        house->x = (i % 20) * 3;
        house->y = (i / 20) * 4;
        city->buildings().push_back(house);
    }
    const BuildingDescription& kind = *city->building_description_by_name("house").description;
    // The source runs on from one iteration to the next, so each pass makes new rolls, while seed
    // 5 keeps the whole sequence repeatable.
    SeededRandomSource random(5);
    std::vector<CityPeopleRules::StandingPerson> people;
    for (auto _ : state) {
        // Emptied for each pass but with its capacity kept, so after the first passes the vector
        // seldom has to grow.
        people.clear();
        for (const auto& building : city->buildings()) {
            CityPeopleRules::stand_point_people(*city, *building, kind, random, people);
        }
        benchmark::DoNotOptimize(people.data());
    }
    // The list is cleared at the start of a pass, so this is the number of people from the last
    // pass, not a total.
    state.counters["people"] = static_cast<double>(people.size());
}
BENCHMARK(BM_StandingPeople)->Unit(benchmark::kMicrosecond);

// Stands in for the screen during an architect run: it answers whether a house can be paid for and
// puts it into the city. Each house built lowers the gold that the next can_build is asked about.
// The city is held by reference and must outlive the site.
struct Site : ArchitectSite {
    explicit Site(City& city_) : city(city_) {}
    bool can_build(const std::string& kind, int32_t level) override {
        return CityBuildRules(city).can_build(kind, level, gold, 0);
    }
    bool build_near_statue(const std::string& kind, int32_t level) override {
        const BuildingDescription& description = *city.building_description_by_name(kind).description;
        const auto cells = CityArchitect::candidate_cells(city, description, random, CityBuildRules::is_tree(kind));
        // The choice is an index into cells, or empty when there is no place. In that case the
        // city and the gold are left as they were.
        const auto chosen = CityArchitect::choose_near_statue(cells, city, random);
        if (!chosen) return false;
        auto state = std::make_shared<BuildingState>(kind);
        state->level = level;
        state->x = cells[*chosen].x;
        state->y = cells[*chosen].y;
        city.buildings().push_back(state);
        // The house is entered both in the list and in the footprint before returning, so the
        // search for the next one starts from an up to date city.
        city.mark_footprint(*state);
        gold -= city.cumulative_level_cost(kind, level).gold;
        return true;
    }
    City& city;
    SeededRandomSource random{9};
    // Enough for exactly ten houses of level 0 at 10 gold each: 100 - 10 * 10 = 0. Raising the
    // number of houses needs more gold here.
    int64_t gold = 100;
};

void BM_ArchitectTenHouses(benchmark::State& state) {
    for (auto _ : state) {
        // An architect run fills the city, so each iteration needs a new one, set up with the
        // clock stopped. The new Site also restarts its random source at seed 9, which gives each
        // run the same draws. City and site are destroyed at the end of the body, after timing has
        // resumed.
        state.PauseTiming();
        auto city = people_city();
        auto statue = std::make_shared<BuildingState>("statue");
        statue->x = 30;
        statue->y = 30;
        city->buildings().push_back(statue);
        city->mark_footprint(*statue);
        Site site(*city);
        state.ResumeTiming();
        benchmark::DoNotOptimize(CityArchitect::build_houses(*city, site, 10));
    }
}
BENCHMARK(BM_ArchitectTenHouses)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
