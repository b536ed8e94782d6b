#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace xml_parser {

namespace detail {

// The empty name or value of elements and attributes made without one.
const std::string& no_string();

// A string that lives in a read document's arena, as long as any part of the
// document does: its names, once each, and its values. Whatever holds one
// must hold the arena too (every element, attribute and list read does).
struct ReadString {
    const std::string* string;
};

class ListArena;

// Hands a block to the arena of a read document, which deletes it with the
// document.
void adopt(ListArena* arena, void* block, void (*destroy)(void*));

} // namespace detail

// One attribute of an element; name and value are bytes as the file holds them.
class XMLNodeAttribute {
public:
    XMLNodeAttribute() = default;
    XMLNodeAttribute(std::string name, std::string value)
        : own_(reinterpret_cast<uintptr_t>(new Own{std::move(name), std::move(value)})), name_(&own()->name),
          value_(&own()->value) {}
    // A read attribute: nothing copied. Its document never destroys it (a
    // read document frees all of its attributes at once), and keeps the
    // strings a change gives it.
    XMLNodeAttribute(detail::ReadString name, detail::ReadString value, detail::ListArena* document)
        : own_(reinterpret_cast<uintptr_t>(document) | kRead), name_(name.string), value_(value.string) {}
    // A copy holds its own strings: it may outlive the document of the original.
    XMLNodeAttribute(const XMLNodeAttribute& other) : XMLNodeAttribute(other.name(), other.value()) {}
    // Moves copy too (none is declared), for the same reason.
    XMLNodeAttribute& operator=(const XMLNodeAttribute& other) {
        if (this != &other) {
            Own& own = own_strings();
            own.name = other.name();
            own.value = other.value();
            name_ = &own.name;
            value_ = &own.value;
        }
        return *this;
    }
    ~XMLNodeAttribute() { delete own(); }

    const std::string& name() const { return *name_; }
    const std::string& value() const { return *value_; }
    void set_value(const std::string& value) {
        Own& own = own_strings();
        own.value = value;
        value_ = &own.value;
    }

private:
    // Only attributes made by code, or changed, hold strings of their own;
    // read ones point into their document.
    struct Own {
        std::string name;
        std::string value;
    };

    // The strings of its own, made on the first change; a read attribute's
    // document keeps them.
    Own& own_strings() {
        if (own_ == 0) {
            own_ = reinterpret_cast<uintptr_t>(new Own());
        } else if ((own_ & kRead) != 0) {
            Own* own = new Own();
            detail::adopt(reinterpret_cast<detail::ListArena*>(own_ & ~kRead), own,
                          [](void* block) { delete static_cast<Own*>(block); });
            own_ = reinterpret_cast<uintptr_t>(own);
        }
        return *own();
    }

    Own* own() const { return (own_ & kRead) != 0 ? nullptr : reinterpret_cast<Own*>(own_); }

    static constexpr uintptr_t kRead = 1;
    // A read attribute's document, marked by the lowest bit, until its first
    // change; then, and for an attribute made by code, its own strings (or
    // none). The document deletes those of a read attribute.
    uintptr_t own_ = 0;
    const std::string* name_ = &detail::no_string();
    const std::string* value_ = &detail::no_string();
};

} // namespace xml_parser
} // namespace kx
