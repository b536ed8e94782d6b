/*
 * Draws a slider as a stretched track, a knob placed by the value and, on hover, a glow over the
 * knob. The track is rebuilt when the control is resized, while the knob and glow are placed and
 * rebuilt as they are drawn, so a changed value needs no notice. The three pictures take the
 * owner's colours when those change.
 */
#include "kx/user_interface/SimpleSliderControlRenderable.h"

#include "kx/user_interface/BaseSliderControl.h"
#include "kx/user_interface/RectanglePrimitive.h"
#include "kx/user_interface/StretchRectanglePrimitive.h"
#include "kx/user_interface/renderable_colours.h"

namespace kx {
namespace user_interface {

KX_DEFINE_TYPE_ID(SimpleSliderControlRenderable);

int32_t SimpleSliderControlRenderable::type_id() const { return s_type_id; }

SimpleSliderControlRenderable::SimpleSliderControlRenderable(const render_system::RenderContext* render_context)
    : track_(std::make_shared<StretchRectanglePrimitive>(render_context, mathematics::Vector2f(27, 143),
                                                         mathematics::Vector2f(103, 27), mathematics::Vector2f(51, 13),
                                                         mathematics::Vector2f(0, 0))),
      knob_(std::make_shared<RectanglePrimitive>(render_context, mathematics::Vector2f(13, 89),
                                                 mathematics::Vector2f(33, 33))),
      hover_knob_(std::make_shared<RectanglePrimitive>(render_context, mathematics::Vector2f(44, 19),
                                                       mathematics::Vector2f(58, 58))) {
    // A starting place only: render moves the glow before drawing it.
    hover_knob_->offset = mathematics::Vector2f(-12, -12);
    hover_knob_->build_geometry();
}

// The copy owns its primitives, so moving the knob of a cloned slider does not move the
// original's.
SimpleSliderControlRenderable::SimpleSliderControlRenderable(const SimpleSliderControlRenderable& other)
    : BaseSliderControlRenderable(other), track_(std::make_shared<StretchRectanglePrimitive>(*other.track_)),
      knob_(std::make_shared<RectanglePrimitive>(*other.knob_)),
      hover_knob_(std::make_shared<RectanglePrimitive>(*other.hover_knob_)) {}

SimpleSliderControlRenderable::~SimpleSliderControlRenderable() = default;

std::shared_ptr<render_system::BaseRenderable> SimpleSliderControlRenderable::on_clone() const {
    return std::shared_ptr<SimpleSliderControlRenderable>(new SimpleSliderControlRenderable(*this));
}

void SimpleSliderControlRenderable::render(render_system::DrawState& state) {
    auto* slider = dynamic_cast<BaseSliderControl*>(owner());
    if (!slider) return;
    // At width 220 the travel is 200: value 0 puts the knob's left edge at -10, value 0.5 at 90
    // and value 1 at 190, where its 33 pixels reach just past the right end.
    const float travel = slider->size().x - 20.0f;
    track_->draw(state);
    knob_->offset = mathematics::Vector2f(travel * slider->value() - 10.0f, -7.0f);
    // The offset is baked into the vertices, so without this the knob would be drawn at its last
    // place.
    knob_->build_geometry();
    knob_->draw(state);
    if (slider->is_hovered()) {
        // Both coordinates are the knob's less 12, about half of 58 - 33, which keeps the glow
        // centred on the knob.
        hover_knob_->offset = mathematics::Vector2f(travel * slider->value() - 22.0f, -19.0f);
        hover_knob_->build_geometry();
        hover_knob_->draw(state);
    }
}

void SimpleSliderControlRenderable::on_control_resized() {
    if (!owner()) return;
    // The offset is taken off so that offset and size together span the control: an offset of 4 in
    // a width of 220 leaves 216.
    track_->size = owner()->size() - track_->offset;
    track_->build_geometry();
}

void SimpleSliderControlRenderable::on_control_colour_changed() {
    if (!owner()) return;
    copy_owner_colours(*owner(), *track_->material_instance());
    copy_owner_colours(*owner(), *knob_->material_instance());
    copy_owner_colours(*owner(), *hover_knob_->material_instance());
}

} // namespace user_interface
} // namespace kx
