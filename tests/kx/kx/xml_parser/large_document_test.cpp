#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include "support/large_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace xp = kx::xml_parser;

namespace {

// FNV-1a, 64 bits.
struct Digest {
    uint64_t value = 14695981039346656037ull;
    void add(const std::string& bytes) {
        for (unsigned char c : bytes) {
            value = (value ^ c) * 1099511628211ull;
        }
        value = (value ^ 0xFF) * 1099511628211ull;  // separates consecutive strings
    }
};

void add_tree(Digest& digest, const xp::XMLNode& node) {
    digest.add(node.name());
    digest.add(std::to_string(node.attributes().size()));
    for (const auto& attribute : node.attributes()) {
        digest.add(attribute->name());
        digest.add(attribute->value());
    }
    digest.add(std::to_string(node.children().size()));
    for (const auto& child : node.children()) {
        add_tree(digest, *child);
    }
}

// The digests were taken from the reader and writer before they were made
// faster: the same tree and the same bytes, whatever the speed.
TEST(LargeDocument, ReadsToTheSameTreeAndWritesTheSameBytes) {
    const std::string& text = xml_test::large_document();
    Digest written;
    written.add(text);
    EXPECT_EQ(written.value, 3825784238785928878ull) << text.size();

    std::shared_ptr<xp::XMLNode> root = xp::read_xml(text);
    ASSERT_TRUE(root);
    Digest tree;
    add_tree(tree, *root);
    EXPECT_EQ(tree.value, 4888341427789126481ull);

    std::string again;
    xp::write_xml(again, *root);
    EXPECT_EQ(again, text);
}

} // namespace
