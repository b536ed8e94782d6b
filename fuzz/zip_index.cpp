// Links: kx_file_system
// The ".cache" index beside an archive, as mounting reads it, then every
// entry it lists read through its stream.
#include "support/zip_mount.h"

namespace {
// The index is checked against the archive's length only, so any bytes do.
constexpr size_t kArchiveLength = 4096;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto disk = std::make_shared<kx_fuzz::MemoryDisk>();
    disk->put(L"/data/archive.bzs", std::string(kArchiveLength, 'z'));
    disk->put(L"/data/archive.bzs.cache", kx_fuzz::text_of(data, size));
    kx_fuzz::mount_and_read(disk, kArchiveLength, true);
    return 0;
}
