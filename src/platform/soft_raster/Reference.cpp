/*
 * Draws triangles one pixel at a time with floating-point colour, from vertices already snapped to
 * fixed-point screen positions. setup_triangle runs first: it orders the corners, builds three
 * integer edge functions with fill-rule biases and clips the bounding box; its TriangleSetup is
 * usable only when it returns true. reference_triangle then tests the pixels in that box,
 * interpolates attributes from the same edge functions, runs the texture stages, and blends, masks
 * and stores the result. row_span answers the coverage question for a whole row at once from the
 * same setup.
 */
#include "platform/soft_raster/Pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace soft_raster {

namespace {

float saturate(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

ColorF saturate(const ColorF& c) { return {saturate(c.r), saturate(c.g), saturate(c.b), saturate(c.a)}; }

// Floor division for a positive divisor.
int64_t reference_floor_div(int64_t n, int64_t d) {
    // Integer division truncates towards zero, so a negative quotient with a remainder is one too
    // high: -5 / 2 gives -2, and the correction makes it -3.
    int64_t q = n / d;
    if ((n % d != 0) && (n < 0)) --q;
    return q;
}

ColorF address_border(const SamplerState& sampler) { return unpack_color(sampler.border_color); }

// Maps a texel index through an addressing mode; false for the border.
bool address(Address mode, int64_t i, uint32_t size, uint32_t& out) {
    // A size of zero would divide by zero below, so a level must have at least one texel along
    // each axis.
    const int64_t n = size;
    switch (mode) {
    case Address::Wrap:
        // The remainder of a negative index is negative, hence the second step: with n = 4, index
        // -1 gives -1 + 4 = 3, the last texel.
        out = static_cast<uint32_t>(((i % n) + n) % n);
        return true;
    case Address::Mirror: {
        // The pattern repeats every 2n texels and its second half runs backwards. With n = 4,
        // index 4 gives 8 - 1 - 4 = 3 and index -1 becomes 7, then 0, so the edge texel appears
        // twice in a row.
        const int64_t m = ((i % (2 * n)) + 2 * n) % (2 * n);
        out = static_cast<uint32_t>(m < n ? m : 2 * n - 1 - m);
        return true;
    }
    case Address::Border:
        if (i < 0 || i >= n) return false;
        out = static_cast<uint32_t>(i);
        return true;
    case Address::Clamp:
    default:
        out = static_cast<uint32_t>(std::clamp<int64_t>(i, 0, n - 1));
        return true;
    }
}

ColorF texel(const SampledLevel& level, const SamplerState& sampler, int64_t x, int64_t y) {
    uint32_t tx, ty;
    // Leaving the texture on one axis is enough to give the border colour. Each axis has its own
    // mode, so u may wrap while v uses the border.
    if (!address(sampler.address_u, x, level.width, tx) || !address(sampler.address_v, y, level.height, ty))
        return address_border(sampler);
    return unpack_color(level.row(ty)[tx]);
}

// Keeps coordinates far from overflow; NaN becomes 0.
double tame(double v) {
    if (!(v == v)) return 0.0;
    return std::clamp(v, -16777216.0, 16777216.0);
}

ColorF sample_level(const SampledLevel& level, const SamplerState& sampler, Filter filter, double u, double v) {
    if (filter == Filter::Linear || filter == Filter::Anisotropic) {
        // Texel centres lie at half units, so subtracting 0.5 makes the whole part name the left
        // or upper neighbour and the fraction its distance. With width 4 and u = 0.5, tu is 1.5:
        // texels 1 and 2 are mixed equally.
        const double tu = tame(u * level.width - 0.5), tv = tame(v * level.height - 0.5);
        const double fu = std::floor(tu), fv = std::floor(tv);
        const int64_t x = static_cast<int64_t>(fu), y = static_cast<int64_t>(fv);
        const float wx = static_cast<float>(tu - fu), wy = static_cast<float>(tv - fv);
        // Each neighbour goes through addressing on its own, so with wrapping the last column
        // blends with the first, and with a border the edge fades into the border colour.
        const ColorF t00 = texel(level, sampler, x, y), t10 = texel(level, sampler, x + 1, y);
        const ColorF t01 = texel(level, sampler, x, y + 1), t11 = texel(level, sampler, x + 1, y + 1);
        auto mix = [&](float a00, float a10, float a01, float a11) {
            const float top = a00 + (a10 - a00) * wx, bottom = a01 + (a11 - a01) * wx;
            return top + (bottom - top) * wy;
        };
        return {mix(t00.r, t10.r, t01.r, t11.r), mix(t00.g, t10.g, t01.g, t11.g), mix(t00.b, t10.b, t01.b, t11.b),
                mix(t00.a, t10.a, t01.a, t11.a)};
    }
    // Point and None both take the nearest-texel path. Floor is needed rather than a plain cast,
    // which would send -0.25 to texel 0 instead of -1.
    const double tu = tame(u * level.width + kPointSnap), tv = tame(v * level.height + kPointSnap);
    return texel(level, sampler, static_cast<int64_t>(std::floor(tu)), static_cast<int64_t>(std::floor(tv)));
}

ColorF lerp(const ColorF& a, const ColorF& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Samples with level selection from the texel footprint of one pixel step.
ColorF sample(const SamplingCache& cache, const SamplerState& sampler, double u, double v, double dudx, double dvdx,
              double dudy, double dvdy) {
    // The cache must hold at least one level: with none, count - 1 would wrap around and levels[0]
    // would not exist.
    const uint32_t count = static_cast<uint32_t>(cache.levels.size());
    const uint32_t base = std::min(sampler.max_mip_level, count - 1);
    const SampledLevel& top = cache.levels[0];
    const double lx = std::hypot(dudx * top.width, dvdx * top.height);
    const double ly = std::hypot(dudy * top.width, dvdy * top.height);
    // The longer of the two pixel steps decides, so a surface squeezed in one direction gets the
    // level that suits its most compressed axis.
    const double footprint = std::max(lx, ly);
    // A footprint of one texel is magnification, whatever rounding did to it.
    if (!(footprint > kMagnificationFootprint)) return sample_level(cache.levels[base], sampler, sampler.mag_filter, u, v);
    const double lod = std::log2(footprint);
    const Filter filter = sampler.min_filter;
    switch (sampler.mip_filter) {
    case Filter::Point: {
        // Rounds to the nearest level: a footprint of 3 texels has lod 1.58, and floor(2.08) moves
        // 2 levels down. The minimum is taken in double, before the conversion, so a huge lod
        // still ends at the last level.
        const uint32_t level = std::min<double>(base + std::floor(lod + 0.5), count - 1);
        return sample_level(cache.levels[level], sampler, filter, u, v);
    }
    case Filter::Linear:
    case Filter::Anisotropic: {
        // The whole part picks the finer level and the fraction weighs the next one: lod 1.58
        // mixes 42% of one level with 58% of the level after it.
        const double whole = std::floor(lod);
        const uint32_t first = std::min<double>(base + whole, count - 1);
        const uint32_t second = std::min(first + 1, count - 1);
        const ColorF a = sample_level(cache.levels[first], sampler, filter, u, v);
        // At the smallest level there is nothing coarser to mix in.
        if (second == first) return a;
        return lerp(a, sample_level(cache.levels[second], sampler, filter, u, v), static_cast<float>(lod - whole));
    }
    default:
        // Without a mip filter the base level is used however small the surface is drawn.
        return sample_level(cache.levels[base], sampler, filter, u, v);
    }
}

// The colours that stage arguments can name. Within a pixel, diffuse, specular and factor stay
// fixed, while texture and current are replaced from stage to stage.
struct StageInputs {
    ColorF diffuse;
    ColorF specular;
    ColorF factor;
    ColorF current;
    ColorF texture;
};

ColorF argument(uint32_t arg, const StageInputs& in) {
    ColorF c;
    switch (arg & texture_arg::SourceMask) {
    case texture_arg::Diffuse:
        c = in.diffuse;
        break;
    case texture_arg::Current:
        c = in.current;
        break;
    case texture_arg::Texture:
        c = in.texture;
        break;
    case texture_arg::Factor:
        c = in.factor;
        break;
    case texture_arg::Specular:
        c = in.specular;
        break;
    default:
        c = in.current;
        break;
    }
    // Replication comes before the complement, so an argument with both modifiers yields 1 - alpha
    // in all four channels.
    if (arg & texture_arg::AlphaReplicate) c = {c.a, c.a, c.a, c.a};
    if (arg & texture_arg::Complement) c = {1.0f - c.r, 1.0f - c.g, 1.0f - c.b, 1.0f - c.a};
    return c;
}

// Combines one channel, where x, y and z are arguments 1, 2 and 0. The result may leave 0..1, as
// with Add or Subtract, and the caller clamps it. The blend operations take their weight from the
// alpha of a fixed input, not from an argument. Unlisted operations return argument 1.
float operate(TextureOp op, float x, float y, float z, const StageInputs& in) {
    switch (op) {
    case TextureOp::SelectArg2:
        return y;
    case TextureOp::Modulate:
        return x * y;
    case TextureOp::Modulate2x:
        return 2.0f * x * y;
    case TextureOp::Modulate4x:
        return 4.0f * x * y;
    case TextureOp::Add:
        return x + y;
    case TextureOp::AddSigned:
        return x + y - 0.5f;
    case TextureOp::AddSigned2x:
        return 2.0f * (x + y - 0.5f);
    case TextureOp::Subtract:
        return x - y;
    case TextureOp::AddSmooth:
        return x + y - x * y;
    case TextureOp::BlendDiffuseAlpha:
        return x * in.diffuse.a + y * (1.0f - in.diffuse.a);
    case TextureOp::BlendTextureAlpha:
        return x * in.texture.a + y * (1.0f - in.texture.a);
    case TextureOp::BlendFactorAlpha:
        return x * in.factor.a + y * (1.0f - in.factor.a);
    case TextureOp::BlendCurrentAlpha:
        return x * in.current.a + y * (1.0f - in.current.a);
    case TextureOp::MultiplyAdd:
        return z + x * y;
    case TextureOp::Lerp:
        return z * x + (1.0f - z) * y;
    case TextureOp::SelectArg1:
    default:
        return x;
    }
}

// Gives the weight for one channel. It also serves the alpha channel, where channel_src and
// channel_dst are the alphas themselves, so SrcColor then equals SrcAlpha.
float blend_factor(Blend blend, float channel_src, float channel_dst, const ColorF& /*src*/, float src_alpha,
                   float dst_alpha) {
    switch (blend) {
    case Blend::Zero:
        return 0.0f;
    case Blend::One:
        return 1.0f;
    case Blend::SrcColor:
        return channel_src;
    case Blend::InvSrcColor:
        return 1.0f - channel_src;
    case Blend::SrcAlpha:
        return src_alpha;
    case Blend::InvSrcAlpha:
        return 1.0f - src_alpha;
    case Blend::DestAlpha:
        return dst_alpha;
    case Blend::InvDestAlpha:
        return 1.0f - dst_alpha;
    case Blend::DestColor:
        return channel_dst;
    case Blend::InvDestColor:
        return 1.0f - channel_dst;
    }
    return 0.0f;
}

} // namespace

ColorF unpack_color(uint32_t argb) {
    constexpr float k = 1.0f / 255.0f;
    return {((argb >> 16) & 255) * k, ((argb >> 8) & 255) * k, (argb & 255) * k, (argb >> 24) * k};
}

// Clamping first keeps each channel within its byte, so it cannot spill into its neighbour. Adding
// 0.5 rounds to nearest: 0.5 becomes 128.
uint32_t pack_color_rounded(const ColorF& c) {
    auto byte = [](float v) -> uint32_t { return static_cast<uint32_t>(saturate(v) * 255.0f + 0.5f); };
    return (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

// Solves the three edge inequalities for x instead of testing pixels; each edge can only narrow
// the range. The outputs are written only when the result is true.
bool TriangleSetup::row_span(int32_t y, int32_t* x0, int32_t* x1) const {
    int64_t lo = bounds.left, hi = bounds.right;  // [lo, hi)
    for (int i = 0; i < 3; ++i) {
        const int64_t step = a[i] * kSubpixel;
        // The biased edge value at x = 0 on this row, leaving a linear function of x.
        const int64_t k = b[i] * (static_cast<int64_t>(y) * kSubpixel) + c[i] + bias[i];
        // Covered where step * x + k >= 0.
        if (step > 0) {
            // The value grows to the right, so this edge gives the first covered pixel, rounded
            // up. With step 256 and k = -300 that is 555 / 256 = 2: x = 1 still gives -44.
            lo = std::max(lo, reference_floor_div(-k + step - 1, step));
        } else if (step < 0) {
            // The value falls to the right, so this edge gives the last covered pixel, plus one
            // for the exclusive end. With step -256 and k = 300 the last is 1 and hi is 2.
            hi = std::min(hi, reference_floor_div(k, -step) + 1);
        } else if (k < 0) {
            // A horizontal edge has the same value along the row, so it rejects either the whole
            // row or nothing.
            return false;
        }
    }
    if (lo >= hi) return false;
    *x0 = static_cast<int32_t>(lo);
    *x1 = static_cast<int32_t>(hi);
    return true;
}

// Returns false when there is nothing to draw: no area, culled, or outside clip. The pixel loop
// writes wherever the bounds allow, so clip must lie within the target.
bool setup_triangle(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, Cull cull,
                    const Rect& clip, TriangleSetup& t) {
    t.v[0] = v0;
    t.v[1] = v1;
    t.v[2] = v2;
    // Twice the signed area in subpixel units. It is exact in integers, so zero really means that
    // the corners lie on one line.
    int64_t area = (v1.fx - v0.fx) * (v2.fy - v0.fy) - (v2.fx - v0.fx) * (v1.fy - v0.fy);
    if (area == 0) return false;
    // Positive area is clockwise on the screen.
    if (cull == Cull::CounterClockwise && area < 0) return false;
    if (cull == Cull::Clockwise && area > 0) return false;
    if (area < 0) {
        // After the swap the inside is the non-negative side of all three edges. Whole vertices
        // move, so colours and texture coordinates stay with their corners. Culling has to look at
        // the sign before this.
        std::swap(t.v[1], t.v[2]);
        area = -area;
    }
    t.area = area;
    int64_t min_x = INT64_MAX, min_y = INT64_MAX, max_x = INT64_MIN, max_y = INT64_MIN;
    for (int i = 0; i < 3; ++i) {
        // Edge i lies opposite vertex i, so its value divided by the area is that vertex's weight;
        // attribute interpolation depends on this numbering.
        const ScreenVertex& from = t.v[(i + 1) % 3];
        const ScreenVertex& to = t.v[(i + 2) % 3];
        const int64_t dx = to.fx - from.fx, dy = to.fy - from.fy;
        // E(p) = dx * (py - from.y) - dy * (px - from.x)
        t.a[i] = -dy;
        t.b[i] = dx;
        t.c[i] = dy * from.fx - dx * from.fy;
        // With y pointing down and clockwise order, a top edge runs exactly rightwards and a left
        // edge runs upwards.
        const bool top_left = (dy == 0 && dx > 0) || dy < 0;
        // Edge values are integers, so -1 excludes just the pixels lying exactly on the edge. Two
        // triangles sharing an edge see it in opposite directions, and only one of them keeps
        // those pixels.
        t.bias[i] = top_left ? 0 : -1;
        min_x = std::min(min_x, t.v[i].fx);
        max_x = std::max(max_x, t.v[i].fx);
        min_y = std::min(min_y, t.v[i].fy);
        max_y = std::max(max_y, t.v[i].fy);
    }
    Rect box;
    // The first pixel centre at or after the minimum and one past the last at or before the
    // maximum. At 256 steps per pixel, 300 to 600 gives left 2 and right 3. Clamping keeps the
    // narrowing to 32 bits in range.
    box.left = static_cast<int32_t>(std::clamp<int64_t>(reference_floor_div(min_x + kSubpixel - 1, kSubpixel), -65536, 65536));
    box.top = static_cast<int32_t>(std::clamp<int64_t>(reference_floor_div(min_y + kSubpixel - 1, kSubpixel), -65536, 65536));
    box.right = static_cast<int32_t>(std::clamp<int64_t>(reference_floor_div(max_x, kSubpixel) + 1, -65536, 65536));
    box.bottom = static_cast<int32_t>(std::clamp<int64_t>(reference_floor_div(max_y, kSubpixel) + 1, -65536, 65536));
    t.bounds = intersect(box, clip);
    return !t.bounds.empty();
}

void reference_triangle(const DrawContext& context, const TriangleSetup& t) {
    const DeviceState& state = *context.state;
    const RenderState& rs = state.render;
    const double inv_area = 1.0 / static_cast<double>(t.area);
    const ColorF factor = unpack_color(rs.texture_factor);

    // Attributes at a sample point, from the barycentric weights the edge
    // functions give (extrapolated outside the triangle for derivatives).
    struct Attributes {
        double u, v;
        ColorF diffuse, specular;
    };
    // Derivatives need only u and v, so the neighbour evaluations pass false and skip the colour
    // mixing.
    auto attributes = [&](double px, double py, bool colours) {
        double w[3];
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double e = static_cast<double>(t.a[i]) * px * kSubpixel + static_cast<double>(t.b[i]) * py * kSubpixel +
                             static_cast<double>(t.c[i]);
            // Scaling by 1/w and then dividing by the sum makes the interpolation
            // perspective-correct. Two equal weights of 0.5 with rhw 1 and 0.25 become 0.5 and
            // 0.125, then 0.8 and 0.2. The fill bias is left out, since it concerns coverage only.
            w[i] = e * inv_area * t.v[i].rhw;
            sum += w[i];
        }
        Attributes at{};
        // Extrapolated points can have weights that cancel out; zero attributes then avoid a
        // division by zero.
        if (sum == 0.0) return at;
        for (int i = 0; i < 3; ++i) w[i] /= sum;
        at.u = w[0] * t.v[0].u + w[1] * t.v[1].u + w[2] * t.v[2].u;
        at.v = w[0] * t.v[0].v + w[1] * t.v[1].v + w[2] * t.v[2].v;
        if (colours) {
            auto mix = [&](float ColorF::*channel, bool specular) {
                double s = 0.0;
                for (int i = 0; i < 3; ++i) s += w[i] * ((specular ? t.v[i].specular : t.v[i].diffuse).*channel);
                return static_cast<float>(s);
            };
            at.diffuse = {mix(&ColorF::r, false), mix(&ColorF::g, false), mix(&ColorF::b, false), mix(&ColorF::a, false)};
            at.specular = {mix(&ColorF::r, true), mix(&ColorF::g, true), mix(&ColorF::b, true), mix(&ColorF::a, true)};
        }
        return at;
    };

    for (int32_t y = t.bounds.top; y < t.bounds.bottom; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(context.target->row(static_cast<uint32_t>(y)));
        for (int32_t x = t.bounds.left; x < t.bounds.right; ++x) {
            if (t.edge_value(0, x, y) < 0 || t.edge_value(1, x, y) < 0 || t.edge_value(2, x, y) < 0) continue;
            const Attributes at = attributes(x, y, true);
            bool have_derivatives = false;
            double dudx = 0, dvdx = 0, dudy = 0, dvdy = 0;

            StageInputs in;
            in.diffuse = saturate(at.diffuse);
            in.specular = saturate(at.specular);
            in.factor = factor;
            // The first stage sees the diffuse colour as current, which is also the result when
            // that stage is disabled.
            in.current = in.diffuse;
            for (int s = 0; s < kMaxTextureStages; ++s) {
                const StageState& stage = state.stages[s];
                // The first disabled stage ends the chain, even if later ones are enabled.
                if (stage.color_op == TextureOp::Disable) break;
                // A stage without a texture reads opaque white, so modulating by it changes
                // nothing.
                in.texture = {1.0f, 1.0f, 1.0f, 1.0f};
                if (context.sampling[s]) {
                    if (!have_derivatives) {
                        // Differences to the pixels right and below, taken once per pixel and
                        // shared by its textured stages because they use the same coordinates.
                        const Attributes ax = attributes(x + 1, y, false), ay = attributes(x, y + 1, false);
                        dudx = ax.u - at.u;
                        dvdx = ax.v - at.v;
                        dudy = ay.u - at.u;
                        dvdy = ay.v - at.v;
                        have_derivatives = true;
                    }
                    in.texture = sample(*context.sampling[s], state.samplers[s], at.u, at.v, dudx, dvdx, dudy, dvdy);
                }
                const ColorF c1 = argument(stage.color_arg1, in), c2 = argument(stage.color_arg2, in),
                             c0 = argument(stage.color_arg0, in);
                ColorF out;
                out.r = operate(stage.color_op, c1.r, c2.r, c0.r, in);
                out.g = operate(stage.color_op, c1.g, c2.g, c0.g, in);
                out.b = operate(stage.color_op, c1.b, c2.b, c0.b, in);
                if (stage.alpha_op == TextureOp::Disable) {
                    out.a = in.current.a;
                } else {
                    const float a1 = argument(stage.alpha_arg1, in).a, a2 = argument(stage.alpha_arg2, in).a,
                                a0 = argument(stage.alpha_arg0, in).a;
                    out.a = operate(stage.alpha_op, a1, a2, a0, in);
                }
                // Current is replaced only now, since the alpha arguments above still read the
                // previous stage's value. Clamping here means a Modulate2x result of 1.44 enters
                // the next stage as 1.
                in.current = saturate(out);
            }
            ColorF src = in.current;
            if (rs.specular_enable) {
                src.r = saturate(src.r + in.specular.r);
                src.g = saturate(src.g + in.specular.g);
                src.b = saturate(src.b + in.specular.b);
            }
            const uint32_t old = row[x];
            ColorF result = src;
            if (rs.alpha_blend) {
                ColorF dst = unpack_color(old);
                // A target without alpha counts as opaque, whatever its unused byte holds.
                if (!context.target_has_alpha) dst.a = 1.0f;
                auto mix = [&](float s, float d) {
                    return saturate(s * blend_factor(rs.src_blend, s, d, src, src.a, dst.a) +
                                    d * blend_factor(rs.dest_blend, s, d, src, src.a, dst.a));
                };
                result = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), mix(src.a, dst.a)};
            }
            uint32_t word = pack_color_rounded(result);
            if (rs.color_write_mask != 0xF) {
                // Collects the bytes to preserve. Mask bits run red, green, blue, alpha, unlike
                // the byte order in the word: mask 0x7 keeps 0xFF000000.
                uint32_t keep = 0;
                if (!(rs.color_write_mask & 1)) keep |= 0x00FF0000u;
                if (!(rs.color_write_mask & 2)) keep |= 0x0000FF00u;
                if (!(rs.color_write_mask & 4)) keep |= 0x000000FFu;
                if (!(rs.color_write_mask & 8)) keep |= 0xFF000000u;
                word = (word & ~keep) | (old & keep);
            }
            row[x] = word;
        }
    }
}

} // namespace soft_raster
} // namespace platform
