#pragma once

#include "platform/window/CursorImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {
namespace window {

// A ".cur" (or ".ico") picture file: the largest picture of its directory,
// stored as a PNG or as a bitmap with colour and mask. Empty when damaged.
std::optional<CursorImage> read_cursor(const uint8_t* data, size_t size);

// A RIFF "ACON" animated cursor: its frames (each a ".cur"), steps and rates.
// Empty when damaged.
std::optional<CursorAnimation> read_animated_cursor(const uint8_t* data, size_t size);

// Either kind, told apart by the content; a still cursor becomes one step.
std::optional<CursorAnimation> read_cursor_file(const std::string& path_utf8);

} // namespace window
} // namespace platform
