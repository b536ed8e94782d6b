/*
 * Implements the XML element: its name, text, children and attributes, and the reading of numbers
 * from attribute values. A read element borrows its name and attributes from its document, and an
 * attribute list is made when something first needs one. Changing, copying or moving the
 * attributes therefore goes through attributes() first, while lookups can scan them in place. Name
 * lookups feed the typed getters, which fall back to the caller's default when the attribute is
 * missing.
 */
#include "kx/xml_parser/XMLNode.h"

#include <charconv>
#include <limits>
#include <thread>
#include <utility>

namespace kx {
namespace xml_parser {

// The address matters as well as the value: moves compare name_ with it to recognise an element
// without a name.
const std::string& detail::no_string() {
    // Never destroyed: elements may be freed while the process ends.
    static const std::string* none = new std::string();
    return *none;
}

// Children and attributes are copied as links, so both elements share the same objects. Calling
// attributes() makes the list first, otherwise attributes still read in place would be lost.
XMLNode::XMLNode(const XMLNode& other)
    : own_(std::make_unique<Own>(Own{other.name(), other.text()})), name_(&own_->name), children_(other.children_),
      attributes_(other.attributes()) {}

XMLNode& XMLNode::operator=(const XMLNode& other) {
    if (this != &other) {
        *this = XMLNode(other);
    }
    return *this;
}

// The comma expression calls attributes() for its effect, so the list is complete before it is
// moved.
XMLNode::XMLNode(XMLNode&& other)
    : own_(std::move(other.own_)), children_(std::move(other.children_)),
      attributes_((other.attributes(), std::move(other.attributes_))) {
    // Own lives on the heap, so its address survives the move and the pointer can be taken over. A
    // read element that was given text has an Own but still borrows its name, hence the
    // comparison.
    if (own_ && other.name_ == &own_->name) {
        name_ = &own_->name;
    } else if (other.name_ != &detail::no_string()) {
        // A read name stays with its document.
        own_name(*other.name_);
    }
    other.name_ = &detail::no_string();
}

XMLNode& XMLNode::operator=(XMLNode&& other) {
    if (this != &other) {
        // Emptying other into a local first keeps this correct when other is a descendant that
        // replacing children_ would free.
        XMLNode moved(std::move(other));
        // Its name is its own or none: it stays where it is.
        own_ = std::move(moved.own_);
        name_ = moved.name_;
        moved.name_ = &detail::no_string();
        children_ = std::move(moved.children_);
        // With a count of zero the element no longer reads in place, and the moved list is what
        // counts.
        read_attribute_count_ = 0;
        attributes_ = std::move(moved.attributes_);
    }
    return *this;
}

void XMLNode::own_name(const std::string& name) {
    if (!own_) {
        own_ = std::make_unique<Own>();
    }
    own_->name = name;
    name_ = &own_->name;
}

const std::string& XMLNode::text() const { return own_ ? own_->text : detail::no_string(); }

void XMLNode::set_text(const std::string& text) {
    if (own_) {
        own_->text = text;
    } else if (!text.empty()) {
        // Leaves name_ alone, so a read element keeps its document's name while own_->name is
        // empty.
        own_ = std::make_unique<Own>();
        own_->text = text;
    }
}

void XMLNode::list_read_attributes() const {
    while (true) {
        // Reset on each pass because a failed exchange overwrites it with the current state.
        // Seeing kListed with acquire order pairs with the release store at the end, so the
        // finished list is visible to this thread.
        uint32_t state = kUnlisted;
        if (listing_.compare_exchange_strong(state, kListing, std::memory_order_acquire)) {
            break;
        }
        if (state == kListed) {
            return;
        }
        // Another thread makes the list.
        std::this_thread::yield();
    }
    try {
        const std::shared_ptr<void> keeper = detail::attribute_keeper(attributes_.get_allocator().arena);
        attributes_.reserve(read_attribute_count_);
        for (uint32_t i = 0; i < read_attribute_count_; ++i) {
            // Each link points at the attribute inside the document but counts on the keeper,
            // which keeps the arena alive.
            attributes_.emplace_back(keeper, &read_attribute(i));
        }
    } catch (...) {
        // A partial list must go, or the next attempt would add the same attributes twice.
        // Returning to kUnlisted lets waiting threads try instead of spinning forever.
        attributes_.clear();
        listing_.store(kUnlisted, std::memory_order_release);
        throw;
    }
    listing_.store(kListed, std::memory_order_release);
}

void XMLNode::add_attribute(const std::string& name, const std::string& value) {
    // The read attributes must be listed before the new one is appended; otherwise lookups would
    // still read in place and miss it.
    attributes();
    attributes_.push_back(std::make_shared<XMLNodeAttribute>(name, value));
}

void XMLNode::add_attribute_bool(const std::string& name, bool flag) { add_attribute(name, flag ? "true" : "false"); }

void XMLNode::add_attribute_int(const std::string& name, int32_t value) { add_attribute(name, std::to_string(value)); }

void XMLNode::add_attribute_unsigned(const std::string& name, uint32_t value) {
    add_attribute(name, std::to_string(value));
}

std::shared_ptr<XMLNode> XMLNode::add_child(const std::string& name) {
    auto element = std::make_shared<XMLNode>(name);
    children_.push_back(element);
    return element;
}

void XMLNode::append_child(std::shared_ptr<XMLNode> element) { children_.push_back(std::move(element)); }

std::shared_ptr<XMLNode> XMLNode::set_child(size_t index, std::shared_ptr<XMLNode> element) {
    children_.at(index) = element;
    return element;
}

std::shared_ptr<XMLNode> XMLNode::child(const std::string& name) const {
    for (const auto& element : children_) {
        // Null links can be stored through append_child or set_child, so they are skipped.
        if (element && *element->name_ == name) {
            return element;
        }
    }
    return {};
}

std::shared_ptr<XMLNode> XMLNode::child_by_path(const std::string& path) const {
    // Splits at the first dot and recurses on the rest, so a child whose own name contains a dot
    // cannot be reached this way.
    const size_t dot = path.find('.');
    if (dot == std::string::npos) {
        return child(path);
    }
    std::shared_ptr<XMLNode> first = child(path.substr(0, dot));
    return first ? first->child_by_path(path.substr(dot + 1)) : nullptr;
}

const XMLNodeAttribute* XMLNode::find_attribute(const std::string& name) const {
    // Scans without making the list, so plain lookups cost no allocation.
    if (reads_in_place()) {
        for (uint32_t i = 0; i < read_attribute_count_; ++i) {
            if (read_attribute(i).name() == name) {
                return &read_attribute(i);
            }
        }
        return nullptr;
    }
    for (const auto& attribute : attributes_) {
        if (attribute->name() == name) {
            return attribute.get();
        }
    }
    return nullptr;
}

std::string XMLNode::attribute_string(const std::string& name, const std::string& default_value) const {
    const XMLNodeAttribute* attribute = find_attribute(name);
    return attribute ? attribute->value() : default_value;
}

int32_t XMLNode::attribute_int(const std::string& name, int32_t default_value) const {
    const XMLNodeAttribute* attribute = find_attribute(name);
    // The default stands for a missing attribute only; a present value without digits gives 0.
    return attribute ? parse_int(attribute->value()) : default_value;
}

float XMLNode::attribute_float(const std::string& name, float default_value) const {
    const XMLNodeAttribute* attribute = find_attribute(name);
    if (!attribute) return default_value;
    // Beyond the float range the conversion is undefined: infinity, as the C library reads it.
    const double value = parse_double(attribute->value());
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

bool XMLNode::attribute_bool(const std::string& name, bool default_value) const {
    const XMLNodeAttribute* attribute = find_attribute(name);
    return attribute ? attribute->value() == "true" : default_value;
}

namespace {

bool is_c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Skips leading white space and one sign; returns where the digits start.
size_t skip_space_and_sign(const std::string& text, bool& negative) {
    size_t i = 0;
    while (i < text.size() && is_c_space(text[i])) {
        ++i;
    }
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

} // namespace

int32_t parse_int(const std::string& text) {
    bool negative = false;
    size_t i = skip_space_and_sign(text, negative);
    // Out-of-range numbers saturate rather than overflow.
    int64_t value = 0;
    // The limit is 2147483648, one above the int32_t maximum, so that "-2147483648" is read
    // exactly. "3000000000" is held at the limit and then lowered to 2147483647. Capping at each
    // digit also keeps the int64_t from overflowing.
    const int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) {
            value = limit;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        value = std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

double parse_double(const std::string& text) {
    bool negative = false;
    size_t i = skip_space_and_sign(text, negative);
    // One sign is already consumed, and from_chars would accept a further minus, so "--5" is
    // stopped here and gives 0.
    if (i >= text.size() || text[i] == '+' || text[i] == '-') {
        return 0.0;
    }
    double value = 0.0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // As the C library: too large gives infinity, too small zero.
        const std::string number(first, result.ptr);
        const size_t exponent = number.find_first_of("eE");
        // "1e400" has no minus after the exponent letter and gives infinity, while "1e-400" gives
        // zero.
        const bool large = exponent == std::string::npos || number[exponent + 1] != '-';
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    // The sign was skipped before parsing and is put back here, so "-1e400" gives negative
    // infinity.
    return negative ? -value : value;
}

} // namespace xml_parser
} // namespace kx
