/*
 * Builds pop-up screens from named scenes: a scenario's gift, a mini-game chooser, the credits and
 * an artefact's page. The constructors do nearly all the work, filling or disabling the scene's
 * layers and then wiring the buttons, so that afterwards just clicks are left to handle. The gift
 * dialog parses its entry, places the parts in the scene's slots and centres the finished row. The
 * chooser reports through a callback and then pops itself off the screens manager, while the
 * picture pages share a base that closes them and unloads the resource group bearing their name.
 */
#include "cells_game/city_dialogs/InfoDialogs.h"

#include "cells_game/city_dialogs/city_dialog_support.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace kx {
namespace cells_game {

using base_game::LayeredControls;
using mathematics::Vector2f;
using user_interface::BaseControl;

namespace {

// atoi's reading, saturated at the int range.
int32_t read_count(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // At most one sign is taken, so "+-3" stops at the second sign and reads as 0, as does a text
    // without leading digits.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    // The negative limit is one larger, 2147483648, so that the lowest int32 is reached exactly.
    // Clamping after each digit keeps value small enough for the next multiplication by ten to fit
    // in 64 bits.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) value = limit;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// Without an owner the dialogs fall back to the design size and a zero offset.
Vector2f owner_size(const GameRun* owner) { return owner ? owner->window_size() : GameRun::design_size(); }
Vector2f owner_offset(const GameRun* owner) { return owner ? owner->design_offset() : Vector2f(); }

} // namespace

// Splits at the first space: "3 gold" gives count 3 and name "gold", while "gold" keeps the
// default count 1. An entry that begins with a space is taken whole as the name, and a first word
// that is no number gives count 0.
GiftBonus parse_gift_bonus(const std::string& entry) {
    GiftBonus gift;
    const size_t space = entry.find(' ');
    if (space != std::string::npos && space >= 1) {
        gift.count = read_count(entry.substr(0, space));
        gift.name = entry.substr(space + 1);
    } else {
        gift.name = entry;
    }
    return gift;
}

GiftBonusDialog::GiftBonusDialog(GameRun* owner, const std::vector<std::string>& bonuses)
    : ClickDialogScreen(owner ? owner->interface_context() : nullptr, "msg_gift_bonuses", owner_size(owner),
                        owner_offset(owner)) {
    // Just the first entry is shown; with none, or an empty one, the scene stays as it was built.
    if (bonuses.empty() || bonuses.front().empty()) return;
    const GiftBonus gift = parse_gift_bonus(bonuses.front());
    const LayeredControls& layers = *layered_controls();
    const auto place = [this](const BaseControl& slot, const BaseControl::Pointer& control) {
        control->set_position(control_position(slot));
        control->set_size(slot.size());
        add_child(control);
    };
    // One look serves all three texts and is changed between them. The colour is set after the
    // count and the words are made, so it reaches the meaning alone.
    TextLook look;
    std::shared_ptr<user_interface::TrueTypeTextControl> count, words;
    if (const auto slot = layers.find("bonus_0")) {
        look.alignment = BaseControl::kAnchorRight | BaseControl::kAnchorVerticalCentre;
        count = make_text(context(), look, plus_decimal(gift.count));
        place(*slot, count);
    }
    if (const auto slot = layers.find("bonus_2")) {
        look.alignment = BaseControl::kAnchorLeft | BaseControl::kAnchorVerticalCentre;
        words = make_text(context(), look, dictionary_text("per level"));
        place(*slot, words);
    }
    // An icon and "+3" alone leave a player guessing what the gift does.
    const std::string meaning_key = "gift_" + gift.name;
    // A result equal to the key itself counts as no text, and the meaning is then left out rather
    // than showing a raw key to the player.
    const std::wstring meaning = dictionary_text(meaning_key);
    const auto meaning_slot = layers.find("bonus_3");
    if (meaning_slot && meaning != std::wstring(meaning_key.begin(), meaning_key.end())) {
        look.alignment = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
        look.red = 90, look.green = 53, look.blue = 16;
        place(*meaning_slot, make_text(context(), look, meaning));
    }
    BaseControl::Pointer icon_copy;
    if (const auto slot = layers.find("bonus_1")) {
        // The icon sheet is built without a parent and goes out of scope with this block, so a
        // clone of the one icon needed joins the dialog.
        const auto icons = build_scene(context(), nullptr, "shop_bonus_icons");
        if (const auto icon = icons->find(gift.name)) {
            icon_copy = icon->clone();
            // Centres the icon in its slot: 40 wide in a slot of 60 starts 10 in, and an icon
            // larger than the slot overhangs evenly.
            icon_copy->set_position(control_position(*slot) + (slot->size() - icon_copy->size()) * 0.5f);
            add_child(icon_copy);
        } else {
            report_dialog_miss("\"shop_bonus_icons\" lacks \"" + gift.name + "\"");
        }
    }
    // Comes last because it measures the parts where they were placed. A missing icon is
    // tolerated; without the count or the words nothing moves.
    centre_row(count, words, icon_copy);
}

void GiftBonusDialog::centre_row(const std::shared_ptr<user_interface::TrueTypeTextControl>& count,
                                 const std::shared_ptr<user_interface::TrueTypeTextControl>& words,
                                 const BaseControl::Pointer& icon) {
    // The band reaches this far past the count and the words.
    constexpr float kReach = 18.0f, kPanelMargin = 12.0f;
    const LayeredControls& layers = *layered_controls();
    const auto panel = layers.find("panel");
    const auto band = layers.find("row_plate");
    if (!panel || !band || !count || !words) return;
    // The count is right-aligned and the words left-aligned, so the row's
    // middle moves with their widths: "+10" or longer words pull it aside.
    const float left = control_position(*count).x + count->size().x - text_width(*count, count->text());
    const float words_width = text_width(*words, words->text());
    // Longer words get a box of their length, so that they stay inside it.
    if (words_width > words->size().x) words->set_size(Vector2f(std::ceil(words_width), words->size().y));
    const float right = control_position(*words).x + words_width;
    const float middle = control_position(*panel).x + panel->size().x * 0.5f;
    // With the row from 150 to 290 and the panel's middle at 240, the shift is 240 - 220 = 20.
    // Rounding keeps the shift to whole pixels.
    const Vector2f shift(std::round(middle - (left + right) * 0.5f), 0.0f);
    for (BaseControl* part : {static_cast<BaseControl*>(count.get()), static_cast<BaseControl*>(words.get()), icon.get()})
        if (part) part->set_position(control_position(*part) + shift);
    // The band grows for a long row but does not shrink below its own width: a row of 140 asks for
    // 140 + 36 = 176. The panel's width less 24 is the outer bound and wins over both.
    const float width = std::min(std::max(band->size().x, std::ceil(right - left) + 2.0f * kReach),
                                 panel->size().x - 2.0f * kPanelMargin);
    band->set_size(Vector2f(width, band->size().y));
    band->set_position(Vector2f(std::round(middle - width * 0.5f), control_position(*band).y));
}

GiftBonusDialog::~GiftBonusDialog() = default;

MinigamesDialog::MinigamesDialog(ChoiceCallback callback, GameRun* owner)
    : BaseScreenControl(owner ? owner->interface_context() : nullptr, "MinigamesDialog"), choice_callback(std::move(callback)) {
    set_size(owner_size(owner));
    add_back_shade(*this);
    const auto layers = build_scene(context(), this, "all_minigames_dialog");
    // The blanket disabling comes before the buttons are set up, so it cannot undo a button
    // already wired.
    disable_all_layers(*layers);
    setup_button(*layers, "close", [this] { on_close(); });
    // The first name is the layer's prefix, the second is what the callback receives: "mem_1"
    // reports "memory" with level 1.
    const std::pair<const char*, const char*> kinds[] = {
        {"puzzle", "puzzle"}, {"mem", "memory"}, {"diff", "differences"}, {"mahjong", "mahjong"}, {"hog", "hog"}};
    for (const auto& kind : kinds) {
        for (uint32_t level = 0; level < 3; ++level) {
            const std::string game = kind.second;
            // The kind and level are captured by value, since a click comes long after the loop's
            // variables are gone.
            setup_button(*layers, std::string(kind.first) + "_" + std::to_string(level),
                         [this, game, level] { on_choose(game, level); });
        }
    }
}

MinigamesDialog::~MinigamesDialog() { choice_callback = nullptr; }

void MinigamesDialog::on_choose(const std::string& kind, uint32_t level) {
    play_button_sound();
    // Runs a copy, so that a callback which reassigns choice_callback does not destroy the
    // function being executed. The choice is reported before the overlay is popped.
    if (const ChoiceCallback callback = choice_callback) callback(kind, level);
    if (base_game::BaseScreensManager* manager = screens_manager()) manager->pop_overlay();
}

// Closing goes through the callback too, with an empty kind and level 0, so a receiver has to
// treat an empty kind as no choice.
void MinigamesDialog::on_close() { on_choose(std::string(), 0); }

PictureDialog::PictureDialog(user_interface::UserInterfaceContext* context, const std::string& name)
    : BaseScreenControl(context, name) {}

PictureDialog::~PictureDialog() {
    // The control's name doubles as the group's name: the derived constructors open their
    // ScopedResourceGroup with name(), and both sides must keep using the same string.
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(name());
}

void PictureDialog::on_close() {
    play_button_sound();
    if (base_game::BaseScreensManager* manager = screens_manager()) manager->pop_overlay();
}

CreditsDialog::CreditsDialog(user_interface::UserInterfaceContext* context, const Vector2f& size)
    : PictureDialog(context, "CreditsDialog") {
    // Opened before the scene is built, and held to the end of the constructor, so that the
    // building falls within the group.
    resource_manager::ScopedResourceGroup group(name());
    set_size(size);
    add_back_shade(*this);
    const auto layers = build_scene(context, this, "credits");
    disable_all_layers(*layers);
    setup_button(*layers, "close", [this] { on_close(); });
}

ArtefactDescriptionDialog::ArtefactDescriptionDialog(GameRun* owner, int32_t index, bool design_size)
    : PictureDialog(owner ? owner->interface_context() : nullptr, "ArtefactDescriptionDialog") {
    resource_manager::ScopedResourceGroup group(name());
    set_size(design_size ? GameRun::design_size() : owner_size(owner));
    add_back_shade(*this);
    const auto frame = build_scene(context(), this, "artefact_descr_common");
    // The sum is made in 64 bits, so that the largest int32 index does not overflow; index 0 asks
    // for "artefact_descr_1".
    const std::string page_name = "artefact_descr_" + std::to_string(static_cast<int64_t>(index) + 1);
    const auto page = build_scene(context(), this, page_name);
    // A missing page is reported but the dialog goes on, so the frame and its "close" button are
    // still there to leave by.
    if (page->controls().empty()) report_dialog_miss("no artefact page \"" + page_name + "\"");
    disable_all_layers(*page);
    disable_all_layers(*frame);
    setup_button(*frame, "close", [this] { on_close(); });
    // Frame and page move by the same offset, which keeps them aligned; at design size neither
    // needs it.
    if (!design_size) {
        offset_all_layers(*frame, owner_offset(owner));
        offset_all_layers(*page, owner_offset(owner));
    }
}

} // namespace cells_game
} // namespace kx
