#pragma once

#include "dead_buttons.h"
#include "text_content.h"
#include "text_contrast.h"
#include "text_fit.h"

#include "kx/base_game/Dictionary.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface_pc/Window.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace test_support {

// Faults that wait on a mend made elsewhere: lines "<what mends it> | <words of
// the fault>" in waiting_faults.txt beside this file. A fault holding such
// words is let through until that mend lands; then its line goes.
inline const std::vector<std::string>& waiting_faults() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> read;
        std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/cells_game/menus/golden/waiting_faults.txt");
        for (std::string line; std::getline(in, line);) {
            const size_t bar = line.find(" | ");
            if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
            read.push_back(line.substr(bar + 3));
        }
        return read;
    }();
    return words;
}

// What a player would find wrong on a photographed control: a dead button, a
// text hard to read, a text that does not fit its box or plate or crosses
// something drawn, and a text that shows a code name or a hole.
inline std::vector<std::string> screen_faults(user_interface_pc::Window& window,
                                              const std::shared_ptr<user_interface::BaseControl>& root) {
    std::vector<std::string> faults;
    for (const std::string& button : dead_buttons(*root)) faults.push_back("a dead button \"" + button + "\"");
    for (const std::string& text : unreadable_texts(window, root)) faults.push_back("hard to read " + text);
    for (const std::string& text : unreadable_captions(window, root)) faults.push_back("hard to read " + text);
    for (const std::string& text : misfit_texts(window, root)) faults.push_back(text);
    for (const std::string& text : faulty_texts(*root, base_game::global_dictionary())) faults.push_back(text);
    faults.erase(std::remove_if(faults.begin(), faults.end(),
                                [](const std::string& fault) {
                                    const auto& waiting = waiting_faults();
                                    return std::any_of(waiting.begin(), waiting.end(), [&](const std::string& w) {
                                        return fault.find(w) != std::string::npos;
                                    });
                                }),
                 faults.end());
    return faults;
}

} // namespace test_support
} // namespace kx
