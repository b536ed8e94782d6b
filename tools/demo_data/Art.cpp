/*
 * Turns XML shape recipes into cairo pictures and encodes them as PNG, throwing DataError on bad
 * input. Shapes are painted in document order onto one Canvas, so later ones cover earlier ones,
 * and a <picture> draws another recipe from the book, scaled, on that same canvas. Before a
 * caption is painted, its contrast, fit and sentence form are checked against the pixels already
 * there, so a plate must come before its caption. The name of the recipe being drawn is kept in a
 * file-level variable that the fit check reads.
 */
#include "Art.h"

#include "DataSet.h"

#include "kx/image/Image.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace demo_data {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cairo_(cairo_create(surface_)) {
    // cairo_create on a failed surface returns a context that carries the error, so this one
    // status test covers both the surface and the context.
    if (width <= 0 || height <= 0 || cairo_status(cairo_) != CAIRO_STATUS_SUCCESS) {
        throw DataError("cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " picture");
    }
}

Canvas::~Canvas() {
    cairo_destroy(cairo_);
    cairo_surface_destroy(surface_);
}

Canvas::Pixels::Pixels(const Canvas& canvas) {
    // Cairo may hold back drawing, so the surface is flushed before its memory is read. The view
    // keeps a raw pointer into that memory: it must not outlive the canvas, and a new view is
    // needed after more drawing.
    cairo_surface_flush(canvas.surface_);
    data_ = cairo_image_surface_get_data(canvas.surface_);
    stride_ = size_t(cairo_image_surface_get_stride(canvas.surface_));
}

// Gives one pixel as straight RGBA, undoing cairo's premultiplied alpha. There is no bounds check,
// so x and y must lie inside the canvas.
void Canvas::Pixels::at(int x, int y, unsigned char rgba[4]) const {
    const unsigned char* row = data_ + size_t(y) * stride_;
    uint32_t argb;
    // Cairo stores a pixel as one native 32-bit word, so it is copied whole and split by shifts,
    // which works in either byte order.
    std::memcpy(&argb, row + size_t(x) * 4, 4);
    const unsigned a = argb >> 24;
    const unsigned premultiplied[3] = {(argb >> 16) & 255u, (argb >> 8) & 255u, argb & 255u};
    // Adding a / 2 rounds to nearest: a stored red of 64 at alpha 128 gives (16320 + 64) / 128 =
    // 128. A fully transparent pixel becomes black, which also avoids dividing by zero.
    for (int i = 0; i < 3; ++i) rgba[i] = a ? (unsigned char)std::min(255u, (premultiplied[i] * 255u + a / 2) / a) : 0;
    rgba[3] = (unsigned char)a;
}

std::string Canvas::png() const {
    kx::image::Image image(kx::mathematics::Vector2l(width_, height_));
    std::vector<uint8_t>& out = image.pixels();
    const Pixels drawn = pixels();
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // The writer takes row 0 as the bottom row.
            drawn.at(x, y, &out[(size_t(height_ - 1 - y) * width_ + size_t(x)) * 4]);
        }
    }
    std::ostringstream stream;
    if (image.save(stream, kx::image::ImageType::Png) == 0) throw DataError("the PNG writer failed");
    return stream.str();
}

void parse_colour(const std::string& text, double rgba[4]) {
    // Accepts "#rrggbb" and "#rrggbbaa" only. With the short form the loop never reaches rgba[3],
    // so the colour stays opaque; "#ff800080" gives 1, 0.502, 0 and 0.502.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') throw DataError("bad colour \"" + text + "\"");
    rgba[3] = 1.0;
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        const std::string pair = text.substr(i, 2);
        char* end = nullptr;
        const long value = std::strtol(pair.c_str(), &end, 16);
        // strtol stops at the first character that is not a hex digit, so anything left over in
        // the pair means a bad colour.
        if (*end) throw DataError("bad colour \"" + text + "\"");
        rgba[k] = double(value) / 255.0;
    }
}

namespace {

using kx::xml_parser::XMLNode;

double number(const XMLNode& shape, const char* name, double fallback = 0.0) {
    // The fallback and the value both pass through float, so coordinates carry single precision
    // even though callers compute in double.
    return shape.attribute_float(name, float(fallback));
}

void set_source(cairo_t* cr, const std::string& colour) {
    double c[4];
    parse_colour(colour, c);
    cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
}

// Fills and strokes the current path as the shape's attributes say.
void paint_path(cairo_t* cr, const XMLNode& shape, double top, double bottom) {
    // top and bottom matter only when both fill and fill2 are given: they are the heights where
    // the gradient starts and ends. A shape with neither fill nor stroke draws nothing, but its
    // path is still dropped at the end.
    const std::string fill = shape.attribute_string("fill", "");
    const std::string fill2 = shape.attribute_string("fill2", "");
    const std::string stroke = shape.attribute_string("stroke", "");
    if (!fill.empty()) {
        if (!fill2.empty()) {
            double a[4], b[4];
            parse_colour(fill, a);
            parse_colour(fill2, b);
            cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
            cairo_pattern_add_color_stop_rgba(gradient, 0, a[0], a[1], a[2], a[3]);
            cairo_pattern_add_color_stop_rgba(gradient, 1, b[0], b[1], b[2], b[3]);
            cairo_set_source(cr, gradient);
            // The context took its own reference in cairo_set_source, so the local one can be
            // released before the fill uses the gradient.
            cairo_pattern_destroy(gradient);
        } else {
            set_source(cr, fill);
        }
        // The path is kept so that the stroke below can follow the same outline; the stroke is
        // painted second and lies over the fill's edge.
        cairo_fill_preserve(cr);
    }
    if (!stroke.empty()) {
        set_source(cr, stroke);
        cairo_set_line_width(cr, number(shape, "line", 1.0));
        cairo_stroke_preserve(cr);
    }
    // Both calls above preserve the path, so without this the next shape would be added to this
    // one and painted with it.
    cairo_new_path(cr);
}

// A light's glow: its colour at the centre, thinning out to nothing at the
// rim, so no disc edge shows against the sky.
void paint_glow(cairo_t* cr, const XMLNode& shape, double cx, double cy, double r) {
    double c[4];
    parse_colour(shape.attribute_string("fill", "#ffffff"), c);
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        // The alpha falls with the square of the distance left to the rim: a quarter of the
        // colour's own alpha at half the radius, nothing at the rim. Cairo blends in straight
        // lines between the five stops.
        const double fade = (1 - t) * (1 - t);
        cairo_pattern_add_color_stop_rgba(glow, t, c[0], c[1], c[2], c[3] * fade);
    }
    cairo_set_source(cr, glow);
    cairo_pattern_destroy(glow);
    // Fills the circle that draw_shapes has already traced, and clears it from the path.
    cairo_fill(cr);
}

// Where a caption's pen starts, and the box its letters take. The baseline
// centres the capitals in the box whatever the letters are, so "Play" sits
// level with "Close" and "Tops" with "Shoes"; descenders hang below.
struct CaptionPlace {
    double left = 0, baseline = 0;
    // The inked box of the letters in the shape's own units, before the context's transform; the
    // fit check maps it to pixels itself.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

CaptionPlace place_caption(cairo_t* cr, const XMLNode& shape) {
    const std::string text = shape.attribute_string("text", "");
    // The font face and size stay set on the context after this returns. draw_text relies on that
    // for its text path, while check_caption_fit wraps the call in save and restore.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           shape.attribute_bool("bold", false) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, number(shape, "size", 16));
    cairo_text_extents_t extents, capital;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_text_extents(cr, "H", &capital);
    const double x = number(shape, "x"), y = number(shape, "y");
    const double w = number(shape, "w"), h = number(shape, "h");
    const std::string align = shape.attribute_string("align", "left");
    CaptionPlace place;
    // Subtracting the bearing puts the first inked column, not the pen, at x. This is the default
    // that the two tests below replace, so an unknown align value acts as left.
    place.left = x - extents.x_bearing;
    if (align == "centre") place.left = x + (w - extents.width) / 2 - extents.x_bearing;
    if (align == "right") place.left = x + w - extents.width - extents.x_bearing;
    // With y 10, h 30 and capitals 12 high the baseline is 31: the capitals run from 19 to 31,
    // leaving 9 above and 9 below.
    place.baseline = y + (h + capital.height) / 2;
    place.x0 = place.left + extents.x_bearing;
    place.x1 = place.x0 + extents.width;
    place.y0 = place.baseline + extents.y_bearing;
    place.y1 = place.y0 + extents.height;
    return place;
}

void draw_text(cairo_t* cr, const XMLNode& shape) {
    const std::string text = shape.attribute_string("text", "");
    const CaptionPlace place = place_caption(cr, shape);
    cairo_move_to(cr, place.left, place.baseline);
    // The letters become an ordinary path, so captions take gradients and outlines as other shapes
    // do. The gradient spans the caption's box, not the height of its letters.
    cairo_text_path(cr, text.c_str());
    const double y = number(shape, "y"), h = number(shape, "h");
    paint_path(cr, shape, y, y + h);
}

double luminance(double r, double g, double b) {
    // Channels are 0 to 1 and gamma-encoded; they are made linear before weighting, because the
    // contrast ratio is defined on light, not on stored values.
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// A caption drawn into a picture must stand out as the screens' own texts do
// (4.5:1 against the median colour, channel by channel, of its box grown by
// 4 px); where the box is see-through the screen beneath decides, and the
// screens' checks see it there.
void check_caption_contrast(const Canvas& canvas, const XMLNode& shape) {
    double ink[4];
    parse_colour(shape.attribute_string("fill", "#000000"), ink);
    cairo_t* cr = canvas.cairo();
    const double x = number(shape, "x"), y = number(shape, "y"), w = number(shape, "w"), h = number(shape, "h");
    double xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
    // The box is in the shape's units but the pixels are in the canvas's, so all four corners are
    // mapped and their extremes taken, which holds under a rotation too.
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    const int x0 = std::max(0, int(std::floor(*std::min_element(xs, xs + 4))) - 4);
    const int y0 = std::max(0, int(std::floor(*std::min_element(ys, ys + 4))) - 4);
    const int x1 = std::min(canvas.width(), int(std::ceil(*std::max_element(xs, xs + 4))) + 4);
    const int y1 = std::min(canvas.height(), int(std::ceil(*std::max_element(ys, ys + 4))) + 4);
    std::vector<unsigned char> channels[3];
    const Canvas::Pixels drawn = canvas.pixels();
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            unsigned char rgba[4];
            drawn.at(px, py, rgba);
            // A pixel less than half opaque says little about the ground beneath the letters, so
            // it is left out of the median.
            if (rgba[3] < 128) continue;
            for (int c = 0; c < 3; ++c) channels[c].push_back(rgba[c]);
        }
    }
    const size_t box = size_t(std::max(0, x1 - x0)) * size_t(std::max(0, y1 - y0));
    // With 100 pixels in the box, 49 solid ones end the check here and 50 go on to it. This also
    // keeps the median below from being taken of an empty list.
    if (channels[0].empty() || channels[0].size() * 2 < box) return;
    double median[3];
    for (int c = 0; c < 3; ++c) {
        auto middle = channels[c].begin() + long(channels[c].size() / 2);
        // Only the middle element is needed, so a partial sort does. It reorders the list, which
        // is harmless here because pixel positions are not used afterwards.
        std::nth_element(channels[c].begin(), middle, channels[c].end());
        median[c] = *middle / 255.0;
    }
    const double a = luminance(ink[0], ink[1], ink[2]), b = luminance(median[0], median[1], median[2]);
    // The lighter of the two goes on top, so dark on light and light on dark are judged alike;
    // black on white gives 1.05 / 0.05 = 21.
    const double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    if (ratio < 4.5) {
        std::ostringstream fault;
        fault << "the caption \"" << shape.attribute_string("text", "") << "\" (" << shape.attribute_string("fill", "")
              << ") stands out only " << ratio << ":1 from what lies beneath it";
        throw DataError(fault.str());
    }
}

// A light that fades from its colour at the centre to nothing at the rim, so
// that no edge shows where it ends.
void draw_glow(cairo_t* cr, const XMLNode& shape) {
    const double cx = number(shape, "cx"), cy = number(shape, "cy"), r = number(shape, "r");
    if (r <= 0) throw DataError("a glow without a radius");
    double c[4];
    parse_colour(shape.attribute_string("fill", "#ffffff"), c);
    cairo_pattern_t* light = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    // Nine stops follow the squared fade more closely than the five in paint_glow; at i = 4 the
    // alpha is a quarter of the colour's own.
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        cairo_pattern_add_color_stop_rgba(light, t, c[0], c[1], c[2], c[3] * (1 - t) * (1 - t));
    }
    cairo_set_source(cr, light);
    cairo_pattern_destroy(light);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Overlapping circles filled as one shape, so that a see-through body shows no
// seams where they overlap; "halo" px of rings around it, each one union filled
// once with "halo_fill", fade it out softly.
void draw_puffs(cairo_t* cr, const XMLNode& shape) {
    // Holds x, y and radius in turn, three numbers a circle, read from "x,y,r" groups parted by
    // spaces.
    std::vector<double> circles;
    std::istringstream text(shape.attribute_string("circles", ""));
    for (std::string circle; text >> circle;) {
        double c[3];
        if (std::sscanf(circle.c_str(), "%lf,%lf,%lf", &c[0], &c[1], &c[2]) != 3) {
            throw DataError("bad circle \"" + circle + "\"");
        }
        circles.insert(circles.end(), c, c + 3);
    }
    if (circles.empty()) throw DataError("puffs without circles");
    // All the arcs run the same way, so under the winding rule an overlap counts as inside. The
    // even-odd rule would cut holes where two circles meet.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    auto trace = [&](double grow) {
        for (size_t i = 0; i < circles.size(); i += 3) {
            // Without a new sub-path cairo would join each arc to the end of the previous circle
            // with a straight line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, circles[i], circles[i + 1], circles[i + 2] + grow, 0, 2 * M_PI);
        }
    };
    const double halo = number(shape, "halo");
    const std::string halo_fill = shape.attribute_string("halo_fill", "");
    // A halo of 3 fills the union grown by 3, 2 and 1 px. The layers add up towards the body: with
    // a fill alpha of 0.2, the outermost ring gets 0.2 and the innermost 1 - 0.8 x 0.8 x 0.8 =
    // 0.488.
    for (double grow = halo; grow > 0 && !halo_fill.empty(); grow -= 1.0) {
        trace(grow);
        set_source(cr, halo_fill);
        cairo_fill(cr);
    }
    // The body's gradient spans the circles without their halo: 10,20,5 and 18,16,8 give a top of
    // 8 and a bottom of 25.
    double top = 1e9, bottom = -1e9;
    for (size_t i = 0; i < circles.size(); i += 3) {
        top = std::min(top, circles[i + 1] - circles[i + 2]);
        bottom = std::max(bottom, circles[i + 1] + circles[i + 2]);
    }
    trace(0.0);
    paint_path(cr, shape, top, bottom);
}

// The recipe being drawn, for the captions' checks.
std::string drawn_recipe_name;

// Pictures whose captions are drawn over their symbols on purpose until the
// tiles get pictures of their own.
bool awaits_picture_mend(const std::string& recipe) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return recipe.rfind("minigames/symbols/", 0) == 0;
}

// The plate beneath a caption is plain for kCaptionRoom px around its letters:
// an icon, a frame or the plate's own edge that close reads as touching it.
constexpr int kCaptionRoom = 3;

// The first pixel too close that is not plain ground, or an empty text.
std::string crowded_caption(const Canvas& canvas, int x0, int y0, int x1, int y1) {
    const int width = canvas.width(), height = canvas.height();
    const Canvas::Pixels drawn = canvas.pixels();
    // The far edges are exclusive. Clipping may leave no pixels at all, which the empty test below
    // reports as not crowded.
    x0 = std::max(0, x0 - kCaptionRoom), y0 = std::max(0, y0 - kCaptionRoom);
    x1 = std::min(width, x1 + kCaptionRoom), y1 = std::min(height, y1 + kCaptionRoom);
    std::vector<unsigned char> channels[4];
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            unsigned char rgba[4];
            drawn.at(px, py, rgba);
            for (int c = 0; c < 4; ++c) channels[c].push_back(rgba[c]);
        }
    }
    if (channels[0].empty()) return {};
    int median[4];
    for (int c = 0; c < 4; ++c) {
        // A copy is sorted, because the original must keep its scan order for the index i to be
        // turned back into a position.
        std::vector<unsigned char> sorted = channels[c];
        auto middle = sorted.begin() + long(sorted.size() / 2);
        std::nth_element(sorted.begin(), middle, sorted.end());
        median[c] = *middle;
    }
    for (size_t i = 0; i < channels[0].size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            // Alpha counts like the colours. A median of 200 accepts 136 and reports 135, so soft
            // shading passes while an icon's edge does not.
            if (std::abs(int(channels[c][i]) - median[c]) <= 64) continue;
            // Rows were stored one after another: with x0 = 10 and x1 = 20, index 23 is the pixel
            // at x 13, two rows below y0.
            const int px = x0 + int(i) % (x1 - x0), py = y0 + int(i) / (x1 - x0);
            return "comes within " + std::to_string(kCaptionRoom) + " px of something drawn at (" + std::to_string(px) +
                   ", " + std::to_string(py) + ")";
        }
    }
    return {};
}

// A caption drawn into a picture must fit: its letters inside its box and the
// picture, and, where it is printed on a plate (most of its box drawn on),
// on that plate with a pixel to spare all round.
void check_caption_fit(const Canvas& canvas, const XMLNode& shape) {
    cairo_t* cr = canvas.cairo();
    const std::string text = shape.attribute_string("text", "");
    cairo_save(cr);
    const CaptionPlace place = place_caption(cr, shape);
    cairo_restore(cr);
    const double x = number(shape, "x"), y = number(shape, "y"), w = number(shape, "w"), h = number(shape, "h");
    // Throws on every call, so a failed test ends the check there and only the first problem is
    // reported.
    auto fault = [&](const std::string& what) {
        std::ostringstream out;
        out << "the caption \"" << text << "\" (" << place.x1 - place.x0 << " x " << place.y1 - place.y0 << " px) "
            << what;
        throw DataError(out.str());
    };
    // Half a unit is allowed for rounding in the text's measurements. Only the width is held to
    // the box; the height is tested against the picture and the plate.
    if (place.x1 - place.x0 > w + 0.5) fault("is wider than its box of " + std::to_string(int(w)) + " px");
    double xs[4] = {place.x0, place.x1, place.x0, place.x1};
    double ys[4] = {place.y0, place.y0, place.y1, place.y1};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    // The letters' box is rounded outwards and then grown by one pixel on each side, the margin
    // the plate must cover.
    const int x0 = int(std::floor(*std::min_element(xs, xs + 4))) - 1;
    const int y0 = int(std::floor(*std::min_element(ys, ys + 4))) - 1;
    const int x1 = int(std::ceil(*std::max_element(xs, xs + 4))) + 1;
    const int y1 = int(std::ceil(*std::max_element(ys, ys + 4))) + 1;
    // A box laid across the picture's edge is one piece of a larger picture cut into tiles.
    double bx[2] = {x, x + w}, by[2] = {y, y + h};
    for (int i = 0; i < 2; ++i) cairo_user_to_device(cr, &bx[i], &by[i]);
    const bool box_inside = std::min(bx[0], bx[1]) >= 0 && std::min(by[0], by[1]) >= 0 &&
                            std::max(bx[0], bx[1]) <= canvas.width() && std::max(by[0], by[1]) <= canvas.height();
    if (!box_inside) return;
    // The added pixel is taken off again, so letters may touch the picture's edge: a caption from
    // 0 to 40 on a picture 40 wide passes.
    if (x0 + 1 < 0 || y0 + 1 < 0 || x1 - 1 > canvas.width() || y1 - 1 > canvas.height()) fault("leaves its picture");
    const Canvas::Pixels drawn = canvas.pixels();
    size_t on = 0, off = 0;
    for (int py = std::max(0, y0); py < std::min(canvas.height(), y1); ++py) {
        for (int px = std::max(0, x0); px < std::min(canvas.width(), x1); ++px) {
            unsigned char rgba[4];
            drawn.at(px, py, rgba);
            (rgba[3] >= 128 ? on : off) += 1;
        }
    }
    // A majority of solid pixels means the caption sits on a plate, and then a single see-through
    // pixel fails it. With 90 solid and 110 see-through it counts as free-standing and passes.
    if (on > off && off > 0) fault("runs off the plate it is printed on");
    if (on > off) {
        // The one-pixel margin is removed because crowded_caption adds its own room around the
        // letters.
        const std::string crowded = crowded_caption(canvas, x0 + 1, y0 + 1, x1 - 1, y1 - 1);
        // Recipes under the exempt prefix are excused from crowding only; the width, edge and
        // plate tests above still apply to them.
        if (!crowded.empty() && !awaits_picture_mend(drawn_recipe_name)) fault(crowded);
    }
}

// A caption that ends a sentence reads as one: it begins with a capital,
// unless the caption before it in the same picture left its sentence open
// ("Take off what clashes" / "and put this on?"). Returns whether it ends one.
bool check_caption_sentence(const XMLNode& shape, bool sentence_open) {
    const std::string text = shape.attribute_string("text", "");
    // The empty test must come first, since back() and front() need at least one character. An
    // empty caption ends no sentence.
    const bool ends_sentence = !text.empty() && std::strchr(".!?", text.back()) != nullptr;
    // Only a lowercase first letter is refused, so a caption that begins with a digit or a sign
    // passes. The cast is needed because islower is undefined for negative char values.
    if (ends_sentence && !sentence_open && std::islower(static_cast<unsigned char>(text.front()))) {
        throw DataError("the caption \"" + text + "\" ends a sentence it does not begin with a capital");
    }
    return ends_sentence;
}

} // namespace

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side so that the corner arcs cannot overlap: a 100 x
    // 20 box asked for radius 30 gets 10.
    r = std::min(r, std::min(w, h) / 2);
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Only the corners are traced, clockwise from the top right as y grows downwards; cairo joins
    // one arc to the next with the straight sides. The path is left for the caller to paint.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

namespace {

void draw_picture(Canvas& canvas, const XMLNode& shape, const RecipeBook* book) {
    const std::string name = shape.attribute_string("texture", "");
    const auto found = book ? book->find(name) : RecipeBook::const_iterator();
    // The missing book is tested first, so the default-made iterator is never compared with
    // anything.
    if (!book || found == book->end()) throw DataError("<picture>: no recipe for \"" + name + "\"");
    const XMLNode& inner = *found->second;
    const double w = inner.attribute_int("width", 0), h = inner.attribute_int("height", 0);
    // The size divides the scale below, so zero must be refused here.
    if (w <= 0 || h <= 0) throw DataError("<picture>: " + name + " has no size");
    // Refusing nested pictures also keeps the recursion through draw_shapes one level deep, so a
    // recipe that names itself cannot loop.
    for (const auto& part : inner.children()) {
        // Captions are measured on the canvas unscaled, so they stay out of pictures.
        if (part->name() == "text" || part->name() == "picture")
            throw DataError("<picture>: " + name + " holds a <" + part->name() + ">");
    }
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    cairo_translate(cr, number(shape, "x"), number(shape, "y"));
    // Translating first keeps x and y in the outer picture's units. A 200 x 100 recipe placed in
    // 50 x 50 is scaled by 0.25 and 0.5, its line widths included.
    cairo_scale(cr, number(shape, "w") / w, number(shape, "h") / h);
    draw_shapes(canvas, inner, book);
    cairo_restore(cr);
}

} // namespace

void draw_shapes(Canvas& canvas, const XMLNode& recipe, const RecipeBook* book) {
    cairo_t* cr = canvas.cairo();
    // draw_picture calls back into this function, so the outer name is put back at the end. A
    // recipe without a name is checked under the name already set.
    const std::string outer_recipe_name = drawn_recipe_name;
    if (!recipe.attribute_string("name", "").empty()) drawn_recipe_name = recipe.attribute_string("name", "");
    bool sentence_open = false;
    for (const auto& shape : recipe.children()) {
        const std::string& kind = shape->name();
        if (kind == "fill") {
            // Painting uses no path and covers the whole canvas, so an opaque fill hides
            // everything drawn before it.
            set_source(cr, shape->attribute_string("colour", "#000000"));
            cairo_paint(cr);
        } else if (kind == "rect") {
            const double y = number(*shape, "y"), h = number(*shape, "h");
            rounded_rect(cr, number(*shape, "x"), y, number(*shape, "w"), h, number(*shape, "radius"));
            paint_path(cr, *shape, y, y + h);
        } else if (kind == "circle") {
            const double cy = number(*shape, "cy"), r = number(*shape, "r");
            cairo_new_sub_path(cr);
            cairo_arc(cr, number(*shape, "cx"), cy, r, 0, 2 * M_PI);
            if (shape->attribute_bool("glow", false)) {
                paint_glow(cr, *shape, number(*shape, "cx"), cy, r);
            } else {
                paint_path(cr, *shape, cy - r, cy + r);
            }
        } else if (kind == "hexagon") {
            const double cx = number(*shape, "cx"), cy = number(*shape, "cy"), r = number(*shape, "r");
            for (int i = 0; i < 6; ++i) {
                // The corners start at angle 0, so the hexagon points left and right. With r = 10
                // its flat sides lie 8.66 from the centre, slightly inside the gradient's span.
                const double angle = M_PI / 3 * i;
                (i ? cairo_line_to : cairo_move_to)(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
            }
            cairo_close_path(cr);
            paint_path(cr, *shape, cy - r, cy + r);
        } else if (kind == "polygon") {
            std::istringstream points(shape->attribute_string("points", ""));
            std::string point;
            // Start values beyond any expected coordinate, so the first point sets both; they
            // become the ends of the gradient.
            double top = 1e9, bottom = -1e9;
            for (bool first = true; points >> point; first = false) {
                const size_t comma = point.find(',');
                if (comma == std::string::npos) throw DataError("bad point \"" + point + "\"");
                const double x = std::atof(point.substr(0, comma).c_str()), y = std::atof(point.substr(comma + 1).c_str());
                (first ? cairo_move_to : cairo_line_to)(cr, x, y);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            cairo_close_path(cr);
            paint_path(cr, *shape, top, bottom);
        } else if (kind == "line") {
            cairo_move_to(cr, number(*shape, "x1"), number(*shape, "y1"));
            cairo_line_to(cr, number(*shape, "x2"), number(*shape, "y2"));
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // Two points enclose no area, so only the stroke shows and the gradient's ends are
            // mere placeholders.
            paint_path(cr, *shape, 0, 1);
        } else if (kind == "glow") {
            draw_glow(cr, *shape);
        } else if (kind == "puffs") {
            draw_puffs(cr, *shape);
        } else if (kind == "picture") {
            draw_picture(canvas, *shape, book);
        } else if (kind == "text") {
            // The checks read the canvas, so they must run before draw_text; otherwise the letters
            // would be taken for their own background.
            check_caption_contrast(canvas, *shape);
            check_caption_fit(canvas, *shape);
            // "Take off what clashes" leaves the sentence open, so "and put this on?" may begin in
            // lowercase after it. Other shapes in between do not change this.
            sentence_open = !check_caption_sentence(*shape, sentence_open);
            draw_text(cr, *shape);
        } else {
            throw DataError("unknown shape <" + kind + ">");
        }
    }
    drawn_recipe_name = outer_recipe_name;
}

} // namespace demo_data
