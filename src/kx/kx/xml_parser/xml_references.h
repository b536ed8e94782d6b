#pragma once

#include "kx/resource_manager/ResourceId.h"
#include "kx/xml_parser/XMLNode.h"

#include <istream>
#include <memory>
#include <string>

namespace kx {
namespace xml_parser {

// Replaces the "ref" elements below element by their targets: with an
// "include" attribute the element at the "node" path of the common document
// include + ".xml", without it the one at that path below root. A ref whose
// target is missing, or that would make an element its own descendant or
// include a document that is still loading on this thread, stays in place.
// Returns the element or, when it was a ref, its target.
std::shared_ptr<XMLNode> resolve_references(const std::shared_ptr<XMLNode>& element,
                                            const std::shared_ptr<XMLNode>& root);

// Marks a document as loading on this thread while the object lives, so that
// a cycle of includes stops at the document that started it.
class DocumentLoadScope {
public:
    explicit DocumentLoadScope(const resource_manager::ResourceId& id);
    ~DocumentLoadScope();
    DocumentLoadScope(const DocumentLoadScope&) = delete;
    DocumentLoadScope& operator=(const DocumentLoadScope&) = delete;

    static bool is_loading(const resource_manager::ResourceId& id);
};

// The rest of the stream as bytes.
std::string read_stream_text(std::istream& stream);

// Reads and resolves a document in one go; empty when it cannot be read.
std::shared_ptr<XMLNode> load_xml_document(std::istream& stream, const resource_manager::ResourceId& id);

} // namespace xml_parser
} // namespace kx
