#include "cells_game/city_screen/resource_sign.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_screen/CityEffectRules.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/number_label.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/BaseControlRenderable.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

namespace {

// The player reads the count as part of the coin and clicks it to collect:
// the plate's rectangle is hit as the coin is. Around the coin its mask still
// lets clicks through to the town.
class ResourceSignControl : public base_game::MaskedControl {
public:
    explicit ResourceSignControl(const base_game::MaskedControl& coin) : MaskedControl(coin) {}

    bool hit_test(const Vector2f& p) override {
        if (MaskedControl::hit_test(p)) return true;
        for (const auto& child : children()) {
            if (child->name() != "text_plate" || !child->is_visible()) continue;
            const Vector2f at = control_position(*child) + child->anchor_offset();
            if (at.x <= p.x && at.y <= p.y && p.x < at.x + child->size().x && p.y < at.y + child->size().y) return true;
        }
        return false;
    }
    Pointer on_clone() const override { return Pointer(new ResourceSignControl(*this)); }
};

} // namespace

std::shared_ptr<base_game::AnimatedControl> make_resource_sign(const base_game::LayeredControls& icons,
                                                               const std::string& bonus, int32_t count) {
    const auto source = icons.find(bonus);
    const auto icon = source ? std::make_shared<ResourceSignControl>(*source) : nullptr;
    if (!icon) return nullptr;
    // As clone() does: the copied picture takes the copy's size.
    if (const auto& picture = icon->renderable()) picture->on_control_resized();
    // The count stands on a plate of its own, as wide as its digits: over a
    // roof or the grass its light letters alone do not read.
    const auto plate_source = icons.find("text_plate");
    const auto plate = plate_source ? plate_source->clone() : nullptr;
    if (plate) {
        plate->set_position(control_position(*plate_source) - control_position(*source));
        plate->set_visible(true);
        plate->disable();
        icon->add_child(plate);
    }
    if (const auto text_source = icons.find("text")) {
        const auto slot = text_source->clone();
        slot->set_position(control_position(*text_source) - control_position(*source));
        icon->add_child(slot);
        slot->disable();
        slot->set_renderable(nullptr);
        const auto label = attach_number_label(*slot, 41, true, 20,
                                               image::Color4f(0.4117647f, 0.7921569f, 0.9411765f, 1.0f), count);
        if (plate && label && label->font) {
            // The digits end at the slot's right edge; their advance holds a
            // few pixels of bearing on the left. A lone narrow digit still gets
            // a plate that reads as one, evenly round it.
            const float fitted = std::ceil(label->font->text_width(label->text())) + 24.0f;
            const float width = std::max(fitted, 44.0f);
            const Vector2f at = control_position(*slot);
            plate->set_position(Vector2f(at.x + slot->size().x + 12.0f - fitted - (width - fitted) / 2.0f,
                                         control_position(*plate).y));
            plate->set_size(Vector2f(width, plate->size().y));
        }
    }
    return icon;
}

CityEffectRules::Box resource_sign_box(const user_interface::BaseControl& sign) {
    // The coin and its plate; the count's slot draws only inside the plate.
    CityEffectRules::Box box{0.0f, 0.0f, sign.size().x, sign.size().y};
    for (const auto& child : sign.children()) {
        if (child->name() != "text_plate") continue;
        const Vector2f at = control_position(*child);
        box = {std::min(box.left, at.x), std::min(box.top, at.y), std::max(box.right, at.x + child->size().x),
               std::max(box.bottom, at.y + child->size().y)};
    }
    return box;
}

Vector2f resource_sign_place(const base_game::AnimatedControl& sign, const Building& view,
                             const base_game::LayeredControls& icons, const std::string& bonus, const Vector2f& plane) {
    const auto source = icons.find(bonus);
    const Vector2f scene(static_cast<float>(icons.scene_width()), static_cast<float>(icons.scene_height()));
    const Vector2f placed = CityEffectRules::resource_sign_position(
        view.resource_position(), source ? control_position(*source) : Vector2f(0.0f, 0.0f), scene);
    const CityEffectRules::Box box = resource_sign_box(sign);
    const auto top = view.drawn_top(placed.x + box.left, placed.x + box.right);
    return CityEffectRules::resource_sign_clear_of(placed, box, top, CityEffectRules::Box{0.0f, 0.0f, plane.x, plane.y});
}

} // namespace cells_game
} // namespace kx
