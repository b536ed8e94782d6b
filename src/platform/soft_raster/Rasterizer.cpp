/*
 * Draws indexed and unindexed triangle and line lists, and clears, on a 32-bit colour surface in
 * software. The public calls check their arguments, pass the work to the static helpers of Impl
 * and then touch the target. A draw first has prepare build a DrawContext from the device state,
 * then turns the vertices into ClipVertex values, clips or rejects each primitive, maps it to
 * ScreenVertex positions and hands a TriangleSetup to the fill. Triangles go to the fast paths
 * when these are selected and usable, with reference_triangle as the fallback; lines are filled by
 * reference_triangle, pixel by pixel. The device state is read afresh at each call, so target,
 * viewport, scissor, textures and render state must be set beforehand.
 */
#include "platform/soft_raster/Rasterizer.h"

#include "platform/soft_raster/Pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {
namespace soft_raster {

namespace {

// Screen positions are kept within this many pixels of the viewport, so that
// the fixed-point edge functions cannot overflow.
constexpr double kGuardPixels = 8192.0;
// Pretransformed positions beyond this are refused.
constexpr double kMaxScreen = 262144.0;

// Copies the bytes instead of casting the pointer, because stride and field offsets come from the
// vertex layout and need not leave the field aligned for a float.
float read_float(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

uint32_t read_word(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

ColorF clamp01(const ColorF& c) {
    auto s = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    return {s(c.r), s(c.g), s(c.b), s(c.a)};
}

ColorF to_color(const ColorValue& c) { return {c.r, c.g, c.b, c.a}; }

bool finite(float v) { return std::isfinite(v); }

// Interpolates in clip space, before the division by w, where position and attributes are all
// linear along an edge. Colours and texture coordinates therefore need no perspective correction
// at a cut.
ClipVertex clip_lerp(const ClipVertex& a, const ClipVertex& b, float t) {
    ClipVertex r;
    for (int i = 0; i < 4; ++i) r.pos[i] = a.pos[i] + (b.pos[i] - a.pos[i]) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    auto mix = [t](const ColorF& x, const ColorF& y) {
        return ColorF{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    };
    r.diffuse = mix(a.diffuse, b.diffuse);
    r.specular = mix(a.specular, b.specular);
    return r;
}

} // namespace

// Holds no data: every function is static and takes the Rasterizer it works on, whose private
// members it can reach as a nested type.
struct Rasterizer::Impl {
    // Lights and transforms the vertices [0, count).
    static void process_vertices(const Rasterizer& r, const uint8_t* base, uint32_t count, const VertexLayout& layout,
                                 std::vector<ClipVertex>& out) {
        const DeviceState& st = r.m_state;
        const RenderState& rs = st.render;
        const Matrix wvp = multiply(multiply(st.world, st.view), st.projection);
        // The caller may pass a vector that still holds the vertices of an earlier draw. Every
        // field of each element is therefore written below on all branches; a field set on only
        // some of them would leak old values.
        out.resize(count);
        const Material& m = st.material;
        const ColorF global_ambient = unpack_color(rs.ambient);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* v = base + static_cast<size_t>(i) * layout.stride;
            ClipVertex& cv = out[i];
            const float x = read_float(v + layout.position), y = read_float(v + layout.position + 4),
                        z = read_float(v + layout.position + 8);
            if (layout.pretransformed) {
                cv.pos[0] = x;
                cv.pos[1] = y;
                cv.pos[2] = z;
                cv.pos[3] = read_float(v + layout.position + 12);  // 1/w
            } else {
                // The position is a row vector multiplied from the left, with an implied w of 1,
                // so the translation sits in m[12] to m[15]. This is also why the matrices are
                // multiplied in the order world, view, projection.
                for (int k = 0; k < 4; ++k) cv.pos[k] = x * wvp.m[k] + y * wvp.m[4 + k] + z * wvp.m[8 + k] + wvp.m[12 + k];
            }
            if (layout.texcoord >= 0) {
                cv.u = read_float(v + layout.texcoord);
                cv.v = read_float(v + layout.texcoord + 4);
            } else {
                cv.u = cv.v = 0.0f;
            }
            const bool has_diffuse = layout.diffuse >= 0, has_specular = layout.specular >= 0;
            // The white default matters only on the unlit path. With lighting on, a vertex without
            // a diffuse colour falls back to the material instead.
            const ColorF vertex_diffuse = has_diffuse ? unpack_color(read_word(v + layout.diffuse)) : ColorF{1, 1, 1, 1};
            const ColorF vertex_specular = has_specular ? unpack_color(read_word(v + layout.specular)) : ColorF{0, 0, 0, 0};
            if (rs.lighting && !layout.pretransformed) {
                // No lights exist: the colour is the emissive plus the ambient
                // light on the ambient colour, the alpha the diffuse alpha.
                auto source = [&](MaterialSource s, const ColorValue& material) {
                    // A source that names a vertex colour counts only if the layout has that
                    // colour; otherwise the material value is used.
                    if (s == MaterialSource::Color1 && has_diffuse) return vertex_diffuse;
                    if (s == MaterialSource::Color2 && has_specular) return vertex_specular;
                    return to_color(material);
                };
                const ColorF diffuse = source(rs.diffuse_source, m.diffuse);
                const ColorF ambient = source(rs.ambient_source, m.ambient);
                const ColorF emissive = source(rs.emissive_source, m.emissive);
                // With emissive 0.2, ambient 0.5 and a global ambient of 0.6, a channel becomes
                // 0.2 + 0.5 * 0.6 = 0.5. The sum can exceed 1, hence the clamp.
                cv.diffuse = clamp01({emissive.r + ambient.r * global_ambient.r, emissive.g + ambient.g * global_ambient.g,
                                      emissive.b + ambient.b * global_ambient.b, diffuse.a});
                cv.specular = {0, 0, 0, 0};
            } else {
                cv.diffuse = vertex_diffuse;
                cv.specular = vertex_specular;
            }
        }
    }

    // Returns false only for pretransformed vertices. For the others the caller must already have
    // made sure that w is positive, since it is divided by here. Depth is not carried over: z
    // serves only to clip.
    static bool to_screen(const Rasterizer& r, const ClipVertex& cv, bool pretransformed, ScreenVertex& sv) {
        const Viewport& vp = r.m_state.viewport;
        if (pretransformed) {
            if (!finite(cv.pos[0]) || !finite(cv.pos[1]) || !finite(cv.pos[3])) return false;
            // Pretransformed vertices skip the clip planes, so this limit is what bounds their
            // fixed-point values: 262144 * 256 is 2^26, and a product of two such values, 2^52,
            // fits easily in 64 bits. The negated test on 1/w also refuses zero.
            if (std::fabs(cv.pos[0]) > kMaxScreen || std::fabs(cv.pos[1]) > kMaxScreen || !(cv.pos[3] > 0.0f)) return false;
            sv.x = cv.pos[0];
            sv.y = cv.pos[1];
            sv.rhw = cv.pos[3];
        } else {
            const double w = cv.pos[3];
            // Maps -1..1 to the viewport: in one 640 wide at x = 0, a ratio of 0.5 gives 1.5 * 640
            // * 0.5 = 480. The y axis is flipped because clip space points up and the screen down.
            sv.x = vp.x + (1.0 + cv.pos[0] / w) * vp.width * 0.5;
            sv.y = vp.y + (1.0 - cv.pos[1] / w) * vp.height * 0.5;
            sv.rhw = static_cast<float>(1.0 / w);
        }
        // Coverage uses the snapped value, while x and y stay unsnapped: 10.3 becomes 2636.8,
        // rounded to 2637. Vertices at equal positions snap alike, so triangles sharing an edge
        // agree on it.
        sv.fx = std::llround(sv.x * kSubpixel);
        sv.fy = std::llround(sv.y * kSubpixel);
        sv.u = cv.u;
        sv.v = cv.v;
        sv.diffuse = cv.diffuse;
        sv.specular = cv.specular;
        return true;
    }

    // Distances to the clip planes; inside where all are >= 0.
    static void plane_distances(const ClipVertex& v, double gx, double gy, double d[7]) {
        const double x = v.pos[0], y = v.pos[1], z = v.pos[2], w = v.pos[3];
        // Depth is inside for 0 <= z <= w. The x and y planes are widened by gx and gy, so
        // geometry a little outside the viewport is left whole and cut later by the clip
        // rectangle. The last plane keeps w above zero for the division in to_screen.
        d[0] = z;
        d[1] = w - z;
        d[2] = x + gx * w;
        d[3] = gx * w - x;
        d[4] = y + gy * w;
        d[5] = gy * w - y;
        d[6] = w - 1e-7;
    }

    // Clips a triangle in clip space; the polygon comes out as a fan.
    static void clip_polygon(const ClipVertex* in, double gx, double gy, std::vector<ClipVertex>& poly,
                             std::vector<ClipVertex>& scratch) {
        // Cuts the polygon by one plane at a time, the output of each pass being the input of the
        // next. A plane adds at most one vertex to a convex polygon, so seven planes leave at most
        // ten. The result is empty when the triangle lies wholly outside.
        poly.assign(in, in + 3);
        for (int plane = 0; plane < 7 && !poly.empty(); ++plane) {
            scratch.clear();
            for (size_t i = 0; i < poly.size(); ++i) {
                const ClipVertex& a = poly[i];
                const ClipVertex& b = poly[(i + 1) % poly.size()];
                double da[7], db[7];
                plane_distances(a, gx, gy, da);
                plane_distances(b, gx, gy, db);
                const bool ina = da[plane] >= 0.0, inb = db[plane] >= 0.0;
                if (ina) scratch.push_back(a);
                if (ina != inb) {
                    // The signs differ here, so the divisor cannot be zero. Distances of 1 and -3
                    // give t = 1 / 4, a quarter of the way from a to b.
                    const double t = da[plane] / (da[plane] - db[plane]);
                    scratch.push_back(clip_lerp(a, b, static_cast<float>(t)));
                }
            }
            poly.swap(scratch);
        }
    }

    // Fills the context and answers false when nothing can be drawn: no target, a format that is
    // not 32-bit colour, or an empty clip rectangle. Callers must stop then. The context points
    // into the Rasterizer, so it is good only for the current call.
    static bool prepare(Rasterizer& r, DrawContext& context) {
        if (!r.m_target || !is_render_target_format(r.m_target->format())) return false;
        const DeviceState& st = r.m_state;
        context.state = &st;
        context.target = r.m_target.get();
        context.target_has_alpha = r.m_target->format() == Format::A8R8G8B8;
        context.stats = &r.m_stats;
        Rect clip{0, 0, static_cast<int32_t>(r.m_target->width()), static_cast<int32_t>(r.m_target->height())};
        const Viewport& vp = st.viewport;
        // The drawable area is the overlap of target, viewport and, if enabled, scissor. On a 640
        // wide target, a viewport 100 wide at x = 600 leaves columns 600 to 639.
        clip = intersect(clip, Rect{vp.x, vp.y, vp.x + vp.width, vp.y + vp.height});
        if (st.render.scissor_test) clip = intersect(clip, st.scissor);
        context.clip = clip;
        if (clip.empty()) return false;
        for (int s = 0; s < kMaxTextureStages; ++s) {
            context.sampling[s] = nullptr;
            // The first disabled stage ends the chain, so textures set on later stages are ignored
            // and their entries stay null. An enabled stage without a texture also has a null
            // entry.
            if (st.stages[s].color_op == TextureOp::Disable) break;
            const std::shared_ptr<Texture>& texture = st.textures[s];
            if (texture) context.sampling[s] = &texture->sampling();
        }
        return true;
    }

    static void draw_triangles(Rasterizer& r, const uint8_t* vertices, uint32_t vertex_count,
                               const VertexLayout& layout, const uint16_t* indices, uint32_t primitive_count) {
        DrawContext context;
        if (!prepare(r, context)) return;
        // Kept between draws: the game draws many small pieces.
        static thread_local std::vector<ClipVertex> clip_vertices;
        // All vertices are processed before any primitive is read, so the vertex memory must hold
        // vertex_count full strides even if the indices use only a few.
        process_vertices(r, vertices, vertex_count, layout, clip_vertices);

        const Viewport& vp = r.m_state.viewport;
        // Turns the guard band from pixels into a multiple of w. For a viewport 640 wide, gx is 1
        // + 8192 / 320 = 26.6, and x = -26.6 * w lands at (1 - 26.6) * 320 = -8192 pixels.
        const double gx = vp.width > 0 ? 1.0 + kGuardPixels / (vp.width * 0.5) : 1.0;
        const double gy = vp.height > 0 ? 1.0 + kGuardPixels / (vp.height * 0.5) : 1.0;
        const Cull cull = r.m_state.render.cull;

        // FastPaths keeps a reference to the context, so the context must be filled in first and
        // outlive it.
        FastPaths fast(context);
        const bool use_fast = r.m_path == RasterPath::Fast && fast.usable();

        static thread_local std::vector<ClipVertex> poly, scratch;
        TriangleSetup pending;
        bool have_pending = false;
        // Draws the held triangle alone, through the reference fill if the fast path declines. It
        // does nothing when no triangle is held, so it may be called at any time.
        auto flush_pending = [&]() {
            if (have_pending && !(use_fast && fast.triangle(pending))) {
                reference_triangle(context, pending);
                ++r.m_stats.reference;
            }
            have_pending = false;
        };
        auto emit = [&](const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
            TriangleSetup t;
            if (!setup_triangle(a, b, c, cull, context.clip, t)) return;
            if (use_fast) {
                // Hold one triangle back: with the next it may form a rectangle.
                if (have_pending && fast.rectangle(pending, t)) {
                    have_pending = false;
                    return;
                }
                // A declined rectangle has drawn nothing, so both triangles are still due. The
                // held one goes first to keep submission order, which shows wherever triangles
                // overlap, above all with blending.
                flush_pending();
                pending = t;
                have_pending = true;
                return;
            }
            reference_triangle(context, t);
            ++r.m_stats.reference;
        };

        for (uint32_t p = 0; p < primitive_count; ++p) {
            uint32_t idx[3];
            for (int k = 0; k < 3; ++k) idx[k] = indices ? indices[3 * p + k] : 3 * p + k;
            // An index past the vertices drops just this triangle; the rest of the draw goes on.
            if (idx[0] >= vertex_count || idx[1] >= vertex_count || idx[2] >= vertex_count) continue;
            const ClipVertex tri[3] = {clip_vertices[idx[0]], clip_vertices[idx[1]], clip_vertices[idx[2]]};
            ScreenVertex sv[3];
            if (layout.pretransformed) {
                if (to_screen(r, tri[0], true, sv[0]) && to_screen(r, tri[1], true, sv[1]) &&
                    to_screen(r, tri[2], true, sv[2]))
                    emit(sv[0], sv[1], sv[2]);
                continue;
            }
            bool inside = true, finite_all = true;
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 4; ++c) finite_all = finite_all && finite(tri[k].pos[c]);
            for (int k = 0; k < 3 && inside && finite_all; ++k) {
                double d[7];
                plane_distances(tri[k], gx, gy, d);
                for (int i = 0; i < 7; ++i) inside = inside && d[i] >= 0.0;
            }
            // Infinite or NaN positions would give meaningless plane distances and cut points, so
            // the whole triangle is dropped before clipping.
            if (!finite_all) continue;
            if (inside) {
                // The result can be ignored: to_screen refuses only pretransformed vertices, and
                // the inside test has already shown that w is large enough to divide by.
                for (int k = 0; k < 3; ++k) to_screen(r, tri[k], false, sv[k]);
                emit(sv[0], sv[1], sv[2]);
                continue;
            }
            clip_polygon(tri, gx, gy, poly, scratch);
            if (poly.size() < 3) continue;
            std::vector<ScreenVertex> screen(poly.size());
            for (size_t k = 0; k < poly.size(); ++k) to_screen(r, poly[k], false, screen[k]);
            // The polygon is convex, so a fan from vertex 0 covers it: five vertices give (0,1,2),
            // (0,2,3) and (0,3,4). The winding of the original triangle is kept, which culling
            // relies on.
            for (size_t k = 1; k + 1 < poly.size(); ++k) emit(screen[0], screen[k], screen[k + 1]);
        }
        // The last triangle may still be held back, with no successor to pair with; without this
        // call it would never appear.
        flush_pending();
    }

    static void draw_lines(Rasterizer& r, const uint8_t* vertices, uint32_t vertex_count, const VertexLayout& layout,
                           const uint16_t* indices, uint32_t primitive_count) {
        DrawContext context;
        if (!prepare(r, context)) return;
        std::vector<ClipVertex> clip_vertices;
        process_vertices(r, vertices, vertex_count, layout, clip_vertices);
        for (uint32_t p = 0; p < primitive_count; ++p) {
            const uint32_t i0 = indices ? indices[2 * p] : 2 * p, i1 = indices ? indices[2 * p + 1] : 2 * p + 1;
            if (i0 >= vertex_count || i1 >= vertex_count) continue;
            ScreenVertex a, b;
            const ClipVertex& ca = clip_vertices[i0];
            const ClipVertex& cb = clip_vertices[i1];
            if (!layout.pretransformed) {
                // Lines are drawn only when both ends lie in front of the viewer.
                if (!(ca.pos[3] > 1e-7f) || !(cb.pos[3] > 1e-7f) || ca.pos[2] < 0 || cb.pos[2] < 0) continue;
            }
            // Lines are not cut at the clip planes. One with an unusable end is dropped whole, and
            // parts outside the clip rectangle are skipped pixel by pixel in draw_line.
            if (!to_screen(r, ca, layout.pretransformed, a) || !to_screen(r, cb, layout.pretransformed, b)) continue;
            // draw_line takes one step per pixel, so this also bounds the length of its loop.
            if (std::fabs(a.x) > kMaxScreen || std::fabs(a.y) > kMaxScreen || std::fabs(b.x) > kMaxScreen ||
                std::fabs(b.y) > kMaxScreen)
                continue;
            draw_line(context, a, b);
            ++r.m_stats.lines;
        }
    }

    // A line covers one pixel per step along its major axis, from the pixel
    // of the start up to but not including the pixel of the end. Each pixel
    // is shaded as a thin triangle would be: through the reference fill of a
    // one-pixel box with the line's attributes at that point.
    static void draw_line(const DrawContext& context, const ScreenVertex& a, const ScreenVertex& b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const bool x_major = std::fabs(dx) >= std::fabs(dy);
        // Sample points lie at whole coordinates, so adding 0.5 and flooring picks the nearest
        // pixel. From x = 2.3 to 5.7 gives start 2 and end 6, drawing pixels 2, 3, 4 and 5.
        // Leaving out the end keeps joined segments from drawing the shared pixel twice.
        const double start = std::floor((x_major ? a.x : a.y) + 0.5), end = std::floor((x_major ? b.x : b.y) + 0.5);
        const double length = x_major ? dx : dy;
        // This also guards the division by length: the major extent is zero only when both ends
        // coincide, and then start equals end.
        if (start == end) return;
        const double step = end > start ? 1.0 : -1.0;
        for (double m = start; m != end; m += step) {
            // The first pixel can lie before the true start: for 2.3 to 5.7, pixel 2 gives -0.3 /
            // 3.4, which is clamped to 0 so that attributes are never extrapolated. Both m and end
            // are whole numbers, so the loop's inequality test is exact.
            const double t = std::clamp((m - (x_major ? a.x : a.y)) / length, 0.0, 1.0);
            const double minor = x_major ? a.y + dy * t : a.x + dx * t;
            const int32_t px = static_cast<int32_t>(x_major ? m : std::floor(minor + 0.5));
            const int32_t py = static_cast<int32_t>(x_major ? std::floor(minor + 0.5) : m);
            if (px < context.clip.left || px >= context.clip.right || py < context.clip.top || py >= context.clip.bottom)
                continue;
            // A tiny triangle around the pixel centre carrying the attributes.
            ScreenVertex v[3];
            auto mix = [t](const ColorF& x, const ColorF& y) {
                const float f = static_cast<float>(t);
                return ColorF{x.r + (y.r - x.r) * f, x.g + (y.g - x.g) * f, x.b + (y.b - x.b) * f, x.a + (y.a - x.a) * f};
            };
            // The corners lie a quarter pixel from the centre, 64 units in fixed point, so the
            // centre is the only sample point inside and exactly one pixel is filled.
            const double offsets[3][2] = {{-0.25, -0.25}, {0.25, -0.25}, {0.0, 0.25}};
            for (int k = 0; k < 3; ++k) {
                v[k].x = px + offsets[k][0];
                v[k].y = py + offsets[k][1];
                v[k].fx = std::llround(v[k].x * kSubpixel);
                v[k].fy = std::llround(v[k].y * kSubpixel);
                // All three corners carry the same attributes and the same rhw, so the pixel gets
                // one flat value. Attributes run linearly in screen space along the line, without
                // perspective correction.
                v[k].rhw = 1.0f;
                v[k].u = static_cast<float>(a.u + (b.u - a.u) * t);
                v[k].v = static_cast<float>(a.v + (b.v - a.v) * t);
                v[k].diffuse = mix(a.diffuse, b.diffuse);
                v[k].specular = mix(a.specular, b.specular);
            }
            TriangleSetup setup;
            if (setup_triangle(v[0], v[1], v[2], Cull::None, context.clip, setup)) reference_triangle(context, setup);
        }
    }
};

Rasterizer::Rasterizer() = default;

// Resets viewport and scissor to the full size of the new target, so custom ones must be set after
// this call. A null target leaves both empty, and later draws and clears do nothing.
void Rasterizer::set_render_target(std::shared_ptr<Surface> target) {
    m_target = std::move(target);
    const int32_t w = m_target ? static_cast<int32_t>(m_target->width()) : 0;
    const int32_t h = m_target ? static_cast<int32_t>(m_target->height()) : 0;
    m_state.viewport = Viewport{0, 0, w, h, 0.0f, 1.0f};
    m_state.scissor = Rect{0, 0, w, h};
}

// Clears only the overlap of target, viewport and enabled scissor, not necessarily the whole
// surface. The word is stored as given, without blending; prepare has checked that a pixel is 32
// bits wide, which the pointer cast relies on.
void Rasterizer::clear(uint32_t color) {
    DrawContext context;
    if (!Impl::prepare(*this, context)) return;
    const Rect& c = context.clip;
    for (int32_t y = c.top; y < c.bottom; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(m_target->row(static_cast<uint32_t>(y)));
        std::fill(row + c.left, row + c.right, color);
    }
    m_target->touch();
}

// Null pointers, zero counts, a zero stride and primitive types other than triangle and line lists
// are ignored without touching the target.
void Rasterizer::draw_indexed(PrimitiveType type, uint32_t primitive_count, const void* vertices,
                              uint32_t vertex_count, const VertexLayout& layout, const uint16_t* indices) {
    if (!vertices || !indices || primitive_count == 0 || vertex_count == 0 || layout.stride == 0) return;
    const uint8_t* base = static_cast<const uint8_t*>(vertices);
    if (type == PrimitiveType::TriangleList) {
        Impl::draw_triangles(*this, base, vertex_count, layout, indices, primitive_count);
    } else if (type == PrimitiveType::LineList) {
        Impl::draw_lines(*this, base, vertex_count, layout, indices, primitive_count);
    } else {
        return;
    }
    if (m_target) m_target->touch();
}

// Takes no vertex count: the memory must hold three vertices per triangle or two per line, so two
// triangles read six vertices. Null indices make the helpers use the vertices in order.
void Rasterizer::draw(PrimitiveType type, uint32_t primitive_count, const void* vertices, const VertexLayout& layout) {
    if (!vertices || primitive_count == 0 || layout.stride == 0) return;
    const uint8_t* base = static_cast<const uint8_t*>(vertices);
    if (type == PrimitiveType::TriangleList) {
        Impl::draw_triangles(*this, base, primitive_count * 3, layout, nullptr, primitive_count);
    } else if (type == PrimitiveType::LineList) {
        Impl::draw_lines(*this, base, primitive_count * 2, layout, nullptr, primitive_count);
    } else {
        return;
    }
    if (m_target) m_target->touch();
}

} // namespace soft_raster
} // namespace platform
