// The hero's and the heroine's figures: a body, a face host and one picture
// per wear of the catalogue, each drawn from the wear's group and name so a
// wear added to hero.xml gets a picture without more work.
#include "Art.h"
#include "Generator.h"
#include "Scenes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace demo_data {

namespace {

namespace bg = kx::base_game;
using kx::xml_parser::XMLNode;

constexpr int kWidth = 200;
constexpr int kHeight = 400;
// Where the face scene lies on the head.
constexpr int kFaceX = 74, kFaceY = 32, kFaceSize = 52;

struct Colour {
    double r, g, b;
    Colour scaled(double f) const { return {std::min(1.0, r * f), std::min(1.0, g * f), std::min(1.0, b * f)}; }
};

// Distinct colours along the catalogue: hues a golden angle apart.
Colour wear_colour(size_t index) {
    const double hue = std::fmod(0.08 + double(index) * 0.381966, 1.0) * 6.0;
    const double s = 0.55, v = 0.78;
    const double c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0) - 1)), m = v - c;
    const int sector = int(hue) % 6;
    const double rgb[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
    return {rgb[sector][0] + m, rgb[sector][1] + m, rgb[sector][2] + m};
}

bool has(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

// Drawing helpers on one picture: shapes filled in a colour with a darker outline.
class Pen {
public:
    Pen(Canvas& canvas, Colour colour) : cr_(canvas.cairo()), colour_(colour) {
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    }
    cairo_t* cr() const { return cr_; }

    void polygon(std::initializer_list<double> xy) { polygon(std::vector<double>(xy)); }
    void polygon(const std::vector<double>& xy) {
        cairo_move_to(cr_, xy[0], xy[1]);
        for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr_, xy[i], xy[i + 1]);
        cairo_close_path(cr_);
        paint();
    }
    // A five-pointed star.
    void star(double cx, double cy, double r) {
        std::vector<double> xy;
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + M_PI * i / 5.0, radius = i % 2 ? r * 0.45 : r;
            xy.push_back(cx + radius * std::cos(a));
            xy.push_back(cy + radius * std::sin(a));
        }
        polygon(xy);
    }
    void ellipse(double cx, double cy, double rx, double ry, double from = 0, double to = 2 * M_PI) {
        cairo_save(cr_);
        cairo_translate(cr_, cx, cy);
        cairo_scale(cr_, rx, ry);
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, 0, 0, 1, from, to);
        cairo_close_path(cr_);
        cairo_restore(cr_);
        paint();
    }
    void box(double x, double y, double w, double h, double radius = 3) {
        rounded_rect(cr_, x, y, w, h, radius);
        paint();
    }
    void line(double x1, double y1, double x2, double y2, double width) {
        cairo_move_to(cr_, x1, y1);
        cairo_line_to(cr_, x2, y2);
        set(colour_.scaled(0.55));
        cairo_set_line_width(cr_, width);
        cairo_stroke(cr_);
    }
    // A thick limb in the fill colour with an outline.
    void limb(double x1, double y1, double x2, double y2, double width) {
        for (int pass = 0; pass < 2; ++pass) {
            cairo_move_to(cr_, x1, y1);
            cairo_line_to(cr_, x2, y2);
            set(pass ? colour_ : colour_.scaled(0.55));
            cairo_set_line_width(cr_, pass ? width - 3 : width);
            cairo_stroke(cr_);
        }
    }
    // A thick curved band in the fill colour with an outline.
    void arc(double cx, double cy, double r, double from, double to, double width) {
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, cx, cy, r, from, to);
            set(pass ? colour_ : colour_.scaled(0.55));
            cairo_set_line_width(cr_, pass ? width - 3 : width);
            cairo_stroke(cr_);
        }
    }
    // The same pen in another colour.
    Pen in(Colour colour) const { return Pen(cr_, colour); }

private:
    Pen(cairo_t* cr, Colour colour) : cr_(cr), colour_(colour) {}
    void set(Colour c) { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }
    void paint() {
        set(colour_);
        cairo_fill_preserve(cr_);
        set(colour_.scaled(0.55));
        cairo_set_line_width(cr_, 1.5);
        cairo_stroke(cr_);
    }

    cairo_t* cr_;
    Colour colour_;
};

const Colour kSkin{0.96, 0.8, 0.66};
const Colour kWhite{0.96, 0.95, 0.9};
const Colour kGold{0.9, 0.75, 0.25};
const Colour kSilver{0.82, 0.84, 0.88};
const Colour kIron{0.45, 0.47, 0.5};
const Colour kLeather{0.5, 0.32, 0.16};
const Colour kRed{0.72, 0.16, 0.16};
const Colour kNavy{0.16, 0.22, 0.46};

// The collections of the later chapters wear their chapter's two colours (the
// upper one on hats, tops and accessories, the lower one on legs and feet), so
// each set looks of a piece and unlike the others.
bool collection_colour(const std::string& collection, const std::string& group, Colour& colour) {
    static const std::pair<const char*, std::pair<Colour, Colour>> palettes[] = {
        {"chapter_4", {{0.45, 0.55, 0.72}, {0.6, 0.2, 0.2}}},    // Gate Hill's guards: steel and red
        {"chapter_5", {{0.92, 0.8, 0.3}, {0.35, 0.48, 0.25}}},   // the marsh: oilskin and moss
        {"chapter_6", {{0.88, 0.76, 0.48}, {0.55, 0.38, 0.22}}}, // the fields: wheat and earth
        {"chapter_7", {{0.95, 0.95, 0.97}, {0.18, 0.25, 0.5}}},  // the cliffs' sailors: white and navy
        {"chapter_8", {{0.6, 0.38, 0.2}, {0.32, 0.32, 0.35}}},   // the iron works: leather and soot
        {"chapter_9", {{0.3, 0.28, 0.6}, {0.15, 0.17, 0.35}}},   // the night harbour: indigo
        {"chapter_10", {{0.58, 0.22, 0.65}, {0.88, 0.72, 0.25}}}, // the sky castle: purple and gold
    };
    for (const auto& [name, pair] : palettes) {
        if (collection != name) continue;
        colour = group == "trousers" || group == "shoes" ? pair.second : pair.first;
        return true;
    }
    return false;
}

// The two characters told apart at a glance, on every screen: the hero
// broad-shouldered with short dark hair and a blue shirt over brown shorts,
// the heroine slimmer with long honey-blonde hair, a bow, and a rose blouse
// over a pleated skirt.
struct FigureBuild {
    double shoulder, waist, hip;  // half widths of the torso
    double arm, leg;              // limb widths
    double head_rx;
    Colour hair, shirt, shorts, trim;
};

FigureBuild figure_build(bool male) {
    if (male) {
        return {36, 29, 30, 16, 24, 30, {0.27, 0.17, 0.09}, {0.26, 0.46, 0.8}, {0.45, 0.32, 0.2}, {0.16, 0.28, 0.52}};
    }
    return {31, 22, 29, 13, 20, 28, {0.86, 0.64, 0.26}, {0.88, 0.42, 0.6}, {0.96, 0.8, 0.86}, {0.98, 0.95, 0.9}};
}

// A piece of cloth: a polygon lit from the front, its sides in shade.
void figure_cloth(cairo_t* cr, Colour colour, const std::vector<double>& xy) {
    double left = xy[0], right = xy[0];
    for (size_t i = 0; i < xy.size(); i += 2) left = std::min(left, xy[i]), right = std::max(right, xy[i]);
    cairo_move_to(cr, xy[0], xy[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
    cairo_close_path(cr);
    cairo_pattern_t* light = cairo_pattern_create_linear(left, 0, right, 0);
    const Colour shade = colour.scaled(0.72), lit = colour.scaled(1.08);
    cairo_pattern_add_color_stop_rgb(light, 0, shade.r, shade.g, shade.b);
    cairo_pattern_add_color_stop_rgb(light, 0.3, colour.r, colour.g, colour.b);
    cairo_pattern_add_color_stop_rgb(light, 0.45, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(light, 0.75, colour.r, colour.g, colour.b);
    cairo_pattern_add_color_stop_rgb(light, 1, shade.r, shade.g, shade.b);
    cairo_set_source(cr, light);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(light);
    const Colour edge = colour.scaled(0.5);
    cairo_set_source_rgb(cr, edge.r, edge.g, edge.b);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// What the figure wears under every wear: shorts or a skirt in the body's
// own picture, and a plain sleeveless undershirt in a layer of its own above
// it, which every top lies over.
void draw_base_bottom(Canvas& canvas, bool male) {
    const FigureBuild b = figure_build(male);
    Pen pen(canvas, b.shorts);
    if (male) {
        figure_cloth(canvas.cairo(), b.shorts,
                     {100 - b.hip, 198, 100 + b.hip, 198, 100 + b.hip, 244, 103, 244, 100, 222, 97, 244,
                      100 - b.hip, 244});
        pen.line(100, 204, 100, 222, 1.2);
    } else {
        figure_cloth(canvas.cairo(), b.shorts,
                     {100 - b.waist, 192, 100 + b.waist, 192, 100 + b.hip + 1, 246, 100 - b.hip - 1, 246});
        for (double x : {-16.0, -6.0, 6.0, 16.0}) pen.line(100 + x * 0.7, 196, 100 + x * 1.15, 244, 1.1);
    }
}

// Inside the own shirt's outline by a few pixels all round, so that shirt
// hides it wholly and the figure in it looks as it always did.
void draw_undershirt(Canvas& canvas, bool male) {
    const FigureBuild b = figure_build(male);
    const double l = 100 - b.shoulder, r = 100 + b.shoulder, hem = male ? 203 : 193, flare = male ? 1 : 4;
    figure_cloth(canvas.cairo(), kWhite,
                 {l + 8, 99, 90, 99, 100, 108, 110, 99, r - 8, 99, r - 3, 105, r - 7, 130, 100 + b.waist - 3, 166,
                  100 + b.waist + flare - 3, hem, 100 - b.waist - flare + 3, hem, 100 - b.waist + 3, 166, l + 7, 130,
                  l + 3, 105});
}

// The hero's own shirt (the heroine's blouse): what the starting top of the
// catalogue is drawn as, and what the portraits wear.
void draw_base_top(const Pen& on, bool male) {
    const FigureBuild b = figure_build(male);
    cairo_t* cr = on.cr();
    Pen pen = on.in(b.shirt);
    const double l = 100 - b.shoulder, r = 100 + b.shoulder;
    // Sleeves first, so the body of the shirt laps over their seams.
    if (male) {
        // Wide enough at the shoulder to cover the arm's top, which starts outside the shirt's slope.
        figure_cloth(cr, b.shirt, {l + 2, 98, l - 5, 101, l - 8, 106, l - 12, 142, l + 8, 148, l + 14, 118});
        figure_cloth(cr, b.shirt, {r - 2, 98, r + 5, 101, r + 8, 106, r + 12, 142, r - 8, 148, r - 14, 118});
    } else {
        pen.ellipse(l + 3, 110, 11, 13);  // puffed sleeves
        pen.ellipse(r - 3, 110, 11, 13);
        pen.in(b.trim).box(l - 8, 118, 20, 5, 2);
        pen.in(b.trim).box(r - 12, 118, 20, 5, 2);
    }
    // The shirt: shoulders sloping from the neck, drawn in at the waist.
    const double hem = male ? 206 : 196;
    const double flare = male ? 1 : 4;
    figure_cloth(cr, b.shirt,
                 {l + 6, 96, 88, 92, 112, 92, r - 6, 96, r, 104, r - 4, 130, 100 + b.waist, 166, 100 + b.waist + flare,
                  hem, 100 - b.waist - flare, hem, 100 - b.waist, 166, l + 4, 130, l, 104});
    Pen fold = pen.in(b.shirt);
    fold.line(100 - b.waist + 6, 150, 100 - b.waist + 10, hem - 4, 1);
    fold.line(100 + b.waist - 6, 150, 100 + b.waist - 10, hem - 4, 1);
    if (male) {
        // A round ribbed collar and a short button placket.
        pen.in(b.trim).arc(100, 88, 11, 0.15 * M_PI, 0.85 * M_PI, 5);
        pen.in(b.trim).line(100, 99, 100, 116, 1.5);
        for (double y : {104.0, 112.0}) pen.in(kWhite).ellipse(100, y, 1.6, 1.6);
    } else {
        // A scooped neckline edged in lace, a sash and its bow.
        pen.in(kSkin).ellipse(100, 94, 12, 10, 0, M_PI);
        pen.in(b.trim).arc(100, 94, 12, 0, M_PI, 4);
        pen.in(b.trim).box(100 - b.waist - 1, 164, 2 * b.waist + 2, 6, 2);
        pen.in(b.trim).polygon({100, 167, 90, 161, 90, 173});
        pen.in(b.trim).polygon({100, 167, 110, 161, 110, 173});
    }
}

void draw_base_top(Canvas& canvas, bool male) { draw_base_top(Pen(canvas, kWhite), male); }

void draw_body(Canvas& canvas, bool male, Colour hair) {
    const FigureBuild b = figure_build(male);
    Pen skin(canvas, kSkin);
    if (!male) {
        // Long hair falling behind the shoulders in waves.
        std::vector<double> xy = {70, 40, 130, 40, 134, 90, 132, 128};
        for (int i = 0; i <= 8; ++i) {
            xy.push_back(130 - i * 7.5);
            xy.push_back(i % 2 ? 138 : 130);
        }
        xy.insert(xy.end(), {68, 90});
        skin.in(hair).polygon(xy);
    }
    const double l = 100 - b.shoulder, r = 100 + b.shoulder;
    skin.limb(l + 2, 108, l - 12, 226, b.arm);
    skin.limb(r - 2, 108, r + 12, 226, b.arm);
    skin.ellipse(l - 12, 232, b.arm / 2, b.arm / 2);
    skin.ellipse(r + 12, 232, b.arm / 2, b.arm / 2);
    const double knee = male ? 14 : 12;
    skin.limb(100 - knee, 205, 100 - knee, 380, b.leg);
    skin.limb(100 + knee, 205, 100 + knee, 380, b.leg);
    skin.ellipse(100 - knee - 4, 388, male ? 14 : 11, male ? 8 : 6);
    skin.ellipse(100 + knee + 4, 388, male ? 14 : 11, male ? 8 : 6);
    skin.box(male ? 91 : 94, 74, male ? 18 : 12, 30, 4);
    draw_base_bottom(canvas, male);
    if (male) {
        skin.ellipse(70, 56, 5, 8);
        skin.ellipse(130, 56, 5, 8);
    }
    skin.ellipse(100, 52, b.head_rx, 31);
    if (!male) {
        // Rosy cheeks.
        cairo_t* cr = canvas.cairo();
        for (double x : {84.0, 116.0}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, 66, 4.5, 0, 2 * M_PI);
        }
        cairo_set_source_rgba(cr, 0.95, 0.45, 0.5, 0.35);
        cairo_fill(cr);
    }
}

// The hair over the head: a cap of hair whose fringe ends high on the
// forehead, well above the brows that come with the eyes.
constexpr int kHairX = 60, kHairY = 6, kHairW = 80, kHairH = 88;

void draw_body(Canvas& canvas, bool male) { draw_body(canvas, male, figure_build(male).hair); }

// The bow is the heroine's own: other women drawn on her figure go without it.
void draw_hair(Canvas& canvas, bool male, Colour hair, bool bow) {
    const FigureBuild b = figure_build(male);
    Pen pen(canvas, hair);
    std::vector<double> xy;
    const double rx = b.head_rx + 3;
    for (int i = 0; i <= 16; ++i) {
        const double a = M_PI + M_PI * i / 16;
        xy.push_back(100 + rx * std::cos(a));
        xy.push_back(49 + 31 * std::sin(a));
    }
    if (male) {
        // Sideburns by the ears and a fringe swept to the right from a parting.
        xy.insert(xy.end(), {133, 52, 131, 60, 127, 60, 126, 44, 118, 38, 108, 40, 98, 35, 90, 39, 80, 37, 75, 44,
                             73, 60, 69, 60, 67, 52});
    } else {
        // Locks down both cheeks and a fringe parted to the left.
        xy.insert(xy.end(), {132, 60, 130, 80, 124, 86, 125, 46, 116, 36, 104, 40, 92, 35, 84, 40, 76, 38, 75, 86,
                             70, 80, 68, 60});
    }
    pen.polygon(xy);
    Pen streak = pen.in(hair.scaled(1.35));
    if (male) {
        streak.line(92, 24, 110, 30, 1.5);
        streak.line(84, 28, 96, 32, 1.5);
    } else {
        streak.line(88, 24, 108, 28, 1.5);
        streak.line(110, 24, 122, 34, 1.5);
        if (bow) {
            // A bow in the left lock at the temple, above the ear: below every hat's band, brim and
            // ring, wholly under the hood and the bonnet that come down round the face.
            Pen ribbon = pen.in({0.9, 0.3, 0.5});
            ribbon.polygon({70, 51, 63, 46.5, 63, 55.5});
            ribbon.polygon({70, 51, 77, 46.5, 77, 55.5});
            ribbon.ellipse(70, 51, 2.5, 2.5);
        }
    }
}

void draw_hair(Canvas& canvas, bool male) { draw_hair(canvas, male, figure_build(male).hair, true); }

void draw_face(Canvas& canvas) {
    Pen dark(canvas, {0.2, 0.15, 0.12});
    dark.ellipse(18.5, 21, 3, 3);
    dark.ellipse(33.5, 21, 3, 3);
    dark.line(26, 26, 25, 32, 2);
    cairo_t* cr = canvas.cairo();
    cairo_arc(cr, 26, 36, 6, 0.25 * M_PI, 0.75 * M_PI);
    cairo_set_source_rgb(cr, 0.7, 0.25, 0.25);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// Where a wear lies on the 200 x 400 figure and how it is drawn in its own
// picture (coordinates inside the picture).
struct Garment {
    int x, y, w, h;
    std::function<void(Pen&, const std::string& name, int w, int h)> draw;
};

void shoes(Pen& pen, const std::string& name, int, int h) {
    for (double cx : {26.0, 54.0}) {
        const double out = cx < 40 ? -4 : 4;
        if (has(name, "boot")) {
            pen.box(cx - 13, 0, 26, h - 8, 4);
            pen.box(cx - 14 + out, h - 16, 28, 14, 6);
            if (has(name, "iron")) pen.in(kIron).box(cx - 2 + out * 2, h - 16, 14, 14, 6);
            if (has(name, "royal")) pen.in(kGold).box(cx - 13, 4, 26, 7, 2);
            if (has(name, "guard")) pen.in(kIron).box(cx - 5, 16, 10, 8, 2);
            if (has(name, "wader") || has(name, "rubber")) pen.line(cx - 12, 12, cx + 12, 12, 2);
        } else if (has(name, "sandal")) {
            pen.box(cx - 14 + out, h - 8, 28, 6, 3);
            pen.line(cx - 10 + out, h - 14, cx + 10 + out, h - 8, 3);
            pen.line(cx + 10 + out, h - 14, cx - 10 + out, h - 8, 3);
        } else {
            pen.box(cx - 14 + out, h - 18, 28, 16, 7);
            if (has(name, "deck")) pen.in(kWhite).box(cx - 14 + out, h - 6, 28, 4, 2);
            if (has(name, "slipper") || has(name, "night")) pen.in(has(name, "royal") ? kGold : kWhite).ellipse(cx + out, h - 16, 5, 3);
        }
    }
}

void legs(Pen& pen, const std::string& name, int w, int h) {
    if (has(name, "skirt") || has(name, "gown")) {
        const double hem = has(name, "gown") ? h - 4 : h * 0.62;
        const double flare = has(name, "gown") ? 2 : 8;
        pen.polygon({w * 0.2, 4, w * 0.8, 4, w - flare, hem, flare, hem});
        if (has(name, "pleat")) {
            for (int i = 1; i < 6; ++i) pen.line(w * (0.2 + 0.1 * i), 8, flare + (w - 2 * flare) * i / 6.0, hem - 2, 1.2);
        }
        if (has(name, "ruffle")) {
            for (double x = flare + 6; x < w - flare; x += 11) pen.ellipse(x, hem, 6, 5);
        }
        if (has(name, "apron")) pen.in(kWhite).box(w * 0.3, 10, w * 0.4, hem * 0.8, 4);
        if (has(name, "star")) {
            for (int i = 0; i < 7; ++i) pen.in(kSilver).star(w * (0.25 + 0.08 * i), 30 + (i % 3) * 30 + i * 4.0, 5);
        }
        if (has(name, "sailor")) {
            pen.in(kWhite).line(flare + 2, hem - 10, w - flare - 2, hem - 10, 3);
            pen.in(kWhite).line(flare + 1, hem - 4, w - flare - 1, hem - 4, 3);
        }
        if (has(name, "guard")) pen.in(kGold).box(flare, hem - 10, w - 2 * flare, 8, 2);
        if (has(name, "marsh")) {
            for (double x = flare + 6; x < w - flare - 4; x += 9) pen.line(x, hem - 2, x + 3, hem - 22, 1.5);
        }
        if (has(name, "field")) {
            pen.in({0.75, 0.3, 0.25}).box(w * 0.3, 30, 14, 14, 2);
            pen.in({0.35, 0.5, 0.7}).box(w * 0.55, 60, 14, 14, 2);
        }
        if (has(name, "canvas")) {
            pen.box(w * 0.26, 36, 14, 16, 2);
            pen.box(w * 0.58, 36, 14, 16, 2);
        }
        if (has(name, "royal")) {
            pen.in(kWhite).box(3, hem - 14, w - 6.0, 12, 3);
            for (double x = 12; x < w - 8; x += 12) pen.in({0.1, 0.1, 0.1}).ellipse(x, hem - 8, 1.5, 2.5);
        }
        pen.box(w * 0.2, 2, w * 0.6, 8, 3);
        return;
    }
    const double hem = has(name, "breeches") ? 104 : 182;
    if (has(name, "bell")) {
        pen.polygon({14, 4, 74, 4, 70, 130, 82, 182, 48, 182, 44, 46, 40, 182, 6, 182, 18, 130});
    } else {
        pen.polygon({14, 4, 74, 4, 72, hem, 46, hem, 44, 46, 42, hem, 16, hem});
    }
    pen.box(14, 2, 60, 10, 3);
    if (has(name, "breeches")) {
        const Colour cuff = has(name, "royal") ? kGold : has(name, "guard") ? kRed : kWhite;
        pen.in(cuff).box(15, hem - 10, 28, 9, 3);
        pen.in(cuff).box(45, hem - 10, 28, 9, 3);
    }
    if (has(name, "navy") || has(name, "royal")) {
        pen.in(kGold).line(17, 14, 17, hem - 12, 3);
        pen.in(kGold).line(71, 14, 71, hem - 12, 3);
    }
    if (has(name, "wader")) {
        pen.in(kLeather).box(20, 12, 6, 20, 2);
        pen.in(kLeather).box(62, 12, 6, 20, 2);
    }
    if (has(name, "overalls")) {
        pen.box(30, 14, 28, 30, 3);
        pen.in(kGold).ellipse(32, 18, 3, 3);
        pen.in(kGold).ellipse(56, 18, 3, 3);
        pen.line(16, 120, 42, 120, 1.2);
        pen.line(46, 120, 72, 120, 1.2);
    }
    if (has(name, "cord")) {
        for (double x : {22.0, 30.0, 38.0, 52.0, 60.0, 68.0}) pen.line(x, 16, x, 176, 1);
    } else if (has(name, "tweed")) {
        for (double y = 24; y < 180; y += 16) pen.line(18, y, 70, y, 1);
    } else if (has(name, "dress")) {
        pen.line(29, 20, 29, 178, 1.2);
        pen.line(59, 20, 59, 178, 1.2);
    }
}

// A top reaches up to the neck and out past the shoulders, so that the
// starting shirt stays wholly under it; one with sleeves replaces the shirt,
// so its neckline bares the chest and not the shirt's collar.
void torso(Pen& pen, const std::string& name, bool sleeves, double bottom) {
    if (sleeves) {
        cairo_t* cr = pen.cr();
        cairo_move_to(cr, 55, -6);
        cairo_line_to(cr, 69, -6);
        cairo_line_to(cr, 62, 22);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, kSkin.r, kSkin.g, kSkin.b);
        cairo_fill(cr);
        pen.polygon({26, -1, 14, 7, 6, 78, 22, 84, 38, 30});
        pen.polygon({98, -1, 110, 7, 118, 78, 102, 84, 86, 30});
    }
    pen.polygon({22, 6, 30, 1, 55, -6, 62, 22, 69, -6, 94, 1, 102, 6, 94, bottom, 30, bottom});
    if (has(name, "stripe")) {
        for (double y = 28; y < bottom - 4; y += 12) pen.line(34, y, 90, y, 2.5);
    }
    if (has(name, "embroider")) {
        for (double y = 30; y < bottom - 10; y += 18) pen.in(kWhite).ellipse(62, y, 4, 4);
    }
    if (has(name, "vest") || has(name, "waistcoat")) {
        for (double y = 36; y < bottom - 8; y += 16) pen.in({0.85, 0.75, 0.3}).ellipse(62, y, 2.5, 2.5);
    }
    if (has(name, "corset") || has(name, "bodice")) {
        for (double y = 30; y < bottom - 10; y += 14) {
            pen.line(56, y, 68, y + 10, 1.5);
            pen.line(68, y, 56, y + 10, 1.5);
        }
    }
    if (has(name, "crest") || has(name, "tunic")) {
        pen.in(kRed).polygon({50, 40, 74, 40, 74, 58, 62, 72, 50, 58});
        pen.in(kGold).line(62, 44, 62, 64, 2.5);
        pen.in(kGold).line(54, 52, 70, 52, 2.5);
    }
    if (has(name, "oilskin")) {
        for (double y = 34; y < bottom - 8; y += 18) pen.in(kLeather).box(58, y, 8, 4, 1);
    }
    if (has(name, "smock")) {
        for (double x = 44; x <= 80; x += 6) pen.line(x, 26, x, 42, 1.2);
    }
    if (has(name, "sailor")) {
        if (!has(name, "blouse")) {
            for (double y = 50; y < bottom - 4; y += 12) pen.in(kNavy).line(34, y, 90, y, 2.5);
        }
        pen.in(kNavy).polygon({38, -3, 55, -6, 69, -6, 86, -3, 90, 30, 62, 46, 34, 30});
        pen.in(kWhite).line(42, 10, 62, 38, 1.5);
        pen.in(kWhite).line(82, 10, 62, 38, 1.5);
        pen.in(kRed).polygon({56, 40, 68, 40, 66, 58, 62, 52, 58, 58});
    }
    if (has(name, "captain")) {
        for (double y = 36; y < bottom - 8; y += 18) {
            pen.in(kGold).ellipse(52, y, 3, 3);
            pen.in(kGold).ellipse(72, y, 3, 3);
        }
        pen.in(kGold).box(17, 0, 18, 7, 2);
        pen.in(kGold).box(89, 0, 18, 7, 2);
    }
    if (has(name, "star")) {
        for (int i = 0; i < 5; ++i) pen.in(kSilver).star(44 + 9.0 * i, 44 + (i % 2) * 26.0, 6);
    }
    if (has(name, "doublet") || has(name, "ermine")) {
        pen.in(kWhite).box(30, bottom - 12, 64, 10, 3);
        pen.in(kWhite).polygon({49, -5, 62, 26, 75, -5, 69, -6, 62, 16, 55, -6});
        for (double x = 36; x < 92; x += 10) pen.in({0.1, 0.1, 0.1}).ellipse(x, bottom - 7, 1.5, 2.5);
        pen.in(kGold).line(62, 30, 62, bottom - 14, 3);
    }
    if (sleeves && !has(name, "blouse") && !has(name, "sailor") && !has(name, "doublet")) {
        pen.in(kWhite).polygon({55, -6, 62, 22, 57, 25, 50, -4});
        pen.in(kWhite).polygon({69, -6, 62, 22, 67, 25, 74, -4});
    }
}

void top(Pen& pen, const std::string& name, int w, int h) {
    if (has(name, "apron")) {
        // A linen shirt under the leather bib and its straps.
        Pen shirt = pen.in({0.85, 0.82, 0.74});
        torso(shirt, "", true, 118);
        pen.box(36, 30, 52, h - 32.0, 4);
        pen.line(40, 32, 30, 4, 4);
        pen.line(84, 32, 94, 4, 4);
        pen.in(kIron).box(52, 60, 20, 14, 2);
        return;
    }
    if (has(name, "cape")) {
        // Closed at the neck and wide at the shoulders, over the arms' tops.
        pen.polygon({55, -6, 69, -6, 106, 4, w - 2.0, h - 8.0, 2, h - 8.0, 18, 4});
        pen.in(kLeather).box(56, -2, 12, 6, 2);
        return;
    }
    const bool sleeveless = has(name, "vest") || has(name, "waistcoat") || has(name, "corset") || has(name, "bodice");
    torso(pen, name, !sleeveless, has(name, "tunic") ? 124 : 118);
}

void dress(Pen& pen, const std::string& name, int w, int h) {
    pen.polygon({30, 112, 94, 112, w - 4.0, h - 6.0, 4, h - 6.0});
    torso(pen, name, true, 118);
}

void coat(Pen& pen, const std::string&, int, int h) {
    pen.polygon({28, 6, 4, 138, 24, 144, 44, 44});
    pen.polygon({112, 6, 136, 138, 116, 144, 96, 44});
    pen.polygon({28, 6, 56, 6, 70, 60, 84, 6, 112, 6, 122, h - 4.0, 18, h - 4.0});
    pen.line(70, 60, 70, h - 6.0, 1.5);
    pen.line(56, 6, 62, 60, 2);
    pen.line(84, 6, 78, 60, 2);
    for (double y = 80; y < h - 20; y += 28) pen.in({0.2, 0.2, 0.2}).ellipse(76, y, 3, 3);
}

void hat(Pen& pen, const std::string& name, int w, int h) {
    const double cx = w / 2.0;
    if (has(name, "helmet")) {
        pen.ellipse(cx, 38, 31, 32, M_PI, 2 * M_PI);
        pen.box(cx - 33, 34, 66, 8, 3);
        pen.in(kRed).ellipse(cx, 11, 7, 9);
    } else if (has(name, "beret")) {
        pen.ellipse(cx - 4, 30, 34, 13);
        pen.box(cx - 2, 12, 5, 8, 2);
        pen.in(kRed).ellipse(cx + 22, 28, 5, 5);
    } else if (has(name, "hood")) {
        pen.arc(cx, 54, 33, 0.93 * M_PI, 2.07 * M_PI, 20);
        pen.polygon({cx - 10, 22, cx, 2, cx + 10, 22});
    } else if (has(name, "kerchief")) {
        pen.ellipse(cx, 42, 33, 26, M_PI, 2 * M_PI);
        pen.ellipse(cx + 32, 44, 7, 6);
        pen.polygon({cx + 34, 46, cx + 44, 60, cx + 30, 58});
        for (double x = cx - 20; x <= cx + 20; x += 10) pen.in(kWhite).ellipse(x, 30, 3, 3);
    } else if (has(name, "sailor")) {
        pen.box(cx - 26, 22, 52, 16, 4);
        pen.ellipse(cx, 22, 32, 8);
        pen.in(kNavy).box(cx - 26, 32, 52, 6, 2);
        // The ribbons hang from the band's end beside the head, clear of the face.
        pen.in(kNavy).line(cx + 28, 36, cx + 42, 58, 3);
        pen.in(kNavy).line(cx + 26, 38, cx + 35, 62, 3);
    } else if (has(name, "goggle")) {
        pen.in(kLeather).box(cx - 33, 28, 66, 8, 3);
        for (double x : {cx - 14, cx + 14}) {
            pen.in(kGold).ellipse(x, 28, 11, 10);
            pen.in({0.55, 0.75, 0.8}).ellipse(x, 28, 7, 6);
        }
    } else if (has(name, "captain")) {
        pen.box(cx - 30, 14, 60, 24, 8);
        pen.in({0.12, 0.12, 0.15}).ellipse(cx, 37, 32, 6, 0, M_PI);
        pen.in(kWhite).box(cx - 30, 30, 60, 6, 2);
        pen.in(kGold).star(cx, 22, 7);
    } else if (has(name, "tiara")) {
        pen.in(kSilver).arc(cx, 50, 30, 1.15 * M_PI, 1.85 * M_PI, 6);
        pen.in(kSilver).star(cx, 18, 9);
        pen.in(kSilver).star(cx - 18, 26, 6);
        pen.in(kSilver).star(cx + 18, 26, 6);
    } else if (has(name, "royal")) {
        pen.in(kGold).polygon({cx - 30, 40, cx - 30, 10, cx - 18, 24, cx - 8, 4, cx, 20, cx + 8, 4, cx + 18, 24,
                               cx + 30, 10, cx + 30, 40});
        pen.in(kRed).ellipse(cx, 32, 4, 4);
        pen.in({0.2, 0.5, 0.9}).ellipse(cx - 16, 32, 3.5, 3.5);
        pen.in({0.2, 0.7, 0.35}).ellipse(cx + 16, 32, 3.5, 3.5);
    } else if (has(name, "top_hat")) {
        pen.box(cx - 20, 0, 40, 38, 2);
        pen.ellipse(cx, 38, 38, 6);
        pen.in({0.6, 0.1, 0.1}).box(cx - 20, 28, 40, 6, 1);
    } else if (has(name, "bowler")) {
        pen.ellipse(cx, 36, 27, 26, M_PI, 2 * M_PI);
        pen.ellipse(cx, 37, 36, 5);
    } else if (has(name, "bonnet")) {
        pen.arc(cx, 52, 33, M_PI, 2 * M_PI, 20);  // a ring round the face, which stays seen
        // The ribbon hangs by the cheek, clear of the eyes.
        pen.in(kWhite).line(cx - 36, 52, cx - 26, h - 2.0, 3);
    } else if (has(name, "crown")) {
        const Colour petals[] = {{0.95, 0.5, 0.6}, {0.98, 0.9, 0.4}, {0.6, 0.6, 0.98}};
        for (int i = 0; i < 7; ++i) {
            const double a = M_PI * (1.1 + 0.8 * i / 6.0);
            pen.in(petals[i % 3]).ellipse(cx + 32 * std::cos(a), 50 + 30 * std::sin(a), 6, 6);
        }
    } else if (has(name, "cap")) {
        pen.ellipse(cx, 40, 31, 22, M_PI, 2 * M_PI);
        if (has(name, "lace")) {
            for (double x = cx - 28; x <= cx + 28; x += 8) pen.in(kWhite).ellipse(x, 40, 4, 3);
        } else {
            pen.ellipse(cx + 22, 40, 20, 4);
        }
    } else {
        pen.ellipse(cx, 34, 24, 20, M_PI, 2 * M_PI);
        pen.ellipse(cx, 35, w / 2.0 - 2, 7);
        if (has(name, "feather")) pen.in({0.95, 0.9, 0.6}).ellipse(cx + 18, 16, 6, 16);
        if (has(name, "harvest")) pen.in(kRed).box(cx - 23, 26, 46, 6, 2);
    }
}

Garment accessory(const std::string& name) {
    if (has(name, "keys")) {
        return {50, 196, 36, 44, [](Pen& p, const std::string&, int, int) {
                    p.in(kIron).arc(18, 10, 7, 0, 2 * M_PI, 4);
                    for (double x : {10.0, 18.0, 26.0}) {
                        p.in(kGold).line(18, 14, x, 34, 3);
                        p.in(kGold).ellipse(x, 36, 4, 4);
                    }
                }};
    }
    if (has(name, "lantern")) {
        return {22, 226, 48, 72, [](Pen& p, const std::string&, int, int) {
                    p.in(kIron).line(24, 4, 24, 18, 2);
                    p.in(kIron).box(10, 16, 28, 44, 4);
                    p.in({1.0, 0.88, 0.4}).box(15, 22, 18, 32, 3);
                    p.in(kIron).ellipse(24, 64, 14, 5);
                }};
    }
    if (has(name, "bag")) {
        return {48, 100, 92, 132, [](Pen& p, const std::string&, int, int) {
                    p.in(kLeather).line(88, 4, 22, 96, 5);
                    p.box(2, 90, 42, 38, 8);
                    p.in(kLeather).box(2, 90, 42, 12, 5);
                    p.in({0.95, 0.85, 0.4}).ellipse(22, 86, 6, 4);
                }};
    }
    if (has(name, "basket")) {
        return {14, 206, 64, 62, [](Pen& p, const std::string&, int, int) {
                    for (double x : {16.0, 26.0, 38.0, 48.0}) p.in({0.95, 0.82, 0.3}).ellipse(x, 26, 4, 9);
                    p.in(kLeather).arc(32, 34, 22, M_PI, 2 * M_PI, 4);
                    p.in({0.78, 0.58, 0.3}).polygon({6, 32, 58, 32, 52, 60, 12, 60});
                    p.line(10, 44, 54, 44, 1.2);
                }};
    }
    if (has(name, "spyglass")) {
        return {8, 196, 70, 44, [](Pen& p, const std::string&, int, int) {
                    p.in(kGold).polygon({4, 30, 40, 14, 44, 24, 8, 40});
                    p.in(kLeather).polygon({40, 12, 66, 2, 68, 12, 44, 26});
                    p.in(kGold).ellipse(66, 7, 3, 6);
                }};
    }
    if (has(name, "hammer")) {
        return {16, 176, 54, 90, [](Pen& p, const std::string&, int, int) {
                    p.in(kLeather).line(30, 18, 30, 86, 6);
                    p.in(kIron).box(10, 4, 40, 18, 3);
                }};
    }
    if (has(name, "bracelet")) {
        return {34, 204, 24, 18, [](Pen& p, const std::string&, int, int) {
                    p.in({0.8, 0.48, 0.25}).arc(12, 9, 8, 0, 2 * M_PI, 5);
                }};
    }
    if (has(name, "compass")) {
        return {62, 104, 34, 62, [](Pen& p, const std::string&, int, int) {
                    p.in(kGold).line(30, 2, 17, 30, 1.5);
                    p.in(kGold).ellipse(17, 44, 14, 14);
                    p.in(kWhite).ellipse(17, 44, 10, 10);
                    p.in(kRed).polygon({17, 36, 20, 44, 17, 52, 14, 44});
                }};
    }
    if (has(name, "pendant")) {
        return {78, 84, 44, 56, [](Pen& p, const std::string&, int, int) {
                    p.in(kSilver).arc(22, 2, 18, 0.15 * M_PI, 0.85 * M_PI, 3);
                    p.in({0.98, 0.9, 0.45}).ellipse(22, 34, 11, 11);
                    p.in({0.3, 0.28, 0.6}).ellipse(27, 31, 9, 9);
                }};
    }
    if (has(name, "shell")) {
        return {78, 84, 44, 34, [](Pen& p, const std::string&, int, int) {
                    const Colour shells[] = {{0.98, 0.75, 0.7}, {0.98, 0.92, 0.8}, {0.7, 0.85, 0.95}};
                    for (int i = 0; i <= 6; ++i) {
                        const double a = M_PI * (0.1 + 0.8 * i / 6.0);
                        const double x = 22 + 18 * std::cos(a), y = 6 + 22 * std::sin(a);
                        p.in(shells[i % 3]).polygon({x, y - 5, x + 5, y + 4, x - 5, y + 4});
                    }
                }};
    }
    if (has(name, "sceptre")) {
        return {26, 150, 40, 120, [](Pen& p, const std::string&, int, int) {
                    p.in(kGold).line(20, 20, 20, 116, 6);
                    p.in(kGold).ellipse(20, 16, 11, 11);
                    p.in(kRed).ellipse(20, 16, 6, 6);
                    p.in(kGold).star(20, 4, 5);
                }};
    }
    if (has(name, "scarf")) {
        // Knitted red with cream stripes and a fringe, so it stands out on any shirt.
        return {72, 72, 56, 80, [](Pen& p, const std::string&, int, int) {
                    const Colour wool{0.74, 0.16, 0.12}, stripe{0.98, 0.92, 0.76};
                    p.in(wool).box(2, 2, 52, 20, 8);
                    p.in(wool).box(30, 14, 14, 56, 4);
                    for (double y : {10.0, 34.0, 48.0, 62.0}) p.in(stripe).line(y < 20 ? 8 : 32, y, y < 20 ? 48 : 42, y, 2.5);
                    for (double x : {32.0, 35.0, 38.0, 41.0}) p.in(wool).line(x, 70, x, 77, 1.5);
                }};
    }
    if (has(name, "shawl")) {
        return {52, 86, 96, 76, [](Pen& p, const std::string&, int w, int h) {
                    p.polygon({2, 4, w - 2.0, 4, w / 2.0, h - 2.0});
                }};
    }
    if (has(name, "necklace") || has(name, "pearl")) {
        return {78, 84, 44, 34, [](Pen& p, const std::string&, int, int) {
                    for (int i = 0; i <= 8; ++i) {
                        const double a = M_PI * (0.1 + 0.8 * i / 8.0);
                        p.in(kWhite).ellipse(22 + 18 * std::cos(a), 6 + 22 * std::sin(a), 3.5, 3.5);
                    }
                }};
    }
    if (has(name, "watch")) {
        // Worn, not pinned on: tucked in a fob pocket well inside the waist of
        // the slimmer figure too, its chain looping up to a button of its own.
        return {96, 142, 32, 52, [](Pen& p, const std::string&, int, int) {
                    cairo_t* cr = p.cr();
                    const Colour chain = kGold.scaled(0.8);
                    cairo_move_to(cr, 7, 9);
                    cairo_curve_to(cr, 6, 24, 12, 26, 16, 26);
                    cairo_set_source_rgb(cr, chain.r, chain.g, chain.b);
                    cairo_set_line_width(cr, 1.8);
                    const double links[] = {2.2, 1.2};
                    cairo_set_dash(cr, links, 2, 0);
                    cairo_stroke(cr);
                    cairo_set_dash(cr, nullptr, 0, 0);
                    p.in(kGold).ellipse(7, 8, 2.6, 2.6);
                    p.in(kGold).arc(16, 26.5, 2.2, 0, 2 * M_PI, 3);
                    p.in(kGold).box(14.5, 27.5, 3, 3, 1);
                    p.in(kGold).ellipse(16, 35, 7, 7);
                    p.in(kWhite).ellipse(16, 35, 5, 5);
                    p.in(kIron).line(16, 35, 16, 31.5, 1);
                    p.in(kIron).line(16, 35, 18.5, 35, 1);
                    p.in(kLeather).box(7, 37, 18, 14, 3);
                    p.in(kLeather.scaled(1.5)).line(9, 39.5, 23, 39.5, 1);
                }};
    }
    if (has(name, "monocle")) {
        return {99, 43, 22, 40, [](Pen& p, const std::string&, int, int) {
                    p.line(11, 18, 16, 38, 1);
                    p.in({0.9, 0.78, 0.3}).ellipse(10, 10, 8, 8);
                    p.in({0.85, 0.95, 1.0}).ellipse(10, 10, 5.5, 5.5);
                }};
    }
    if (has(name, "cane") || has(name, "stick")) {
        return {140, 220, 32, 176, [](Pen& p, const std::string&, int, int h) {
                    p.line(8, 14, 14, h - 4.0, 5);
                    p.ellipse(16, 12, 12, 7, M_PI, 2 * M_PI);
                }};
    }
    if (has(name, "parasol") || has(name, "umbrella")) {
        return {126, 30, 74, 210, [](Pen& p, const std::string&, int w, int h) {
                    p.line(w / 2.0, 20, 28, h - 4.0, 3);
                    p.ellipse(w / 2.0, 44, w / 2.0 - 2, 40, M_PI, 2 * M_PI);
                }};
    }
    if (has(name, "fan")) {
        return {148, 196, 46, 40, [](Pen& p, const std::string&, int w, int h) {
                    p.polygon({6, h - 4.0, 2, 8, w / 2.0, 2, w - 2.0, 8});
                    for (double x : {12.0, 23.0, 34.0}) p.line(6, h - 4, x, 6, 1);
                }};
    }
    return {116, 120, 18, 18, [](Pen& p, const std::string&, int w, int h) { p.ellipse(w / 2.0, h / 2.0, 7, 7); }};
}

// Stacking rank of a group on the figure and the garment drawn for it.
struct GroupLook {
    int rank;
    Garment garment;
};

GroupLook look_of(const std::string& group, const std::string& name) {
    if (group == "shoes" || group == "feet") return {0, {60, 340, 80, 60, shoes}};
    if (group == "trousers" || group == "legs" || group == "skirts") return {0, {56, 196, 88, 186, legs}};
    if (group == "body" || group == "shirts" || group == "tops") return {1, {38, 94, 124, 126, top}};
    if (group == "dresses") return {1, {38, 94, 124, 290, dress}};
    if (group == "coats") return {2, {30, 90, 140, 210, coat}};
    if (group == "hats") return {3, {54, 0, 92, 62, hat}};
    if (group == "accessories") return {4, accessory(name)};
    throw DataError("hero.xml: wear " + name + " of group \"" + group + "\" has no place on the figure");
}

// The wear alone, as the purchase question shows it: what the garment's own
// drawing covers (a cap fills only the lower part of a hat's box), scaled to
// fit the square and centred in it.
constexpr int kPictureSize = 88;

std::string wear_picture(const Garment& g, const std::string& name, const Colour& colour) {
    constexpr int kRim = 12;
    Canvas trial(g.w + 2 * kRim, g.h + 2 * kRim);
    cairo_translate(trial.cairo(), kRim, kRim);
    Pen trial_pen(trial, colour);
    g.draw(trial_pen, name, g.w, g.h);
    int x0 = trial.width(), y0 = trial.height(), x1 = 0, y1 = 0;
    {
        const Canvas::Pixels drawn = trial.pixels();
        for (int y = 0; y < trial.height(); ++y) {
            for (int x = 0; x < trial.width(); ++x) {
                unsigned char rgba[4];
                drawn.at(x, y, rgba);
                if (rgba[3] < 16) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
        }
    }
    if (x1 <= x0 || y1 <= y0) throw DataError("hero.xml: wear " + name + " draws nothing");
    constexpr double kMargin = 6;
    Canvas canvas(kPictureSize, kPictureSize);
    const double room = kPictureSize - 2 * kMargin;
    const double w = x1 - x0, h = y1 - y0, scale = std::min(room / w, room / h);
    cairo_translate(canvas.cairo(), (kPictureSize - w * scale) / 2, (kPictureSize - h * scale) / 2);
    cairo_scale(canvas.cairo(), scale, scale);
    cairo_translate(canvas.cairo(), kRim - x0, kRim - y0);
    Pen pen(canvas, colour);
    g.draw(pen, name, g.w, g.h);
    return canvas.png();
}

void make_figure(const std::string& scene_name, const XMLNode& section, bool male, DataSet& data) {
    auto pictures = std::make_shared<bg::UISceneDescription>();
    pictures->set_dimensions(kPictureSize, kPictureSize);
    auto scene = std::make_shared<bg::UISceneDescription>();
    scene->set_dimensions(kWidth, kHeight);
    const std::string folder = "hero/" + scene_name + "/";

    Canvas body(kWidth, kHeight);
    draw_body(body, male);
    data.add_archive_file(folders::kTextures + folder + "body.png", body.png());
    scene->add_item(picture_item("body", folder + "body.png", 0, 0, kWidth, kHeight));

    Canvas shirt(kWidth, kHeight);
    draw_undershirt(shirt, male);
    data.add_archive_file(folders::kTextures + folder + "base_top.png", shirt.png());
    scene->add_item(picture_item("base_top", folder + "base_top.png", 0, 0, kWidth, kHeight));

    Canvas hair(kHairW, kHairH);
    cairo_translate(hair.cairo(), -kHairX, -kHairY);
    draw_hair(hair, male);
    data.add_archive_file(folders::kTextures + folder + "hair.png", hair.png());
    scene->add_item(picture_item("hair", folder + "hair.png", kHairX, kHairY, kHairW, kHairH));

    Canvas face(52, 52);
    draw_face(face);
    data.add_archive_file(folders::kTextures + folder + "face.png", face.png());
    scene->add_item(picture_item("face", folder + "face.png", kFaceX, kFaceY, kFaceSize, kFaceSize));

    std::vector<std::pair<int, bg::UISceneItem>> wears;
    const std::shared_ptr<XMLNode> list = section.child("wears");
    size_t index = 0;
    for (const auto& wear : list ? list->children() : XMLNode::Children()) {
        const std::string name = wear->attribute_string("name", "");
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
            throw DataError("hero.xml: bad wear name \"" + name + "\"");
        }
        const std::string group = wear->attribute_string("group", "");
        GroupLook look = look_of(group, name);
        if (wear->attribute_bool("worn_at_start", false)) {
            if (look.rank != 1) throw DataError("hero.xml: wear " + name + " worn at start is no top");
            const int x = look.garment.x, y = look.garment.y;
            look.garment.draw = [male, x, y](Pen& pen, const std::string&, int, int) {
                cairo_save(pen.cr());
                cairo_translate(pen.cr(), -x, -y);
                draw_base_top(pen, male);
                cairo_restore(pen.cr());
            };
        }
        const Garment& g = look.garment;
        // A see-through rim around the garment's box, so that nothing it draws
        // up to the box's edge shows cut there; at the figure's own edge (a hat's
        // top, a shoe's sole) there is no room for it, and the garment gives up
        // a couple of pixels there instead.
        constexpr int kRim = 12, kClear = 2;
        const int left = std::min(kRim, g.x), top = std::min(kRim, g.y);
        const int right = std::min(kRim, kWidth - g.x - g.w), bottom = std::min(kRim, kHeight - g.y - g.h);
        Canvas canvas(g.w + left + right, g.h + top + bottom);
        const double in_left = std::max(0, kClear - left), in_top = std::max(0, kClear - top);
        const double in_right = std::max(0, kClear - right), in_bottom = std::max(0, kClear - bottom);
        cairo_translate(canvas.cairo(), left + in_left, top + in_top);
        cairo_scale(canvas.cairo(), (g.w - in_left - in_right) / g.w, (g.h - in_top - in_bottom) / g.h);
        Colour colour = wear_colour(index++);
        collection_colour(wear->attribute_string("collection", ""), group, colour);
        Pen pen(canvas, colour);
        g.draw(pen, name, g.w, g.h);
        const std::string texture = folder + name + ".png";
        const std::string png = canvas.png();
        bg::UISceneItem item =
            picture_item(name, texture, g.x - left, g.y - top, g.w + left + right, g.h + top + bottom);
        item.hidden = 1;
        item.mask_name = scene_name + "/" + name + ".mask";
        data.add_archive_file(folders::kTextures + item.mask_name, alpha_mask(png, item));
        data.add_archive_file(folders::kTextures + texture, png);
        wears.emplace_back(look.rank, item);
        const std::string picture = folder + "pictures/" + name + ".png";
        data.add_archive_file(folders::kTextures + picture, wear_picture(g, name, colour));
        pictures->add_item(picture_item(name, picture, 0, 0, kPictureSize, kPictureSize));
    }
    std::stable_sort(wears.begin(), wears.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& wear : wears) scene->add_item(wear.second);
    add_scene(scene_name, scene, data);
    add_scene(std::string(male ? "male" : "female") + "_wear_pictures", pictures, data);
}

// The recipe of an art texture of data_src/art, found by its name.
std::shared_ptr<XMLNode> art_recipe(const std::string& sources, const std::string& texture) {
    for (const char* file : {"menus.xml"}) {
        const auto root = read_source_xml(sources + "/art/" + file);
        for (const auto& recipe : root ? root->children() : XMLNode::Children())
            if (recipe->attribute_string("name", "") == texture) return recipe;
    }
    throw DataError(std::string("art: no recipe for ") + texture);
}

// The first eyes, nose and mouth of a face scene, drawn at the face host's
// place and size exactly as the game puts the scene into the figure's host.
void draw_first_face(Canvas& canvas, const std::string& sources, const std::string& face_scene) {
    const auto scene = read_source_xml(sources + "/scenes/" + face_scene + ".xml");
    if (!scene) throw DataError("no scene " + face_scene);
    const double host_x = kFaceX, host_y = kFaceY, host_size = kFaceSize;
    const double scale = host_size / scene->attribute_int("width", 140);
    cairo_t* cr = canvas.cairo();
    for (const auto& item : scene->children()) {
        const std::string name = item->attribute_string("name", "");
        if (name != "noses_0" && name != "lips_0" && name != "eyes_0") continue;
        cairo_save(cr);
        cairo_translate(cr, host_x + scale * item->attribute_int("x", 0), host_y + scale * item->attribute_int("y", 0));
        cairo_scale(cr, scale, scale);
        draw_shapes(canvas, *art_recipe(sources, item->attribute_string("texture", "")));
        cairo_restore(cr);
    }
}

// The intro's ruler is the hero's or heroine's figure in a long robe with a
// crown sitting on the hair, so the first figure a player meets has a face
// and looks as the figure does in the wardrobe.
// The king or queen who calls the builder: the figure's frame, but white hair
// (and a beard for the king), a gold crown and an ermine mantle, so the monarch
// never reads as the player's own hero.
void make_intro_figure(const std::string& sources, const std::string& texture, bool male, DataSet& data) {
    constexpr int kWide = 300, kHigh = 450;
    // Room above for the crown, which stands above the head.
    constexpr double kScale = 1.08, kTop = 10;
    const Colour white_hair{0.88, 0.88, 0.9};
    Canvas canvas(kWide, kHigh);
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    cairo_translate(cr, (kWide - kWidth * kScale) / 2, kTop);
    cairo_scale(cr, kScale, kScale);
    draw_body(canvas, male, white_hair);
    draw_base_top(canvas, male);
    draw_hair(canvas, male, white_hair, false);
    const Colour robe = male ? Colour{0.62, 0.14, 0.2} : Colour{0.45, 0.16, 0.58};
    cairo_save(cr);
    cairo_translate(cr, 38, 94);
    Pen pen(canvas, robe);
    dress(pen, "", 124, 290);
    pen.in(kGold).line(62, 30, 62, 110, 3);
    cairo_restore(cr);
    // The mantle rounds the robe's shoulders and hides the shirt's neckline.
    const double l = 100 - figure_build(male).shoulder, r = 100 + figure_build(male).shoulder;
    Pen ermine(canvas, kWhite);
    ermine.polygon({86, male ? 90.0 : 86.0, 114, male ? 90.0 : 86.0, r + 6, 96, r + 12, 112, r + 12, 128, 100, 138,
                    l - 12, 128, l - 12, 112, l - 6, 98});
    Pen spots = ermine.in({0.12, 0.1, 0.1});
    for (const auto& at : {std::make_pair(l - 2, 116.0), std::make_pair(l + 14, 126.0), std::make_pair(86.0, 112.0),
                           std::make_pair(114.0, 112.0), std::make_pair(r - 14, 126.0), std::make_pair(r + 2, 116.0)})
        spots.box(at.first - 1.5, at.second - 3, 3, 6, 1.5);
    if (male) Pen(canvas, white_hair).polygon({74, 60, 80, 74, 92, 82, 108, 82, 120, 74, 126, 60, 124, 84, 112, 102,
                                                100, 108, 88, 102, 76, 84});
    draw_first_face(canvas, sources, male ? "tarvo_face" : "tarvina_face");
    cairo_save(cr);
    cairo_translate(cr, 54, male ? -6 : -4);
    Pen crown(canvas, kGold);
    hat(crown, "royal", 92, 62);
    cairo_restore(cr);
    cairo_restore(cr);
    data.add_archive_file(folders::kTextures + texture, canvas.png());
}

// How far right of the hero's the heroine's head stands in her bust; the
// scenes place her face host as far right of his.
constexpr double kHeroineBustShift = 4;

// The editors' and the main menu's bust is the figure's own head and
// shoulders in its own shirt, enlarged so that the figure's face host lands
// on the bust's 140 px one at (44, 56), the heroine's at (48, 56): one look
// of the player everywhere. The editors' bust reaches further down the shirt
// than the menu's: it stands the height of the board's column of choices
// beside it.
void make_bust(const std::string& texture, bool male, int height, DataSet& data) {
    // Wide enough that the hero's ears and the heroine's hair keep a margin
    // inside the frame, and high enough above the hair.
    constexpr int kBustWidth = 228;
    // The heroine's bow reaches past her hair on the left: her head stands
    // further right, so the bow keeps as much room from the frame as her hair
    // does on the other side.
    const double host_x = male ? 44 : 44 + kHeroineBustShift;
    constexpr double kHostY = 56, kHostSize = 140;
    constexpr double kFigureHostX = kFaceX, kFigureHostY = kFaceY, kFigureHostSize = kFaceSize;
    constexpr double kFrameInset = 5, kFrameRadius = 36, kFrameLine = 6;
    Canvas canvas(kBustWidth, height);
    cairo_t* cr = canvas.cairo();
    // A portrait in its frame: where the frame cuts the shoulders it reads as
    // the picture's edge, not as a body cut off.
    rounded_rect(cr, kFrameInset, kFrameInset, kBustWidth - 2 * kFrameInset, height - 2 * kFrameInset,
                 kFrameRadius);
    cairo_pattern_t* backdrop = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(backdrop, 0, 0.96, 0.9, 0.76);
    cairo_pattern_add_color_stop_rgb(backdrop, 1, 0.8, 0.68, 0.48);
    cairo_set_source(cr, backdrop);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(backdrop);
    cairo_save(cr);
    cairo_clip(cr);
    const double scale = kHostSize / kFigureHostSize;
    cairo_translate(cr, host_x - kFigureHostX * scale, kHostY - kFigureHostY * scale);
    cairo_scale(cr, scale, scale);
    draw_body(canvas, male);
    draw_base_top(canvas, male);
    draw_hair(canvas, male);
    cairo_restore(cr);
    rounded_rect(cr, kFrameInset, kFrameInset, kBustWidth - 2 * kFrameInset, height - 2 * kFrameInset,
                 kFrameRadius);
    cairo_set_source_rgb(cr, 0.55, 0.38, 0.14);
    cairo_set_line_width(cr, kFrameLine);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.93, 0.78, 0.42);
    cairo_set_line_width(cr, kFrameLine / 3);
    cairo_stroke(cr);
    data.add_archive_file(folders::kTextures + texture, canvas.png());
}

} // namespace

void make_hero_figures(const std::string& sources, DataSet& data) {
    const auto hero = read_source_xml(sources + "/xml/common/hero.xml");
    for (const bool male : {true, false}) {
        const std::shared_ptr<XMLNode> section = hero->child(male ? "male" : "female");
        if (!section) throw DataError(std::string("hero.xml: no ") + (male ? "male" : "female") + " section");
        make_figure(male ? "tarvo" : "tarvina", *section, male, data);
        make_intro_figure(sources, male ? "intro/king.png" : "intro/woman.png", male, data);
        make_bust(male ? "editor/male.png" : "editor/female.png", male, 344, data);
        make_bust(male ? "menu/bust_male.png" : "menu/bust_female.png", male, 272, data);
    }
}

} // namespace demo_data
