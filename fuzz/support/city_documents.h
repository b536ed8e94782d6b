/*
 * Both texts are fixed: adjacent string literals are joined at compile time, with single-quoted
 * attributes so that no escaping is needed. The two functions share no state, can be called in any
 * order, and give the caller a fresh string on each call. Within a text, sections refer to each
 * other by plain names, so renaming or removing an item means changing it everywhere it is
 * mentioned.
 */
#pragma once

// Small description documents ("city.xml" and "hero.xml" forms) that the
// city and hero targets read saved games against, and the seeds writer
// writes as the description target's seeds.

#include <string>

namespace kx_fuzz {

// The name 'well' is listed under buildings, described under building_descs, placed in common at
// 7,7 and required by levels 1 and 2 of the house; 'mill' is also the dependency of 'seller'. Each
// levels count matches the level_N elements, which start at 0: levels='3' goes with level_0 to
// level_2. The house's second orientation swaps its 2 by 1 footprint to 1 by 2.
inline std::string city_description_text() {
    return "<city><common peoples='10' trees='4'>"
           "<base_road start_x='0' start_y='5' end_x='4' end_y='5'/>"
           "<trade_road start_x='0' start_y='0' end_x='0' end_y='9'/>"
           "<building name='well' x='7' y='7' level='1' orientation='0' step_index='2'/>"
           "</common>"
           "<humans><h name='walker'/><h name='seller'/></humans><special_humans></special_humans>"
           "<traders></traders>"
           "<buildings><b name='house' group='homes'/><b name='well' group='public'/><b name='mill' group='work'/>"
           "</buildings>"
           "<human_descs><walker/><seller dependency='mill'/></human_descs>"
           "<special_human_descs></special_human_descs><trader_descs></trader_descs>"
           "<building_descs>"
           "<house levels='3' orientations='2'>"
           "<level_0 peoples='5' deptrees='1'/>"
           "<level_1 peoples='3' gold='2'><r name='well' level='0' count='1'/></level_1>"
           "<level_2 peoples='2' gold='3'><r name='well' level='1' count='2'/></level_2>"
           "<orientation_0 dimensions_x='2' dimensions_y='1'/><orientation_1 dimensions_x='1' dimensions_y='2'/>"
           "</house>"
           "<well levels='2'><level_0 silver='5'/><level_1 silver='7'/><orientation_0/></well>"
           "<mill levels='2'>"
           "<level_0 workers='4' bonus_value='silver' bonus_step='3' bonus_count='10'/>"
           "<level_1 workers='1' bonus_value='silver' bonus_step='1' bonus_count='2'/>"
           "<orientation_0 dimensions_x='2' dimensions_y='2' origin_x='1' origin_y='1'/>"
           "</mill>"
           "</building_descs></city>";
}

// The conflict pair names two wears of the male list, both in group 'hats', while the female list
// has an empty wears_conflicts element, so both shapes occur. Prices vary too: chapter_1 wears
// have none, 'skirt' has gold only, and 'hat' has gold, silver and a bonus.
inline std::string hero_description_text() {
    return "<root>"
           "<male><wears>"
           "<w name='cap' group='hats' collection='chapter_1'/>"
           "<w name='shirt' group='shirts' collection='chapter_1'/>"
           "<w name='hat' gold='30' silver='200' group='hats' collection='chapter_2' bonus='2 paint'/>"
           "</wears><wears_conflicts><c name_0='cap' name_1='hat'/></wears_conflicts></male>"
           "<female><wears>"
           "<w name='bonnet' group='hats' collection='chapter_1'/>"
           "<w name='skirt' gold='20' group='skirts' collection='chapter_2'/>"
           "</wears><wears_conflicts/></female>"
           "<common gold='100' silver='500'/>"
           "</root>";
}

} // namespace kx_fuzz
