/*
 * Adds up hover time on updates, shows the tooltip once the delay is reached, and hides it when
 * the cursor leaves. Cursor messages place the tooltip while the holder is hovered, even before it
 * shows, so it need not jump into place later. The tooltip's shown flag, written here, pairs each
 * hide with an earlier show.
 */
#include "kx/base_game/BaseTooltipHolderControl.h"

#include "kx/base_game/BaseScreenControl.h"

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(BaseTooltipHolderControl);

BaseTooltipHolderControl::BaseTooltipHolderControl(user_interface::UserInterfaceContext* context,
                                                   const std::string& name, BaseScreenControl* owning_screen)
    : AnimatedControl(context, name), owning_screen_(owning_screen) {}

BaseTooltipHolderControl::~BaseTooltipHolderControl() = default;

int32_t BaseTooltipHolderControl::type_id() const { return s_type_id; }

void BaseTooltipHolderControl::set_tooltip(const std::shared_ptr<BaseTooltipControl>& tooltip) {
    tooltip_ = tooltip;
    // Without a screen or layer the tooltip is still held, but not added to a parent here.
    if (tooltip && owning_screen_ && owning_screen_->tooltips_layer())
        owning_screen_->tooltips_layer()->add_child(tooltip);
    on_tooltip_set(tooltip);
}

void BaseTooltipHolderControl::on_update(float dt) {
    AnimatedControl::on_update(dt);
    if (!is_hovered() || !tooltip_ || tooltip_->shown) return;
    hover_time_ += dt;
    // With a delay of 0.5 and updates of 0.25, the second update shows the tooltip; a delay of 0
    // shows it on the first hovered update.
    if (tooltip_delay > hover_time_) return;
    hover_time_ = 0.0f;
    tooltip_->shown = true;
    tooltip_->show();
    on_tooltip_shown();
}

void BaseTooltipHolderControl::on_cursor_leave() {
    AnimatedControl::on_cursor_leave();
    // Reset even when nothing was shown, so that several short visits do not add up to the delay.
    hover_time_ = 0.0f;
    if (!tooltip_ || !tooltip_->shown) return;
    tooltip_->shown = false;
    tooltip_->hide();
    on_tooltip_hidden();
}

void BaseTooltipHolderControl::on_cursor_message(const user_interface::Message& message, int32_t hit_state) {
    AnimatedControl::on_cursor_message(message, hit_state);
    if (tooltip_ && is_hovered()) place_tooltip(message);
}

void BaseTooltipHolderControl::place_tooltip(const user_interface::Message& message) {
    BaseTooltipControl& tip = *tooltip_;
    user_interface::BaseControl* layer = tip.parent();
    // The message point is local to this control: the product takes it first to root coordinates,
    // then into the layer's.
    mathematics::Matrix4x4f to_layer = world_transform();
    if (layer) to_layer = to_layer * layer->world_transform().inverse();
    const mathematics::Vector4f c = to_layer.transform(
        mathematics::Vector4f(static_cast<float>(message.x), static_cast<float>(message.y), 0.0f, 1.0f));
    mathematics::Vector2f p(c.x + tip.offset.x, c.y + tip.offset.y);
    if (layer) {
        const mathematics::Vector2f bounds = layer->size();
        const mathematics::Vector2f size = tip.size();
        if (tip.flip) {
            const mathematics::Vector2f d = tip.flip_offset(p.x < 0.0f, bounds.x <= p.x + size.x, p.y < 0.0f,
                                                            bounds.y <= p.y + size.y);
            p = mathematics::Vector2f(p.x + d.x, p.y + d.y);
        } else {
            if (p.x < 0.0f) p.x = 0.0f;
            if (p.y < 0.0f) p.y = 0.0f;
            // Touching the edge already counts as leaving: in a layer 800 wide, a tooltip 100 wide
            // at 750 moves to 699.
            if (bounds.x <= p.x + size.x) p.x = bounds.x - size.x - 1.0f;
            // Above the cursor point rather than against the bottom edge.
            if (bounds.y <= p.y + size.y) p.y = c.y - size.y - 1.0f;
        }
    }
    tip.set_position(p);
}

} // namespace base_game
} // namespace kx
