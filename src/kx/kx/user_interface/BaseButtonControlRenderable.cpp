/*
 * Gives button renderables their own type id, returned through the virtual type_id.
 */
#include "kx/user_interface/BaseButtonControlRenderable.h"

namespace kx {
namespace user_interface {

KX_DEFINE_TYPE_ID(BaseButtonControlRenderable);

int32_t BaseButtonControlRenderable::type_id() const {
    return s_type_id;
}

} // namespace user_interface
} // namespace kx
