// The words a screen shows, judged as a player reads them: no key, no code
// name, no placeholder left unfilled and no hole where a value went missing.
#include "golden/text_content.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!text_fault(c.text, dictionary).empty(), c.faulty)
            << std::string(c.text, c.text + std::wcslen(c.text));
    }
}

} // namespace
