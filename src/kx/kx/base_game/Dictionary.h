#pragma once

#include "kx/base_game/DictionaryEntry.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <mutex>
#include <string>

namespace kx {
namespace base_game {

// Localised texts by narrow key (compared byte-wise). A later entry of a key
// replaces the earlier one. Locked, so that a file read late never races a look-up.
class Dictionary {
public:
    void store(const std::string& key, const DictionaryEntry& entry);
    bool find(const std::string& key, DictionaryEntry& entry) const;
    size_t size() const;
    // Every text of every key, under the lock: the caller must not call back in.
    void for_each_text(const std::function<void(const std::string& key, const std::wstring& text)>& visit) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::map<std::string, DictionaryEntry> entries_;
};

// The process-wide dictionary that the start-up fills.
Dictionary& global_dictionary();

// The form of the key for a count: the first under 2, the second under 5,
// the third otherwise. The key is looked up lower-cased (A to Z only); a key
// that is not found comes back as given, widened ("\u" escapes decoded).
std::wstring localized_text(const Dictionary& dictionary, const std::string& key, uint32_t count);

// Reads records of a UTF-16 dictionary file into the dictionary: a key line
// whose first character tells the number of form lines ("-" three, "<" two,
// else one), up to the line "<resource_end>" or the end of the file.
void read_dictionary(std::wistream& stream, Dictionary& dictionary);

// Asks the resource manager for the dictionary file (type 3511), which merges
// it into the process-wide dictionary.
void load_dictionary(const std::string& file_name);

} // namespace base_game
} // namespace kx
