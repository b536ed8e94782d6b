#include "platform/process/ExecutableFile.h"

#include <unistd.h>
#include <vector>

namespace platform {
namespace process {

std::string executable_file() {
    // readlink does not say whether it truncated: grow until the answer fits.
    for (size_t capacity = 1024; capacity <= (size_t(1) << 20); capacity *= 2) {
        std::vector<char> buffer(capacity);
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n <= 0) {
            return {};
        }
        if (static_cast<size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(n));
        }
    }
    return {};
}

} // namespace process
} // namespace platform
