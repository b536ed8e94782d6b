/*
 * Opens the stream for an id and builds an XMLFile from it, returning empty when either step
 * fails.
 */
#include "kx/xml_parser/XMLFileResourceContext.h"

#include "kx/xml_parser/XMLFile.h"

namespace kx {
namespace xml_parser {

XMLFileResourceContext::~XMLFileResourceContext() = default;

std::shared_ptr<resource_manager::BaseResource>
XMLFileResourceContext::on_create_resource(const resource_manager::ResourceId& id) {
    std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id);
    if (!stream) {
        return {};
    }
    auto document = std::make_shared<XMLFile>();
    load_from_stream(*document, id, *stream);
    // Loading reports failure through this flag, so it must be tested before the document is
    // handed out.
    if (document->read_failed()) {
        return {};
    }
    return document;
}

} // namespace xml_parser
} // namespace kx
