#include "kx/xml_parser/xml_syntax.h"

#include "kx/xml_parser/xml_arena.h"
#include "kx/xml_parser/xml_words.h"

#include <cstdint>
#include <cstring>
#include <ostream>

namespace kx {
namespace xml_parser {

namespace {

// Whether any of the n bytes at p is a quote: a word at a time, the words
// overlapping rather than reading past the bytes (most values are short).
bool has_quote(const char* p, size_t n) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    const auto quote_in_word = [](uint64_t w) {
        const uint64_t a = w ^ (kOnes * '"');
        const uint64_t b = w ^ (kOnes * '\'');
        // Exact as a test: true only when some byte is zero.
        return (((a - kOnes) & ~a) | ((b - kOnes) & ~b)) & kHighs;
    };
    if (n >= 8) {
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            if (quote_in_word(detail::load_word(p + i)) != 0) {
                return true;
            }
        }
        return i != n && quote_in_word(detail::load_word(p + n - 8)) != 0;
    }
    if (n >= 4) {
        uint32_t head;
        uint32_t tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        return quote_in_word(uint64_t(head) | uint64_t(tail) << 32) != 0;
    }
    if (n == 0) {
        return false;
    }
    // The first, middle and last bytes are all of them.
    const auto quote = [](char c) { return c == '"' || c == '\''; };
    return quote(p[0]) || quote(p[n / 2]) || quote(p[n - 1]);
}

size_t quotes_in(const std::string& value) {
    if (!has_quote(value.data(), value.size())) {
        return 0;
    }
    size_t n = 0;
    for (char c : value) {
        n += (c == '"') | (c == '\'');
    }
    return n;
}

// The writer measures the document first and then fills one buffer of that
// size: no growth, no appends.
size_t written_size(const XMLNode& element, size_t indent) {
    size_t size = indent + 1 + element.name().size();
    detail::ReadAccess::visit_attributes(element, [&size](const XMLNodeAttribute& attribute) {
        // ' name=' plus the quotes, and five more bytes for each escaped quote.
        size += 4 + attribute.name().size() + attribute.value().size() + 5 * quotes_in(attribute.value());
    });
    if (!element.text().empty()) {
        return size + 1 + element.text().size() + 2 + element.name().size() + 2;
    }
    if (element.children().empty()) {
        return size + 3;
    }
    size += 2;
    for (const auto& child : element.children()) {
        if (child) {
            size += written_size(*child, indent + 2);
        }
    }
    return size + indent + 2 + element.name().size() + 2;
}

// The n bytes at s, sizeof(Word) <= n <= 2 * sizeof(Word), as two words
// that may overlap.
template <class Word>
inline void put_ends(char* p, const char* s, size_t n) {
    Word head;
    Word tail;
    std::memcpy(&head, s, sizeof(Word));
    std::memcpy(&tail, s + n - sizeof(Word), sizeof(Word));
    std::memcpy(p, &head, sizeof(Word));
    std::memcpy(p + n - sizeof(Word), &tail, sizeof(Word));
}

// Names and values are mostly short: up to sixteen bytes in two moves, where
// a call to memcpy would cost more than the copy.
inline char* put(char* p, const char* s, size_t n) {
    if (n >= 8 && n <= 16) {
        put_ends<uint64_t>(p, s, n);
    } else if (n >= 4 && n < 8) {
        put_ends<uint32_t>(p, s, n);
    } else if (n < 4) {
        for (size_t i = 0; i < n; ++i) {
            p[i] = s[i];
        }
    } else {
        std::memcpy(p, s, n);
    }
    return p + n;
}

inline char* put(char* p, const std::string& s) { return put(p, s.data(), s.size()); }

char* put_value(char* p, const std::string& value) {
    if (!has_quote(value.data(), value.size())) {
        return put(p, value);
    }
    for (char c : value) {
        if (c == '"') {
            p = put(p, "&quot;", 6);
        } else if (c == '\'') {
            p = put(p, "&apos;", 6);
        } else {
            *p++ = c;
        }
    }
    return p;
}

// Indentation: a few words of spaces.
inline char* put_spaces(char* p, size_t n) {
    if (n < 8) {
        for (size_t i = 0; i < n; ++i) {
            p[i] = ' ';
        }
        return p + n;
    }
    constexpr uint64_t kSpaces = 0x0101010101010101ull * ' ';
    for (size_t i = 0; i + 8 <= n; i += 8) {
        std::memcpy(p + i, &kSpaces, 8);
    }
    std::memcpy(p + n - 8, &kSpaces, 8);
    return p + n;
}

char* put_element(char* p, const XMLNode& element, size_t indent) {
    p = put_spaces(p, indent);
    *p++ = '<';
    p = put(p, element.name());
    detail::ReadAccess::visit_attributes(element, [&p](const XMLNodeAttribute& attribute) {
        *p++ = ' ';
        p = put(p, attribute.name());
        p = put(p, "='", 2);
        p = put_value(p, attribute.value());
        *p++ = '\'';
    });
    if (!element.text().empty()) {
        *p++ = '>';
        p = put(p, element.text());
        p = put(p, "</", 2);
        p = put(p, element.name());
        return put(p, ">\n", 2);
    }
    if (element.children().empty()) {
        return put(p, "/>\n", 3);
    }
    p = put(p, ">\n", 2);
    for (const auto& child : element.children()) {
        if (child) {
            p = put_element(p, *child, indent + 2);
        }
    }
    p = put_spaces(p, indent);
    p = put(p, "</", 2);
    p = put(p, element.name());
    return put(p, ">\n", 2);
}

} // namespace

void write_xml(std::string& out, const XMLNode& element, int depth) {
    const size_t indent = static_cast<size_t>(depth) * 2;
    const size_t start = out.size();
    out.resize(start + written_size(element, indent));
    put_element(&out[start], element, indent);
}

void write_xml(std::ostream& stream, const XMLNode& element) {
    std::string out;
    write_xml(out, element, 0);
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    stream.flush();
}

} // namespace xml_parser
} // namespace kx
