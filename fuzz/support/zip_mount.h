#pragma once

#include "support/fuzz_support.h"

#include "kx/Exception.h"
#include "kx/file_system_pc/ZipStorage.h"

#include <exception>

namespace kx_fuzz {

// Mounts "/data/archive.bzs" of the disk as the zip file system does (its
// ".cache" index when usable, else the archive itself), then reads every entry
// through its stream. with_index: only the index may give the entries.
inline void mount_and_read(std::shared_ptr<MemoryDisk> disk, uint64_t archive_length, bool with_index) {
    kx::file_system_pc::storages::ZipStorage storage(disk, L"/data/archive.bzs");
    try {
        if (!storage.load_index()) {
            if (with_index) return;
            storage.scan();
        }
    } catch (const kx::Exception&) {
        return;
    } catch (const std::exception&) {
        return;
    }
    for (const auto& entry : storage.entries()) {
        KX_FUZZ_CHECK(entry.offset <= archive_length && entry.size <= archive_length - entry.offset);
        auto stream = storage.open_input_stream(&entry);
        KX_FUZZ_CHECK(stream != nullptr);
        KX_FUZZ_CHECK(drain(*stream) == entry.size);
    }
}

} // namespace kx_fuzz
