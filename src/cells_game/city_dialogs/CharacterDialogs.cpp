/*
 * Builds the city's character dialogs: shaded windows whose named scene layers are filled, mostly
 * at construction, with a portrait, rich text, rewards, yields or prices. The base constructor
 * lays down the shade, the frame and the dialog's own scene; each derived constructor then wires
 * its two buttons and fills layers through the shared block methods, which work on own_layers_. A
 * button press ends in answer(), which passes 0 or 1 to on_result and pops the overlay, in an
 * order the dialog chooses. The building announcement also measures its text and moves its layers,
 * so there the filling has to come before the layout.
 */
#include "cells_game/city_dialogs/CharacterDialogs.h"

#include "cells_game/city_dialogs/city_dialog_data.h"
#include "cells_game/city_dialogs/city_dialog_support.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/City.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/RichTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/text_layout.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

using base_game::LayeredControls;
using mathematics::Vector2f;
using user_interface::BaseControl;

// Searches only the root's direct children and returns the first match, so of two steps with the
// same name the later one is never reached. A document without a root and a name that is not found
// both give an empty pointer, which callers must test.
std::shared_ptr<xml_parser::XMLNode> find_dialog_step(const xml_parser::XMLFile& document, const std::string& name) {
    if (!document.root()) return {};
    for (const auto& step : document.root()->children())
        if (step->attribute_string("name", "") == name) return step;
    return {};
}

// Loads the common file, then leaves the search to the overload that takes a document. A file that
// fails to load looks to the caller like a building without an entry.
std::shared_ptr<xml_parser::XMLNode> available_buildings_entry(const std::string& name) {
    const auto file = xml_parser::common_xml_file("available_buildings.xml");
    if (!file) return {};
    return available_buildings_entry(*file, name);
}

// Spells out how often a bonus comes. A step of 3 gives the leading words, "3" and the closing
// words, joined by spaces; a step of 1 or 0 gives the leading words alone. The count goes into
// both dictionary lookups as well, not just into the printed number.
std::wstring bonus_rhythm_text(int32_t step) {
    const uint32_t count = static_cast<uint32_t>(step);
    if (count > 1) {
        return dictionary_text("available_building_pre", count) + L" " + std::to_wstring(count) + L" " +
               dictionary_text("available_building_post", count);
    }
    return dictionary_text("available_building_pre", count);
}

namespace {

// The room kept between the parts of a dialog's body and its buttons.
constexpr float kBodyGap = 16.0f;

// Without an owner the layers stay where the scene puts them, matching the design size the dialog
// takes in that case.
Vector2f offset_of(const GameRun* owner) { return owner ? owner->design_offset() : Vector2f(0, 0); }

} // namespace

// The owner may be null: the dialog then has no interface context, takes the design size and
// shifts nothing. The shade, the common frame and the dialog's own scene are built in that order,
// and derived constructors rely on own_layers_ being ready when their bodies start.
CharacterDialog::CharacterDialog(GameRun* owner, const std::string& name, const std::string& scene,
                                 std::function<void(int)> callback)
    : BaseScreenControl(owner ? owner->interface_context() : nullptr, name), on_result(std::move(callback)), owner_(owner) {
    rich_text_document = xml_parser::localized_xml_file("scenario_rtd.xml");
    const Vector2f size = owner ? owner->window_size() : GameRun::design_size();
    set_size(size);
    add_back_shade(*this);
    const Vector2f offset = offset_of(owner);
    // A dialog whose content is smaller than the common frame stands on a frame of its own.
    const auto description = base_game::get_ui_scene_description(scene);
    // Only an item named exactly "frame" counts as a frame of its own. A scene whose description
    // cannot be found yields false here, so it gets the common frame too.
    const bool own_frame =
        description && std::any_of(description->items().begin(), description->items().end(),
                                   [](const base_game::UISceneItem& item) { return item.name == "frame"; });
    if (!own_frame) {
        const auto frame = build_scene(context(), this, "common_dialog");
        offset_all_layers(*frame, offset);
        disable_all_layers(*frame);
    }
    own_layers_ = build_scene(context(), this, scene);
    offset_all_layers(*own_layers_, offset);
    disable_all_layers(*own_layers_);
}

CharacterDialog::~CharacterDialog() {
    on_result = nullptr;
    rich_text_document.reset();
}

// The closing button is "close" in every scene, while the action button's layer name differs by
// dialog. The handlers passed in capture the dialog as a bare pointer, so the buttons must not be
// pressed once the dialog is gone.
void CharacterDialog::wire_buttons(const std::function<void()>& on_close, const std::string& action,
                                   const std::function<void()>& on_action) {
    setup_button(*own_layers_, "close", on_close);
    setup_button(*own_layers_, action, on_action);
}

// One string serves as both the picture's layer name in "faces_full" and the dictionary key of the
// character's name. The slot is fetched through empty_holder before the face is tested, so that
// call is made for an empty face as well; the "name" placeholder is then left alone. A missing
// picture is reported, but the name is still written.
void CharacterDialog::character_block(const std::string& face) {
    const auto slot = empty_holder(*own_layers_, "face");
    if (!slot) return;
    if (face.empty()) return;
    const auto faces = build_scene(context(), nullptr, "faces_full");
    if (const auto picture = faces->find(face)) {
        // The scene of faces is a local that is dropped on return, so the slot gets a clone. The
        // clone is made visible explicitly because its source layer may be hidden.
        const BaseControl::Pointer copy = picture->clone();
        copy->set_visible(true);
        slot->add_child(copy);
    } else {
        report_dialog_miss("\"faces_full\" lacks the face \"" + face + "\"");
    }
    TextLook look;
    look.pixel_size = 22;
    look.alignment = BaseControl::kAnchorLeft | BaseControl::kAnchorVerticalCentre;
    look.red = 233, look.green = 200, look.blue = 100;
    fill_placeholder(*own_layers_, "name", look, dictionary_text(face));
}

// A null key puts an empty text control into "base" and stops there. Otherwise the step named by
// the key is used, or the "default" step if there is none. The control takes the holder's size
// before its content is built.
void CharacterDialog::rich_text_block(const std::string* key) {
    auto text = std::make_shared<RichTextControl>("text", owner_);
    if (const auto base = empty_holder(*own_layers_, "base")) {
        base->add_child(text);
        text->set_size(base->size());
    }
    if (!key || !rich_text_document) return;
    std::shared_ptr<xml_parser::XMLNode> step = find_dialog_step(*rich_text_document, *key);
    if (!step) step = find_dialog_step(*rich_text_document, "default");
    if (!step) {
        report_dialog_miss("\"scenario_rtd.xml\" has neither \"" + *key + "\" nor \"default\"");
        return;
    }
    // The build gets the key that was asked for, even when the step found is the "default" one.
    RichTextControl::build(*key, *text, step);
}

// With pop_first the dialog leaves before the callback runs, so an overlay opened by the callback
// stays. Without it the callback runs while the dialog is still up, and the later pop takes no
// argument, so a callback that leaves another overlay on top would change what gets popped.
void CharacterDialog::answer(int result, bool pop_first) {
    play_button_sound();
    // Popping may release the dialog, and its destructor clears on_result. The callback and the
    // manager are therefore copied to locals first, and no member is read after the pop.
    const std::function<void(int)> callback = on_result;
    base_game::BaseScreensManager* manager = screens_manager();
    if (pop_first && manager) manager->pop_overlay();
    if (callback) callback(result);
    if (!pop_first && manager) manager->pop_overlay();
}

StartMinigameDialog::StartMinigameDialog(GameRun* owner, const std::string& minigame, const std::string& face,
                                         int32_t level, std::function<void(int)> callback)
    : CharacterDialog(owner, "StartMinigameDialog", "minigame_dialog", std::move(callback)) {
    wire_buttons([this] { on_close(); }, "play", [this] { on_accept(); });
    // A level whose board differs from the first's has a picture of its own:
    // the game's picture would show another board than the one offered.
    const std::string key = minigame + "_" + std::to_string(level);
    // For a minigame "x" at level 2 the key is "x_2": that layer is shown if the scene has it,
    // else the layer "x".
    show_layer(*own_layers_, own_layers_->find(key) ? key : minigame);
    character_block(face);
    // The text is looked up by the level's key alone. Unlike the picture it does not fall back to
    // the minigame's plain name but to the "default" step.
    rich_text_block(&key);
}

// The result is 1 for accepting and 0 for closing. Both run the callback before the dialog is
// popped.
void StartMinigameDialog::on_accept() { answer(1, false); }
void StartMinigameDialog::on_close() { answer(0, false); }

ArchitectDialog::ArchitectDialog(GameRun* owner, const std::vector<BonusIcon>& icons, const std::string& step,
                                 std::function<void(int)> callback)
    : CharacterDialog(owner, "ArchitectDialog", "architect_dialog", std::move(callback)) {
    wire_buttons([this] { on_close(); }, "share", [this] { on_share(); });
    network_signs();
    reward_row(icons);
    character_block("face2");
    // An empty step becomes a null key, which leaves the text blank. Passed on as an empty string
    // it would be searched for and could end up showing the "default" step.
    rich_text_block(step.empty() ? nullptr : &step);
}

// Both answers of this dialog pop it first, so the callback finds it already off the overlay
// stack.
void ArchitectDialog::on_share() { answer(1, true); }
void ArchitectDialog::on_close() { answer(0, true); }

// Hides both signs, then shows the one whose network matches the hero's. Without a hero, or with
// an empty access token, neither is shown. A sign the scene lacks is skipped.
void ArchitectDialog::network_signs() {
    const Hero* hero = owner_ ? owner_->hero().get() : nullptr;
    const std::pair<const char*, const char*> signs[] = {{"fb_sign", "facebook"}, {"vk_sign", "vkontakte"}};
    for (const auto& sign : signs) {
        const auto layer = own_layers_->find(sign.first);
        if (!layer) continue;
        layer->set_visible(false);
        if (hero && !hero->access_token.empty()) layer->set_visible(hero->network_id == sign.second);
    }
}

// Sets the rewards out from left to right, with x as the running edge: count, icon, name, then a
// space before the next reward. With a count 40 wide, a scene 60 wide and a name 70 wide, x goes
// 40, 100, 108, 178, and the next reward starts at 228. The last reward adds no trailing 50, which
// would push the row off centre.
void ArchitectDialog::reward_row(const std::vector<BonusIcon>& icons) {
    const auto holder = empty_holder(*own_layers_, "icons");
    if (!holder) return;
    auto container = std::make_shared<base_game::AnimatedControl>(context(), "container");
    const auto scene = build_scene(context(), nullptr, "architect_icons");
    const float scene_width = static_cast<float>(scene->scene_width());
    const float height = static_cast<float>(scene->scene_height());
    // For now the container has the size of the icon scene, and the loop reads that width as the
    // advance for an icon. It may take the row's real width only after the loop.
    container->set_size(Vector2f(scene_width, height));
    TextLook look;
    look.pixel_size = 44;
    look.numeric_only = true;
    look.alignment = BaseControl::kAnchorLeft | BaseControl::kAnchorVerticalCentre;
    look.red = 87, look.green = 151, look.blue = 24;
    float x = 0.0f;
    // Measures the text, makes the label exactly that wide and moves x past it. It changes the x
    // of the enclosing method, so the order of the calls is the order on screen.
    const auto add_label = [&](const TextLook& label_look, const std::wstring& text) {
        auto label = make_text(context(), label_look, text);
        const float width = text_width(*label, text);
        label->set_size(Vector2f(width, height));
        label->set_position_rounded(Vector2f(x, 0.0f));
        container->add_child(label);
        x += width;
    };
    for (size_t i = 0; i < icons.size(); ++i) {
        add_label(look, plus_decimal(icons[i].count));
        // A copy, so a name given twice shows twice.
        if (const auto icon = scene->find(icons[i].name)) {
            const BaseControl::Pointer copy = icon->clone();
            // The icon keeps its place within its scene and is shifted by x, so any margin drawn
            // into the scene is preserved.
            copy->set_position_rounded(control_position(*icon) + Vector2f(x, 0.0f));
            container->add_child(copy);
        } else {
            report_dialog_miss("\"architect_icons\" lacks the reward \"" + icons[i].name + "\"");
        }
        // The step is a whole scene width whatever the icon's own width, and it is taken even when
        // the icon is missing.
        x += container->size().x;
        // An icon alone does not say which reward it is: its name follows it, a coin's too, so
        // the row reads alike from end to end.
        TextLook name_look;
        name_look.pixel_size = 25;
        name_look.alignment = BaseControl::kAnchorLeft | BaseControl::kAnchorVerticalCentre;
        name_look.red = 240, name_look.green = 222, name_look.blue = 178;
        const std::wstring name = dictionary_text("bonus_" + icons[i].name);
        if (!name.empty()) {
            x += 8.0f;
            add_label(name_look, name);
        }
        if (i + 1 < icons.size()) x += 50.0f;
    }
    container->set_size(Vector2f(x, height));
    // Half the difference centres the row both ways: a row 178 wide in a holder of 500 starts at
    // 161. A row wider than its holder sticks out equally on both sides.
    container->set_position_rounded((holder->size() - container->size()) * 0.5f);
    holder->add_child(container);
}

// The order of the steps matters. Yield, price and text are filled in first, because lay_out_body
// reads which layers are visible and where the text ends. It also gives the picture's box its
// height, which the picture is then fitted into before spread_column shares out the remaining
// room. An empty building name leaves just the bare scene with its buttons.
AvailableBuildingDialog::AvailableBuildingDialog(GameRun* owner, const LayeredControls& building_pictures,
                                                 const std::string& building, std::function<void(int)> callback)
    : CharacterDialog(owner, "AvailableBuildingDialog", "available_building_dialog", std::move(callback)) {
    wire_buttons([this] { on_close(); }, "build", [this] { on_accept(); });
    xml_parser::common_xml_file("available_buildings.xml");
    if (building.empty()) return;
    const auto entry = available_buildings_entry(building);
    if (entry) {
        character_block(available_building_face(*entry));
    } else {
        // Called for its effect on the slot alone; the "name" placeholder stays untouched because
        // no character is known.
        empty_holder(*own_layers_, "face");
    }

    TextLook name_look;
    name_look.pixel_size = 34;
    name_look.alignment = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
    name_look.red = 131, name_look.green = 12, name_look.blue = 12;
    fill_placeholder(*own_layers_, "building_name", name_look, dictionary_text(building));

    const auto holder = empty_holder(*own_layers_, "building");
    if (!yield_lines(building)) {
        growth_line(building);
        // Nothing stands on the yield's side: the name and the picture take the middle of the body.
        if (const auto base = own_layers_->find("base")) {
            // Each column layer is centred on the middle of "base" and keeps its height on screen.
            // With "base" at 100 and 400 wide the middle is 300, so a layer 120 wide goes to 240.
            const float middle = control_position(*base).x + base->size().x * 0.5f;
            for (const char* column : {"building_name", "yield_level", "building"})
                if (const auto layer = own_layers_->find(column))
                    layer->set_position_rounded(
                        Vector2f(middle - layer->size().x * 0.5f, control_position(*layer).y));
        }
    }
    // Has to run before lay_out_body, which keeps room under the picture only if the price tag is
    // already visible.
    if (owner_ && owner_->hero() && owner_->hero()->city)
        price_tag(owner_->hero()->city->cumulative_level_cost(building, 0));

    if (entry) {
        const std::string key = available_building_text_key(*entry, "available_" + building);
        rich_text_block(&key);
    } else {
        rich_text_block(nullptr);
    }
    lay_out_body();
    if (holder) {
        // Drawn large for the announcement; else the build menu's small preview, grown.
        float most = 1.0f;
        auto picture = building_portrait(context(), building + " -0");
        // The small preview is looked up only when there is no portrait.
        if (const auto small = picture ? nullptr : building_pictures.find_or_suffixed(building + " -0")) {
            picture = small->clone();
            most = 2.5f;
        }
        if (picture) {
            fit_picture_copy(*holder, picture, most);
            // The picture's box hugs it, and the column (name, level, picture,
            // price) shares out the room it leaves evenly: put all above the
            // name and under the picture, it left a bare band either side.
            const auto& copy = holder->children().back();
            // lay_out_body put the name one kBodyGap under the text, so taking the gap off again
            // gives the text's end. The whole room down to the button can then be shared out.
            const float top = control_position(*own_layers_->find("building_name")).y - kBodyGap;
            holder->set_size(Vector2f(holder->size().x, copy->size().y));
            copy->set_position_rounded((holder->size() - copy->size()) * 0.5f);
            if (const auto button = own_layers_->find("build -n")) spread_column(top, control_position(*button).y);
        } else {
            report_dialog_miss("\"buildings_preview\" lacks \"" + building + " -0\"");
        }
    }
}

// Shares the height between top and bottom evenly among the gaps around name, level, picture and
// price. From 100 to 400 with heights 40, 20, 120 and 30, 90 is left for four gaps of 22: the name
// goes to 122, the level to 162, the picture to 204 and the price to 346. If the parts do not fit,
// the gap is 0 and they run on past the bottom.
void AvailableBuildingDialog::spread_column(float top, float bottom) {
    const auto name = own_layers_->find("building_name");
    const auto picture = own_layers_->find("building");
    const auto tag = own_layers_->find("price_tag");
    if (!name || !picture) return;
    // The price stands under the building it is for, its tags one row centred on the column.
    const char* const price_parts[] = {"price_tag",      "price",         "price_gold_sign", "price_silver_sign",
                                       "price_more_tag", "price_more",    "price_more_sign"};
    const bool priced = tag && tag->is_visible();
    // The starting values are beyond any real position, so the first visible plate replaces them.
    // When priced is true "price_tag" itself is visible, so the extent is real by the time it is
    // used.
    float price_left = 1e9f, price_right = -1e9f;
    if (priced)
        for (const char* part : {"price_tag", "price_more_tag"})
            if (const auto layer = own_layers_->find(part); layer && layer->is_visible()) {
                price_left = std::min(price_left, control_position(*layer).x);
                price_right = std::max(price_right, control_position(*layer).x + layer->size().x);
            }
    std::vector<std::shared_ptr<base_game::MaskedControl>> column{name};
    if (const auto level = own_layers_->find("yield_level"); level && level->is_visible()) column.push_back(level);
    column.push_back(picture);
    float used = 0.0f;
    for (const auto& part : column) used += part->size().y;
    if (priced) used += tag->size().y;
    // The price counts as a part here but is not in the column, since its layers are moved
    // together further down.
    const size_t parts = column.size() + (priced ? 1 : 0);
    // The level line belongs to the name: no gap between them.
    const size_t gaps = parts + 1 - (column.size() > 2 ? 1 : 0);
    const float gap = std::floor(std::max(0.0f, bottom - top - used) / static_cast<float>(gaps));
    float y = top + gap;
    for (size_t i = 0; i < column.size(); ++i) {
        column[i]->set_position_rounded(Vector2f(control_position(*column[i]).x, y));
        y += column[i]->size().y + (i == 0 && column.size() > 2 ? 0.0f : gap);
    }
    if (!priced) return;
    const float middle = control_position(*picture).x + picture->size().x * 0.5f;
    // One shift serves all the price layers, hidden ones included, so amounts and signs keep their
    // places on the plates. Plates spanning 40 to 180 have their centre at 110; for a column
    // middle of 300 they move right by 190.
    const Vector2f shift(std::round(middle - (price_left + price_right) * 0.5f), y - control_position(*tag).y);
    for (const char* part : price_parts)
        if (const auto layer = own_layers_->find(part))
            layer->set_position_rounded(control_position(*layer) + shift);
}

// Moves name, level and picture up under the actual end of the text and gives the picture what
// height is left. With top 200, bottom 500, a name 40 high and a level 20 high, the picture starts
// at 260 and is 240 high. Without any measurable text the layers stay where the scene has them.
void AvailableBuildingDialog::lay_out_body() {
    const auto base = own_layers_->find("base");
    const auto button = own_layers_->find("build -n");
    const auto name = own_layers_->find("building_name");
    const auto picture = own_layers_->find("building");
    if (!base || !button || !name || !picture) return;
    // Where the text's last line ends, not its box: one line left the box's foot empty.
    float text_bottom = 0.0f;
    for (const auto& block : base->children())
        for (const auto& line : block->children()) {
            const auto* label = dynamic_cast<const user_interface::TrueTypeTextControl*>(line.get());
            if (!label || !label->font || label->text().empty()) continue;
            // The label's own font and width decide the wrapping, so the line count follows the
            // text as set in that box.
            const size_t lines = user_interface::split_text_lines(label->text(), label->size().x, label->word_wrap,
                                                                  [&](const std::wstring& words) {
                                                                      return label->font->text_width(words);
                                                                  })
                                     .size();
            const float used = std::min(label->size().y, static_cast<float>(lines) * label->font->line_height());
            const bool centred = (label->alignment_flags & BaseControl::kAnchorVerticalCentre) != 0;
            // Centred text ends below the middle of its box: in a box 100 high, 40 of text ends at
            // 70, while text set from the top ends at 40. The block's and label's positions are
            // added because each is relative to its parent.
            text_bottom = std::max(text_bottom, control_position(*block).y + control_position(*label).y +
                                                    (centred ? (label->size().y + used) * 0.5f : used));
        }
    if (text_bottom <= 0.0f) return;
    constexpr float kGap = kBodyGap;
    const float top = control_position(*base).y + text_bottom + kGap;
    float bottom = control_position(*button).y - kGap;
    // The price stands under the picture: the picture leaves it room.
    if (const auto tag = own_layers_->find("price_tag"); tag && tag->is_visible()) bottom -= tag->size().y + kGap;
    float y = top;
    const auto stack = [&](const std::shared_ptr<base_game::MaskedControl>& layer) {
        layer->set_position_rounded(Vector2f(control_position(*layer).x, y));
        y += layer->size().y;
    };
    stack(name);
    if (const auto level = own_layers_->find("yield_level"); level && level->is_visible()) stack(level);
    // No height is left for the picture, so its box and the yield group keep their places, though
    // name and level have already moved.
    if (bottom - y <= 0.0f) return;
    picture->set_position_rounded(Vector2f(control_position(*picture).x, y));
    picture->set_size(Vector2f(picture->size().x, bottom - y));
    // The yield's plates and words stand level with the middle of the column.
    float group_top = 1e9f, group_bottom = -1e9f;
    const char* const group[] = {"item_icon", "count_plate", "message_plate", "items_count", "items_msg"};
    for (const char* part : group)
        if (const auto layer = own_layers_->find(part); layer && (layer->is_visible() || !layer->children().empty())) {
            group_top = std::min(group_top, control_position(*layer).y);
            group_bottom = std::max(group_bottom, control_position(*layer).y + layer->size().y);
        }
    if (group_top > group_bottom) return;
    // Brings the middle of the yield group to the middle of the column. For a column from 200 to
    // 500 and a group from 100 to 180 the shift is 210, and the group then spans 310 to 390. If no
    // part was counted, the extents are still reversed and the method has already returned.
    const float shift = std::round((top + bottom - group_top - group_bottom) * 0.5f);
    for (const char* part : group)
        if (const auto layer = own_layers_->find(part))
            layer->set_position(control_position(*layer) + Vector2f(0.0f, shift));
}

// Gold takes the main tag whenever there is any, and silver then gets the second tag if it is
// above zero. A price of 3 gold and 200 silver shows both tags; 200 silver alone uses only the
// main one. A price of nothing shows as 0 silver. If the amount cannot be filled in, no plate or
// sign is shown.
void CharacterDialog::price_tag(const BuildingLevelCost& price) {
    // The amounts in the look of the tag's own "Price:": one plate, one style.
    TextLook plain;
    plain.alignment = BaseControl::kAnchorRight | BaseControl::kAnchorVerticalCentre;
    plain.red = 90, plain.green = 53, plain.blue = 16;
    const bool gold = price.gold > 0;
    if (!fill_placeholder(*own_layers_, "price", plain, decimal(gold ? price.gold : price.silver))) return;
    show_layer(*own_layers_, "price_tag");
    show_layer(*own_layers_, gold ? "price_gold_sign" : "price_silver_sign");
    if (!gold || price.silver <= 0) return;
    show_layer(*own_layers_, "price_more_tag");
    fill_placeholder(*own_layers_, "price_more", plain, decimal(price.silver));
    show_layer(*own_layers_, "price_more_sign");
}

// A kind without a bonus still gives the town something: its trees or its people, under its name.
void AvailableBuildingDialog::growth_line(const std::string& building) {
    // Trees win over people when the first level gives both. With neither, or without a city to
    // ask, the "yield_level" line is left unfilled.
    if (!owner_ || !owner_->hero() || !owner_->hero()->city) return;
    const BuildingDescription& description = *owner_->hero()->city->building_description_by_name(building).description;
    const int32_t trees = description.trees_up_to(0), people = description.peoples_up_to(0);
    if (trees <= 0 && people <= 0) return;
    const std::wstring line = dictionary_text(trees > 0 ? "announce_trees" : "announce_people") + L" " +
                              plus_decimal(trees > 0 ? trees : people);
    TextLook look;
    look.pixel_size = 16;
    look.alignment = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
    look.red = 90, look.green = 60, look.blue = 20;
    fill_placeholder(*own_layers_, "yield_level", look, line);
}

void AvailableBuildingDialog::on_accept() { answer(1, false); }
void AvailableBuildingDialog::on_close() { answer(0, false); }

// Returns whether the building has a bonus at its first level; on false no layer has been touched,
// and the constructor turns to growth_line and centres the column instead. A missing icon is
// reported, but count and rhythm are still written and the result is still true.
bool AvailableBuildingDialog::yield_lines(const std::string& building) {
    if (!owner_ || !owner_->hero() || !owner_->hero()->city) return false;
    const BuildingDescription& description = *owner_->hero()->city->building_description_by_name(building).description;
    if (description.bonus_values.empty() || description.bonus_values[0].empty()) return false;
    // The bonus of the first level: later levels bring more.
    show_yield_level(*own_layers_, 0);
    const std::string& value = description.bonus_values[0];
    // The three bonus lists may differ in length. A missing count is written as 0, and a missing
    // step gives the rhythm text without a number.
    const int32_t count = description.bonus_counts.empty() ? 0 : description.bonus_counts[0];
    const int32_t step = description.bonus_steps.empty() ? 0 : description.bonus_steps[0];
    // The plates under the count and its rhythm show only with something written on them.
    for (const char* plate : {"count_plate", "message_plate"})
        if (const auto layer = own_layers_->find(plate)) layer->set_visible(true);

    if (const auto holder = empty_holder(*own_layers_, "item_icon")) {
        const auto icons = build_scene(context(), nullptr, "building_resource_icons");
        if (const auto icon = icons->find(value)) {
            centre_scene_copy(*holder, icon->clone(), *icons);
        } else {
            report_dialog_miss("\"building_resource_icons\" lacks \"" + value + "\"");
        }
    }
    TextLook count_look;
    count_look.pixel_size = 41;
    count_look.numeric_only = true;
    count_look.alignment = BaseControl::kAnchorRight | BaseControl::kAnchorVerticalCentre;
    count_look.red = 89, count_look.green = 160, count_look.blue = 6;
    fill_placeholder(*own_layers_, "items_count", count_look, plus_decimal(count));
    TextLook message_look;
    message_look.pixel_size = 18;
    message_look.alignment = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
    message_look.red = 61, message_look.green = 106, message_look.blue = 9;
    fill_placeholder(*own_layers_, "items_msg", message_look, bonus_rhythm_text(step));
    return true;
}

// The kind is used three ways: as the layer to show, as the entry's name and as the text key
// handed on with the entry. Without an entry the text stays blank, and an empty kind leaves the
// bare scene with its buttons.
NeedBuildResourcesDialog::NeedBuildResourcesDialog(GameRun* owner, const std::string& kind,
                                                   std::function<void(int)> callback)
    : CharacterDialog(owner, "NeedBuildResourcesDialog", "build_resources_dialog", std::move(callback)) {
    wire_buttons([this] { on_close(); }, "build", [this] { on_accept(); });
    xml_parser::common_xml_file("available_buildings.xml");
    if (kind.empty()) return;
    show_layer(*own_layers_, kind);
    const auto entry = available_buildings_entry(kind);
    if (entry) {
        character_block(available_building_face(*entry));
        const std::string key = available_building_text_key(*entry, kind);
        rich_text_block(&key);
    } else {
        empty_holder(*own_layers_, "face");
        rich_text_block(nullptr);
    }
}

// Not called by the constructor: whoever opens the dialog adds the gain afterwards. Only
// "architect_workers" is worded as people, any other kind as trees. A gain of zero or less writes
// nothing.
void NeedBuildResourcesDialog::show_gain(const std::string& kind, int32_t gain) {
    if (gain <= 0 || kind.empty()) return;
    const bool houses = kind == "architect_workers";
    TextLook look;
    look.pixel_size = 16;
    look.alignment = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
    look.red = 90, look.green = 60, look.blue = 20;
    fill_placeholder(*own_layers_, "gain", look,
                     dictionary_text(houses ? "announce_people" : "announce_trees") + L" " + plus_decimal(gain));
}

void NeedBuildResourcesDialog::on_accept() { answer(1, false); }
void NeedBuildResourcesDialog::on_close() { answer(0, false); }

} // namespace cells_game
} // namespace kx
