#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstdint>

namespace kx {
namespace user_interface {

class TextBox;

// A place in a text box: line and column are the authority, the character
// index and the point are caches.
class TextPosition {
public:
    explicit TextPosition(TextBox* box = nullptr) : box_(box) {}

    // The caret's height, the line height and the gap between lines, which
    // point() and the vertical moves use.
    void set_line_metrics(float caret_height, float line_height, float line_gap);
    float line_height() const { return line_height_; }

    void set_index(int32_t index);
    int32_t index();

    int32_t line() const { return line_; }
    int32_t column() const { return column_; }
    // Home and End place the column directly.
    void set_column(int32_t column);

    void move_left();
    void move_right();
    void move_up();
    void move_down();
    void clamp();

    // x: width of the characters before the column, less one; y: the line's top
    // centred on the caret height.
    mathematics::Vector2f point();

private:
    void moved();
    void move_vertically(float offset);

    TextBox* box_;
    float caret_height_ = 0.0f;
    float line_height_ = 0.0f;
    float line_gap_ = 0.0f;
    int32_t line_ = 0;
    int32_t column_ = 0;
    int32_t index_ = 0;
    bool index_valid_ = true;
    mathematics::Vector2f point_;
    bool point_valid_ = false;
    float remembered_x_ = 0.0f;
    bool remembered_valid_ = false;
};

} // namespace user_interface
} // namespace kx
