/*
 * Runs tables of wide-string inputs through the URL and path helpers and compares each result with
 * the exact text expected. A row holds the arguments and the result, and the loop streams the
 * input as UTF-8 into the failure message, so a failing row can be told from its neighbours. The
 * last test has no table: it depends on where the test program lies.
 */
#include "kx/file_system/paths.h"

#include "kx/system_tools/text.h"

#include <gtest/gtest.h>

namespace {

using namespace kx::file_system;

struct UrlCase {
    const wchar_t* url;
    const wchar_t* scheme;
    const wchar_t* path;
};

TEST(PathsTest, SchemeAndPathSplitAtTheFirstSeparator) {
    const UrlCase cases[] = {
        {L"file://C:/Games/x.xml", L"file", L"C:/Games/x.xml"},
        {L"zip://pc/en/textures/button.png", L"zip", L"pc/en/textures/button.png"},
        {L"zip://a://b", L"zip", L"a://b"},
        {L"://x", L"", L"x"},
        {L"no separator", L"no separator", L""},
        {L"", L"", L""},
    };
    for (const UrlCase& c : cases) {
        EXPECT_EQ(url_scheme(c.url), c.scheme) << kx::system_tools::to_utf8(c.url);
        EXPECT_EQ(url_path(c.url), c.path) << kx::system_tools::to_utf8(c.url);
    }
}

// The normalize table leaves b null and its loop does not read it; the join tables fill both.
struct TwoWayCase {
    const wchar_t* a;
    const wchar_t* b;
    const wchar_t* expected;
};

// Slashes collapse in pairs in a single pass, then one trailing slash goes: "a////b//" becomes
// "a//b/" and then "a//b". The "://" after a scheme is kept out of this.
TEST(PathsTest, NormalizeCleansThePathPartOnly) {
    const TwoWayCase cases[] = {
        {L"file://C:\\Games\\\\data\\", nullptr, L"file://C:/Games/data"},
        {L"file://C:/a///b/", nullptr, L"file://C:/a//b"},
        {L"zip://pc//en/x", nullptr, L"zip://pc/en/x"},
        {L"zip:///x", nullptr, L"zip:///x"},
        {L"zip:////x", nullptr, L"zip:///x"},
        {L"a//b", nullptr, L"a/b"},
        {L"a////b//", nullptr, L"a//b"},
        {L"/", nullptr, L""},
        {L"", nullptr, L""},
        {L"a\\b\\c", nullptr, L"a/b/c"},
        {L"file://", nullptr, L"file://"},
    };
    for (const TwoWayCase& c : cases) {
        EXPECT_EQ(normalize_path(c.a), c.expected) << kx::system_tools::to_utf8(c.a);
    }
}

// At most one slash is taken from the end of the left part, so "root//" and "a" give "root//a". An
// empty right part adds no slash.
TEST(PathsTest, JoinPutsExactlyOneSlashBetween) {
    const TwoWayCase cases[] = {
        {L"zip://pc/en/textures/", L"/ui/a.png", L"zip://pc/en/textures/ui/a.png"},
        {L"zip://pc", L"x/", L"zip://pc/x"},
        {L"zip://pc/en/textures", L"a.png", L"zip://pc/en/textures/a.png"},
        {L"file:///home/u/", L"b.xml", L"file:///home/u/b.xml"},
        {L"root", L"", L"root"},
        {L"root//", L"a", L"root//a"},
    };
    for (const TwoWayCase& c : cases) {
        EXPECT_EQ(join_path(c.a, c.b), c.expected) << kx::system_tools::to_utf8(c.a) << " + "
                                                   << kx::system_tools::to_utf8(c.b);
    }
}

TEST(PathsTest, JoinWithPrefixPlacesThePathBelowThePrefix) {
    // {path, prefix, result}
    const TwoWayCase cases[] = {
        {L"a/b/", L"", L"a/b"},
        {L"a//b", L"", L"a/b"},
        {L"x.png", L"pc/en/", L"pc/en/x.png"},
        {L"/x.png", L"pc/en", L"pc/en/x.png"},
        {L"sub\\x.png", L"zip://pc//en/", L"zip://pc/en/sub/x.png"},
    };
    for (const TwoWayCase& c : cases) {
        EXPECT_EQ(join_path_with_prefix(c.a, c.b), c.expected) << kx::system_tools::to_utf8(c.a);
    }
}

TEST(PathsTest, ExecutableDirectoryIsTheProgramsFolderWithATrailingSlash) {
    const std::wstring folder = executable_directory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'/');
    // Holds only while the test program is run from the folder that KX_BIN_DIR names.
    EXPECT_EQ(folder, kx::system_tools::from_utf8(KX_BIN_DIR) + L"/");
}

} // namespace
