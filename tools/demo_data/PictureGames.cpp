// The pictures of the jigsaw and spot-the-difference mini-games, drawn from
// data_src/picture_games and cut into their scenes by code.
#include "Art.h"
#include "Generator.h"
#include "Scenes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace demo_data {

namespace {

namespace bg = kx::base_game;
using kx::xml_parser::XMLNode;

// One side of a piece from a to b with a round tab pushed out by sign times
// size (0: a straight border).
void jigsaw_edge(cairo_t* cr, double ax, double ay, double bx, double by, int sign, double size) {
    if (sign == 0) {
        cairo_line_to(cr, bx, by);
        return;
    }
    const double dx = bx - ax, dy = by - ay;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Outward for a clockwise walk on screen.
    const double nx = dy / length * sign * size, ny = -dx / length * sign * size;
    auto at = [&](double along, double out, double* x, double* y) {
        *x = ax + dx * along + nx * out;
        *y = ay + dy * along + ny * out;
    };
    double x1, y1, x2, y2, x3, y3;
    at(0.38, 0.0, &x1, &y1);
    cairo_line_to(cr, x1, y1);
    at(0.30, 1.1, &x1, &y1);
    at(0.70, 1.1, &x2, &y2);
    at(0.62, 0.0, &x3, &y3);
    cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
    cairo_line_to(cr, bx, by);
}

// <picture name width height cols rows> shapes </picture>: the picture is
// drawn, then cut into cols x rows tabbed pieces "-id-neighbour ids", each
// with a mask from its shape.
void make_puzzle_picture(const XMLNode& spec, DataSet& data) {
    const std::string name = spec.attribute_string("name", "");
    const int w = spec.attribute_int("width", 0), h = spec.attribute_int("height", 0);
    const int cols = spec.attribute_int("cols", 0), rows = spec.attribute_int("rows", 0);
    if (name.empty() || cols < 1 || rows < 1 || w < cols || h < rows) throw DataError("bad puzzle picture " + name);
    Canvas picture(w, h);
    draw_shapes(picture, spec);
    const double cw = double(w) / cols, ch = double(h) / rows;
    const int tab = int(std::min(cw, ch) * 0.22);
    // The tab of the edge right of / below a cell: +1 belongs to the cell, -1 to its neighbour.
    auto vertical = [](int c, int r) { return (c + r) % 2 ? 1 : -1; };
    auto horizontal = [](int c, int r) { return (c * 3 + r) % 2 ? -1 : 1; };
    auto id = [cols](int c, int r) { return std::to_string(r * cols + c + 1); };
    auto scene = std::make_shared<bg::UISceneDescription>();
    scene->set_dimensions(uint32_t(w), uint32_t(h));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int left = c > 0 ? tab : 0, top = r > 0 ? tab : 0;
            const int right = c + 1 < cols ? tab : 0, bottom = r + 1 < rows ? tab : 0;
            const int x0 = int(c * cw) - left, y0 = int(r * ch) - top;
            const int pw = int((c + 1) * cw) - int(c * cw) + left + right;
            const int ph = int((r + 1) * ch) - int(r * ch) + top + bottom;
            Canvas piece(pw, ph);
            cairo_t* cr = piece.cairo();
            const double l = c * cw - x0, t = r * ch - y0, rr = (c + 1) * cw - x0, b = (r + 1) * ch - y0;
            cairo_move_to(cr, l, t);
            jigsaw_edge(cr, l, t, rr, t, r > 0 ? -horizontal(c, r - 1) : 0, tab);
            jigsaw_edge(cr, rr, t, rr, b, c + 1 < cols ? vertical(c, r) : 0, tab);
            jigsaw_edge(cr, rr, b, l, b, r + 1 < rows ? horizontal(c, r) : 0, tab);
            jigsaw_edge(cr, l, b, l, t, c > 0 ? -vertical(c - 1, r) : 0, tab);
            cairo_close_path(cr);
            cairo_set_source_surface(cr, cairo_get_target(picture.cairo()), -x0, -y0);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0.15, 0.1, 0.05, 0.55);
            cairo_set_line_width(cr, 2.0);
            cairo_stroke(cr);
            std::string layer = "-" + id(c, r);
            if (r > 0) layer += "-" + id(c, r - 1);
            if (c > 0) layer += "-" + id(c - 1, r);
            if (c + 1 < cols) layer += "-" + id(c + 1, r);
            if (r + 1 < rows) layer += "-" + id(c, r + 1);
            const std::string texture = "minigames/puzzles/" + name + "/" + id(c, r) + ".png";
            data.add_archive_file(folders::kTextures + texture, piece.png());
            bg::UISceneItem item = picture_item(layer, texture, x0, y0, pw, ph);
            item.mask_name = name + "/" + id(c, r) + ".mask";
            data.add_archive_file(folders::kTextures + item.mask_name, alpha_mask(piece.png(), item));
            scene->add_item(item);
        }
    }
    // The uncut picture, hidden: the finished puzzle shows it without the cuts.
    const std::string whole = "minigames/puzzles/" + name + "/whole.png";
    data.add_archive_file(folders::kTextures + whole, picture.png());
    bg::UISceneItem item = picture_item("whole", whole, 0, 0, w, h);
    item.hidden = 1;
    scene->add_item(item);
    add_scene(name, scene, data);
}

// Draws the recipe's shapes moved to the point, at that opacity.
void draw_recipe_at(Canvas& canvas, const XMLNode& recipe, double x, double y, double alpha) {
    Canvas layer(canvas.width(), canvas.height());
    cairo_translate(layer.cairo(), x, y);
    draw_shapes(layer, recipe);
    cairo_set_source_surface(canvas.cairo(), cairo_get_target(layer.cairo()), 0, 0);
    cairo_paint_with_alpha(canvas.cairo(), alpha);
}

// <picture name width height copy_w copy_h direction ox oy>
//   <background> shapes of the picture without the objects </background>
//   <object name x y w h> shapes in the object's frame </object> ...
// </picture>: the whole picture, a copy missing the objects with their faint
// outlines there as targets (moved back by the level offset), and the objects
// in a row below as items "!" + target.
void make_differences_picture(const XMLNode& spec, DataSet& data) {
    const std::string name = spec.attribute_string("name", "");
    const int w = spec.attribute_int("width", 900), h = spec.attribute_int("height", 600);
    const int pw = spec.attribute_int("copy_w", 430), ph = spec.attribute_int("copy_h", 380);
    const bool whole_right = spec.attribute_string("direction", "-0") == "-1";
    const int ox = spec.attribute_int("ox", 0), oy = spec.attribute_int("oy", 0);
    if (name.empty() || ox < 0 || oy < 0) throw DataError("bad differences picture " + name);
    const XMLNode* background = nullptr;
    std::vector<const XMLNode*> objects;
    for (const auto& child : spec.children()) {
        if (child->name() == "background") background = child.get();
        if (child->name() == "object") objects.push_back(child.get());
    }
    if (!background || objects.empty()) throw DataError("differences picture " + name + " needs a background and objects");
    const std::string folder = "minigames/differences/" + name + "/";
    const int margin = 13, gap = w - 2 * pw - 2 * margin;
    const int whole_x = whole_right ? margin + pw + gap : margin, copy_x = whole_right ? margin : margin + pw + gap;
    const int top = 10;

    Canvas table(w, h);
    {
        cairo_t* cr = table.cairo();
        rounded_rect(cr, 2, 2, w - 4, h - 4, 18);
        cairo_set_source_rgb(cr, 0.96, 0.91, 0.78);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.42, 0.27, 0.09);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        rounded_rect(cr, margin, top + ph + 14, w - 2 * margin, h - top - ph - 26, 14);
        cairo_set_source_rgb(cr, 0.86, 0.76, 0.55);
        cairo_fill(cr);
    }
    data.add_archive_file(folders::kTextures + folder + "picture_board.png", table.png());
    Canvas whole(pw, ph), copy(pw, ph);
    for (Canvas* canvas : {&whole, &copy}) draw_shapes(*canvas, *background);
    for (const XMLNode* object : objects) {
        draw_recipe_at(whole, *object, object->attribute_int("x", 0), object->attribute_int("y", 0), 1.0);
    }
    for (Canvas* canvas : {&whole, &copy}) {
        cairo_rectangle(canvas->cairo(), 1.5, 1.5, pw - 3, ph - 3);
        cairo_set_source_rgb(canvas->cairo(), 0.3, 0.2, 0.08);
        cairo_set_line_width(canvas->cairo(), 3);
        cairo_stroke(canvas->cairo());
    }
    data.add_archive_file(folders::kTextures + folder + "picture_whole.png", whole.png());
    data.add_archive_file(folders::kTextures + folder + "picture_copy.png", copy.png());

    auto scene = std::make_shared<bg::UISceneDescription>();
    scene->set_dimensions(uint32_t(w), uint32_t(h));
    scene->add_item(picture_item("board", folder + "picture_board.png", 0, 0, w, h));
    scene->add_item(picture_item("whole", folder + "picture_whole.png", whole_x, top, pw, ph));
    scene->add_item(picture_item("copy", folder + "picture_copy.png", copy_x, top, pw, ph));
    struct TrayObject {
        std::string name, texture;
        int w, h;
    };
    std::vector<TrayObject> tray;
    for (const XMLNode* object : objects) {
        const std::string target = object->attribute_string("name", "");
        const int x = object->attribute_int("x", 0), y = object->attribute_int("y", 0);
        const int ow = object->attribute_int("w", 0), oh = object->attribute_int("h", 0);
        if (target.empty() || ow <= 0 || oh <= 0 || target == "board" || target == "whole" || target == "copy") {
            throw DataError("bad object \"" + target + "\" in " + name);
        }
        Canvas outline(ow + ox, oh + oy);
        draw_recipe_at(outline, *object, ox, oy, 0.28);
        cairo_rectangle(outline.cairo(), ox + 1, oy + 1, ow - 2, oh - 2);
        const double dash[] = {5.0, 4.0};
        cairo_set_dash(outline.cairo(), dash, 2, 0);
        cairo_set_source_rgba(outline.cairo(), 0.25, 0.15, 0.05, 0.45);
        cairo_set_line_width(outline.cairo(), 1.5);
        cairo_stroke(outline.cairo());
        data.add_archive_file(folders::kTextures + folder + "outline_" + target + ".png", outline.png());
        scene->add_item(picture_item(target, folder + "outline_" + target + ".png", copy_x + x - ox, top + y - oy, ow + ox, oh + oy));
        Canvas item(ow, oh);
        draw_shapes(item, *object);
        data.add_archive_file(folders::kTextures + folder + "item_" + target + ".png", item.png());
        tray.push_back({"!" + target, folder + "item_" + target + ".png", ow, oh});
    }
    // The objects stand in columns, small ones stacked, so the tray's far end
    // stays free for a page; stacked ones keep a clear gap, or a balloon's
    // string reads as the post of the sign below it.
    const int tray_y = top + ph + 24, tray_h = h - tray_y - 20, stack_gap = 28;
    int tray_x = margin + 12;
    for (size_t first = 0; first < tray.size();) {
        size_t end = first + 1;
        int stack = tray[first].h, column_w = tray[first].w;
        while (end < tray.size() && stack + stack_gap + tray[end].h <= tray_h) {
            stack += stack_gap + tray[end].h;
            column_w = std::max(column_w, tray[end].w);
            ++end;
        }
        if (tray_x + column_w > w - margin - 12) throw DataError("the objects of " + name + " overflow the tray");
        int y = tray_y + (tray_h - stack) / 2;
        for (size_t i = first; i < end; ++i) {
            const TrayObject& o = tray[i];
            scene->add_item(picture_item(o.name, o.texture, tray_x + (column_w - o.w) / 2, y, o.w, o.h));
            y += o.h + stack_gap;
        }
        tray_x += column_w + 16;
        first = end;
    }
    add_scene(name, scene, data);
}

} // namespace

void make_picture_games(const std::string& sources, DataSet& data) {
    for (const std::string& path : files_in(sources + "/picture_games", ".xml")) {
        const auto root = read_source_xml(path);
        for (const auto& picture : root->children()) {
            if (picture->name() == "puzzle") {
                make_puzzle_picture(*picture, data);
            } else if (picture->name() == "differences") {
                make_differences_picture(*picture, data);
            } else {
                throw DataError(path + ": unknown picture <" + picture->name() + ">");
            }
        }
    }
}

} // namespace demo_data
