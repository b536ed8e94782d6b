#pragma once

// Shared between the reference pipeline and the fast paths.

#include "platform/soft_raster/Rasterizer.h"
#include "platform/soft_raster/SamplingCache.h"

#include <cstdint>

namespace platform {
namespace soft_raster {

struct ColorF {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

ColorF unpack_color(uint32_t argb);
// Saturates and rounds each channel to 8 bits.
uint32_t pack_color_rounded(const ColorF& c);

// A vertex after lighting, in clip space (or screen space when pretransformed).
struct ClipVertex {
    float pos[4] = {0, 0, 0, 1};
    float u = 0.0f;
    float v = 0.0f;
    ColorF diffuse;
    ColorF specular;
};

// A vertex on the screen. fx and fy are the position snapped to 1/256 pixel,
// which decides coverage; rhw is 1/w for perspective-correct attributes.
struct ScreenVertex {
    double x = 0.0;
    double y = 0.0;
    int64_t fx = 0;
    int64_t fy = 0;
    float rhw = 1.0f;
    float u = 0.0f;
    float v = 0.0f;
    ColorF diffuse;
    ColorF specular;
};

constexpr int64_t kSubpixel = 256;

// Texels per pixel step up to which a texture is magnified rather than
// minified: one, with room for rounding.
constexpr double kMagnificationFootprint = 1.000001;

// Point sampling takes a texel position this close below a texel edge as
// lying on the edge, so that rounding in the texture coordinates cannot pick
// different texels on different paths.
constexpr double kPointSnap = 1.0 / 65536.0;

// A triangle ready to fill: counter-clockwise vertices made clockwise (area
// positive on a y-down screen), edge functions and their top-left biases.
// Edge i is the one opposite vertex i. A pixel (x, y) is covered when every
// edge_value(i, x, y) is at least 0.
struct TriangleSetup {
    ScreenVertex v[3];
    int64_t area = 0;
    int64_t a[3] = {0, 0, 0};  // coefficient of the sample x (in 1/256 pixel)
    int64_t b[3] = {0, 0, 0};  // coefficient of the sample y
    int64_t c[3] = {0, 0, 0};
    int64_t bias[3] = {0, 0, 0};
    Rect bounds;  // covered pixels lie inside, already cut by the clip rectangle

    int64_t edge_value(int i, int32_t x, int32_t y) const {
        return a[i] * (static_cast<int64_t>(x) * kSubpixel) + b[i] * (static_cast<int64_t>(y) * kSubpixel) + c[i] +
               bias[i];
    }
    // Covered pixels of row y: [*x0, *x1). False when none.
    bool row_span(int32_t y, int32_t* x0, int32_t* x1) const;
};

// False for triangles that are culled, empty, or miss the clip rectangle.
bool setup_triangle(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, Cull cull,
                    const Rect& clip, TriangleSetup& out);

// Everything a draw needs besides its geometry.
struct DrawContext {
    const DeviceState* state = nullptr;
    Surface* target = nullptr;
    Rect clip;              // viewport, target and scissor
    bool target_has_alpha = true;
    const SamplingCache* sampling[kMaxTextureStages] = {};
    RasterStats* stats = nullptr;
};

// The reference fill of one triangle.
void reference_triangle(const DrawContext& context, const TriangleSetup& triangle);

// The fast paths. Each answers false, having drawn nothing, when it does not apply.
class FastPaths {
public:
    // Decides once per draw whether the fast paths may run at all.
    explicit FastPaths(const DrawContext& context);
    bool usable() const { return m_usable; }
    // Two triangles that share the diagonal of an axis-aligned rectangle.
    bool rectangle(const TriangleSetup& first, const TriangleSetup& second);
    bool triangle(const TriangleSetup& triangle);

    struct Plan;

private:
    const DrawContext& m_context;
    bool m_usable = false;
    bool m_over = false;  // source-alpha blending, else plain writes
};

} // namespace soft_raster
} // namespace platform
