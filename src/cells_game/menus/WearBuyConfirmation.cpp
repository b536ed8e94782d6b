#include "cells_game/menus/WearBuyConfirmation.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/WearItem.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/shown_colour.h"
#include "cells_game/city_dialogs/ShopTooltipHint.h"
#include "cells_game/menus/shop_rules.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <cmath>

namespace kx {
namespace cells_game {

namespace {

// A text laid over the layer, as a child of the dialog; null without the layer.
std::shared_ptr<user_interface::TrueTypeTextControl> add_text(user_interface::BaseControl& dialog,
                                                              const base_game::LayeredControls& layers,
                                                              const std::string& layer, uint8_t alignment,
                                                              const image::Color4f& colour, const std::wstring& text,
                                                              int32_t size = 16) {
    const auto place = layers.find(layer);
    if (!place) return nullptr;
    auto label = make_shop_label(dialog.context(), size, alignment, colour);
    label->set_position(control_position(*place));
    label->set_size(place->size());
    label->set_text(text);
    dialog.add_child(label);
    return label;
}

// Every other price of the game reads number then coin: the coin follows the
// price's last digit, however many digits it has.
void put_coin_after(user_interface::BaseControl& coin, const user_interface::TrueTypeTextControl& price) {
    constexpr float kGap = 5.0f;
    const float digits = price.font ? std::ceil(price.font->text_width(price.text()))
                                    : 8.0f * static_cast<float>(price.text().size());
    const mathematics::Vector2f at = control_position(price);
    coin.set_position(mathematics::Vector2f(at.x + digits + kGap, control_position(coin).y));
}

// The picture named so in the scene, centred on the layer, as a child of the
// dialog; false when the scene has no such picture.
bool add_centred_picture(user_interface::BaseControl& dialog, const std::string& scene, const std::string& name,
                         const user_interface::BaseControl& place) {
    base_game::LayeredControls pictures(dialog.context(), nullptr, base_game::get_ui_scene_description(scene));
    const auto source = pictures.find(name);
    if (!source) return false;
    const user_interface::BaseControl::Pointer picture = source->clone();
    const mathematics::Vector2f at = control_position(place);
    picture->set_position(mathematics::Vector2f(at.x + (place.size().x - picture->size().x) / 2.0f,
                                                at.y + (place.size().y - picture->size().y) / 2.0f));
    dialog.add_child(picture);
    return true;
}

} // namespace

WearBuyConfirmation::WearBuyConfirmation(GameRun* owner, const std::shared_ptr<WearItem>& wear)
    : YesNoCancelDialog(owner->interface_context(), "msg_buy_item_confirmation", owner->window_size(), mathematics::Vector2f(0, 0)) {
    const base_game::LayeredControls& scene = *layers();
    const image::Color4f black = shown_colour(0.0f, 0.0f, 0.0f, 1.0f);
    const std::string gender = owner->hero()->is_male ? "male" : "female";
    const std::string key = gender + "_" + wear->name;
    // What is bought, on its plate; a wear without a picture leaves no empty plate.
    if (const auto plate = scene.find("item_picture")) {
        if (!add_centred_picture(*this, gender + "_wear_pictures", wear->name, *plate)) plate->hide();
    }
    add_text(*this, scene, "item_name", 17, shown_colour(84.0f / 255.0f, 13.0f / 255.0f, 13.0f / 255.0f, 1.0f),
             base_game::localized_text(base_game::global_dictionary(), key, 1));
    const PriceTag price = price_tag(*wear);
    const auto price_label = add_text(*this, scene, "item_price", 17, black, std::to_wstring(price.amount));
    const auto gold = scene.find("gold");
    const auto silver = scene.find("silver");
    const auto coin = price.gold && gold ? gold : silver;
    if (coin) {
        coin->set_visible(true);
        if (price_label) put_coin_after(*coin, *price_label);
    }
    if (wear->bonus.empty()) return;
    const BonusText bonus = split_bonus(wear->bonus);
    add_text(*this, scene, "bonus_0", 20, black, L"+" + std::to_wstring(bonus.count));
    add_text(*this, scene, "bonus_2", 17, black,
             base_game::localized_text(base_game::global_dictionary(), "per level", 1));
    if (const auto place = scene.find("bonus_1")) add_centred_picture(*this, "shop_bonus_icons", bonus.name, *place);
    // The icon alone does not tell what the hero gets: its name stands under it.
    add_text(*this, scene, "bonus_name", 18, shown_colour(90.0f / 255.0f, 53.0f / 255.0f, 16.0f / 255.0f, 1.0f),
             base_game::localized_text(base_game::global_dictionary(), "bonus_" + bonus.name, 1), 14);
}

WearBuyConfirmation::~WearBuyConfirmation() = default;

} // namespace cells_game
} // namespace kx
