/*
 * Supplies the type id and destructor shared by the option values derived from this class.
 */
#include "kx/base_game/BaseOptionsParameter.h"

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(BaseOptionsParameter);

BaseOptionsParameter::~BaseOptionsParameter() = default;

int32_t BaseOptionsParameter::type_id() const { return s_type_id; }

} // namespace base_game
} // namespace kx
