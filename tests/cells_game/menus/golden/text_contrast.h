#pragma once

#include "kx/image/Image.h"
#include "kx/mathematics/Matrix4x4.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface_pc/Window.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kx {
namespace test_support {

// The relative luminance of an sRGB colour (channels 0..1).
inline float relative_luminance(float r, float g, float b) {
    auto linear = [](float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

inline float contrast_ratio(float l1, float l2) {
    return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f);
}

// The weakest contrast readers accept for ordinary text.
constexpr float kReadableContrast = 4.5f;

// Every text label on view under the root whose colour stands out less than
// 4.5:1 from what lies beneath it: the median colour of its rectangle grown by
// 4 px, taken from the root drawn with its texts hidden (no glyph pixels).
// Each entry names the label, its text and the ratio found.
inline std::vector<std::string> unreadable_texts(user_interface_pc::Window& window,
                                                 const std::shared_ptr<user_interface::BaseControl>& root) {
    struct Label {
        user_interface::TrueTypeTextControl* text;
        float x0, y0, x1, y1;
    };
    std::vector<Label> labels;
    std::function<void(user_interface::BaseControl&)> visit = [&](user_interface::BaseControl& c) {
        if (!c.is_visible()) return;
        auto* text = dynamic_cast<user_interface::TrueTypeTextControl*>(&c);
        if (text && !text->text().empty() && text->world_colour().a > 0.5f && text->size().x > 0 && text->size().y > 0) {
            const mathematics::Matrix4x4f& m = text->world_transform();
            float xs[4], ys[4];
            const float corners[4][2] = {{0, 0}, {text->size().x, 0}, {0, text->size().y}, {text->size().x, text->size().y}};
            for (int i = 0; i < 4; ++i) {
                xs[i] = corners[i][0] * m(0, 0) + corners[i][1] * m(1, 0) + m(3, 0);
                ys[i] = corners[i][0] * m(0, 1) + corners[i][1] * m(1, 1) + m(3, 1);
            }
            labels.push_back({text, *std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                              *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4)});
        }
        for (const auto& child : c.children()) visit(*child);
    };
    visit(*root);
    for (const Label& label : labels) label.text->set_visible(false);
    const std::shared_ptr<image::Image> under = window.render_to_image(root);
    for (const Label& label : labels) label.text->set_visible(true);
    std::vector<std::string> faults;
    if (!under) return {"the root could not be drawn"};
    const int w = under->width();
    const int h = under->height();
    for (const Label& label : labels) {
        const int x0 = std::max(0, static_cast<int>(std::floor(label.x0)) - 4);
        const int y0 = std::max(0, static_cast<int>(std::floor(label.y0)) - 4);
        const int x1 = std::min(w, static_cast<int>(std::ceil(label.x1)) + 4);
        const int y1 = std::min(h, static_cast<int>(std::ceil(label.y1)) + 4);
        std::vector<float> lums;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &under->pixels()[static_cast<size_t>(((h - 1 - y) * w + x) * 4)];
                lums.push_back(relative_luminance(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f));
            }
        }
        if (lums.empty()) continue; // off the picture
        std::nth_element(lums.begin(), lums.begin() + static_cast<long>(lums.size() / 2), lums.end());
        const float beneath = lums[lums.size() / 2];
        // As drawn: the label's own colour under what its parents and animations
        // lay on it; the game's colours hold blue first.
        const image::Color4f& colour = label.text->world_colour();
        const float ratio = contrast_ratio(relative_luminance(colour.b, colour.g, colour.r), beneath);
        if (ratio < kReadableContrast) {
            std::ostringstream fault;
            fault << "\"" << label.text->name() << "\" under \""
                  << (label.text->parent() ? label.text->parent()->name() : std::string()) << "\" ("
                  << std::string(label.text->text().begin(), label.text->text().end()) << "): " << ratio << ":1";
            faults.push_back(fault.str());
        }
    }
    return faults;
}

} // namespace test_support
} // namespace kx
