#pragma once

#include "platform/soft_raster/RenderStates.h"
#include "platform/soft_raster/Surface.h"
#include "platform/soft_raster/Texture.h"

#include <cstdint>
#include <memory>

namespace platform {
namespace soft_raster {

// Which code draws: Fast picks a specialised path per draw where one applies
// and otherwise falls back to Reference, the plain per-pixel implementation
// that defines the results. Fast paths match Reference within
// kFastPathTolerance per 8-bit channel, and exactly for unscaled copies.
enum class RasterPath { Fast, Reference };

constexpr int kFastPathTolerance = 3;

// How many primitives each kind of path drew; for tests and profiling.
struct RasterStats {
    uint64_t reference = 0;      // triangles drawn by the reference path
    uint64_t rect_copy = 0;      // rectangles copied texel for texel (1:1)
    uint64_t rect_fill = 0;      // untextured rectangles
    uint64_t span_triangles = 0; // triangles drawn with the span pipeline
    uint64_t avx2_rows = 0;      // rows of copied or scaled rectangles drawn by the AVX2 loops
    uint64_t lines = 0;
};

// A CPU rasteriser with the fixed-function pipeline of the native display
// interface: world, view and projection transforms, viewport, lighting
// without lights (the material or vertex colours give the colour), texture
// stages, bilinear and point sampling, clamp, wrap, mirror and border
// addressing, mip levels, alpha blending, scissor, culling. It follows that
// interface's rasterisation rules: pixel centres at integer coordinates,
// positions snapped to 1/256 pixel, the top-left fill rule.
//
// One instance is used from one thread at a time.
class Rasterizer {
public:
    Rasterizer();

    // The target of clears and draws; a surface of a render-target format
    // (others are refused: nothing is drawn). Setting it resets the viewport
    // and the scissor rectangle to the whole surface.
    void set_render_target(std::shared_ptr<Surface> target);
    const std::shared_ptr<Surface>& render_target() const { return m_target; }

    DeviceState& state() { return m_state; }
    const DeviceState& state() const { return m_state; }

    // Fills the viewport (cut by the scissor rectangle when the scissor test
    // is on) with a colour 0xAARRGGBB.
    void clear(uint32_t color);

    // Draws from caller memory. Triangles or lines that use an index at or
    // above vertex_count are skipped.
    void draw_indexed(PrimitiveType type, uint32_t primitive_count, const void* vertices, uint32_t vertex_count,
                      const VertexLayout& layout, const uint16_t* indices);
    void draw(PrimitiveType type, uint32_t primitive_count, const void* vertices, const VertexLayout& layout);

    void set_path(RasterPath path) { m_path = path; }
    RasterPath path() const { return m_path; }
    const RasterStats& stats() const { return m_stats; }
    void reset_stats() { m_stats = RasterStats(); }

private:
    struct Impl;
    friend struct Impl;

    DeviceState m_state;
    std::shared_ptr<Surface> m_target;
    RasterPath m_path = RasterPath::Fast;
    RasterStats m_stats;
};

} // namespace soft_raster
} // namespace platform
