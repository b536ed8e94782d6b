/*
 * Keeps an on/off option as text that reads back to the same value; the comparison is
 * case-sensitive, so "True" gives false.
 */
#include "kx/base_game/OptionsBoolParameter.h"

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(OptionsBoolParameter);

int32_t OptionsBoolParameter::type_id() const { return s_type_id; }

std::string OptionsBoolParameter::to_string() const { return value ? "true" : "false"; }

void OptionsBoolParameter::from_string(const std::string& text) { value = text == "true"; }

} // namespace base_game
} // namespace kx
