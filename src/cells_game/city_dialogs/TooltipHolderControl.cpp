#include "cells_game/city_dialogs/TooltipHolderControl.h"

#include "cells_game/city_dialogs/city_dialog_support.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/text_layout.h"

#include <cmath>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;
using user_interface::BaseControl;

KX_DEFINE_TYPE_ID(TooltipHolderControl);
KX_DEFINE_TYPE_ID(CityButtonTooltipControl);

TooltipHolderControl::TooltipHolderControl(user_interface::UserInterfaceContext* context, const std::string& name,
                                           base_game::BaseScreenControl* owner)
    : BaseTooltipHolderControl(context, name, owner) {
    tooltip_delay = 0.0f;
    animation_dummy_ = std::make_shared<base_game::AnimatedControl>(context, "animation dummy");
    add_child(animation_dummy_);
    fade_ = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("tooltip_control"));
    fade_->apply_flags = base_game::kApplyDiscreteColours;
    animation_dummy_->animation_instance = fade_;
}

TooltipHolderControl::~TooltipHolderControl() {
    hide_tooltip();
    // The fade may outlive the holder in a copy of the child list.
    fade_->end_callback = nullptr;
    fade_->bindings.clear();
    if (const auto& tip = tooltip()) BaseControl::detach_from_parent(tip.get());
}

int32_t TooltipHolderControl::type_id() const { return s_type_id; }

void TooltipHolderControl::on_cursor_message(const user_interface::Message& message, int32_t hit_state) {
    BaseTooltipHolderControl::on_cursor_message(message, hit_state);
    const auto& tip = tooltip();
    if (tip && tip->parent() && is_hovered()) place_tooltip(*tip, *tip->parent());
}

Vector2f TooltipHolderControl::point_in(BaseControl& control, BaseControl& layer, const Vector2f& point) {
    const mathematics::Vector4f at = (control.world_transform() * layer.world_transform().inverse())
                                         .transform(mathematics::Vector4f(point.x, point.y, 0.0f, 1.0f));
    return Vector2f(at.x, at.y);
}

void TooltipHolderControl::on_tooltip_set(const std::shared_ptr<base_game::BaseTooltipControl>& tip) {
    if (!tip) return;
    fade_->bindings.clear();
    fade_->bind("control", tip);
    if (tip->is_visible()) tip->set_visible(false);
}

void TooltipHolderControl::on_tooltip_shown() {
    const auto& tip = tooltip();
    if (tip && !tip->is_visible()) tip->set_visible(true);
    fade_->reverse = false;
    fade_->end_callback = nullptr;
    fade_->end_time = -1.0f;
    fade_->playing = true;
    fade_->apply_at(-1.0f);
}

void TooltipHolderControl::on_tooltip_hidden() {
    fade_->reverse = true;
    fade_->end_callback = [this] { hide_tooltip(); };
    fade_->end_time = -1.0f;
    fade_->playing = true;
}

void TooltipHolderControl::hide_tooltip() {
    const auto& tip = tooltip();
    if (tip && tip->is_visible()) tip->set_visible(false);
}

CityButtonTooltipControl::CityButtonTooltipControl(user_interface::UserInterfaceContext* context,
                                                   const std::wstring& text, bool keep_narrow)
    : BaseTooltipControl(context, "city button tooltip") {
    panel = std::make_shared<base_game::AnimatedControl>(context, "panel");
    add_child(panel);
    const auto layers = build_scene(context, panel.get(), "building_tooltip");
    panel->set_size(Vector2f(static_cast<float>(layers->scene_width()), static_cast<float>(layers->scene_height())));
    offset = Vector2f(0.0f, -panel->size().y);
    TextLook look;
    look.alignment = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
    look.red = 78, look.green = 44, look.blue = 3;
    const auto label = fill_placeholder(*layers, "text", look, text);
    // A text that would fill its plate widens it: the plate's rim shows a few
    // pixels inside its box, so the letters keep a margin from the rim itself.
    constexpr float kRoomInsideRim = 8.0f;
    const auto back = layers->find("back");
    const auto box = layers->find("text");
    if (label && label->font && back && box) {
        const float margin = control_position(*box).x + kRoomInsideRim;
        const float needed = std::ceil(label->font->text_width(text)) + 2.0f * margin;
        const auto lines_within = [&](float width) {
            return user_interface::split_text_lines(text, width, true, [&](const std::wstring& line) {
                       return label->font->text_width(line);
                   }).size();
        };
        if (needed > back->size().x && keep_narrow && lines_within(back->size().x - 2.0f * margin) == 2) {
            // The narrowest plate that still holds the text on two lines.
            float width = std::ceil(label->font->text_width(text) / 2.0f);
            while (lines_within(width) > 2) width += 2.0f;
            label->word_wrap = true;
            const float wide = width + 2.0f * margin;
            const float taller = label->font->line_height();
            back->set_size(Vector2f(wide, back->size().y + taller));
            box->set_position(Vector2f(margin, control_position(*box).y));
            box->set_size(Vector2f(width, box->size().y + taller));
            label->set_size(box->size());
            panel->set_size(back->size());
            offset = Vector2f(0.0f, -panel->size().y);
        } else if (needed > back->size().x) {
            back->set_size(Vector2f(needed, back->size().y));
            box->set_position(Vector2f(margin, control_position(*box).y));
            box->set_size(Vector2f(needed - 2.0f * margin, box->size().y));
            label->set_size(box->size());
            panel->set_size(Vector2f(needed, panel->size().y));
        }
    }
    set_size(panel->size());
}

CityButtonTooltipControl::~CityButtonTooltipControl() = default;
int32_t CityButtonTooltipControl::type_id() const { return s_type_id; }

std::shared_ptr<TooltipHolderControl> attach_tooltip_holder(const std::shared_ptr<BaseControl>& area,
                                                            const std::string& name,
                                                            base_game::BaseScreenControl* owner,
                                                            const std::shared_ptr<base_game::BaseTooltipControl>& tip) {
    auto holder = std::make_shared<TooltipHolderControl>(area->context(), name, owner);
    holder->set_tooltip(tip);
    holder->set_size(area->size());
    holder->hit_transparent = true;
    area->add_child(holder);
    return holder;
}

} // namespace cells_game
} // namespace kx
