/*
 * Runs the city scenario's dialog steps. A check looks for something to offer and queues a dialog;
 * the answer builds, marks the build menu or credits prizes, and ends in continue_scenario, which
 * runs the current phase again. Automatic building goes through place_near_statue, which picks a
 * cell, sets up the shared prototype and hands it to commit_placement. Prices paid on that path
 * wait in held_payments until show_held_payments can raise each label over a building the view
 * shows.
 */
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_dialogs/CharacterDialogs.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingLevelCost.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_screen/CityArchitect.h"
#include "cells_game/city_screen/CityBuildRules.h"
#include "cells_game/city_screen/CityScenarioChecks.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/progression.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/MoveControlModifier.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/xml_parser/XMLFile.h"

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

namespace {

// How long a price label rises ("building_money").
constexpr float kMoneyEffectSeconds = 1.2f;

// The architect builds on the screen: the screen's purse rule, its cells
// near the statue and its placement.
class ScreenSite : public ArchitectSite {
public:
    explicit ScreenSite(CityScreen& screen) : screen_(screen) {}
    bool can_build(const std::string& kind, int32_t level) override { return screen_.can_build(kind, level); }
    bool build_near_statue(const std::string& kind, int32_t level) override {
        ThreadRandomSource random;
        const auto& description = *screen_.city().building_description_by_name(kind).description;
        // Trees pass true to candidate_cells here, while build_available_building passes false for
        // every kind, trees included.
        const bool near = CityBuildRules::is_tree(kind);
        return screen_.place_near_statue(CityArchitect::candidate_cells(screen_.city(), description, random, near),
                                         kind, level);
    }

private:
    // Not owned: the site must not outlive the screen, so architect_build keeps it on its own
    // stack for one build.
    CityScreen& screen_;
};

// Yields a null root when the file does not load; both checks hand it on as it is.
CityScenarioChecks::Root available_buildings_root() {
    const auto file = xml_parser::common_xml_file("available_buildings.xml");
    return file ? file->root() : nullptr;
}

} // namespace

// True means there is nothing to offer and no dialog was queued. On false the dialog is on its
// way, and the scenario goes on only once build_available_building has dealt with the answer.
bool CityScreen::check_available_buildings() {
    const CityScenarioChecks checks(city(), game->hero()->gold, game->hero()->silver);
    const std::string kind =
        CityScenarioChecks::choose_available_building(checks.available_buildings(available_buildings_root()),
                                                      random_percent);
    if (kind.empty()) return true;
    add_delayed_action([this, kind] { open_available_building_dialog(kind); }, 0.0f);
    return false;
}

// Answers as check_available_buildings does: true when no shortage is found, which an empty key
// tells, and false once the dialog is queued. architect_build then resumes the scenario.
bool CityScreen::check_resources() {
    const CityScenarioChecks checks(city(), game->hero()->gold, game->hero()->silver);
    const CityScenarioChecks::Shortage shortage = checks.missing_resources(available_buildings_root());
    if (shortage.key.empty()) return true;
    add_delayed_action([this, shortage] { open_build_resources_dialog(shortage.key, shortage.amount); }, 0.0f);
    return false;
}

bool CityScreen::architect_prize_due(const std::string& building, int32_t level) const {
    return CityScenarioChecks::architect_prize_due(city(), game->progress().architect_prizes, building, level);
}

void CityScreen::add_architect_prize(int32_t level, const std::string& building) {
    game->add_architect_prize(level, building);
}

void CityScreen::queue_architect_dialog(const std::string& resource, const std::vector<ArchitectPrize>& prizes) {
    // The strings and prizes are captured by value, since the action runs after the caller's
    // references may be gone.
    add_delayed_action([this, resource, prizes] { open_architect_dialog(resource, prizes); }, 0.0f);
}

void CityScreen::open_architect_dialog(const std::string& step, const std::vector<ArchitectPrize>& prizes) {
    // A screen that cannot show the dialog answers "close", so the scenario never waits for ever.
    auto* manager = screens_manager();
    if (!manager) return credit_architect_prizes(prizes);
    std::vector<ArchitectDialog::BonusIcon> icons;
    for (const ArchitectPrize& prize : prizes) icons.push_back({prize.count, prize.bonus});
    auto dialog = std::make_shared<ArchitectDialog>(game, icons, step,
                                                    [this, prizes](int) { credit_architect_prizes(prizes); });
    manager->push_overlay(dialog);
}

void CityScreen::credit_architect_prizes(const std::vector<ArchitectPrize>& prizes) {
    // Counts add up per bonus: two prizes of 2 and 1 for the same bonus raise it by 3.
    for (const ArchitectPrize& prize : prizes) game->hero()->bonuses[prize.bonus] += prize.count;
    continue_scenario();
}

void CityScreen::open_available_building_dialog(const std::string& kind) {
    auto* manager = screens_manager();
    // Without a manager or the preview pictures, 0 stands in for the player's answer. It counts as
    // a refusal, so the kind is marked in the build menu and the scenario still goes on.
    if (!manager || !building_previews) return on_available_building_result(0, kind);
    auto dialog = std::make_shared<AvailableBuildingDialog>(
        game, *building_previews, kind, [this, kind](int result) { on_available_building_result(result, kind); });
    manager->push_overlay(dialog);
}

void CityScreen::open_build_resources_dialog(const std::string& key, int32_t amount) {
    auto* manager = screens_manager();
    if (!manager) return on_build_resources_result(0, key, amount);
    auto dialog = std::make_shared<NeedBuildResourcesDialog>(
        game, key, [this, key, amount](int result) { on_build_resources_result(result, key, amount); });
    int32_t gain = 0;
    // quote also fills gain, so this call has to come before show_gain, which would otherwise show
    // 0.
    dialog->show_price(CityArchitect::quote(city(), key, amount, game->hero()->gold, game->hero()->silver, &gain));
    dialog->show_gain(key, gain);
    manager->push_overlay(dialog);
}

void CityScreen::on_available_building_result(int32_t result, const std::string& kind) {
    // Only a result of 1 builds; any other value is a refusal. The work runs as a delayed action,
    // not inside the dialog's own callback.
    add_running_delayed_action([this, result, kind] { build_available_building(result == 1, kind); }, 0.0f);
}

void CityScreen::on_build_resources_result(int32_t result, const std::string& key, int32_t amount) {
    add_running_delayed_action([this, result, key, amount] { architect_build(result == 1, key, amount); }, 0.0f);
}

void CityScreen::build_available_building(bool build, const std::string& kind) {
    if (build) {
        // A building lifted for a move goes back first, else it would be lost.
        end_move();
        // An announced kind, a tree too, stands clear of the buildings.
        ThreadRandomSource random;
        const auto& description = *city().building_description_by_name(kind).description;
        place_near_statue(CityArchitect::candidate_cells(city(), description, random, false), kind, 0);
    } else {
        // A refusal leaves a trail for the player: the kind's tab is opened, and both the kind and
        // the build button are marked. show_build_menu clears the button's mark, select_prototype
        // the kind's.
        select_build_group(city().group_of_building(kind));
        set_new_mark(kind, true);
        set_new_mark(progress_key::kBuildMark, true);
    }
    continue_scenario();
}

void CityScreen::architect_build(bool build, const std::string& key, int32_t amount) {
    const bool houses = CityArchitect::builds_houses(key);
    if (!build) {
        // One kind stands for its whole group here: "house" or the palm serves only to look up
        // which tab to open.
        select_build_group(city().group_of_building(houses ? "house" : "tree_kush_palm1"));
        if (houses) set_new_mark("house", true);
        set_new_mark(progress_key::kBuildMark, true);
    } else {
        end_move();
        ScreenSite site(*this);
        ThreadRandomSource random;
        if (houses) CityArchitect::build_houses(city(), site, amount);
        else CityArchitect::build_trees(city(), site, amount, random);
    }
    continue_scenario();
}

bool CityScreen::place_near_statue(const std::vector<Cell>& cells, const std::string& kind, int32_t level) {
    ThreadRandomSource random;
    // The choice is an index into cells, not a cell. When there is none, the method leaves before
    // touching the ghost or the prototype.
    const auto chosen = CityArchitect::choose_near_statue(cells, city(), random);
    if (!chosen) return false;
    // hide_ghost works through the current prototype, so it must run before that is replaced, or
    // the old ghost would stay in the depth order.
    hide_ghost();
    const auto& entry = city().building_description_by_name(kind);
    prototype = std::make_shared<Building>(context(), entry.description, std::make_shared<BuildingState>(kind));
    if (level != 0) prototype->set_level_and_orientation(level, 0);
    // Both flags steer commit_placement: while dragged is set it returns at once, and with
    // moving_building set it would treat this as a move and take no payment.
    dragged = false;
    moving_building = false;
    // commit_placement returns nothing, so a grown list is the sign of success. register_building
    // appends, which makes the last view the new building.
    const size_t before = building_views.size();
    const Cell cell = cells[*chosen];
    // Its price waits for the view to come to it: shown at once, it stood by
    // the screen's edge, or over another building, while the view scrolled.
    hold_payments = true;
    // Orientation -1 lets commit_placement pick one that fits. The final true ends building after
    // this one, so no further prototype follows it.
    commit_placement(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.y), -1, true);
    // Cleared right after the call, so that buildings the player places by hand show their price
    // at once.
    hold_payments = false;
    if (building_views.size() > before) {
        // What the architect or an announcement put up is brought into sight,
        // with every building still waiting to show its price.
        std::vector<const Building*> shown;
        for (const HeldPayment& payment : held_payments)
            if (const auto building = payment.building.lock()) shown.push_back(building.get());
        // A paid building is already among the held payments; this adds it also when nothing was
        // paid, so that the view still comes to it.
        shown.push_back(building_views.back().get());
        show_buildings(shown, 1.0f);
        shown_building = building_views.back();
        // With no scroll running there is nothing to wait for, and the prices are shown now.
        if (!ground_scroll || !ground_scroll->active()) show_held_payments();
        return true;
    }
    // A refused placement (an exclusive cell elsewhere) leaves no prototype behind.
    hide_ghost();
    // Must follow hide_ghost, which needs the prototype to take it out of the depth order.
    prototype.reset();
    return false;
}

void CityScreen::show_held_payments() {
    // Without the ground or the view no label can be placed. Only the labels are dropped:
    // commit_placement has already taken the money.
    if (!ground || !view) return held_payments.clear();
    // A price is shown over its building only while the view shows its cell
    // (a label by the edge is kept whole on the screen, still over its
    // building): the others wait for a scroll of their own, one building at a
    // time when the view reached none of them.
    const Vector2f origin = control_position(*view);
    // The cell's point must lie at least 20 inside each edge: in a view of 800 by 600 at the
    // origin, x from 20 to 780 and y from 20 to 580 count as inside.
    const Vector2f margin(20.0f, 20.0f);
    const auto spawn_at = [this](const HeldPayment& payment, const Building& building) {
        const Vector2f at = city_cell_position(building.state->x, building.state->y) + control_position(*ground);
        spawn_money_effect(*this, movers, payment.amount, payment.currency, at, hud_button_areas(), hud_top_plates());
    };
    std::vector<HeldPayment> waiting;
    std::vector<const Building*> further;
    bool shown_some = false;
    for (const HeldPayment& payment : held_payments) {
        const auto building = payment.building.lock();
        // The building is gone, so its label is dropped.
        if (!building) continue;
        const Vector2f at = city_cell_position(building->state->x, building->state->y) + control_position(*ground);
        const bool inside = at.x >= origin.x + margin.x && at.x <= origin.x + view->size().x - margin.x &&
                            at.y >= origin.y + margin.y && at.y <= origin.y + view->size().y - margin.y;
        if (inside) {
            spawn_at(payment, *building);
            shown_some = true;
        } else {
            waiting.push_back(payment);
            further.push_back(building.get());
        }
    }
    // Cleared only after the loop, whose payments are references into this list; waiting holds
    // copies.
    held_payments.clear();
    if (waiting.empty()) return;
    if (!shown_some && waiting.size() == 1) {
        // The view can come no nearer to it.
        if (const auto building = waiting.front().building.lock()) spawn_at(waiting.front(), *building);
        return;
    }
    // What was not shown goes back on hold for a later call.
    held_payments = std::move(waiting);
    if (!shown_some) {
        // further keeps the order of waiting, so the view heads for the first held building alone.
        // With three waiting and none in view, the other two stay held.
        further.resize(1);
        return show_buildings(further, 1.0f);
    }
    // The view stays while the prices shown rise, else they would part from their buildings.
    add_running_delayed_action(
        [this] {
            // The list is built anew when the delay ends: a building removed meanwhile is skipped,
            // where a raw pointer kept from before would dangle.
            std::vector<const Building*> next;
            for (const HeldPayment& payment : held_payments)
                if (const auto building = payment.building.lock()) next.push_back(building.get());
            if (!next.empty()) show_buildings(next, 1.0f);
        },
        kMoneyEffectSeconds);
}

// The shared last step of the dialog chains, reached after a yes, a no or a dialog that could not
// be shown.
void CityScreen::continue_scenario() { run_actions(current_phase()); }

} // namespace cells_game
} // namespace kx
