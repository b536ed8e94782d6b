#pragma once

namespace kx {
namespace file_system_pc {
namespace storages {

// One entry of an archive, as its storage describes it.
class BaseStorageFileData {
public:
    virtual ~BaseStorageFileData() = default;
};

} // namespace storages
} // namespace file_system_pc
} // namespace kx
