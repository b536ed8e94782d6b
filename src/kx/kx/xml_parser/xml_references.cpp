#include "kx/xml_parser/xml_references.h"

#include "kx/resource_manager/ResourceType.h"
#include "kx/resource_manager/stream_length.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace kx {
namespace xml_parser {

namespace {

thread_local std::vector<resource_manager::ResourceId> t_loading;

class Resolver {
public:
    explicit Resolver(const std::shared_ptr<XMLNode>& root) : root_(root) {}

    std::shared_ptr<XMLNode> resolve(const std::shared_ptr<XMLNode>& element) {
        std::shared_ptr<XMLNode> result = element;
        if (element->name() == "ref") {
            std::shared_ptr<XMLNode> target = target_of(*element);
            // An element that is being walked would become its own descendant.
            if (target && std::find(active_.begin(), active_.end(), target.get()) == active_.end()) {
                result = target;
            }
        }
        if (done_.count(result.get()) != 0 || active_.size() >= static_cast<size_t>(kMaxXmlDepth)) {
            return result;
        }
        active_.push_back(result.get());
        for (size_t i = 0; i < result->children().size(); ++i) {
            const std::shared_ptr<XMLNode> child = result->children()[i];
            if (!child) {
                continue;
            }
            std::shared_ptr<XMLNode> resolved = resolve(child);
            if (resolved != child) {
                result->set_child(i, resolved);
            }
        }
        active_.pop_back();
        done_.insert(result.get());
        return result;
    }

private:
    std::shared_ptr<XMLNode> target_of(const XMLNode& ref) const {
        const std::string include = ref.attribute_string("include", std::string());
        const std::string path = ref.attribute_string("node", std::string());
        if (include.empty()) {
            return root_->child_by_path(path);
        }
        const resource_manager::ResourceId id(include + ".xml", resource_manager::CommonXml, 0);
        if (DocumentLoadScope::is_loading(id)) {
            return {};
        }
        std::shared_ptr<XMLFile> document = common_xml_file(id.name);
        if (!document || !document->root()) {
            return {};
        }
        return document->root()->child_by_path(path);
    }

    std::shared_ptr<XMLNode> root_;
    std::vector<const XMLNode*> active_;
    std::unordered_set<const XMLNode*> done_;
};

} // namespace

std::shared_ptr<XMLNode> resolve_references(const std::shared_ptr<XMLNode>& element,
                                            const std::shared_ptr<XMLNode>& root) {
    if (!element || !root) {
        return element;
    }
    Resolver resolver(root);
    return resolver.resolve(element);
}

DocumentLoadScope::DocumentLoadScope(const resource_manager::ResourceId& id) { t_loading.push_back(id); }

DocumentLoadScope::~DocumentLoadScope() { t_loading.pop_back(); }

bool DocumentLoadScope::is_loading(const resource_manager::ResourceId& id) {
    return std::find(t_loading.begin(), t_loading.end(), id) != t_loading.end();
}

std::string read_stream_text(std::istream& stream) {
    std::string text;
    text.reserve(resource_manager::stream_length(stream));
    char buffer[65536];
    while (stream.read(buffer, sizeof(buffer)) || stream.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(stream.gcount()));
    }
    return text;
}

std::shared_ptr<XMLNode> load_xml_document(std::istream& stream, const resource_manager::ResourceId& id) {
    DocumentLoadScope scope(id);
    std::shared_ptr<XMLNode> root = try_read_xml(read_stream_text(stream));
    if (root) {
        // The root itself is never replaced, only what lies below it.
        resolve_references(root, root);
    }
    return root;
}

} // namespace xml_parser
} // namespace kx
