/*
 * Shows a message or asks a yes/no question, trying in turn a hook, an SDL box and a line on
 * standard error. Both functions load their hook once per call into a local, so a hook cleared on
 * another thread cannot turn null between the test and the call.
 */
#include "platform/process/MessageBox.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace process {

namespace {
std::atomic<MessageBoxHook> g_hook{nullptr};
std::atomic<YesNoHook> g_yes_no_hook{nullptr};
} // namespace

bool is_headless() {
    const char* v = std::getenv("KX_HEADLESS");
    // Just the exact text "1" counts; "true" or an empty value leaves the boxes on.
    return v && std::strcmp(v, "1") == 0;
}

void set_message_box_hook(MessageBoxHook hook) { g_hook.store(hook); }

void show_message_box(const std::string& text, const std::string& caption) {
    if (MessageBoxHook hook = g_hook.load()) {
        hook(text, caption);
        return;
    }
    // Headless is tested first, so SDL is not called at all then. A box SDL fails to show falls
    // through to the line below.
    if (!is_headless() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0) {
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
}

void set_yes_no_hook(YesNoHook hook) { g_yes_no_hook.store(hook); }

bool ask_yes_no(const std::string& text, const std::string& caption) {
    if (YesNoHook hook = g_yes_no_hook.load()) return hook(text, caption);
    if (!is_headless()) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        };
        const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, nullptr, caption.c_str(), text.c_str(), 2, buttons,
                                     nullptr};
        int answer = 0;
        // The return value tells whether the box was shown, answer which button was pressed, by
        // the ids 1 and 0 given above. A failed box falls through to the Yes below.
        if (SDL_ShowMessageBox(&box, &answer) == 0) return answer == 1;
    }
    std::fprintf(stderr, "[%s] %s (Yes)\n", caption.c_str(), text.c_str());
    return true;
}

} // namespace process
} // namespace platform
