/*
 * Exercises the loading of XML documents: caching by resource id, reloading in place, replacing
 * "ref" elements with the elements they name, and saving. The fixture feeds in-memory texts to one
 * document context registered for three resource types and installs the manager globally for the
 * getter functions. A resolved ref puts the target element itself into the slot, so the tests
 * compare pointers to prove sharing; a ref that has no target or would close a cycle stays as it
 * is. Later tests cover element lifetime beyond the document and two threads loading linked
 * documents together.
 */
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/xml_parser/BaseXMLResource.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLFileResourceContext.h"
#include "kx/xml_parser/xml_references.h"
#include "kx/xml_parser/xml_syntax.h"
#include "../resource_manager/support/MemoryStreamManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <sstream>
#include <thread>

namespace rm = kx::resource_manager;
namespace xp = kx::xml_parser;

namespace {

struct XmlFileTest : ::testing::Test {
    std::shared_ptr<kx::test_support::MemoryStreamManager> files =
        std::make_shared<kx::test_support::MemoryStreamManager>();
    std::shared_ptr<rm::ResourceContextManager> manager = std::make_shared<rm::ResourceContextManager>(files);
    std::shared_ptr<xp::XMLFileResourceContext> documents = std::make_shared<xp::XMLFileResourceContext>(files);

    XmlFileTest() {
        for (int32_t type : {rm::CommonXml, rm::LocalizedXml, rm::ProgramXml}) {
            manager->set_context(type, documents);
        }
        rm::set_resource_context_manager(manager);
    }
    // The installed manager is global, so it is taken out again before the next test builds its
    // own.
    ~XmlFileTest() override { rm::set_resource_context_manager(nullptr); }

    void common(const std::string& name, const std::string& text) { files->put(rm::CommonXml, name, text); }
};

} // namespace

TEST_F(XmlFileTest, LoadsDocumentsThroughTheGetters) {
    const std::string coins_text = "<root><gold><c context='shop' price='5'/></gold></root>";
    common("coins.xml", coins_text);
    files->put(rm::LocalizedXml, "texts.xml", "<root lang='en'/>");

    std::shared_ptr<xp::XMLFile> coins = xp::common_xml_file("coins.xml");
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->root()->child_by_path("gold.c")->attribute_int("price", 0), 5);
    EXPECT_EQ(coins->id(), rm::ResourceId("coins.xml", rm::CommonXml, 0));
    EXPECT_EQ(coins->size(), coins_text.size());
    EXPECT_EQ(xp::common_xml_file("coins.xml"), coins);

    std::shared_ptr<xp::XMLFile> texts = xp::localized_xml_file("texts.xml");
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->root()->attribute_string("lang", ""), "en");
    // The resource type is part of the lookup: texts.xml exists as localized XML, so asking for it
    // as common XML finds nothing.
    EXPECT_FALSE(xp::common_xml_file("texts.xml"));
    EXPECT_FALSE(xp::localized_xml_file("missing.xml"));
}

TEST_F(XmlFileTest, TruncatedDocumentIsNotAvailable) {
    common("cut.xml", "<root><level a='1'/><level");
    EXPECT_FALSE(xp::common_xml_file("cut.xml"));
    // A failed load must not leave an entry behind that a later request could pick up.
    EXPECT_FALSE(documents->contains(rm::ResourceId("cut.xml", rm::CommonXml, 0)));
    common("empty.xml", "");
    EXPECT_FALSE(xp::common_xml_file("empty.xml"));
}

TEST_F(XmlFileTest, ReloadOfADamagedFileKeepsTheOldTree) {
    common("doc.xml", "<root v='1'/>");
    auto doc = xp::common_xml_file("doc.xml");
    common("doc.xml", "<root v='2'");
    // Reloading works on the document the caller already holds: through the same pointer v stays 1
    // after the cut-off text and becomes 3 after the whole one.
    documents->reload_all();
    EXPECT_EQ(doc->root()->attribute_int("v", 0), 1);
    common("doc.xml", "<root v='3'/>");
    documents->reload_all();
    EXPECT_EQ(doc->root()->attribute_int("v", 0), 3);
}

TEST_F(XmlFileTest, RefsPullElementsFromTheSameOrACommonDocument) {
    common("shared.xml", "<root><templates><button w='10'><part/></button></templates></root>");
    files->put(rm::LocalizedXml, "menu.xml",
               "<root>"
               "<templates><button w='20'/></templates>"
               "<ref node='templates.button'/>"
               "<panel><ref include='shared' node='templates.button'/></panel>"
               "<ref node='no.such.path'/>"
               "<ref include='missing' node='x'/>"
               "</root>");
    auto menu = xp::localized_xml_file("menu.xml");
    ASSERT_TRUE(menu);
    const auto& children = menu->root()->children();
    // The slots are templates, the button from the first ref, the panel, and two refs with no
    // target. Replacing a ref keeps its position.
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(children[1], menu->root()->child_by_path("templates.button")); // the same element
    // Without an include the path is looked up in the document itself, so w is 20 and not the 10
    // from the shared one.
    EXPECT_EQ(children[1]->attribute_int("w", 0), 20);
    auto shared = xp::common_xml_file("shared.xml");
    ASSERT_TRUE(shared);
    EXPECT_EQ(children[2]->children()[0], shared->root()->child_by_path("templates.button"));
    EXPECT_EQ(children[3]->name(), "ref"); // unresolved refs stay in place
    EXPECT_EQ(children[4]->name(), "ref");
}

TEST_F(XmlFileTest, RefCyclesStop) {
    // Documents that include each other, and a document that includes itself.
    common("a.xml", "<root><x><ref include='b' node='y'/></x></root>");
    common("b.xml", "<root><y><ref include='a' node='x'/></y></root>");
    common("self.xml", "<root><x v='1'><ref include='self' node='x'/></x></root>");
    // An element that would contain itself.
    common("loop.xml", "<root><a><b><ref node='a'/></b></a></root>");

    auto a = xp::common_xml_file("a.xml");
    ASSERT_TRUE(a);
    auto b = xp::common_xml_file("b.xml");
    ASSERT_TRUE(b);
    auto self = xp::common_xml_file("self.xml");
    ASSERT_TRUE(self);
    // Filling this slot with x would put x inside itself, so the ref is kept.
    EXPECT_EQ(self->root()->child_by_path("x.ref")->name(), "ref");

    auto loop = xp::common_xml_file("loop.xml");
    ASSERT_TRUE(loop);
    auto inner = loop->root()->child_by_path("a.b");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->children()[0]->name(), "ref");
    std::ostringstream out; // the tree is still finite
    xp::write_xml(out, *loop->root());
    EXPECT_EQ(out.str(), "<root>\n  <a>\n    <b>\n      <ref node='a'/>\n    </b>\n  </a>\n</root>\n");
}

TEST_F(XmlFileTest, SharedTargetsAreResolvedOnce) {
    common("wide.xml", "<root><t><ref node='u'/></t><u v='1'/>"
                       "<ref node='t'/><ref node='t'/><ref node='t'/></root>");
    auto wide = xp::common_xml_file("wide.xml");
    ASSERT_TRUE(wide);
    const auto& children = wide->root()->children();
    // Refs to t give the element in slot 0, not copies, and t's own ref has become the u in slot
    // 1.
    EXPECT_EQ(children[2], children[0]);
    EXPECT_EQ(children[4], children[0]);
    EXPECT_EQ(children[0]->children()[0], children[1]);
}

namespace {

class Settings : public xp::BaseXMLResource {
public:
    void load_xml(const std::shared_ptr<xp::XMLNode>& root) override {
        loaded = true;
        // The fallback of -1 differs from the field's initial 0 and from the 7 the test saves, so
        // a lost attribute would show.
        volume = root->attribute_int("volume", -1);
    }
    void save_xml(const std::shared_ptr<xp::XMLNode>& root) override { root->add_attribute_int("volume", volume); }
    bool loaded = false;
    int32_t volume = 0;
};

} // namespace

TEST_F(XmlFileTest, XmlResourcesSaveUnderRootAndLoadBack) {
    Settings settings;
    settings.volume = 7;
    std::stringstream bytes;
    settings.save(bytes);
    EXPECT_EQ(bytes.str(), "<root volume='7'/>\n");
    Settings back;
    back.load(bytes);
    EXPECT_TRUE(back.loaded);
    EXPECT_EQ(back.volume, 7);

    std::istringstream damaged("<root volume='7'");
    Settings untouched;
    untouched.load(damaged);
    // The text ends inside its tag, so load_xml is not called at all and the object keeps its
    // values.
    EXPECT_FALSE(untouched.loaded);
}

TEST_F(XmlFileTest, DocumentWrapsATreeForSaving) {
    auto tree = std::make_shared<xp::XMLNode>("hiscores");
    tree->add_child("row")->add_attribute("name", "ann");
    xp::XMLFile file(tree);
    // A document made from a bare tree has an empty name, type 0 and 255 as the last part of its
    // id.
    EXPECT_EQ(file.id(), rm::ResourceId("", 0, 255));
    std::ostringstream out;
    file.save(out);
    EXPECT_EQ(out.str(), "<hiscores>\n  <row name='ann'/>\n</hiscores>\n");
}

namespace {

// The tree as names and sharing: each element is numbered where it is first
// met, and a second meeting prints only its number.
void add_shape(std::string& out, const xp::XMLNode& element, std::map<const xp::XMLNode*, size_t>& seen) {
    // Looked up by address, so two equal elements count as different and a shared one is
    // recognised.
    const auto found = seen.find(&element);
    if (found != seen.end()) {
        out += "#" + std::to_string(found->second) + " ";
        return;
    }
    // Recorded before the children are visited, so that an element met again below itself prints
    // its number and the walk ends. Numbers start at 0 with the root: a root holding the same t
    // twice gives "root(t() #1 ) ".
    seen.emplace(&element, seen.size());
    out += element.name();
    for (const auto& attribute : element.attributes()) {
        out += " " + attribute->name() + "=" + attribute->value();
    }
    out += "(";
    for (const auto& child : element.children()) {
        add_shape(out, *child, seen);
    }
    out += ") ";
}

std::string shape(const xp::XMLNode& root) {
    std::map<const xp::XMLNode*, size_t> seen;
    std::string out;
    add_shape(out, root, seen);
    return out;
}

} // namespace

// The load visits only what leads to a "ref"; the trees are those of a walk
// over every element.
TEST_F(XmlFileTest, LoadResolvesAsAWalkOverEveryElement) {
    // A ref left unresolved in a common document is met again through an
    // include, and then resolved against the including document.
    common("parts.xml", "<root><t><ref node='nowhere'/><w/></t></root>");
    // In the third text the first ref puts t under x, and the path x.t.u leads to u only once that
    // has happened, so a ref has to see the results of earlier ones.
    const char* const cases[] = {
        "<root><a><b x='1'/></a><c/></root>",
        "<ref node='a'><a><ref node='b'/></a><b v='1'/></ref>",
        // Paths through slots that earlier refs filled.
        "<root><x><ref node='t'/></x><t><u v='2'/></t><ref node='x.t.u'/></root>",
        "<root><ref node='s'/><s><k><ref node='leaf'/></k></s><leaf/></root>",
        "<root><big><c/><c><d/></c></big><m><n/><ref node='big.c'/></m><ref node='m'/></root>",
        "<root><a><b><ref node='a'/></b></a><ref node='a.b'/></root>",
        "<root><nowhere v='3'/><p><ref include='parts' node='t'/></p></root>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::istringstream stream(text);
        std::shared_ptr<xp::XMLNode> loaded = xp::load_xml_document(stream, rm::ResourceId("case.xml", rm::CommonXml, 0));
        ASSERT_TRUE(loaded);
        // Turned into text before the reload, so later changes to included documents cannot affect
        // it.
        const std::string loaded_shape = shape(*loaded);
        documents->reload_all(); // included documents as read again

        std::shared_ptr<xp::XMLNode> walked = xp::read_xml(text);
        xp::resolve_references(walked, walked);
        EXPECT_EQ(loaded_shape, shape(*walked));
        documents->reload_all();
    }
}

// Elements of a document are shared with whoever takes them, on any thread,
// after the document has gone.
TEST_F(XmlFileTest, ElementTakenFromADocumentOutlivesIt) {
    auto file = std::make_shared<xp::XMLFile>();
    std::istringstream stream("<root><templates><button w='20'><part n='p'/></button></templates>"
                              "<panel><ref node='templates.button'/></panel></root>");
    file->load(stream);
    ASSERT_TRUE(file->root());
    // The path uses the target's name, button, since the ref in the panel has been replaced by it.
    std::shared_ptr<xp::XMLNode> button = file->root()->child_by_path("panel.button");
    ASSERT_TRUE(button);

    std::promise<void> dropped;
    std::future<void> document_gone = dropped.get_future();
    std::string seen;
    // The pointer is moved, not copied, so the test keeps no reference of its own and the thread's
    // reset gives up the one that outlived the document.
    std::thread reader([node = std::move(button), &document_gone, &seen]() mutable {
        document_gone.wait();
        seen = node->attribute_string("w", "") + node->child("part")->attribute_string("n", "");
        node.reset();
    });
    // The document goes first and the promise is set after, so the read cannot begin while the
    // document still exists.
    file.reset();
    dropped.set_value();
    reader.join();
    EXPECT_EQ(seen, "20p");
}

TEST_F(XmlFileTest, TwoThreadsLoadingLinkedDocumentsShareOneCopyOfEach) {
    // A loader thread and the UI thread asking for the same documents at
    // once, documents that include each other among them: each id ends up
    // as one document, whole, whichever thread read it first.
    common("a.xml", "<root><x w='1'><ref include='b' node='y'/></x></root>");
    common("b.xml", "<root><y w='2'><ref include='a' node='x'/></y></root>");
    common("c.xml", "<root><z><ref include='b' node='y'/></z><ref include='a' node='x'/></root>");
    // A ref a document leaves unresolved is resolved in an including one.
    common("parts.xml", "<root><t><ref node='nowhere'/><w/></t></root>");
    common("screen.xml", "<root><nowhere v='3'/><p><ref include='parts' node='t'/></p></root>");
    std::string rtd = "<root>";
    for (int i = 0; i < 200; ++i) {
        rtd += "<entry name='e" + std::to_string(i) + "'><line text='t'/></entry>";
    }
    files->put(rm::LocalizedXml, "texts.xml", rtd + "</root>");

    constexpr int kRounds = 30;
    // Each thread appends to its own vector, so no lock is needed; the results are read after the
    // join.
    std::vector<std::shared_ptr<xp::XMLFile>> seen[2];
    std::atomic<int> ready{0};
    auto ask = [&](int which) {
        ++ready;
        // Spins until both threads have arrived, so neither can get through its rounds before the
        // other starts.
        while (ready < 2) {
            std::this_thread::yield();
        }
        // The two threads go round the documents in opposite orders.
        const char* order[2][5] = {{"a.xml", "b.xml", "c.xml", "parts.xml", "screen.xml"},
                                   {"screen.xml", "parts.xml", "c.xml", "b.xml", "a.xml"}};
        for (int round = 0; round < kRounds; ++round) {
            for (const char* name : order[which]) {
                auto document = xp::common_xml_file(name);
                if (document) {
                    std::ostringstream out; // reads every element of the tree
                    xp::write_xml(out, *document->root());
                }
                seen[which].push_back(document);
            }
            seen[which].push_back(xp::localized_xml_file("texts.xml"));
            // True in rounds 2, 5 and so on up to 29, ten times per thread: one drops a.xml and
            // the other screen.xml while both keep asking for documents. Those already stored in
            // seen stay valid through their shared pointers.
            if (round % 3 == 2) {
                // The UI thread may drop a screen's documents meanwhile.
                documents->erase(rm::ResourceId(order[which][0], rm::CommonXml, 0));
            }
        }
    };
    std::thread loader(ask, 0);
    // The second participant is the test's own thread; without this call the loader would spin
    // forever waiting for ready to reach 2.
    ask(1);
    loader.join();

    for (const auto& documents_seen : seen) {
        // Five common documents and one localized per round: 6 * 30 = 180 entries per thread.
        ASSERT_EQ(documents_seen.size(), static_cast<size_t>(6 * kRounds));
        for (const auto& document : documents_seen) {
            ASSERT_TRUE(document);
            ASSERT_TRUE(document->root());
        }
    }
    auto texts = xp::localized_xml_file("texts.xml");
    EXPECT_EQ(texts->root()->children().size(), 200u);
    auto a = xp::common_xml_file("a.xml");
    auto c = xp::common_xml_file("c.xml");
    EXPECT_EQ(a->root()->child_by_path("x")->attribute_int("w", 0), 1);
    EXPECT_EQ(c->root()->child_by_path("z.y")->attribute_int("w", 0), 2);
    EXPECT_EQ(c->root()->children()[1]->attribute_int("w", 0), 1);
    // What an including document resolved is its own: the included one
    // stays as it was read.
    auto parts = xp::common_xml_file("parts.xml");
    auto screen = xp::common_xml_file("screen.xml");
    // The t under screen.xml has to be a separate element from the t in parts.xml: in the first
    // the ref became nowhere with v 3, in the second it is still a ref. Resolving inside a shared
    // t would change parts.xml for its other users.
    EXPECT_EQ(parts->root()->child_by_path("t")->children()[0]->name(), "ref");
    EXPECT_EQ(screen->root()->child_by_path("p.t.nowhere")->attribute_int("v", 0), 3);
}
