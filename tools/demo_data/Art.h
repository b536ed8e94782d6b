#pragma once

#include "kx/xml_parser/XMLNode.h"

#include <cairo.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace demo_data {

// A picture drawn with Cairo, handed to the engine's PNG writer.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cairo() const { return cairo_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The pixels as drawn so far, for reading many: the surface is flushed
    // once, not per pixel. Draw nothing while one is in use.
    class Pixels {
    public:
        explicit Pixels(const Canvas& canvas);
        // Straight (not premultiplied) red, green, blue, alpha of a pixel; (0, 0) is the top left.
        void at(int x, int y, unsigned char rgba[4]) const;

    private:
        const unsigned char* data_;
        size_t stride_;
    };

    Pixels pixels() const { return Pixels(*this); }
    // The picture as a PNG file, written by the engine.
    std::string png() const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cairo_;
};

// The texture recipes of data_src/art by texture name.
using RecipeBook = std::map<std::string, std::shared_ptr<kx::xml_parser::XMLNode>>;

// Draws the shapes of a recipe element in order. Shapes:
//   <fill colour/>  <rect x y w h radius fill fill2 stroke line/>  <circle cx cy r .../>
//   <polygon points="x,y x,y ..." .../>  <hexagon cx cy r .../>  <line x1 y1 x2 y2 stroke line/>
//   <glow cx cy r fill/>: a light of that colour at the centre fading out to nothing at r
//   <text x y w h size colour text align="left|centre|right" bold/>
//   <picture texture x y w h/>: another recipe of the book drawn scaled into the box, so one
//   thing (a coin, a bonus) is drawn alike at every size; it holds no text.
// Colours are "#rrggbb" or "#rrggbbaa"; fill2 makes the fill a top-to-bottom gradient.
void draw_shapes(Canvas& canvas, const kx::xml_parser::XMLNode& recipe, const RecipeBook* book = nullptr);

// Adds a rectangle with corners of that radius (square at 0) to the path.
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);

// "#rrggbb[aa]" as four components 0..1; throws on anything else.
void parse_colour(const std::string& text, double rgba[4]);

} // namespace demo_data
