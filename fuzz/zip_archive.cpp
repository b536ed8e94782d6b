// Links: kx_file_system
// A zip archive as mounting reads it (no ".cache" beside it), then every
// entry read through its stream.
#include "support/zip_mount.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto disk = std::make_shared<kx_fuzz::MemoryDisk>();
    disk->put(L"/data/archive.bzs", kx_fuzz::text_of(data, size));
    kx_fuzz::mount_and_read(disk, size, false);
    return 0;
}
