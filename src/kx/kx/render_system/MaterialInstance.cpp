/*
 * Pairs a shared material with a context owned by one instance and draws through both. Render puts
 * the context and primitive into the draw state, from which each pass reads them.
 */
#include "kx/render_system/MaterialInstance.h"

#include "kx/render_system/DrawState.h"
#include "kx/render_system/Effect.h"
#include "kx/render_system/Material.h"
#include "kx/render_system/MaterialContext.h"

namespace kx {
namespace render_system {

MaterialInstance::MaterialInstance(std::shared_ptr<Material> material)
    : material_(std::move(material)), context_(std::make_shared<MaterialContext>()) {}

// The context is copied by value, so colour changes on one instance do not show on the other.
MaterialInstance::MaterialInstance(const MaterialInstance& other)
    : material_(other.material_), context_(std::make_shared<MaterialContext>(*other.context_)) {}

MaterialInstance::~MaterialInstance() = default;

std::shared_ptr<MaterialInstance> MaterialInstance::clone() const { return std::make_shared<MaterialInstance>(*this); }

void MaterialInstance::render(DrawState& state, graphics::BasePrimitive& primitive) {
    state.material_context = context_;
    // A plain pointer that stays in the state after the call, even when there is no effect to draw
    // with.
    state.primitive = &primitive;
    const std::shared_ptr<Effect> effect = material_ ? material_->first_effect() : nullptr;
    if (!effect) return;
    for (EffectPass& pass : effect->passes) pass.apply(state);
}

} // namespace render_system
} // namespace kx
