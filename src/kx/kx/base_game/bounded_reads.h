#pragma once

#include "kx/resource_manager/BinaryReader.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace kx {
namespace base_game {

// Bytes between the read position and the end of a seekable stream; the
// largest value when the stream cannot tell. Counts and lengths read from a
// file are checked against it before anything is allocated for them.
uint64_t bytes_left(std::istream& stream);

// Reads exactly count bytes into out, growing it as the bytes arrive, so a
// damaged length never allocates more than the stream delivers. False when
// the stream ends first or count is above budget.
bool read_exact(resource_manager::BinaryReader& reader, uint64_t count, uint64_t budget, std::string& out);
bool read_exact(resource_manager::BinaryReader& reader, uint64_t count, uint64_t budget, std::vector<uint8_t>& out);

} // namespace base_game
} // namespace kx
