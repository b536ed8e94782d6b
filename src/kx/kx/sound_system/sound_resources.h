#pragma once

#include "kx/sound_system/BaseSound2D.h"

#include <memory>
#include <string>

namespace kx {
namespace sound_system {

// The sound of that name from the process-wide resource manager (type 3000, device 0);
// empty when there is none.
std::shared_ptr<BaseSound2D> get_sound_2d(const std::string& name);
// The same, streamed (type 3001): music.
std::shared_ptr<BaseSound2D> get_streamed_sound_2d(const std::string& name);

} // namespace sound_system
} // namespace kx
