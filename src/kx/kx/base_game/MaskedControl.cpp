/*
 * Decides which points hit a picture control and hands the drawing to a MaskedControlRenderable. A
 * point first has to pass the base class's test or lie on picture drawn outside the rectangle;
 * with a mask it is then moved into mask pixels and tested there. The picture calls look the
 * renderable up through masked_renderable() each time, so they give null or do nothing when the
 * control has none of that type.
 */
#include "kx/base_game/MaskedControl.h"

#include "kx/base_game/MaskedControlRenderable.h"
#include "kx/graphics/BaseTexture.h"
#include "kx/mathematics/truncate_to_int.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(MaskedControl);

namespace {

const render_system::RenderContext* render_context_of(user_interface::UserInterfaceContext* context) {
    return context ? context->render_context().get() : nullptr;
}

} // namespace

MaskedControl::MaskedControl(std::shared_ptr<SelectionMask> mask_, user_interface::UserInterfaceContext* context,
                             const mathematics::Vector2f& source_position, const mathematics::Vector2f& source_size,
                             const std::shared_ptr<graphics::BaseTexture>& picture, const std::string& name)
    : AnimatedControl(context, name), mask(std::move(mask_)) {
    // Without this renderable picture() gives null and set_picture() does nothing, until a
    // renderable is set.
    if (picture)
        set_renderable(std::make_shared<MaskedControlRenderable>(source_size, render_context_of(context),
                                                                 source_position, picture));
}

MaskedControl::MaskedControl(user_interface::UserInterfaceContext* context, const std::string& name)
    : AnimatedControl(context, name) {
    set_renderable(std::make_shared<MaskedControlRenderable>(render_context_of(context)));
}

MaskedControl::MaskedControl(const MaskedControl& other)
    : AnimatedControl(other), mask(other.mask), mask_offset(other.mask_offset) {}

MaskedControl::~MaskedControl() = default;

bool MaskedControl::hit_test(const mathematics::Vector2f& p) {
    if (!BaseControl::hit_test(p) && !in_picture_beyond_rectangle(p)) return false;
    if (!mask) return true;
    // The margin is also the sampling radius: any sample of the square hits
    // for a margin of 0 or more, all of them must for a negative one. The
    // truncated samples of a row or column form one unbroken range.
    const mathematics::Vector2f o = anchor_offset();
    // From control space to mask pixels: with the corner at (100, 50) and a mask offset of (4, 4),
    // the point (110, 60) becomes (6, 6).
    const float x = p.x - o.x - mask_offset.x, y = p.y - o.y - mask_offset.y;
    // For x = 6, margins of 3 and -3 both sample columns 3 to 9; only the last argument below
    // tells them apart.
    const float r = std::fabs(static_cast<float>(hit_margin));
    using mathematics::truncate_to_int;
    return mask->test_rectangle(truncate_to_int(x - r), truncate_to_int(y - r), truncate_to_int(x + r),
                                truncate_to_int(y + r), hit_margin < 0);
}

bool MaskedControl::in_picture_beyond_rectangle(const mathematics::Vector2f& p) const {
    // The picture is drawn from its offset to the rectangle's far corner: a
    // negative offset draws it up or left of the rectangle.
    const auto r = masked_renderable();
    // One negative offset coordinate is enough to go on; with both at 0 or more no picture lies
    // left of or above the rectangle.
    if (!r || hit_mode == user_interface::kChildHit || (r->picture_offset.x >= 0.0f && r->picture_offset.y >= 0.0f))
        return false;
    const mathematics::Vector2f o = anchor_offset();
    const float m = static_cast<float>(hit_margin);
    // Only a negative coordinate moves an edge: with o at (100, 50) and a picture offset of (-10,
    // 5), left is 90 and top stays 50.
    const float left = o.x + std::min(r->picture_offset.x, 0.0f), top = o.y + std::min(r->picture_offset.y, 0.0f);
    // Near edges count as inside, far edges do not. A positive margin widens all four sides and a
    // negative one narrows them.
    return left <= p.x + m && top <= p.y + m && p.x - m < o.x + size().x && p.y - m < o.y + size().y;
}

int32_t MaskedControl::type_id() const { return s_type_id; }

MaskedControl::Pointer MaskedControl::on_clone() const { return Pointer(new MaskedControl(*this)); }

std::shared_ptr<MaskedControlRenderable> MaskedControl::masked_renderable() const {
    // Null both without a renderable and with one of another type, so callers have to check.
    return std::dynamic_pointer_cast<MaskedControlRenderable>(renderable());
}

graphics::BaseTexture* MaskedControl::picture() const {
    const auto r = masked_renderable();
    return r ? r->picture() : nullptr;
}

void MaskedControl::set_picture(const mathematics::Vector2f& source_size, const mathematics::Vector2f& picture_offset,
                                const std::shared_ptr<graphics::BaseTexture>& texture) {
    const auto r = masked_renderable();
    if (!r) return;
    // The texture changes at once, while the quad keeps its old corners and texture coordinates
    // until rebuild() runs.
    r->set_picture(texture);
    r->source_size = source_size;
    r->picture_offset = picture_offset;
}

} // namespace base_game
} // namespace kx
