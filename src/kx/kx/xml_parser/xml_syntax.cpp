#include "kx/xml_parser/xml_syntax.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#if defined(__has_include)
#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define KX_HAVE_SINGLE_THREADED 1
#endif
#endif

// Under AddressSanitizer the chunks stay on the heap: its leak check scans
// the heap, not mapped pages, and took the long strings of a document kept
// to the end of the process for leaks.
#if defined(__SANITIZE_ADDRESS__)
#define KX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_ASAN 1
#endif
#endif

#if defined(__unix__) && !defined(KX_ASAN)
#include <sys/mman.h>
#define KX_MAP_CHUNKS 1
#endif

namespace kx {
namespace xml_parser {

namespace {

// True while the process has only one thread (glibc knows; a thread cannot
// start in the middle of our operation), as the standard library's own
// shared_ptr counts it.
bool single_threaded() {
#ifdef KX_HAVE_SINGLE_THREADED
    return __libc_single_threaded != 0;
#else
    return false;
#endif
}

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

std::atomic<size_t> g_mapped_bytes{0};

// Large chunks are mapped apart from the heap: kept or freed, they never
// stand among the heap's own blocks, where they would change how the heap
// grows and gives back its top for every other allocation in the process.
constexpr size_t kMapFrom = size_t(256) << 10;

char* new_chunk(size_t& size) {
#ifdef KX_MAP_CHUNKS
    if (size >= kMapFrom) {
        size = (size + 4095) & ~size_t(4095);
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            throw std::bad_alloc();
        }
        g_mapped_bytes.fetch_add(size, std::memory_order_relaxed);
        return static_cast<char*>(p);
    }
#endif
    return static_cast<char*>(::operator new(size));
}

void delete_chunk(char* bytes, [[maybe_unused]] size_t size) {
#ifdef KX_MAP_CHUNKS
    if (size >= kMapFrom) {
        munmap(bytes, size);
        g_mapped_bytes.fetch_sub(size, std::memory_order_relaxed);
        return;
    }
#endif
    ::operator delete(bytes);
}

// The chunks of freed documents, kept for the next read up to a bound:
// chunks this large come fresh from the system otherwise, and every page of
// them faults in anew, which costs more than reading the document.
class ChunkCache {
public:
    static constexpr size_t kMaxKept = size_t(64) << 20;

    // A kept chunk of at least size bytes (size becomes its size), or a new
    // one. A small document takes no chunk much larger than it asks for, to
    // hold for as long as it lives.
    char* take(size_t& size) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            size_t best = kept_.size();
            for (size_t i = 0; i < kept_.size(); ++i) {
                if (kept_[i].size >= size && kept_[i].size / 2 <= size &&
                    (best == kept_.size() || kept_[i].size < kept_[best].size)) {
                    best = i;
                }
            }
            if (best != kept_.size()) {
                const Chunk chunk = kept_[best];
                kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(best));
                kept_bytes_ -= chunk.size;
                size = chunk.size;
                return chunk.bytes;
            }
        }
        return new_chunk(size);
    }

    void give(char* bytes, size_t size) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (kept_bytes_ + size <= kMaxKept) {
                kept_.push_back(Chunk{bytes, size});
                kept_bytes_ += size;
                return;
            }
        }
        delete_chunk(bytes, size);
    }

private:
    struct Chunk {
        char* bytes;
        size_t size;
    };
    std::mutex mutex_;
    std::vector<Chunk> kept_;
    size_t kept_bytes_ = 0;
};

// Never destroyed: documents may be freed while the process ends.
ChunkCache& chunk_cache() {
    static ChunkCache* cache = new ChunkCache();
    return *cache;
}

char* take_chunk(size_t& size) { return chunk_cache().take(size); }

void give_chunk(char* bytes, size_t size) { chunk_cache().give(bytes, size); }

} // namespace

namespace detail {

// The elements and attributes of one document come from one arena: a bump
// of a pointer instead of a heap allocation each, and no heap frees. Every
// allocation holds a count on the arena, which goes when the last of them
// lets go; they may be freed on any thread. While the reader fills it only
// the reader's thread sees it, so it counts its allocations plainly and hands
// them over at the end; until then a large bias keeps the count from
// reaching zero (an exception frees elements half-way).
class ListArena {
public:
    // The first chunk is sized from a guess of what the document needs: one
    // large block costs less than many that grow to it.
    static ListArena* create(size_t expected) { return new ListArena(expected); }
    // Every library we build with keeps this many bytes within the string.
    static constexpr size_t kInPlace = 15;
    ListArena(const ListArena&) = delete;
    ListArena& operator=(const ListArena&) = delete;

    void* allocate(size_t size, size_t align) {
        ++pending_;
        return elements_.allocate(size, align);
    }
    void release() { drop(1); }
    // The reader is done: its allocations now count, its bias goes.
    void finish_reading() {
        reading_ = false;
        drop(kBias - pending_);
    }

    // A list that grows after the reading takes its room from the heap, and
    // still holds the arena, which its first room may have come from.
    void* allocate_list(size_t bytes) {
        if (reading_) {
            ++pending_;
            return lists_.allocate(bytes, alignof(std::max_align_t));
        }
        void* p = ::operator new(bytes);
        acquire();
        return p;
    }
    bool holds_element(const void* p) const { return elements_.owns(p); }

    // Room for a read attribute, which lives as long as the arena. Packed
    // apart, to be destroyed last. An element's attributes lie side by
    // side: the made ones from first on move along to a new chunk.
    void* allocate_attribute(char*& first, size_t made) {
        if (attributes_end_ - next_attribute_ < static_cast<std::ptrdiff_t>(sizeof(XMLNodeAttribute))) {
            add_attribute_chunk(made + 1);
            char* moved = next_attribute_;
            for (size_t i = 0; i < made; ++i) {
                const XMLNodeAttribute& made_before =
                    *std::launder(reinterpret_cast<XMLNodeAttribute*>(first + i * sizeof(XMLNodeAttribute)));
                new (next_attribute_)
                    XMLNodeAttribute(ReadString{&made_before.name()}, ReadString{&made_before.value()});
                next_attribute_ += sizeof(XMLNodeAttribute);
            }
            first = moved;
        }
        char* room = next_attribute_;
        next_attribute_ += sizeof(XMLNodeAttribute);
        if (made == 0) {
            first = room;
        }
        return room;
    }

    // Links to read attributes share one count on the arena while any of
    // them lives.
    std::shared_ptr<void> attribute_keeper() {
        std::lock_guard<std::mutex> lock(keeper_mutex_);
        std::shared_ptr<void> keeper = keeper_.lock();
        if (!keeper) {
            acquire();
            // Should the count's block not be made, the deleter lets go.
            keeper = std::shared_ptr<ListArena>(this, [](ListArena* arena) { arena->release(); });
            keeper_ = keeper;
            linked_ = true;
        }
        return keeper;
    }

    // A string of the document: counted with the arena itself, not apart.
    // Short ones hold their bytes in place and are never destroyed; the
    // arena frees the longer ones.
    const std::string* make_string(const char* p, size_t n) {
        void* room = elements_.allocate(sizeof(std::string), alignof(std::string));
        if (n <= kInPlace) {
            return make_short_string(room, p, n);
        }
        std::string* s = new (room) std::string(p, n);
        long_strings_.push_back(s);
        return s;
    }
    // Most strings made are short values: the library's making of them is
    // built in here, with no call.
    __attribute__((flatten)) static const std::string* make_short_string(void* room, const char* p, size_t n) {
        return new (room) std::string(p, n);
    }
    void deallocate_list(void* p) {
        if (!owns(p)) {
            ::operator delete(p);
        }
        release();
    }

private:
    static constexpr uint64_t kBias = uint64_t(1) << 62;

    // The lists need a fraction of the elements' room.
    explicit ListArena(size_t expected)
        : elements_(std::max<size_t>(expected, 4096), progress_), lists_(std::max<size_t>(expected / 4, 4096), progress_),
          first_attribute_chunk_(std::max<size_t>(expected / 2, 4096)) {}
    ~ListArena() {
        for (std::string* s : long_strings_) {
            s->~basic_string();
        }
        for (const AttributeChunk& chunk : attribute_chunks_) {
            // Only links change read attributes: without one, none holds a
            // string of its own to free.
            if (linked_) {
                // Only the last chunk may be partly used.
                const char* end = &chunk == &attribute_chunks_.back() ? next_attribute_ : chunk.bytes + chunk.used;
                for (char* a = chunk.bytes; a != end; a += sizeof(XMLNodeAttribute)) {
                    std::launder(reinterpret_cast<XMLNodeAttribute*>(a))->~XMLNodeAttribute();
                }
            }
            give_chunk(chunk.bytes, chunk.size);
        }
    }

    void acquire() {
        if (single_threaded()) {
            references_.store(references_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        } else {
            references_.fetch_add(1, std::memory_order_relaxed);
        }
    }

    bool owns(const void* p) const { return lists_.owns(p); }

    void drop(uint64_t n) {
        uint64_t before;
        if (single_threaded()) {
            // No other thread to see the count: a plain decrement.
            before = references_.load(std::memory_order_relaxed);
            references_.store(before - n, std::memory_order_relaxed);
        } else {
            before = references_.fetch_sub(n, std::memory_order_acq_rel);
        }
        if (before == n) {
            delete this;
        }
    }

    std::atomic<uint64_t> references_{kBias};
    uint64_t pending_ = 0;
public:
    // How far the reader is through its text: a chunk after the first is
    // sized for what the rest of the text will need at the rate so far,
    // where doubling would leave up to half of the last chunk unused.
    struct Progress {
        const char* begin = nullptr;
        const char* end = nullptr;
        const char* at = nullptr;

        size_t next_chunk(size_t so_far) const {
            const size_t done = static_cast<size_t>(at - begin);
            if (done == 0) {
                return so_far * 2;
            }
            const double left = static_cast<double>(end - at) / static_cast<double>(done);
            return static_cast<size_t>(static_cast<double>(so_far) * left * 1.15) + 4096;
        }
    };
    void set_text(const char* begin, const char* end) {
        progress_.begin = begin;
        progress_.end = end;
        progress_.at = begin;
    }
    void reading_at(const char* p) { progress_.at = p; }

private:
    // Elements and their lists bump through regions of their own: a walk over
    // the tree then reads two forward streams instead of jumping.
    struct Region {
        Region(size_t first, const Progress& p) : progress(p), chunk_size(first) {}
        Region(const Region&) = delete;
        Region& operator=(const Region&) = delete;
        ~Region() {
            for (size_t i = 0; i < chunks.size(); ++i) {
                give_chunk(chunks[i], chunk_sizes[i]);
            }
        }
        void* allocate(size_t size, size_t align) {
            // Addresses as numbers: before the first chunk both ends are zero.
            const uintptr_t at = (cursor + align - 1) & ~uintptr_t(align - 1);
            if (at + size > limit) {
                return allocate_in_new_chunk(size, align);
            }
            cursor = at + size;
            return reinterpret_cast<void*>(at);
        }
        __attribute__((noinline)) void* allocate_in_new_chunk(size_t size, size_t align) {
            // Few large chunks: freeing each one makes the heap tidy up.
            chunk_size = std::max(chunks.empty() ? chunk_size : progress.next_chunk(allocated), size + align);
            chunk_sizes.reserve(chunk_sizes.size() + 1);
            chunks.reserve(chunks.size() + 1);
            char* chunk = take_chunk(chunk_size);
            chunks.push_back(chunk);
            chunk_sizes.push_back(chunk_size);
            allocated += chunk_size;
            const uintptr_t misalign = reinterpret_cast<uintptr_t>(chunk) % align;
            const size_t at = misalign == 0 ? 0 : align - misalign;
            cursor = reinterpret_cast<uintptr_t>(chunk) + at + size;
            limit = reinterpret_cast<uintptr_t>(chunk) + chunk_size;
            return chunk + at;
        }
        bool owns(const void* p) const {
            const char* c = static_cast<const char*>(p);
            // A document is mostly freed in the order it was read: the chunk
            // found last is mostly the one.
            const size_t last = last_found.load(std::memory_order_relaxed);
            if (last < chunks.size() && c >= chunks[last] && c < chunks[last] + chunk_sizes[last]) {
                return true;
            }
            for (size_t i = 0; i < chunks.size(); ++i) {
                if (c >= chunks[i] && c < chunks[i] + chunk_sizes[i]) {
                    last_found.store(i, std::memory_order_relaxed);
                    return true;
                }
            }
            return false;
        }
        std::vector<char*> chunks;
        std::vector<size_t> chunk_sizes;
        const Progress& progress;
        size_t allocated = 0;
        size_t chunk_size;
        uintptr_t cursor = 0;
        uintptr_t limit = 0;
        mutable std::atomic<size_t> last_found{0};
    };

    struct AttributeChunk {
        char* bytes;
        size_t size;
        size_t used; // whole attributes
    };

    __attribute__((noinline)) void add_attribute_chunk(size_t at_least) {
        size_t size = std::max(first_attribute_chunk_, at_least * sizeof(XMLNodeAttribute));
        if (!attribute_chunks_.empty()) {
            size_t so_far = 0;
            for (const AttributeChunk& chunk : attribute_chunks_) {
                so_far += chunk.size;
            }
            size = std::max(progress_.next_chunk(so_far), at_least * sizeof(XMLNodeAttribute));
        }
        attribute_chunks_.reserve(attribute_chunks_.size() + 1);
        char* bytes = take_chunk(size);
        // Chunks come from operator new: aligned for any object.
        const size_t used = size / sizeof(XMLNodeAttribute) * sizeof(XMLNodeAttribute);
        attribute_chunks_.push_back(AttributeChunk{bytes, size, used});
        next_attribute_ = bytes;
        attributes_end_ = bytes + used;
    }

    Progress progress_;
    Region elements_;
    Region lists_;
    std::vector<std::string*> long_strings_;
    std::vector<AttributeChunk> attribute_chunks_;
    // Where the next read attribute goes in the last chunk, and its end.
    char* next_attribute_ = nullptr;
    char* attributes_end_ = nullptr;
    size_t first_attribute_chunk_;
    bool reading_ = true;
    std::mutex keeper_mutex_;
    std::weak_ptr<void> keeper_;
    bool linked_ = false;
};

void* list_allocate(ListArena* arena, size_t bytes) { return arena->allocate_list(bytes); }

void list_deallocate(ListArena* arena, void* p, size_t) { arena->deallocate_list(p); }

std::shared_ptr<void> attribute_keeper(ListArena* arena) { return arena->attribute_keeper(); }

size_t mapped_chunk_bytes() { return g_mapped_bytes.load(std::memory_order_relaxed); }

struct ReadAccess {
    static void set_read_attributes(XMLNode& element, char* first, uint32_t count) {
        element.read_attributes_ = first;
        element.read_attribute_count_ = count;
    }
    static XMLNode::Children& children(XMLNode& element) { return element.children_; }
    template <class Visit>
    static void visit_attributes(const XMLNode& element, Visit visit) {
        element.visit_attributes(visit);
    }
};

bool ReferenceMarks::read_here(const XMLNode* element) const {
    return arena != nullptr && arena->holds_element(element);
}

} // namespace detail

namespace {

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

inline uint64_t load_word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w); // the first byte lowest, as the masks take it
#endif
    return w;
}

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
    uint64_t w0 = load_word(p);
    uint64_t w1 = load_word(p + 8);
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
        return load_word(a + last) == load_word(b + last) &&
               (n <= 24 || load_word(a + 16) == load_word(b + 16));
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
            hash = (hash ^ load_word(i + 8 <= n ? p + i : p + n - 8)) * 0x9E3779B97F4A7C15ull;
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
            if (quote_in_word(load_word(p + i)) != 0) {
                return true;
            }
        }
        return i != n && quote_in_word(load_word(p + n - 8)) != 0;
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
