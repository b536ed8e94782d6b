#pragma once

#include "kx/xml_parser/XMLNode.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kx {
namespace xml_parser {

// The engine's XML dialect: no declaration, comments or CDATA; quoted values
// with only "&quot;" and "&apos;" decoded; character data skipped. The reader
// is lenient: text that breaks the rules is misread, not reported, except a
// tag starting "<?" or "<!", which no tree of the dialect holds.

// Elements nested deeper than this make a document unreadable.
constexpr int kMaxXmlDepth = 1000;

// The document element of the text. Reading past the end of the text (an
// empty or cut-off document) throws std::out_of_range; nesting deeper than
// kMaxXmlDepth, or an element of more than 2^32 - 1 attributes (which no
// memory would hold anyway), throws std::length_error; a declaration, DOCTYPE
// or comment throws std::invalid_argument.
std::shared_ptr<XMLNode> read_xml(const std::string& text);

// As read_xml, but an empty pointer where read_xml throws.
std::shared_ptr<XMLNode> try_read_xml(const std::string& text);

// The element at a depth, two spaces per level, values in apostrophes, line
// feeds; quotes in a value are written as "&quot;" and "&apos;" so that they
// read back.
void write_xml(std::string& out, const XMLNode& element, int depth = 0);
void write_xml(std::ostream& stream, const XMLNode& element);

namespace detail {

// What a read noted for the reference pass, so that it visits only the
// elements that lead to a "ref": those named "ref" and every element above
// one, children before their parents. The rest of the document it read holds
// none.
struct ReferenceMarks {
    std::vector<const XMLNode*> marked;
    const ListArena* arena = nullptr;

    // Whether the element came from the read (and not from another document
    // or from code).
    bool read_here(const XMLNode* element) const;
};

// The bytes of the reader's chunks mapped apart from the heap (documents
// alive and the room kept of freed ones), which the heap's figures leave out.
size_t mapped_chunk_bytes();

// As read_xml, noting the elements that lead to a "ref".
std::shared_ptr<XMLNode> read_xml_noting_references(const std::string& text, ReferenceMarks& marks);

} // namespace detail

} // namespace xml_parser
} // namespace kx
