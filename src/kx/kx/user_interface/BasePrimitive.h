#pragma once

#include "kx/mathematics/Vector2.h"

namespace kx {
namespace user_interface {

// Geometry builder of a drawable; the offset places it in the owning
// control's space, and owners move it by setting the offset and rebuilding.
class BasePrimitive {
public:
    virtual ~BasePrimitive() = default;
    virtual void build_geometry() {}

    mathematics::Vector2f offset;
};

} // namespace user_interface
} // namespace kx
