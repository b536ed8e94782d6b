/*
 * Checks how dictionary text is parsed into entries and how a key and a count pick the text to
 * show. The first tests parse strings held in memory and look the results up directly. The later
 * ones write real files to a temporary folder and load them by name through the global resource
 * manager, whose dictionary context fills the fixture's dictionary. That dictionary is shared by
 * all loads within a test, so the order of loading decides which text a key ends up with.
 */
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/DictionarySourceResourceContext.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/resource_manager/GameResourceStreamManager.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/system_tools/text.h"
#include "../resource_manager/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace bg = kx::base_game;
namespace rm = kx::resource_manager;

namespace {

std::unique_ptr<bg::Dictionary> read(const std::wstring& text) {
    auto dictionary = std::make_unique<bg::Dictionary>();
    std::wistringstream in(text);
    bg::read_dictionary(in, *dictionary);
    return dictionary;
}

} // namespace

TEST(DictionaryTest, FormsByMarkerAndCount) {
    const auto d = read(L"<apple>\napple\napples\n"
                                  L"-coin-\ncoin\ncoins (few)\ncoins (many)\n"
                                  L"[title]\nThe Title\n"
                                  L"<resource_end>");
    struct Case {
        const char* key;
        uint32_t count;
        const wchar_t* text;
    };
    // The brackets choose the number of forms. An entry in <> has two: counts 0 and 1 take the
    // first, and the others here, even 21, take the second. An entry in dashes has three: 1, then
    // 2 to 4, then 5 and 11. An entry in [] has one text for every count tried.
    const Case cases[] = {
        {"apple", 0, L"apple"}, {"apple", 1, L"apple"},        {"apple", 2, L"apples"},
        {"apple", 4, L"apples"}, {"apple", 5, L"apples"},      {"apple", 21, L"apples"},
        {"coin", 1, L"coin"},    {"coin", 2, L"coins (few)"},  {"coin", 4, L"coins (few)"},
        {"coin", 5, L"coins (many)"}, {"coin", 11, L"coins (many)"}, {"title", 0, L"The Title"},
        {"title", 11, L"The Title"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bg::localized_text(*d, c.key, c.count), c.text) << c.key << " " << c.count;
    }
    bg::DictionaryEntry entry;
    ASSERT_TRUE(d->find("coin", entry));
    // The kind is not the number of forms: three forms give 1, two give 2 and a single text gives
    // 0.
    EXPECT_EQ(entry.kind, 1);
    ASSERT_TRUE(d->find("apple", entry));
    EXPECT_EQ(entry.kind, 2);
    ASSERT_TRUE(d->find("title", entry));
    EXPECT_EQ(entry.kind, 0);
}

TEST(DictionaryTest, LineEndsBreaksAndKeys) {
    const auto d = read(L"<apple>\r\napple\r\napples\r\n"
                                  L"[two]\nFirst[endl]Second[endl]\n"
                                  L"[caf\u00e9]\nx\n"
                                  L"[Capital]\ny\n"
                                  L"<resource_end>\n[after]\nnever\n");
    EXPECT_EQ(bg::localized_text(*d, "apple", 3), L"apples");
    EXPECT_EQ(bg::localized_text(*d, "two", 1), L"First\nSecond\n");
    // A letter outside ASCII in a key is stored as @, so the lookup has to use that spelling.
    EXPECT_EQ(bg::localized_text(*d, "caf@", 1), L"x");
    EXPECT_EQ(bg::localized_text(*d, "Apple", 1), L"apple");   // looked up lower-cased
    EXPECT_EQ(bg::localized_text(*d, "Capital", 1), L"Capital"); // stored with a capital: never found
    EXPECT_EQ(bg::localized_text(*d, "after", 1), L"after");
    EXPECT_EQ(bg::localized_text(*d, "missing\\u0041key", 1), L"missingAkey");
    // The four are apple, two, caf@ and Capital; reading stopped at <resource_end>, before
    // [after].
    EXPECT_EQ(d->size(), 4u);
}

TEST(DictionaryTest, FileWithoutEndMarkerEndsAtTheEndOfTheFile) {
    const std::wstring cases[] = {
        L"[a]\nA\n<b>\nB1\nB2\n",
        L"[a]\nA\n<b>\nB1\nB2",
        L"[a]\nA\n<b>\nB1\nB2\n\n\n",
    };
    for (const std::wstring& text : cases) {
        const auto d = read(text);
        EXPECT_EQ(bg::localized_text(*d, "a", 1), L"A");
        EXPECT_EQ(bg::localized_text(*d, "b", 2), L"B2");
    }
    // An entry cut off after its first form is still kept: count 1 finds C1, while count 9 asks
    // for a form the text never gave.
    const auto cut = read(L"-c-\nC1\n");
    EXPECT_EQ(bg::localized_text(*cut, "c", 1), L"C1");
    EXPECT_EQ(bg::localized_text(*cut, "c", 9), L"");
    EXPECT_EQ(read(L"")->size(), 0u);
}

TEST(DictionaryTest, LinesOfAnyLengthAreRead) {
    const std::wstring long_text(10000, L'w');
    // The entry after the long line shows that the line was read whole and that the reader is
    // still in step with the markers.
    const auto d = read(L"[long]\n" + long_text + L"\n[next]\nN\n<resource_end>");
    EXPECT_EQ(bg::localized_text(*d, "long", 1), long_text);
    EXPECT_EQ(bg::localized_text(*d, "next", 1), L"N");
}

namespace {

struct DictionaryFilesTest : ::testing::Test {
    kx::test_support::TempFolder folder{"base_game"};
    // The context is given a raw pointer to this dictionary, so it is declared before the manager
    // and the context and outlives both members.
    bg::Dictionary dictionary;
    std::shared_ptr<rm::ResourceContextManager> manager;
    std::shared_ptr<bg::DictionarySourceResourceContext> context;

    DictionaryFilesTest() {
        kx::file_system::FileSystemManager::instance().set_file_system(L"file",
            std::make_shared<kx::file_system_pc::PCFileSystem>());
        rm::ResourcePathManager paths;
        paths.set_root(rm::DictionarySource, folder.url() + L"pc/en/resources");
        auto streams = std::make_shared<rm::GameResourceStreamManager>(paths);
        manager = std::make_shared<rm::ResourceContextManager>(streams);
        context = std::make_shared<bg::DictionarySourceResourceContext>(streams, &dictionary);
        manager->set_context(rm::DictionarySource, context);
        rm::set_resource_context_manager(manager);
    }
    // Clears the global manager before the members go, so that it no longer leads to a context
    // pointing at a destroyed dictionary.
    ~DictionaryFilesTest() override { rm::set_resource_context_manager(nullptr); }

    void write(const std::string& name, const std::wstring& text) {
        folder.write("pc/en/resources/" + name, kx::system_tools::to_utf16le(text));
    }
};

} // namespace

TEST_F(DictionaryFilesTest, FilesMergeKeyByKeyAndAreReadOnEveryRequest) {
    write("city.dictionary", L"[house]\nHouse\r\n[road]\nRoad\n<resource_end>");
    write("levels.dictionary", L"[house]\nHome\n<resource_end>");
    bg::load_dictionary("city.dictionary");
    EXPECT_EQ(bg::localized_text(dictionary, "house", 1), L"House");
    bg::load_dictionary("levels.dictionary");
    EXPECT_EQ(bg::localized_text(dictionary, "house", 1), L"Home");
    EXPECT_EQ(bg::localized_text(dictionary, "road", 1), L"Road");

    write("city.dictionary", L"[road]\nStreet\n<resource_end>");
    // The request itself gives back nothing; its effect is the new text in the dictionary. Since
    // nothing is kept in the context either, a changed file is read again on the next request.
    EXPECT_FALSE(manager->get(rm::ResourceId("city.dictionary", rm::DictionarySource, 0)));
    EXPECT_EQ(bg::localized_text(dictionary, "road", 1), L"Street");
    EXPECT_FALSE(context->contains(rm::ResourceId("city.dictionary", rm::DictionarySource, 0)));

    bg::load_dictionary("missing.dictionary");
    // Still house and road: a missing file changes nothing, and house stayed although the
    // rewritten city file no longer has it.
    EXPECT_EQ(dictionary.size(), 2u);
}

TEST_F(DictionaryFilesTest, NonAsciiTextsSurviveTheUtf16File) {
    write("wears.dictionary", std::wstring(L"[hat]\n\u0428\u043b\u044f\u043f\u0430 \u20ac[endl]\u00e9\n<resource_end>"));
    bg::load_dictionary("wears.dictionary");
    EXPECT_EQ(bg::localized_text(dictionary, "hat", 1), L"\u0428\u043b\u044f\u043f\u0430 \u20ac\n\u00e9");
}
