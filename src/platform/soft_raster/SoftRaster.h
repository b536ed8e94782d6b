#pragma once

// The CPU rasteriser under the software display devices.
//
// A device layer keeps a Rasterizer, makes its back buffer with
// Surface::create (A8R8G8B8 or X8R8G8B8) and its textures with
// Texture::create, fills textures through Surface::lock and unlock, maps its
// state calls onto DeviceState, and draws with Rasterizer::draw_indexed.
// Packed colours everywhere are 0xAARRGGBB words, exactly as given: nothing
// reorders red and blue.

#include "platform/soft_raster/CpuVariant.h"
#include "platform/soft_raster/Format.h"
#include "platform/soft_raster/Rasterizer.h"
#include "platform/soft_raster/RenderStates.h"
#include "platform/soft_raster/Surface.h"
#include "platform/soft_raster/Texture.h"
