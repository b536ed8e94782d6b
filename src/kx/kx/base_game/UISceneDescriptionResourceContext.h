#pragma once

#include "kx/base_game/ReadableResourceContext.h"
#include "kx/base_game/UISceneDescription.h"

namespace kx {
namespace base_game {

// Serves UI scenes (type 3503).
class UISceneDescriptionResourceContext : public ReadableResourceContext<UISceneDescription> {
public:
    using ReadableResourceContext::ReadableResourceContext;
};

} // namespace base_game
} // namespace kx
