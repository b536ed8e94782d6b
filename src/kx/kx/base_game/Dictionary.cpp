/*
 * Keeps localised texts in a locked map, fills it from a line-based text stream and picks a text
 * by count. read_dictionary turns each record into an entry with all three forms set, repeating a
 * form where the file gives fewer, so localized_text never has to look at the kind. Keys are
 * stored as the file spells them but looked up in lower case, so a key has to be lower case in the
 * file to be found by localized_text.
 */
#include "kx/base_game/Dictionary.h"

#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/system_tools/text.h"
#include "kx/system_tools/widen.h"

namespace kx {
namespace base_game {

void Dictionary::store(const std::string& key, const DictionaryEntry& entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_[key] = entry;
}

bool Dictionary::find(const std::string& key, DictionaryEntry& entry) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        return false;
    }
    // Copied out under the lock, so the caller keeps no reference that a later store could change.
    entry = found->second;
    return true;
}

size_t Dictionary::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

void Dictionary::for_each_text(const std::function<void(const std::string&, const std::wstring&)>& visit) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : entries_) {
        // Repeated forms are not filtered: a non-empty text from a one-form record is visited
        // three times.
        for (const std::wstring* form : {&entry.second.form1, &entry.second.form2, &entry.second.form3})
            if (!form->empty()) visit(entry.first, *form);
    }
}

void Dictionary::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
}

Dictionary& global_dictionary() {
    static Dictionary dictionary;
    return dictionary;
}

std::wstring localized_text(const Dictionary& dictionary, const std::string& key, uint32_t count) {
    DictionaryEntry entry;
    if (!dictionary.find(system_tools::to_lower_ascii(key), entry)) {
        return system_tools::widen(key);
    }
    // Only the size of the count matters, not its last digit: 0 and 1 give form1, 4 gives form2,
    // 21 gives form3.
    if (count < 2) {
        return entry.form1;
    }
    return count < 5 ? entry.form2 : entry.form3;
}

namespace {

void trim_line_end(std::wstring& line) {
    while (!line.empty() && (line.back() == L'\r' || line.back() == L'\n')) {
        line.pop_back();
    }
}

// Line ends are trimmed before the marks are replaced, so a "[endl]" at the end of the line
// survives as a real line break. The search resumes behind each inserted break.
std::wstring form_of(std::wstring line) {
    trim_line_end(line);
    static const std::wstring kBreak = L"[endl]";
    size_t at = line.find(kBreak);
    while (at != std::wstring::npos) {
        line.replace(at, kBreak.size(), 1, L'\n');
        at = line.find(kBreak, at + 1);
    }
    return line;
}

// As the "C" locale narrows: characters outside ASCII have no narrow form.
std::string narrow_key(const std::wstring& key) {
    std::string narrow;
    narrow.reserve(key.size());
    // Each such character becomes '@', so keys that differ only in them fall together and the
    // later entry wins.
    for (wchar_t c : key) {
        narrow += (c >= 0 && c < 0x80) ? static_cast<char>(c) : '@';
    }
    return narrow;
}

bool next_line(std::wistream& stream, std::wstring& line) {
    // At the end of the stream getline can leave the string untouched; clearing it first makes a
    // missing form line an empty text instead of a repeat of the line before.
    line.clear();
    return static_cast<bool>(std::getline(stream, line));
}

} // namespace

void read_dictionary(std::wistream& stream, Dictionary& dictionary) {
    std::wstring key_line;
    std::wstring line;
    while (next_line(stream, key_line) && key_line != L"<resource_end>") {
        trim_line_end(key_line);
        // A key line too short for a marker and a closing character ends the data.
        if (key_line.size() < 2) {
            break;
        }
        // For example, "<coin>" followed by the lines "coin" and "coins" stores the key "coin": a
        // count of 1 gives "coin", and 2 or 7 gives "coins".
        DictionaryEntry entry;
        const wchar_t marker = key_line[0];
        next_line(stream, line);
        entry.form1 = form_of(line);
        if (marker == L'-') {
            next_line(stream, line);
            entry.form2 = form_of(line);
            next_line(stream, line);
            entry.form3 = form_of(line);
            entry.kind = 1;
        } else if (marker == L'<') {
            next_line(stream, line);
            entry.form2 = form_of(line);
            entry.form3 = entry.form2;
            entry.kind = 2;
        } else {
            entry.form2 = entry.form1;
            entry.form3 = entry.form1;
            entry.kind = 0;
        }
        // Drops the marker and the closing character, whatever the latter is; the size check above
        // keeps the length from wrapping below zero.
        dictionary.store(narrow_key(key_line.substr(1, key_line.size() - 2)), entry);
    }
}

void load_dictionary(const std::string& file_name) {
    resource_manager::get_resource(resource_manager::ResourceId(file_name, resource_manager::DictionarySource, 0));
}

} // namespace base_game
} // namespace kx
