#include "kx/xml_parser/xml_references.h"

#include "kx/resource_manager/ResourceType.h"
#include "kx/resource_manager/stream_length.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kx {
namespace xml_parser {

namespace {

thread_local std::vector<resource_manager::ResourceId> t_loading;

class Resolver {
public:
    explicit Resolver(const std::shared_ptr<XMLNode>& root, const detail::ReferenceMarks* marks = nullptr)
        : root_(root), marks_(marks) {
        if (marks_ != nullptr) {
            marked_.insert(marks_->marked.begin(), marks_->marked.end());
        }
    }

    std::shared_ptr<XMLNode> resolve(const std::shared_ptr<XMLNode>& element) {
        std::shared_ptr<XMLNode> result = element;
        if (element->name() == "ref") {
            std::shared_ptr<XMLNode> target = target_of(*element);
            // An element that is being walked would become its own descendant.
            if (target && std::find(active_.begin(), active_.end(), target.get()) == active_.end()) {
                result = target;
            }
        }
        const auto copied = copies_.find(result.get());
        if (copied != copies_.end()) {
            return copied->second;
        }
        if (done_.count(result.get()) != 0 || active_.size() >= static_cast<size_t>(kMaxXmlDepth)) {
            return result;
        }
        const XMLNode* const original = result.get();
        // Another document's elements are read by other threads, and are
        // other trees' too: a change below one goes into a copy of our own.
        bool shared = marks_ != nullptr && !marks_->read_here(original);
        active_.push_back(original);
        for (size_t i = 0; i < result->children().size(); ++i) {
            const std::shared_ptr<XMLNode> child = result->children()[i];
            if (!child || !may_lead_to_reference(child.get())) {
                continue;
            }
            std::shared_ptr<XMLNode> resolved = resolve(child);
            if (resolved != child) {
                if (shared) {
                    result = std::make_shared<XMLNode>(*result);
                    shared = false;
                    copies_.emplace(original, result);
                }
                result->set_child(i, resolved);
            }
        }
        active_.pop_back();
        done_.insert(original);
        return result;
    }

private:
    // An element of the read document that holds no "ref" is left as it
    // stands by the walk: nothing below it is ever replaced. Elements from
    // elsewhere (targets in other documents) are walked in full.
    bool may_lead_to_reference(const XMLNode* element) const {
        return marks_ == nullptr || marked_.count(element) != 0 || !marks_->read_here(element);
    }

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
    const detail::ReferenceMarks* marks_;
    std::unordered_set<const XMLNode*> marked_;
    std::vector<const XMLNode*> active_;
    std::unordered_set<const XMLNode*> done_;
    std::unordered_map<const XMLNode*, std::shared_ptr<XMLNode>> copies_;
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
    // Straight into the text when the length is known; what may follow, in pieces.
    text.resize(resource_manager::stream_length(stream));
    stream.read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(stream.gcount()));
    if (!stream) {
        return text;
    }
    char buffer[65536];
    while (stream.read(buffer, sizeof(buffer)) || stream.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(stream.gcount()));
    }
    return text;
}

std::shared_ptr<XMLNode> load_xml_document(std::istream& stream, const resource_manager::ResourceId& id) {
    DocumentLoadScope scope(id);
    detail::ReferenceMarks marks;
    std::shared_ptr<XMLNode> root;
    try {
        root = detail::read_xml_noting_references(read_stream_text(stream), marks);
    } catch (const std::logic_error&) {
        return {};
    }
    // A document without "ref" has nothing to resolve. The root itself is
    // never replaced, only what lies below it.
    if (!marks.marked.empty()) {
        Resolver resolver(root, &marks);
        resolver.resolve(root);
    }
    return root;
}

} // namespace xml_parser
} // namespace kx
