/*
 * Generated files are gathered in two maps, one for the archive and one for the disk, while needs
 * are noted in two lists. Checking compares the lists with the maps, and writing then turns the
 * maps into files. Writing does not check the needs itself, so the caller must run the check
 * first, once everything has been added.
 */
#include "DataSet.h"

#include "zip_writer/ZipWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace demo_data {

namespace fs = std::filesystem;

void DataSet::add_archive_file(const std::string& path, std::string bytes) {
    // emplace leaves an existing entry alone and reports false, so a second file under the same
    // path throws instead of replacing the first.
    if (!archive_.emplace(path, std::move(bytes)).second) throw DataError("made twice: " + path);
}

void DataSet::add_disk_file(const std::string& path, std::string bytes) {
    if (!disk_.emplace(path, std::move(bytes)).second) throw DataError("made twice: " + path);
}

// Works only for files already added, so a step that measures others must run after them. The
// reference points into the map and stays valid while more files are added.
const std::string& DataSet::archive_file(const std::string& path) const {
    auto found = archive_.find(path);
    if (found == archive_.end()) throw DataError("not made: " + path);
    return found->second;
}

// Only noted here, so the file may be added before or after the call.
void DataSet::require_archive_file(const std::string& path, const std::string& what) {
    archive_needs_.emplace_back(path, what);
}

void DataSet::require_disk_file(const std::string& path, const std::string& what) {
    disk_needs_.emplace_back(path, what);
}

void DataSet::check_references() const {
    // Faults are gathered into one text, so a single run reports them all.
    std::string faults;
    for (const auto& need : archive_needs_) {
        if (!archive_.count(need.first)) faults += "\n  " + need.second + " needs " + need.first;
    }
    for (const auto& need : disk_needs_) {
        if (!disk_.count(need.first)) faults += "\n  " + need.second + " needs " + need.first;
    }
    if (!faults.empty()) throw DataError("dangling references:" + faults);
}

void DataSet::write(const std::string& output_folder, const std::string& archive_name) const {
    const fs::path data = fs::path(output_folder) / "data";
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        // The suffix ".bzs.cache" has 10 characters and its extension is just ".cache", so it is
        // compared by hand; "old.bzs.cache" matches, "old.cache" stays.
        const bool archive = entry.path().extension() == ".bzs" ||
                             (name.size() > 10 && name.compare(name.size() - 10, 10, ".bzs.cache") == 0);
        if (archive && name != archive_name && name != archive_name + ".cache") {
            fs::remove(entry.path());
        }
    }
    {
        kx::zip_writer::ZipWriter zip((data / archive_name).string());
        for (const auto& file : archive_) {
            // Archive entries must hold bytes; disk files may be empty.
            if (file.second.empty()) throw DataError("empty archive file: " + file.first);
            zip.add(file.first, file.second);
        }
        zip.finish();
        zip.write_index();
    }
    for (const auto& file : disk_) {
        const fs::path target = fs::path(output_folder) / file.first;
        fs::create_directories(target.parent_path());
        write_file(target.string(), file.second);
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes) {
    // Unchanged files keep their time, so nothing downstream rebuilds for them.
    std::error_code ignored;
    // Sizes are compared first, so contents are read only when they could match. If the size
    // cannot be had, the file is written anew.
    if (fs::exists(path, ignored) && fs::file_size(path, ignored) == bytes.size()) {
        std::ifstream in(path, std::ios::binary);
        if (std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == bytes) return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw DataError("cannot write " + path);
}

std::vector<std::string> files_in(const std::string& folder, const std::string& extension) {
    std::vector<std::string> found;
    std::error_code error;
    // With an error code, a missing folder gives false instead of throwing.
    if (!fs::is_directory(folder, error)) return found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) found.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting makes each run process files alike.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace demo_data
