#pragma once

#include "kx/xml_parser/XMLNode.h"

#include <cairo.h>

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

    // Straight (not premultiplied) red, green, blue, alpha of a pixel; (0, 0) is the top left.
    void pixel(int x, int y, unsigned char rgba[4]) const;
    // The picture as a PNG file, written by the engine.
    std::string png() const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cairo_;
};

// Draws the shapes of a recipe element in order. Shapes:
//   <fill colour/>  <rect x y w h radius fill fill2 stroke line/>  <circle cx cy r .../>
//   <polygon points="x,y x,y ..." .../>  <hexagon cx cy r .../>  <line x1 y1 x2 y2 stroke line/>
//   <text x y w h size colour text align="left|centre|right" bold/>
// Colours are "#rrggbb" or "#rrggbbaa"; fill2 makes the fill a top-to-bottom gradient.
void draw_shapes(Canvas& canvas, const kx::xml_parser::XMLNode& recipe);

// "#rrggbb[aa]" as four components 0..1; throws on anything else.
void parse_colour(const std::string& text, double rgba[4]);

} // namespace demo_data
