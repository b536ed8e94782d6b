#pragma once

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/graphics/BaseTexture.h"
#include "kx/image/Image.h"
#include "kx/mathematics/Matrix4x4.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/EditControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface_pc/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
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

// Whether a screen or dialog that holds the control is still fading in or out.
inline bool in_fading_screen(const user_interface::BaseControl& c) {
    for (const user_interface::BaseControl* p = &c; p; p = p->parent()) {
        if (dynamic_cast<const base_game::BaseScreenControl*>(p) && p->colour().a < 0.99f) return true;
    }
    return false;
}

// Controls (not screens) that their playing animation fades: a rising money
// label fades out as it goes. Each is set to full opacity while the texts are
// judged, so a text is judged as it stands before the fade; the colours they
// had are restored when the object goes.
class RestingOpacity {
public:
    explicit RestingOpacity(user_interface::BaseControl& root) {
        std::function<void(user_interface::BaseControl&)> visit = [&](user_interface::BaseControl& c) {
            const auto* animated = dynamic_cast<base_game::AnimatedControl*>(&c);
            if (animated && !dynamic_cast<base_game::BaseScreenControl*>(&c) && animated->animation_instance &&
                animated->animation_instance->playing && c.colour().a < 0.99f) {
                faded_.push_back({&c, c.colour()});
                const image::Color4f& was = c.colour();
                c.set_colour(image::Color4f(was.r, was.g, was.b, 1.0f));
                c.update_world_colours();
            }
            for (const auto& child : c.children()) visit(*child);
        };
        visit(root);
    }
    ~RestingOpacity() {
        for (const auto& [control, colour] : faded_) {
            control->set_colour(colour);
            control->update_world_colours();
        }
    }
    RestingOpacity(const RestingOpacity&) = delete;
    RestingOpacity& operator=(const RestingOpacity&) = delete;

private:
    std::vector<std::pair<user_interface::BaseControl*, image::Color4f>> faded_;
};

// Every text on view under the root (labels and typed text) whose colour
// stands out less than 4.5:1 from what lies beneath it: the median colour
// (channel by channel) of its rectangle grown by 4 px, taken from the root
// drawn with its texts hidden (no glyph pixels). A text is judged at the
// opacity it rests at (a control its animation fades counts as whole),
// blended over that colour; only texts of a screen or dialog still fading
// are skipped. A text with a picture drawn over its
// middle is not seen and not checked. Each entry names the text, its words
// and the ratio found. With `as_faded` a text is judged at the opacity it is
// drawn at now, part way through its fade.
inline std::vector<std::string> unreadable_texts(user_interface_pc::Window& window,
                                                 const std::shared_ptr<user_interface::BaseControl>& root,
                                                 bool as_faded = false) {
    struct Box {
        float x0, y0, x1, y1;
        bool holds(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };
    struct Label {
        user_interface::BaseControl* text;
        std::wstring words;
        image::Color4f colour;
        Box box;
        size_t order;
    };
    // Pictures in the order they are drawn: one drawn after a label over its
    // middle hides it (a dialog's plate on the panel the label stands on).
    struct Cover {
        Box box;
        size_t order;
    };
    std::unique_ptr<RestingOpacity> resting;
    if (!as_faded) resting = std::make_unique<RestingOpacity>(*root);
    std::vector<Label> labels;
    std::vector<Cover> covers;
    size_t order = 0;
    auto box_of = [](user_interface::BaseControl& c) {
        const mathematics::Matrix4x4f& m = c.world_transform();
        float xs[4], ys[4];
        const float corners[4][2] = {{0, 0}, {c.size().x, 0}, {0, c.size().y}, {c.size().x, c.size().y}};
        for (int i = 0; i < 4; ++i) {
            xs[i] = corners[i][0] * m(0, 0) + corners[i][1] * m(1, 0) + m(3, 0);
            ys[i] = corners[i][0] * m(0, 1) + corners[i][1] * m(1, 1) + m(3, 1);
        }
        return Box{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                   *std::max_element(ys, ys + 4)};
    };
    std::function<void(user_interface::BaseControl&)> visit = [&](user_interface::BaseControl& c) {
        if (!c.is_visible()) return;
        ++order;
        auto* label = dynamic_cast<user_interface::TrueTypeTextControl*>(&c);
        auto* field = dynamic_cast<user_interface::EditControl*>(&c);
        const bool text = label || field;
        const bool sized = c.size().x > 0 && c.size().y > 0;
        if (text && sized && c.world_colour().a > 0.1f && !in_fading_screen(c)) {
            image::Color4f colour = c.world_colour();
            if (field) {
                const image::Color4f& own = field->text_colour();
                colour = image::Color4f(colour.r * own.r, colour.g * own.g, colour.b * own.b, colour.a * own.a);
            }
            const std::wstring& words = label ? label->text() : field->text();
            if (!words.empty()) labels.push_back({&c, words, colour, box_of(c), order});
        } else if (!text && c.renderable() && c.world_colour().a > 0.5f && sized) {
            covers.push_back({box_of(c), order});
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
        const float mx = (label.box.x0 + label.box.x1) / 2, my = (label.box.y0 + label.box.y1) / 2;
        if (std::any_of(covers.begin(), covers.end(),
                        [&](const Cover& cover) { return cover.order > label.order && cover.box.holds(mx, my); }))
            continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(label.box.x0)) - 4);
        const int y0 = std::max(0, static_cast<int>(std::floor(label.box.y0)) - 4);
        const int x1 = std::min(w, static_cast<int>(std::ceil(label.box.x1)) + 4);
        const int y1 = std::min(h, static_cast<int>(std::ceil(label.box.y1)) + 4);
        // The median of each channel apart: the colour most of the rectangle
        // holds, where a median of brightness alone could pick a pixel of
        // another hue.
        std::vector<uint8_t> channels[3];
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &under->pixels()[static_cast<size_t>(((h - 1 - y) * w + x) * 4)];
                for (int c = 0; c < 3; ++c) channels[c].push_back(p[c]);
            }
        }
        if (channels[0].empty()) continue; // off the picture
        float median[3];
        for (int c = 0; c < 3; ++c) {
            auto middle = channels[c].begin() + static_cast<long>(channels[c].size() / 2);
            std::nth_element(channels[c].begin(), middle, channels[c].end());
            median[c] = *middle / 255.0f;
        }
        const float beneath = relative_luminance(median[0], median[1], median[2]);
        // As drawn: the text's own colour under what its parents and animations
        // lay on it, at its opacity over what lies beneath; the game's colours
        // hold blue first.
        const image::Color4f& colour = label.colour;
        const float a = std::min(1.0f, colour.a);
        const float ratio = contrast_ratio(relative_luminance(a * colour.b + (1 - a) * median[0],
                                                              a * colour.g + (1 - a) * median[1],
                                                              a * colour.r + (1 - a) * median[2]),
                                           beneath);
        if (ratio < kReadableContrast) {
            std::ostringstream fault;
            fault << "\"" << label.text->name() << "\" under \""
                  << (label.text->parent() ? label.text->parent()->name() : std::string()) << "\" ("
                  << std::string(label.words.begin(), label.words.end()) << "): " << ratio << ":1";
            faults.push_back(fault.str());
        }
    }
    return faults;
}


// How a drawn text stands out from what lies under it, judged by its pixels
// as the player sees them: thin strokes drawn part-covered read paler than
// their colour. The ink is the middle of the text's pixels darker than halfway
// from the ground (the median under its box) to its darkest one, as a reader
// picks the stroke's colour. 0 when the text draws nothing.
inline float drawn_text_contrast(user_interface_pc::Window& window,
                                 const std::shared_ptr<user_interface::BaseControl>& root,
                                 user_interface::BaseControl& text) {
    const auto with = window.render_to_image(root);
    const bool shown = text.is_visible();
    text.set_visible(false);
    const auto without = window.render_to_image(root);
    text.set_visible(shown);
    if (!with || !without) return 0.0f;
    const mathematics::Matrix4x4f& m = text.world_transform();
    const int w = with->width(), h = with->height();
    const auto luminance = [&](const image::Image& picture, int x, int y) {
        const uint8_t* p = &picture.pixels()[static_cast<size_t>(((h - 1 - y) * w + x) * 4)];
        return relative_luminance(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f);
    };
    std::vector<float> ink, ground;
    const int x0 = std::max(0, static_cast<int>(m(3, 0))), x1 = std::min(w, static_cast<int>(m(3, 0) + text.size().x));
    const int y0 = std::max(0, static_cast<int>(m(3, 1))), y1 = std::min(h, static_cast<int>(m(3, 1) + text.size().y));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float drawn = luminance(*with, x, y), under = luminance(*without, x, y);
            ground.push_back(under);
            if (std::abs(drawn - under) > 0.01f) ink.push_back(drawn);
        }
    if (ink.empty()) return 0.0f;
    std::nth_element(ground.begin(), ground.begin() + static_cast<long>(ground.size() / 2), ground.end());
    const float plate = ground[ground.size() / 2];
    std::sort(ink.begin(), ink.end());
    // A light text on a dark ground has its strongest pixels at the other end.
    if (ink.back() - plate > plate - ink.front()) std::reverse(ink.begin(), ink.end());
    const float halfway = (plate + ink.front()) * 0.5f;
    size_t strokes = 0;
    while (strokes < ink.size() && std::abs(ink[strokes] - ink.front()) <= std::abs(halfway - ink.front())) ++strokes;
    return contrast_ratio(ink[strokes / 2], plate);
}

// The captions of the art sources (texts drawn into pictures): by texture
// name, each caption's box as a share of the picture's width and height, and
// its ink (channels 0..1, red first).
struct CaptionBox {
    float x0, y0, x1, y1;
    float ink[3];
};
inline const std::map<std::string, std::vector<CaptionBox>>& captioned_pictures() {
    static const std::map<std::string, std::vector<CaptionBox>> pictures = [] {
        std::map<std::string, std::vector<CaptionBox>> found;
        const std::filesystem::path art = std::filesystem::path(KX_TEST_SOURCE_DIR) / ".." / "data_src" / "art";
        const auto number = [](const std::string& tag, const std::string& key) {
            const size_t at = tag.find(" " + key + "='");
            return at == std::string::npos ? 0.0f : std::strtof(tag.c_str() + at + key.size() + 3, nullptr);
        };
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(art, error)) {
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (size_t at = text.find("<texture name='"); at != std::string::npos;) {
                const size_t next = text.find("<texture name='", at + 1);
                const std::string head = text.substr(at, text.find('>', at) - at);
                const std::string name = head.substr(15, head.find('\'', 15) - 15);
                const float width = number(head, "width"), height = number(head, "height");
                for (size_t t = text.find("<text ", at); t != std::string::npos && t < next && width > 0 && height > 0;
                     t = text.find("<text ", t + 1)) {
                    const std::string tag = text.substr(t, text.find('>', t) - t);
                    const float x = number(tag, "x"), y = number(tag, "y");
                    CaptionBox box{x / width, y / height, (x + number(tag, "w")) / width, (y + number(tag, "h")) / height,
                                   {0, 0, 0}};
                    const size_t fill = tag.find(" fill='#");
                    for (int c = 0; c < 3 && fill != std::string::npos; ++c)
                        box.ink[c] = std::strtol(tag.substr(fill + 8 + 2 * c, 2).c_str(), nullptr, 16) / 255.0f;
                    found[name].push_back(box);
                }
                at = next;
            }
        }
        return found;
    }();
    return pictures;
}

// Every caption drawn into a picture, judged where the player sees it. A
// picture drawn later over a caption's middle hides it (a tile laid over a
// numeral): it is not seen and not judged; elsewhere the pixels that later
// pictures cover are no part of it nor of what lies beneath. The root drawn
// with every captioned picture hidden gives what lies beneath; the pixels the
// picture changes in the box are its own, at its tint. A see-through box (a
// link such as "Skip" over a page) is judged against what lies beneath (the
// median colour of the box grown by 4 px, over the pixels the picture leaves
// alone): the words' strongest pixels (the ninth tenth of their contrasts)
// must stand out 4.5:1. Words on a plate of the picture's own (a numeral on
// its white field) were judged when the art was made.
inline std::vector<std::string> unreadable_captions(user_interface_pc::Window& window,
                                                    const std::shared_ptr<user_interface::BaseControl>& root) {
    struct Box {
        float x0, y0, x1, y1;
        bool holds(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };
    struct Caption {
        user_interface::BaseControl* picture;
        std::string name;
        Box box;
        size_t order;
        const CaptionBox* source;
        image::Color4f tint;
    };
    struct Cover {
        Box box;
        size_t order;
    };
    std::vector<Caption> captions;
    std::vector<Cover> covers;
    size_t order = 0;
    std::function<void(user_interface::BaseControl&)> visit = [&](user_interface::BaseControl& c) {
        if (!c.is_visible()) return;
        ++order;
        if (auto* masked = dynamic_cast<base_game::MaskedControl*>(&c)) {
            graphics::BaseTexture* texture = masked->picture();
            const auto boxes = texture ? captioned_pictures().find(texture->id().name) : captioned_pictures().end();
            // A picture drawn darker than half its colours is fading in or out through black (a splash).
            const image::Color4f& tint = c.world_colour();
            const bool lit = std::max(tint.r, std::max(tint.g, tint.b)) >= 0.5f;
            const mathematics::Matrix4x4f& m = c.world_transform();
            const float w = c.size().x * m(0, 0), h = c.size().y * m(1, 1);
            if (boxes != captioned_pictures().end() && c.renderable() && tint.a > 0.1f && lit && !in_fading_screen(c)) {
                for (const CaptionBox& box : boxes->second) {
                    const float x0 = m(3, 0) + box.x0 * w, x1 = m(3, 0) + box.x1 * w;
                    const float y0 = m(3, 1) + box.y0 * h, y1 = m(3, 1) + box.y1 * h;
                    captions.push_back({&c, texture->id().name,
                                        {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, order,
                                        &box, tint});
                }
            }
            if (c.renderable() && tint.a > 0.5f && w != 0 && h != 0) {
                covers.push_back({{std::min(m(3, 0), m(3, 0) + w), std::min(m(3, 1), m(3, 1) + h),
                                   std::max(m(3, 0), m(3, 0) + w), std::max(m(3, 1), m(3, 1) + h)},
                                  order});
            }
        }
        for (const auto& child : c.children()) visit(*child);
    };
    visit(*root);
    if (captions.empty()) return {};
    const std::shared_ptr<image::Image> shown = window.render_to_image(root);
    for (const Caption& caption : captions) caption.picture->set_visible(false);
    const std::shared_ptr<image::Image> under = window.render_to_image(root);
    for (const Caption& caption : captions) caption.picture->set_visible(true);
    if (!shown || !under) return {"the root could not be drawn"};
    const int w = under->width(), h = under->height();
    auto pixel = [&](const image::Image& picture, int x, int y) {
        return &picture.pixels()[static_cast<size_t>(((h - 1 - y) * w + x) * 4)];
    };
    auto differ = [](const uint8_t* a, const uint8_t* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    // The game's colours hold blue first.
    auto luminance = [](const uint8_t* p) { return relative_luminance(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f); };
    std::vector<std::string> faults;
    for (const Caption& caption : captions) {
        std::vector<const Box*> over;
        for (const Cover& cover : covers) {
            if (cover.order > caption.order) over.push_back(&cover.box);
        }
        const float mx = (caption.box.x0 + caption.box.x1) / 2, my = (caption.box.y0 + caption.box.y1) / 2;
        if (std::any_of(over.begin(), over.end(), [&](const Box* box) { return box->holds(mx, my); })) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(caption.box.x0)));
        const int y0 = std::max(0, static_cast<int>(std::floor(caption.box.y0)));
        const int x1 = std::min(w, static_cast<int>(std::ceil(caption.box.x1)));
        const int y1 = std::min(h, static_cast<int>(std::ceil(caption.box.y1)));
        if (x1 <= x0 || y1 <= y0) continue;
        std::vector<std::pair<int, int>> own;
        std::vector<uint8_t> beneath_channels[3];
        size_t visible = 0;
        for (int y = std::max(0, y0 - 4); y < std::min(h, y1 + 4); ++y) {
            for (int x = std::max(0, x0 - 4); x < std::min(w, x1 + 4); ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                if (std::any_of(over.begin(), over.end(), [&](const Box* box) { return box->holds(px, py); })) continue;
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                const uint8_t* a = pixel(*shown, x, y);
                const uint8_t* b = pixel(*under, x, y);
                if (inside) ++visible;
                if (differ(a, b) > 12) {
                    if (!inside) continue;
                    own.emplace_back(x, y);
                } else {
                    for (int c = 0; c < 3; ++c) beneath_channels[c].push_back(b[c]);
                }
            }
        }
        if (own.empty()) continue;
        if (own.size() * 2 > visible) {
            // On a plate of the picture's own the words were judged when the art
            // was made, at full opacity; a picture drawn see-through (a row the
            // purse cannot pay) lets what lies beneath into both: its ink, so
            // laid over the median of what the picture covers, must stand out
            // 4.5:1 from the plate as drawn (the median of the box).
            const float a = caption.tint.a;
            if (a >= 0.99f) continue;
            std::vector<uint8_t> plate[3], under_plate[3];
            for (const auto& at : own) {
                for (int c = 0; c < 3; ++c) {
                    plate[c].push_back(pixel(*shown, at.first, at.second)[c]);
                    under_plate[c].push_back(pixel(*under, at.first, at.second)[c]);
                }
            }
            float drawn[3], covered[3];
            for (int c = 0; c < 3; ++c) {
                for (auto* channel : {&plate[c], &under_plate[c]}) {
                    auto middle = channel->begin() + static_cast<long>(channel->size() / 2);
                    std::nth_element(channel->begin(), middle, channel->end());
                }
                drawn[c] = plate[c][plate[c].size() / 2] / 255.0f;
                covered[c] = under_plate[c][under_plate[c].size() / 2] / 255.0f;
            }
            // The game's colours hold blue first; the ink and the tint red first.
            const float tint[3] = {caption.tint.r, caption.tint.g, caption.tint.b};
            float ink[3];
            for (int c = 0; c < 3; ++c) ink[c] = a * caption.source->ink[c] * tint[c] + (1 - a) * covered[2 - c];
            const float ratio = contrast_ratio(relative_luminance(ink[0], ink[1], ink[2]),
                                               relative_luminance(drawn[2], drawn[1], drawn[0]));
            if (ratio < kReadableContrast) {
                std::ostringstream fault;
                fault << "the caption of \"" << caption.picture->name() << "\" (" << caption.name << ") at opacity "
                      << a << ": " << ratio << ":1";
                faults.push_back(fault.str());
            }
            continue;
        }
        if (beneath_channels[0].empty()) continue;
        uint8_t background[4] = {0, 0, 0, 255};
        for (int c = 0; c < 3; ++c) {
            auto middle = beneath_channels[c].begin() + static_cast<long>(beneath_channels[c].size() / 2);
            std::nth_element(beneath_channels[c].begin(), middle, beneath_channels[c].end());
            background[c] = *middle;
        }
        const float ground = luminance(background);
        std::vector<float> ratios;
        for (const auto& at : own) ratios.push_back(contrast_ratio(luminance(pixel(*shown, at.first, at.second)), ground));
        auto strong = ratios.begin() + static_cast<long>(ratios.size() * 9 / 10);
        std::nth_element(ratios.begin(), strong, ratios.end());
        if (*strong < kReadableContrast) {
            std::ostringstream fault;
            fault << "the caption of \"" << caption.picture->name() << "\" (" << caption.name << "): " << *strong << ":1";
            faults.push_back(fault.str());
        }
    }
    return faults;
}

} // namespace test_support
} // namespace kx
