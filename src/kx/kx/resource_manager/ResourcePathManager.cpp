/*
 * Turns resource ids into file URLs with a table of roots by type. Path and folder both go through
 * root_of, so a type without a root throws in either. name_stays_in_root needs no table: it judges
 * a name by its text alone.
 */
#include "kx/resource_manager/ResourcePathManager.h"

#include "kx/Exception.h"
#include "kx/file_system/paths.h"
#include "kx/system_tools/widen.h"

namespace kx {
namespace resource_manager {

void ResourcePathManager::set_root(int32_t type, const std::wstring& root) { roots_.emplace(type, root); }

const std::wstring& ResourcePathManager::root_of(int32_t type) const {
    auto found = roots_.find(type);
    if (found == roots_.end()) {
        KX_THROW_UNREACHABLE("ResourcePathManager::Path");
    }
    return found->second;
}

std::wstring ResourcePathManager::Path(const ResourceId& id) const {
    const std::wstring& root = root_of(id.type);
    return file_system::normalize_path(file_system::join_path(root, system_tools::widen(id.name)));
}

std::wstring ResourcePathManager::folder(int32_t type) const {
    return file_system::normalize_path(root_of(type));
}

bool name_stays_in_root(const std::wstring& name) {
    std::wstring path = name;
    for (wchar_t& c : path) {
        if (c == L'\\') {
            c = L'/';
        } else if (c == L'\0') {
            return false;
        }
    }
    // Backslashes are already slashes here, so a name that starts with two backslashes is refused
    // as well.
    if (path.find(L"://") != std::wstring::npos || path.compare(0, 2, L"//") == 0) {
        return false;
    }
    const bool drive = path.size() >= 2 && path[1] == L':' &&
                       ((path[0] >= L'a' && path[0] <= L'z') || (path[0] >= L'A' && path[0] <= L'Z'));
    if (drive) {
        return false;
    }
    // Counts how many folders below the root the path stands. "a/../b" goes 1, 0, 1 and passes;
    // "a/../../b" reaches -1 at the second ".." and fails, whatever follows. Empty segments and
    // "." leave the count alone, so an empty name passes.
    int depth = 0;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(L'/', start);
        if (end == std::wstring::npos) {
            end = path.size();
        }
        const std::wstring segment = path.substr(start, end - start);
        if (segment == L"..") {
            if (--depth < 0) {
                return false;
            }
        } else if (!segment.empty() && segment != L".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

} // namespace resource_manager
} // namespace kx
