#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace platform {
namespace gl_context {

// What a window must be made with to draw with OpenGL: double buffering,
// 8 bits of red, green, blue and alpha, 24 depth bits and 8 stencil bits.
// Sets the attributes for the next window; call before creating it.
void set_window_attributes();

// True for a window made for OpenGL.
bool is_gl_window(SDL_Window* window);

// A rendering context with the surface it draws on: the window for the first
// context of a group, a hidden 1 x 1 window of its own for every later one
// (EGL will not make one surface current on two threads).
class Context {
public:
    enum class Outcome { Made, NoContext, LessThanAsked };

    // A context on the window, in the share group of `group` (null: a new
    // group). The new context is current on the calling thread afterwards.
    static std::unique_ptr<Context> create(SDL_Window* window, const Context* group, Outcome& outcome);
    ~Context();

    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // On the calling thread.
    bool make_current() const;
    bool is_current() const;

    void* native() const { return m_context; }
    SDL_Window* surface() const { return m_surface; }

private:
    Context() = default;

    void* m_context = nullptr;
    SDL_Window* m_surface = nullptr;
    SDL_Window* m_own_surface = nullptr;
};

// Makes no context current on the calling thread, and frees SDL's data for
// the thread (made again by its next call).
void release_current();
// The context current on the calling thread; null for none.
void* current_context();

// Shows the back buffer of the window.
void swap(SDL_Window* window);

// An OpenGL entry point by name; null when the driver has none.
void* procedure(const char* name);

// Full screen in a display mode of width x height, 32 bits, 60 Hz (the
// closest SDL offers). False when the display has no such mode or refuses.
bool enter_fullscreen(SDL_Window* window, int32_t width, int32_t height);
void leave_fullscreen(SDL_Window* window);

} // namespace gl_context
} // namespace platform
