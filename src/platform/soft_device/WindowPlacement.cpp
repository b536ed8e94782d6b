/*
 * Finds the usable area of a display and places a window on the desktop through SDL.
 */
#include "platform/soft_device/WindowPlacement.h"

#include <SDL.h>

namespace platform {
namespace soft_device {

Rect work_area_of(WindowHandle window) {
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    // SDL gives a negative index on failure; the first display stands in.
    if (display < 0) display = 0;
    SDL_Rect area{0, 0, 0, 0};
    // The full display bounds stand in when the usable ones cannot be had.
    if (SDL_GetDisplayUsableBounds(display, &area) != 0) SDL_GetDisplayBounds(display, &area);
    return Rect{area.x, area.y, area.x + area.w, area.y + area.h};
}

void place_window(WindowHandle window, int32_t x, int32_t y, int32_t client_width, int32_t client_height) {
    if (!window) return;
    SDL_SetWindowAlwaysOnTop(window, SDL_FALSE);
    SDL_SetWindowSize(window, client_width, client_height);
    SDL_SetWindowPosition(window, x, y);
    SDL_ShowWindow(window);
}

} // namespace soft_device
} // namespace platform
