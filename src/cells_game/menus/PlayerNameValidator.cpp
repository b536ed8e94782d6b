/*
 * Judges whether a text may stand in the name field and trims names, counting in UTF-16 units, so
 * that a character made of a surrogate pair takes two of the ten.
 */
#include "cells_game/menus/PlayerNameValidator.h"

namespace kx {
namespace cells_game {

namespace {

bool is_high_surrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool is_c_space(wchar_t unit) {
    return unit == L' ' || unit == L'\t' || unit == L'\n' || unit == L'\v' || unit == L'\f' || unit == L'\r';
}

} // namespace

PlayerNameValidator::~PlayerNameValidator() = default;

bool PlayerNameValidator::validate(const std::wstring& text) {
    if (text.size() > kMaxUnits) return false;
    // A full field ending in a high surrogate could never receive its pair.
    if (text.size() == kMaxUnits && is_high_surrogate(text.back())) return false;
    // A low surrogate needs a high one just before it. A lone high one passes below the limit,
    // since its pair may still follow: eight letters and a high surrogate make 9 units and pass,
    // nine letters and one make 10 and are refused above.
    for (size_t i = 0; i < text.size(); ++i) {
        if (is_low_surrogate(text[i]) && (i == 0 || !is_high_surrogate(text[i - 1]))) return false;
    }
    return true;
}

std::wstring trim_player_name(const std::wstring& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && is_c_space(text[first])) ++first;
    while (last > first && is_c_space(text[last - 1])) --last;
    // For a text of white space alone first reaches last, and the result is empty.
    return text.substr(first, last - first);
}

} // namespace cells_game
} // namespace kx
