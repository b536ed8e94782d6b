#pragma once

#include "platform/window/WindowMessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace platform {
namespace window {

// Answers whether a key (by the DirectInput-style code the input layer uses)
// is held; the character filter asks it about Alt and Control.
using KeyHeldQuery = std::function<bool(int key_code)>;

// Turns one SDL event into the messages of the window it belongs to. Typed
// text becomes one message per UTF-16 unit. Pure, so tests drive it directly.
std::vector<WindowMessage> translate_event(const SDL_Event& event, const KeyHeldQuery& key_held);

// Character filter: command keys come through the keyboard instead, and
// shortcuts with Control or left Alt type nothing. AltGr (right Alt, also
// reported with Control by some layouts) still composes characters.
bool accepts_character(uint16_t unit, const KeyHeldQuery& key_held);

// An SDL top-level window of a fixed client size, not resizable.
class NativeWindow {
public:
    // Creates and shows the window, centred on the work area of its display;
    // with `opengl`, a window an OpenGL context can draw into. Null when SDL
    // cannot make a window.
    static std::unique_ptr<NativeWindow> create(const std::wstring& title, int32_t width, int32_t height,
                                                int32_t x, int32_t y, bool opengl = false);
    ~NativeWindow();

    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // Delivers every pending event of this window to the handler, on the
    // calling thread. Returns false once SDL reported that the program must quit.
    bool process_messages(const std::function<void(const WindowMessage&)>& handler,
                          const KeyHeldQuery& key_held);

    // Starts SDL's video subsystem once for the process; false when it cannot.
    static bool init_video();

    void set_fullscreen_style(bool fullscreen);
    // Moves the client area; width and height are the client size.
    void move(int32_t x, int32_t y, int32_t width, int32_t height);
    void centre_on_work_area(int32_t width, int32_t height);
    void minimize();
    void show();
    void hide();
    void raise();
    void destroy();

    bool is_destroyed() const { return window_ == nullptr; }
    // Whether the window holds the focus, as the last activation event said.
    // A new window is shown and raised, so it counts as active until told
    // otherwise (some drivers never tell).
    bool is_active() const { return active_; }
    SDL_Window* sdl_window() const { return window_; }
    uint32_t id() const { return id_; }

    // Primary display's size.
    static void screen_size(int32_t& width, int32_t& height);

private:
    NativeWindow() = default;

    SDL_Window* window_ = nullptr;
    uint32_t id_ = 0;
    bool quit_seen_ = false;
    bool active_ = true;
};

} // namespace window
} // namespace platform
