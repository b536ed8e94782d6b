/*
 * Drives the profile list against real files in a test user folder, with a recording handler in
 * the place of the game. Adding or selecting a profile makes it current and calls the handler to
 * reset, create or load game data. Saving writes the list to default.pm and the current profile to
 * its own scrambled file. Calling start() again plays the next run of the game, which may rely
 * only on what is on disk. The later tests feed it lost, damaged and forged files.
 */
#include "kx/base_game/ProfilesManager.h"

#include "kx/base_game/Profile.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/name_encoding.h"
#include "kx/xml_parser/xml_syntax.h"

#include "support/UserFolderFixture.h"

#include <gtest/gtest.h>

using kx::base_game::ProfilesManager;
using kx::base_game::ProfilesManagerProvider;
using kx::test_support::RecordingHandler;

namespace {

using Calls = std::vector<std::string>;

class ProfilesTest : public kx::test_support::UserFolderFixture {
protected:
    void SetUp() override {
        // The base class comes first, because start() already reads the list from the folder it
        // prepares.
        UserFolderFixture::SetUp();
        start();
    }

    // A run of the game: a fresh provider that reads the list from the folder.
    void start() {
        // Dropping the provider is not enough: the parsed list may still be cached as a resource,
        // and the new provider would then get it without reading default.pm.
        ProfilesManagerProvider::destroy();
        if (auto manager = kx::resource_manager::resource_context_manager()) {
            manager->context_for_type(kx::resource_manager::ProfilesList)->remove_device_resources(0);
        }
        // A new handler starts with an empty call record, so after start() a test sees just the
        // calls made by loading.
        handler_ = std::make_unique<RecordingHandler>();
        provider_ = ProfilesManagerProvider::create(handler_.get());
        kx::base_game::preload_profiles_manager();
    }

    // Asks the provider each time, so that after start() the tests reach the new manager and not
    // the one before.
    ProfilesManager& list() { return *provider_->manager(); }

    void save() {
        // Saving has to be switched on first; until then provider_->save() writes nothing.
        list().set_save_enabled(true);
        provider_->save();
    }

    // The document a profile file holds before it is scrambled.
    static std::string plain_profile(const std::wstring& name, const std::string& state) {
        kx::xml_parser::XMLNode root("root");
        root.add_attribute("name", kx::base_game::encode_name(name));
        root.add_child("game")->add_attribute("state", state);
        std::string text;
        kx::xml_parser::write_xml(text, root);
        return text;
    }

    static std::string xor_bytes(const std::string& a, const std::string& b) {
        // Stops at the shorter input, so callers that need the whole length compare the sizes
        // themselves.
        std::string out(std::min(a.size(), b.size()), '\0');
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(a[i] ^ b[i]);
        return out;
    }

    // Scrambles text the way profile files are, with the key read off a file saved
    // from known content.
    std::string scrambled_like_a_profile(const std::string& text) {
        // A stored byte is the plain byte XOR the key byte, so XOR with the known text leaves the
        // key, and its first seven bytes are enough. This works only while profile_0.profile is
        // still Ann's file saved in the state "fresh".
        const std::string key = xor_bytes(read_file(user_file("profile_0.profile")), plain_profile(L"Ann", "fresh")).substr(0, 7);
        std::string out = text;
        // The key starts over every seven bytes: byte 9 is combined with key[2].
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % 7]);
        return out;
    }

    // Declared before provider_ and so destroyed after it, since the provider was given only a raw
    // pointer to the handler.
    std::unique_ptr<RecordingHandler> handler_;
    std::shared_ptr<ProfilesManagerProvider> provider_;
};

TEST_F(ProfilesTest, FirstProfileOnAFirstStart) {
    EXPECT_TRUE(list().names().empty());
    list().add_profile(L"Ann");
    EXPECT_EQ(list().names(), std::vector<std::wstring>{L"Ann"});
    EXPECT_EQ(list().file_names().at(L"Ann"), "profile_0.profile");
    EXPECT_EQ(list().next_number(), 1);
    // The key passed to the game carries the next number, one ahead of the file: profile_0.profile
    // goes with profile_1.
    EXPECT_EQ(handler_->calls, (Calls{"reset", "created:profile_1"}));
    ASSERT_TRUE(list().current_profile());
    EXPECT_EQ(list().current_profile()->name(), L"Ann");
}

TEST_F(ProfilesTest, NothingIsWrittenBeforeSavingIsEnabled) {
    list().add_profile(L"Ann");
    // Calls the provider directly, as the save() helper would switch saving on.
    provider_->save();
    EXPECT_FALSE(exists(user_file("default.pm")));
    EXPECT_FALSE(exists(user_file("profile_0.profile")));
}

TEST_F(ProfilesTest, SavedListHoldsTheFilesByNameAndTheProfilesCurrentFirst) {
    list().add_profile(L"Ann");
    list().add_profile(L"Bob");
    EXPECT_EQ(list().file_names().at(L"Bob"), "profile_1.profile");
    EXPECT_EQ(handler_->calls.back(), "created:profile_2");
    save();

    // The two sections differ in order: files are sorted by name, with Ann before Bob, while
    // profiles put the current one first, here Bob. Names are stored encoded, with four digits
    // after a percent sign for each letter.
    EXPECT_EQ(read_file(user_file("default.pm")),
              "<root size='2'>\n"
              "  <files>\n"
              "    <f name='%1400%E600%E600' value='profile_0.profile'/>\n"
              "    <f name='%2400%F600%2600' value='profile_1.profile'/>\n"
              "  </files>\n"
              "  <profiles>\n"
              "    <p name='%2400%F600%2600'/>\n"
              "    <p name='%1400%E600%E600'/>\n"
              "  </profiles>\n"
              "</root>\n");
    // Only the current profile is written.
    EXPECT_TRUE(exists(user_file("profile_1.profile")));
    EXPECT_FALSE(exists(user_file("profile_0.profile")));
    // Neither temporary file may be left behind after a successful save.
    EXPECT_FALSE(exists(user_file("temp_profile_file")));
    EXPECT_FALSE(exists(user_file("temp_profile_manager_file")));
}

TEST_F(ProfilesTest, ProfileFilesAreScrambledWithARepeatingSevenByteKey) {
    list().add_profile(L"Ann");
    save();
    const std::string stored = read_file(user_file("profile_0.profile"));
    const std::string plain = plain_profile(L"Ann", "fresh");
    // XOR keeps the length. Without this check xor_bytes would cut the longer text and hide the
    // difference.
    ASSERT_EQ(stored.size(), plain.size());
    EXPECT_EQ(stored.find("<root"), std::string::npos);
    const std::string key = xor_bytes(stored, plain);
    for (size_t p = 0; p < key.size(); ++p) {
        // Derived over the whole file, the key has to repeat: offset 7 must equal offset 0, and
        // offset 15 must equal offset 1.
        ASSERT_EQ(key[p], key[p % 7]) << "offset " << p;
    }
    for (size_t p = 0; p < 7; ++p) {
        EXPECT_TRUE(key[p] > 32 && key[p] < 127) << "key byte " << p;
    }
}

TEST_F(ProfilesTest, GameDataTravelsWithTheCurrentProfile) {
    // A letter beyond ASCII, given by its code so that the test does not depend on the encoding of
    // the source file.
    const std::wstring zoe{L'Z', L'o', wchar_t(0x00EB)};
    list().add_profile(L"Ann");
    handler_->state = "ann city";
    // Ann's data has to be saved while she is current, as only the current profile's file is
    // written.
    save();
    list().add_profile(zoe);
    handler_->state = "zoe city";
    save();

    // Selecting reads the file of the newly current profile.
    handler_->calls.clear();
    // The list is Zoe, Ann at this point, so index 1 is Ann. Selecting moves her to the front, and
    // the handler is reset before her data is loaded.
    list().select_profile(1);
    EXPECT_EQ(list().names(), (std::vector<std::wstring>{L"Ann", zoe}));
    EXPECT_EQ(handler_->calls, (Calls{"reset", "load:ann city"}));
    EXPECT_EQ(list().current_profile()->name(), L"Ann");

    // The next run starts with the list and the current profile's game data.
    handler_->state = "ann bigger city";
    save();
    start();
    EXPECT_EQ(list().names(), (std::vector<std::wstring>{L"Ann", zoe}));
    EXPECT_EQ(list().next_number(), 2);
    // Loading at the start of a run calls load alone, without the reset that selecting makes.
    EXPECT_EQ(handler_->calls, (Calls{"load:ann bigger city"}));
    list().select_profile(1);
    EXPECT_EQ(handler_->state, "zoe city");
    EXPECT_EQ(list().current_profile()->name(), zoe);
}

TEST_F(ProfilesTest, ANameCreatedAgainGetsItsOldFileAndNoKey) {
    list().add_profile(L"Ann");
    list().add_profile(L"Bob");
    // names() gives access to the list itself, so erasing here changes it. The file entry for Ann
    // stays, which is why she gets profile_0.profile back below, with an empty key and no new
    // number used.
    list().names().erase(list().names().begin() + 1); // the profiles screen deletes Ann
    save();
    list().add_profile(L"Ann");
    EXPECT_EQ(handler_->calls.back(), "created:");
    EXPECT_EQ(list().file_names().at(L"Ann"), "profile_0.profile");
    EXPECT_EQ(list().next_number(), 2);
}

TEST_F(ProfilesTest, ANewProfileNeverTakesAFileThatExists) {
    // A list that was lost while the files of its players stayed.
    list().add_profile(L"Ann");
    save();
    std::filesystem::remove(user_file("default.pm"));
    start();
    list().add_profile(L"Bob");
    // The new list would begin again at number 0, but Ann's file still has that name, so Bob gets
    // 1 and the next key is 2.
    EXPECT_EQ(list().file_names().at(L"Bob"), "profile_1.profile");
    EXPECT_EQ(handler_->calls.back(), "created:profile_2");
}

TEST_F(ProfilesTest, ADamagedProfileIsNeverLoadedNorWrittenOver) {
    list().add_profile(L"Ann");
    save();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // All rows are built before the loop runs, which matters because the scrambling helper reads
    // its key from the intact profile that the loop then overwrites. The random bytes are given
    // with a length, since they contain a zero byte that would otherwise end the string.
    const Case cases[] = {
        {"empty file", ""},
        {"random bytes", std::string("\x01\xFF\x7F garbage \x00\x10", 15)},
        {"unscrambled document", plain_profile(L"Ann", "x")},
        {"no game element", scrambled_like_a_profile("<root name='%1400%E600%E600'>\n  <hero/>\n</root>\n")},
        {"cut short", scrambled_like_a_profile(plain_profile(L"Ann", "x").substr(0, 20))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(user_file("profile_0.profile"), c.bytes);
        start();
        // The handler is reset but gets no load call. The profile stays current, with its game
        // data marked invalid.
        EXPECT_EQ(handler_->calls, Calls{"reset"});
        ASSERT_TRUE(list().current_profile());
        EXPECT_FALSE(list().current_profile()->game_data_valid());

        // Even with new state in the game, saving must leave the damaged file as it is, byte for
        // byte, while the list itself is still written.
        handler_->state = "someone else data";
        save();
        EXPECT_EQ(read_file(user_file("profile_0.profile")), c.bytes);
        EXPECT_TRUE(exists(user_file("default.pm")));
    }

    // Once the game data is fresh and valid, the profile is written again.
    list().current_profile()->set_game_data_valid(true);
    handler_->state = "new start";
    save();
    start();
    EXPECT_EQ(handler_->calls, Calls{"load:new start"});
}

TEST_F(ProfilesTest, AProfileScrambledByTheTestHelperLoads) {
    list().add_profile(L"Ann");
    save();
    // The argument is worked out before write_file starts, so the key is read from the saved file
    // before that file is replaced. Loading the result shows that the helper scrambles properly,
    // which the damaged-file rows depend on.
    write_file(user_file("profile_0.profile"), scrambled_like_a_profile(plain_profile(L"Ann", "edited")));
    start();
    EXPECT_EQ(handler_->calls, Calls{"load:edited"});
}

TEST_F(ProfilesTest, FileNamesFromTheListNeverLeaveTheirFolder) {
    write_file((root_ / "outside.profile").string(), "keep");
    // Gives Ann a relative path out of the folder, Bob an absolute one, and the other two a path
    // behind a valid-looking start and a negative number.
    write_file(user_file("default.pm"),
               "<root size='1'>\n"
               "  <files>\n"
               "    <f name='%1400%E600%E600' value='../outside.profile'/>\n"
               "    <f name='%2400%F600%2600' value='/etc/passwd'/>\n"
               "    <f name='%3400%F600%2600' value='profile_7.profile/../../outside.profile'/>\n"
               "    <f name='%4400%F600%2600' value='profile_-1.profile'/>\n"
               "  </files>\n"
               "  <profiles>\n"
               "    <p name='%1400%E600%E600'/>\n"
               "    <p name='%E200%E200%F200%E200%E200%F200%8700'/>\n"
               "  </profiles>\n"
               "</root>\n");
    start();
    EXPECT_EQ(list().names().size(), 2u);
    // An entry with an unacceptable file name is dropped completely, not repaired.
    EXPECT_TRUE(list().file_names().count(L"Bob") == 0);
    // The current player gets a file of the list's own kind.
    EXPECT_EQ(list().file_names().at(L"Ann"), "profile_1.profile");
    // With no file yet for the current player there is nothing to load, and no reset is made
    // either.
    EXPECT_EQ(handler_->calls, Calls{});

    handler_->state = "ann";
    save();
    // Saving once for each of the two players makes both write a file, so both names are put to
    // the test.
    list().select_profile(1);
    save();
    EXPECT_EQ(read_file((root_ / "outside.profile").string()), "keep");
    // Besides default.pm the folder may hold only names that the list would accept, which also
    // rules out leftover temporary files.
    for (const auto& entry : std::filesystem::directory_iterator(user_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "default.pm" || kx::base_game::is_profile_file_name(name)) << name;
    }
}

TEST(ProfileFileNameTest, OnlyTheListsOwnNames) {
    // The whole name has to match, with its case. The number needs at least one digit, takes no
    // minus sign and goes up to 2147483647, the largest signed 32-bit value; one more is refused.
    const std::pair<const char*, bool> cases[] = {
        {"profile_0.profile", true},        {"profile_2147483647.profile", true},
        {"profile_2147483648.profile", false}, {"profile_.profile", false},
        {"profile_-1.profile", false},      {"profile_1.profile.bak", false},
        {"../profile_1.profile", false},    {"profile_1/..profile", false},
        {"Profile_1.profile", false},       {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kx::base_game::is_profile_file_name(c.first), c.second) << c.first;
    }
}

} // namespace
