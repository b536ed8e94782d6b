/*
 * Fills and places the tooltips of the town's buildings: what a level needs, what it yields, and
 * the bubbles naming what to get first. A needs tooltip lays out its rows once, when it is
 * constructed; refresh then compares the needs with the town and the hero, switches marks and
 * colours, and makes new bubbles. A build-panel item places the tooltip beside its card and hangs
 * those bubbles from it, so the bubbles must exist before place_tooltip runs. A building standing
 * in the town gets a simpler tooltip with its name and yield, attached to its picture.
 */
#include "cells_game/city_dialogs/BuildingTooltips.h"

#include "cells_game/city_dialogs/BuildingTooltipHint.h"
#include "cells_game/city_dialogs/city_dialog_support.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/KeptCityScreen.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/screen_kit/shown_colour.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

using base_game::LayeredControls;
using mathematics::Vector2f;
using user_interface::BaseControl;

// These define the s_type_id values that the type_id methods below return.
KX_DEFINE_TYPE_ID(BuildingBuyTooltipControl);
KX_DEFINE_TYPE_ID(BuildingUpgradeTooltipControl);
KX_DEFINE_TYPE_ID(BuildPanelItemControl);
KX_DEFINE_TYPE_ID(BuildingTooltipControl);

namespace {

// A need reads red while the town falls short of it and green once met,
// so that a tick never stands beside a red number.
void colour_need_label(user_interface::TrueTypeTextControl& label, bool met) {
    // A darker green than the yield's, to read on the cream plate.
    label.set_colour(met ? shown_colour(40.0f / 255.0f, 110.0f / 255.0f, 20.0f / 255.0f, 1.0f)
                         : shown_colour(199.0f / 255.0f, 16.0f / 255.0f, 73.0f / 255.0f, 1.0f));
    // refresh recolours labels that may already be on screen, so the colours derived from the
    // label's own are brought up to date here.
    label.update_world_colours();
}

// The number is a text control inside the named layer. A need that is not listed has no such text,
// so nothing is coloured for it.
void colour_need_count(const LayeredControls& layers, const std::string& name, bool met) {
    const auto layer = layers.find(name);
    if (!layer) return;
    for (const auto& child : layer->children())
        if (auto* label = dynamic_cast<user_interface::TrueTypeTextControl*>(child.get())) colour_need_label(*label, met);
}

// One look for the people, tree and bonus numbers, so the three kinds of yield match.
TextLook green_digits() {
    TextLook look;
    look.pixel_size = 44;
    look.numeric_only = true;
    look.alignment = BaseControl::kAnchorRight | BaseControl::kAnchorVerticalCentre;
    look.red = 87, look.green = 151, look.blue = 24;
    return look;
}

// A layer the steps need: shown or hidden, or logged as missing.
void set_required_visible(const LayeredControls& layers, const std::string& name, bool visible,
                          const std::string& owner) {
    if (const auto layer = required_layer(layers, name, owner)) layer->set_visible(visible);
}

// Null when there is no owner, no hero or no city; callers test for it. The pointer is borrowed
// from the hero, so fetch it again rather than keep it.
City* city_of(GameRun* owner) { return owner && owner->hero() ? owner->hero()->city.get() : nullptr; }

// A need of nothing is not listed: a "0" with a tick reads as a count to reach.
bool need_listed(int32_t need) { return need > 0; }

// With no need listed the yield rises into the empty row and the tooltip
// sheds the row's height, so that no blank band stands at its top.
void close_empty_needs_row(const LayeredControls& layers, BaseControl& tooltip) {
    const auto icon = layers.find("peoples_icon");
    const auto plate = layers.find("yield_plate");
    if (!icon || !plate) return;
    const float top = control_position(*plate).y;
    // With the icon at 40 and the plate at 90 the rise is 50: the plate and the layers from its
    // top downwards move up by 50, and the tooltip loses 50 in height.
    const float rise = top - control_position(*icon).y;
    if (rise <= 0.0f) return;
    for (const auto& layer : layers.controls()) {
        // The background is shortened instead of moved, so its top border stays in place.
        if (layer->name() == "back") layer->set_size(layer->size() - Vector2f(0.0f, rise));
        else if (control_position(*layer).y >= top) layer->set_position(control_position(*layer) - Vector2f(0.0f, rise));
    }
    tooltip.set_size(tooltip.size() - Vector2f(0.0f, rise));
}

// Points at the building's picture, not at the whole box its frames may take.
class BuildingTooltipHolder : public PointingTooltipHolder {
public:
    using PointingTooltipHolder::PointingTooltipHolder;

protected:
    // The base's box is the fallback. The frame is found only because attach_tooltip makes the
    // holder a child of the picture layer itself.
    void pointed_box(Vector2f& top_left, Vector2f& bottom_right) const override {
        PointingTooltipHolder::pointed_box(top_left, bottom_right);
        const auto* picture = dynamic_cast<const CityItemLayer*>(parent());
        if (!picture || picture->frames().empty()) return;
        // The index is held to the last frame, so a shown frame of 5 among 3 frames reads frame 2.
        const auto& frame = picture->frames()[std::min(picture->shown_frame(), picture->frames().size() - 1)];
        top_left = frame.offset;
        bottom_right = frame.offset + frame.size;
    }
};

} // namespace

// Shows one kind of yield: people come before trees, and trees before a bonus, so a level with
// both people and trees lists the people. People and trees are totals up to the level, while the
// bonus is read at the level itself. With none of them nothing is shown. The layer names are
// passed in because the two tooltip scenes name their number layers differently.
void fill_building_yield(const LayeredControls& layers, const BuildingDescription& description, int32_t level,
                         const std::string& res_peoples, const std::string& res_trees, const std::string& owner) {
    const int32_t peoples = description.peoples_up_to(level);
    const int32_t trees = description.trees_up_to(level);
    const std::string bonus = level_value(description.bonus_values, level);
    // The green number reads only on a dark plate of its own beneath it.
    if (peoples != 0 || trees != 0 || !bonus.empty()) {
        show_layer(layers, "yield_plate");
        show_yield_level(layers, level);
        // Under "Needs", so that a count of people reads as what the level gives, not as a need.
        // Its strokes are thinner than the bold "Needs": in the level line's darker ink.
        TextLook caption = level_words_look();
        caption.alignment = BaseControl::kAnchorRight | BaseControl::kAnchorVerticalCentre;
        fill_placeholder(layers, "gives_caption", caption, dictionary_text("build_gives"));
    }
    if (peoples != 0) {
        fill_placeholder(layers, res_peoples, green_digits(), plus_decimal(peoples));
        set_required_visible(layers, "peoples", true, owner);
    } else if (trees != 0) {
        fill_placeholder(layers, res_trees, green_digits(), plus_decimal(trees));
        set_required_visible(layers, "trees", true, owner);
    } else if (!bonus.empty()) {
        // The bonus value is itself the name of the layer to show, so a new bonus in the
        // description needs a layer of that name in the scene.
        if (const auto layer = layers.find(bonus)) layer->set_visible(true);
        else report_dialog_miss(owner + " lacks the bonus layer \"" + bonus + "\"");
        fill_placeholder(layers, "res", green_digits(), plus_decimal(level_value(description.bonus_counts, level)));
        // A step of 0 or 1 uses the plain message; a step of 3 uses the second one, with 3 written
        // into "levels_count".
        const int32_t step = level_value(description.bonus_steps, level);
        if (step <= 1) {
            set_required_visible(layers, "msg_0", true, owner);
        } else {
            TextLook look;
            look.alignment = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
            look.red = 87, look.green = 151, look.blue = 24;
            fill_placeholder(layers, "levels_count", look, decimal(step));
            set_required_visible(layers, "msg_1", true, owner);
        }
    }
}

// Makes the control that holds the bubbles, together with the animation that
// BuildingNeedsTooltip::show and hide run on it.
std::shared_ptr<base_game::AnimatedControl> make_hint_control(user_interface::UserInterfaceContext* context) {
    auto hint = std::make_shared<base_game::AnimatedControl>(context, "tooltip_hint");
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("button"));
    instance->bind("control", hint);
    // Without the "button" animation there is no marker to read, and the time stays as
    // constructed.
    if (instance->animation) instance->time = instance->animation->marker_time("default_end");
    // Applied once by hand, since nothing plays yet and the control should already stand in the
    // marker's state.
    instance->apply_at(-1.0f);
    hint->animation_instance = instance;
    return hint;
}

// With hints_only no scene is built: layers stays null, there are no rows, and the size is not set
// from a scene. refresh, flip_offset and the placing code test for this. Without a town the
// description stays null and needs gives an empty cost.
BuildingNeedsTooltip::BuildingNeedsTooltip(const std::string& building, std::shared_ptr<LayeredControls> previews,
                                           GameRun* owner_screen, int32_t tooltip_level,
                                           std::shared_ptr<base_game::AnimatedControl> hint, bool only_hints,
                                           bool upgrade)
    : BaseTooltipControl(owner_screen ? owner_screen->interface_context() : nullptr, building),
      building_previews(std::move(previews)), hint_control(std::move(hint)), owner(owner_screen),
      level(tooltip_level), hints_only(only_hints), upgrade_(upgrade) {
    offset = Vector2f(32.0f, 32.0f);
    if (City* city = city_of(owner)) description = city->building_description_by_name(building).description;
    if (hints_only) return;
    build_scene_content();
}

BuildingNeedsTooltip::~BuildingNeedsTooltip() = default;

// Buying asks for the cost of the levels up to the wanted one together, an upgrade only for the
// cost of its own level. Both the layout and refresh take their figures from here, so the rows and
// the checks agree.
BuildingLevelCost BuildingNeedsTooltip::needs() const {
    if (!description) return {};
    if (!upgrade_) {
        City* city = city_of(owner);
        BuildingLevelCost cost = city ? city->cumulative_level_cost(name(), level) : description->cost_up_to(level);
        // The town checks each level's own needs, not their sum: a Well that two levels ask for is one Well.
        // Summed, the list asked for "2 × Well" and crossed it out while one Well let the row be built.
        for (auto& [key, need] : cost.dependencies) {
            // The largest count of one level replaces the sum: 1, 2 and 1 over three levels give
            // 2, not 4. The loop ends at the wanted level or the end of the cost table, whichever
            // comes first.
            int32_t most = 0;
            for (int32_t l = 0; l <= level && l < static_cast<int32_t>(description->costs.size()); ++l) {
                const auto own = description->costs[static_cast<size_t>(l)].dependencies.find(key);
                if (own != description->costs[static_cast<size_t>(l)].dependencies.end())
                    most = std::max(most, own->second.count);
            }
            need.count = most;
        }
        return cost;
    }
    return level_value(description->costs, level);
}

// The order matters: the scene gives the first size, list_needs may widen and lengthen it, and
// only then can the offset be taken from the height.
void BuildingNeedsTooltip::build_scene_content() {
    layers = build_scene(context(), this, "building_buy_tooltip");
    set_size(Vector2f(static_cast<float>(layers->scene_width()), static_cast<float>(layers->scene_height())));
    const BuildingLevelCost cost = needs();
    TextLook look;
    look.pixel_size = 25;
    look.alignment = BaseControl::kAnchorRight | BaseControl::kAnchorVerticalCentre;
    look.red = 199, look.green = 16, look.blue = 73;
    // A count of zero gets no number, and its icon is hidden with it.
    const struct {
        const char* count;
        const char* icon;
        int32_t need;
    } rows[] = {{"peoples_count", "peoples_icon", cost.workers}, {"trees_count", "trees_icon", cost.deptrees}};
    for (const auto& row : rows) {
        if (need_listed(row.need)) fill_placeholder(*layers, row.count, look, decimal(row.need));
        else if (const auto icon = layers->find(row.icon)) icon->set_visible(false);
    }
    const bool counts_listed = need_listed(cost.workers) || need_listed(cost.deptrees);
    // The caption goes only when buildings are missing from the list as well, since it also heads
    // their rows.
    if (!counts_listed && cost.dependencies.empty()) {
        if (const auto caption = layers->find("needs_caption")) caption->set_visible(false);
        close_empty_needs_row(*layers, *this);
    }
    list_needs(cost);
    flip = true;
    // Uses the final height, so it has to follow list_needs and close_empty_needs_row.
    offset = Vector2f(32.0f, -size().y);
    if (description) fill_building_yield(*layers, *description, level, "res", "res", "\"building_buy_tooltip\"");
}

// Works in three passes: the counts are placed with the scene's own layers, the building texts are
// made and measured so the tooltip can be widened, and then the building rows are added and the
// yield shifted beneath them. Marks are only positioned here; refresh decides which of them show.
void BuildingNeedsTooltip::list_needs(const BuildingLevelCost& cost) {
    if (!layers) return;
    // The needs read as one list: a row each, from one left edge, at one pitch,
    // each mark after its own count or text. Side by side the counts and the
    // buildings under them started at three different edges.
    struct CountRow {
        const char* icon;
        const char* count;
        const char* yes;
        const char* no;
        bool listed;
    };
    const CountRow counts[] = {{"peoples_icon", "peoples_count", "peoples -yes", "peoples -no", need_listed(cost.workers)},
                               {"trees_icon", "trees_count", "trees -yes", "trees -no", need_listed(cost.deptrees)}};
    // The left edge, text column and mark gap are taken from the scene's people row, so they must
    // be read before the loop below moves those layers. The numbers given as alternatives apply
    // when a layer is absent.
    const auto first_icon = layers->find("peoples_icon");
    const auto caption = layers->find("needs_caption");
    const auto yes = layers->find("peoples -yes");
    const auto no = layers->find("peoples -no");
    const auto count = layers->find("peoples_count");
    const float left = first_icon ? control_position(*first_icon).x : 58.0f;
    const Vector2f icon_size = first_icon ? first_icon->size() : Vector2f(40.0f, 40.0f);
    // Counts and names start in one column, right of their icons.
    const float text_left = left + (first_icon && count ? control_position(*count).x - control_position(*first_icon).x : 40.0f);
    // The room between the end of the count and its mark: a count at 100, 60 wide, with the mark
    // at 165 gives 5.
    const float gap = yes && count ? control_position(*yes).x - control_position(*count).x - count->size().x : 5.0f;
    // A pitch of 36 leaves 8 between rows 28 high.
    constexpr float kRowHeight = 28.0f, kPitch = 36.0f;
    // The first row stands level with the caption.
    float centre = caption ? control_position(*caption).y + caption->size().y * 0.5f : 28.0f;
    float bottom = 0.0f;
    int32_t rows = 0;
    // Centres a layer on the row's middle line, whatever its height, and passes over absent
    // layers.
    const auto place = [](const std::shared_ptr<BaseControl>& layer, float x, float middle) {
        if (layer) layer->set_position(Vector2f(x, std::round(middle - layer->size().y * 0.5f)));
    };
    for (const CountRow& row : counts) {
        // A skipped row does not advance the centre, so a lone tree count takes the first row.
        if (!row.listed) continue;
        const auto icon = layers->find(row.icon);
        const auto digits = layers->find(row.count);
        if (!digits) continue;
        // The mark keeps its gap after the count.
        place(icon, left, centre);
        place(digits, text_left, centre);
        for (const char* mark : {row.yes, row.no}) place(layers->find(mark), text_left + digits->size().x + gap, centre);
        // Tracks the lowest edge of the rows so far, from which the yield's new place is worked
        // out at the end.
        for (const auto& part : {icon, digits})
            if (part) bottom = std::max(bottom, control_position(*part).y + part->size().y);
        centre += kPitch;
        ++rows;
    }
    // A tooltip of one count keeps its own height.
    if (cost.dependencies.empty() && rows < 2) return;
    // The caption's distance from the left border serves as the margin on the right.
    const float rim = caption ? control_position(*caption).x : 12.0f;
    const float mark_width = yes ? yes->size().x : 24.0f;
    // The texts are made before any row is placed, because the widest one decides the tooltip's
    // width and so the furthest place for the marks.
    std::vector<std::shared_ptr<user_interface::TrueTypeTextControl>> labels;
    float widest = 0.0f;
    for (const auto& required : cost.dependencies) {
        const BuildingDependency& need = required.second;
        TextLook look;
        look.alignment = BaseControl::kAnchorLeft | BaseControl::kAnchorVerticalCentre;
        // A single building is named without a number; a count of 2 puts "2 ×" before the title.
        const std::wstring times = need.count > 1 ? std::to_wstring(need.count) + L" \u00d7 " : std::wstring();
        labels.push_back(make_text(context(), look, times + building_level_title(need.name, need.level)));
        widest = std::max(widest, text_width(*labels.back(), labels.back()->text()));
    }
    // A long name widens the tooltip rather than running under its mark.
    const float wider = std::ceil(text_left + widest + std::max(gap, 0.0f) + mark_width + rim - size().x);
    // With the text at 100, a widest text of 180, a gap of 5, a mark of 24 and a margin of 12 the
    // row needs 321, so a tooltip 300 wide grows by 21.
    if (wider > 0.0f) {
        for (const auto& layer : layers->controls()) {
            // Only the background stretches and the two right-hand corner layers move; the other
            // layers keep their places.
            if (layer->name() == "back") layer->set_size(layer->size() + Vector2f(wider, 0.0f));
            else if (layer->name() == "t_r" || layer->name() == "b_r")
                layer->set_position(control_position(*layer) + Vector2f(wider, 0.0f));
        }
        set_size(size() + Vector2f(wider, 0.0f));
    }
    // A longer text still pushes its mark no further in than the caption starts from the left border.
    const float kMark = size().x - rim - mark_width;
    // The yield starts at the higher of its plate and number. With neither in the scene it is the
    // tooltip's lower edge.
    float yield_top = size().y;
    for (const char* yield : {"yield_plate", "res"})
        if (const auto layer = layers->find(yield)) yield_top = std::min(yield_top, control_position(*layer).y);
    // New controls are collected and join the tooltip at the end, as their positions are already
    // final and must not be shifted with the yield.
    std::vector<BaseControl::Pointer> added;
    size_t index = 0;
    for (const auto& required : cost.dependencies) {
        BuildingNeedRow row;
        row.need = required.second;
        // Takes the labels in the order they were made, so both loops must go through the same
        // dependencies.
        row.label = labels[index++];
        const float row_top = centre - kRowHeight * 0.5f;
        row.label->set_position(Vector2f(text_left, row_top));
        const float room = kMark - text_left - std::max(gap, 0.0f);
        const float text = text_width(*row.label, row.label->text());
        // Rounded up with a pixel to spare so the text's end is not cut, but never past the room
        // before the mark.
        row.label->set_size(Vector2f(std::min(std::ceil(text) + 1.0f, room), kRowHeight));
        const float mark_x = std::min(text_left + text + gap, kMark);
        // The building's own small picture stands where a count has its icon.
        const auto picture = building_previews ? building_previews->find_or_suffixed(
                                                     row.need.name + " -" + std::to_string(row.need.level))
                                               : nullptr;
        // The scale below divides by the picture's size, so an empty picture is left out.
        if (picture && picture->size().x > 0.0f && picture->size().y > 0.0f) {
            auto bullet = picture->clone();
            // Clear of the text beside it.
            const float across = std::min(icon_size.x, text_left - left - 2.0f);
            // The smaller ratio keeps the picture's proportions: 80 by 100 in a space of 40 by 40
            // is scaled by 0.4 to 32 by 40.
            const float scale = std::min(across / picture->size().x, icon_size.y / picture->size().y);
            const Vector2f size(std::round(picture->size().x * scale), std::round(picture->size().y * scale));
            bullet->set_size(size);
            bullet->set_position(Vector2f(left + std::round((across - size.x) * 0.5f), std::round(centre - size.y * 0.5f)));
            bullet->set_visible(true);
            bullet->disable();
            added.push_back(bullet);
        }
        added.push_back(row.label);
        // Copies a mark of the people row for this row. Without that layer it gives null, which
        // refresh tests before use.
        const auto mark = [&](const std::shared_ptr<BaseControl>& source) -> std::shared_ptr<BaseControl> {
            if (!source) return nullptr;
            auto copy = source->clone();
            copy->set_position(Vector2f(mark_x, row_top + (kRowHeight - copy->size().y) * 0.5f));
            // Hidden until refresh knows whether the need is met; otherwise both marks would show
            // on top of each other.
            copy->set_visible(false);
            added.push_back(copy);
            return copy;
        };
        row.yes = mark(yes);
        row.no = mark(no);
        building_rows_.push_back(row);
        bottom = std::max(bottom, row_top + kRowHeight);
        centre += kPitch;
    }
    // The yield and all under it make room for the rows.
    const float shift = bottom + 8.0f - yield_top;
    for (const auto& layer : layers->controls()) {
        // The background grows by the same amount that the yield moves, and the tooltip's size
        // follows below.
        if (layer->name() == "back") layer->set_size(layer->size() + Vector2f(0.0f, shift));
        else if (control_position(*layer).y >= yield_top) layer->set_position(control_position(*layer) + Vector2f(0.0f, shift));
    }
    set_size(size() + Vector2f(0.0f, shift));
    for (const auto& control : added) add_child(control);
}

// Buildings of one group share a panel, so the needed one has an item beside this one that a
// bubble can point at. Without a town the answer is no.
bool BuildingNeedsTooltip::in_panel(const std::string& required) const {
    City* city = city_of(owner);
    return city && city->group_of_building(required) == city->group_of_building(name());
}

// The page function runs at once, before the bubble joins the hint control, which is why refresh
// may hand over lambdas that capture its locals by reference.
void BuildingNeedsTooltip::add_hint(const std::function<void(BuildingTooltipHint&)>& page) {
    auto bubble = std::make_shared<BuildingTooltipHint>(owner);
    page(*bubble);
    if (hint_control) hint_control->add_child(bubble);
}

// May be called again whenever the town or the hero's money changes: old bubbles go first, so they
// do not pile up. One cause is explained at a time, in the order missing building, people, trees,
// gold, silver. Without a town the bubbles are gone and the marks stay as they were.
void BuildingNeedsTooltip::refresh() {
    const BuildingLevelCost cost = needs();
    if (hint_control) hint_control->remove_all_children();
    City* city = city_of(owner);
    if (!city) return;
    const int32_t free_peoples = city->free_peoples();
    const int32_t free_trees = city->free_trees();
    if (layers) {
        const std::string scene = "\"building_buy_tooltip\"";
        const bool peoples = need_listed(cost.workers), trees = need_listed(cost.deptrees);
        // The two marks of a listed need are opposites, and exactly enough counts as met. A need
        // that is not listed hides both, so no tick stands without a number.
        set_required_visible(*layers, "peoples -yes", peoples && free_peoples >= cost.workers, scene);
        set_required_visible(*layers, "peoples -no", peoples && free_peoples < cost.workers, scene);
        set_required_visible(*layers, "trees -yes", trees && free_trees >= cost.deptrees, scene);
        set_required_visible(*layers, "trees -no", trees && free_trees < cost.deptrees, scene);
        colour_need_count(*layers, "peoples_count", free_peoples >= cost.workers);
        colour_need_count(*layers, "trees_count", free_trees >= cost.deptrees);
    }
    for (const BuildingNeedRow& row : building_rows_) {
        const bool met = city->dependency_satisfied(row.need);
        if (row.yes) row.yes->set_visible(met);
        if (row.no) row.no->set_visible(!met);
        colour_need_label(*row.label, met);
    }
    // Stands in when there are no previews, because the bubble takes the pictures by reference.
    static const LayeredControls no_pictures(nullptr, nullptr, nullptr);
    const LayeredControls& pictures = building_previews ? *building_previews : no_pictures;
    // The first missing building the town can put up now: one that waits for another sent the player to a
    // row that cannot be had yet. When each waits, the first by name.
    const BuildingDependency* missing = nullptr;
    for (const auto& required : cost.dependencies) {
        const BuildingDependency& dependency = required.second;
        if (city->dependency_satisfied(dependency)) continue;
        // Remembers the first unmet need as the fallback, in case the loop finds none that can be
        // put up now.
        if (!missing) missing = &dependency;
        bool can_put_up = false;
        try {
            can_put_up = city->dependencies_met(dependency.name, dependency.level);
        } catch (const Exception&) {
            // A need naming no kind of the town: it keeps its place by name.
        }
        // If A waits for B and both are missing, B is named even when A comes first in the list.
        if (can_put_up) {
            missing = &dependency;
            break;
        }
    }
    if (missing) {
        const bool panel = in_panel(missing->name);
        const bool upgrade = upgrade_;
        add_hint([&](BuildingTooltipHint& bubble) {
            bubble.show_more_building(pictures, missing->name, missing->level, upgrade, panel);
        });
        // Money and people are not mentioned while a building is missing.
        return;
    }
    // The owner and the hero are known to exist here, because city_of found a town through them.
    const Hero& hero = *owner->hero();
    // Two bubbles form the column: the first says that people are short, the second shows a house
    // of level 0 as the way to get them.
    if (free_peoples < cost.workers) {
        add_hint([](BuildingTooltipHint& bubble) { bubble.show_more_peoples_res(); });
        const bool panel = in_panel("house");
        const bool upgrade = upgrade_;
        add_hint([&](BuildingTooltipHint& bubble) { bubble.show_more_building(pictures, "house", 0, upgrade, panel); });
    } else if (free_trees < cost.deptrees) {
        add_hint([](BuildingTooltipHint& bubble) { bubble.show_more_trees_res(); });
        const bool upgrade = upgrade_;
        add_hint([upgrade](BuildingTooltipHint& bubble) { bubble.show_more_trees_dep(upgrade); });
    } else if (hero.gold < cost.gold) {
        add_hint([](BuildingTooltipHint& bubble) { bubble.show_more_gold(); });
    } else if (hero.silver < cost.silver) {
        add_hint([](BuildingTooltipHint& bubble) { bubble.show_more_silver(); });
    }
}

// Showing runs the hint's animation backwards and hiding runs it forwards. Neither resets the
// time, so a hide that comes in the middle of a show turns round from where it is.
void BuildingNeedsTooltip::show() {
    if (!hint_control || !hint_control->animation_instance) return;
    hint_control->animation_instance->reverse = true;
    hint_control->animation_instance->end_time = -1.0f;
    hint_control->animation_instance->playing = true;
}

void BuildingNeedsTooltip::hide() {
    if (!hint_control || !hint_control->animation_instance) return;
    hint_control->animation_instance->reverse = false;
    hint_control->animation_instance->end_time = -1.0f;
    hint_control->animation_instance->playing = true;
}

// Leaves one corner layer visible, the one on the side where the tooltip was flipped. For a size
// of 300 by 200 and an offset x of 32, right gives x = -332 and top gives y = 232. The x offset
// serves both axes, since build_scene_content has put the height into the y offset. Without a
// scene there is nothing to flip and the result is zero.
Vector2f BuildingNeedsTooltip::flip_offset(bool, bool right, bool top, bool) {
    Vector2f result;
    if (!layers) return result;
    const std::string scene = "\"building_buy_tooltip\"";
    for (const char* corner : {"t_l", "b_l", "t_r", "b_r"}) set_required_visible(*layers, corner, false, scene);
    const float w = size().x;
    const float h = size().y;
    const float ox = offset.x;
    if (right) result.x = -w - ox;
    if (top) result.y = h + ox;
    set_required_visible(*layers, right ? (top ? "t_r" : "b_r") : (top ? "t_l" : "b_l"), true, scene);
    return result;
}

// Unlike the upgrade tooltip this one does not refresh itself: until refresh is called it has made
// no bubbles, and the marks of its building rows are hidden.
BuildingBuyTooltipControl::BuildingBuyTooltipControl(const std::string& building,
                                                     std::shared_ptr<LayeredControls> previews, GameRun* owner,
                                                     int32_t level, std::shared_ptr<base_game::AnimatedControl> hint,
                                                     bool hints_only)
    : BuildingNeedsTooltip(building, std::move(previews), owner, level, std::move(hint), hints_only, false) {}

int32_t BuildingBuyTooltipControl::type_id() const { return s_type_id; }

BuildingUpgradeTooltipControl::BuildingUpgradeTooltipControl(const std::string& building,
                                                             std::shared_ptr<LayeredControls> previews,
                                                             GameRun* owner, int32_t level,
                                                             std::shared_ptr<base_game::AnimatedControl> hint)
    : BuildingNeedsTooltip(building, std::move(previews), owner, level, std::move(hint), false, true) {
    // Refreshed at once, so the marks and bubbles are right from the start; the scene and rows it
    // works on were built by the base constructor.
    refresh();
}

int32_t BuildingUpgradeTooltipControl::type_id() const { return s_type_id; }

BuildPanelItemControl::BuildPanelItemControl(const std::string& building, base_game::BaseScreenControl* owner,
                                             int32_t item_level)
    : TooltipHolderControl(owner ? owner->context() : nullptr, building, owner), building_name(building),
      level(item_level) {}

int32_t BuildPanelItemControl::type_id() const { return s_type_id; }

// The steps depend on each other: placing the tooltip turns on a tail, so tails are hidden after
// it, and the bubbles hang from the tooltip's final position.
void BuildPanelItemControl::place_tooltip(base_game::BaseTooltipControl& tip, BaseControl& layer) {
    place_beside_card(tip, layer);
    // A tooltip of hints only draws no plate: its tail pointed from nowhere, a
    // second pointer beside the level board's.
    if (const auto* needs = dynamic_cast<const BuildingNeedsTooltip*>(&tip); needs && needs->hints_only)
        for (const auto& child : tip.children())
            if (child->name().rfind("tail_", 0) == 0) child->set_visible(false);
    hang_hints(tip, layer);
}

void BuildPanelItemControl::hang_at_rows(BaseControl& hints) {
    const auto* city = dynamic_cast<const KeptCityScreen*>(owning_screen());
    if (!city) return;
    // The position file's offset is measured from the row in its own list, not in the bubbles' layer, and
    // left the bubble beside the row with nothing pointing at it: it hangs over or under the row it names,
    // on the side where it hides less of the other rows (a row it hid may be the one needed first), and
    // points at it.
    for (const auto& child : hints.children()) {
        // Only bubbles that stand at a panel item are handled here; hang_hints stacks the others.
        auto* bubble = dynamic_cast<BuildingTooltipHint*>(child.get());
        if (!bubble || !bubble->at_panel_item()) continue;
        BaseControl* row = city->build_panel_item(bubble->panel_building());
        // Without such a row the bubble keeps the place that place_at_panel_item gave it.
        if (!row) continue;
        // The row's opposite corners in the bubbles' own coordinates, in which the rest of the
        // loop works.
        const Vector2f top = point_in(*row, hints), bottom = point_in(*row, hints, row->size());
        const Vector2f page = bubble->page_size();
        const float x = std::max(0.0f, std::min((top.x + bottom.x - page.x) * 0.5f, hints.size().x - page.x));
        // For a row from 200 to 240 and a page 60 high the choices are 122 above and 258 below,
        // which leaves the tail's reach free on either side.
        const float above = top.y - kHintPointReach - page.y, below = bottom.y + kHintPointReach;
        const auto hidden = [&](float y) {
            // A place that runs off the hint layer costs more than covering rows would, so it
            // loses to one that fits.
            if (y < 0.0f || y + page.y > hints.size().y) return 1e9f;
            float area = 0.0f;
            if (row->parent())
                for (const auto& other : row->parent()->children()) {
                    // Hidden rows and the named row itself do not count, nor do controls in the
                    // list that are not panel items.
                    if (other.get() == row || !other->is_visible() || !dynamic_cast<BuildPanelItemControl*>(other.get()))
                        continue;
                    const Vector2f from = point_in(*other, hints), to = point_in(*other, hints, other->size());
                    // Width and height of the overlap; a zero or negative value means the two do
                    // not meet. An overlap of 50 by 20 adds 1000.
                    const float w = std::min(to.x, x + page.x) - std::max(from.x, x);
                    const float h = std::min(to.y, y + page.y) - std::max(from.y, y);
                    if (w > 0.0f && h > 0.0f) area += w * h;
                }
            return area;
        };
        // On a tie the bubble goes above, also when neither place fits.
        const bool up = hidden(below) < hidden(above);
        bubble->set_position(Vector2f(std::round(x), std::round(up ? below : above)));
        // The tail's x is counted from the page's left edge, so the row's middle is reached even
        // when the page was pushed in from the side.
        bubble->point_from_edge(up, std::round((top.x + bottom.x) * 0.5f - std::round(x)));
    }
}

// Tooltips without needs or without a hint control are left alone. Bubbles that belong to a row
// are dealt with first, and hanging_hints then leaves them out of the column.
void BuildPanelItemControl::hang_hints(base_game::BaseTooltipControl& tip, BaseControl& layer) {
    auto* needs = dynamic_cast<BuildingNeedsTooltip*>(&tip);
    if (!needs || !needs->hint_control) return;
    BaseControl& hints = *needs->hint_control;
    hang_at_rows(hints);
    const std::vector<BuildingTooltipHint*> column = hanging_hints(hints);
    if (column.empty()) return;
    // Left where the position file put them, the bubbles floated apart from
    // the tooltip they explain: they hang from it as one column, pointing at
    // it, or from the card when the tooltip draws no plate.
    Vector2f low, high;
    // A tooltip of hints only has no size of its own, and its card takes its place as the thing
    // pointed at.
    const bool plate = tip.size().x > 0.0f && tip.size().y > 0.0f;
    if (plate) {
        // The tooltip's position is in the layer's coordinates and has to be brought into those of
        // the hint control, where the bubbles live.
        low = point_in(layer, hints, control_position(tip));
        high = point_in(layer, hints, control_position(tip) + tip.size());
    } else {
        low = point_in(*this, hints);
        high = point_in(*this, hints, size());
    }
    const Vector2f column_size = hint_column_size(column);
    const float height = column_size.y;
    // Hung under or over a card, the column lay on the next card's name and
    // price: it stands beside the card, level with it, pointing at it.
    if (!plate && high.x + kHintPointReach + column_size.x <= hints.size().x) {
        // With the card ending at 500 and a column 200 wide the middle is 618, so the widest page
        // runs from 518 to 718. The column is level with the card but kept within the layer's
        // height; if it does not fit on the right, the code below hangs it under or over the card.
        const float middle = (low.y + high.y) * 0.5f;
        stack_hint_column(column, high.x + kHintPointReach + column_size.x * 0.5f,
                          std::max(0.0f, std::min(middle - height * 0.5f, hints.size().y - height)), hints.size().x,
                          HintPoint::kLeft, Vector2f(high.x, middle));
        return;
    }
    // Below is preferred, and above is used when the column would run past the lower edge.
    const bool below = high.y + kHintPointReach + height <= hints.size().y;
    const float target = (low.x + high.x) * 0.5f;
    // Only the x of the target is read when pointing up or down, so its y can be 0.
    stack_hint_column(column, target, below ? high.y + kHintPointReach : low.y - kHintPointReach - height,
                      hints.size().x, below ? HintPoint::kUp : HintPoint::kDown, Vector2f(target, 0.0f));
}

void BuildPanelItemControl::place_beside_card(base_game::BaseTooltipControl& tip, BaseControl& layer) {
    // Beside the card, on the cursor's side of it, pointing at the card.
    Vector2f card = point_in(*this, layer), card_end = point_in(*this, layer, size());
    // The side is read from where the tooltip already stands, so it must have been placed before
    // this is called.
    const bool right = control_position(tip).x >= (card.x + card_end.x) * 0.5f;
    // With a board the tooltip clears the board's whole width, while the tail still aims at the
    // card's height.
    if (board) {
        card.x = point_in(*board, layer).x;
        card_end.x = point_in(*board, layer, board->size()).x;
    }
    Vector2f at(right ? card_end.x + kTooltipTailReach : card.x - kTooltipTailReach - tip.size().x,
                control_position(tip).y);
    const Vector2f target(right ? card_end.x : card.x, (card.y + card_end.y) * 0.5f);
    tip.set_position(at);
    point_tooltip_at(tip, right ? TooltipSide::kRight : TooltipSide::kLeft, target);
    if (!hud) return;
    // Below a label it would touch: stuck to it, the two read as one thing.
    constexpr float kMargin = 6.0f;
    // Moving below one label can bring the tooltip onto another that was already passed, so the
    // labels are gone through until nothing moves. The loop ends because y only grows and a label
    // once cleared cannot be touched again. A label from 40 to 70 sends the tooltip to 76.
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& label : hud->controls()) {
            if (!label->is_visible()) continue;
            const Vector2f o = point_in(*label, layer);
            if (at.x < o.x + label->size().x && at.x + tip.size().x > o.x && at.y < o.y + label->size().y + kMargin &&
                at.y + tip.size().y > o.y) {
                at.y = o.y + label->size().y + kMargin;
                moved = true;
            }
        }
    }
    // The tail is set again, because moving the tooltip down changes where the card's middle lies
    // along its side.
    tip.set_position(at);
    point_tooltip_at(tip, right ? TooltipSide::kRight : TooltipSide::kLeft, target);
}

// Name, level and yield are read once here, so a building that changes level needs a new tooltip,
// which attach_tooltip makes. Without a state it counts as level 0 with an empty name.
BuildingTooltipControl::BuildingTooltipControl(const Building& building, user_interface::UserInterfaceContext* context)
    : BaseTooltipControl(context, "building tooltip") {
    offset = Vector2f(32.0f, 32.0f);
    const int32_t level = building.state ? building.state->level : 0;
    const std::string name = building.state ? building.state->name : std::string();
    panel = std::make_shared<base_game::AnimatedControl>(context, "panel");
    add_child(panel);
    const BuildingDescription* description = building.description.get();
    // A building that yields neither people, trees nor a bonus gets the smaller scene, which is
    // not asked for any yield layers.
    const bool plain = !description || (description->peoples_up_to(level) == 0 &&
                                        description->trees_up_to(level) == 0 &&
                                        level_value(description->bonus_values, level).empty());
    const auto layers = build_scene(context, panel.get(), plain ? "building_tooltip" : "building_tooltip_advanced");
    // The panel takes its size from the layers, and the tooltip takes the panel's size at the end.
    fit_control_to_layers(*layers, *panel);
    TextLook look;
    look.alignment = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
    look.red = 78, look.green = 44, look.blue = 3;
    fill_placeholder(*layers, "text", look, dictionary_text(name));
    if (!plain)
        fill_building_yield(*layers, *description, level, "res_peoples", "res_trees", "\"building_tooltip_advanced\"");
    set_size(panel->size());
}

BuildingTooltipControl::~BuildingTooltipControl() = default;
int32_t BuildingTooltipControl::type_id() const { return s_type_id; }

// Can be called again after an upgrade; without a picture layer the building gets no tooltip.
void Building::attach_tooltip(base_game::BaseScreenControl* owner) {
    if (!diffuse_layer) return;
    // An earlier holder goes with its tooltip, so upgrades never grow the tree.
    for (const auto& child : std::vector<BaseControl::Pointer>(diffuse_layer->children())) {
        if (child->name() == "building_tooltip") BaseControl::detach_from_parent(child.get());
    }
    auto tooltip = std::make_shared<BuildingTooltipControl>(*this, context);
    // The name must stay the one searched for above, or old holders would no longer be found and
    // removed.
    auto holder = std::make_shared<BuildingTooltipHolder>(diffuse_layer->context(), "building_tooltip", owner);
    holder->set_tooltip(tooltip);
    // The holder covers the whole layer, while its pointed_box narrows what the tooltip points at
    // to the shown frame.
    holder->set_size(diffuse_layer->size());
    holder->hit_transparent = true;
    diffuse_layer->add_child(holder);
}

} // namespace cells_game
} // namespace kx
