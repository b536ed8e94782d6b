#pragma once

#include <memory>

namespace kx {
namespace graphics {
class BasePrimitive;
} // namespace graphics

namespace render_system {

class Material;
struct DrawState;
struct MaterialContext;

// A shared material with a context of one drawable's own.
class MaterialInstance {
public:
    explicit MaterialInstance(std::shared_ptr<Material> material);
    // Shares the material; the copy gets its own copy of the context.
    MaterialInstance(const MaterialInstance& other);
    MaterialInstance& operator=(const MaterialInstance&) = delete;
    ~MaterialInstance();

    std::shared_ptr<MaterialInstance> clone() const;

    // Applies every pass of the material's first effect; each draws the primitive once.
    void render(DrawState& state, graphics::BasePrimitive& primitive);

    const std::shared_ptr<Material>& material() const { return material_; }
    const std::shared_ptr<MaterialContext>& context() const { return context_; }

private:
    std::shared_ptr<Material> material_;
    std::shared_ptr<MaterialContext> context_;
};

} // namespace render_system
} // namespace kx
