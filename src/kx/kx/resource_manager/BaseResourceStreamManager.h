#pragma once

#include "kx/resource_manager/ResourceId.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace kx {
namespace resource_manager {

// Opens the files of resource ids. A stream that cannot be opened is an empty
// pointer, never a stream in a failed state.
class BaseResourceStreamManager {
public:
    virtual ~BaseResourceStreamManager() = default;

    virtual std::shared_ptr<std::istream> open_input_stream(const ResourceId& id) = 0;
    virtual std::shared_ptr<std::ostream> open_output_stream(const ResourceId& id) = 0;
    virtual std::shared_ptr<std::wistream> open_wide_input_stream(const ResourceId& id) = 0;
    virtual std::shared_ptr<std::wostream> open_wide_output_stream(const ResourceId& id) = 0;
    virtual std::wstring url(const ResourceId& id) = 0;
    virtual std::wstring folder_url(int32_t type) = 0;
    // True when the file exists; time receives its last write (calendar seconds).
    virtual bool exists(const ResourceId& id, int64_t& time) = 0;
};

} // namespace resource_manager
} // namespace kx
