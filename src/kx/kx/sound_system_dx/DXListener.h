#pragma once

#include "kx/sound_system/BaseListener.h"

namespace kx {
namespace sound_system_dx {

// Sits between the engine's base and the output-specific implementation; adds nothing.
class DXListener : public sound_system::BaseListener {
public:
    using sound_system::BaseListener::BaseListener;
};

} // namespace sound_system_dx
} // namespace kx
