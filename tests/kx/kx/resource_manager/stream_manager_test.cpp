/*
 * Checks how a resource id becomes a URL below a root and how files are opened through it.
 * ResourcePathManager is tested alone, on strings; GameResourceStreamManager is tested on real
 * files in a temporary folder. A name that leads out of its root must give a null stream, false or
 * an empty URL, whereas a type without a root raises an exception. The file tests depend on the
 * fixture, which registers the file system behind the "file" scheme.
 */
#include "kx/Exception.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/resource_manager/GameResourceStreamManager.h"
#include "kx/resource_manager/ResourcePathManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <iterator>

namespace rm = kx::resource_manager;
using kx::test_support::TempFolder;

namespace {

struct StreamManagerTest : ::testing::Test {
    StreamManagerTest() {
        // Registration goes into a singleton, so it stays in place after the test; each test of
        // this fixture sets it anew.
        kx::file_system::FileSystemManager::instance().set_file_system(L"file",
            std::make_shared<kx::file_system_pc::PCFileSystem>());
    }
    TempFolder folder{"resource_manager"};
};

} // namespace

TEST(ResourcePathManagerTest, JoinsRootAndNameIntoOneUrl) {
    rm::ResourcePathManager paths;
    paths.set_root(rm::Texture, L"zip://pc/en/textures");
    paths.set_root(rm::Texture, L"zip://elsewhere"); // the first root stays
    // Backslashes become slashes and the trailing one is dropped, so joining adds exactly one
    // separator: C:/Games/App/b.xml.
    paths.set_root(rm::ProgramXml, L"file://C:\\Games\\App\\");
    paths.set_root(rm::Profile, L"file:///home/u/.local/share/Norvane/TARVO_1_0_0/");
    struct Case {
        int32_t type;
        const char* name;
        const wchar_t* url;
    };
    // Names are normalised like roots: a leading or trailing slash is dropped, so "/ui/a.png"
    // stays below the root instead of replacing it.
    const Case cases[] = {
        {rm::Texture, "a.png", L"zip://pc/en/textures/a.png"},
        {rm::Texture, "ui\\buttons\\b.png", L"zip://pc/en/textures/ui/buttons/b.png"},
        {rm::Texture, "/ui/a.png", L"zip://pc/en/textures/ui/a.png"},
        {rm::Texture, "folder/", L"zip://pc/en/textures/folder"},
        {rm::ProgramXml, "b.xml", L"file://C:/Games/App/b.xml"},
        {rm::Profile, "profile_1.profile", L"file:///home/u/.local/share/Norvane/TARVO_1_0_0/profile_1.profile"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paths.Path(rm::ResourceId(c.name, c.type, 0)), c.url) << c.name;
    }
    EXPECT_EQ(paths.folder(rm::ProgramXml), L"file://C:/Games/App");
    EXPECT_EQ(paths.folder(rm::Profile), L"file:///home/u/.local/share/Norvane/TARVO_1_0_0");
}

TEST(ResourcePathManagerTest, TypeWithoutRootThrows) {
    rm::ResourcePathManager paths;
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share one list.
    for (auto ask : {+[](const rm::ResourcePathManager& p) { p.Path(rm::ResourceId("x", rm::Effect, 0)); },
                     +[](const rm::ResourcePathManager& p) { p.folder(rm::Effect); }}) {
        try {
            ask(paths);
            ADD_FAILURE() << "no exception";
        } catch (const kx::Exception& e) {
            EXPECT_EQ(e.message().format(), kx::kUnreachableTemplate);
            // Both calls must report the same text, folder included.
            EXPECT_EQ(e.message().argument(2).text(), "ResourcePathManager::Path");
        }
    }
}

TEST(ResourcePathManagerTest, NamesThatLeaveTheirRootAreRecognised) {
    // Parent steps are counted along the name: "a/../../x" goes down one level and up two, which
    // ends above the root. Schemes, drive letters and host prefixes are refused as well.
    const wchar_t* escaping[] = {L"../x",     L"a/../../x",       L"..",      L"file://etc/passwd", L"zip://pc/x",
                                 L"C:/x",     L"c:x",             L"//host/x", L"\\\\host\\x",      L"..\\x",
                                 L"a/./../..", L"a:b"};
    for (const wchar_t* name : escaping) {
        EXPECT_FALSE(rm::name_stays_in_root(name)) << kx::system_tools::to_utf8(name);
    }
    // The explicit length keeps the embedded zero character in the string.
    EXPECT_FALSE(rm::name_stays_in_root(std::wstring(L"a\0b", 3)));
    // These come back to the root at most: "a/b/../../c" goes down two and up two. Dots inside a
    // longer name, as in "..a", are not parent steps, and a colon after the first folder is
    // accepted.
    const wchar_t* staying[] = {L"a.png", L"/ui/a.png", L"a/../b", L"./a", L"a..b", L"..a", L"a/b/../../c", L"", L"b/c:d"};
    for (const wchar_t* name : staying) {
        EXPECT_TRUE(rm::name_stays_in_root(name)) << kx::system_tools::to_utf8(name);
    }
}

TEST_F(StreamManagerTest, ReadsAndWritesFilesBelowTheRoots) {
    rm::ResourcePathManager paths;
    paths.set_root(rm::Options, folder.url());
    paths.set_root(rm::DictionarySource, folder.url() + L"dictionaries");
    rm::GameResourceStreamManager streams(paths);

    {
        // The surrounding block releases the stream, so its buffered text reaches the disk before
        // the file is read back.
        auto out = streams.open_output_stream(rm::ResourceId("config.dat", rm::Options, 0));
        ASSERT_TRUE(out);
        *out << "a=1\n";
    }
    EXPECT_EQ(folder.read("config.dat"), "a=1\n");
    auto in = streams.open_input_stream(rm::ResourceId("/config.dat", rm::Options, 0));
    ASSERT_TRUE(in);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()), "a=1\n");
    int64_t time = 0;
    EXPECT_TRUE(streams.exists(rm::ResourceId("config.dat", rm::Options, 0), time));
    EXPECT_GT(time, 0);
    // A file that is absent gives false or null, not an exception; the exception is kept for a
    // type without a root.
    EXPECT_FALSE(streams.exists(rm::ResourceId("missing.dat", rm::Options, 0), time));
    EXPECT_FALSE(streams.open_input_stream(rm::ResourceId("missing.dat", rm::Options, 0)));

    folder.write("dictionaries/city.dictionary", std::string("a\0", 2));
    EXPECT_TRUE(streams.open_wide_input_stream(rm::ResourceId("city.dictionary", rm::DictionarySource, 0)));
    EXPECT_EQ(streams.folder_url(rm::DictionarySource), folder.url() + L"dictionaries");
    EXPECT_EQ(streams.url(rm::ResourceId("sub\\x.dat", rm::Options, 0)), folder.url() + L"sub/x.dat");
    EXPECT_THROW(streams.url(rm::ResourceId("x", rm::Effect, 0)), kx::Exception);
}

TEST_F(StreamManagerTest, NamesLeavingTheRootReachNothing) {
    // The file to protect lies directly beside the root, so a single parent step that got through
    // would find it.
    folder.write("outside.txt", "secret");
    folder.write("root/inside.txt", "fine");
    rm::ResourcePathManager paths;
    paths.set_root(rm::Options, folder.url() + L"root/");
    rm::GameResourceStreamManager streams(paths);

    // The third name holds the characters backslash and u002e in place of dots, and must be
    // refused like the plain spelling.
    const char* names[] = {"../outside.txt", "a/../../outside.txt", "\\u002e\\u002e/outside.txt",
                           "..\\outside.txt"};
    for (const char* name : names) {
        const rm::ResourceId id(name, rm::Options, 0);
        int64_t time = 0;
        EXPECT_FALSE(streams.open_input_stream(id)) << name;
        EXPECT_FALSE(streams.open_wide_input_stream(id)) << name;
        EXPECT_FALSE(streams.open_output_stream(id)) << name;
        EXPECT_FALSE(streams.open_wide_output_stream(id)) << name;
        EXPECT_FALSE(streams.exists(id, time)) << name;
        EXPECT_EQ(streams.url(id), L"") << name;
    }
    const std::string absolute = "file://" + folder.native("outside.txt");
    EXPECT_FALSE(streams.open_input_stream(rm::ResourceId(absolute, rm::Options, 0)));
    EXPECT_FALSE(streams.open_output_stream(rm::ResourceId("//" + folder.native("outside.txt"), rm::Options, 0)));
    // Unchanged content shows that the attempts to open an output stream did not truncate the
    // file.
    EXPECT_EQ(folder.read("outside.txt"), "secret");
    EXPECT_TRUE(streams.open_input_stream(rm::ResourceId("./inside.txt", rm::Options, 0)));
}

// The stream manager works on the roots as they were at construction, so a root added to the table
// afterwards has no effect on it.
TEST_F(StreamManagerTest, KeepsTheTableItWasMadeWith) {
    rm::ResourcePathManager paths;
    paths.set_root(rm::Options, folder.url());
    rm::GameResourceStreamManager streams(paths);
    paths.set_root(rm::Profile, folder.url());
    // The file does exist, so the exception can only come from the missing root.
    folder.write("p.profile", "x");
    EXPECT_THROW(streams.open_input_stream(rm::ResourceId("p.profile", rm::Profile, 0)), kx::Exception);
}
