#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace kx {
namespace test_support {

// Little-endian animation-file fields, appended by hand.
struct AnimationBytes {
    std::string bytes;

    AnimationBytes& u32(uint32_t v) { return raw(&v, 4); }
    AnimationBytes& f32(float v) { return raw(&v, 4); }
    AnimationBytes& u8(uint8_t v) { return raw(&v, 1); }
    AnimationBytes& text(const std::string& s) {
        u32(static_cast<uint32_t>(s.size()));
        bytes += s;
        return *this;
    }
    // A track record with no keys, pivot, size or length, and no children.
    AnimationBytes& bare_track(const std::string& name, uint32_t children) {
        text(name);
        for (int i = 0; i < 5; ++i) f32(0.0f);
        for (int i = 0; i < 4; ++i) u32(0);
        return u32(children);
    }
    // No markers, sound events or holds; hold unit 1.
    AnimationBytes& bare_tail() { return u32(0).u32(0).u32(0).f32(1.0f); }

private:
    AnimationBytes& raw(const void* p, size_t n) {
        bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
};

} // namespace test_support
} // namespace kx
