/*
 * Keeps a caret's line and column in a text box and converts them to and from a character index
 * and a pixel point. Moves change the line and column and mark the cached values stale; index()
 * and point() clamp and recompute when next asked. Vertical moves go through pixels and
 * TextBox::position_at(), so they need the line metrics set first. The line may equal the line
 * count, which stands for the empty line after a final line feed.
 */
#include "kx/user_interface/TextPosition.h"

#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/TextBox.h"

#include <algorithm>

namespace kx {
namespace user_interface {

void TextPosition::set_line_metrics(float caret_height, float line_height, float line_gap) {
    caret_height_ = caret_height;
    line_height_ = line_height;
    line_gap_ = line_gap;
    point_valid_ = false;
}

void TextPosition::set_index(int32_t index) {
    const int32_t length = static_cast<int32_t>(box_->text().size());
    int32_t a = std::max(0, std::min(index, length));
    index_ = a;
    index_valid_ = true;
    point_valid_ = false;
    remembered_valid_ = false;
    line_ = 0;
    column_ = 0;
    const auto& lines = box_->lines();
    for (const TextBox::Line& l : lines) {
        if (l.length >= a) {
            column_ = a;
            return;
        }
        a -= l.length + (l.ends_with_newline ? 1 : 0);
        ++line_;
    }
    column_ = a;
}

int32_t TextPosition::index() {
    if (!index_valid_) {
        clamp();
        const auto& lines = box_->lines();
        int32_t sum = 0;
        for (int32_t k = 0; k < line_ && k < static_cast<int32_t>(lines.size()); ++k)
            sum += lines[static_cast<size_t>(k)].length + (lines[static_cast<size_t>(k)].ends_with_newline ? 1 : 0);
        index_ = sum + column_;
        index_valid_ = true;
    }
    return index_;
}

void TextPosition::set_column(int32_t column) {
    column_ = column;
    moved();
}

void TextPosition::clamp() {
    const auto& lines = box_->lines();
    const int32_t count = static_cast<int32_t>(lines.size());
    // The count itself is allowed, for the empty line after a final line feed.
    line_ = std::max(0, std::min(line_, count));
    if (line_ < count) column_ = std::min(column_, lines[static_cast<size_t>(line_)].length);
    column_ = std::max(0, column_);
}

void TextPosition::moved() {
    index_valid_ = false;
    point_valid_ = false;
    remembered_valid_ = false;
}

void TextPosition::move_left() {
    if (column_ > 0) {
        --column_;
    } else if (line_ > 0) {
        --line_;
        const auto& lines = box_->lines();
        column_ = line_ < static_cast<int32_t>(lines.size()) ? lines[static_cast<size_t>(line_)].length : 0;
    } else {
        return;
    }
    moved();
}

void TextPosition::move_right() {
    const auto& lines = box_->lines();
    const int32_t count = static_cast<int32_t>(lines.size());
    if (line_ >= count) return;
    const TextBox::Line& l = lines[static_cast<size_t>(line_)];
    if (column_ >= l.length) {
        if (line_ == count - 1) {
            // Only a final line feed can still be crossed here. set_index() then puts the caret on
            // the line past the last and resets the caches itself, so moved() is not called.
            if (l.ends_with_newline) set_index(index() + 1);
            return;
        }
        ++line_;
        column_ = 0;
    } else {
        ++column_;
    }
    moved();
}

mathematics::Vector2f TextPosition::point() {
    if (!point_valid_) {
        clamp();
        float x = 0.0f;
        if (column_ > 0 && line_ < box_->line_count() && box_->font()) {
            x = box_->font()->text_width(box_->line_text(line_).substr(0, static_cast<size_t>(column_))) - 1.0f;
        }
        const float y = (line_height_ - caret_height_) / 2.0f + (line_gap_ + line_height_) * float(line_);
        point_ = mathematics::Vector2f(x, y);
        point_valid_ = true;
    }
    return point_;
}

void TextPosition::move_vertically(float offset) {
    if (!remembered_valid_) {
        // point() gives the text width less one, so adding 1.5 lands half a pixel past it, and the
        // strict comparison in position_at() finds the same column again: width 16 gives 15, then
        // 16.5.
        remembered_x_ = point().x + 1.5f;
        remembered_valid_ = true;
    }
    const mathematics::Vector2f target(remembered_x_, point().y + offset);
    const TextBox::Location location = box_->position_at(line_height_, line_gap_, target);
    line_ = location.line;
    column_ = location.column;
    // moved() is not used because it would forget the remembered x, which lets the caret return to
    // its column after crossing a shorter line.
    index_valid_ = false;
    point_valid_ = false;
}

void TextPosition::move_up() { move_vertically(-(line_gap_ + line_height_) * 0.5f); }

void TextPosition::move_down() { move_vertically((line_gap_ + line_height_) * 1.5f); }

} // namespace user_interface
} // namespace kx
