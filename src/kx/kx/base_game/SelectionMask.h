#pragma once

#include "kx/resource_manager/BaseResource.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kx {
namespace base_game {

// One bit per picture pixel, set where the picture can be clicked. File:
// full (1 byte), width and height (16 bits each), then, when full is 0, a
// bitmap of width * height / 8 + 1 bytes, pixel (x, y) in bit y * width + x,
// bit 0 the lowest. A full mask has no bitmap in its file.
class SelectionMask : public resource_manager::BaseResource {
    KX_DECLARE_TYPE_ID();

public:
    // Sides above this are refused on reading (the picture limit).
    static constexpr uint32_t kMaxSide = 16384;

    SelectionMask();
    ~SelectionMask() override;

    int32_t type_id() const override;
    // A file that ends early, or has a side above kMaxSide, leaves the mask
    // as it was and not readable.
    void load(std::istream& stream) override;
    void save(std::ostream& stream) override;

    // Bitmap bytes of a width x height mask, in 64 bits (65535 x 65535 overflows int).
    static uint64_t bitmap_bytes(uint32_t width, uint32_t height);

    // Builders. Sides are stored in 16 bits in the file.
    // An empty (all clear) mask of that size.
    void reset(uint16_t width, uint16_t height);
    // Every pixel selectable; written without a bitmap.
    void make_full(uint16_t width, uint16_t height);
    void set_pixel(uint32_t x, uint32_t y, bool selectable);

    // The pixel's bit; false outside the mask.
    bool pixel(uint32_t x, uint32_t y) const;
    // The pixel nearest to (x, y) inside the mask; never set in a mask
    // without pixels unless it is full.
    bool sample(int32_t x, int32_t y) const;
    // Whether any (or, with all, every) sample of the rectangle x0..x1 by
    // y0..y1 is set, each brought into the mask as sample() does.
    bool test_rectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool all) const;

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    bool full() const { return full_; }
    const std::vector<uint8_t>& bitmap() const { return bitmap_; }
    // Whether the last load took a whole file (a built mask is readable).
    bool readable() const { return readable_; }

private:
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    std::vector<uint8_t> bitmap_;
    bool full_ = false;
    bool readable_ = true;
};

// The mask {name, 3500, device 0}; empty for an empty name or a mask that
// cannot be read.
std::shared_ptr<SelectionMask> get_selection_mask(const std::string& name);

} // namespace base_game
} // namespace kx
