/*
 * Chooses and draws a hero's face from nose, mouth and eyes layers. The counts come from the
 * shared configuration, and the index functions step or pick within them. build_face_scene hangs a
 * scaled face scene under a host layer with everything hidden; show_face then reveals the three
 * layers that match the indices. A screen may hold a male and a female face at once, of which
 * show_face leaves at most one visible.
 */
#include "cells_game/player/hero_face.h"

#include "cells_game/player/GameConfig.h"
#include "cells_game/screen_kit/layered_buttons.h"

#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface/BaseControl.h"

namespace kx {
namespace cells_game {

namespace {

uint32_t config_count(const std::string& key) {
    // The shared configuration is made by its first user, and again after a reset.
    if (!GameConfig::instance()) GameConfig::load();
    const std::shared_ptr<GameConfig> config = GameConfig::instance();
    const int value = config ? config->get_int(key) : 0;
    // A negative value would become a huge count when cast, so it is turned into 0, as is an
    // absent configuration.
    return value > 0 ? static_cast<uint32_t>(value) : 0u;
}

void show_face_layer(base_game::LayeredControls& layers, const std::string& name) {
    if (std::shared_ptr<base_game::MaskedControl> layer = layers.find(name)) layer->set_visible(true);
}

} // namespace

FaceCounts face_counts(bool is_male) {
    const std::string prefix = is_male ? "male_face@" : "female_face@";
    FaceCounts counts;
    counts.nose = config_count(prefix + "nose");
    counts.mouth = config_count(prefix + "mouth");
    counts.eyes = config_count(prefix + "eyes");
    return counts;
}

uint32_t face_index_left(uint32_t index, uint32_t count) {
    if (count == 0) return 0;
    // With 5 variants, 0 wraps to 4 and 3 goes to 2. The zero count is handled above, since count
    // - 1 would wrap around.
    return index == 0 ? count - 1 : index - 1;
}

// With 5 variants, 4 goes to 0. An index beyond the count and a count of zero also end at 0.
uint32_t face_index_right(uint32_t index, uint32_t count) { return index + 1 < count ? index + 1 : 0; }

uint32_t face_index_random(uint32_t count) {
    // The cast precedes the remainder: a negative number would otherwise give a negative
    // remainder. The zero count is tested first to avoid dividing by zero.
    return count == 0 ? 0 : static_cast<uint32_t>(system_tools::random_int()) % count;
}

const char* face_scene_name(bool is_male) { return is_male ? "tarvo_face" : "tarvina_face"; }

std::shared_ptr<base_game::LayeredControls> build_face_scene(const base_game::LayeredControls& screen_layers,
                                                             const std::string& host_name,
                                                             const std::string& face_scene) {
    std::shared_ptr<base_game::MaskedControl> host = screen_layers.find(host_name);
    if (!host) return nullptr;
    // The host's own picture is removed and the host shown, so it serves purely as a carrier for
    // the face.
    host->set_renderable(nullptr);
    host->set_visible(true);
    const std::shared_ptr<base_game::UISceneDescription> scene = base_game::get_ui_scene_description(face_scene);
    // One face scene serves the editors' large hosts and the figures' small
    // heads, so it is drawn at its host's size; the figure's animations move
    // the host, never this frame.
    auto frame = std::make_shared<user_interface::BaseControl>("face_frame", host->context());
    // A host 100 wide and a scene 200 wide give a horizontal factor of 0.5; height is scaled
    // separately, so proportions follow the host. The test avoids dividing by zero.
    if (scene && scene->width() > 0 && scene->height() > 0)
        frame->set_linear_part(host->size().x / float(scene->width()), 0.0f, 0.0f, host->size().y / float(scene->height()));
    frame->hit_transparent = true;
    host->add_child(frame);
    // The layers get the frame as a raw pointer, so it must outlive this function's shared_ptr;
    // the host has been given it as a child beforehand.
    auto face = std::make_shared<base_game::LayeredControls>(host->context(), frame.get(), scene);
    hide_all_layers(*face);
    return face;
}

void show_face(base_game::LayeredControls* male_face, base_game::LayeredControls* female_face, bool is_male,
               const FaceIndices& face) {
    // Both faces are hidden first, so a change of gender or index leaves no earlier layer showing.
    if (male_face) hide_all_layers(*male_face);
    if (female_face) hide_all_layers(*female_face);
    base_game::LayeredControls* shown = is_male ? male_face : female_face;
    if (!shown) return;
    // Nose 2 shows the layer "noses_2"; an index without a layer shows nothing for that feature.
    show_face_layer(*shown, "noses_" + std::to_string(face.nose));
    show_face_layer(*shown, "lips_" + std::to_string(face.mouth));
    show_face_layer(*shown, "eyes_" + std::to_string(face.eyes));
}

} // namespace cells_game
} // namespace kx
