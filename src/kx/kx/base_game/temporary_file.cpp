/*
 * Replaces a resource's file by writing a temporary one first and then putting it in the target's
 * place. The target is touched only after the caller's function has succeeded and the stream has
 * been flushed and closed without error. When a step after opening the stream fails, the temporary
 * file is removed.
 */
#include "kx/base_game/temporary_file.h"

#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system/disk_path.h"
#include "kx/file_system/paths.h"
#include "kx/resource_manager/stream_length.h"
#include "platform/process/FileReplace.h"

#include <fstream>
#include <memory>

namespace kx {
namespace base_game {

namespace {

// The disk path of a "file" URL; empty for anything else, which cannot be
// replaced in one step.
std::string disk_path_of(const std::wstring& url) {
    if (file_system::url_scheme(url) != L"file") {
        return {};
    }
    return file_system::disk_path(file_system::url_path(url));
}

// Takes the stream by value, so this reference to it is gone before the caller replaces or removes
// the file.
bool write_and_close(std::shared_ptr<std::ostream> stream, const std::function<bool(std::ostream&)>& write,
                     uint32_t& size) {
    if (!write(*stream)) {
        return false;
    }
    stream->flush();
    if (!stream->good()) {
        return false;
    }
    // Measured after the flush and while the file is still open.
    size = resource_manager::stream_length(*stream);
    // Closing is the last write that can fail.
    if (auto* file = dynamic_cast<std::ofstream*>(stream.get())) {
        file->close();
    }
    return !stream->fail();
}

} // namespace

bool replace_through_temporary_file(resource_manager::BaseResourceStreamManager& streams,
                                    const resource_manager::ResourceId& target,
                                    const std::string& temporary_name,
                                    const std::function<bool(std::ostream&)>& write,
                                    uint32_t* written_size) {
    const resource_manager::ResourceId temporary(temporary_name, target.type, target.device);
    // The URL is kept beside the path because removal takes the URL and replacement the disk path.
    const std::wstring temporary_url = streams.url(temporary);
    const std::string temporary_path = disk_path_of(temporary_url);
    const std::string target_path = disk_path_of(streams.url(target));
    // Checked before the stream is opened, so a refusal here leaves no temporary file behind.
    if (temporary_path.empty() || target_path.empty()) {
        return false;
    }

    std::shared_ptr<std::ostream> stream = streams.open_output_stream(temporary);
    if (!stream) {
        return false;
    }
    uint32_t size = 0;
    bool written;
    // The caller's function may throw; the temporary file is then removed and the exception passed
    // on.
    try {
        written = write_and_close(std::move(stream), write, size);
    } catch (...) {
        file_system::FileSystemManager::instance().remove(temporary_url);
        throw;
    }
    if (written && platform::process::replace_file(temporary_path, target_path)) {
        // Stored only on success; on failure the caller's value stays as it was.
        if (written_size) {
            *written_size = size;
        }
        return true;
    }
    file_system::FileSystemManager::instance().remove(temporary_url);
    return false;
}

} // namespace base_game
} // namespace kx
