#pragma once

#include "kx/user_interface/SimpleCheckBoxRenderable.h"

namespace kx {
namespace user_interface {

// A check box drawn as a round option mark, a dot in it when chosen: for
// boxes of which only one can be chosen, which square ticks would offer all.
class OptionMarkRenderable : public SimpleCheckBoxRenderable {
public:
    KX_DECLARE_TYPE_ID();
    int32_t type_id() const override;

    explicit OptionMarkRenderable(const render_system::RenderContext* render_context);

    std::shared_ptr<render_system::BaseRenderable> on_clone() const override;

protected:
    OptionMarkRenderable(const OptionMarkRenderable& other) = default;
};

} // namespace user_interface
} // namespace kx
