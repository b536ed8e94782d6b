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
}

bool is_headless() {
    const char* v = std::getenv("KX_HEADLESS");
    return v && std::strcmp(v, "1") == 0;
}

void set_message_box_hook(MessageBoxHook hook) { g_hook.store(hook); }

void show_message_box(const std::string& text, const std::string& caption) {
    if (MessageBoxHook hook = g_hook.load()) {
        hook(text, caption);
        return;
    }
    if (!is_headless() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0) {
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
}

} // namespace process
} // namespace platform
