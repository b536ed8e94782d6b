/*
 * Builds the result overlay from scene descriptions and keeps its fireworks going. The constructor
 * adds the parts in order, the shade, the firework layer and then the panel, and fills named panel
 * layers with the figures it is given. Updates count down to the next launch, and a launched
 * firework takes itself off its layer when its animation ends. A left-button release sets the
 * closed flag, runs the callback and then pops the overlay.
 */
#include "cells_game/cells_level/CellsLevelResultDialog.h"

#include "cells_game/screen_kit/FrameListControl.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/frame_list_resources.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/sound_effects.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLFile.h"

#include <cmath>

namespace kx {
namespace cells_game {

namespace {

using user_interface::BaseControl;

// The channels are 8-bit values over 255, as Color4f takes fractions. The figures put up by
// show_number wear this colour.
const image::Color4f kFigureColour(11.0f / 255.0f, 11.0f / 255.0f, 130.0f / 255.0f, 1.0f);

// A non-negative draw gives 0 to 1 with both ends possible, in steps of 0.0001: there are 10001
// remainders, and 10000 becomes exactly 1.
float fraction() { return static_cast<float>(system_tools::random_int() % 10001) / 10000.0f; }

// The named layer serves as a placeholder: it loses its own picture and gets a text of its size as
// a child, so the scene decides where a number stands. A name the scene lacks is passed over.
void show_number(const base_game::LayeredControls& layers, const std::string& name, int32_t size, bool numeric,
                 uint8_t alignment, int32_t value) {
    const auto layer = layers.find(name);
    if (!layer) return;
    layer->set_visible(true);
    layer->set_renderable(nullptr);
    auto text = std::make_shared<NumericTextControl>(layer->context(), "text", "Lithos Pro", size, numeric);
    text->alignment_flags = alignment;
    text->set_colour(kFigureColour);
    text->set_size(layer->size());
    text->set_value(value, -1.0f);
    layer->add_child(text);
}

} // namespace

// The sign of the chapter picks the panel: 0 and up gives the chapter's name and sign, a negative
// one the plain panel. The callback is moved in and may be empty, as closing tests it first.
CellsLevelResultDialog::CellsLevelResultDialog(std::function<void()> result_callback,
                                               user_interface::UserInterfaceContext* context,
                                               const mathematics::Vector2f& size, int32_t chapter, int32_t gold,
                                               int32_t silver, int32_t longest_chain, int32_t best_combo,
                                               int32_t coins)
    : base_game::BaseScreenControl(context, "CellsLevelResultDialog"), result_callback_(std::move(result_callback)) {
    set_size(size);
    add_back_shade(*this);
    fireworks_ = std::make_shared<BaseControl>("back", context);
    fireworks_->set_size(size);
    fireworks_->set_enabled(false);
    // Added before the panel's layers are built under this dialog, which keeps the bursts behind
    // the panel.
    add_child(fireworks_);

    // Built with no parent: its layers are a stock from which the chapter's sign is cloned, and
    // they are not shown themselves.
    base_game::LayeredControls signs(context, nullptr, base_game::get_ui_scene_description("chapters_signs"));
    base_game::LayeredControls panel(context, this, base_game::get_ui_scene_description("result_level_campaign"));
    disable_all_layers(panel);
    // Chapter 3 fills the layers gold_0 and silver_0, chapter -1 fills gold_1 and silver_1.
    const std::string suffix = chapter >= 0 ? "_0" : "_1";
    if (chapter < 0) {
        if (const auto plain = panel.find("res_1")) plain->set_visible(true);
    } else {
        if (const auto end = panel.find("res_0")) end->set_visible(true);
        // The names are counted one lower than the signs: chapter 3 reads chapter_name_2 here,
        // while its sign is looked up as 3 below.
        const std::wstring chapter_name =
            base_game::localized_text(base_game::global_dictionary(), "chapter_name_" + std::to_string(chapter - 1), 1);
        if (const auto host = panel.find("artefact_name")) {
            host->set_visible(true);
            host->set_renderable(nullptr);
            auto text = std::make_shared<user_interface::TrueTypeTextControl>(context, "text", "Lithos Pro", 16, false);
            text->alignment_flags = kAnchorHorizontalCentre | kAnchorVerticalCentre;
            text->set_colour(image::Color4f(1.0f / 255.0f, 1.0f / 255.0f, 105.0f / 255.0f, 1.0f));
            text->set_size(host->size());
            text->set_text(chapter_name);
            host->add_child(text);
        }
        if (const auto frame = panel.find("artefact")) {
            frame->set_visible(true);
            frame->set_renderable(nullptr);
            if (const auto sign_source = signs.find(std::to_string(chapter))) {
                BaseControl::Pointer sign = sign_source->clone();
                // Maps the centre of the signs' scene onto the centre of the frame. With a scene
                // 800 wide and a frame 200 wide the shift is 300, so a sign at x 350 lands at 50.
                // Rounding keeps the shift in whole units.
                const mathematics::Vector2f shift(
                    std::round((static_cast<float>(signs.scene_width()) - frame->size().x) / 2.0f),
                    std::round((static_cast<float>(signs.scene_height()) - frame->size().y) / 2.0f));
                sign->set_position(control_position(*sign_source) - shift);
                sign->set_visible(true);
                frame->add_child(sign);
            }
            auto effect = std::make_shared<base_game::AnimatedControl>(context, "chapter sign effect");
            base_game::LayeredControls sparks(context, effect.get(),
                                              base_game::get_ui_scene_description("particles_new1"));
            auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("common_effect1"));
            sparks.instantiate_animation_copies(*instance);
            // Layers are bound under their own names, so renaming one in the scene means renaming
            // its track in the animation too.
            for (const auto& layer : sparks.controls()) instance->bind_by_control_name(layer, layer->name());
            instance->start_delay = 0.5f;
            instance->apply_at(-1.0f);
            instance->end_time = -1.0f;
            instance->playing = true;
            effect->animation_instance = instance;
            effect->set_position(
                mathematics::Vector2f(std::round(frame->size().x / 2.0f), std::round(frame->size().y / 2.0f)));
            frame->add_child(effect);
        }
    }
    const uint8_t right = kAnchorRight | kAnchorVerticalCentre;
    // Gold and silver have layers of their own on either panel, hence the suffix; data_0 to data_2
    // are shared by both.
    show_number(panel, "gold" + suffix, 50, true, right, gold);
    show_number(panel, "silver" + suffix, 50, true, right, silver);
    // The figures end where the amounts end: one column of numbers, not two.
    show_number(panel, "data_0", 34, false, right, longest_chain);
    show_number(panel, "data_1", 34, false, right, best_combo);
    show_number(panel, "data_2", 34, false, right, coins);
    // Loads the two lists that on_update picks from, so the names have to match those there. The
    // loaders are not added to the dialog and die at the end of each turn.
    for (const char* list : {"fw40/fw40", "fw30/fw30"}) {
        FrameListControl loader(context, "");
        if (const auto document = get_frame_list_xml(list)) loader.load(*document);
    }
}

CellsLevelResultDialog::~CellsLevelResultDialog() = default;

// The countdown starts at 0, so the first update with a positive dt launches at once. An update
// launches at most one firework, however long dt is, and the time overshot is dropped.
void CellsLevelResultDialog::on_update(float dt) {
    base_game::BaseScreenControl::on_update(dt);
    countdown_ -= dt;
    if (countdown_ >= 0.0f) return;
    // In a dialog of 800 by 600, y falls between -50 and 450 and x between -100 and 500, so a
    // firework may be placed partly past the left or top edge.
    const float y = fraction() * (size().y - 100.0f) - 50.0f;
    const float x = fraction() * (size().x - 200.0f) - 100.0f;
    const char* name = (system_tools::random_int() % 2) != 0 ? "fw40/fw40" : "fw30/fw30";
    const float speed = 1.0f + 0.25f * fraction();
    launch_firework(name, mathematics::Vector2f(x, y), speed, 0.0f);
    // The next launch comes 0.25 to 0.5 later, drawn anew every time.
    countdown_ = 0.25f + 0.25f * fraction();
}

void CellsLevelResultDialog::launch_firework(const std::string& name, const mathematics::Vector2f& position,
                                             float speed, float start_delay) {
    auto firework = std::make_shared<FrameListControl>(context(), name);
    if (const auto document = get_frame_list_xml(name)) firework->load(*document);
    firework->speed = speed;
    firework->start_delay = start_delay;
    firework->repeats = 1;
    firework->set_enabled(false);
    firework->set_position(mathematics::Vector2f(std::round(position.x), std::round(position.y)));
    // The callback is stored in the firework itself, so a shared pointer in it would keep the
    // firework alive for good. The lock holds it while it is being detached.
    std::weak_ptr<FrameListControl> weak = firework;
    firework->end_callback = [weak] {
        if (const auto held = weak.lock()) BaseControl::detach_from_parent(held.get());
    };
    fireworks_->add_child(firework);
}

// The base class sees every message first, even those that do not close the dialog. Releases
// before the dialog is shown are ignored and leave it open.
void CellsLevelResultDialog::on_cursor_message(const user_interface::Message& message, int32_t hit_state) {
    BaseButtonControl::on_cursor_message(message, hit_state);
    // Closing fades the dialog out; releases during the fade must not close it twice.
    if (closed_ || message.kind != user_interface::kLeftButtonUp || !is_shown()) return;
    closed_ = true;
    base_game::play_sound(1.0f, "sfx/sfx_button.wav");
    // A copy is called, so the function object stays whole even if the callback touches the
    // dialog's own. It runs before the pop, and without a screens manager it is all that happens.
    if (const std::function<void()> callback = result_callback_) callback();
    if (base_game::BaseScreensManager* manager = screens_manager()) manager->pop_overlay();
}

} // namespace cells_game
} // namespace kx
