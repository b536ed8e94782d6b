#pragma once

#include "kx/base_game/ReadableResourceContext.h"
#include "kx/base_game/SelectionMask.h"

namespace kx {
namespace base_game {

// Serves selection masks (type 3500).
class SelectionMaskResourceContext : public ReadableResourceContext<SelectionMask> {
public:
    using ReadableResourceContext::ReadableResourceContext;
};

} // namespace base_game
} // namespace kx
