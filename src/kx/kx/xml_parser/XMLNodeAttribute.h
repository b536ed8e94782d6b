#pragma once

#include <cstddef>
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

} // namespace detail

// One attribute of an element; name and value are bytes as the file holds them.
class XMLNodeAttribute {
public:
    XMLNodeAttribute() = default;
    XMLNodeAttribute(std::string name, std::string value)
        : own_(std::make_unique<Own>(Own{std::move(name), std::move(value)})), name_(&own_->name),
          value_(&own_->value) {}
    // A read attribute: nothing copied.
    XMLNodeAttribute(detail::ReadString name, detail::ReadString value) : name_(name.string), value_(value.string) {}
    // A copy holds its own strings: it may outlive the document of the original.
    XMLNodeAttribute(const XMLNodeAttribute& other) : XMLNodeAttribute(other.name(), other.value()) {}
    // Moves copy too (none is declared), for the same reason.
    XMLNodeAttribute& operator=(const XMLNodeAttribute& other) {
        if (this != &other) {
            own_ = std::make_unique<Own>(Own{other.name(), other.value()});
            name_ = &own_->name;
            value_ = &own_->value;
        }
        return *this;
    }
    ~XMLNodeAttribute() = default;

    const std::string& name() const { return *name_; }
    const std::string& value() const { return *value_; }
    void set_value(const std::string& value) {
        if (!own_) {
            own_ = std::make_unique<Own>();
        }
        own_->value = value;
        value_ = &own_->value;
    }

private:
    // Only elements and attributes made by code, or changed, hold strings of
    // their own; read ones point into their document.
    struct Own {
        std::string name;
        std::string value;
    };
    std::unique_ptr<Own> own_;
    const std::string* name_ = &detail::no_string();
    const std::string* value_ = &detail::no_string();
};

} // namespace xml_parser
} // namespace kx
