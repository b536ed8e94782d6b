#pragma once

#include "dead_buttons.h"
#include "text_content.h"
#include "text_contrast.h"
#include "text_fit.h"

#include "kx/base_game/Dictionary.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface_pc/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace test_support {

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
    return faults;
}

} // namespace test_support
} // namespace kx
