// The trophies page: one trophy per chapter done, each with its tooltip; the
// ones not seen yet wait hidden, with sparkles, until the page shows.
#include "cells_game/menus/ShopScreen.h"

#include "cells_game/city_dialogs/ShopTooltipHint.h"
#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/menus/shop_screen_support.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/player/progression.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/screen_kit/shown_colour.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"

namespace kx {
namespace cells_game {

KX_DEFINE_TYPE_ID(TrophyTooltipControl);

// The name serves twice, for the control and for the scene that gives the tooltip its picture. The
// control is fitted to that scene before the label is made, because the label takes its size from
// it. It starts out not shown.
TrophyTooltipControl::TrophyTooltipControl(user_interface::UserInterfaceContext* context, const std::string& name,
                                           const std::wstring& text)
    : BaseTooltipControl(context, name) {
    shown = false;
    offset = mathematics::Vector2f(32.0f, 32.0f);
    flip = false;
    // Used just to build the picture; its controls stay behind as children of the tooltip.
    base_game::LayeredControls layers(context, this, shop_screen::scene(name));
    fit_control_to_layers(layers, *this);
    auto label = make_shop_label(context, 16, 18, shown_colour(78.0f / 255.0f, 44.0f / 255.0f, 3.0f / 255.0f, 1.0f));
    label->set_name("tooltip text");
    label->set_position(mathematics::Vector2f(0.0f, -2.0f));
    label->set_size(size());
    label->set_text(text);
    add_child(label);
}

TrophyTooltipControl::~TrophyTooltipControl() = default;

int32_t TrophyTooltipControl::type_id() const { return s_type_id; }

// Wakes the scene's trophy layers, which are named by chapter number, and gives each its tooltip,
// click and hover. Trophies not seen before are also wrapped for a later reveal.
void ShopScreen::set_up_trophies(base_game::LayeredControls& trophies) {
    // Without a levels manager the chapter counts as 0 and no trophy is set up.
    const int32_t chapter = owner_->levels_manager() ? owner_->levels_manager()->current_chapter() : 0;
    // The current chapter is not done yet and gets no trophy: in chapter 4 the loop covers 1, 2
    // and 3.
    for (int32_t n = 1; n < chapter; ++n) {
        const std::string number = std::to_string(n);
        const auto trophy = required_layer(trophies, number, shop_screen::kShopName);
        if (!trophy) continue;
        trophy->set_visible(true);
        auto tooltip = std::make_shared<TrophyTooltipControl>(
            context(), "trophy_tooltip",
            base_game::localized_text(base_game::global_dictionary(), "artifact_" + number, 1));
        attach_tooltip_holder(trophy, "building_tooltip", this, tooltip);
        trophy->set_enabled(true);
        const auto hover = attach_control_animation(trophy, "city_building");
        // "appear" is where the trophy rests. Entering plays on from there, and leaving comes back
        // to the same marker.
        shop_screen::park_at(*hover, "appear");
        // Layers count from 1 and the description screen from 0, so trophy "3" opens index 2.
        const int index = static_cast<int>(n - 1);
        trophy->click_callback = [this, index] { on_trophy_click(index); };
        std::weak_ptr<base_game::AnimationInstance> weak = hover;
        trophy->cursor_enter_callback = [weak] {
            if (const auto instance = weak.lock()) play_forward(*instance);
        };
        // The callback is stored in the trophy itself; a strong pointer would make the trophy hold
        // itself.
        std::weak_ptr<base_game::MaskedControl> weak_trophy = trophy;
        trophy->cursor_leave_callback = [this, weak_trophy] { on_trophy_leave(weak_trophy.lock()); };
        const std::string artefact = "artifact_" + number;
        if (!is_artefact_seen(owner_->progress(), artefact)) {
            mark_new_artefact(trophy);
            // Here it is just queued. It is marked as seen in reveal_new_artefacts, so a page that
            // was built but not revealed leaves it new.
            new_artefacts_.push_back(artefact);
        }
    }
}

// The trophy moves into a holder that fades it in when revealed.
void ShopScreen::mark_new_artefact(const std::shared_ptr<base_game::MaskedControl>& trophy) {
    user_interface::BaseControl* parent = trophy->parent();
    auto holder = std::make_shared<base_game::AnimatedControl>(context(), "holder");
    // The trophy is passed as the reference for the holder's place among the parent's children, so
    // this comes before the trophy is detached.
    if (parent) parent->add_child(holder, trophy);
    user_interface::BaseControl::detach_from_parent(trophy.get());
    holder->add_child(trophy);
    auto appear = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("button"));
    appear->apply_flags = base_game::kApplyDiscreteColours;
    appear->bind("control", holder);
    // The fade is set at its end and turned backward, so playing it runs from "default_end" down
    // to 0. It is not started here but waits in appear_animations_.
    appear->time = shop_screen::marker_time(*appear, "default_end");
    appear->reverse = true;
    appear->apply_at(-1.0f);
    appear_animations_.push_back(appear);
    holder->animation_instance = appear;
    // The holder takes over the trophy's position before the trophy goes to its origin. A trophy
    // at (120, 80) gives a holder at (120, 80) with the trophy at (0, 0) inside, so nothing shifts
    // on the page.
    holder->set_position(control_position(*trophy));
    trophy->set_position(mathematics::Vector2f(0.0f, 0.0f));
    holder->set_size(trophy->size());

    const MaskView mask = shop_screen::mask_view(trophy);
    const uint32_t attempts = trophy->mask ? trophy_sparkle_attempts(mask.width, mask.height) : 0;
    mathematics::Vector2f point;
    for (uint32_t attempt = 0; attempt < attempts; ++attempt) {
        if (!draw_sparkle_point(mask, point)) continue;
        // The sparkles wait in the same list as the fade and start with it. Their delays spread
        // over the whole "default_end" time, at speeds from 0.9 to 1.1.
        appear_animations_.push_back(shop_screen::make_sparkle(context(), *trophy, point, 1.0f, 0.9f, 0.2f));
    }
}

// Starts what mark_new_artefact prepared. Both lists are emptied, so a second call plays nothing
// and makes no sound.
void ShopScreen::reveal_new_artefacts() {
    if (!new_artefacts_.empty())
        add_running_delayed_action([] { shop_screen::play_shop_effect("sfx/sfx_new_artefact.wav"); }, 0.5f);
    // From here on the trophies count as seen, and the next build of the page sets them up without
    // a holder.
    for (const std::string& name : new_artefacts_) mark_artefact_seen(owner_->progress(), name);
    new_artefacts_.clear();
    for (const auto& instance : appear_animations_) {
        instance->end_time = -1.0f;
        instance->playing = true;
    }
    // The list can let go of the instances: the holders and sparkle effects they belong to keep
    // them alive.
    appear_animations_.clear();
}

void ShopScreen::on_trophy_click(int index) {
    fire_event("on_select_trophy");
    owner_->show_artefact_description(static_cast<uint32_t>(index), true);
}

// Plays back to the resting marker and not to 0, which is why it sets the end itself instead of
// calling run. The trophy comes from a weak pointer and may be gone.
void ShopScreen::on_trophy_leave(const std::shared_ptr<base_game::MaskedControl>& trophy) {
    if (!trophy || !trophy->animation_instance) return;
    base_game::AnimationInstance& instance = *trophy->animation_instance;
    instance.reverse = true;
    instance.end_time = shop_screen::marker_or_end(instance, "appear");
    instance.playing = true;
}

} // namespace cells_game
} // namespace kx
