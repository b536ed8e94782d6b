#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace demo_data {

// A fault in the sources; the generator stops with its text.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Everything the generator makes, collected before anything is written: the
// entries of the archive (paths inside it, e.g. "pc/en/scenes/loading") and
// the files beside the program (paths below the output folder). References
// between them (a scene's texture, a font's glyph list) are checked at the end.
class DataSet {
public:
    void add_archive_file(const std::string& path, std::string bytes);
    void add_disk_file(const std::string& path, std::string bytes);

    bool has_archive_file(const std::string& path) const { return archive_.count(path) != 0; }
    bool has_disk_file(const std::string& path) const { return disk_.count(path) != 0; }
    const std::string& archive_file(const std::string& path) const;

    // A reference that must be satisfied by the end; "what" says who needs it.
    void require_archive_file(const std::string& path, const std::string& what);
    void require_disk_file(const std::string& path, const std::string& what);
    // Throws DataError listing every dangling reference.
    void check_references() const;

    // Writes the archive "<output>/data/<archive_name>" with its ".cache"
    // index and every disk file. Old archives of the folder are removed.
    void write(const std::string& output_folder, const std::string& archive_name) const;

    const std::map<std::string, std::string>& archive_files() const { return archive_; }

private:
    std::map<std::string, std::string> archive_;
    std::map<std::string, std::string> disk_;
    std::vector<std::pair<std::string, std::string>> archive_needs_;
    std::vector<std::pair<std::string, std::string>> disk_needs_;
};

// Whole-file helpers.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// Files of a folder with the extension, sorted; none when the folder is missing.
std::vector<std::string> files_in(const std::string& folder, const std::string& extension);

} // namespace demo_data
