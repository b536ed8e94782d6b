/*
 * Loads and saves a resource as an XML tree, leaving the content to the two hooks that a subclass
 * overrides.
 */
#include "kx/xml_parser/BaseXMLResource.h"

#include "kx/xml_parser/xml_references.h"
#include "kx/xml_parser/xml_syntax.h"

namespace kx {
namespace xml_parser {

BaseXMLResource::~BaseXMLResource() = default;

void BaseXMLResource::load(std::istream& stream) {
    std::shared_ptr<XMLNode> root = load_xml_document(stream, id());
    if (root) {
        load_xml(root);
    }
}

void BaseXMLResource::save(std::ostream& stream) {
    auto root = std::make_shared<XMLNode>("root");
    save_xml(root);
    write_xml(stream, *root);
}

// Both hooks do nothing by default, so a subclass without save_xml writes a bare "root" element.
void BaseXMLResource::load_xml(const std::shared_ptr<XMLNode>&) {}

void BaseXMLResource::save_xml(const std::shared_ptr<XMLNode>&) {}

} // namespace xml_parser
} // namespace kx
