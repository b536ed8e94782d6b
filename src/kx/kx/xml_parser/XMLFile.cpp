/*
 * Keeps a whole XML document as a resource and looks such documents up by name through the
 * resource manager.
 */
#include "kx/xml_parser/XMLFile.h"

#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/xml_parser/xml_references.h"
#include "kx/xml_parser/xml_syntax.h"

namespace kx {
namespace xml_parser {

KX_DEFINE_TYPE_ID(XMLFile);

XMLFile::~XMLFile() = default;

int32_t XMLFile::type_id() const { return s_type_id; }

void XMLFile::load(std::istream& stream) {
    std::shared_ptr<XMLNode> root = load_xml_document(stream, id());
    // Set on each load, so a later success clears an earlier failure.
    read_failed_ = !root;
    if (root) {
        root_ = std::move(root);
    }
}

void XMLFile::save(std::ostream& stream) {
    // Without a root nothing is written to the stream.
    if (root_) {
        write_xml(stream, *root_);
    }
}

namespace {

std::shared_ptr<XMLFile> xml_file(const std::string& name, int32_t type) {
    // The cast is unchecked: resources of both types must have been created as XMLFile. An empty
    // result stays empty.
    return std::static_pointer_cast<XMLFile>(resource_manager::get_resource(resource_manager::ResourceId(name, type, 0)));
}

} // namespace

std::shared_ptr<XMLFile> common_xml_file(const std::string& name) {
    return xml_file(name, resource_manager::CommonXml);
}

std::shared_ptr<XMLFile> localized_xml_file(const std::string& name) {
    return xml_file(name, resource_manager::LocalizedXml);
}

} // namespace xml_parser
} // namespace kx
