/*
 * Answers questions about displays by asking SDL anew on each call, so no mode list is kept here.
 * Modes from SDL pass through one conversion that reduces the pixel format to a display format by
 * its bit depth, and the list for one format is filtered from the full list. Adapter numbers are
 * checked against SDL's current display count before they are used as SDL's signed index.
 */
#include "platform/soft_device/DisplayModes.h"

#include <SDL.h>

namespace platform {
namespace soft_device {

namespace {

// Display formats as the native interface names them; what SDL reports for
// 32 and 24 bits is the padded 32-bit format.
Format display_format(Uint32 sdl_format) {
    switch (SDL_BITSPERPIXEL(sdl_format)) {
    case 15:
        return format::kX1R5G5B5;
    case 16:
        return format::kR5G6B5;
    default:
        return format::kX8R8G8B8;
    }
}

DisplayMode from_sdl(const SDL_DisplayMode& mode) {
    DisplayMode result;
    result.width = static_cast<uint32_t>(mode.w);
    result.height = static_cast<uint32_t>(mode.h);
    result.refresh_rate = static_cast<uint32_t>(mode.refresh_rate);
    result.format = display_format(mode.format);
    return result;
}

} // namespace

uint32_t adapter_count() {
    const int count = SDL_GetNumVideoDisplays();
    // SDL returns a negative number on failure. Turning it into zero makes the range checks below
    // refuse every adapter.
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

bool desktop_mode(uint32_t adapter, DisplayMode& mode) {
    if (adapter >= adapter_count()) return false;
    SDL_DisplayMode sdl_mode;
    if (SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &sdl_mode) != 0) return false;
    mode = from_sdl(sdl_mode);
    return true;
}

std::vector<DisplayMode> all_adapter_modes(uint32_t adapter) {
    std::vector<DisplayMode> modes;
    if (adapter >= adapter_count()) return modes;
    // A failed count is negative, so the loop does not run and the list stays empty.
    const int count = SDL_GetNumDisplayModes(static_cast<int>(adapter));
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode sdl_mode;
        if (SDL_GetDisplayMode(static_cast<int>(adapter), i, &sdl_mode) == 0) modes.push_back(from_sdl(sdl_mode));
    }
    return modes;
}

std::vector<DisplayMode> adapter_modes(uint32_t adapter, Format format) {
    std::vector<DisplayMode> modes;
    for (const DisplayMode& mode : all_adapter_modes(adapter)) {
        if (mode.format == format) modes.push_back(mode);
    }
    return modes;
}

} // namespace soft_device
} // namespace platform
