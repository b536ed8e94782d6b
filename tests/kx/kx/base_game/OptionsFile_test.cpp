/*
 * Checks option files made of name=value lines, from parsing text to replacing the file on disk.
 * The first tests stay in memory, passing strings through load and save. The fixture tests go
 * through get_or_create and save_all, with a shipped copy in the program folder and the player's
 * copy in the user folder. A typed parameter is a shared object: callers change its value in
 * place, and the change reaches the text at the next save.
 */
#include "kx/base_game/OptionsFile.h"

#include "support/UserFolderFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <locale>
#include <sstream>

using kx::base_game::OptionsFile;

namespace {

std::string saved(OptionsFile& set) {
    std::ostringstream out;
    set.save(out);
    return out.str();
}

OptionsFile loaded(const std::string& text) {
    OptionsFile set;
    std::istringstream in(text);
    set.load(in);
    return set;
}

TEST(OptionsFileTest, ReadsUpToTheFirstEmptyLineAndWritesSortedWithLineFeeds) {
    // A line without "=" becomes a value equal to its own name, so "c" gives c=c. Reading stops at
    // the empty line, so d is dropped and does not return on saving.
    OptionsFile set = loaded("b=2\na=1\nc\n\nd=4\n");
    const std::map<std::string, std::string> expected{{"a", "1"}, {"b", "2"}, {"c", "c"}};
    EXPECT_EQ(set.raw_values(), expected);
    EXPECT_EQ(saved(set), "a=1\nb=2\nc=c\n");
}

TEST(OptionsFileTest, LineParsing) {
    struct Case {
        const char* text;
        std::map<std::string, std::string> values;
    };
    const Case cases[] = {
        {"url=a=b=c\n", {{"url", "a=b=c"}}},        // the first "=" splits
        {"x=1\nx=2\n", {{"x", "2"}}},                // the later line wins
        {"x=1", {{"x", "1"}}},                       // no final line feed
        {"=v\nk=\n", {{"", "v"}, {"k", ""}}},        // empty name or value
        {"\nx=1\n", {}},                             // an empty first line ends it
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loaded(c.text).raw_values(), c.values) << c.text;
    }
}

TEST(OptionsFileTest, TypedParametersTakeTheFileTextOrTheDefault) {
    OptionsFile set = loaded(
        "graphics.fullscreen=TRUE\nsystem.custom_cursors=true\nsound.music_volume=0.5\n"
        "sound.sfx_volume=loud\nsplash.logo_0=logo.png\n");
    // "TRUE" reads as false even though the default is true: the case of the letters counts, and
    // text that is present beats the default.
    EXPECT_FALSE(set.bool_parameter("graphics.fullscreen", true)->value);
    EXPECT_TRUE(set.bool_parameter("system.custom_cursors", false)->value);
    EXPECT_FLOAT_EQ(set.float_parameter("sound.music_volume", 1.0f)->value, 0.5f);
    // Text that is no number gives 0, not the default of 1; a default serves only names that are
    // absent.
    EXPECT_FLOAT_EQ(set.float_parameter("sound.sfx_volume", 1.0f)->value, 0.0f);
    EXPECT_EQ(set.string_parameter("splash.logo_0", "x")->value, "logo.png");
    EXPECT_EQ(set.string_parameter("splash.logo_1", "second.png")->value, "second.png");
    EXPECT_FLOAT_EQ(set.float_parameter("missing", 0.7f)->value, 0.7f);

    // The same object every time; its changes are written at the next save.
    auto volume = set.float_parameter("sound.music_volume", 1.0f);
    // The second default of 0 has no effect, because the parameter already exists.
    EXPECT_EQ(volume, set.float_parameter("sound.music_volume", 0.0f));
    volume->value = 1.0f;
    // Saving writes the typed values rather than the text first read: TRUE has become false and
    // loud has become 0. Names that were only asked for, such as missing, are written with their
    // defaults.
    EXPECT_EQ(saved(set),
              "graphics.fullscreen=false\nmissing=0.7\nsound.music_volume=1\nsound.sfx_volume=0\n"
              "splash.logo_0=logo.png\nsplash.logo_1=second.png\nsystem.custom_cursors=true\n");
}

TEST(OptionsFileTest, FloatTextIgnoresTheProcessLocale) {
    // A decimal comma as the process default would turn 0.75 into 0,75 wherever a number is
    // formatted with the global locale.
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale object owns the new facet and frees it. Streams created from here on pick up the
    // comma, including those inside loaded and saved.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    OptionsFile set = loaded("v=0.25\n");
    auto value = set.float_parameter("v", 1.0f);
    value->value = 0.75f;
    const std::string text = saved(set);
    // Restored before the check, so that later tests in the process do not run with the comma.
    std::locale::global(before);
    EXPECT_EQ(text, "v=0.75\n");
}

TEST(OptionsFileTest, ANameAskedForAsAnotherKindKeepsItsText) {
    OptionsFile set = loaded("x=0.25\n");
    // Asking first as a string and then as a float reads the same stored text both times, and the
    // save still gives a single line.
    EXPECT_EQ(set.string_parameter("x", "")->value, "0.25");
    EXPECT_FLOAT_EQ(set.float_parameter("x", 1.0f)->value, 0.25f);
    EXPECT_EQ(saved(set), "x=0.25\n");
}

class OptionsFilesOnDiskTest : public kx::test_support::UserFolderFixture {
protected:
    // Sets the file time explicitly, since files written right after one another may be too close
    // in time to compare. A larger number means an older file.
    void set_age(const std::string& path, int seconds_ago) {
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
    }
};

TEST_F(OptionsFilesOnDiskTest, FirstStartCreatesAnEmptyFileAndShutdownWritesTheKeys) {
    OptionsFile* config = OptionsFile::get_or_create(OptionsFile::registry(), "config");
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(exists(user_file("config.dat")));
    EXPECT_EQ(read_file(user_file("config.dat")), "");
    EXPECT_EQ(OptionsFile::get_or_create(OptionsFile::registry(), "config"), config);

    // Asking is enough to have a key written: this one is never changed and is still saved with
    // its default.
    config->bool_parameter("system.custom_cursors", true);
    config->bool_parameter("graphics.fullscreen", true)->value = false;
    config->float_parameter("sound.music_volume", 1.0f);
    config->float_parameter("sound.sfx_volume", 1.0f)->value = 0.5f;
    OptionsFile::save_all(OptionsFile::registry());
    EXPECT_EQ(read_file(user_file("config.dat")),
              "graphics.fullscreen=false\nsound.music_volume=1\nsound.sfx_volume=0.5\nsystem.custom_cursors=true\n");
    EXPECT_FALSE(exists(user_file("temp_options_file")));

    // The next run reads what the last one wrote.
    OptionsFile::registry().clear();
    kx::resource_manager::resource_context_manager()->context_for_type(kx::resource_manager::Options)->remove_device_resources(0);
    config = OptionsFile::get_or_create(OptionsFile::registry(), "config");
    EXPECT_FLOAT_EQ(config->float_parameter("sound.sfx_volume", 1.0f)->value, 0.5f);
}

TEST_F(OptionsFilesOnDiskTest, AShippedCopySeedsAMissingOrOlderUserFile) {
    struct Case {
        const char* what;
        bool user_exists;
        int user_age;
        int shipped_age;
        const char* value;
    };
    // Ages are in seconds. In the second row the user file is 200 old and the shipped one 100, so
    // the shipped copy is newer and wins; the third row swaps them. The first row's user age is
    // not used.
    const Case cases[] = {
        {"missing user file", false, 0, 100, "program"},
        {"older user file", true, 200, 100, "program"},
        {"newer user file", true, 100, 200, "user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts like a new run: nothing registered, nothing cached and no user file left
        // from the row before.
        OptionsFile::registry().clear();
        kx::resource_manager::resource_context_manager()->context_for_type(kx::resource_manager::Options)->remove_device_resources(0);
        std::filesystem::remove(user_file("config.dat"));
        write_file(program_file("config.dat"), "from=program\n");
        set_age(program_file("config.dat"), c.shipped_age);
        if (c.user_exists) {
            write_file(user_file("config.dat"), "from=user\n");
            set_age(user_file("config.dat"), c.user_age);
        }
        OptionsFile* config = OptionsFile::get_or_create(OptionsFile::registry(), "config");
        EXPECT_EQ(config->string_parameter("from", "")->value, c.value);
        // The winning shipped copy is written into the user folder, not just read, while the
        // program folder's file stays as it was.
        EXPECT_EQ(read_file(user_file("config.dat")), "from=" + std::string(c.value) + "\n");
        EXPECT_EQ(read_file(program_file("config.dat")), "from=program\n");
        EXPECT_FALSE(exists(user_file("temp_options_file")));
    }
}

TEST_F(OptionsFilesOnDiskTest, AFailedSaveLeavesTheOldFile) {
    write_file(user_file("splash.dat"), "splash.logo_0=old.png\n");
    OptionsFile* splash = OptionsFile::get_or_create(OptionsFile::registry(), "splash");
    splash->string_parameter("splash.logo_0", "")->value = "new.png";

    // The temporary file cannot be made: nothing is written, not even straight
    // into the target.
    std::filesystem::create_directory(user_file("temp_options_file"));
    OptionsFile::save_all(OptionsFile::registry());
    EXPECT_EQ(read_file(user_file("splash.dat")), "splash.logo_0=old.png\n");

    std::filesystem::remove(user_file("temp_options_file"));
    // The changed value outlived the failed save in memory, so saving again is enough to write it.
    OptionsFile::save_all(OptionsFile::registry());
    EXPECT_EQ(read_file(user_file("splash.dat")), "splash.logo_0=new.png\n");
}

} // namespace
