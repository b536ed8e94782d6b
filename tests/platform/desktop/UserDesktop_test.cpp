#include "platform/desktop/UserDesktop.h"

#include "DesktopFixture.h"
#include "platform/process/Paths.h"

#include <gmock/gmock.h>

using namespace platform::desktop;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

const char* const kKey = "Control Panel\\Desktop";

// Stores the three wallpaper values as the game writes them.
void store_wallpaper(UserDesktop& desktop, const std::string& picture, const std::string& style = "1",
                     const std::string& tile = "0") {
    const DesktopSystem::Key key = desktop.open_key(kKey, KEY_SET_VALUE);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_NE(key, 0);
    // Widening byte by byte is right for ASCII paths only, such as the literal ones in these
    // tests.
    const std::wstring wide(picture.begin(), picture.end());
    // Sizes count two bytes per wide character plus the null, whatever the size of wchar_t here:
    // "/p.bmp" has 6 characters and gives 14. The narrow values below count one byte per
    // character, so "1" gives 2.
    ASSERT_TRUE(desktop.set_value(key, L"Wallpaper", REG_SZ, wide, uint32_t(2 * (wide.size() + 1))));
    ASSERT_TRUE(desktop.set_value(key, std::string("WallpaperStyle"), REG_SZ, style, uint32_t(style.size() + 1)));
    ASSERT_TRUE(desktop.set_value(key, std::string("TileWallpaper"), REG_SZ, tile, uint32_t(tile.size() + 1)));
    desktop.close_key(key);
}

// Null data means the stored picture is to be used; giving a path here is refused, as a test below
// checks.
bool apply(UserDesktop& desktop) {
    return desktop.system_parameters_info(SPI_SETDESKWALLPAPER, 0, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

} // namespace

class RegistryFileTest : public desktop_test::DesktopFixture {};

TEST_F(RegistryFileTest, ValuesAreStoredWholeAndReadBack) {
    UserDesktop desktop(root_ + "/user");
    store_wallpaper(desktop, "/home/a b/pic=1[x].bmp");
    // A second key and a value with a line break do not disturb the others.
    const DesktopSystem::Key other = desktop.open_key("Other", KEY_SET_VALUE);
    // The text is 7 characters and a null. Its backslash, x, 4 and 1 are ordinary characters and
    // must not come back as an escaped letter, while the real line breaks must survive a file that
    // is read again.
    ASSERT_TRUE(desktop.set_value(other, std::string("Two\nLines"), REG_SZ, std::string("a\nb\\x41"), 8));
    desktop.close_key(other);

    // A second object on the same folder has to get the values from disk, not from the first one's
    // memory.
    UserDesktop reread(root_ + "/user");
    EXPECT_EQ(reread.stored_value(kKey, "Wallpaper"), "/home/a b/pic=1[x].bmp");
    EXPECT_EQ(reread.stored_value(kKey, "WallpaperStyle"), "1");
    EXPECT_EQ(reread.stored_value(kKey, "TileWallpaper"), "0");
    EXPECT_EQ(reread.stored_value("Other", "Two\nLines"), "a\nb\\x41");
    // Replaced through a temporary file that does not stay behind.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(root_ + "/user")) {
        files.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(files, ElementsAre("desktop_registry.txt"));
}

TEST_F(RegistryFileTest, RejectsClosedKeysWrongTypesAndSizes) {
    UserDesktop desktop(root_ + "/user");
    // With this key open, "/p" takes at most 6 bytes as wide text and "0" at most 2 as narrow
    // text. The refusals below each break one rule: type, whole characters, length or a known key.
    const DesktopSystem::Key key = desktop.open_key(kKey, KEY_SET_VALUE);
    ASSERT_NE(key, 0);
    EXPECT_FALSE(desktop.set_value(key, L"Wallpaper", 3, L"/p", 6));           // not text
    EXPECT_FALSE(desktop.set_value(key, L"Wallpaper", REG_SZ, L"/p", 5));      // odd byte count
    EXPECT_FALSE(desktop.set_value(key, L"Wallpaper", REG_SZ, L"/p", 8));      // beyond the null
    EXPECT_FALSE(desktop.set_value(key, std::string("Tile"), REG_SZ, std::string("0"), 3));
    EXPECT_FALSE(desktop.set_value(key + 7, std::string("Tile"), REG_SZ, std::string("0"), 2));
    // A size short of the text keeps only what it counts.
    EXPECT_TRUE(desktop.set_value(key, L"Wallpaper", REG_SZ, L"/pic", 4));
    EXPECT_EQ(desktop.stored_value(kKey, "Wallpaper"), "/p");
    desktop.close_key(key);
    // The same number is refused once closed, though it worked a few lines above.
    EXPECT_FALSE(desktop.set_value(key, std::string("Tile"), REG_SZ, std::string("0"), 2));
}

TEST_F(RegistryFileTest, OpeningFailsWhenTheFolderCannotBeWritten) {
    // A regular file in the place of a parent folder stops the folder from being made whatever
    // rights the user has, which permission bits would not do for root.
    std::ofstream(root_ + "/file") << "x";
    UserDesktop under_a_file(root_ + "/file/user");
    EXPECT_EQ(under_a_file.open_key(kKey, KEY_SET_VALUE), 0);
    UserDesktop no_folder("");
    EXPECT_EQ(no_folder.open_key(kKey, KEY_SET_VALUE), 0);
}

TEST_F(RegistryFileTest, OnlyTheWallpaperActionIsSupported) {
    UserDesktop desktop(root_ + "/user");
    // A usable tool and a display are present, so the refusals below cannot come from a lack of
    // either. The empty record at the end shows that none of the calls got as far as running it.
    add_tool("feh");
    setenv("DISPLAY", ":9", 1);
    // Nothing stored yet: nothing to apply.
    EXPECT_FALSE(apply(desktop));
    store_wallpaper(desktop, "/p.bmp");
    EXPECT_FALSE(desktop.system_parameters_info(21, 0, nullptr, 3));
    EXPECT_FALSE(desktop.system_parameters_info(SPI_SETDESKWALLPAPER, 1, nullptr, 3));
    const char path[] = "/q.bmp";
    EXPECT_FALSE(desktop.system_parameters_info(SPI_SETDESKWALLPAPER, 0, path, 3));
    EXPECT_TRUE(recorded().empty());
}

// One environment and its expected outcome. The fixture has already cleared both variables, so
// null leaves them unset; calls holds the recorded lines in the order the tools must run.
struct DesktopRow {
    const char* name;
    const char* current_desktop; // null: unset
    const char* display;         // null: unset
    std::vector<std::string> tools;
    bool applied;
    std::vector<std::string> calls;
};

// GoogleTest finds this by argument lookup and prints the row's name in failures instead of its
// raw bytes.
void PrintTo(const DesktopRow& row, std::ostream* out) { *out << row.name; }

class DesktopToolTest : public desktop_test::DesktopFixture, public ::testing::WithParamInterface<DesktopRow> {};

TEST_P(DesktopToolTest, AppliesTheStoredPictureWithTheDesktopsTool) {
    const DesktopRow& row = GetParam();
    const std::string xfce_list =
        "case \"$*\" in *' -l') printf '/backdrop/screen0/monitor0/workspace0/last-image\\n"
        "/backdrop/screen0/monitor0/workspace0/image-style\\n/backdrop/screen0/monitorHDMI/workspace1/last-image\\n"
        "/backdrop/single-workspace-mode\\n';; esac";
    for (const std::string& tool : row.tools) add_tool(tool, tool == "xfconf-query" ? xfce_list : "");
    if (row.current_desktop) setenv("XDG_CURRENT_DESKTOP", row.current_desktop, 1);
    if (row.display) setenv("DISPLAY", row.display, 1);

    UserDesktop desktop(root_ + "/user");
    store_wallpaper(desktop, "/home/u/my pic%.bmp");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(apply(desktop), row.applied);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The comparison covers order and number, so a row with no calls also proves that no tool was
    // started.
    EXPECT_THAT(recorded(), ElementsAreArray(row.calls));
    if (!row.applied) {
        EXPECT_THAT(log, HasSubstr("the desktop cannot be changed"));
        // One line break means one line of log, however many choices were tried.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    }
    // The picture stays stored whatever happened.
    EXPECT_EQ(desktop.stored_value(kKey, "Wallpaper"), "/home/u/my pic%.bmp");
}

// The space becomes %20 and the percent sign %25, because the picture-uri settings take a URI.
// MATE's picture-filename, xfconf-query and feh get the plain path. The square brackets come from
// the recording script.
const std::string kUri = "[file:///home/u/my%20pic%25.bmp]";
const std::string kXfce = "xfconf-query [-c] [xfce4-desktop] ";

// The desktop variable may be a colon-separated list: "ubuntu:GNOME" and "Budgie:GNOME" both lead
// to the GNOME settings. A recognised desktop uses its own tool even when feh is there, and fails
// without that tool instead of falling back to feh. An unrecognised desktop such as KDE does get
// feh, which also needs a display, while the Budgie row shows gsettings working without one. Row
// names become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopToolTest,
    ::testing::Values(
        DesktopRow{"gnome", "ubuntu:GNOME", ":0", {"gsettings", "feh"}, true,
                   {"gsettings [set] [org.gnome.desktop.background] [picture-uri] " + kUri,
                    "gsettings [set] [org.gnome.desktop.background] [picture-uri-dark] " + kUri,
                    "gsettings [set] [org.gnome.desktop.background] [picture-options] [centered]"}},
        DesktopRow{"budgie", "Budgie:GNOME", nullptr, {"gsettings"}, true,
                   {"gsettings [set] [org.gnome.desktop.background] [picture-uri] " + kUri,
                    "gsettings [set] [org.gnome.desktop.background] [picture-uri-dark] " + kUri,
                    "gsettings [set] [org.gnome.desktop.background] [picture-options] [centered]"}},
        DesktopRow{"cinnamon", "X-Cinnamon", ":0", {"gsettings"}, true,
                   {"gsettings [set] [org.cinnamon.desktop.background] [picture-uri] " + kUri,
                    "gsettings [set] [org.cinnamon.desktop.background] [picture-options] [centered]"}},
        DesktopRow{"mate", "MATE", ":0", {"gsettings"}, true,
                   {"gsettings [set] [org.mate.background] [picture-filename] [/home/u/my pic%.bmp]",
                    "gsettings [set] [org.mate.background] [picture-options] [centered]"}},
        DesktopRow{"xfce", "XFCE", ":0", {"xfconf-query"}, true,
                   {kXfce + "[-l]",
                    kXfce + "[-p] [/backdrop/screen0/monitor0/workspace0/last-image] [-s] [/home/u/my pic%.bmp]",
                    kXfce + "[-p] [/backdrop/screen0/monitor0/workspace0/image-style] [-s] [1]",
                    kXfce + "[-p] [/backdrop/screen0/monitorHDMI/workspace1/last-image] [-s] [/home/u/my pic%.bmp]"}},
        DesktopRow{"feh_only", "", ":0", {"feh"}, true, {"feh [--bg-center] [/home/u/my pic%.bmp]"}},
        DesktopRow{"unknown_desktop_with_feh", "KDE", ":0", {"feh", "gsettings"}, true,
                   {"feh [--bg-center] [/home/u/my pic%.bmp]"}},
        DesktopRow{"feh_without_display", nullptr, nullptr, {"feh"}, false, {}},
        DesktopRow{"none", nullptr, ":0", {}, false, {}},
        DesktopRow{"gnome_without_gsettings", "GNOME", ":0", {"feh"}, false, {}},
        DesktopRow{"xfce_without_xfconf", "XFCE", ":0", {"gsettings"}, false, {}}),
    [](const ::testing::TestParamInfo<DesktopRow>& info) { return std::string(info.param.name); });

TEST(WallpaperPlacement, FollowsStyleAndTile) {
    EXPECT_EQ(placement_of("1", "0"), WallpaperPlacement::centred);
    // With the style left at "1", the tile value alone turns centred into tiled.
    EXPECT_EQ(placement_of("1", "1"), WallpaperPlacement::tiled);
    EXPECT_EQ(placement_of("2", "0"), WallpaperPlacement::stretched);
    EXPECT_EQ(placement_of("", ""), WallpaperPlacement::centred);
}

TEST_F(RegistryFileTest, PlacementReachesEachTool) {
    add_tool("gsettings");
    add_tool("feh");
    setenv("DISPLAY", ":0", 1);
    UserDesktop desktop(root_ + "/user");
    store_wallpaper(desktop, "/p.bmp", "1", "1");
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    EXPECT_TRUE(apply(desktop));
    store_wallpaper(desktop, "/p.bmp", "2", "0");
    // With no desktop named, the second apply goes to feh, which is why DISPLAY was set above.
    unsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_TRUE(apply(desktop));
    const auto calls = recorded();
    // GNOME takes three calls, two for the picture and one for its placement, and feh takes one.
    // Index 2 is therefore the tiled placement and index 3 the stretched one.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2], "gsettings [set] [org.gnome.desktop.background] [picture-options] [wallpaper]");
    EXPECT_EQ(calls[3], "feh [--bg-scale] [/p.bmp]");
}

TEST_F(RegistryFileTest, AHostileDataFolderIsOneArgumentAndRunsNothing) {
    // The name holds a quote, spaces and two shell substitutions. It must reach the tool as part
    // of a single argument with each character unchanged.
    const std::string data_home = root_ + "/it's a $(touch x) `touch y` folder";
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", "MATE", 1);
    add_tool("gsettings");
    const std::string user = platform::process::user_data_directory() + "/game";
    // Makes sure the data folder really follows XDG_DATA_HOME, or the odd name would not be under
    // test.
    ASSERT_EQ(user, data_home + "/game");
    UserDesktop desktop(user);
    const std::string picture = user + "/net_data/1_city_wallpaper.bmp";
    store_wallpaper(desktop, picture);
    EXPECT_TRUE(apply(desktop));
    const auto calls = recorded();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "gsettings [set] [org.mate.background] [picture-filename] [" + picture + "]");
    for (const std::string& folder : {std::string("."), root_, tools_, data_home, user}) {
        EXPECT_FALSE(std::filesystem::exists(folder + "/x")) << folder;
        EXPECT_FALSE(std::filesystem::exists(folder + "/y")) << folder;
    }
}

TEST_F(RegistryFileTest, AHangingToolIsStoppedAtTheDesktopsBound) {
    // The script records its call before this extra text runs, so a tool that is stopped still
    // leaves its line.
    add_tool("gsettings", "exec /bin/sleep 30");
    setenv("XDG_CURRENT_DESKTOP", "MATE", 1);
    UserDesktop desktop(root_ + "/user", std::chrono::milliseconds(200));
    store_wallpaper(desktop, "/p.bmp");
    ::testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(apply(desktop));
    // Two tools stopped after 200 ms each take about 0.4 s; a single one left to finish would take
    // 30 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("did not finish and was stopped"));
    EXPECT_EQ(recorded().size(), 2u); // both settings were tried
}
