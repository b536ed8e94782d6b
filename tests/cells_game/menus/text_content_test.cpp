// The words a screen shows, judged as a player reads them: no key, no code
// name, no placeholder left unfilled and no hole where a value went missing.
#include "golden/text_content.h"

#include "../player/support/art_sources.h"
#include "kx/system_tools/text.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

using kx::test_support::text_fault;

TEST(TextContent, NamesWhatAPlayerWouldStumbleOver) {
    kx::base_game::Dictionary dictionary;
    dictionary.store("house", {L"House", L"House", L"House", 0});
    dictionary.store("removeem_tutorial_title", {L"Remove them", L"", L"", 0});
    const struct {
        const wchar_t* text;
        bool faulty;
    } cases[] = {
        {L"House", false},                                     // a key's own text
        {L"removeem_tutorial_title", true},                    // the key itself
        {L"Will you help me with a hog game?", true},          // a game's code name
        {L"RemoveEm", true},                                   // a code name in mixed case
        {L"More silver:  needed", true},                       // the amount left out
        {L"You can build a house now, [name]!", true},         // a placeholder
        {L"Level  waits.", true},                              // an empty number
        {L"City [Ada]", false},                                // a player's name in brackets
        {L"[5 March 2011]", false},                            // a date in brackets
        {L"Will you help me with a hidden objects game?", false},
        {L"+10", false},
        {L"Mayor Brandt", false},
        {L"The TARVO engine group", true},                    // the program's own name in a credit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!text_fault(c.text, dictionary).empty(), c.faulty)
            << std::string(c.text, c.text + std::wcslen(c.text));
    }
}

// A shown text is made of the dictionary's texts, a player's name in the
// place of "[name]", and values; a text typed into the code is not.
TEST(TextContent, EveryShownTextComesFromADictionary) {
    kx::base_game::Dictionary dictionary;
    dictionary.store("house", {L"House", L"House", L"House", 0});
    dictionary.store("lead", {L"Not enough", L"", L"", 0});
    dictionary.store("silver", {L"silver", L"", L"", 0});
    dictionary.store("offer", {L"Will you help me, [name]? Level 1 waits.", L"", L"", 0});
    dictionary.store("word", {L"SKY", L"", L"", 0});
    const auto pieces = kx::test_support::dictionary_pieces(dictionary);
    const std::vector<std::wstring> names = {L"Ada"};
    const struct {
        const wchar_t* text;
        bool made;
    } cases[] = {
        {L"House", true},
        {L"Not enough silver", true},                         // two texts side by side
        {L"Will you help me, Ada? Level 1 waits.", true},     // the player's name filled in
        {L"Will you help me, Bob? Level 1 waits.", false},    // a name no player has
        {L"Ada", true},
        {L"House [Bob]", true},                               // a hero's name in brackets
        {L"[5 March 2011]", true},
        {L"300", true},
        {L"+10 / 20", true},
        {L"K", true},                                         // a letter of a dictionary word
        {L"Well done!", false},                               // typed into the code
        {L"Housewarming", false},                             // a text inside a longer word
        {L"House for sale", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kx::test_support::made_of_dictionary_texts(c.text, pieces, names), c.made)
            << std::string(c.text, c.text + std::wcslen(c.text));
    }
}

// The words drawn into pictures (credits, captions, signs) are judged as the
// shown texts are; a name that is a logo (the game's title, a network's
// sign) stands alone on its logo only.
TEST(TextContent, NoCaptionDrawnIntoAPictureNamesACodeName) {
    const kx::base_game::Dictionary no_keys;
    size_t captions = 0;
    for (const auto& [texture, recipe] : kx::test_support::recipes_by_texture()) {
        for (const auto& shape : recipe->children()) {
            if (shape->name() != "text") continue;
            const std::string words = shape->attribute_string("text", "");
            ++captions;
            if (words == "TARVO" || words == "vk") continue;
            EXPECT_EQ(text_fault(kx::system_tools::from_utf8(words), no_keys), "") << texture << ": " << words;
        }
    }
    EXPECT_GT(captions, 0u) << "no caption read from the art";
}

// A caption that stands in several pictures reads the same in each: not with a
// full stop in one and without it in another.
TEST(TextContent, ACaptionRepeatedAcrossPicturesKeepsOneForm) {
    std::map<std::string, std::map<std::string, std::string>> forms;  // bare words -> form -> a texture
    for (const auto& [texture, recipe] : kx::test_support::recipes_by_texture()) {
        for (const auto& shape : recipe->children()) {
            if (shape->name() != "text") continue;
            const std::string words = shape->attribute_string("text", "");
            std::string bare = words;
            while (!bare.empty() && (bare.back() == '.' || bare.back() == ' ')) bare.pop_back();
            if (bare.find(' ') == std::string::npos) continue;  // single words may well differ
            forms[bare].emplace(words, texture);
        }
    }
    ASSERT_TRUE(forms.count("Click to go on")) << "the result dialogs' caption";
    for (const auto& [bare, found] : forms) {
        if (found.size() < 2) continue;
        std::string shown;
        for (const auto& [form, texture] : found) shown += " \"" + form + "\" in " + texture;
        ADD_FAILURE() << bare << ":" << shown;
    }
}

} // namespace
