#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_dialogs/city_dialog_support.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/city_errors.h"
#include "cells_game/city_screen/CityBuildRules.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/city_screen/city_screen_rules.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControlRenderable.h"
#include "cells_game/city_screen/city_screen_profiles.h"
#include "cells_game/player/progression.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/sound_effects.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {
namespace {

// A level board is placed by its scene's box, which is its first button.
float level_board_anchor_height() {
    const auto scene = base_game::get_ui_scene_description("city_build_subpanel");
    return scene ? static_cast<float>(scene->height()) : 0.0f;
}

// A kind's level board stands centred on its row, held inside the window: a
// row near the top or the bottom would push it past the edge. Tops are in
// the build menu's frame, which stands menu_top below the window's.
float level_board_top(float row_centre, float height, float menu_top, float window_height) {
    const float top = std::floor(row_centre - height / 2.0f + 0.5f);
    if (window_height <= 0.0f) return top; // not laid out yet
    return std::clamp(top, -menu_top, std::max(-menu_top, window_height - height - menu_top));
}

} // namespace

using base_game::AnimatedControl;
using base_game::LayeredControls;
using mathematics::Vector2f;

namespace {

// Half see-through, the ghost reads as held and not yet built: green over a
// cell it may take, blue between cells.
const image::Color4f kGhostOnCell(0.0f, 1.0f, 0.0f, 0.5f);
const image::Color4f kGhostBetweenCells(0.0f, 0.0f, 1.0f, 0.5f);

void play_building_effect(const std::string& name) { base_game::play_sound(base_game::sfx_volume(), name); }

std::shared_ptr<user_interface::TrueTypeTextControl> panel_text(user_interface::BaseControl& holder, int32_t size,
                                                                const image::Color4f& colour,
                                                                const std::wstring& text) {
    auto label = std::make_shared<user_interface::TrueTypeTextControl>(holder.context(), "text", "Lithos Pro", size, false);
    label->alignment_flags = 17;
    label->set_colour(colour);
    label->set_size(holder.size());
    label->set_text(text);
    holder.add_child(label);
    label->update_world_colours();
    return label;
}

// Moves the control into the holder, keeping where it stands on screen.
void move_into(const std::shared_ptr<base_game::MaskedControl>& control, user_interface::BaseControl& holder) {
    if (!control) return;
    const Vector2f at = control_position(*control) - control_position(holder);
    user_interface::BaseControl::detach_from_parent(control.get());
    control->set_position(at);
    holder.add_child(control);
}

void play_whole(const std::shared_ptr<base_game::AnimationInstance>& instance, bool reverse) {
    if (!instance) return;
    instance->reverse = reverse;
    instance->end_time = -1.0f;
    instance->playing = true;
}

// What a row the player cannot take still needs, in the row's own words:
// a building (with its level and how many), a price or free residents or trees.
std::wstring build_need_words(const CityBuildRules::Shortfall& need) {
    using What = CityBuildRules::Shortfall::What;
    const auto word = [](const std::string& key) {
        return base_game::localized_text(base_game::global_dictionary(), key, 1);
    };
    const std::wstring amount = std::to_wstring(need.amount);
    switch (need.what) {
    case What::kRequirement: {
        const std::wstring times = need.amount > 1 ? amount + L" \u00d7 " : L"";
        return times + building_level_title(need.requirement.name, need.requirement.level);
    }
    case What::kGold: return amount + L" " + word("build_needs_gold");
    case What::kSilver: return amount + L" " + word("build_needs_silver");
    case What::kTrees: return amount + L" " + word("build_needs_trees");
    case What::kWorkers: return amount + L" " + word("build_needs_residents");
    case What::kCountLimit:
    case What::kNothing: break;
    }
    return std::wstring();
}

// The need plate a row that cannot be built shows on its picture's foot.
constexpr const char* kBuildNeedPlateName = "build_need";

// The row's picture box, where its building and its need plate stand.
std::shared_ptr<user_interface::BaseControl> build_row_preview(const BuildPanelItemControl& item) {
    for (const auto& child : item.children())
        if (child->name() == "item_preview -p") return child;
    return nullptr;
}

// The row's building picture, whole in its box and clear of its frame; a need
// plate on the box's foot leaves the picture the room above it.
void build_row_fit_picture(BuildPanelItemControl& item, float plate_top = -1.0f) {
    const auto preview = build_row_preview(item);
    if (!preview || preview->children().empty()) return;
    const Vector2f natural = item.picture_size;
    if (natural.x <= 0.0f || natural.y <= 0.0f) return;
    constexpr float kMargin = 4.0f, kOverPlate = 1.0f;
    const float bottom = plate_top >= 0.0f
                             ? std::min(preview->size().y, plate_top - control_position(*preview).y + kMargin - kOverPlate)
                             : preview->size().y;
    const Vector2f room(preview->size().x - 2.0f * kMargin, bottom - 2.0f * kMargin);
    if (room.x <= 0.0f || room.y <= 0.0f) return;
    const float scale = std::min({1.0f, room.x / natural.x, room.y / natural.y});
    const Vector2f shown(std::round(natural.x * scale), std::round(natural.y * scale));
    const auto& picture = preview->children().front();
    picture->set_size(shown);
    const Vector2f at((preview->size().x - shown.x) * 0.5f, kMargin + (room.y - shown.y) * 0.5f);
    picture->set_position(Vector2f(std::trunc(at.x), std::trunc(at.y)));
}

// The board hugs its level buttons at the foot as at the top: drawn for three
// levels, a board of two showed a bare band under them. Its picture is cut,
// not squeezed, so its pointer stays by the row that opened it: its top down to
// the last button, then the picture's own rounded foot. A list longer than the
// picture stretches the band above the foot between them. The scene's back
// stays whole and hidden, so the board is cut again when its buttons grow or
// shrink.
void fit_level_board(user_interface::BaseControl& board, base_game::MaskedControl& back) {
    const std::string top_name = back.name() + " top", middle_name = back.name() + " middle",
                      foot_name = back.name() + " foot";
    std::shared_ptr<base_game::MaskedControl> upper, middle, foot;
    float top = -1.0f, bottom = 0.0f;
    for (const auto& child : board.children()) {
        if (child->name() == top_name) upper = std::dynamic_pointer_cast<base_game::MaskedControl>(child);
        if (child->name() == middle_name) middle = std::dynamic_pointer_cast<base_game::MaskedControl>(child);
        if (child->name() == foot_name) foot = std::dynamic_pointer_cast<base_game::MaskedControl>(child);
        if (!dynamic_cast<BuildPanelItemControl*>(child.get())) continue;
        const float y = control_position(*child).y;
        top = top < 0.0f ? y : std::min(top, y);
        bottom = std::max(bottom, y + child->size().y);
    }
    // The picture's rows from where its bottom corners start to round down to
    // its edge, its clear margin below the rim included.
    constexpr float kFoot = 28.0f;
    const auto picture = back.masked_renderable();
    const float drawn = back.size().y;
    const float height = bottom + std::max(top, 0.0f) - control_position(back).y;
    const bool whole = top < 0.0f || !picture || height <= kFoot || drawn <= kFoot;
    const bool stretched = !whole && height > drawn;
    back.set_visible(whole || !upper || !foot || (stretched && !middle));
    if (upper) upper->set_visible(!whole);
    if (middle) middle->set_visible(stretched);
    if (foot) foot->set_visible(!whole);
    if (whole) {
        board.set_size(Vector2f(board.size().x, control_position(back).y + drawn));
        return;
    }
    const auto piece_of = [&](std::shared_ptr<base_game::MaskedControl>& piece, const std::string& name) {
        if (piece) return;
        piece = std::dynamic_pointer_cast<base_game::MaskedControl>(back.clone());
        if (!piece || !piece->masked_renderable()) {
            piece.reset();
            return;
        }
        piece->set_name(name);
        piece->set_visible(true);
        if (user_interface::BaseControl* parent = back.parent()) {
            std::shared_ptr<user_interface::BaseControl> after;
            const auto& siblings = parent->children();
            for (size_t i = 0; i + 1 < siblings.size(); ++i)
                if (siblings[i].get() == &back) after = siblings[i + 1];
            parent->add_child(piece, after);
        }
    };
    piece_of(upper, top_name);
    piece_of(foot, foot_name);
    if (stretched) piece_of(middle, middle_name);
    if (!upper || !foot || (stretched && !middle)) return;
    const float scale = picture->source_size.y / drawn;
    const auto cut = [&](base_game::MaskedControl& piece, float from, float rows, float shown, float at) {
        const auto piece_picture = piece.masked_renderable();
        piece_picture->source_position.y = picture->source_position.y + from * scale;
        piece_picture->source_size.y = rows * scale;
        piece.set_size(Vector2f(back.size().x, shown));
        piece.set_position(control_position(back) + Vector2f(0.0f, at));
        piece_picture->rebuild();
    };
    const float upper_rows = std::min(height, drawn) - kFoot;
    cut(*upper, 0.0f, upper_rows, upper_rows, 0.0f);
    if (stretched) cut(*middle, upper_rows - 1.0f, 1.0f, height - drawn, upper_rows);
    cut(*foot, drawn - kFoot, kFoot, kFoot, height - kFoot);
    back.set_visible(false);
    board.set_size(Vector2f(board.size().x, control_position(back).y + height));
}

// The board's scene picture, its level buttons' frame.
std::shared_ptr<base_game::MaskedControl> level_board_back(const user_interface::BaseControl& board) {
    for (const auto& child : board.children())
        if (child->name() == "back") return std::dynamic_pointer_cast<base_game::MaskedControl>(child);
    return nullptr;
}

// Where a board's level buttons stand: right of its pointer, under its rim.
constexpr float kLevelButtonsLeft = 38.0f;
constexpr float kLevelButtonsTop = 18.0f;

} // namespace

// ------------------------------------------------------------------ build panel

const char* const kBuildNeedPlate = kBuildNeedPlateName;
// The plate's smallest shipped size: at 14 a three-line plate hid all but the
// roof of the building it stands on.
constexpr int32_t kBuildNeedFont = 12;
// The count badge's white rim and a pixel: its words stand on the blue inside.
constexpr float kBadgeRim = 5.0f;

bool CityScreen::can_build(const std::string& kind, int32_t level) const {
    return CityBuildRules(city()).can_build(kind, level, game->hero()->gold, game->hero()->silver);
}

void CityScreen::show_build_need(BuildPanelItemControl& item, const std::wstring& words) {
    // Each need after its bullet, an item of its own: a line break alone ran
    // two needs together ("level 2" and "Market" read as "level 2 Market").
    // A need alone is no list and takes no bullet.
    std::vector<std::wstring> needs;
    for (size_t start = 0; !words.empty() && start <= words.size();) {
        const size_t end = std::min(words.find(L'\n', start), words.size());
        needs.push_back(words.substr(start, end - start));
        start = end + 1;
    }
    if (needs.size() > 1)
        for (std::wstring& need : needs) need = L"\u2022 " + need;
    std::shared_ptr<user_interface::BaseControl> old;
    for (const auto& child : item.children())
        if (child->name() == kBuildNeedPlate) old = child;
    if (old) user_interface::BaseControl::detach_from_parent(old.get());
    build_row_fit_picture(item);
    if (needs.empty()) return;
    auto plate = std::make_shared<user_interface::BaseControl>(kBuildNeedPlate, context());
    LayeredControls layers(context(), plate.get(), base_game::get_ui_scene_description("city_build_need"));
    fit_control_to_layers(layers, *plate);
    disable_all_layers(layers);
    const image::Color4f light(1.0f, 0.96f, 0.86f, 1.0f);
    const auto width_of = [](const user_interface::TrueTypeTextControl& label, const std::wstring& text) {
        return label.font ? std::ceil(label.font->text_width(text)) + 2.0f : -1.0f;
    };
    const auto lock = layers.find("lock");
    const float margin = lock ? control_position(*lock).x : 8.0f;
    // The words' ink runs a pixel or two past their measure: they keep clear of the rim.
    constexpr float kInkOverrun = 2.0f;
    const float right = plate->size().x - margin - kInkOverrun;
    // Between items the bullets part them; a narrow gap keeps a price beside "Needs:".
    constexpr float kGap = 6.0f;
    const auto title_box = layers.find("need_title");
    const auto what = layers.find("need_what");
    if (!what) return;
    what->set_renderable(nullptr);
    const auto pristine = what->clone();
    std::vector<std::shared_ptr<user_interface::BaseControl>> boxes;
    std::vector<float> widths;
    for (size_t i = 0; i < needs.size(); ++i) {
        std::shared_ptr<user_interface::BaseControl> box = what;
        if (i > 0) {
            box = pristine->clone();
            box->set_name("need_what " + std::to_string(i + 1));
            plate->add_child(box);
        }
        const auto label = panel_text(*box, kBuildNeedFont, light, needs[i]);
        const float width = width_of(*label, needs[i]);
        boxes.push_back(box);
        widths.push_back(width < 0.0f ? right - margin : width);
    }
    // The needs stand in one column beside "Needs:", a wrapped line under the
    // first need. In a list with a need too wide for that column, the needs
    // that fit stand beside the word and the lines under it start under the
    // word: without it a list read as the buildings the row gives, and a line
    // for the word alone would be the building's. A need alone too wide for
    // the column takes it from the lock on, the lock heading it alone.
    float column = title_box ? control_position(*title_box).x : margin;
    float first = column;
    if (title_box) {
        title_box->set_renderable(nullptr);
        const auto title = panel_text(*title_box, kBuildNeedFont, light,
                                      base_game::localized_text(base_game::global_dictionary(), "build_needs", 1));
        const float beside = column + std::max(0.0f, width_of(*title, title->text())) + kGap;
        if (*std::max_element(widths.begin(), widths.end()) <= right - beside) column = first = beside;
        else if (needs.size() > 1) first = beside;
        else title_box->set_visible(false);
    }
    const float first_line = control_position(*what).y, line_height = what->size().y;
    // Each need goes on the first line with room for it: the plate stands on
    // the picture, and every line it saves is the building's. A line of its
    // own takes a need of any width.
    std::vector<float> line_ends{first};
    for (size_t i = 0; i < needs.size(); ++i) {
        const float width = widths[i];
        size_t line = 0;
        while (line < line_ends.size() && line_ends[line] > column && line_ends[line] + width > right) ++line;
        if (line == line_ends.size()) line_ends.push_back(column);
        const float at_x = line_ends[line];
        auto& box = *boxes[i];
        box.set_position(Vector2f(at_x, first_line + static_cast<float>(line) * line_height));
        box.set_size(Vector2f(std::max(1.0f, std::min(width, right - at_x)), box.size().y));
        for (const auto& label : box.children()) label->set_size(box.size());
        line_ends[line] = at_x + width + kGap;
    }
    // A plate stretched for more lines stretches its rim's margin too: a little
    // more room keeps the last line as clear of the rim as the first.
    constexpr float kStretchedRim = 4.0f;
    if (line_ends.size() > 1) {
        const float grow = static_cast<float>(line_ends.size() - 1) * line_height + kStretchedRim;
        const auto back = layers.find("back");
        if (back) {
            // The rim thickens as the picture stretches: the words step down clear of it.
            constexpr float kRimInside = 2.0f;
            const float down = std::ceil(grow / back->size().y * kRimInside);
            for (const auto& child : plate->children())
                if (child != back) child->set_position(control_position(*child) + Vector2f(0.0f, down));
            back->set_size(back->size() + Vector2f(0.0f, grow));
        }
        plate->set_size(plate->size() + Vector2f(0.0f, grow));
    }
    // Inside the row's own height, on the picture box's foot: rows that grew for
    // their plates ran off the menu's sheet over its road buttons.
    Vector2f at(6.0f, item.size().y - plate->size().y - 6.0f);
    if (const auto preview = build_row_preview(item)) {
        constexpr float kInset = 4.0f;
        at = control_position(*preview) +
             Vector2f(std::max(0.0f, (preview->size().x - plate->size().x) * 0.5f),
                      std::max(0.0f, preview->size().y - plate->size().y - kInset));
    }
    plate->set_position(Vector2f(std::trunc(at.x), std::trunc(at.y)));
    // The pointer on the plate is on the row, whose bubble tells the need at length.
    plate->disable();
    item.add_child(plate);
    build_row_fit_picture(item, std::trunc(at.y));
}

void CityScreen::add_build_panel_row(const std::string& kind, const std::string& group) {
    if (group.empty()) return;
    const auto& entry = city().building_description_by_name(kind);
    const auto panel = group_panels.find(group);
    if (panel == group_panels.end()) {
        report_city_warning("city screen: the kind \"" + kind + "\" has no panel for its group \"" + group + "\"");
        return;
    }
    const BuildingDescription& description = *entry.description;
    auto* ui = context();
    const std::wstring title = base_game::localized_text(base_game::global_dictionary(), kind, 1);
    const auto hint_anchor = [this, ui] {
        auto anchor = make_hint_control(ui);
        anchor->set_size(hint_layer->size());
        hint_layer->add_child(anchor);
        return anchor;
    };
    const auto empty_tooltip = [&](int32_t level) {
        const size_t l = static_cast<size_t>(level);
        return description.trees_up_to(level) == 0 && description.peoples_up_to(level) == 0 &&
               (l >= description.bonus_values.size() || description.bonus_values[l].empty());
    };
    // The picture, name and price layers shared by rows and level buttons.
    const auto fill_item = [&](BuildPanelItemControl& item, LayeredControls& layers, const std::string& picture,
                               const std::wstring& shown_name) {
        if (const auto preview = layers.find("item_preview -p")) {
            preview->set_renderable(nullptr);
            // A picture larger than the box stays inside it.
            preview->clip_children = true;
            if (const auto source = building_previews ? building_previews->find_or_suffixed(picture) : nullptr) {
                const auto copy = source->clone();
                const Vector2f at = (preview->size() - copy->size()) * 0.5f;
                copy->set_position(Vector2f(std::trunc(at.x), std::trunc(at.y)));
                copy->set_visible(true);
                preview->add_child(copy);
                item.picture_size = copy->size();
            }
        }
        if (const auto name = layers.find("item_name -p")) {
            name->set_renderable(nullptr);
            // A name wider than its box goes on two lines at its own size: a
            // smaller font set one name apart from the others of its list, and
            // past the box it ran off the row onto the level board.
            const auto label = panel_text(*name, panel_name_font_size(shown_name),
                                          image::Color4f(13.0f / 255.0f, 13.0f / 255.0f, 84.0f / 255.0f, 1.0f),
                                          shown_name);
            if (label->font && label->font->text_width(shown_name) > name->size().x - 4.0f) {
                label->word_wrap = true;
                // Two lines need a little more than the box's height: the price below keeps its place.
                constexpr float kTwoLineRoom = 4.0f;
                label->set_size(name->size() + Vector2f(0.0f, 2.0f * kTwoLineRoom));
                label->set_position(Vector2f(0.0f, -kTwoLineRoom));
            }
        }
    };
    const auto price_panel = [&](LayeredControls& layers, int32_t level, bool show) {
        const auto price = layers.find("item_price -p");
        if (!price) return false;
        const BuildingLevelCost p = city().cumulative_level_cost(kind, level);
        const bool gold = panel_price_in_gold(p);
        const auto gold_sign = layers.find("gold_price_sign");
        const auto silver_sign = layers.find("silver_price_sign");
        if (gold_sign) gold_sign->set_visible(gold);
        if (silver_sign) silver_sign->set_visible(!gold);
        move_into(gold_sign, *price);
        move_into(silver_sign, *price);
        price->set_renderable(nullptr);
        if (show) {
            const std::string text = panel_price_text(p);
            panel_text(*price, 18, image::Color4f(0.0f, 0.0f, 0.0f, 1.0f), std::wstring(text.begin(), text.end()));
        }
        return true;
    };

    auto row = std::make_shared<BuildPanelItemControl>(kind, this, 0);
    row->hud = stats_scene.get();
    auto row_layers = std::make_shared<LayeredControls>(ui, row.get(), base_game::get_ui_scene_description("city_build_panel_item"));
    fit_control_to_layers(*row_layers, *row);
    disable_all_layers(*row_layers);
    if (const auto mark = row_layers->find("new -c")) new_marks[kind] = mark;
    if (panel_has_count_badge(description)) {
        CountBadge badge{kind, row_layers->find("indicator"), nullptr};
        if (const auto count = row_layers->find("buildings_count")) {
            count->set_visible(true);
            count->set_renderable(nullptr);
            auto text = std::make_shared<NumericTextControl>(ui, "text", "Arial", 12, true);
            text->alignment_flags = 18;
            text->set_colour(image::Color4f(220.0f / 255.0f, 239.0f / 255.0f, 248.0f / 255.0f, 1.0f));
            // Inside the badge's rim: the number reads against the blue.
            text->set_size(count->size() - Vector2f(4.0f, 2.0f * kBadgeRim));
            text->set_position(Vector2f(0.0f, kBadgeRim));
            count->add_child(text);
            text->update_world_colours();
            badge.text = text;
            if (badge.badge) move_into(count, *badge.badge);
        }
        // A bare number on a picture says not what it counts: its word stands before it.
        if (const auto indicator = badge.badge) {
            const auto count = row_layers->find("buildings_count");
            // Its number's box, moved into the badge above, ends the word's room.
            const float end = count ? control_position(*count).x : indicator->size().x;
            constexpr float kInset = 8.0f;
            const auto label = panel_text(*indicator, kBuildNeedFont, image::Color4f(1.0f, 1.0f, 1.0f, 1.0f),
                                          base_game::localized_text(base_game::global_dictionary(), "build_count", 1));
            label->set_name("label");
            label->set_position(Vector2f(kInset, kBadgeRim));
            label->set_size(Vector2f(std::max(1.0f, end - kInset), indicator->size().y - 2.0f * kBadgeRim));
        }
        count_badges.push_back(badge);
    }
    const float row_height = row->size().y;
    row->set_position(Vector2f(0.0f, static_cast<float>(panel->second->children().size()) * row_height));
    panel->second->add_child(row);
    build_items.push_back(row);
    kind_rows.push_back(row);
    fill_item(*row, *row_layers, kind + " -0", title);
    if (!row_layers->find("item_price -p")) return;
    const auto tooltip = [&](BuildPanelItemControl& item, int32_t level, bool empty) {
        auto made = std::make_shared<BuildingBuyTooltipControl>(kind, building_previews, game, level, hint_anchor(), empty);
        item.set_tooltip(made);
        buy_tooltips.push_back(made);
    };
    // Every row reads alike: picture, name, the price it starts at with its
    // coin, and the arrow that lights under the cursor; a kind of several
    // levels opens its levels from there, any other is picked at once.
    price_panel(*row_layers, 0, true);
    LayeredControls expand(ui, row.get(), base_game::get_ui_scene_description("city_build_panel_item_exp"));
    if (const auto over = expand.find("button-over")) {
        auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("button"));
        instance->apply_flags = 16;
        instance->bind("control", over);
        instance->apply_at(-1.0f);
        row->animation_instance = instance;
        // The face's colour keys would lift a row the purse cannot pay out of
        // its half strength: that row's arrow stays dimmed under the cursor.
        row->cursor_enter_callback = [this, kind, instance] {
            if (can_build(kind, 0)) play_whole(instance, false);
        };
        row->cursor_leave_callback = [instance] {
            if (instance->time > 0.0f) play_whole(instance, true);
        };
    }
    disable_all_layers(expand);
    if (description.levels <= 1) {
        tooltip(*row, 0, empty_tooltip(0));
        row->click_callback = [this, kind] { select_prototype(kind, 0); };
        return;
    }
    tooltip(*row, 0, true);
    row->click_callback = [this, kind] { open_level_selector(kind); };

    auto selector = std::make_shared<AnimatedControl>(ui, kind);
    auto opening = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("build_menu"));
    opening->apply_flags = 16;
    opening->bind("control", selector);
    opening->apply_at(-1.0f);
    selector->animation_instance = opening;
    selector->hit_mode = user_interface::kChildHit;
    LayeredControls sub(ui, selector.get(), base_game::get_ui_scene_description("city_build_subpanel"));
    fit_control_to_layers(sub, *selector);
    // The pointer reaches every level's button, not the first alone: the
    // board's box is its whole back.
    if (const auto back = sub.find("back"))
        selector->set_size(Vector2f(std::max(selector->size().x, back->size().x),
                                    std::max(selector->size().y, back->size().y)));
    disable_all_layers(sub);
    const float y = control_position(*panel->second).y + control_position(*row).y + row_height / 2.0f;
    selector->set_position(
        Vector2f(330.0f, level_board_top(y, level_board_anchor_height(), control_position(*build_menu).y, size().y)));
    selector->disable();
    level_selectors[kind] = selector;
    build_menu->add_child(selector);
    for (int32_t level = 0; level < description.levels; ++level) {
        auto button = std::make_shared<BuildPanelItemControl>(kind, this, level);
        button->hud = stats_scene.get();
        button->board = selector.get();
        build_items.push_back(button);
        tooltip(*button, level, empty_tooltip(level));
        LayeredControls layers(ui, button.get(), base_game::get_ui_scene_description("city_build_panel_item"));
        fit_control_to_layers(layers, *button);
        disable_all_layers(layers);
        button->set_position(Vector2f(kLevelButtonsLeft, kLevelButtonsTop + static_cast<float>(level) * button->size().y));
        // Each level button names its level, or the three would read alike.
        fill_item(*button, layers, kind + " -" + std::to_string(level), building_level_title(kind, level));
        price_panel(layers, level, true);
        button->click_callback = [this, kind, level] { select_prototype(kind, level); };
        selector->add_child(button);
    }
    if (const auto back = sub.find("back")) fit_level_board(*selector, *back);
}

void CityScreen::select_build_group(const std::string& group) {
    for (auto& panel : group_panels) panel.second->hide();
    for (auto& tab : group_active_tabs)
        if (tab.second) tab.second->hide();
    for (auto& tab : group_idle_tabs)
        if (tab.second) tab.second->set_visible(true);
    if (const auto panel = group_panels.find(group); panel != group_panels.end()) panel->second->set_visible(true);
    if (const auto idle = group_idle_tabs.find(group); idle != group_idle_tabs.end() && idle->second) idle->second->hide();
    if (const auto active = group_active_tabs.find(group); active != group_active_tabs.end() && active->second)
        active->second->set_visible(true);
    close_level_selectors();
}

void CityScreen::close_level_selectors() {
    for (auto& selector : level_selectors) {
        selector.second->disable();
        play_whole(selector.second->animation_instance, true);
    }
}

void CityScreen::open_level_selector(const std::string& kind) {
    fire_event("on_select_prototype_group_" + kind);
    close_level_selectors();
    const auto selector = level_selectors.find(kind);
    if (selector != level_selectors.end()) {
        selector->second->set_enabled(true);
        play_whole(selector->second->animation_instance, false);
    }
    play_building_effect("sfx/sfx_build_menu.wav");
}

// ------------------------------------------------------------------ build menu

void CityScreen::show_build_menu() {
    // A lifted building goes back before another editing mode starts.
    end_move();
    play_building_effect("sfx/sfx_build_menu.wav");
    editing = true;
    set_new_mark(progress_key::kBuildMark, false);
    build_menu->set_enabled(true);
    set_buttons({"build"}, false, false);
    set_buttons({"hide"}, true, true);
    hide_city_buttons();
    hide_marker_layer();
    road_preview_layer->remove_all_children();
    close_context_menu();
    hide_ghost();
    for (const auto& tooltip : buy_tooltips) tooltip->refresh();
    for (const auto& item : build_items) {
        // Each arrow starts unlit: the colours below are the row's own.
        if (const auto& lit = item->animation_instance) {
            lit->playing = false;
            lit->time = 0.0f;
        }
        // A row too dear fades its picture, plate and signs; its name and price
        // stay whole, since half-faded dark letters read on no plate. The
        // picture fades least: a pale, shrunk building is not recognised.
        const auto need = CityBuildRules(city()).shortfall(item->building_name, item->level, game->hero()->gold,
                                                           game->hero()->silver);
        const bool open = need.what == CityBuildRules::Shortfall::What::kNothing;
        for (const auto& layer : item->children()) {
            const bool words = layer->name() == "item_name -p" || layer->name() == "item_price -p" ||
                               layer->name() == kBuildNeedPlate;
            const float alpha = open || words ? 1.0f : (layer->name() == "item_preview -p" ? 0.8f : 0.5f);
            // The row's own plate stays whole, only a shade darker: see-through, it let the
            // dark level board into it, and the dark red name did not read on it.
            if (!open && (layer->name() == "back" || layer->name() == "frame"))
                layer->set_colour(image::Color4f(0.9f, 0.9f, 0.9f, 1.0f));
            else layer->set_colour(image::Color4f(1.0f, 1.0f, 1.0f, alpha));
        }
        // A faded row says on itself what it waits for: a faded price alone
        // reads as "too dear" even when the purse is full.
        std::wstring words = build_need_words(need);
        // Every building still missing, not only the first: a plate naming one reads as all that is left.
        if (need.what == CityBuildRules::Shortfall::What::kRequirement) {
            words.clear();
            for (const BuildingDependency& missing :
                 CityBuildRules(city()).missing_requirements(item->building_name, item->level)) {
                CityBuildRules::Shortfall one = need;
                one.requirement = missing;
                one.amount = missing.count;
                words += (words.empty() ? L"" : L"\n") + build_need_words(one);
            }
        }
        show_build_need(*item, words);
        item->update_world_colours();
    }
    for (auto& [kind, selector] : level_selectors) {
        float y = kLevelButtonsTop;
        for (const auto& child : selector->children())
            if (dynamic_cast<BuildPanelItemControl*>(child.get())) {
                child->set_position(Vector2f(kLevelButtonsLeft, y));
                y += child->size().y;
            }
        if (const auto back = level_board_back(*selector)) fit_level_board(*selector, *back);
    }
    std::map<std::string, float> offsets;
    for (int32_t i = 0;; ++i) {
        const std::string group = city().group_name_at(i);
        if (group.empty()) break;
        offsets[group] = 0.0f;
    }
    for (const auto& row : kind_rows) {
        const std::string& kind = row->building_name;
        const std::string group = city().group_of_building(kind);
        float& offset = offsets[group];
        row->set_position(Vector2f(0.0f, std::floor(offset + 0.5f)));
        const BuildingDescription& description = *city().building_description_by_name(kind).description;
        const auto selector = level_selectors.find(kind);
        const auto panel = group_panels.find(group);
        if (description.levels > 1 && selector != level_selectors.end() && panel != group_panels.end()) {
            const float y = control_position(*panel->second).y + offset + row->size().y / 2.0f;
            const float menu_top = control_position(*build_menu).y;
            selector->second->set_position(
                Vector2f(330.0f, level_board_top(y, level_board_anchor_height(), menu_top, size().y)));
        }
        const bool full = description.count > 0 && city().building_count(kind) >= static_cast<uint32_t>(description.count);
        row->set_visible(!full);
        if (!full) offset += row->size().y;
    }
    for (const CountBadge& badge : count_badges) {
        const uint32_t n = city().building_count(badge.kind);
        if (badge.badge) badge.badge->set_visible(n > 0);
        if (n > 0 && badge.text) badge.text->set_value(static_cast<int32_t>(n), -1.0f);
    }
    play_whole(build_menu->animation_instance, false);
    fire_event("on_build_button");
}

void CityScreen::hide_build_menu() {
    end_move();
    hide_marker_layer();
    hide_ghost();
    set_buttons({"build"}, true, true);
    set_buttons({"hide", "cancel_move", "cancel_build", "cancel_unroad"}, false, false);
    build_menu->disable();
    play_whole(build_menu->animation_instance, true);
    close_level_selectors();
    fire_event("on_hide_button");
    editing = false;
    // Only the buttons: the signs keep what an after-win story lit.
    refresh_buttons();
}

void CityScreen::enter_edit_mode(bool building) {
    set_buttons({"cancel_build"}, building, building);
    set_buttons({"cancel_unroad"}, !building, !building);
    editing = true;
    set_buttons({"build", "hide"}, false, false);
    build_menu->disable();
    play_whole(build_menu->animation_instance, true);
    close_level_selectors();
}

void CityScreen::leave_edit_mode() {
    set_buttons({"cancel_build", "cancel_unroad"}, false, false);
    show_build_menu();
}

void CityScreen::select_prototype(const std::string& kind, int32_t level) {
    if (!can_build(kind, level)) return;
    end_move();
    set_new_mark(kind, false);
    enter_edit_mode(true);
    hide_ghost();
    const auto& entry = city().building_description_by_name(kind);
    prototype = std::make_shared<Building>(context(), entry.description, std::make_shared<BuildingState>(kind));
    if (level != 0) prototype->set_level_and_orientation(level, 0);
    show_ghost(kGhostBetweenCells);
    show_placement_grid();
    fire_event("on_select_prototype_" + kind + "_" + std::to_string(level));
}

// ------------------------------------------------------------------ placement

int32_t CityScreen::fitting_orientation(const BuildingDescription& kind, const Cell& cell) const {
    ThreadRandomSource random;
    return CityBuildRules(city()).fitting_orientation(kind, cell, random);
}

void CityScreen::show_placement_grid() {
    hide_marker_layer();
    marker_move_handler = [this](const Vector2f& point) { follow_pointer(point); };
    marker_layer->set_enabled(true);
    if (!prototype) return;
    const BuildingDescription& kind = *prototype->description;
    const auto& grid = city().grid();
    const bool tree = CityBuildRules::is_tree(kind.name);
    const std::string scene = tree ? "city_cell_tree" : kind.has_orientations ? "city_cell" : "city_cell_simple";
    const auto description = base_game::get_ui_scene_description(scene);
    for (int32_t x = 0; x < grid->width; ++x) {
        for (int32_t y = 0; y < grid->height; ++y) {
            if (!CityRoadGraph::cell_allowed(Cell(x, y), exclusive_cell) || grid->at(x, y) != kind.native_cell) continue;
            const int32_t o = fitting_orientation(kind, Cell(x, y));
            if (o < 0) continue;
            auto marker = std::make_shared<AnimatedControl>(context(), "cell");
            LayeredControls layers(context(), marker.get(), description);
            fit_control_to_layers(layers, *marker);
            // The door's arrow fills the whole box, which reaches half over the
            // next cells: only the cell's own diamond takes the pointer, else
            // the ghost went to the neighbour of the cell pointed at.
            if (scene == "city_cell")
                if (const auto shown = layers.find(std::to_string(o))) {
                    shown->set_visible(true);
                    shown->disable();
                }
            marker->hit_mode = user_interface::kChildHit;
            marker->set_position(city_cell_position(x, y) - marker->size() * 0.5f);
            marker->click_callback = [this, x, y, o] { commit_placement(x, y, o, false); };
            marker->cursor_enter_callback = [this, x, y, o] { preview_at_cell(x, y, o); };
            marker_layer->add_child(marker);
            // The one cell a page points at shows all the cells the house will take, not its door's cell alone.
            if (exclusive_cell.x >= 0) add_footprint_marks(*marker, x, y, o);
        }
    }
}

// The ghost stands in the depth order as a building does: held or shown on a
// cell, it never covers whoever stands in front of the place it is drawn at.
// It takes no clicks; they reach the marks under it.
void CityScreen::show_ghost(const image::Color4f& tint) {
    if (!prototype || !prototype->diffuse_layer) return;
    CityItemLayer& layer = *prototype->diffuse_layer;
    layer.disable();
    layer.set_colour(tint);
    layer.update_world_colours();
    prototype->add_to_containers(z_orderer.get(), nullptr);
}

void CityScreen::hide_ghost() {
    if (prototype) prototype->remove_from_containers(z_orderer.get());
}

void CityScreen::follow_pointer(const Vector2f& point) {
    if (!prototype) return;
    // The marker layer lies on the ground: the point is in ground coordinates already.
    prototype->set_screen_position(point);
    show_ghost(kGhostBetweenCells);
}

void CityScreen::preview_at_cell(int32_t x, int32_t y, int32_t orientation) {
    if (!prototype) return;
    hide_ghost();
    if (orientation != prototype->state->orientation)
        prototype->set_level_and_orientation(prototype->state->level, orientation);
    prototype->set_cell(x, y);
    show_ghost(kGhostOnCell);
    mark_ghost_footprint(x, y);
}

void CityScreen::mark_ghost_footprint(int32_t x, int32_t y) {
    std::shared_ptr<user_interface::BaseControl> hovered;
    for (const auto& marker : marker_layer->children()) {
        const auto marks = marker->children();
        for (const auto& mark : marks)
            if (mark->name() == "footprint") marker->remove_child(mark.get());
        if (control_position(*marker) == city_cell_position(x, y) - marker->size() * 0.5f) hovered = marker;
    }
    if (hovered) add_footprint_marks(*hovered, x, y, prototype->state->orientation);
}

void CityScreen::add_footprint_marks(user_interface::BaseControl& marker, int32_t x, int32_t y, int32_t orientation) {
    const BuildingDescription& kind = *prototype->description;
    const auto o = static_cast<size_t>(orientation);
    if (orientation < 0 || o >= kind.origins.size() || o >= kind.dimensions.size()) return;
    // The ghost covers every cell of the footprint: each is marked under it, not only the one the pointer is on.
    // The marked cell without a door arrow: the door is the hovered cell's.
    const auto description = base_game::get_ui_scene_description("city_cell");
    const Vector2f centre = city_cell_position(x, y);
    for (int64_t i = 0; i < kind.dimensions[o].x; ++i) {
        for (int64_t j = 0; j < kind.dimensions[o].y; ++j) {
            const auto cx = static_cast<int32_t>(x - kind.origins[o].x + i);
            const auto cy = static_cast<int32_t>(y - kind.origins[o].y + j);
            if (cx == x && cy == y) continue;
            auto mark = std::make_shared<AnimatedControl>(context(), "footprint");
            LayeredControls layers(context(), mark.get(), description);
            fit_control_to_layers(layers, *mark);
            mark->disable();
            mark->set_position(city_cell_position(cx, cy) - centre);
            marker.add_child(mark);
        }
    }
}

void CityScreen::commit_placement(int32_t x, int32_t y, int32_t orientation, bool finish) {
    if (dragged || !CityRoadGraph::cell_allowed(Cell(x, y), exclusive_cell) || !prototype) return;
    exclusive_cell = Cell(-1, -1);
    play_building_effect("sfx/sfx_construct.wav");
    fire_event("on_build_" + std::to_string(x) + "_" + std::to_string(y));
    const std::shared_ptr<Building> placed = prototype;
    const BuildingDescription& kind = *placed->description;
    if (orientation < 0) orientation = fitting_orientation(kind, Cell(x, y));
    if (orientation < 0) return;
    hide_ghost();
    if (orientation != placed->state->orientation) placed->set_level_and_orientation(placed->state->level, orientation);
    placed->set_cell(x, y);
    // Placed, it wears its own colours and takes its clicks again.
    if (placed->diffuse_layer) {
        placed->diffuse_layer->set_enabled(true);
        placed->diffuse_layer->set_colour(image::Color4f(1.0f, 1.0f, 1.0f, 1.0f));
        placed->diffuse_layer->update_world_colours();
    }
    const std::string name = placed->state->name;
    const int32_t level = placed->state->level;
    const BuildingLevelCost cost = city().cumulative_level_cost(name, level);
    // The new building is paid only while it is still affordable.
    const bool paid = !moving_building && can_build(name, level);
    register_building(placed, true);
    // The prototype became the placed building: the build menu must not take it out of the city.
    prototype.reset();
    hide_marker_layer();
    if (moving_building) {
        set_profiles_saving(true);
        fire_event("on_move_" + name + "_" + std::to_string(level));
        moving_building = false;
        set_buttons({"cancel_move"}, false, false);
        set_buttons({"build"}, true, true);
        moved_cell = Cell(-1, -1);
        editing = false;
        refresh_buttons();
    } else {
        const Vector2f at = city_cell_position(x, y) + control_position(*ground);
        if (paid && pay(*game->hero(), Money{cost.gold, cost.silver})) {
            const int32_t amount = cost.gold != 0 ? -cost.gold : -cost.silver;
            const std::string currency = cost.gold != 0 ? "gold" : "silver";
            if (hold_payments) held_payments.push_back({placed, amount, currency});
            else spawn_money_effect(*this, movers, amount, currency, at, hud_button_areas(), hud_top_plates());
        }
        fire_event("on_build_" + name + "_" + std::to_string(level));
        if (finish) {
            set_buttons({"cancel_move"}, false, false);
            set_buttons({"build"}, true, true);
            refresh_buttons();
        } else if (can_build(name, level) && !kind.is_single) {
            prototype = std::make_shared<Building>(context(), placed->description, std::make_shared<BuildingState>(name));
            if (level != 0) prototype->set_level_and_orientation(level, 0);
            show_ghost(kGhostBetweenCells);
            show_placement_grid();
        } else {
            leave_edit_mode();
        }
    }
    finish_city_edit();
    save_profiles();
    rebuild_resource_effects();
    spawn_standing_humans();
    refresh_stats_texts();
}

void CityScreen::finish_city_edit() { road_graph().finish_edit(); }

void CityScreen::commit_pending_placement() {
    if (moved_cell.x >= 0 && moved_cell.y >= 0 && prototype) {
        const Cell cell = moved_cell;
        // The building goes back whatever the drag and the exclusive cell say,
        // in the orientation it had when none fits.
        const bool was_dragged = dragged;
        const Cell exclusive = exclusive_cell;
        dragged = false;
        exclusive_cell = Cell(-1, -1);
        const int32_t fits = fitting_orientation(*prototype->description, cell);
        commit_placement(cell.x, cell.y, fits >= 0 ? fits : prototype->state->orientation, false);
        dragged = was_dragged;
        if (exclusive.x >= 0) exclusive_cell = exclusive;
    }
    set_profiles_saving(true);
    moving_building = false;
    moved_cell = Cell(-1, -1);
}

void CityScreen::register_building(const std::shared_ptr<Building>& view, bool add_to_city) {
    const BuildingState& state = *view->state;
    const auto o = static_cast<size_t>(state.orientation);
    if (o < view->description->bind_cells.size()) {
        for (const BuildingBindCell& bind : view->description->bind_cells[o]) {
            if (bind.cell != CityMap::kRoad) continue;
            const auto point = road_graph().connection_point_at(Cell(state.x + bind.x, state.y + bind.y), false);
            view->entrances.push_back(point);
            road_graph().add_entrance_point(point);
            break;
        }
    }
    view->add_to_containers(z_orderer.get(), shadow_layer.get());
    if (view->diffuse_layer) {
        bind_building_handlers(view);
        view->attach_tooltip(this);
    }
    if (add_to_city) city().buildings().push_back(view->state);
    city().mark_footprint(state);
    building_views.push_back(view);
}

std::shared_ptr<Building> CityScreen::create_building_view(const std::shared_ptr<BuildingState>& state) {
    const auto& entry = city().building_description_by_name(state->name);
    // A saved building that fits nowhere any more keeps its saved orientation.
    const int32_t o = fitting_orientation(*entry.description, Cell(state->x, state->y));
    if (o >= 0) state->orientation = o;
    auto view = std::make_shared<Building>(context(), entry.description, state);
    register_building(view, false);
    setup_resource_sign(view);
    return view;
}

void CityScreen::rebuild_building_views() {
    const City::BuildingList states = city().buildings();
    for (const auto& state : states) create_building_view(state);
}

bool CityScreen::footprint_clear_of_buildings(int32_t orientation, const BuildingDescription& kind,
                                              const Cell& cell) const {
    return CityBuildRules::footprint_clear_of_buildings(orientation, kind, cell, city().buildings(), city());
}

bool CityScreen::footprint_near_building(int32_t orientation, const BuildingDescription& kind, const Cell& cell) const {
    return CityBuildRules::footprint_near_building(orientation, kind, cell, city().buildings(), city());
}

} // namespace cells_game
} // namespace kx
