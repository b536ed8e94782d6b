#pragma once

#include <string>

namespace platform {
namespace process {

// A modal message box with one OK button. When KX_HEADLESS=1 is set, or SDL
// cannot show one, the text goes to standard error instead so nothing blocks.
void show_message_box(const std::string& text_utf8, const std::string& caption_utf8);

// Tests replace the box to record what would have been shown; null restores it.
using MessageBoxHook = void (*)(const std::string& text, const std::string& caption);
void set_message_box_hook(MessageBoxHook hook);

// A modal question with Yes and No buttons and an exclamation icon; true for
// Yes. Headless (as above) the text goes to standard error and the answer is Yes.
bool ask_yes_no(const std::string& text_utf8, const std::string& caption_utf8);

// Tests answer the question themselves; null restores the box.
using YesNoHook = bool (*)(const std::string& text, const std::string& caption);
void set_yes_no_hook(YesNoHook hook);

bool is_headless();

} // namespace process
} // namespace platform
