#pragma once

#include <cstddef>
#include <string>

namespace kx {
namespace xml_parser {

// One attribute of an element; name and value are bytes as the file holds them.
class XMLNodeAttribute {
public:
    XMLNodeAttribute() = default;
    XMLNodeAttribute(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
    // Straight from the bytes of a document, with no string in between.
    XMLNodeAttribute(const char* name, size_t name_size, const char* value, size_t value_size)
        : name_(name, name_size), value_(value, value_size) {}

    const std::string& name() const { return name_; }
    const std::string& value() const { return value_; }
    void set_value(const std::string& value) { value_ = value; }

private:
    std::string name_;
    std::string value_;
};

} // namespace xml_parser
} // namespace kx
