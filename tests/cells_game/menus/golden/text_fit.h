#pragma once

#include "kx/image/Image.h"
#include "kx/mathematics/Matrix4x4.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/EditControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/text_layout.h"
#include "kx/user_interface_pc/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kx {
namespace test_support {

// A rectangle on the window, in pixels.
struct ScreenBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    float area() const { return empty() ? 0.0f : (x1 - x0) * (y1 - y0); }
    bool holds(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool holds(const ScreenBox& b, float margin) const {
        return b.x0 >= x0 + margin && b.y0 >= y0 + margin && b.x1 <= x1 - margin && b.y1 <= y1 - margin;
    }
    ScreenBox cut(const ScreenBox& b) const {
        return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
    }
    void add(const ScreenBox& b) {
        if (b.empty()) return;
        if (empty()) {
            *this = b;
            return;
        }
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
};

// The box of a local rectangle under the control's world transform.
inline ScreenBox screen_box(user_interface::BaseControl& c, const ScreenBox& local) {
    const mathematics::Matrix4x4f& m = c.world_transform();
    const float corners[4][2] = {{local.x0, local.y0}, {local.x1, local.y0}, {local.x0, local.y1}, {local.x1, local.y1}};
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = corners[i][0] * m(0, 0) + corners[i][1] * m(1, 0) + m(3, 0);
        ys[i] = corners[i][0] * m(0, 1) + corners[i][1] * m(1, 1) + m(3, 1);
    }
    return {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
            *std::max_element(ys, ys + 4)};
}

inline ScreenBox screen_box(user_interface::BaseControl& c) { return screen_box(c, {0, 0, c.size().x, c.size().y}); }

// The glyph cells a label's text takes, laid out as its renderable lays them.
inline std::vector<ScreenBox> glyph_boxes(user_interface::TrueTypeTextControl& label) {
    std::vector<ScreenBox> boxes;
    if (!label.font) return boxes;
    user_interface::lay_out_glyphs(*label.font, label.text(), label.size(), label.alignment_flags, label.word_wrap,
                                   [&](const render_system::GlyphRecord& g, float left, float bottom) {
                                       boxes.push_back(screen_box(label, {left, bottom - g.height, left + g.width, bottom}));
                                   });
    return boxes;
}

// A text on view (a label or an edit field) and the pictures drawn with it,
// in drawing order.
struct ShownText {
    user_interface::BaseControl* control = nullptr;
    std::wstring text;
    ScreenBox box;
    std::vector<ScreenBox> glyphs;
    size_t order = 0;
    // A solid copy drawn right beneath it (same words, same box): part of the same text.
    user_interface::BaseControl* copy_beneath = nullptr;
    void set_visible(bool visible) {
        control->set_visible(visible);
        if (copy_beneath) copy_beneath->set_visible(visible);
    }
};

struct ShownPicture {
    user_interface::BaseControl* control = nullptr;
    ScreenBox box;
    size_t order = 0;
};

struct ShownScreen {
    std::vector<ShownText> texts;
    std::vector<ShownPicture> pictures;
};

inline const std::wstring* text_of(user_interface::BaseControl& c) {
    if (auto* label = dynamic_cast<user_interface::TrueTypeTextControl*>(&c)) return &label->text();
    if (auto* field = dynamic_cast<user_interface::EditControl*>(&c)) return &field->text();
    return nullptr;
}

// What the root shows: texts at least half opaque, and pictures more than half
// opaque. A control still fading in counts once its colour passes one half.
inline ShownScreen shown_screen(user_interface::BaseControl& root) {
    ShownScreen shown;
    size_t order = 0;
    std::function<void(user_interface::BaseControl&)> visit = [&](user_interface::BaseControl& c) {
        if (!c.is_visible()) return;
        ++order;
        const bool sized = c.size().x > 0 && c.size().y > 0;
        const std::wstring* text = text_of(c);
        const auto backs = [&](const ShownText& under) {
            const ScreenBox box = screen_box(c);
            return !under.copy_beneath && under.control->parent() == c.parent() && under.text == *text &&
                   under.box.x0 == box.x0 && under.box.y0 == box.y0 && under.box.x1 == box.x1 && under.box.y1 == box.y1;
        };
        if (text && sized && !text->empty() && !shown.texts.empty() && backs(shown.texts.back())) {
            shown.texts.back().copy_beneath = shown.texts.back().control;
            shown.texts.back().control = &c;
        } else if (text && sized && !text->empty() && c.world_colour().a >= 0.5f) {
            ShownText t{&c, *text, screen_box(c), {}, order};
            if (auto* label = dynamic_cast<user_interface::TrueTypeTextControl*>(&c)) t.glyphs = glyph_boxes(*label);
            else t.glyphs.push_back(t.box);
            shown.texts.push_back(std::move(t));
        } else if (!text && sized && c.renderable() && c.world_colour().a > 0.5f) {
            shown.pictures.push_back({&c, screen_box(c), order});
        }
        for (const auto& child : c.children()) visit(*child);
    };
    visit(root);
    return shown;
}

inline bool is_ancestor(const user_interface::BaseControl* a, const user_interface::BaseControl* c) {
    for (const user_interface::BaseControl* p = c ? c->parent() : nullptr; p; p = p->parent())
        if (p == a) return true;
    return false;
}

// Pixels of two pictures of one size that differ (any channel by more than 40).
class PixelDifference {
public:
    PixelDifference(const image::Image& a, const image::Image& b) : a_(a), b_(b) {}
    bool differs(int x, int y) const {
        const int w = a_.width(), h = a_.height();
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        const size_t at = static_cast<size_t>(((h - 1 - y) * w + x) * 4);
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a_.pixels()[at + c]) - int(b_.pixels()[at + c])) > 40) return true;
        return false;
    }
    // The box of the differing pixels within a box.
    ScreenBox within(const ScreenBox& box) const {
        ScreenBox found;
        for (int y = int(std::floor(box.y0)); y < int(std::ceil(box.y1)); ++y)
            for (int x = int(std::floor(box.x0)); x < int(std::ceil(box.x1)); ++x)
                if (differs(x, y)) found.add({float(x), float(y), float(x + 1), float(y + 1)});
        return found;
    }
    // How many pixels differ within a box.
    int count(const ScreenBox& box) const {
        int n = 0;
        for (int y = int(std::floor(box.y0)); y < int(std::ceil(box.y1)); ++y)
            for (int x = int(std::floor(box.x0)); x < int(std::ceil(box.x1)); ++x) n += differs(x, y) ? 1 : 0;
        return n;
    }

private:
    const image::Image& a_;
    const image::Image& b_;
};

// The share (per cent) of the ground under a box that stands out from its
// median colour by more than a fifth of the range in a channel, when that
// share passes 8 %; else 0. A plain plate or a soft gradient gives 0.
inline int mixed_ground(const image::Image& under, const ScreenBox& box) {
    const int w = under.width(), h = under.height();
    const int x0 = std::max(0, int(std::floor(box.x0))), y0 = std::max(0, int(std::floor(box.y0)));
    const int x1 = std::min(w, int(std::ceil(box.x1))), y1 = std::min(h, int(std::ceil(box.y1)));
    std::vector<uint8_t> channels[3];
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c) channels[c].push_back(under.pixels()[size_t(((h - 1 - y) * w + x) * 4 + c)]);
    if (channels[0].size() < 16) return 0;
    int median[3];
    for (int c = 0; c < 3; ++c) {
        std::vector<uint8_t> sorted = channels[c];
        std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
        median[c] = sorted[sorted.size() / 2];
    }
    size_t stray = 0;
    for (size_t i = 0; i < channels[0].size(); ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(channels[c][i]) - median[c]) > 51) {
                ++stray;
                break;
            }
    const int share = int(stray * 100 / channels[0].size());
    return share > 8 ? share : 0;
}

// The room a text keeps from the edge of the plate it is printed on.
constexpr float kTextMargin = 2.0f;

// A dialog's body (a plate this large) keeps its text further from its rim:
// a line run up to the frame reads as cut off.
constexpr float kDialogTextMargin = 8.0f;
inline float plate_margin_for(const ScreenBox& plate) {
    return plate.x1 - plate.x0 >= 240.0f && plate.y1 - plate.y0 >= 120.0f ? kDialogTextMargin : kTextMargin;
}

// The room a text keeps from anything drawn beside it: an icon, a frame or a
// box drawn into its plate's picture.
constexpr int kTextRoom = 3;

// Large letters need room at their sides in step with their size: a big
// number 4 px from its plate's rim reads as touching it, where a small label
// would not. The size is a line's, so a block of several lines asks no more.
inline int side_room_for(const std::vector<ScreenBox>& glyphs) {
    float line = 0.0f;
    for (const ScreenBox& g : glyphs) line = std::max(line, g.y1 - g.y0);
    return std::max(kTextRoom, int(std::lround(line / 7.0f)));
}
// Fewer such pixels are a stray speck (a bird, a spark), not a drawing's edge.
constexpr int kCrowdedPixels = 8;

// Pixels of the ring kTextRoom px wide around a box that stand out (a channel
// by more than a quarter of the range) from the median colour under the box.
inline int crowding_pixels(const image::Image& under, const ScreenBox& box, int side_room = kTextRoom) {
    const int w = under.width(), h = under.height();
    const int x0 = int(std::floor(box.x0)), y0 = int(std::floor(box.y0));
    const int x1 = int(std::ceil(box.x1)), y1 = int(std::ceil(box.y1));
    auto pixel = [&](int x, int y, int c) { return int(under.pixels()[size_t(((h - 1 - y) * w + x) * 4 + c)]); };
    std::vector<int> channels[3];
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
            for (int c = 0; c < 3; ++c) channels[c].push_back(pixel(x, y, c));
    if (channels[0].size() < 16) return 0;
    int median[3];
    for (int c = 0; c < 3; ++c) {
        std::nth_element(channels[c].begin(), channels[c].begin() + long(channels[c].size() / 2), channels[c].end());
        median[c] = channels[c][channels[c].size() / 2];
    }
    int stray = 0;
    for (int y = std::max(0, y0 - kTextRoom); y < std::min(h, y1 + kTextRoom); ++y) {
        for (int x = std::max(0, x0 - side_room); x < std::min(w, x1 + side_room); ++x) {
            if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(pixel(x, y, c) - median[c]) > 64) {
                    ++stray;
                    break;
                }
            }
        }
    }
    return stray;
}

// A plate drawn in pieces side by side, its rounded ends about a stretched
// middle, names them "<plate>", "<plate>_middle" and "<plate>_end": the name
// the pieces share.
inline std::string plate_piece_base(const std::string& name) {
    for (const std::string suffix : {"_middle", "_end"})
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return name.substr(0, name.size() - suffix.size());
    return name;
}

// Every text on view under the root whose drawn letters (the pixels the text
// changes) leave its own rectangle (by more than the 3 px its layout may
// round), leave the plate it is printed on (the last picture drawn beneath it
// that holds the letters' middle, short of a full-screen background) or come
// within its margin, come within kTextRoom px of a drawing beside them on
// plain ground, cross another text, or
// cross a picture that is not one of the plates beneath it. Each entry names
// the text and what it spills over.
inline std::vector<std::string> misfit_texts(user_interface_pc::Window& window,
                                             const std::shared_ptr<user_interface::BaseControl>& root) {
    ShownScreen shown = shown_screen(*root);
    std::vector<std::string> faults;
    if (shown.texts.empty()) return faults;
    const std::shared_ptr<image::Image> drawn = window.render_to_image(root);
    for (ShownText& t : shown.texts) t.set_visible(false);
    const std::shared_ptr<image::Image> under = window.render_to_image(root);
    if (!drawn || !under) {
        for (ShownText& t : shown.texts) t.set_visible(true);
        return {"the root could not be drawn"};
    }
    const PixelDifference letters(*drawn, *under);
    // Sparkles land at random places for a moment: what a text crowds is
    // judged on the screen without them, so a passing spark fails nothing.
    std::vector<user_interface::BaseControl*> sparks;
    std::function<void(user_interface::BaseControl&)> find_sparks = [&](user_interface::BaseControl& c) {
        if (!c.is_visible()) return;
        const std::string& name = c.name();
        if (name.size() > 7 && name.compare(name.size() - 7, 7, " effect") == 0) {
            sparks.push_back(&c);
            return;
        }
        for (const auto& child : c.children()) find_sparks(*child);
    };
    find_sparks(*root);
    for (auto* spark : sparks) spark->set_visible(false);
    const std::shared_ptr<image::Image> still = sparks.empty() ? under : window.render_to_image(root);
    for (auto* spark : sparks) spark->set_visible(true);
    if (!still) {
        for (ShownText& t : shown.texts) t.set_visible(true);
        return {"the root could not be drawn"};
    }
    const float screen_area = root->size().x * root->size().y;
    auto name_of = [](const ShownText& t) {
        return "\"" + t.control->name() + "\" (" + std::string(t.text.begin(), t.text.end()) + ")";
    };
    auto describe = [](const ScreenBox& b) {
        std::ostringstream out;
        out << "[" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << "]";
        return out.str();
    };
    // The pixels of a picture (and what it holds) over a box: those that change
    // when it is hidden, on the root drawn without texts. Drawn once a picture.
    std::map<user_interface::BaseControl*, std::shared_ptr<image::Image>> without;
    auto picture_pixels = [&](const ShownPicture& p, const ScreenBox& box) {
        auto& picture = without[p.control];
        if (!picture) {
            p.control->set_visible(false);
            picture = window.render_to_image(root);
            p.control->set_visible(true);
        }
        return picture ? PixelDifference(*under, *picture).count(box) : 0;
    };
    std::vector<ScreenBox> inks(shown.texts.size());
    for (size_t i = 0; i < shown.texts.size(); ++i) {
        for (const ScreenBox& glyph : shown.texts[i].glyphs) inks[i].add(letters.within(glyph));
    }
    for (size_t i = 0; i < shown.texts.size(); ++i) {
        const ShownText& t = shown.texts[i];
        const ScreenBox& ink = inks[i];
        if (ink.empty()) continue; // nothing of it drawn (off the picture, or the colour of what lies beneath)
        if (!t.box.holds(ink, -3.0f)) {
            faults.push_back(name_of(t) + " spills out of its own box " + describe(t.box) + ": " + describe(ink));
        }
        const float mx = (ink.x0 + ink.x1) / 2, my = (ink.y0 + ink.y1) / 2;
        const ShownPicture* plate = nullptr;
        for (const ShownPicture& p : shown.pictures) {
            if (p.order > t.order || !p.box.holds(mx, my) || p.box.area() >= screen_area / 2) continue;
            if (!plate || p.order > plate->order) plate = &p;
        }
        // The pieces of a plate drawn in pieces are one plate.
        ScreenBox plate_box;
        std::vector<const ShownPicture*> plate_pieces;
        if (plate) {
            plate_box = plate->box;
            plate_pieces.push_back(plate);
            const std::string base = plate_piece_base(plate->control->name());
            for (const ShownPicture& p : shown.pictures) {
                if (&p == plate || p.order > t.order || p.control->parent() != plate->control->parent() ||
                    plate_piece_base(p.control->name()) != base)
                    continue;
                plate_box.add(p.box);
                plate_pieces.push_back(&p);
            }
        }
        if (plate && !plate_box.holds(ink, plate_margin_for(plate_box))) {
            faults.push_back(name_of(t) + " leaves its plate \"" + plate->control->name() + "\" " +
                             describe(plate_box) + ": " + describe(ink));
        }
        // What is drawn beneath the letters within their plate is plain ground:
        // a coin or a frame drawn into the plate's picture would show here.
        if (const int stray = mixed_ground(*under, ink); stray > 0) {
            faults.push_back(name_of(t) + " is printed over a drawing (" + std::to_string(stray) + "% of its ground) at " +
                             describe(ink));
        }
        // A plain ground with a drawing close beside the letters: they touch it.
        // A text riding on a spark goes with it: without the spark its plate is
        // gone and what lies under the plate is no neighbour of the letters.
        const bool on_spark = std::any_of(sparks.begin(), sparks.end(),
                                          [&t](user_interface::BaseControl* spark) { return is_ancestor(spark, t.control); });
        if (!on_spark && !mixed_ground(*under, ink)) {
            const int side_room = side_room_for(t.glyphs);
            if (const int crowd = crowding_pixels(*still, ink, side_room); crowd >= kCrowdedPixels) {
                faults.push_back(name_of(t) + " comes within " + std::to_string(side_room) + " px of a drawing (" +
                                 std::to_string(crowd) + " px) at " + describe(ink));
            }
        }
        for (size_t j = i + 1; j < shown.texts.size(); ++j) {
            const ScreenBox both = ink.cut(inks[j]);
            if (both.x1 - both.x0 > 1 && both.y1 - both.y0 > 1 && letters.count(both) > 0)
                faults.push_back(name_of(t) + " and " + name_of(shown.texts[j]) + " cross at " + describe(both));
        }
        for (const ShownPicture& p : shown.pictures) {
            // Plates beneath the whole text, and the text's own controls, are its ground.
            if (std::find(plate_pieces.begin(), plate_pieces.end(), &p) != plate_pieces.end() ||
                (p.order < t.order && p.box.holds(ink, 0.0f)))
                continue;
            if (is_ancestor(p.control, t.control) || is_ancestor(t.control, p.control)) continue;
            const ScreenBox both = ink.cut(p.box);
            if (both.x1 - both.x0 < 2 || both.y1 - both.y0 < 2) continue;
            if (picture_pixels(p, both) < 4) continue;
            faults.push_back(name_of(t) + (p.order < t.order ? " is printed over \"" : " lies under \"") +
                             p.control->name() + "\" at " + describe(both));
        }
    }
    for (ShownText& t : shown.texts) t.set_visible(true);
    return faults;
}

} // namespace test_support
} // namespace kx
