#pragma once
// The profile file's saving, switched under the save lock the loader thread
// shares; the save itself is menu_support's.
#include "cells_game/screen_kit/menu_support.h"
#include "kx/base_game/ProfilesManagerProvider.h"

#include <mutex>

namespace kx {
namespace cells_game {

inline void set_profiles_saving(bool enabled) {
    const auto provider = base_game::ProfilesManagerProvider::instance();
    if (!provider) return;
    std::lock_guard<std::recursive_mutex> lock(base_game::ProfilesManagerProvider::save_mutex());
    if (provider->manager()) provider->manager()->set_save_enabled(enabled);
}

} // namespace cells_game
} // namespace kx
