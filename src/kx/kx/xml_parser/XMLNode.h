#pragma once

#include "kx/xml_parser/XMLNodeAttribute.h"

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace kx {
namespace xml_parser {

namespace detail {

// The reader's arena, which also holds the lists of the elements it reads.
class ListArena;
void* list_allocate(ListArena* arena, size_t bytes);
void list_deallocate(ListArena* arena, void* p, size_t bytes);
// A count on the arena that the links to its read attributes share.
std::shared_ptr<void> attribute_keeper(ListArena* arena);

// The children and attributes lists of a read element come from its
// document's arena, so freeing a document does not leave tens of thousands
// of small blocks for the heap to sort out. Lists made elsewhere, and copies,
// use the heap; every list keeps the arena it came from alive.
template <class T>
struct ListAllocator {
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    ListAllocator() = default;
    explicit ListAllocator(ListArena* a) : arena(a) {}
    template <class U>
    ListAllocator(const ListAllocator<U>& other) : arena(other.arena) {}
    ListAllocator select_on_container_copy_construction() const { return ListAllocator(); }
    T* allocate(size_t n) {
        if (arena == nullptr) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(list_allocate(arena, n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) {
        if (arena == nullptr) return ::operator delete(p);
        list_deallocate(arena, p, n * sizeof(T));
    }
    template <class U>
    bool operator==(const ListAllocator<U>& other) const { return arena == other.arena; }
    template <class U>
    bool operator!=(const ListAllocator<U>& other) const { return arena != other.arena; }
    ListArena* arena = nullptr;
};

// The reader's way to fill the lists of an element it reads in place.
struct ReadAccess;

} // namespace detail

// One element. Elements are shared: an element pulled in by a "ref" is the
// same object in both trees. Attribute names may repeat; getters take the first.
class XMLNode {
public:
    using Children = std::vector<std::shared_ptr<XMLNode>, detail::ListAllocator<std::shared_ptr<XMLNode>>>;
    using Attributes =
        std::vector<std::shared_ptr<XMLNodeAttribute>, detail::ListAllocator<std::shared_ptr<XMLNodeAttribute>>>;

    XMLNode() = default;
    explicit XMLNode(std::string name) : own_(std::make_unique<Own>(Own{std::move(name), {}})), name_(&own_->name) {}
    XMLNode(const char* name, size_t name_size) : XMLNode(std::string(name, name_size)) {}
    // A read element: its name is its document's.
    // A read element: its name is its document's, its lists take their room
    // from the document's arena.
    XMLNode(detail::ReadString name, detail::ListArena* arena)
        : name_(name.string), children_(detail::ListAllocator<std::shared_ptr<XMLNode>>(arena)),
          attributes_(detail::ListAllocator<std::shared_ptr<XMLNodeAttribute>>(arena)) {}
    // Copies and moves hold their own name: they need not hold the document
    // of the original.
    XMLNode(const XMLNode& other);
    XMLNode& operator=(const XMLNode& other);
    XMLNode(XMLNode&& other);
    XMLNode& operator=(XMLNode&& other);
    // Not virtual: a document holds tens of thousands of elements, and a
    // shared_ptr destroys what it made whatever the pointer's type.
    ~XMLNode() = default;

    const std::string& name() const { return *name_; }
    void set_name(const std::string& name) { own_name(name); }
    // Written in place of the children when not empty; the reader never fills it.
    const std::string& text() const;
    void set_text(const std::string& text);

    const Children& children() const { return children_; }
    const Attributes& attributes() const {
        if (reads_in_place()) {
            list_read_attributes();
        }
        return attributes_;
    }

    void add_attribute(const std::string& name, const std::string& value);
    void add_attribute_bool(const std::string& name, bool flag);
    void add_attribute_int(const std::string& name, int32_t value);
    void add_attribute_unsigned(const std::string& name, uint32_t value);

    std::shared_ptr<XMLNode> add_child(const std::string& name);
    // Appends an existing element (shared, not copied).
    void append_child(std::shared_ptr<XMLNode> element);
    // Replace all children or all attributes at once.
    void set_children(Children children) { children_ = std::move(children); }
    void set_attributes(Attributes attributes) {
        read_attribute_count_ = 0;
        attributes_ = std::move(attributes);
    }
    // Replaces children[index]; an index past the children throws std::out_of_range.
    std::shared_ptr<XMLNode> set_child(size_t index, std::shared_ptr<XMLNode> element);

    std::shared_ptr<XMLNode> child(const std::string& name) const;
    // "a.b.c": child a, its child b, its child c; empty when a step is missing.
    std::shared_ptr<XMLNode> child_by_path(const std::string& path) const;

    std::string attribute_string(const std::string& name, const std::string& default_value) const;
    // Read as atoi reads: leading whitespace, a sign, decimal digits; no digits give 0.
    int32_t attribute_int(const std::string& name, int32_t default_value) const;
    // Read as atof reads (in the "C" locale), narrowed to float.
    float attribute_float(const std::string& name, float default_value) const;
    // True only for the exact value "true".
    bool attribute_bool(const std::string& name, bool default_value) const;

    // The first attribute of the name, to read: attributes change through
    // their links in attributes().
    const XMLNodeAttribute* find_attribute(const std::string& name) const;

private:
    friend struct detail::ReadAccess;

    void own_name(const std::string& name);

    // Every attribute, in order, without making their list.
    template <class Visit>
    void visit_attributes(Visit visit) const {
        if (reads_in_place()) {
            for (uint32_t i = 0; i < read_attribute_count_; ++i) {
                visit(read_attribute(i));
            }
            return;
        }
        for (const auto& attribute : attributes_) {
            visit(*attribute);
        }
    }
    void list_read_attributes() const;
    // Read attributes with no list made yet: reached in place.
    bool reads_in_place() const {
        return read_attribute_count_ != 0 && listing_.load(std::memory_order_acquire) != kListed;
    }
    // The read attributes lie in their document's bytes, each made there
    // apart (not as an array).
    XMLNodeAttribute& read_attribute(uint32_t i) const {
        char* at = read_attributes_ + size_t(i) * sizeof(XMLNodeAttribute);
        return *std::launder(reinterpret_cast<XMLNodeAttribute*>(at));
    }

    // Held apart: a read element has neither, and every element pays for the
    // members. Few elements have text.
    struct Own {
        std::string name;
        std::string text;
    };
    std::unique_ptr<Own> own_;
    const std::string* name_ = &detail::no_string();
    Children children_;
    // A read element's attributes lie side by side in its document; most
    // are never asked for as a list, and links to them would make up most
    // of what reading makes and freeing undoes. The list is made when asked
    // for, once, on whichever thread asks first; from then on (or once the
    // attributes are changed) the list is what counts, as for an element
    // made by code.
    mutable Attributes attributes_;
    char* read_attributes_ = nullptr;
    uint32_t read_attribute_count_ = 0;
    static constexpr uint32_t kUnlisted = 0;
    static constexpr uint32_t kListing = 1;
    static constexpr uint32_t kListed = 2;
    mutable std::atomic<uint32_t> listing_{kUnlisted};
};

// Number reading of the attribute getters, locale-free.
int32_t parse_int(const std::string& text);
double parse_double(const std::string& text);

} // namespace xml_parser
} // namespace kx
