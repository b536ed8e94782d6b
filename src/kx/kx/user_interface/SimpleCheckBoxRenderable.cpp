/*
 * Draws a check box from three pictures: one for each state and a glow laid over it on hover. The
 * constructors choose the pictures and place the glow once; render asks the owner for its state
 * each time, so a change of state needs no rebuild. Colours arrive separately, copied from the
 * owner to the three material instances when they change.
 */
#include "kx/user_interface/SimpleCheckBoxRenderable.h"

#include "kx/user_interface/BaseCheckboxControl.h"
#include "kx/user_interface/RectanglePrimitive.h"
#include "kx/user_interface/renderable_colours.h"

namespace kx {
namespace user_interface {

KX_DEFINE_TYPE_ID(SimpleCheckBoxRenderable);

int32_t SimpleCheckBoxRenderable::type_id() const { return s_type_id; }

// The glow is 58 wide over a picture 38 wide, so an offset of -10, half the difference, centres
// it.
SimpleCheckBoxRenderable::SimpleCheckBoxRenderable(const render_system::RenderContext* render_context)
    : SimpleCheckBoxRenderable(render_context, Pictures{{69, 85}, {130, 85}, {38, 38}, {136, 18}, {58, 58}, {-10, -10}}) {}

SimpleCheckBoxRenderable::SimpleCheckBoxRenderable(const render_system::RenderContext* render_context,
                                                   const Pictures& pictures)
    : unchecked_(std::make_shared<RectanglePrimitive>(render_context, pictures.unchecked, pictures.size)),
      checked_(std::make_shared<RectanglePrimitive>(render_context, pictures.checked, pictures.size)),
      hover_(std::make_shared<RectanglePrimitive>(render_context, pictures.hover, pictures.hover_size)) {
    hover_->offset = pictures.hover_offset;
    // The primitive built itself before it had this offset; without a rebuild the glow would be
    // drawn off centre.
    hover_->build_geometry();
}

// Each picture is copied and not shared, so colouring one check box leaves its clone alone.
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
    // With no owner, or one that is not a check box, there is no state to show.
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
