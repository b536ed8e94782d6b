#pragma once

// The arena a read document's elements, attributes and strings come from,
// and the chunks it takes; the reader and the writer reach into elements
// through ReadAccess.

#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#if defined(__has_include)
#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define KX_HAVE_SINGLE_THREADED 1
#endif
#endif

namespace kx {
namespace xml_parser {
namespace detail {

// True while the process has only one thread (glibc knows; a thread cannot
// start in the middle of our operation), as the standard library's own
// shared_ptr counts it.
inline bool single_threaded() {
#ifdef KX_HAVE_SINGLE_THREADED
    return __libc_single_threaded != 0;
#else
    return false;
#endif
}

// A chunk of at least size bytes (size becomes its size), kept from a freed
// document or new; and a chunk given back.
char* take_chunk(size_t& size);
void give_chunk(char* bytes, size_t size);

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

} // namespace detail
} // namespace xml_parser
} // namespace kx
