#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

namespace kx {
namespace xml_parser {

// Creates XMLFile documents from the files of their ids; a missing or
// unreadable document is not available.
class XMLFileResourceContext : public resource_manager::BaseResourceContext {
public:
    using BaseResourceContext::BaseResourceContext;
    ~XMLFileResourceContext() override;

    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override;
};

} // namespace xml_parser
} // namespace kx
