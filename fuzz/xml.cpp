// Links: kx_xml_parser
// An XML document as a resource reads it ("ref" elements resolved), its
// values read as the game's readers read them, then written back and re-read.
#include "support/fuzz_support.h"

#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

#include <vector>

namespace {

void read_values(const kx::xml_parser::XMLNode& root) {
    std::vector<const kx::xml_parser::XMLNode*> pending{&root};
    while (!pending.empty()) {
        const kx::xml_parser::XMLNode* element = pending.back();
        pending.pop_back();
        for (const auto& attribute : element->attributes()) {
            element->attribute_int(attribute->name(), 0);
            element->attribute_float(attribute->name(), 0.0f);
            element->attribute_bool(attribute->name(), false);
        }
        for (const auto& child : element->children()) {
            pending.push_back(child.get());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    kx::xml_parser::XMLFile file;
    file.load(*stream);
    if (file.read_failed() || !file.root()) return 0;
    read_values(*file.root());
    std::string written;
    kx::xml_parser::write_xml(written, *file.root());
    kx::xml_parser::try_read_xml(written);
    return 0;
}
