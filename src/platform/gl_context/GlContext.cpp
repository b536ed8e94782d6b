#include "platform/gl_context/GlContext.h"

#include <SDL.h>

namespace platform {
namespace gl_context {

namespace {

constexpr int kColourBits = 8;
constexpr int kDepthBits = 24;
constexpr int kStencilBits = 8;

bool has_what_was_asked() {
    int value = 0;
    const auto at_least = [&](SDL_GLattr attribute, int wanted) {
        return SDL_GL_GetAttribute(attribute, &value) == 0 && value >= wanted;
    };
    // Double buffering is asked for but not required: surfaces without a
    // display (the offscreen driver's) have one buffer.
    return at_least(SDL_GL_RED_SIZE, kColourBits) &&
           at_least(SDL_GL_GREEN_SIZE, kColourBits) && at_least(SDL_GL_BLUE_SIZE, kColourBits) &&
           at_least(SDL_GL_DEPTH_SIZE, kDepthBits) && at_least(SDL_GL_STENCIL_SIZE, kStencilBits);
}

} // namespace

void set_window_attributes() {
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, kStencilBits);
}

bool is_gl_window(SDL_Window* window) { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0; }

std::unique_ptr<Context> Context::create(SDL_Window* window, const Context* group, Outcome& outcome) {
    outcome = Outcome::NoContext;
    if (!is_gl_window(window)) return nullptr;
    std::unique_ptr<Context> context(new Context());
    context->m_surface = window;
    if (group) {
        // SDL decides sharing when a context is made: with the context current
        // on this thread at that moment.
        if (!group->make_current()) return nullptr;
        set_window_attributes();
        context->m_own_surface =
            SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!context->m_own_surface) return nullptr;
        context->m_surface = context->m_own_surface;
    }
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, group ? 1 : 0);
    context->m_context = SDL_GL_CreateContext(context->m_surface);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!context->m_context) return nullptr;
    outcome = has_what_was_asked() ? Outcome::Made : Outcome::LessThanAsked;
    return context;
}

Context::~Context() {
    if (m_context) {
        if (SDL_GL_GetCurrentContext() == m_context) SDL_GL_MakeCurrent(nullptr, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_own_surface) SDL_DestroyWindow(m_own_surface);
}

bool Context::make_current() const { return SDL_GL_MakeCurrent(m_surface, m_context) == 0; }

bool Context::is_current() const { return SDL_GL_GetCurrentContext() == m_context; }

void release_current() {
    SDL_GL_MakeCurrent(nullptr, nullptr);
    // SDL frees its per-thread data only for threads it started; a loader
    // thread that lets go of its context lets go of that too.
    SDL_TLSCleanup();
}

void* current_context() { return SDL_GL_GetCurrentContext(); }

void swap(SDL_Window* window) { SDL_GL_SwapWindow(window); }

void* procedure(const char* name) { return SDL_GL_GetProcAddress(name); }

bool enter_fullscreen(SDL_Window* window, int32_t width, int32_t height) {
    if (!window) return false;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0) display = 0;
    // Only a mode the display lists at exactly that size; 60 Hz when there is one.
    SDL_DisplayMode chosen{};
    bool found = false;
    for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0 || mode.w != width || mode.h != height) continue;
        if (!found || mode.refresh_rate == 60) chosen = mode;
        found = true;
    }
    return found && SDL_SetWindowDisplayMode(window, &chosen) == 0 &&
           SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

void leave_fullscreen(SDL_Window* window) {
    if (window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) SDL_SetWindowFullscreen(window, 0);
}

} // namespace gl_context
} // namespace platform
