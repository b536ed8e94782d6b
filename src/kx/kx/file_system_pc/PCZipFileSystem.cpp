/*
 * Merges the entries of a folder's archives into one index by name and serves streams from it. The
 * constructor does all the mounting: it lists the archives, sorts them, loads each one and then
 * fills the index. Later an open finds the record for a path and hands its entry to the storage it
 * came from. A missing path gives an empty stream for reading but an exception for writing.
 */
#include "kx/file_system_pc/PCZipFileSystem.h"

#include "kx/Exception.h"
#include "kx/system_tools/text.h"

#include <algorithm>
#include <exception>
#include <iostream>

namespace kx {
namespace file_system_pc {

namespace {

std::string mount_failure(const std::wstring& archive, const std::string& cause) {
    return "exception in " + system_tools::to_utf8(archive) + ": " + cause;
}

} // namespace

PCZipFileSystem::PCZipFileSystem(const std::wstring& folder) : disk_(std::make_shared<PCFileSystem>()) {
    std::wstring pattern = folder;
    // find_files takes what follows the last slash as the name pattern, so without this one the
    // folder's own name would become part of it.
    if (!pattern.empty() && pattern.back() != L'/' && pattern.back() != L'\\') {
        pattern.push_back(L'/');
    }
    pattern += L"*.bzs";
    std::vector<file_system::FileInfo> found;
    disk_->find_files(pattern, found);
    // A folder lists its files in no fixed order, while the order here decides which archive wins
    // a shared name. Names compare as text: "data10.bzs" comes before "data2.bzs".
    std::sort(found.begin(), found.end(),
              [](const file_system::FileInfo& a, const file_system::FileInfo& b) { return a.name < b.name; });

    for (const file_system::FileInfo& archive : found) {
        auto storage = std::make_shared<storages::ZipStorage>(disk_, archive.name);
        // A damaged archive stops the whole mount: a half-mounted set would
        // serve stale or missing data without saying so.
        try {
            // Scanning is the fallback for when load_index answers false; an exception from either
            // one reaches the handlers below, which add the archive's name.
            if (!storage->load_index()) {
                storage->scan();
            }
        } catch (const Exception& e) {
            KX_THROW_UNREACHABLE(mount_failure(archive.name, e.message().to_string()));
        } catch (const std::exception& e) {
            KX_THROW_UNREACHABLE(mount_failure(archive.name, e.what()));
        }
        if (!storage->cut_cause().empty()) {
            // An interrupted copy of one archive should not stop the game:
            // what lies wholly before the cut is served, and said so.
            warnings_.push_back(system_tools::to_utf8(archive.name) + ": " + storage->cut_cause() +
                                " Only the entries before the cut are mounted.");
            std::cerr << "warning: " << warnings_.back() << '\n';
        }
        // An archive with a cut joins the set like a whole one.
        storages_.push_back(storage);
    }

    // Reached only once every archive has loaded. The records point at entries inside the
    // storages, so a storage's entry list must not change from here on.
    for (const auto& storage : storages_) {
        for (const storages::ZipStorageFileData& entry : storage->entries()) {
            // A later archive replaces an earlier one's entry: if "a.bzs" and "b.bzs" both hold
            // the same name, the one in "b.bzs" is served.
            index_.insert_or_assign(entry.name, IndexRecord{entry.name, storage, &entry});
        }
    }
}

std::shared_ptr<std::istream> PCZipFileSystem::open_input_stream(const std::wstring& path) {
    const auto found = index_.find(path);
    if (found == index_.end()) {
        return nullptr;
    }
    // The entry must go to the storage it was indexed with, which is why the record carries both.
    return found->second.storage->open_input_stream(found->second.entry);
}

std::shared_ptr<std::ostream> PCZipFileSystem::open_output_stream(const std::wstring& path) {
    const auto found = index_.find(path);
    if (found == index_.end()) {
        KX_THROW_UNREACHABLE("path not found");
    }
    return found->second.storage->open_output_stream(found->second.entry);
}

bool PCZipFileSystem::file_info(const std::wstring&, file_system::FileInfo&) { KX_THROW_NOT_IMPLEMENTED(); }

// Throws where other stores answer false, so a caller that may meet this store has to expect an
// exception; the same goes for the other changing operations below.
bool PCZipFileSystem::create_directory(const std::wstring&) {
    KX_THROW_UNREACHABLE("u cannot do this inside zip archive");
}

bool PCZipFileSystem::remove_directory(const std::wstring&) {
    KX_THROW_UNREACHABLE("u cannot do this inside zip archive");
}

// FileSystemManager::copy comes here when both URLs lead to this store. A copy out to another
// store reads through open_input_stream instead and does not meet this exception.
bool PCZipFileSystem::copy_file(const std::wstring&, const std::wstring&, bool) {
    KX_THROW_UNREACHABLE("u cannot do this inside zip archive");
}

bool PCZipFileSystem::remove_file(const std::wstring&) {
    KX_THROW_UNREACHABLE("u cannot do this inside zip archive");
}

std::wstring PCZipFileSystem::string_for_path(const std::wstring&) {
    KX_THROW_UNREACHABLE("u cannot do this inside zip archive");
}

bool PCZipFileSystem::exists(const std::wstring&) { KX_THROW_NOT_IMPLEMENTED(); }

} // namespace file_system_pc
} // namespace kx
