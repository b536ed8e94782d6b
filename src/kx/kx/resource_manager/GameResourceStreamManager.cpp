/*
 * Turns resource ids into URLs and passes them to the global file-system manager. Every open and
 * the existence test go through url first, which returns an empty string for a name that would
 * leave its root. Each caller tests for that empty string before it touches the file system, so
 * the name check sits in one place.
 */
#include "kx/resource_manager/GameResourceStreamManager.h"

#include "kx/file_system/FileSystemManager.h"
#include "kx/system_tools/widen.h"

namespace kx {
namespace resource_manager {

GameResourceStreamManager::GameResourceStreamManager(const ResourcePathManager& paths) : paths_(paths) {}

GameResourceStreamManager::~GameResourceStreamManager() = default;

std::wstring GameResourceStreamManager::url(const ResourceId& id) {
    // Runs before the name check, so a type without root throws even when the name would be
    // refused.
    std::wstring u = paths_.Path(id);
    if (!name_stays_in_root(system_tools::widen(id.name))) {
        return std::wstring();
    }
    return u;
}

// No name is involved here, so there is nothing to check against the root.
std::wstring GameResourceStreamManager::folder_url(int32_t type) { return paths_.folder(type); }

std::shared_ptr<std::istream> GameResourceStreamManager::open_input_stream(const ResourceId& id) {
    const std::wstring u = url(id);
    // A refused name gives the same empty pointer as a file that cannot be opened, so callers need
    // one test.
    return u.empty() ? nullptr : file_system::FileSystemManager::instance().open_input_stream(u);
}

std::shared_ptr<std::ostream> GameResourceStreamManager::open_output_stream(const ResourceId& id) {
    const std::wstring u = url(id);
    return u.empty() ? nullptr : file_system::FileSystemManager::instance().open_output_stream(u);
}

std::shared_ptr<std::wistream> GameResourceStreamManager::open_wide_input_stream(const ResourceId& id) {
    const std::wstring u = url(id);
    return u.empty() ? nullptr : file_system::FileSystemManager::instance().open_wide_input_stream(u);
}

std::shared_ptr<std::wostream> GameResourceStreamManager::open_wide_output_stream(const ResourceId& id) {
    const std::wstring u = url(id);
    return u.empty() ? nullptr : file_system::FileSystemManager::instance().open_wide_output_stream(u);
}

bool GameResourceStreamManager::exists(const ResourceId& id, int64_t& time) {
    const std::wstring u = url(id);
    // For a refused name the look-up is skipped and time keeps the value the caller put in it.
    return !u.empty() && file_system::FileSystemManager::instance().last_write_time(u, time);
}

} // namespace resource_manager
} // namespace kx
