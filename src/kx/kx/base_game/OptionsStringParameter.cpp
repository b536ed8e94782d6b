/*
 * Keeps an option's text unchanged in both directions, so empty text and spaces survive and no
 * input is rejected.
 */
#include "kx/base_game/OptionsStringParameter.h"

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(OptionsStringParameter);

int32_t OptionsStringParameter::type_id() const { return s_type_id; }

std::string OptionsStringParameter::to_string() const { return value; }

void OptionsStringParameter::from_string(const std::string& text) { value = text; }

} // namespace base_game
} // namespace kx
