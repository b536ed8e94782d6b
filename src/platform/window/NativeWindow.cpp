/*
 * Wraps one SDL window and turns SDL's events into the program's own WindowMessage records. create
 * brings up the video subsystem, makes the window, centres it and turns on text input;
 * process_messages then drains the event queue, translates each event and passes the results to a
 * handler. Translation and character filtering are free functions that keep no state, while the
 * window object holds its handle, its id, the active flag and whether a quit was seen. After
 * destroy the handle is null and the methods that change the window do nothing.
 */
#include "platform/window/NativeWindow.h"

#include "platform/gl_context/GlContext.h"
#include "platform/text/Utf8.h"

#include <SDL.h>

#include <cstring>

namespace platform {
namespace window {

namespace {

// Key codes of the keyboard layer for the modifiers the filter tests.
constexpr int kLeftAlt = 0x38;
constexpr int kRightAlt = 0xB8;
constexpr int kLeftControl = 0x1D;
constexpr int kRightControl = 0x9D;

// Can be called repeatedly: once video is up it returns at once, and after a failure the next call
// tries again.
bool video_ready() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // A close request must reach the game once, as a window event, not again as a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

} // namespace

// Decides whether a typed UTF-16 unit counts as text. Backspace, tab, line feed, carriage return
// and escape are refused; keys held with left Alt or Control are taken as shortcuts, not typing.
bool accepts_character(uint16_t unit, const KeyHeldQuery& key_held) {
    switch (unit) {
    case 8:
    case 9:
    case 10:
    case 13:
    case 27:
        return false;
    default:
        break;
    }
    // With no way to ask about held keys, only the control codes above are filtered.
    if (!key_held) return true;
    if (key_held(kLeftAlt)) return false;
    // Right Alt is AltGr on many layouts and is often reported together with left Control, so
    // Control must not block characters such as "@" typed that way.
    bool alt_gr = key_held(kRightAlt);
    if (!alt_gr && (key_held(kLeftControl) || key_held(kRightControl))) return false;
    return true;
}

// Returns no message for events of no interest and one for most others; only text input can give
// several, as one event may carry a whole string.
std::vector<WindowMessage> translate_event(const SDL_Event& event, const KeyHeldQuery& key_held) {
    std::vector<WindowMessage> out;
    WindowMessage m;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m.kind = MessageKind::kActivate;
            m.active = true;
            out.push_back(m);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m.kind = MessageKind::kActivate;
            m.active = false;
            out.push_back(m);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            m.kind = MessageKind::kPaint;
            out.push_back(m);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            m.kind = MessageKind::kClose;
            out.push_back(m);
            break;
        default:
            break;
        }
        break;
    case SDL_QUIT:
        m.kind = MessageKind::kClose;
        out.push_back(m);
        break;
    case SDL_MOUSEMOTION:
        m.kind = MessageKind::kMouseMove;
        // Client coordinates travel as signed 16-bit values.
        m.x = static_cast<int16_t>(event.motion.x);
        m.y = static_cast<int16_t>(event.motion.y);
        out.push_back(m);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (event.button.button == SDL_BUTTON_LEFT) {
            m.kind = down ? MessageKind::kLeftDown : MessageKind::kLeftUp;
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            m.kind = down ? MessageKind::kRightDown : MessageKind::kRightUp;
        } else {
            // Leaves the outer switch with nothing added, so middle and extra buttons are ignored.
            break;
        }
        m.x = event.button.x;
        m.y = event.button.y;
        out.push_back(m);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        m.kind = event.type == SDL_KEYDOWN ? MessageKind::kKeyDown : MessageKind::kKeyUp;
        // This is SDL's own scancode, a different numbering from the key codes passed to key_held.
        m.scancode = static_cast<int32_t>(event.key.keysym.scancode);
        out.push_back(m);
        break;
    case SDL_TEXTINPUT:
        // The message carries 16 bits, so a character above U+FFFF arrives as two messages, high
        // surrogate first.
        for (wchar_t w : platform::text::from_utf8(event.text.text)) {
            uint16_t unit = static_cast<uint16_t>(w);
            if (!accepts_character(unit, key_held)) continue;
            m.kind = MessageKind::kCharacter;
            m.character = unit;
            out.push_back(m);
        }
        break;
    default:
        break;
    }
    return out;
}

// Returns null if video or the window cannot be had; the half-built object then has a null handle,
// and its destructor has nothing to release.
std::unique_ptr<NativeWindow> NativeWindow::create(const std::wstring& title, int32_t width, int32_t height,
                                                   int32_t x, int32_t y, bool opengl) {
    if (!video_ready()) return nullptr;
    std::unique_ptr<NativeWindow> w(new NativeWindow());
    uint32_t flags = SDL_WINDOW_SHOWN;
    if (opengl) {
        // The context's pixel format is the window's, chosen at creation.
        gl_context::set_window_attributes();
        flags |= SDL_WINDOW_OPENGL;
    }
    w->window_ = SDL_CreateWindow(platform::text::to_utf8(title).c_str(), x, y, width, height, flags);
    if (!w->window_) return nullptr;
    // process_messages compares this id to tell this window's events from those of others.
    w->id_ = SDL_GetWindowID(w->window_);
    w->centre_on_work_area(width, height);
    // SDL sends SDL_TEXTINPUT, the source of character messages, only while text input is on.
    SDL_StartTextInput();
    SDL_RaiseWindow(w->window_);
    return w;
}

NativeWindow::~NativeWindow() { destroy(); }

// Runs until the queue is empty and returns false once SDL_QUIT has been seen, on later calls too.
// Closing the window only sends kClose and does not change the result, so the handler decides what
// a close means.
bool NativeWindow::process_messages(const std::function<void(const WindowMessage&)>& handler,
                                    const KeyHeldQuery& key_held) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            quit_seen_ = true;
        }
        // Window events of other windows are not ours.
        if (event.type == SDL_WINDOWEVENT && event.window.windowID != id_) continue;
        for (const WindowMessage& m : translate_event(event, key_held)) {
            // Set before the handler runs, so the handler already sees the new state.
            if (m.kind == MessageKind::kActivate) active_ = m.active;
            handler(m);
        }
    }
    return !quit_seen_;
}

void NativeWindow::set_fullscreen_style(bool fullscreen) {
    if (!window_) return;
    // The desktop variant covers the screen at its current resolution instead of switching the
    // display mode.
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void NativeWindow::move(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!window_) return;
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, x, y);
}

// Centres the window with its frame in the area left free by taskbars. For 800 x 600 with borders
// of 31 on top and 8 elsewhere, in a 1920 x 1040 area at 0, 0, the outer size is 816 x 639, its
// corner 552, 200 and the position set 560, 231.
void NativeWindow::centre_on_work_area(int32_t width, int32_t height) {
    if (!window_) return;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0) display = 0;
    SDL_Rect work{0, 0, 0, 0};
    // Without usable bounds SDL's own centring is used.
    if (SDL_GetDisplayUsableBounds(display, &work) != 0) {
        SDL_SetWindowSize(window_, width, height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    // Where border sizes are not available they count as zero, and the client area alone is
    // centred.
    SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
    int32_t outer_w = width + left + right;
    int32_t outer_h = height + top + bottom;
    int32_t x = work.x + (work.w - outer_w) / 2;
    int32_t y = work.y + (work.h - outer_h) / 2;
    SDL_SetWindowSize(window_, width, height);
    // SDL positions the client area, so the left and top borders are added back.
    SDL_SetWindowPosition(window_, x + left, y + top);
}

void NativeWindow::minimize() {
    if (window_) SDL_MinimizeWindow(window_);
}

void NativeWindow::show() {
    if (window_) SDL_ShowWindow(window_);
}

void NativeWindow::hide() {
    if (window_) SDL_HideWindow(window_);
}

bool NativeWindow::init_video() { return video_ready(); }

void NativeWindow::raise() {
    if (window_) SDL_RaiseWindow(window_);
}

// Clearing the handle makes a second call harmless, which matters because the destructor calls
// this too.
void NativeWindow::destroy() {
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

void NativeWindow::screen_size(int32_t& width, int32_t& height) {
    // These values stand when video cannot start or the mode query fails, so the caller gets a
    // usable size either way.
    width = 1024;
    height = 768;
    if (!video_ready()) return;
    SDL_DisplayMode mode;
    // Asks for display 0, whichever display the window is on.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        width = mode.w;
        height = mode.h;
    }
}

} // namespace window
} // namespace platform
