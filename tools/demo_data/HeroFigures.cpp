// The hero's and the heroine's figures: a body, a face host and one picture
// per wear of the catalogue, each drawn from the wear's group and name so a
// wear added to hero.xml gets a picture without more work.
#include "Art.h"
#include "Generator.h"
#include "Scenes.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace demo_data {

namespace {

namespace bg = kx::base_game;
using kx::xml_parser::XMLNode;

constexpr int kWidth = 200;
constexpr int kHeight = 400;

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

    void polygon(std::initializer_list<double> xy) {
        auto p = xy.begin();
        cairo_move_to(cr_, p[0], p[1]);
        for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr_, p[i], p[i + 1]);
        cairo_close_path(cr_);
        paint();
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
const Colour kUnder{0.72, 0.72, 0.74};

void draw_body(Canvas& canvas, bool male) {
    Pen skin(canvas, kSkin);
    if (!male) skin.in({0.45, 0.28, 0.16}).box(66, 20, 68, 100, 30);  // long hair behind
    skin.limb(60, 108, 46, 226, 16);
    skin.limb(140, 108, 154, 226, 16);
    skin.ellipse(46, 232, 8, 8);
    skin.ellipse(154, 232, 8, 8);
    skin.limb(86, 205, 86, 380, 24);
    skin.limb(114, 205, 114, 380, 24);
    skin.ellipse(82, 388, 14, 8);
    skin.ellipse(118, 388, 14, 8);
    skin.box(92, 74, 16, 30, 4);
    skin.polygon({64, 100, 136, 100, 130, 212, 70, 212});
    Pen under = skin.in(kUnder);
    under.polygon({72, 116, 128, 116, 128, 206, 72, 206});
    under.polygon({70, 200, 130, 200, 130, 236, 102, 236, 100, 222, 98, 236, 70, 236});
    skin.ellipse(100, 52, 30, 31);
    const Colour hair = male ? Colour{0.35, 0.22, 0.12} : Colour{0.45, 0.28, 0.16};
    skin.in(hair).ellipse(100, 46, 31, 26, M_PI, 2 * M_PI);
}

void draw_face(Canvas& canvas) {
    Pen dark(canvas, {0.2, 0.15, 0.12});
    dark.ellipse(17, 22, 3.5, 4);
    dark.ellipse(35, 22, 3.5, 4);
    dark.line(26, 26, 24, 33, 2);
    cairo_t* cr = canvas.cairo();
    cairo_arc(cr, 26, 34, 9, 0.25 * M_PI, 0.75 * M_PI);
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
        } else if (has(name, "sandal")) {
            pen.box(cx - 14 + out, h - 8, 28, 6, 3);
            pen.line(cx - 10 + out, h - 14, cx + 10 + out, h - 8, 3);
            pen.line(cx + 10 + out, h - 14, cx - 10 + out, h - 8, 3);
        } else {
            pen.box(cx - 14 + out, h - 18, 28, 16, 7);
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
        pen.box(w * 0.2, 2, w * 0.6, 8, 3);
        return;
    }
    pen.polygon({14, 4, 74, 4, 72, 182, 46, 182, 44, 46, 42, 182, 16, 182});
    pen.box(14, 2, 60, 10, 3);
    if (has(name, "cord")) {
        for (double x : {22.0, 30.0, 38.0, 52.0, 60.0, 68.0}) pen.line(x, 16, x, 176, 1);
    } else if (has(name, "tweed")) {
        for (double y = 24; y < 180; y += 16) pen.line(18, y, 70, y, 1);
    } else if (has(name, "dress")) {
        pen.line(29, 20, 29, 178, 1.2);
        pen.line(59, 20, 59, 178, 1.2);
    }
}

void torso(Pen& pen, const std::string& name, bool sleeves, double bottom) {
    if (sleeves) {
        pen.polygon({26, 4, 6, 78, 22, 84, 36, 34});
        pen.polygon({98, 4, 118, 78, 102, 84, 88, 34});
    }
    pen.polygon({26, 4, 50, 4, 62, 24, 74, 4, 98, 4, 94, bottom, 30, bottom});
    if (has(name, "stripe")) {
        for (double y = 20; y < bottom - 4; y += 12) pen.line(34, y, 90, y, 2.5);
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
    if (sleeves && !has(name, "blouse")) {
        pen.in(kWhite).polygon({50, 4, 62, 24, 56, 26, 46, 6});
        pen.in(kWhite).polygon({74, 4, 62, 24, 68, 26, 78, 6});
    }
}

void top(Pen& pen, const std::string& name, int, int) {
    const bool sleeveless = has(name, "vest") || has(name, "waistcoat") || has(name, "corset") || has(name, "bodice");
    torso(pen, name, !sleeveless, 118);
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
    if (has(name, "top_hat")) {
        pen.box(cx - 20, 0, 40, 38, 2);
        pen.ellipse(cx, 38, 38, 6);
        pen.in({0.6, 0.1, 0.1}).box(cx - 20, 28, 40, 6, 1);
    } else if (has(name, "bowler")) {
        pen.ellipse(cx, 36, 27, 26, M_PI, 2 * M_PI);
        pen.ellipse(cx, 37, 36, 5);
    } else if (has(name, "bonnet")) {
        pen.arc(cx, 52, 36, M_PI, 2 * M_PI, 14);  // a ring round the face, which stays seen
        pen.in(kWhite).line(cx - 36, 52, cx - 10, h - 2.0, 3);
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
    }
}

Garment accessory(const std::string& name) {
    if (has(name, "scarf")) {
        return {72, 72, 56, 80, [](Pen& p, const std::string&, int, int) {
                    p.box(2, 2, 52, 20, 8);
                    p.box(30, 14, 14, 62, 4);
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
        return {106, 164, 28, 34, [](Pen& p, const std::string&, int, int) {
                    p.line(4, 4, 14, 16, 1.5);
                    p.in({0.9, 0.78, 0.3}).ellipse(16, 23, 9, 9);
                    p.in(kWhite).ellipse(16, 23, 6, 6);
                }};
    }
    if (has(name, "monocle")) {
        return {99, 38, 22, 40, [](Pen& p, const std::string&, int, int) {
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

void make_figure(const std::string& scene_name, const XMLNode& section, bool male, DataSet& data) {
    auto scene = std::make_shared<bg::UISceneDescription>();
    scene->set_dimensions(kWidth, kHeight);
    const std::string folder = "hero/" + scene_name + "/";

    Canvas body(kWidth, kHeight);
    draw_body(body, male);
    data.add_archive_file(folders::kTextures + folder + "body.png", body.png());
    scene->add_item(picture_item("body", folder + "body.png", 0, 0, kWidth, kHeight));

    Canvas face(52, 52);
    draw_face(face);
    data.add_archive_file(folders::kTextures + folder + "face.png", face.png());
    scene->add_item(picture_item("face", folder + "face.png", 74, 26, 52, 52));

    std::vector<std::pair<int, bg::UISceneItem>> wears;
    const std::shared_ptr<XMLNode> list = section.child("wears");
    size_t index = 0;
    for (const auto& wear : list ? list->children() : XMLNode::Children()) {
        const std::string name = wear->attribute_string("name", "");
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
            throw DataError("hero.xml: bad wear name \"" + name + "\"");
        }
        const GroupLook look = look_of(wear->attribute_string("group", ""), name);
        const Garment& g = look.garment;
        Canvas canvas(g.w, g.h);
        Pen pen(canvas, wear_colour(index++));
        g.draw(pen, name, g.w, g.h);
        const std::string texture = folder + name + ".png";
        const std::string png = canvas.png();
        bg::UISceneItem item = picture_item(name, texture, g.x, g.y, g.w, g.h);
        item.hidden = 1;
        item.mask_name = scene_name + "/" + name + ".mask";
        data.add_archive_file(folders::kTextures + item.mask_name, alpha_mask(png, item));
        data.add_archive_file(folders::kTextures + texture, png);
        wears.emplace_back(look.rank, item);
    }
    std::stable_sort(wears.begin(), wears.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& wear : wears) scene->add_item(wear.second);
    add_scene(scene_name, scene, data);
}

} // namespace

void make_hero_figures(const std::string& sources, DataSet& data) {
    const auto hero = read_source_xml(sources + "/xml/common/hero.xml");
    for (const bool male : {true, false}) {
        const std::shared_ptr<XMLNode> section = hero->child(male ? "male" : "female");
        if (!section) throw DataError(std::string("hero.xml: no ") + (male ? "male" : "female") + " section");
        make_figure(male ? "tarvo" : "tarvina", *section, male, data);
    }
}

} // namespace demo_data
