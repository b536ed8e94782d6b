/*
 * Shows, fades and places tooltips. A holder reacts to the cursor messages of its base class, runs
 * one fade forwards or backwards on its tooltip, and lets a subclass override where the tooltip
 * stands. The pointing holder converts its box into the tooltip layer's coordinates, picks the
 * side above or below, moves the tooltip there and then has its tail drawn towards the box; that
 * order matters, as the tail is worked out from the tooltip's position. The city button tooltip
 * sizes its plate to its text once, in its constructor.
 */
#include "cells_game/city_dialogs/TooltipHolderControl.h"

#include "cells_game/city_dialogs/city_dialog_support.h"
#include "cells_game/screen_kit/BaseScreenWithScenario.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/text_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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
    // The fade hangs on an empty child of the holder, while the control it changes is bound in
    // on_tooltip_set, so a new tooltip needs just a new binding.
    animation_dummy_ = std::make_shared<base_game::AnimatedControl>(context, "animation dummy");
    add_child(animation_dummy_);
    fade_ = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("tooltip_control"));
    fade_->apply_flags = base_game::kApplyDiscreteColours;
    animation_dummy_->animation_instance = fade_;
}

// A fade-out under way holds a callback that captures this holder, so it has to be dropped before
// the holder is gone.
TooltipHolderControl::~TooltipHolderControl() {
    hide_tooltip();
    // The fade may outlive the holder in a copy of the child list.
    fade_->end_callback = nullptr;
    fade_->bindings.clear();
    // The tooltip's parent is a layer outside the holder, so it would stay there if it were not
    // detached here.
    if (const auto& tip = tooltip()) BaseControl::detach_from_parent(tip.get());
}

int32_t TooltipHolderControl::type_id() const { return s_type_id; }

void TooltipHolderControl::on_cursor_message(const user_interface::Message& message, int32_t hit_state) {
    // The base goes first because it moves the tooltip after the cursor; place_tooltip then has
    // the last word on the position.
    BaseTooltipHolderControl::on_cursor_message(message, hit_state);
    const auto& tip = tooltip();
    if (tip && tip->parent() && is_hovered()) place_tooltip(*tip, *tip->parent());
}

Vector2f TooltipHolderControl::point_in(BaseControl& control, BaseControl& layer, const Vector2f& point) {
    // Goes from the control to the world and back into the layer. With no scaling, a control at
    // (300, 200), a layer at (100, 50) and the point (10, 0) give (210, 150). The 1 in the fourth
    // place makes the translations count.
    const mathematics::Vector4f at = (control.world_transform() * layer.world_transform().inverse())
                                         .transform(mathematics::Vector4f(point.x, point.y, 0.0f, 1.0f));
    return Vector2f(at.x, at.y);
}

void TooltipHolderControl::on_tooltip_set(const std::shared_ptr<base_game::BaseTooltipControl>& tip) {
    if (!tip) return;
    // The old binding goes first, so that the fade no longer drives a replaced tooltip. The new
    // one starts hidden until it is shown.
    fade_->bindings.clear();
    fade_->bind("control", tip);
    if (tip->is_visible()) tip->set_visible(false);
}

void TooltipHolderControl::on_tooltip_shown() {
    const auto& tip = tooltip();
    if (tip && !tip->is_visible()) tip->set_visible(true);
    fade_->reverse = false;
    // When the cursor returns during a fade-out, the hiding callback is still set; left in place,
    // it would hide the tooltip at the end of this fade-in.
    fade_->end_callback = nullptr;
    fade_->end_time = -1.0f;
    fade_->playing = true;
    fade_->apply_at(-1.0f);
}

void TooltipHolderControl::on_tooltip_hidden() {
    fade_->reverse = true;
    // The tooltip stays visible while the fade runs backwards and is hidden by the callback at its
    // end.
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
    // Lifts the tooltip by its panel's height, so this must be set anew whenever that height
    // changes.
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
        // With the text box at 12 the margin is 20, so a text 150 wide needs a plate of 190.
        const float margin = control_position(*box).x + kRoomInsideRim;
        const float needed = std::ceil(label->font->text_width(text)) + 2.0f * margin;
        const auto lines_within = [&](float width) {
            return user_interface::split_text_lines(text, width, true, [&](const std::wstring& line) {
                       return label->font->text_width(line);
                   }).size();
        };
        // The two-line form is chosen when the text fits two lines inside the present plate; a
        // plate of 160 offers 120. A text needing more lines falls through to the widened plate.
        // The search below starts at half the text's width, 75 here, and ends because two lines
        // were just found to be enough at 120.
        if (needed > back->size().x && keep_narrow && lines_within(back->size().x - 2.0f * margin) == 2) {
            // The narrowest plate that still holds the text on two lines.
            float width = std::ceil(label->font->text_width(text) / 2.0f);
            while (lines_within(width) > 2) width += 2.0f;
            label->word_wrap = true;
            const float wide = width + 2.0f * margin;
            // Plate and text box grow by the same one line, which keeps the space above and below
            // the text.
            const float taller = label->font->line_height();
            back->set_size(Vector2f(wide, back->size().y + taller));
            box->set_position(Vector2f(margin, control_position(*box).y));
            box->set_size(Vector2f(width, box->size().y + taller));
            label->set_size(box->size());
            panel->set_size(back->size());
            offset = Vector2f(0.0f, -panel->size().y);
        } else if (needed > back->size().x) {
            // Widening leaves the height alone, so offset stays valid here.
            back->set_size(Vector2f(needed, back->size().y));
            box->set_position(Vector2f(margin, control_position(*box).y));
            box->set_size(Vector2f(needed - 2.0f * margin, box->size().y));
            label->set_size(box->size());
            panel->set_size(Vector2f(needed, panel->size().y));
        }
    }
    // Taken last, after any resizing: the placing and pointing code reads the tooltip's own size
    // as the plate's.
    set_size(panel->size());
}

CityButtonTooltipControl::~CityButtonTooltipControl() = default;
int32_t CityButtonTooltipControl::type_id() const { return s_type_id; }

namespace {

// The first name also tells point_tooltip_at whether the tails were already added.
constexpr const char* kTooltipTails[] = {"tail_down", "tail_up", "tail_left", "tail_right"};
// The plate's rounded corners: a point there would stand off its outline.
constexpr float kTooltipTailCorner = 12.0f;

std::shared_ptr<BaseControl> tooltip_child(const base_game::BaseTooltipControl& tip, const std::string& name) {
    for (const auto& child : tip.children())
        if (child->name() == name) return child;
    return nullptr;
}

} // namespace

void point_tooltip_at(base_game::BaseTooltipControl& tip, TooltipSide side, const Vector2f& target) {
    // The tails are added on the first call and reused afterwards, so a tooltip may be pointed
    // again and again without gaining children.
    if (!tooltip_child(tip, kTooltipTails[0])) {
        const base_game::LayeredControls tails(tip.context(), &tip, base_game::get_ui_scene_description("tooltip_tails"));
        disable_all_layers(tails);
    }
    // The corner marks of a tooltip that follows the cursor point nowhere here.
    for (const char* corner : {"t_l", "b_l", "t_r", "b_r"})
        if (const auto mark = tooltip_child(tip, corner)) mark->set_visible(false);
    // The tail points away from the side the tooltip stands on: one to the left of its target
    // shows "tail_right".
    const char* shown = side == TooltipSide::kAbove   ? "tail_down"
                        : side == TooltipSide::kBelow ? "tail_up"
                        : side == TooltipSide::kLeft  ? "tail_right"
                                                      : "tail_left";
    const Vector2f at = control_position(tip), size = tip.size();
    const auto along = [&](float wanted, float length, float extent) {
        // Centres the tail on the target, clear of both corners. On an edge of 200 a tail of 20
        // may start from 12 to 168: a target at 100 gives 90, one at 5 gives 12. On an edge of 40
        // the range is empty, so the tail goes to the middle, at 10.
        const float low = kTooltipTailCorner, high = extent - kTooltipTailCorner - length;
        return std::round(high < low ? (extent - length) * 0.5f : std::min(std::max(wanted - length * 0.5f, low), high));
    };
    for (const char* name : kTooltipTails) {
        const auto tail = tooltip_child(tip, name);
        if (!tail) continue;
        tail->set_visible(std::string(name) == shown);
        if (std::string(name) != shown) continue;
        const Vector2f t = tail->size();
        // How much of the tail overlaps the plate. A tail 16 high keeps 16 - 1 - 9 = 6 inside,
        // which puts its tip, one pixel short of its end, 9 below the plate.
        const float reach_in = (side == TooltipSide::kAbove || side == TooltipSide::kBelow ? t.y : t.x) - 1.0f -
                               kTooltipTailReach;
        switch (side) {
        case TooltipSide::kAbove: tail->set_position(Vector2f(along(target.x - at.x, t.x, size.x), size.y - reach_in)); break;
        case TooltipSide::kBelow: tail->set_position(Vector2f(along(target.x - at.x, t.x, size.x), -kTooltipTailReach - 1.0f)); break;
        case TooltipSide::kLeft: tail->set_position(Vector2f(size.x - reach_in, along(target.y - at.y, t.y, size.y))); break;
        case TooltipSide::kRight: tail->set_position(Vector2f(-kTooltipTailReach - 1.0f, along(target.y - at.y, t.y, size.y))); break;
        }
    }
}

// Looks at the tooltip's children and one level beneath them, and takes the first visible tail.
// When it returns false, at is left untouched.
bool tooltip_tail_tip(const base_game::BaseTooltipControl& tip, Vector2f& at) {
    const Vector2f corner = control_position(tip);
    for (const auto& child : tip.children()) {
        // The counter's plain tooltip keeps its upward point among its panel's layers.
        std::vector<std::pair<Vector2f, std::shared_ptr<BaseControl>>> found = {{Vector2f(0.0f, 0.0f), child}};
        for (const auto& layer : child->children()) found.push_back({control_position(*child), layer});
        for (const auto& [base, tail] : found) {
            const std::string& name = tail->name();
            // The bare name "tail" is read as pointing up, like "tail_up", through the last branch
            // below.
            if (!tail->is_visible() || (name != "tail" && name.rfind("tail_", 0) != 0)) continue;
            const Vector2f p = corner + base + control_position(*tail), s = tail->size();
            // Mirrors the one-pixel inset used in placing the tail: a plate at (100, 50), 200 by
            // 40, with a 20 by 16 tail at (90, 34) gives (200, 99), 9 below its bottom edge.
            if (name == "tail_down") at = p + Vector2f(s.x * 0.5f, s.y - 1.0f);
            else if (name == "tail_left") at = p + Vector2f(1.0f, s.y * 0.5f);
            else if (name == "tail_right") at = p + Vector2f(s.x - 1.0f, s.y * 0.5f);
            else at = p + Vector2f(s.x * 0.5f, 1.0f);
            return true;
        }
    }
    return false;
}

void PointingTooltipHolder::pointed_box(Vector2f& top_left, Vector2f& bottom_right) const {
    top_left = Vector2f(0.0f, 0.0f);
    bottom_right = size();
}

bool TooltipHolderControl::clear_of_pages(BaseControl& layer, const Vector2f& at, const Vector2f& box) const {
    const auto* screen = dynamic_cast<const BaseScreenWithScenario*>(owning_screen());
    // An owner that is not a scenario screen has no story pages to avoid.
    if (!screen) return true;
    for (const auto& frame : screen->shown_page_frames()) {
        const Vector2f low = point_in(*frame, layer), high = point_in(*frame, layer, frame->size());
        // The comparisons are strict, so a box that merely touches a page's edge counts as clear.
        if (at.x < high.x && low.x < at.x + box.x && at.y < high.y && low.y < at.y + box.y) return false;
    }
    return true;
}

void PointingTooltipHolder::place_tooltip(base_game::BaseTooltipControl& tip, BaseControl& layer) {
    Vector2f from, to;
    pointed_box(from, to);
    const Vector2f top = point_in(*this, layer, from), bottom = point_in(*this, layer, to);
    const Vector2f tip_size = tip.size(), bounds = layer.size();
    const float middle = (top.x + bottom.x) * 0.5f;
    // Keeps the tooltip within the layer's sides. If it is wider than the layer, the left edge
    // wins and x is 0.
    const float x = std::max(0.0f, std::min(middle - tip_size.x * 0.5f, bounds.x - tip_size.x));
    // A story page is drawn over the tooltips: one it would cover goes to the other side.
    const auto clear_at = [&](float y) { return clear_of_pages(layer, Vector2f(x, y), tip_size); };
    // With the box's top at 60 and a tooltip 40 high, above_y is 60 - 9 - 40 = 11 and there is
    // room; with the top at 40 it is -9 and the tooltip goes below.
    const float above_y = top.y - kTooltipTailReach - tip_size.y, below_y = bottom.y + kTooltipTailReach;
    const bool room_above = above_y >= 0.0f;
    // A page moves the tooltip below just when that side is clear; covered on both sides, it stays
    // above.
    const bool above = room_above && (clear_at(above_y) || !clear_at(below_y));
    tip.set_position(Vector2f(std::round(x), std::round(above ? top.y - kTooltipTailReach - tip_size.y
                                                              : bottom.y + kTooltipTailReach)));
    // The target keeps the unclamped middle, so a tooltip pushed in from the layer's side still
    // points at the box as nearly as its corners allow.
    point_tooltip_at(tip, above ? TooltipSide::kAbove : TooltipSide::kBelow,
                     Vector2f(middle, above ? top.y : bottom.y));
}

std::shared_ptr<TooltipHolderControl> attach_tooltip_holder(const std::shared_ptr<BaseControl>& area,
                                                            const std::string& name,
                                                            base_game::BaseScreenControl* owner,
                                                            const std::shared_ptr<base_game::BaseTooltipControl>& tip) {
    // A plain holder, so its tooltip follows the cursor instead of standing at the area.
    auto holder = std::make_shared<TooltipHolderControl>(area->context(), name, owner);
    holder->set_tooltip(tip);
    // The size is copied once, so an area resized later needs its holder resized as well.
    holder->set_size(area->size());
    holder->hit_transparent = true;
    area->add_child(holder);
    return holder;
}

} // namespace cells_game
} // namespace kx
