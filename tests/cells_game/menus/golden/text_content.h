#pragma once

#include "kx/base_game/Dictionary.h"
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

// Code names of the games and services that the texts must name in words.
inline const std::set<std::wstring>& code_names() {
    static const std::set<std::wstring> names = {L"hog", L"removeem", L"vk", L"ppl", L"minigame", L"cheat"};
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

// Every label on view under the root whose text is at fault (see text_fault),
// named with its text and the fault.
inline std::vector<std::string> faulty_texts(user_interface::BaseControl& root,
                                             const base_game::Dictionary& dictionary) {
    std::vector<std::string> faults;
    std::function<void(user_interface::BaseControl&)> visit = [&](user_interface::BaseControl& c) {
        if (!c.is_visible()) return;
        if (auto* label = dynamic_cast<user_interface::TrueTypeTextControl*>(&c)) {
            const std::string fault = text_fault(label->text(), dictionary);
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
