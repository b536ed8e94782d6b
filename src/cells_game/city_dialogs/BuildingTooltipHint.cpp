/*
 * Builds the small bubbles that explain what a building level still lacks, and arranges them as a
 * column. A show method builds a page scene under the bubble, looks up its place in
 * tooltip_hints.xml and, on some pages, fills in a picture or a two-part line of text. The
 * tooltip's code then measures the bubbles, stacks them or sets them at a build-panel item, and
 * turns on the tail that faces the target. The page has to be built before measuring or pointing,
 * because both work on the bubble's children.
 */
#include "cells_game/city_dialogs/BuildingTooltipHint.h"

#include <algorithm>

#include "cells_game/city_dialogs/city_dialog_data.h"
#include "cells_game/city_dialogs/city_dialog_support.h"
#include "cells_game/city_model/City.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/KeptCityScreen.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <cmath>

namespace kx {
namespace cells_game {

using base_game::LayeredControls;
using mathematics::Vector2f;
using user_interface::BaseControl;

namespace {

// The scenes that load builds ahead of use. They match the scene names in the show methods below,
// so a page added there belongs here too, or it is first built when its bubble appears.
const char* const kPages[] = {"building_tooltip_hints_res",  "building_tooltip_hints_trees_upgrade",
                              "building_tooltip_hints_trees", "building_tooltip_hints_dep",
                              "building_tooltip_hints_dep_rev", "building_tooltip_hints_gold",
                              "building_tooltip_hints_silver"};

// Gives null when the file cannot be had, and both placing methods then leave the bubble where it
// is.
std::shared_ptr<xml_parser::XMLNode> hint_entry(const std::string& key) {
    const auto file = xml_parser::common_xml_file("tooltip_hints.xml");
    if (!file) return {};
    return tooltip_hint_entry(*file, key);
}

} // namespace

// The owner is kept as a plain pointer, so it has to outlive the bubble. Without one the bubble
// gets a null context.
BuildingTooltipHint::BuildingTooltipHint(GameRun* owner)
    : AnimatedControl(owner ? owner->interface_context() : nullptr, "building_hint"), owner_(owner) {}

BuildingTooltipHint::~BuildingTooltipHint() = default;

std::shared_ptr<LayeredControls> BuildingTooltipHint::page(const std::string& scene) {
    return build_scene(context(), this, scene);
}

// The stored position is corrected by the owner's design offset here, while place_at_panel_item
// starts from the item's own position instead.
void BuildingTooltipHint::place_at(const std::string& key) {
    const auto entry = hint_entry(key);
    if (!entry) return;
    const Vector2f centring = owner_ ? owner_->design_offset() : Vector2f();
    set_position(tooltip_hint_position(*entry, centring));
}

// The panel flag is set only once the entry is found: without an entry the bubble counts as a
// hanging one, and hanging_hints takes it into the column. With no owner or no kept city the
// position is the file's offset alone.
void BuildingTooltipHint::place_at_panel_item(const std::string& key, const std::string& building) {
    const auto entry = hint_entry(key);
    if (!entry) return;
    at_panel_item_ = true;
    panel_building_ = building;
    Vector2f item;
    if (owner_) {
        if (const auto city = owner_->kept_city())
            item = city->build_panel_item_position(building);
    }
    set_position(item + tooltip_hint_position(*entry, Vector2f()));
}

// Children at (0, 0) sized 100 by 40 and at (20, 30) sized 90 by 30 give 110 by 60. Without
// children the size is zero.
Vector2f BuildingTooltipHint::page_size() const {
    Vector2f size;
    for (const auto& child : children()) {
        // The tails are switched on and off and reach out of the page, so counting them would
        // upset the stacking.
        if (child->name().rfind("tail_", 0) == 0) continue;
        const Vector2f at = control_position(*child);
        size = Vector2f(std::max(size.x, at.x + child->size().x), std::max(size.y, at.y + child->size().y));
    }
    return size;
}

// The tip is measured from the page's left edge: a tail 20 wide with its tip at 50 is put at 40.
// The tail keeps the height the scene gave it.
void BuildingTooltipHint::point_from_edge(bool up, float x) {
    hide_points();
    for (const auto& child : children()) {
        if (child->name() != (up ? "tail_up" : "tail_down")) continue;
        child->set_visible(true);
        child->set_position(Vector2f(std::round(x - child->size().x * 0.5f), control_position(*child).y));
    }
}

// The axes are exchanged here: the tail keeps its x, and its middle goes to y.
void BuildingTooltipHint::point_from_side(bool left, float y) {
    hide_points();
    for (const auto& child : children()) {
        if (child->name() != (left ? "tail_left" : "tail_right")) continue;
        child->set_visible(true);
        child->set_position(Vector2f(control_position(*child).x, std::round(y - child->size().y * 0.5f)));
    }
}

void BuildingTooltipHint::hide_points() {
    for (const auto& child : children())
        if (child->name().rfind("tail_", 0) == 0) child->set_visible(false);
}

// The pointers are borrowed from the hints control, so the list is good only until its children
// are removed, as BuildingNeedsTooltip::refresh does.
std::vector<BuildingTooltipHint*> hanging_hints(const BaseControl& hints) {
    std::vector<BuildingTooltipHint*> column;
    for (const auto& child : hints.children())
        if (auto* bubble = dynamic_cast<BuildingTooltipHint*>(child.get()); bubble && !bubble->at_panel_item())
            column.push_back(bubble);
    return column;
}

Vector2f hint_column_size(const std::vector<BuildingTooltipHint*>& column) {
    // Starting one gap below zero leaves one gap fewer than there are pages: heights 40 and 50
    // give -6 + 46 + 56 = 96. An empty column ends at -6, which the return lifts to 0.
    Vector2f size(0.0f, -kHintGap);
    for (const auto* bubble : column) {
        const Vector2f page = bubble->page_size();
        size = Vector2f(std::max(size.x, page.x), size.y + page.y + kHintGap);
    }
    return Vector2f(size.x, std::max(size.y, 0.0f));
}

void stack_hint_column(const std::vector<BuildingTooltipHint*>& column, float middle, float top, float width,
                       HintPoint point, Vector2f target) {
    const bool aside = point == HintPoint::kLeft || point == HintPoint::kRight;
    bool pointed = false;
    float y = top;
    for (size_t i = 0; i < column.size(); ++i) {
        BuildingTooltipHint& bubble = *column[i];
        const Vector2f page = bubble.page_size();
        // A page that would cross either limit is pushed back inside, and one wider than the width
        // starts at 0. With middle at 30, a page 100 wide gets 0 rather than -20.
        const float x = std::max(0.0f, std::min(middle - page.x * 0.5f, width - page.x));
        bubble.set_position(Vector2f(std::round(x), std::round(y)));
        bubble.hide_points();
        // The point on the edge that faces what the column explains; beside it, from the page level with it.
        const bool last = i + 1 == column.size();
        // The first page whose bottom reaches the target takes the side tail, or the last page
        // when the target lies below the whole column. The flag keeps later pages from taking one
        // too.
        if (aside && !pointed && (target.y <= y + page.y || last)) {
            // The tip stays 24 from the page's ends, clear of its corners; a page less than 48
            // high gets 24.
            bubble.point_from_side(point == HintPoint::kLeft,
                                   std::max(24.0f, std::min(target.y - std::round(y), page.y - 24.0f)));
            pointed = true;
        } else if (point == HintPoint::kUp ? i == 0 : point == HintPoint::kDown && last) {
            // Only the first page points up and only the last points down. With kNone neither test
            // holds and the tails stay hidden.
            bubble.point_from_edge(point == HintPoint::kUp, std::max(24.0f, std::min(target.x - x, page.x - 24.0f)));
        }
        // The running y is left unrounded, so the rounding of single pages does not add up down
        // the column.
        y += page.y + kHintGap;
    }
}

void fill_two_part_line(const LayeredControls& page, const std::wstring& lead, const std::wstring& value) {
    const auto holder = empty_holder(page, "text");
    if (!holder) return;
    TextLook look;
    look.pixel_size = 18;
    look.alignment = BaseControl::kAnchorLeft | BaseControl::kAnchorVerticalCentre;
    look.red = 252, look.green = 226, look.blue = 155;
    // The look is changed between the labels: the first lead-in is made at this alpha, the backing
    // and the value at the full one.
    look.alpha = 0.75f;
    auto lead_label = make_text(holder->context(), look, lead);
    look.alpha = 1.0f;
    // Alone at 75 % the lead-in reads as a dimmer tone than the rest over the
    // dark bubble: a solid copy beneath it makes the line one tone.
    auto lead_backing = make_text(holder->context(), look, lead);
    auto value_label = make_text(holder->context(), look, value);
    // Added first, so that it lies beneath the dimmer lead-in.
    holder->add_child(lead_backing);
    holder->add_child(lead_label);
    holder->add_child(value_label);
    const float lead_width = text_width(*lead_label, lead);
    const float value_width = text_width(*value_label, value);
    // One space's width: two read as a hole between the words.
    const float gap = text_width(*lead_label, L" ");
    const float height = holder->size().y;
    // Centred as one line: flush left, a short line leaves the plate's far half empty.
    const float left = std::max(0.0f, (holder->size().x - (lead_width + gap + value_width)) / 2.0f);
    // In a holder 300 wide, widths of 120, 5 and 75 leave 100 over, so the lead-in starts at 50
    // and the value at 175. Both lead-in copies must take the same place, or the words would show
    // double.
    for (const auto& label : {lead_backing, lead_label}) {
        label->set_size(Vector2f(lead_width, height));
        label->set_position_rounded(Vector2f(left, 0.0f));
    }
    value_label->set_size(Vector2f(value_width, height));
    value_label->set_position_rounded(Vector2f(left + lead_width + gap, 0.0f));
}

void BuildingTooltipHint::text_page(const std::string& scene, const std::string& key, const std::string& lead_key,
                                    const std::string& value_key) {
    const auto layers = page(scene);
    place_at(key);
    fill_two_part_line(*layers, dictionary_text(lead_key), dictionary_text(value_key));
}

// The people and tree pages share one scene and fill in no words; only the position key differs.
void BuildingTooltipHint::show_more_peoples_res() {
    page("building_tooltip_hints_res");
    place_at("more_peoples_res");
}

void BuildingTooltipHint::show_more_trees_res() {
    page("building_tooltip_hints_res");
    place_at("more_trees_res");
}

void BuildingTooltipHint::show_more_trees_dep(bool upgrade) {
    text_page(upgrade ? "building_tooltip_hints_trees_upgrade" : "building_tooltip_hints_trees",
              upgrade ? "more_trees_dep_upgrade" : "more_trees_dep", "building_tooltip_trees_0",
              "building_tooltip_trees_1");
}

void BuildingTooltipHint::show_more_gold() {
    text_page("building_tooltip_hints_gold", "more_gold", "building_tooltip_gold_0", "building_tooltip_gold_1");
}

void BuildingTooltipHint::show_more_silver() {
    text_page("building_tooltip_hints_silver", "more_silver", "building_tooltip_silver_0",
              "building_tooltip_silver_1");
}

// An upgrade outranks the panel: its bubble has one fixed position, whatever in_panel says.
// Otherwise a building of the same panel is pointed out at its item, and one from elsewhere gets
// the "_rev" scene and position.
void BuildingTooltipHint::show_more_building(const LayeredControls& building_pictures, const std::string& name,
                                             int32_t level, bool upgrade, bool in_panel) {
    std::shared_ptr<LayeredControls> layers;
    if (upgrade || in_panel) {
        layers = page("building_tooltip_hints_dep");
        if (upgrade) place_at("more_building_upgrade");
        else place_at_panel_item("more_building_" + name, name);
    } else {
        layers = page("building_tooltip_hints_dep_rev");
        place_at("more_building_" + name + "_rev");
    }
    if (const auto holder = empty_holder(*layers, "building")) {
        // "house" at level 1 asks for the picture "house -1".
        const std::string picture_name = name + " -" + std::to_string(level);
        if (const auto picture = building_pictures.find_or_suffixed(picture_name)) {
            // The set keeps its own picture for other bubbles, so a copy goes into the holder.
            const BaseControl::Pointer copy = picture->clone();
            // Truncation keeps the copy on whole pixels: 15 spare pixels put it at 7.
            const Vector2f free = holder->size() - copy->size();
            copy->set_position(Vector2f(std::trunc(free.x * 0.5f), std::trunc(free.y * 0.5f)));
            copy->set_visible(true);
            holder->add_child(copy);
        } else {
            report_dialog_miss("\"buildings_preview\" lacks \"" + picture_name + "\"");
        }
    }
    // The upgrade wording needs a town that already has the building. "house" is left out, so it
    // reads as one more to build even then.
    const bool has_it = owner_ && owner_->hero() && owner_->hero()->city && owner_->hero()->city->has_building(name);
    const char* lead = has_it && name != "house" ? "building_tooltip_dep_upgrade" : "building_tooltip_dep";
    // Above the first level the picture is that level's, taller and windowed: the line names the level it shows,
    // as the build menu does, or it reads as another picture of the house the player already has.
    std::wstring value = dictionary_text(name + "_ex");
    if (level > 0) value += L", " + building_level_words(level);
    fill_two_part_line(*layers, dictionary_text(lead), value);
}

// The scenes are built without a parent and the results dropped; the bubble only lends its
// context.
void BuildingTooltipHint::load(BuildingTooltipHint& bubble) {
    for (const char* scene : kPages) build_scene(bubble.context(), nullptr, scene);
    TextLook look;
    // The same size as in fill_two_part_line; change the two together, or the wrong font size is
    // loaded.
    look.pixel_size = 18;
    make_text(bubble.context(), look, std::wstring());
    xml_parser::common_xml_file("tooltip_hints.xml");
}

} // namespace cells_game
} // namespace kx
