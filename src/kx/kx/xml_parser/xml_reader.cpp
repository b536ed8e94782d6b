#include "kx/xml_parser/xml_syntax.h"

#include "kx/xml_parser/xml_arena.h"
#include "kx/xml_parser/xml_words.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kx {
namespace xml_parser {

namespace {

// Most bytes tested are above the space: one comparison settles them.
bool is_space(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u <= ' ' && ((uint64_t(1) << u) & ((uint64_t(1) << ' ') | (1 << '\t') | (1 << '\n') | (1 << '\r'))) != 0;
}

// Scanning, past the first bytes: sixteen at a time. Indentation and some
// values run to tens of bytes.
inline const char* first_of_wide(const char* p, const char* end, char a, char b) {
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
        p += 16;
    }
#endif
    while (p < end && *p != a && *p != b) {
        ++p;
    }
    return p;
}

// The first byte of [p, end) equal to a or b (or end).
inline const char* first_of(const char* p, const char* end, char a, char b) {
    // Most runs are short: plain bytes first, against one bound.
    for (const char* stop = end - p > 8 ? p + 8 : end; p < stop; ++p) {
        if (*p == a || *p == b) {
            return p;
        }
    }
    return first_of_wide(p, end, a, b);
}

// As first_of, for the scans of every attribute: sixteen bytes at once from
// the first, which settles most names and values in one step.
template <char A, char B>
inline const char* first_of(const char* p, const char* end) {
    return first_of_wide(p, end, A, B);
}

// Past the first bytes: indentation, mostly a line feed and a few spaces,
// settled by one wide test.
__attribute__((noinline)) const char* first_non_space_after(const char* p, const char* end) {
#ifdef __SSE2__
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i space = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                                        _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                                                        _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
        const int mask = ~_mm_movemask_epi8(space) & 0xFFFF;
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
        p += 16;
    }
#endif
    // The zero byte at end stops the scan.
    while (is_space(*p)) {
        ++p;
    }
    return p;
}

// The first byte of [p, end) that is not white space (or end): mostly the
// first or the second. p <= end, and *end is readable and not white space
// (the text is a string's, which ends in a zero byte): no bound tests.
__attribute__((always_inline)) inline const char* first_non_space(const char* p, const char* end) {
    if (static_cast<unsigned char>(*p) > ' ') {
        return p;
    }
    if (*p == ' ' && static_cast<unsigned char>(p[1]) > ' ') {
        return p + 1;
    }
    return first_non_space_after(p, end);
}

// Where an element's name ends: at '/', '>' or a space (or end).
inline const char* name_end_from(const char* p, const char* end) {
#ifdef __SSE2__
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('/')), _mm_cmpeq_epi8(v, _mm_set1_epi8('>'))),
            _mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
        p += 16;
    }
#endif
    while (p < end && *p != '/' && *p != '>' && *p != ' ') {
        ++p;
    }
    return p;
}

using Arena = detail::ListArena;

template <class T>
struct ArenaAllocator {
    using value_type = T;
    explicit ArenaAllocator(Arena* a) : arena(a) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}
    T* allocate(size_t n) { return static_cast<T*>(arena->allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T*, size_t) { arena->release(); }
    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const { return arena == other.arena; }
    template <class U>
    bool operator!=(const ArenaAllocator<U>& other) const { return arena != other.arena; }
    Arena* arena;
};

// Values are short: a plain loop beats a library call.
bool has_escape(const char* p, const char* end) {
    while (p < end && *p != '&') {
        ++p;
    }
    return p != end;
}

// The two escapes the writer makes; every other '&' stays as it stands.
std::string decode_value(const char* p, const char* end) {
    // Values are short: a plain loop beats a library call.
    const char* amp = p;
    while (amp < end && *amp != '&') {
        ++amp;
    }
    if (amp == end) {
        return std::string(p, end);
    }
    std::string value(p, amp);
    value.reserve(static_cast<size_t>(end - p));
    while (amp != nullptr) {
        const size_t left = static_cast<size_t>(end - amp);
        if (left >= 6 && std::memcmp(amp, "&quot;", 6) == 0) {
            value += '"';
            p = amp + 6;
        } else if (left >= 6 && std::memcmp(amp, "&apos;", 6) == 0) {
            value += '\'';
            p = amp + 6;
        } else {
            value += '&';
            p = amp + 1;
        }
        amp = static_cast<const char*>(std::memchr(p, '&', static_cast<size_t>(end - p)));
        value.append(p, amp ? amp : end);
    }
    return value;
}

// The key of a string: its first sixteen bytes (fewer when it is shorter,
// the rest zero), which find a short one without reading it again.
struct Key {
    uint64_t w0;
    uint64_t w1;
    bool operator==(const Key& other) const { return w0 == other.w0 && w1 == other.w1; }
};


// At least 16 bytes from p on must be readable.
inline Key key_of(const char* p, size_t n) {
#if defined(__SSE2__) && defined(__x86_64__)
    alignas(16) static constexpr unsigned char kKeep[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const size_t kept = n < 16 ? n : 16;
    const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - kept)));
    return Key{static_cast<uint64_t>(_mm_cvtsi128_si64(v)),
               static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)))};
#else
    uint64_t w0 = detail::load_word(p);
    uint64_t w1 = detail::load_word(p + 8);
    if (n < 16) {
        w1 &= n <= 8 ? 0 : ~uint64_t(0) >> (8 * (16 - n));
        w0 &= n >= 8 ? ~uint64_t(0) : n == 0 ? 0 : ~uint64_t(0) >> (8 * (8 - n));
    }
    return Key{w0, w1};
#endif
}

// The strings of one document that repeat: its names (a name is one of few)
// and its long values (paths and the like), kept once each in its arena.
class StringTable {
public:
    explicit StringTable(Arena* arena) : arena_(arena), slots_(kFirstSize) {}

    // The string of the n bytes at p; at least 16 bytes from p on must be
    // readable.
    __attribute__((always_inline)) const std::string* get(const char* p, size_t n) { return get(p, n, key_of(p, n)); }

    // As get, with the key of the string at hand.
    __attribute__((always_inline)) const std::string* get(const char* p, size_t n, const Key& key) {
        const uint64_t w0 = key.w0;
        const uint64_t w1 = key.w1;
        for (size_t i = first_slot(p, n, w0, w1);; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.w0 == w0 && slot.w1 == w1 && slot.size == n && slot.string != nullptr &&
                (n <= 16 || same_tail(slot.string->data(), p, n))) {
                return slot.string;
            }
            if (slot.string == nullptr) {
                return add(i, p, n, w0, w1);
            }
        }
    }

private:
    static constexpr size_t kFirstSize = 256;

    // Whether the bytes past the sixteenth of two strings of n > 16 bytes are
    // the same: up to 32 bytes (mostly paths) in two words that may overlap.
    static bool same_tail(const char* a, const char* b, size_t n) {
        if (n > 32) {
            return std::memcmp(a + 16, b + 16, n - 16) == 0;
        }
        const size_t last = n - 8;
        return detail::load_word(a + last) == detail::load_word(b + last) &&
               (n <= 24 || detail::load_word(a + 16) == detail::load_word(b + 16));
    }

    struct Slot {
        const std::string* string = nullptr;
        uint64_t w0 = 0;
        uint64_t w1 = 0;
        size_t size = 0;
    };

    size_t first_slot(const char* p, size_t n, uint64_t w0, uint64_t w1) const {
        uint64_t hash = (w0 * 0x9E3779B97F4A7C15ull) ^ ((w1 + n) * 0xC2B2AE3D27D4EB4Full);
        for (size_t i = 16; i < n; i += 8) {
            // The last word may overlap the one before; n > 16 makes it readable.
            hash = (hash ^ detail::load_word(i + 8 <= n ? p + i : p + n - 8)) * 0x9E3779B97F4A7C15ull;
        }
        // The top bits: every byte of the key reaches them.
        return static_cast<size_t>(hash >> shift_);
    }

    __attribute__((noinline)) const std::string* add(size_t i, const char* p, size_t n, uint64_t w0, uint64_t w1) {
        const std::string* made = arena_->make_string(p, n);
        slots_[i] = Slot{made, w0, w1, n};
        if (++used_ * 2 > slots_.size()) {
            grow();
        }
        return made;
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        --shift_;
        for (const Slot& slot : old) {
            if (slot.string != nullptr) {
                size_t i = first_slot(slot.string->data(), slot.size, slot.w0, slot.w1);
                while (slots_[i].string != nullptr) {
                    i = (i + 1) & mask_;
                }
                slots_[i] = slot;
            }
        }
    }

    Arena* arena_;
    std::vector<Slot> slots_;
    size_t mask_ = kFirstSize - 1;
    int shift_ = 56; // 64 less the bits of an index
    size_t used_ = 0;
};

class Reader {
public:
    // The text is a string's: a zero byte follows its end, which the scans
    // take as their stop where that saves a bound test.
    Reader(const char* begin, const char* end)
        : end_(end), last_key_start_(end - begin >= 16 ? reinterpret_cast<uintptr_t>(end) - 16 : 0),
          arena_(Arena::create(static_cast<size_t>(end - begin))), strings_(arena_) {
        arena_->set_text(begin, end);
        size_t slots = 16;
        int bits = 4;
        while (slots < 4096 && slots * 256 < static_cast<size_t>(end - begin)) {
            slots *= 2;
            ++bits;
        }
        // No key has all bits of its last byte set: the slots start empty.
        recent_values_.resize(slots, RecentValue{Key{0, ~uint64_t(0)}, nullptr});
        recent_shift_ = 64 - bits;
    }
    ~Reader() { arena_->finish_reading(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads one element from p on, leaves it on the stack of finished
    // elements and returns the position after it. An element that is or
    // holds a "ref" is noted for the reference pass.
    const char* element(const char* p, int depth) {
        const size_t refs_before = refs_;
        const size_t at = finished_.size();
        const char* after = element_and_children(p, depth);
        if (refs_ != refs_before && marked_ != nullptr) {
            marked_->push_back(finished_[at].get());
        }
        return after;
    }

    void note_references(std::vector<const XMLNode*>* marked) { marked_ = marked; }
    const Arena* arena() const { return arena_; }

private:
    const char* element_and_children(const char* p, int depth) {
        if (depth > kMaxXmlDepth) {
            throw std::length_error("xml: elements nested too deep");
        }
        p = find_from_here(p, '<') + 1;
        arena_->reading_at(p);
        // Declarations, DOCTYPEs and comments are outside the dialect: reading
        // them as elements would give a tree of the wrong names.
        if (byte(p) == '?' || *p == '!') {
            throw std::invalid_argument("xml: declarations and comments are not read");
        }
        const char* name_end = name_end_from(p, end_);
        need(name_end);
        const size_t first_child = finished_.size();
        if (name_end - p == 3 && std::memcmp(p, "ref", 3) == 0) {
            ++refs_;
        }
        // Mostly the name of the element before at the same depth.
        const std::string* element_name =
            hinted_name(p, static_cast<size_t>(name_end - p), element_name_hints_[depth % kNameHints]);
        finished_.push_back(
            std::allocate_shared<XMLNode>(ArenaAllocator<XMLNode>(arena_), detail::ReadString{element_name}, arena_));
        XMLNode* node = finished_.back().get();
        p = skip_space(name_end);

        char* first_attribute = nullptr;
        size_t index = 0;
        // At the end of the text the zero byte there starts an attribute,
        // whose scan reports the end.
        while (*p != '/' && *p != '>') {
            const char* attribute_end = first_of<' ', '='>(p, end_);
            need(attribute_end);
            const char* name = p;
            p = skip_space(step(skip_space(attribute_end))); // "="
            // At the end of the text the zero byte there is no quote.
            const char quote = *p;
            ++p;
            // A value ends at the quote that opened it, so it may hold the other.
            const char* value_end = p;
            bool escaped = false;
            if (quote == '\'') {
                value_end = quoted_value_end<'\''>(p, escaped);
            } else if (quote == '"') {
                value_end = quoted_value_end<'"'>(p, escaped);
            } else {
                need(p - 1);
                value_end = first_of<'\'', '"'>(p, end_);
                need(value_end);
                escaped = has_escape(p, value_end);
            }
            attribute(first_attribute, index++, name, attribute_end, p, value_end, escaped);
            p = skip_space(value_end + 1);
        }
        if (index != 0) {
            if (index > UINT32_MAX) {
                throw std::length_error("xml: too many attributes in an element");
            }
            detail::ReadAccess::set_read_attributes(*node, first_attribute, static_cast<uint32_t>(index));
        }

        if (*p == '/') {
            // Mostly "/>"; the byte after p is at most the zero one at the end.
            return skip_space((p[1] == '>' ? p + 1 : find(p, '>')) + 1);
        }
        ++p; // ">"
        const char* q = skip_space(p);
        if (byte(q) == '<') {
            if (byte(q + 1) == '/') {
                return skip_space(find(q, '>') + 1);
            }
            const char* r = q;
            while (true) {
                r = element(r, depth + 1);
                r = find_from_here(r, '<');
                if (byte(r + 1) == '/') {
                    break;
                }
            }
            // The children were collected above their parent; handing them
            // over at once sizes the list exactly.
            detail::ReadAccess::children(*node).assign(std::make_move_iterator(finished_.begin() + first_child + 1),
                                                       std::make_move_iterator(finished_.end()));
            finished_.resize(first_child + 1);
            return skip_space(find(r, '>') + 1);
        }
        // Character data, then whatever tag follows it is taken as the closing tag.
        const char* tag = find(p, '<');
        return skip_space(find(tag, '>') + 1);
    }

    // Where a value in quotes ends; the scan notes an escape on its way to
    // the closing quote.
    template <char Quote>
    __attribute__((always_inline)) const char* quoted_value_end(const char* p, bool& escaped) const {
        const char* end = first_of<Quote, '&'>(p, end_);
        if (*end == '&') {
            escaped = true;
            end = first_of(end, end_, Quote, Quote);
        }
        need(end);
        return end;
    }

    // An attribute, made as it is scanned.
    void attribute(char*& first, size_t index, const char* name, const char* name_end, const char* value,
                   const char* value_end, bool escaped) {
        const detail::ReadString name_string{attribute_name(name, static_cast<size_t>(name_end - name), index)};
        const detail::ReadString value_string{escaped ? decoded_value(value, value_end)
                                                      : this->value_string(value, static_cast<size_t>(value_end - value))};
        new (arena_->allocate_attribute(first, index)) XMLNodeAttribute(name_string, value_string);
    }

    // Short values are made in place; long ones are mostly paths that repeat.
    const std::string* value_string(const char* p, size_t n) {
        return n > Arena::kInPlace ? strings_.get(p, n) : short_value(p, n);
    }

    // A short value: the one made last with the same bytes and the same
    // place in a small cache when there is one, else made anew.
    const std::string* short_value(const char* p, size_t n) {
        if (near_end(p)) {
            return arena_->make_string(p, n);
        }
        // The key holds the length too, in its last byte, which is zero in
        // a key of fewer than sixteen bytes.
        Key key = key_of(p, n);
        key.w1 |= uint64_t(n) << 56;
        RecentValue& slot = recent_values_[static_cast<size_t>(
            ((key.w0 + key.w1) * 0x9E3779B97F4A7C15ull) >> recent_shift_)];
        if (slot.key == key) {
            return slot.string;
        }
        slot = RecentValue{key, arena_->make_string(p, n)};
        return slot.string;
    }

    const std::string* decoded_value(const char* p, const char* end) {
        const std::string value = decode_value(p, end);
        return value_string(value.data(), value.size());
    }

    // An attribute's name: mostly the one at the same place in the element
    // before, found without the table.
    const std::string* attribute_name(const char* p, size_t n, size_t index) {
        return index < kNameHints ? hinted_name(p, n, name_hints_[index]) : string(p, n);
    }

    struct Recent {
        Key key;
        size_t size;
        const std::string* string;
    };

    // A name that is mostly the one last seen at the same place.
    const std::string* hinted_name(const char* p, size_t n, Recent& hint) {
        if (n > 16 || near_end(p)) {
            return string(p, n);
        }
        const Key key = key_of(p, n);
        if (hint.key == key && hint.size == n && hint.string != nullptr) {
            return hint.string;
        }
        hint = Recent{key, n, strings_.get(p, n, key)};
        return hint.string;
    }

    // The table reads 16 bytes of a shorter key: near the end of the text the
    // key is copied out first.
    const std::string* string(const char* p, size_t n) {
        if (n >= 16 || !near_end(p)) {
            return strings_.get(p, n);
        }
        char key[16] = {};
        std::memcpy(key, p, n);
        return strings_.get(key, n);
    }

public:
    std::shared_ptr<XMLNode> first() const { return finished_.front(); }

private:
    // Whether fewer than 16 bytes are left from p on.
    bool near_end(const char* p) const { return reinterpret_cast<uintptr_t>(p) > last_key_start_; }

    void need(const char* p) const {
        if (p >= end_) {
            throw std::out_of_range("xml: document ends too early");
        }
    }

    // Skips the byte at p, which must exist.
    const char* step(const char* p) const {
        need(p);
        return p + 1;
    }

    char byte(const char* p) const {
        need(p);
        return *p;
    }

    const char* find(const char* p, char c) const {
        need(p);
        // Most searches end within a few bytes.
        for (const char* q = p; q < end_ && q < p + 16; ++q) {
            if (*q == c) {
                return q;
            }
        }
        const void* found = std::memchr(p, c, static_cast<size_t>(end_ - p));
        if (found == nullptr) {
            throw std::out_of_range("xml: document ends too early");
        }
        return static_cast<const char*>(found);
    }

    const char* skip_space(const char* p) const { return first_non_space(p, end_); }

    // As find, for a byte mostly at p (a tag after its white space): at the
    // end of the text the zero byte there is not c, and find reports the end.
    const char* find_from_here(const char* p, char c) const { return *p == c ? p : find(p, c); }

    const char* end_;
    // Where the last 16 bytes of the text start (zero in a shorter text).
    uintptr_t last_key_start_;
    Arena* arena_;
    StringTable strings_;
    std::vector<std::shared_ptr<XMLNode>> finished_;
    static constexpr size_t kNameHints = 8;
    Recent name_hints_[kNameHints] = {};
    Recent element_name_hints_[kNameHints] = {};
    struct RecentValue {
        Key key;
        const std::string* string;
    };
    std::vector<RecentValue> recent_values_;
    int recent_shift_ = 64;
    size_t refs_ = 0;
    std::vector<const XMLNode*>* marked_ = nullptr;
};

} // namespace

std::shared_ptr<XMLNode> read_xml(const std::string& text) {
    Reader reader(text.data(), text.data() + text.size());
    reader.element(text.data(), 0);
    return reader.first();
}

std::shared_ptr<XMLNode> detail::read_xml_noting_references(const std::string& text, ReferenceMarks& marks) {
    marks = ReferenceMarks();
    Reader reader(text.data(), text.data() + text.size());
    reader.note_references(&marks.marked);
    reader.element(text.data(), 0);
    marks.arena = reader.arena();
    return reader.first();
}

std::shared_ptr<XMLNode> try_read_xml(const std::string& text) {
    try {
        return read_xml(text);
    } catch (const std::logic_error&) {
        return {};
    }
}

} // namespace xml_parser
} // namespace kx
