#pragma once

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/SelectionMask.h"
#include "kx/mathematics/Vector2.h"

#include <memory>
#include <string>

namespace kx {
namespace graphics {
class BaseTexture;
} // namespace graphics

namespace base_game {

class MaskedControlRenderable;

// The picture control of a UI scene item: draws a rectangle of a texture and,
// with a mask, takes only the clicks that land on the mask's set pixels.
class MaskedControl : public AnimatedControl {
    KX_DECLARE_TYPE_ID();

public:
    // Without a picture the control has no renderable.
    MaskedControl(std::shared_ptr<SelectionMask> mask, user_interface::UserInterfaceContext* context,
                  const mathematics::Vector2f& source_position, const mathematics::Vector2f& source_size,
                  const std::shared_ptr<graphics::BaseTexture>& picture, const std::string& name);
    // No mask; a renderable without a picture of its own, for set_picture.
    MaskedControl(user_interface::UserInterfaceContext* context, const std::string& name);
    // Shares the mask; the renderable is cloned.
    MaskedControl(const MaskedControl& other);
    ~MaskedControl() override;

    bool hit_test(const mathematics::Vector2f& point) override;
    int32_t type_id() const override;
    Pointer on_clone() const override;

    // The texture drawn; null without one.
    graphics::BaseTexture* picture() const;
    // The source position stays. The caller then sets the size, which rebuilds the quad.
    void set_picture(const mathematics::Vector2f& source_size, const mathematics::Vector2f& picture_offset,
                     const std::shared_ptr<graphics::BaseTexture>& texture);

    std::shared_ptr<MaskedControlRenderable> masked_renderable() const;
    // Whether the point lies on the part of the picture drawn outside the
    // rectangle (a negative picture offset).
    bool in_picture_beyond_rectangle(const mathematics::Vector2f& point) const;

    // Empty: hit by the rectangle only.
    std::shared_ptr<SelectionMask> mask;
    // Where the mask's top-left pixel lies from the rectangle's top-left corner.
    mathematics::Vector2f mask_offset;
};

} // namespace base_game
} // namespace kx
