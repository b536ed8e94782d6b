#include "kx/user_interface/SimpleCheckBoxRenderable.h"

#include "kx/user_interface/BaseCheckboxControl.h"
#include "kx/user_interface/RectanglePrimitive.h"
#include "kx/user_interface/renderable_colours.h"

namespace kx {
namespace user_interface {

KX_DEFINE_TYPE_ID(SimpleCheckBoxRenderable);

int32_t SimpleCheckBoxRenderable::type_id() const { return s_type_id; }

SimpleCheckBoxRenderable::SimpleCheckBoxRenderable(const render_system::RenderContext* render_context)
    : unchecked_(std::make_shared<RectanglePrimitive>(render_context, mathematics::Vector2f(69, 85),
                                                      mathematics::Vector2f(38, 38))),
      checked_(std::make_shared<RectanglePrimitive>(render_context, mathematics::Vector2f(130, 85),
                                                    mathematics::Vector2f(38, 38))),
      hover_(std::make_shared<RectanglePrimitive>(render_context, mathematics::Vector2f(136, 18),
                                                  mathematics::Vector2f(58, 58))) {
    hover_->offset = mathematics::Vector2f(-10, -10);
    hover_->build_geometry();
}

SimpleCheckBoxRenderable::SimpleCheckBoxRenderable(const SimpleCheckBoxRenderable& other)
    : BaseCheckBoxControlRenderable(other), unchecked_(std::make_shared<RectanglePrimitive>(*other.unchecked_)),
      checked_(std::make_shared<RectanglePrimitive>(*other.checked_)),
      hover_(std::make_shared<RectanglePrimitive>(*other.hover_)) {}

SimpleCheckBoxRenderable::~SimpleCheckBoxRenderable() = default;

std::shared_ptr<render_system::BaseRenderable> SimpleCheckBoxRenderable::on_clone() const {
    return std::shared_ptr<SimpleCheckBoxRenderable>(new SimpleCheckBoxRenderable(*this));
}

void SimpleCheckBoxRenderable::render(render_system::DrawState& state) {
    auto* box = dynamic_cast<BaseCheckboxControl*>(owner());
    if (!box) return;
    (box->is_checked() ? checked_ : unchecked_)->draw(state);
    if (box->is_hovered()) hover_->draw(state);
}

void SimpleCheckBoxRenderable::on_control_colour_changed() {
    if (!owner()) return;
    for (const auto& picture : {unchecked_, checked_, hover_}) copy_owner_colours(*owner(), *picture->material_instance());
}

} // namespace user_interface
} // namespace kx
