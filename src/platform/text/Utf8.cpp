/*
 * Converts between UTF-16 units held in wide strings and UTF-8 bytes. Each public function walks
 * its input by index, works out one code point per turn and passes it to an append helper that
 * writes the other encoding. No state outlives a call, and a sequence that fails a check yields
 * U+FFFD while the walk goes on.
 */
#include "platform/text/Utf8.h"

#include <cstdint>

namespace platform {
namespace text {

namespace {
// The lead byte's high bits tell the length and each later byte carries six bits: U+20AC becomes
// E2 82 AC.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Above U+FFFF a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, giving D83D and DE00.
void append_utf16(std::wstring& out, uint32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(cp));
    }
}
} // namespace

std::string to_utf8(const std::wstring& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        // wchar_t may be wider than 16 bits or signed, so only the low unit is kept.
        uint32_t u = static_cast<uint32_t>(utf16[i]) & 0xFFFF;
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < utf16.size()) {
            uint32_t low = static_cast<uint32_t>(utf16[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low < 0xE000) {
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u < 0xE000) {
            u = 0xFFFD; // lone surrogate
        }
        append_utf8(out, u);
    }
    return out;
}

std::wstring from_utf8(const std::string& utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp;
        size_t extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(static_cast<wchar_t>(0xFFFD));
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= n || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out.push_back(static_cast<wchar_t>(0xFFFD));
            // Only the lead byte is skipped, so the bytes after it are looked at afresh: E2 82 41
            // gives U+FFFD twice and then "A", and the letter is not lost.
            ++i;
            continue;
        }
        append_utf16(out, cp);
        i += extra + 1;
    }
    return out;
}

} // namespace text
} // namespace platform
