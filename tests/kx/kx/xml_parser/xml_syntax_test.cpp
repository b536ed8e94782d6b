/*
 * Checks the XML reader, the writer and the node tree by feeding short texts in, building trees by
 * hand and comparing the outcome as strings. dump flattens a tree into one line, so a single
 * expectation covers names, attributes, order and nesting, while element text has to be checked
 * apart from it. The reader tests run from accepted input through the three kinds of error to
 * lists, lifetimes and threads; the writer tests compare exact bytes and then read them back. Many
 * later tests drop the root before they look at a kept part, so that order of resets is what they
 * test. Threaded tests record failures in a slot per thread and compare them after joining.
 */
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace xp = kx::xml_parser;

namespace {

// name[attr=value,...](child,...) in document order.
std::string dump(const xp::XMLNode& node) {
    // A name without brackets means no attributes and no children. Element text is left out, so
    // two trees that differ just in their text dump alike.
    std::string out = node.name();
    if (!node.attributes().empty()) {
        out += '[';
        for (size_t i = 0; i < node.attributes().size(); ++i) {
            out += (i ? "," : "") + node.attributes()[i]->name() + "=" + node.attributes()[i]->value();
        }
        out += ']';
    }
    if (!node.children().empty()) {
        out += '(';
        for (size_t i = 0; i < node.children().size(); ++i) {
            // Recurses once per level, so a tree a holding b and c, with d inside c, comes out as
            // a(b,c(d)).
            out += (i ? "," : "") + dump(*node.children()[i]);
        }
        out += ')';
    }
    return out;
}

} // namespace

TEST(XmlReaderTest, ReadsTheDialect) {
    struct Case {
        const char* text;
        const char* tree;
    };
    // Of the escapes here, &quot; and &apos; become characters, while &amp;, &lt;, &gt; and an
    // &apos without its semicolon stay as written. Other rules the table fixes: a repeated
    // attribute is kept twice, an end tag's name is not compared with its start tag, reading stops
    // after the first root element, and a newline right after a tag name becomes part of the name.
    const Case cases[] = {
        {"<a x='1' y=\"2\" z='say &quot;hi&quot;'/>", "a[x=1,y=2,z=say \"hi\"]"},
        {"<a v='&amp;&lt;&gt;'/>", "a[v=&amp;&lt;&gt;]"},
        {"<a x='1' x='2'/>", "a[x=1,x=2]"},
        {"<a k = \"v\"  />", "a[k=v]"},
        {"<a>hello</a>", "a"},
        {"<a><b/>junk<c/></a>", "a(b,c)"},
        {"<a></b>", "a"},
        {"<a/><b/>", "a"},
        {"<a>text<b/></a>", "a"},
        {"<a\n x='1'/>", "a\n[x=1]"},
        {"<a>\r\n\t<b k='v'/>\r\n\t<c><d/></c>\r\n</a>\r\n", "a(b[k=v],c(d))"},
        {"garbage before <a><b></b></a> and after", "a(b)"},
        {"<a><b>data</b><c/></a>", "a(b,c)"},
        {"<a x=''/>", "a[x=]"},
        // A value ends only at the quote that opened it.
        {"<a t=\"People's Republic\" u='say \"hi\"'/>", "a[t=People's Republic,u=say \"hi\"]"},
        {"<a v='it&apos;s' w=\"&apos;&quot;\"/>", "a[v=it's,w='\"]"},
        {"<a v='a&b&quot;&apos&'/>", "a[v=a&b\"&apos&]"},
    };
    for (const Case& c : cases) {
        std::shared_ptr<xp::XMLNode> root = xp::read_xml(c.text);
        // A null root has to end the test here, since the next line dereferences it.
        ASSERT_TRUE(root) << c.text;
        EXPECT_EQ(dump(*root), c.tree) << c.text;
        // Text between tags is dropped, not stored: even <a>hello</a> gives a root with empty
        // text.
        EXPECT_TRUE(root->text().empty());
    }
}

// The reader scans runs of bytes in blocks: every length and every place of
// an escape around the block edges must read as byte by byte.
TEST(XmlReaderTest, RunsOfEveryLengthReadTheSame) {
    for (size_t length = 0; length <= 40; ++length) {
        const std::string run(length, 'v');
        const std::string name = "n" + run;
        // The leading space matters. A tag name ends at a space but not at a newline, so an indent
        // that began with \n would be read as part of the name.
        const std::string indent = " " + std::string(length, ' ') + "\t\r\n";
        // The second value is in double quotes and ends in an apostrophe, which must stay in the
        // value. For length 2 the start tag holds kvv='vv' and q="vv'", and the tree is
        // nvv[kvv=vv,q=vv'](c).
        const std::string text = "<" + name + indent + "k" + run + indent + "=" + indent + "'" + run + "' q=\"" + run +
                                 "'\">" + indent + "<c/>" + indent + "</" + name + ">";
        const std::shared_ptr<xp::XMLNode> root = xp::read_xml(text);
        EXPECT_EQ(dump(*root), name + "[k" + run + "=" + run + ",q=" + run + "'](c)") << length;
        // Runs up to and including length, so the escape also lands right before the closing
        // quote. With length 3 and at 1 the value v&quot;vv must read as v"vv.
        for (size_t at = 0; at <= length; ++at) {
            std::string escaped = run;
            escaped.insert(at, "&quot;");
            // The second value ends in a lone ampersand directly before its quote, where the start
            // of an escape has no room to be completed; it must stay an ampersand.
            const std::string one = "<a v='" + escaped + "' w='" + run + "&'/>";
            std::string expected = run;
            expected.insert(at, "\"");
            EXPECT_EQ(dump(*xp::read_xml(one)), "a[v=" + expected + ",w=" + run + "&]") << one;
            // Cutting at the first "' w" removes the closing quote of v, so the value runs to the
            // end of the text and must be reported instead of returned short.
            EXPECT_THROW(xp::read_xml(one.substr(0, one.find("' w"))), std::out_of_range) << one;
        }
    }
}

// Values and names that repeat are found again rather than made anew: ones
// that share their first bytes, or differ only in length, must not be taken
// for each other, in the middle of a document or at its very end.
TEST(XmlReaderTest, ValuesAndNamesSharingTheirFirstBytesReadApart) {
    std::string text = "<r>";
    std::string expected = "r(";
    // The second and third rounds repeat names and values already met in the first, so they test
    // finding a string again as well as storing it.
    for (int round = 0; round < 3; ++round) {
        for (size_t length = 0; length <= 36; ++length) {
            const std::string value = std::string(length, '7');
            // Names cycle from k to kkkkk while values keep growing, so the same name comes back
            // with different values: lengths 0, 5 and 10 all use k.
            const std::string name = "k" + std::string(length % 5, 'k');
            // w shrinks as the first value grows, which puts a short and a long run of the same
            // byte into one element, such as 3 and 33 sevens.
            text += "<e " + name + "='" + value + "' v='" + value + "x' w='" + std::string(36 - length, '7') + "'/>";
            // The sum is zero just for the first element of the first round, the one place where
            // no comma goes in front.
            expected += std::string(round + length ? "," : "") + "e[" + name + "=" + value + ",v=" + value + "x,w=" +
                        std::string(36 - length, '7') + "]";
        }
    }
    // Two short values close to the end of the text, where few bytes follow them, cover the "very
    // end" case.
    text += "<e k='7' kk='77'/></r>";
    expected += ",e[k=7,kk=77])";
    EXPECT_EQ(dump(*xp::read_xml(text)), expected);

    // Bytes of zero in damaged text: a value with one at its end is longer.
    const std::string zeros("<r><e v='a' w='a'/><e v='a\0' w='a\0\0'/>                </r>", 58);
    // The length of 58 given to the string keeps its zero bytes; building it from the pointer
    // alone would stop at the first of them. The expected values below pass their lengths for the
    // same reason.
    const std::shared_ptr<xp::XMLNode> root = xp::read_xml(zeros);
    ASSERT_EQ(root->children().size(), 2u);
    EXPECT_EQ(root->children()[1]->attributes()[0]->value(), std::string("a\0", 2));
    EXPECT_EQ(root->children()[1]->attributes()[1]->value(), std::string("a\0\0", 3));
}

TEST(XmlReaderTest, TextThatEndsTooEarlyIsAnOutOfRangeError) {
    // The cuts fall in different states of the reader: before any tag, in a tag name, in an
    // attribute name, inside a value, after an attribute, and between child elements or text.
    const char* cases[] = {"", "   ", "no tag at all", "<a", "<a x='1", "<a x", "<a>", "<a><b/>", "<a><b>",
                           "<a x='1' ", "<a>text"};
    for (const char* text : cases) {
        EXPECT_THROW(xp::read_xml(text), std::out_of_range) << text;
        // The same failure has two forms: read_xml throws, while try_read_xml gives back a null
        // pointer.
        EXPECT_FALSE(xp::try_read_xml(text)) << text;
    }
}

TEST(XmlReaderTest, DeclarationsDoctypesAndCommentsMakeTheDocumentUnreadable) {
    // These texts are complete, so the error is invalid_argument and not the out_of_range of a
    // text cut short. The last two put the unsupported markup inside an element, where it is
    // refused just as it is before the root.
    const char* cases[] = {"<?xml version='1.0' encoding='UTF-8'?>\n<a/>", "<!DOCTYPE a>\n<a/>",
                           "<a>\n  <!-- a note -->\n  <b/>\n</a>", "<a><b/><?pi data?></a>"};
    for (const char* text : cases) {
        EXPECT_THROW(xp::read_xml(text), std::invalid_argument) << text;
        EXPECT_FALSE(xp::try_read_xml(text)) << text;
    }
}

TEST(XmlReaderTest, RefusesNestingBeyondTheLimit) {
    std::string deep;
    // Opens kMaxXmlDepth + 2 elements and closes none. The text therefore also ends too early, and
    // expecting length_error proves that the depth check fires before the end of the text is
    // reached.
    for (int i = 0; i <= xp::kMaxXmlDepth + 1; ++i) {
        deep += "<n>";
    }
    EXPECT_THROW(xp::read_xml(deep), std::length_error);
    EXPECT_FALSE(xp::try_read_xml(deep));

    // Ordinary deep nesting must still be read: a limit low enough to refuse 200 levels fails
    // here.
    std::string fine;
    for (int i = 0; i < 200; ++i) {
        fine += "<n>";
    }
    for (int i = 0; i < 200; ++i) {
        fine += "</n>";
    }
    EXPECT_TRUE(xp::read_xml(fine));
}

TEST(XmlWriterTest, WritesTwoSpaceIndentedLines) {
    xp::XMLNode game("game");
    game.add_attribute_int("version", 3);
    game.add_child("hero");
    std::ostringstream out;
    xp::write_xml(out, game);
    EXPECT_EQ(out.str(), "<game version='3'>\n  <hero/>\n</game>\n");

    xp::XMLNode with_text("t");
    with_text.set_text("words");
    with_text.add_child("hidden");
    std::string text;
    // The last argument is the starting depth, and depth 1 means two spaces of indent. Text takes
    // the place of children, so "hidden" stays in the tree but is not written.
    xp::write_xml(text, with_text, 1);
    EXPECT_EQ(text, "  <t>words</t>\n");

    // A copy's text is its own; empty text writes the children again.
    xp::XMLNode copy = with_text;
    copy.set_text("other");
    copy.set_text("");
    text.clear();
    xp::write_xml(text, copy, 0);
    EXPECT_EQ(text, "<t>\n  <hidden/>\n</t>\n");
    text.clear();
    xp::write_xml(text, with_text, 0);
    EXPECT_EQ(text, "<t>words</t>\n");
}

// Names, values and indentation are copied in words: runs of every length,
// with quotes anywhere, at every depth, come out byte for byte.
TEST(XmlWriterTest, RunsOfEveryLengthAndDepthWriteByteForByte) {
    xp::XMLNode root("r");
    std::string opening = "<r>\n";
    std::string closing = "</r>\n";
    // Every new element goes inside the previous one, giving a chain 41 levels deep. The expected
    // start tags are appended to opening, while end tags are put in front of closing because the
    // innermost one is written first.
    xp::XMLNode* parent = &root;
    for (size_t length = 0; length <= 40; ++length) {
        // One longer than length, so that the element name is never empty, although the first
        // attribute's name and value are empty at length 0.
        const std::string name(length + 1, 'n');
        // A quote in the middle and one at the end.
        std::string quoted(length, 'v');
        std::string escaped = quoted;
        if (length > 0) {
            // Odd lengths take a double quote and even ones an apostrophe. Length 3 gives v"v,
            // written v&quot;v; length 2 gives v', written v&apos;.
            quoted[length / 2] = length % 2 ? '"' : '\'';
            escaped = quoted.substr(0, length / 2) + (length % 2 ? "&quot;" : "&apos;") + quoted.substr(length / 2 + 1);
        }
        // The test for zero is needed because length - 1 is unsigned and would wrap to a huge
        // count.
        const std::string last = length > 0 ? std::string(length - 1, 'v') + "\"" : "";
        const std::string last_escaped = length > 0 ? std::string(length - 1, 'v') + "&quot;" : "";
        auto element = parent->add_child(name);
        element->add_attribute(std::string(length, 'k'), std::string(length, 'v'));
        element->add_attribute("q", quoted);
        element->add_attribute("e", last);
        // The root is at depth 0, so the element made at length 0 sits at depth 1 with two spaces,
        // and the last one at depth 41 with 82.
        const std::string indent((length + 1) * 2, ' ');
        const std::string tag = indent + "<" + name + " " + std::string(length, 'k') + "='" +
                                std::string(length, 'v') + "' q='" + escaped + "' e='" + last_escaped + "'";
        // The innermost element has no children, so it closes itself and adds nothing to closing.
        if (length == 40) {
            opening += tag + "/>\n";
        } else {
            opening += tag + ">\n";
            closing = indent + "</" + name + ">\n" + closing;
        }
        // The raw pointer stays valid after element goes out of scope, because the parent's list
        // of children still holds the node.
        parent = element.get();
    }
    std::string out;
    xp::write_xml(out, root);
    EXPECT_EQ(out, opening + closing);
}

TEST(XmlWriterTest, WrittenDocumentsReadBack) {
    xp::XMLNode root("root");
    root.add_attribute("quote", "say \"hi\" & <bye>");
    root.add_attribute("both", "People's \"Republic\"");
    root.add_attribute_bool("flag", true);
    // Too large for a signed 32-bit integer, so a writer that went through int32_t would show a
    // negative number.
    root.add_attribute_unsigned("big", 4000000000u);
    root.add_attribute_int("negative", -12);
    auto level = root.add_child("level");
    level->add_attribute("name", "one");
    level->add_child("cell")->add_attribute("x", "1");
    level->add_child("cell")->add_attribute("x", "2");
    root.add_child("empty");

    std::ostringstream out;
    xp::write_xml(out, root);
    // Quotes are the characters escaped here; & and < and > go out as they are. This mirrors the
    // reader, which leaves &amp; and &lt; undecoded.
    EXPECT_NE(out.str().find("quote='say &quot;hi&quot; & <bye>'"), std::string::npos);
    std::shared_ptr<xp::XMLNode> back = xp::read_xml(out.str());
    ASSERT_TRUE(back);
    EXPECT_EQ(dump(*back), dump(root));
    EXPECT_EQ(back->attribute_string("quote", ""), "say \"hi\" & <bye>");
    EXPECT_EQ(back->attribute_string("both", ""), "People's \"Republic\"");
    EXPECT_NE(out.str().find("both='People&apos;s &quot;Republic&quot;'"), std::string::npos);
    // Pins the built tree itself, so the comparison of back with root cannot pass on two trees
    // that are wrong in the same way.
    EXPECT_EQ(dump(root),
              "root[quote=say \"hi\" & <bye>,both=People's \"Republic\",flag=true,big=4000000000,negative=-12](level[name=one](cell[x=1],cell[x=2]),empty)");
}

TEST(XmlNodeTest, AttributeGettersReadLikeTheCLibrary) {
    xp::XMLNode node("n");
    const char* values[][2] = {{"i1", " 42abc"}, {"i2", "-7"}, {"i3", "+3"}, {"i4", "abc"}, {"i5", ""},
                               {"i6", "99999999999"}, {"i7", "-99999999999"}, {"f1", "2.5"}, {"f2", " -1e3x"},
                               {"f3", "x"}, {"f4", ".5"}, {"f5", "1e300"}, {"f6", "-1e300"}, {"b1", "true"}, {"b2", "1"}, {"b3", "TRUE"}, {"b4", "True"}};
    for (auto& v : values) {
        node.add_attribute(v[0], v[1]);
    }
    node.add_attribute("i1", "5"); // the first of a repeated name wins

    struct IntCase { const char* name; int32_t expected; };
    // Leading blanks are skipped, reading stops at the first byte that is no digit, and values out
    // of range are clamped to the nearest limit. Text without digits gives 0, not the default of
    // 11, which is used just for a missing attribute. The smallest value is written as a
    // subtraction because 2147483648 does not fit an int.
    const IntCase ints[] = {{"i1", 42}, {"i2", -7}, {"i3", 3}, {"i4", 0}, {"i5", 0}, {"i6", 2147483647},
                            {"i7", -2147483647 - 1}, {"missing", 11}};
    for (const IntCase& c : ints) {
        EXPECT_EQ(node.attribute_int(c.name, 11), c.expected) << c.name;
    }
    struct FloatCase { const char* name; float expected; };
    // 1e300 fits a double but not a float, so it becomes infinity with its sign kept. As with
    // integers, text that is no number gives 0 and not the default.
    const FloatCase floats[] = {{"f1", 2.5f},
                                {"f2", -1000.0f},
                                {"f3", 0.0f},
                                {"f4", 0.5f},
                                {"f5", std::numeric_limits<float>::infinity()},
                                {"f6", -std::numeric_limits<float>::infinity()},
                                {"i2", -7.0f},
                                {"missing", 1.25f}};
    for (const FloatCase& c : floats) {
        EXPECT_FLOAT_EQ(node.attribute_float(c.name, 1.25f), c.expected) << c.name;
    }
    // Lower-case "true" is the one spelling here that counts as true. For b1 to b4 the default is
    // the opposite of the expected result, so a getter that wrongly fell back to it would fail.
    EXPECT_TRUE(node.attribute_bool("b1", false));
    EXPECT_FALSE(node.attribute_bool("b2", true));
    EXPECT_FALSE(node.attribute_bool("b3", true));
    EXPECT_FALSE(node.attribute_bool("b4", true));
    EXPECT_TRUE(node.attribute_bool("missing", true));
    EXPECT_EQ(node.attribute_string("missing", "dflt"), "dflt");
    // Beyond the range of double itself: overflow gives infinity and underflow gives zero, without
    // an exception.
    EXPECT_TRUE(std::isinf(xp::parse_double("1e999")));
    EXPECT_EQ(xp::parse_double("1e-999"), 0.0);
}

TEST(XmlNodeTest, ChildLookupsAndReplacement) {
    xp::XMLNode root("root");
    auto a = root.add_child("a");
    auto b = a->add_child("b");
    auto c = b->add_child("c");
    root.add_child("a"); // a second "a" is never found by name
    auto dotted = root.add_child("x.y");

    // Shared pointers compare by address, so these lookups must return the very node that was
    // added, not an equal copy.
    EXPECT_EQ(root.child("a"), a);
    EXPECT_EQ(root.child_by_path("a.b.c"), c);
    EXPECT_EQ(root.child_by_path("a"), a);
    EXPECT_FALSE(root.child_by_path("a.x.c"));
    // A dot separates steps in a path, so this looks for x and then y within it; the child whose
    // own name is "x.y" is not found that way.
    EXPECT_FALSE(root.child_by_path("x.y"));
    EXPECT_FALSE(root.child("A"));

    auto replacement = std::make_shared<xp::XMLNode>("r");
    // Index 0 holds the first "a", which is replaced in place, and the call hands back the node it
    // stored. The root has three children, so index 9 below is out of range.
    EXPECT_EQ(root.set_child(0, replacement), replacement);
    EXPECT_EQ(root.children()[0], replacement);
    EXPECT_THROW(root.set_child(9, replacement), std::out_of_range);
}

TEST(XmlReaderTest, DamagedTextNeverReadsOutsideTheDocument) {
    const std::string document =
        "<root version='3'>\n  <level id=\"1\" name='a &quot;b&quot;'>\n    <cell x='1'/>text\n"
        "    <group><ref include='shared' node='a.b'/></group>\n  </level>\n  <empty></empty>\n</root>\n";
    // Every prefix is either a document or reported as cut short; the buffer
    // is copied so that the sanitizers see reads past its end.
    for (size_t length = 0; length <= document.size(); ++length) {
        const std::string prefix = document.substr(0, length);
        std::shared_ptr<xp::XMLNode> root = xp::try_read_xml(prefix);
        // Prefixes that stop before the root's end tag must be refused. For those that cut the end
        // tag itself or the newline after it, the loop just requires that the call returns.
        if (length < document.find("</root>")) {
            EXPECT_FALSE(root) << length;
        }
    }
    EXPECT_TRUE(xp::try_read_xml(document));
    // A fixed seed yields the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(11);
    const char bytes[] = {'<', '>', '/', '\'', '"', '=', ' ', '\n', 'a', '&'};
    for (int round = 0; round < 2000; ++round) {
        std::string damaged = document;
        for (int i = 0; i < 3; ++i) {
            damaged[random() % damaged.size()] = bytes[random() % sizeof(bytes)];
        }
        // The + 1 lets the cut fall at the full length as well as at 0. The result is ignored,
        // since damaged text may still happen to be readable; what counts is that no exception
        // escapes and no read goes out of bounds.
        xp::try_read_xml(damaged.substr(0, random() % (damaged.size() + 1)));
    }
}

// The lists of a read element live in its document's room until they grow;
// moved anywhere, they keep that room alive.
TEST(XmlReaderTest, ListsOfAReadTreeGrowAndMoveAfterTheRead) {
    std::shared_ptr<xp::XMLNode> root = xp::read_xml("<a><b x='1'><c/></b><d/></a>");
    std::shared_ptr<xp::XMLNode> b = root->child("b");
    // Twenty additions force both lists to outgrow the space they had after reading. b ends up
    // with c and 20 e children, which is the 21 checked below.
    for (int i = 0; i < 20; ++i) {
        b->add_child("e");
        b->add_attribute("y", std::to_string(i));
    }
    auto copy = std::make_shared<xp::XMLNode>("copy");
    // Both parents now point at the same child nodes, so moving out of b further down also empties
    // the first child seen through copy.
    copy->set_children(root->children());
    auto grown = std::make_shared<xp::XMLNode>();
    *grown = std::move(*b);
    auto whole = std::make_shared<xp::XMLNode>();
    *whole = std::move(*root);
    b.reset();
    root.reset();
    ASSERT_EQ(grown->children().size(), 21u);
    EXPECT_EQ(grown->children().back()->name(), "e");
    EXPECT_EQ(grown->attribute_string("x", ""), "1");
    EXPECT_EQ(grown->attributes().back()->value(), "19");
    // The capture hands the last reference to the new thread, so the node is freed there; mutable
    // is what allows the lambda to reset it.
    std::thread([moved = std::move(grown)]() mutable { moved.reset(); }).join();
    // b itself was emptied by the move; d is as read.
    ASSERT_EQ(copy->children().size(), 2u);
    EXPECT_EQ(copy->children()[1]->name(), "d");
    copy.reset();
    EXPECT_EQ(whole->name(), "a");
    ASSERT_EQ(whole->children().size(), 2u);
    EXPECT_EQ(whole->children()[1]->name(), "d");
}

// An element's attributes stay in order however many there are and wherever
// the document's room for them runs out: the getters and the writer, which
// read them in place, and the list made later all see each one.
TEST(XmlReaderTest, ElementsOfManyAttributesReadWholeAndInOrder) {
    xp::XMLNode built("r");
    for (int element = 0; element < 400; ++element) {
        // Counts cycle from 0 to 40, with a single element of 3000 in the middle, so the room runs
        // out at many different places, including inside one very long list.
        const int count = element == 200 ? 3000 : element % 41;
        auto child = built.add_child("e");
        for (int i = 0; i < count; ++i) {
            // With at most 3000 attributes, multiplying by 10000 keeps every value distinct:
            // element 7, attribute 3 holds 70003. A value taken from a neighbour is therefore
            // noticed.
            child->add_attribute_int("a" + std::to_string(i), element * 10000 + i);
        }
    }
    std::string text;
    xp::write_xml(text, built);
    std::shared_ptr<xp::XMLNode> root = xp::read_xml(text);
    ASSERT_EQ(root->children().size(), 400u);
    std::string failure;
    for (int element = 0; element < 400 && failure.empty(); ++element) {
        const xp::XMLNode& child = *root->children()[static_cast<size_t>(element)];
        const int count = element == 200 ? 3000 : element % 41;
        for (int i = 0; i < count; ++i) {
            if (child.attribute_int("a" + std::to_string(i), -1) != element * 10000 + i) {
                failure = "element " + std::to_string(element) + ", attribute " + std::to_string(i);
                break;
            }
        }
        // Looks for the name one past the last. Element 5 has a0 to a4 while element 6 does have
        // an a5, so running on into the next element's attributes would be found out.
        if (child.find_attribute("a" + std::to_string(count)) != nullptr) {
            failure = "element " + std::to_string(element) + " has too many attributes";
        }
    }
    EXPECT_EQ(failure, "");
    std::string written;
    // The writer has to run before dump, because dump calls attributes(), which makes the lists;
    // until then the writer reads the attributes in place.
    xp::write_xml(written, *root);
    EXPECT_TRUE(written == text);
    EXPECT_EQ(dump(*root), dump(built));
}

// A read element's list of attributes is made once, when first asked for,
// whichever threads ask at the same time; the getters and the writer may read
// the attributes meanwhile.
TEST(XmlReaderTest, AttributesAskedForOnManyThreadsAtOnceAreListedOnce) {
    std::string text = "<r>";
    for (int i = 0; i < 300; ++i) {
        text += "<e a='" + std::to_string(i) + "' b='x' c='a value longer than sixteen bytes'/>";
    }
    text += "</r>";
    for (int round = 0; round < 5; ++round) {
        std::shared_ptr<xp::XMLNode> root = xp::read_xml(text);
        // Each thread counts this down and then spins until it reaches zero, so that all four
        // begin asking for attributes at nearly the same moment.
        std::atomic<int> waiting{4};
        std::vector<std::string> failures(4);
        std::vector<std::vector<std::shared_ptr<xp::XMLNodeAttribute>>> kept(4);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                waiting.fetch_sub(1);
                while (waiting.load() != 0) {
                }
                for (size_t i = 0; i < root->children().size() && failures[t].empty(); ++i) {
                    const xp::XMLNode& element = *root->children()[i];
                    // The fourth thread never calls attributes(); it uses the getter and the
                    // writer on the same elements while the other three cause the lists to be
                    // made.
                    if (t == 3) {
                        std::string out;
                        xp::write_xml(out, element);
                        if (element.attribute_int("a", -1) != static_cast<int32_t>(i) ||
                            out != "<e a='" + std::to_string(i) + "' b='x' c='a value longer than sixteen bytes'/>\n") {
                            failures[t] = "read in place, element " + std::to_string(i);
                        }
                        continue;
                    }
                    const auto& attributes = element.attributes();
                    if (attributes.size() != 3 || attributes[0]->value() != std::to_string(i) ||
                        attributes[1]->name() != "b" || attributes[2]->name() != "c") {
                        failures[t] = "listed, element " + std::to_string(i);
                    } else {
                        kept[t].push_back(attributes[2]);
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (size_t t = 0; t < failures.size(); ++t) {
            EXPECT_EQ(failures[t], "") << "thread " << t << ", round " << round;
        }
        // The links keep what they point at after the document is gone.
        root.reset();
        ASSERT_EQ(kept[0].size(), 300u);
        EXPECT_EQ(kept[0][299]->value(), "a value longer than sixteen bytes");
        // Two threads must have received the same attribute object, which would not hold if each
        // had made a list of its own.
        EXPECT_EQ(kept[0][0].get(), kept[1][0].get());
    }
}

// Attributes of a read element replaced, added to, copied or moved before
// anything listed them: every way of reading them sees the change.
TEST(XmlReaderTest, ReadAttributesChangedBeforeTheyAreListed) {
    std::shared_ptr<xp::XMLNode> root =
        xp::read_xml("<r><a x='1' y='2'/><b x='3'/><c x='4' y='5'/><d x='6'/><e x='7'/></r>");
    xp::XMLNode& a = *root->children()[0];
    xp::XMLNode::Attributes replaced;
    replaced.push_back(std::make_shared<xp::XMLNodeAttribute>("z", "9"));
    a.set_attributes(replaced);
    EXPECT_EQ(a.find_attribute("x"), nullptr);
    EXPECT_EQ(a.attribute_string("z", ""), "9");
    xp::XMLNode& b = *root->children()[1];
    // Adding to attributes that are not listed yet must keep the ones already read, so x has to
    // survive beside w.
    b.add_attribute("w", "8");
    EXPECT_EQ(b.attribute_string("x", ""), "3");
    EXPECT_EQ(b.attribute_string("w", ""), "8");
    const xp::XMLNode copied = *root->children()[2];
    xp::XMLNode moved = std::move(*root->children()[3]);
    *root->children()[4] = xp::XMLNode(*root->children()[1]);
    std::string written;
    xp::write_xml(written, *root);
    // The element moved from is left without name or attributes.
    EXPECT_EQ(written, "<r>\n  <a z='9'/>\n  <b x='3' w='8'/>\n  <c x='4' y='5'/>\n  </>\n  <b x='3' w='8'/>\n</r>\n");
    EXPECT_EQ(copied.attribute_string("y", ""), "5");
    EXPECT_EQ(moved.attribute_string("x", ""), "6");
    root.reset();
    // For both nodes this is the first call that lists the attributes, and it comes after the
    // document's root is gone.
    EXPECT_EQ(dump(copied) + " " + dump(moved), "c[x=4,y=5] d[x=6]");
}

TEST(XmlReaderTest, PartsOfATreeOutliveItsRootOnAnyThread) {
    std::shared_ptr<xp::XMLNode> root = xp::read_xml("<a><b k='kept value that is long'><c/></b><d/></a>");
    std::shared_ptr<xp::XMLNode> b = root->child("b");
    std::shared_ptr<xp::XMLNodeAttribute> attribute = b->attributes().at(0);
    // From here b alone keeps its part of the tree, including the child c; after the next reset
    // the single attribute is all that is left.
    root.reset();
    EXPECT_EQ(dump(*b), "b[k=kept value that is long](c)");
    b.reset();
    EXPECT_EQ(attribute->value(), "kept value that is long");
    // The last part may go on another thread than the one that read it.
    std::thread([moved = std::move(attribute)]() mutable { moved.reset(); }).join();

    // Attributes first asked for after the document is gone, on another thread.
    root = xp::read_xml("<a><b k='kept value that is long' s='x'/></a>");
    b = root->child("b");
    root.reset();
    // Capturing by reference is fine because join returns before either variable is used again.
    std::thread([&b, &attribute] { attribute = b->attributes().at(0); }).join();
    b.reset();
    EXPECT_EQ(attribute->value(), "kept value that is long");
}

// A read document holds each name and each long value once; changing one
// element or attribute leaves the others that read the same bytes alone, and
// copies and moves of read parts hold strings of their own (long names, which
// their document frees with it).
TEST(XmlReaderTest, PartsSharingTheirBytesChangeAndOutliveTheirDocumentApart) {
    const std::string b = "element_of_a_long_name";
    const std::string k = "attribute_of_a_long_name";
    const std::string value = "a long value that repeats";
    // The three elements share name, attribute name and value bytes, except that the third value
    // starts with an escaped apostrophe. The second element's text "t" is dropped on reading, so
    // its text() is empty further down.
    std::shared_ptr<xp::XMLNode> root = xp::read_xml("<a><" + b + " " + k + "='" + value + "' s='x'/><" + b + " " + k +
                                                     "='" + value + "' s='x'>t</" + b + "><" + b + " " + k +
                                                     "='&apos;" + value + "'/></a>");
    ASSERT_EQ(root->children().size(), 3u);
    xp::XMLNode& first = *root->children()[0];
    first.set_name("c");
    first.set_text("text");
    first.attributes()[0]->set_value("changed");
    first.attributes()[1]->set_value("y");
    EXPECT_EQ(dump(*root), "a(c[" + k + "=changed,s=y]," + b + "[" + k + "=" + value + ",s=x]," + b + "[" + k + "='" +
                               value + "])");
    EXPECT_EQ(first.text(), "text");
    EXPECT_EQ(root->children()[1]->text(), "");

    // The copies must be taken before the move into assigned, since that move empties the second
    // element they come from.
    xp::XMLNode copied = *root->children()[1];
    xp::XMLNodeAttribute attribute = *root->children()[1]->attributes()[0];
    xp::XMLNode moved = std::move(*root->children()[2]);
    auto assigned = std::make_shared<xp::XMLNode>("e");
    *assigned = std::move(*root->children()[1]);
    xp::XMLNodeAttribute assigned_attribute;
    assigned_attribute = *root->children()[0]->attributes()[0];
    root.reset();
    EXPECT_EQ(dump(copied), b + "[" + k + "=" + value + ",s=x]");
    EXPECT_EQ(attribute.name() + "=" + attribute.value(), k + "=" + value);
    EXPECT_EQ(dump(moved), b + "[" + k + "='" + value + "]");
    EXPECT_EQ(dump(*assigned), b + "[" + k + "=" + value + ",s=x]");
    EXPECT_EQ(assigned_attribute.name() + "=" + assigned_attribute.value(), k + "=changed");
    EXPECT_EQ(xp::XMLNode().name(), "");
    EXPECT_EQ(xp::XMLNodeAttribute().value(), "");

    // Nothing of the document is left in these: it goes.
    root = xp::read_xml("<a><" + b + "/><" + b + "/><c " + k + "='" + value + "'/></a>");
    xp::XMLNode bare = std::move(*root->children()[0]);
    xp::XMLNode bare_assigned("e");
    bare_assigned = std::move(*root->children()[1]);
    xp::XMLNodeAttribute attribute_alone = *root->children()[2]->attributes()[0];
    root.reset();
    EXPECT_EQ(dump(bare), b);
    EXPECT_EQ(dump(bare_assigned), b);
    EXPECT_EQ(attribute_alone.name() + "=" + attribute_alone.value(), k + "=" + value);

    // Read attributes changed again and again, on several threads, and kept
    // after their document.
    root = xp::read_xml("<a><c " + k + "='" + value + "' s='x'/><c " + k + "='" + value + "' s='x'/></a>");
    std::vector<std::thread> threads;
    for (size_t i = 0; i < 2; ++i) {
        // Each thread changes just its own element, but both elements were read from the same
        // bytes, so a change written into shared storage would show up in the other one. The
        // second set_value replaces a string that was already changed, and the last assignment
        // copies name and value, leaving two equal attributes.
        threads.emplace_back([&root, i, &value] {
            const auto& attributes = root->children()[i]->attributes();
            attributes[0]->set_value(value + " changed");
            attributes[0]->set_value(value + " changed twice");
            *attributes[1] = xp::XMLNodeAttribute("t", "y");
            *attributes[1] = *attributes[0];
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(dump(*root), "a(c[" + k + "=" + value + " changed twice," + k + "=" + value + " changed twice],c[" + k + "=" +
                               value + " changed twice," + k + "=" + value + " changed twice])");
    const std::shared_ptr<xp::XMLNodeAttribute> kept = root->children()[0]->attributes()[1];
    root.reset();
    EXPECT_EQ(kept->name() + "=" + kept->value(), k + "=" + value + " changed twice");
}

// Documents read and freed on several threads at once never share memory:
// the room a freed document leaves is taken again by one reader only.
TEST(XmlReaderTest, DocumentsReadAndFreedOnManyThreadsKeepTheirOwnTrees) {
    std::vector<std::string> texts;
    for (int t = 0; t < 4; ++t) {
        std::string text = "<root t='" + std::to_string(t) + "'>";
        for (int i = 0; i < 2000; ++i) {
            text += "<e i='" + std::to_string(i) + "' v='value of thread " + std::to_string(t) + "'/>";
        }
        texts.push_back(text + "</root>");
    }
    // Sized before the threads start, so each one writes to its own slot without a lock and
    // without the vector moving.
    std::vector<std::string> failures(texts.size());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < texts.size(); ++t) {
        threads.emplace_back([&, t] {
            std::shared_ptr<xp::XMLNode> previous;
            for (int round = 0; round < 20 && failures[t].empty(); ++round) {
                std::shared_ptr<xp::XMLNode> root = xp::read_xml(texts[t]);
                previous.reset(); // freed while this thread's next document is alive
                const auto& children = root->children();
                // The text names the thread, so an element that came from another thread's
                // document is recognised by its value.
                const std::string expected = "value of thread " + std::to_string(t);
                for (size_t i = 0; i < children.size(); ++i) {
                    if (children[i]->attribute_int("i", -1) != static_cast<int32_t>(i) ||
                        children[i]->attribute_string("v", "") != expected) {
                        failures[t] = "round " + std::to_string(round) + ", element " + std::to_string(i);
                        break;
                    }
                }
                // Keeps this document alive through the next read, so for a moment each thread
                // holds two; the memory released in between may then be reused by any of the
                // readers.
                previous = std::move(root);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (size_t t = 0; t < failures.size(); ++t) {
        EXPECT_EQ(failures[t], "") << "thread " << t;
    }
}
