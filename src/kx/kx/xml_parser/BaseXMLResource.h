#pragma once

#include "kx/resource_manager/BaseResource.h"
#include "kx/xml_parser/XMLNode.h"

#include <memory>

namespace kx {
namespace xml_parser {

// A resource stored as an XML document under a root element "root".
class BaseXMLResource : public resource_manager::BaseResource {
public:
    ~BaseXMLResource() override;

    // Reads the document, resolves its "ref" elements and hands the root to
    // load_xml; a document that cannot be read hands nothing over.
    void load(std::istream& stream) override;
    // Builds an element "root", lets save_xml fill it and writes it.
    void save(std::ostream& stream) override;

    virtual void load_xml(const std::shared_ptr<XMLNode>& root);
    virtual void save_xml(const std::shared_ptr<XMLNode>& root);
};

} // namespace xml_parser
} // namespace kx
