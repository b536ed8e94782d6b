/*
 * Keeps a bitmap of clickable pixels, filled from a resource file or by the builders, and answers
 * hit tests on it. The size, the bits and the full flag belong together: load replaces them in one
 * go once the whole file has been read, and reset or make_full must set the size before set_pixel
 * has an effect. The full flag is a shortcut that sample and test_rectangle consult even before
 * the size.
 */
#include "kx/base_game/SelectionMask.h"

#include "kx/base_game/bounded_reads.h"
#include "kx/resource_manager/BinaryReader.h"
#include "kx/resource_manager/BinaryWriter.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

#include <utility>

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(SelectionMask);

SelectionMask::SelectionMask() = default;

SelectionMask::~SelectionMask() = default;

int32_t SelectionMask::type_id() const { return s_type_id; }

uint64_t SelectionMask::bitmap_bytes(uint32_t width, uint32_t height) {
    // The extra byte holds the remainder and is there even without one: 3 x 3 pixels take 2 bytes,
    // 8 x 8 take 9.
    return uint64_t(width) * uint64_t(height) / 8 + 1;
}

void SelectionMask::load(std::istream& stream) {
    readable_ = false;
    resource_manager::BinaryReader reader(stream);
    uint8_t full = 0;
    uint16_t width = 0, height = 0;
    if (!reader.read(full) || !reader.read(width) || !reader.read(height)) return;
    if (width > kMaxSide || height > kMaxSide) return;
    const uint64_t count = bitmap_bytes(width, height);
    std::vector<uint8_t> bitmap;
    if (full != 0) {
        // The file holds no bits here, but they are filled in so that set_pixel can later clear
        // single pixels.
        bitmap.assign(static_cast<size_t>(count), 0xFF);
    } else if (!read_exact(reader, count, bytes_left(stream), bitmap)) {
        return;
    }
    width_ = width;
    height_ = height;
    full_ = full != 0;
    bitmap_.swap(bitmap);
    readable_ = true;
}

void SelectionMask::save(std::ostream& stream) {
    resource_manager::BinaryWriter writer(stream);
    writer.write(uint8_t(full_ ? 1 : 0));
    writer.write(static_cast<uint16_t>(width_));
    writer.write(static_cast<uint16_t>(height_));
    if (full_) return;
    std::vector<uint8_t> bitmap = bitmap_;
    // A default-constructed mask has no bitmap bytes, yet load expects one for 0 x 0, so the copy
    // is padded to the file size.
    bitmap.resize(static_cast<size_t>(bitmap_bytes(width_, height_)), 0);
    writer.write_bytes(bitmap.data(), bitmap.size());
}

void SelectionMask::reset(uint16_t width, uint16_t height) {
    width_ = width;
    height_ = height;
    full_ = false;
    bitmap_.assign(static_cast<size_t>(bitmap_bytes(width, height)), 0);
    readable_ = true;
}

void SelectionMask::make_full(uint16_t width, uint16_t height) {
    reset(width, height);
    full_ = true;
    bitmap_.assign(bitmap_.size(), 0xFF);
}

void SelectionMask::set_pixel(uint32_t x, uint32_t y, bool selectable) {
    if (x >= width_ || y >= height_) return;
    // With a width of 10, pixel (3, 2) is k = 23, which is bit 7 of byte 2.
    const uint64_t k = uint64_t(y) * width_ + x;
    const uint8_t bit = uint8_t(1u << (k % 8));
    uint8_t& byte = bitmap_[static_cast<size_t>(k / 8)];
    byte = selectable ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
    // One cleared pixel ends the shortcut; the others stay set through their own bits.
    if (!selectable) full_ = false;
}

bool SelectionMask::pixel(uint32_t x, uint32_t y) const {
    if (x >= width_ || y >= height_) return false;
    if (full_) return true;
    const uint64_t k = uint64_t(y) * width_ + x;
    const size_t index = static_cast<size_t>(k / 8);
    return index < bitmap_.size() && (bitmap_[index] >> (k % 8) & 1u) != 0;
}

bool SelectionMask::sample(int32_t x, int32_t y) const {
    if (full_) return true;
    if (width_ == 0 || height_ == 0) return false;
    // The sign is tested before the cast, since -1 as an unsigned value would land on the far edge
    // instead of 0.
    const uint32_t cx = x < 0 ? 0u : (uint32_t(x) >= width_ ? width_ - 1 : uint32_t(x));
    const uint32_t cy = y < 0 ? 0u : (uint32_t(y) >= height_ ? height_ - 1 : uint32_t(y));
    return pixel(cx, cy);
}

bool SelectionMask::test_rectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool all) const {
    if (full_) return true;
    if (width_ == 0 || height_ == 0) return false;
    // Samples beyond an edge repeat the edge pixel, so the clamped rectangle
    // holds exactly the pixels the samples take.
    auto clamp = [](int32_t v, uint32_t size) { return v < 0 ? 0u : (uint32_t(v) >= size ? size - 1 : uint32_t(v)); };
    const uint32_t left = clamp(x0, width_), right = clamp(x1, width_);
    const uint32_t top = clamp(y0, height_), bottom = clamp(y1, height_);
    // Stops at the first pixel that settles the answer: a set one for any, a clear one for all.
    for (uint32_t x = left; x <= right; ++x)
        for (uint32_t y = top; y <= bottom; ++y)
            if (pixel(x, y) != all) return !all;
    return all;
}

std::shared_ptr<SelectionMask> get_selection_mask(const std::string& name) {
    if (name.empty()) return {};
    return std::dynamic_pointer_cast<SelectionMask>(
        resource_manager::get_resource(resource_manager::ResourceId(name, resource_manager::SelectionMask, 0)));
}

} // namespace base_game
} // namespace kx
