/*
 * Carries a control's world colours into the material instance that draws it, and reads the order
 * of the first pass of that instance's material.
 */
#include "kx/user_interface/renderable_colours.h"

#include "kx/image/Color4.h"
#include "kx/render_system/Effect.h"
#include "kx/render_system/Material.h"
#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/MaterialInstance.h"
#include "kx/user_interface/BaseControl.h"

namespace kx {
namespace user_interface {

void copy_owner_colours(const BaseControl& owner, render_system::MaterialInstance& instance) {
    instance.context()->colour = owner.world_colour();
    instance.context()->additive_colour = owner.world_additive_colour();
}

void copy_owner_colours(const BaseControl& owner, render_system::MaterialInstance& instance,
                        const image::Color4f& tint) {
    // The tint multiplies the colour alone; the additive colour is passed on unchanged, so a black
    // tint still leaves the additive part visible.
    instance.context()->colour = owner.world_colour() * tint;
    instance.context()->additive_colour = owner.world_additive_colour();
}

int32_t first_pass_order(const render_system::MaterialInstance& instance) {
    const auto effect = instance.material() ? instance.material()->first_effect() : nullptr;
    // A missing material, a missing effect and an effect without passes all give 16.
    return effect && !effect->passes.empty() ? effect->passes.front().order : 16;
}

} // namespace user_interface
} // namespace kx
