#include "kx/xml_parser/xml_arena.h"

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

} // namespace

namespace detail {

char* take_chunk(size_t& size) { return chunk_cache().take(size); }

void give_chunk(char* bytes, size_t size) { chunk_cache().give(bytes, size); }

void* list_allocate(ListArena* arena, size_t bytes) { return arena->allocate_list(bytes); }

void list_deallocate(ListArena* arena, void* p, size_t) { arena->deallocate_list(p); }

std::shared_ptr<void> attribute_keeper(ListArena* arena) { return arena->attribute_keeper(); }

size_t mapped_chunk_bytes() { return g_mapped_bytes.load(std::memory_order_relaxed); }

bool ReferenceMarks::read_here(const XMLNode* element) const {
    return arena != nullptr && arena->holds_element(element);
}

} // namespace detail

} // namespace xml_parser
} // namespace kx
