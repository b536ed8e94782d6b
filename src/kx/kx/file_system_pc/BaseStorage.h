#pragma once

#include "kx/file_system_pc/BaseStorageFileData.h"

#include <functional>
#include <iosfwd>
#include <memory>

namespace kx {
namespace file_system_pc {
namespace storages {

// An archive mounted into a file system: a fixed list of entries.
class BaseStorage {
public:
    using FileCallback = std::function<void(const BaseStorageFileData*)>;

    virtual ~BaseStorage() = default;

    // Every entry in list order.
    virtual void for_each_file(const FileCallback& callback) const = 0;
    virtual std::shared_ptr<std::istream> open_input_stream(const BaseStorageFileData* entry) const = 0;
    virtual std::shared_ptr<std::ostream> open_output_stream(const BaseStorageFileData* entry) const = 0;
};

} // namespace storages
} // namespace file_system_pc
} // namespace kx
