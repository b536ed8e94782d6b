#pragma once

#include <string>

namespace kx {
namespace base_game {

// Wide names (player names and the like) stored in XML attributes as plain ASCII:
// "%" and four upper-case hexadecimal digits per UTF-16 unit, lowest digit first.
std::string encode_name(const std::wstring& name);

// The reverse; a tail shorter than five characters is ignored, and text that the
// encoder did not make decodes to meaningless units without an error.
std::wstring decode_name(const std::string& text);

} // namespace base_game
} // namespace kx
