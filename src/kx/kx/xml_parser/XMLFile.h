#pragma once

#include "kx/resource_manager/BaseResource.h"
#include "kx/xml_parser/XMLNode.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace kx {
namespace xml_parser {

// A document resource: the document element and the id it was loaded under.
class XMLFile : public resource_manager::BaseResource {
    KX_DECLARE_TYPE_ID();

public:
    XMLFile() = default;
    // Wraps a tree built for saving.
    explicit XMLFile(std::shared_ptr<XMLNode> root) : root_(std::move(root)) {}
    ~XMLFile() override;

    int32_t type_id() const override;
    // Reads the document and resolves its "ref" elements. A document that
    // cannot be read leaves the previous root in place and read_failed() true.
    void load(std::istream& stream) override;
    void save(std::ostream& stream) override;

    const std::shared_ptr<XMLNode>& root() const { return root_; }
    void set_root(std::shared_ptr<XMLNode> root) { root_ = std::move(root); }
    bool read_failed() const { return read_failed_; }

private:
    std::shared_ptr<XMLNode> root_;
    bool read_failed_ = false;
};

// Documents of the archives' common (type 5000) and localised (type 5001)
// XML folders; empty when the document is missing or unreadable.
std::shared_ptr<XMLFile> common_xml_file(const std::string& name);
std::shared_ptr<XMLFile> localized_xml_file(const std::string& name);

} // namespace xml_parser
} // namespace kx
