#pragma once

#include "kx/base_game/Dictionary.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <algorithm>
#include <cwctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kx {
namespace test_support {

// Code names of the games, services and of the program itself (whose name a
// player meets only as the title on its logo) that the texts must name in words.
inline const std::set<std::wstring>& code_names() {
    static const std::set<std::wstring> names = {L"hog",   L"removeem", L"vk", L"ppl",
                                                 L"minigame", L"cheat", L"tarvo", L"kx"};
    return names;
}

// What is wrong with a shown text, or nothing: a dictionary key shown for its
// text, a code name, a name joined by underscores or in mixed case, a
// placeholder left unfilled, or a hole where a value was left empty (two
// spaces, a space before a stop, empty brackets).
inline std::string text_fault(const std::wstring& text, const base_game::Dictionary& dictionary) {
    std::string key;
    for (wchar_t c : text) key += (c < 128) ? static_cast<char>(std::towlower(c)) : '?';
    base_game::DictionaryEntry entry;
    if (!text.empty() && key.find('?') == std::string::npos && dictionary.find(key, entry) && entry.form1 != text &&
        entry.form2 != text && entry.form3 != text) {
        return "a dictionary key";
    }
    if (text.find(L'_') != std::wstring::npos) return "a name joined by underscores";
    for (const wchar_t* hole : {L"  ", L" :", L" ,", L" .", L" !", L" ?", L"()", L"[]", L"[ ]", L"%s", L"%d", L"{0}",
                                L"{}"}) {
        if (text.find(hole) != std::wstring::npos) return "a hole where a value was left out";
    }
    // A placeholder such as "[name]" (a name in brackets a player gave starts with a capital).
    for (size_t open = text.find(L'['); open != std::wstring::npos; open = text.find(L'[', open + 1)) {
        const size_t close = text.find(L']', open);
        if (close == std::wstring::npos) break;
        const std::wstring inner = text.substr(open + 1, close - open - 1);
        if (!inner.empty() && std::all_of(inner.begin(), inner.end(), [](wchar_t c) { return c >= L'a' && c <= L'z'; }))
            return "a placeholder left unfilled";
    }
    std::wstring word;
    auto judge = [&](const std::wstring& w) -> std::string {
        std::wstring lower;
        for (wchar_t c : w) lower += static_cast<wchar_t>(std::towlower(c));
        if (code_names().count(lower)) return "the code name \"" + std::string(w.begin(), w.end()) + "\"";
        for (size_t i = 1; i < w.size(); ++i)
            if (std::iswlower(w[i - 1]) && std::iswupper(w[i]))
                return "the code name \"" + std::string(w.begin(), w.end()) + "\"";
        return std::string();
    };
    for (wchar_t c : text + L" ") {
        if (std::iswalpha(c)) {
            word += c;
            continue;
        }
        const std::string fault = judge(word);
        if (!fault.empty()) return fault;
        word.clear();
    }
    return std::string();
}

// The pieces a shown text may be made of: every text of the dictionary, cut
// at its "[name]" (where a player's name goes), each piece with a letter.
inline std::vector<std::wstring> dictionary_pieces(const base_game::Dictionary& dictionary) {
    std::set<std::wstring> pieces;
    dictionary.for_each_text([&](const std::string&, const std::wstring& text) {
        const std::wstring hole = L"[name]";
        size_t start = 0;
        for (size_t at = text.find(hole);; at = text.find(hole, start)) {
            const std::wstring piece = text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start);
            if (std::any_of(piece.begin(), piece.end(), [](wchar_t c) { return std::iswalpha(c) != 0; }))
                pieces.insert(piece);
            if (at == std::wstring::npos) break;
            start = at + hole.size();
        }
    });
    return std::vector<std::wstring>(pieces.begin(), pieces.end());
}

// Whether every letter of the text lies in a dictionary piece found whole in
// it (not inside a longer word) or in a player's name: a text typed into the
// code instead of a dictionary is not. Digits, signs and spaces are values
// and need no dictionary. A single letter is one of a dictionary word's (the
// level signs spell a word letter by letter). A value in brackets is the
// player's (a hero's name, a date).
inline bool made_of_dictionary_texts(const std::wstring& text, const std::vector<std::wstring>& pieces,
                                     const std::vector<std::wstring>& names) {
    std::vector<bool> covered(text.size(), false);
    const auto letter = [&](size_t i) { return i < text.size() && std::iswalpha(text[i]) != 0; };
    const auto cover = [&](const std::wstring& piece) {
        if (piece.empty()) return;
        for (size_t at = text.find(piece); at != std::wstring::npos; at = text.find(piece, at + 1)) {
            const size_t end = at + piece.size();
            const bool whole_start = !std::iswalpha(piece.front()) || at == 0 || !letter(at - 1);
            const bool whole_end = !std::iswalpha(piece.back()) || !letter(end);
            if (whole_start && whole_end) std::fill(covered.begin() + static_cast<long>(at), covered.begin() + static_cast<long>(end), true);
        }
    };
    for (const std::wstring& piece : pieces) cover(piece);
    for (const std::wstring& name : names) cover(name);
    // A value in brackets, such as a hero's name or a date, starts with a capital or a digit.
    for (size_t open = text.find(L'['); open != std::wstring::npos; open = text.find(L'[', open + 1)) {
        const size_t close = text.find(L']', open);
        if (close == std::wstring::npos || close == open + 1) break;
        if (std::iswupper(text[open + 1]) || std::iswdigit(text[open + 1]))
            std::fill(covered.begin() + static_cast<long>(open), covered.begin() + static_cast<long>(close), true);
    }
    size_t letters = 0, bare = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        letters += letter(i);
        bare += letter(i) && !covered[i];
    }
    if (bare == 0) return true;
    if (letters == 1 && text.size() <= 2) {
        const wchar_t c = *std::find_if(text.begin(), text.end(), [](wchar_t ch) { return std::iswalpha(ch) != 0; });
        return std::any_of(pieces.begin(), pieces.end(), [&](const std::wstring& p) { return p.find(c) != std::wstring::npos; });
    }
    return false;
}

// The names of the players, which shown texts may hold, and the name of a
// hero made without a profile (the goldens' hero).
inline std::vector<std::wstring> player_names() {
    std::vector<std::wstring> names = {L"Player"};
    const auto provider = base_game::ProfilesManagerProvider::instance();
    if (provider && provider->manager())
        names.insert(names.end(), provider->manager()->names().begin(), provider->manager()->names().end());
    return names;
}

// Every label on view under the root whose text is at fault (see text_fault),
// named with its text and the fault.
inline std::vector<std::string> faulty_texts(user_interface::BaseControl& root,
                                             const base_game::Dictionary& dictionary) {
    std::vector<std::string> faults;
    // Cut once per dictionary: the walks check every screenshot.
    static std::vector<std::wstring> pieces;
    static size_t pieces_of = static_cast<size_t>(-1);
    static const base_game::Dictionary* pieces_from = nullptr;
    if (pieces_from != &dictionary || pieces_of != dictionary.size()) {
        pieces = dictionary_pieces(dictionary);
        pieces_of = dictionary.size();
        pieces_from = &dictionary;
    }
    const std::vector<std::wstring> names = player_names();
    std::function<void(user_interface::BaseControl&)> visit = [&](user_interface::BaseControl& c) {
        if (!c.is_visible()) return;
        if (auto* label = dynamic_cast<user_interface::TrueTypeTextControl*>(&c)) {
            std::string fault = text_fault(label->text(), dictionary);
            if (fault.empty() && !made_of_dictionary_texts(label->text(), pieces, names))
                fault = "a text of no dictionary";
            if (!fault.empty() && label->world_colour().a > 0.05f)
                faults.push_back("\"" + label->name() + "\" (" +
                                 std::string(label->text().begin(), label->text().end()) + "): " + fault);
        }
        for (const auto& child : c.children()) visit(*child);
    };
    visit(root);
    return faults;
}

} // namespace test_support
} // namespace kx
