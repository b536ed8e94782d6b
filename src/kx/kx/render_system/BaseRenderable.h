#pragma once

#include "kx/mathematics/Matrix4x4.h"
#include "kx/system_tools/type_id.h"

#include <cstdint>
#include <memory>

namespace kx {
namespace render_system {

struct DrawState;

// The drawable of one control.
class BaseRenderable {
    KX_DECLARE_TYPE_ID();

public:
    BaseRenderable() = default;
    BaseRenderable(const BaseRenderable&) = default;
    BaseRenderable& operator=(const BaseRenderable&) = delete;
    virtual ~BaseRenderable() = default;

    virtual int32_t type_id() const;
    virtual std::shared_ptr<BaseRenderable> on_clone() const = 0;
    // Kept for derived renderables; nothing calls it.
    virtual void custom_hook(int32_t argument);
    virtual void render(DrawState& state) = 0;
    // Order of the first pass of the renderable's material.
    virtual int32_t pass_order() const = 0;

    std::shared_ptr<BaseRenderable> clone() const { return on_clone(); }

    // Copied with the renderable; no drawing reads them.
    mathematics::Matrix4x4f transform;
    bool flag = true;
};

} // namespace render_system
} // namespace kx
