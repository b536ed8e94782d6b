/*
 * Gives menu screens access to the profiles that copes with a missing provider or manager, along
 * with a click sound, a backdrop and a channel for logged events. required_layer reports its
 * misses through that channel, whose sink is shared by the whole process and guarded by a mutex.
 */
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/BackShadeRenderable.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/sound_effects.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <cstdio>
#include <mutex>

namespace kx {
namespace cells_game {

namespace {

std::mutex g_sink_mutex;
std::function<void(const std::string&)> g_sink;

} // namespace

// The pointer is borrowed: the caller shares no ownership, so fetch it anew for each use and do
// not store it.
base_game::ProfilesManager* profiles_manager() {
    std::shared_ptr<base_game::ProfilesManagerProvider> provider = base_game::ProfilesManagerProvider::instance();
    return provider ? provider->manager().get() : nullptr;
}

size_t profile_count() {
    base_game::ProfilesManager* manager = profiles_manager();
    return manager ? manager->names().size() : 0;
}

void save_profiles() {
    if (std::shared_ptr<base_game::ProfilesManagerProvider> provider = base_game::ProfilesManagerProvider::instance()) {
        if (provider->manager()) provider->save();
    }
}

bool& developer_cheats() {
    static bool enabled = false;
    return enabled;
}

void play_button_sound() { base_game::play_sound(base_game::sfx_volume(), "sfx/sfx_button.wav"); }

void report_menu_event(const std::string& text) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard<std::mutex> lock(g_sink_mutex);
        // The sink is copied under the lock and called after it is released, so a sink may itself
        // report an event or replace the sink without deadlock.
        sink = g_sink;
    }
    if (sink) sink(text);
    else std::fprintf(stderr, "menu: %s\n", text.c_str());
}

void add_back_shade(user_interface::BaseControl& dialog) {
    user_interface::UserInterfaceContext* context = dialog.context();
    auto background = std::make_shared<user_interface::BaseControl>("background", context);
    background->set_renderable(
        std::make_shared<base_game::BackShadeRenderable>(context ? context->render_context().get() : nullptr));
    // The size is copied once, so the dialog needs its final size before this call.
    background->set_size(dialog.size());
    dialog.add_child(background);
}

std::shared_ptr<base_game::MaskedControl> required_layer(const base_game::LayeredControls& layers,
                                                         const std::string& name, const std::string& owner) {
    std::shared_ptr<base_game::MaskedControl> layer = layers.find(name);
    if (!layer) report_menu_event(owner + " lacks the layer \"" + name + "\"");
    return layer;
}

// An empty function brings back the output to stderr.
void set_menu_event_sink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(g_sink_mutex);
    g_sink = std::move(sink);
}

} // namespace cells_game
} // namespace kx
