#pragma once

#include "kx/resource_manager/BaseResourceStreamManager.h"
#include "kx/resource_manager/ResourceId.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace kx {
namespace base_game {

// Replacing a saved file without ever losing it. The new content is written to a
// temporary file of the same type (so in the same folder), flushed, closed and
// checked; only then does it take the target's place, in one step. Whatever goes
// wrong, the target keeps its old content and the temporary file is removed.
//
// write fills the stream and answers whether it could produce the whole content.
// On success, written_size (when given) receives the number of bytes written.
bool replace_through_temporary_file(resource_manager::BaseResourceStreamManager& streams,
                                    const resource_manager::ResourceId& target,
                                    const std::string& temporary_name,
                                    const std::function<bool(std::ostream&)>& write,
                                    uint32_t* written_size = nullptr);

} // namespace base_game
} // namespace kx
