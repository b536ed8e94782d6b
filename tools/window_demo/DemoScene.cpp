/*
 * Paints a small user interface picture and a glyph list into a folder, builds a panel of controls
 * that draws from them, and fakes the input that drives it. write_scene_data fills the folder;
 * SceneResources then points the resource system at a folder, so it needs the same one, already
 * written. build_scene places the controls by rectangles that must agree with the ones
 * paint_user_interface painted. centre_of turns a control into a point for the push functions,
 * which only queue SDL events, so nothing reacts until the event queue is read.
 */
#include "DemoScene.h"

#include "kx/base_game/FontsManager.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/graphics/ShaderResourceContext.h"
#include "kx/graphics/TextureResourceContext.h"
#include "kx/image/Image.h"
#include "kx/render_system/BaseFontsManager.h"
#include "kx/render_system/EffectResourceContext.h"
#include "kx/render_system/MaterialResourceContext.h"
#include "kx/render_system/TrueTypeFontResourceContext.h"
#include "kx/resource_manager/GameResourceStreamManager.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourcePathManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/system_tools/text.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/CheckboxControl.h"
#include "kx/user_interface/EditControl.h"
#include "kx/user_interface/SimpleSliderControl.h"
#include "kx/user_interface/StretchRectangleRenderable.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace window_demo {

namespace rm = kx::resource_manager;
namespace ui = kx::user_interface;
using kx::mathematics::Vector2f;
using kx::mathematics::Vector2l;

namespace {

// Components run from 0 to 1, and the colour is not multiplied by its alpha; Canvas::blend relies
// on both.
struct Rgba {
    float r, g, b, a;
};

// A 256 x 256 picture painted with anti-aliased shapes; pixel (x, y) counts
// from the top left, as the picture will be seen.
class Canvas {
public:
    Canvas() : image_(Vector2l(kSide, kSide)) {}

    // Source-over blend of a colour with the given coverage.
    void blend(int x, int y, const Rgba& c, float coverage) {
        // Clipping comes before the pixel index is worked out, so shapes may hang over the edge of
        // the picture without writing outside it.
        if (x < 0 || y < 0 || x >= kSide || y >= kSide || coverage <= 0.0f) return;
        // The writer takes row 0 as the bottom row.
        uint8_t* p = &image_.pixels()[(size_t(kSide - 1 - y) * kSide + size_t(x)) * 4];
        const float a = c.a * std::min(coverage, 1.0f);
        const float under = p[3] / 255.0f;
        const float out = a + under * (1.0f - a);
        // The colour below is divided by this alpha, so a pixel that is transparent before and
        // after is left as it was.
        if (out <= 0.0f) return;
        const float src[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) {
            // The stored colour is not premultiplied, so both parts are weighted by alpha and the
            // sum is divided by the resulting alpha. kWell at full coverage on an empty pixel
            // gives out = 0.85: the red stays 0.13, stored as 33, and the alpha becomes 217.
            const float mixed = (src[i] * a + p[i] / 255.0f * under * (1.0f - a)) / out;
            p[i] = uint8_t(std::lround(mixed * 255.0f));
        }
        p[3] = uint8_t(std::lround(out * 255.0f));
    }

    // Paints every pixel of the rectangle by the coverage a distance function gives
    // (negative inside; the pixel's centre is asked).
    template <typename Distance>
    void paint(int left, int top, int width, int height, const Rgba& c, Distance distance) {
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                // The distance function gets coordinates relative to the rectangle's corner, so a
                // shape is described the same way wherever it lands in the picture. The 0.5 moves
                // from the pixel's corner to its centre.
                const float d = distance(x + 0.5f - left, y + 0.5f - top);
                // Turns distance into a one-pixel soft edge: -0.5 or less is full coverage, 0 is
                // half, and 0.5 or more is none.
                blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
            }
        }
    }

    void fill(int left, int top, int width, int height, const Rgba& c) {
        // A constant -1 clamps to full coverage for the whole rectangle, so fills have hard edges,
        // unlike the painted shapes.
        paint(left, top, width, height, c, [](float, float) { return -1.0f; });
    }

    void save(const std::string& path) const {
        std::ofstream out(path, std::ios::binary);
        // A file that did not open and a save that returns 0 are reported alike, by an exception
        // that names the path.
        if (!out || image_.save(out, kx::image::ImageType::Png) == 0) {
            throw std::runtime_error("cannot write " + path);
        }
    }

    static constexpr int kSide = 256;

private:
    kx::image::Image image_;
};

// Signed distance to a box of half size (hw, hh) with round corners of radius r, centred at (cx, cy).
float rounded_box(float x, float y, float cx, float cy, float hw, float hh, float r) {
    // Measures from the inner box left after taking the radius off each side. With half size 16,
    // radius 6 and centre 19, the point (35, 19) gives qx = 6 and qy = -10, hence 6 + 0 - 6 = 0,
    // right on the edge. The centre gives -10 - 6 = -16.
    const float qx = std::fabs(x - cx) - hw + r;
    const float qy = std::fabs(y - cy) - hh + r;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float circle(float x, float y, float cx, float cy, float radius) { return std::hypot(x - cx, y - cy) - radius; }

// A band of the given thickness along the outline of a shape.
float outline(float distance, float thickness) { return std::fabs(distance + thickness * 0.5f) - thickness * 0.5f; }

// Distance to the segment from (ax, ay) to (bx, by).
float segment(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // Projects the point on the line and clamps to the ends, which rounds them off. The two ends
    // must differ, or this divides by zero. The result is never negative, so a caller subtracts
    // half the stroke width to get an inside.
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

constexpr Rgba kFrame{0.86f, 0.89f, 0.96f, 1.0f};
constexpr Rgba kWell{0.13f, 0.17f, 0.29f, 0.85f};
constexpr Rgba kGlow{1.0f, 0.84f, 0.45f, 0.6f};
constexpr Rgba kTick{0.45f, 0.9f, 0.55f, 1.0f};

// The box has half size 16 around (19, 19), which leaves a 3-pixel margin inside the 38 x 38
// picture for the soft edge. Both states share the same well and frame, so only the tick changes
// between them.
void paint_check_box(Canvas& canvas, int left, int top, bool checked) {
    canvas.paint(left, top, 38, 38, kWell, [](float x, float y) { return rounded_box(x, y, 19, 19, 16, 16, 6); });
    // A thickness of 3 covers distances from -3 to 0, so the frame grows inwards over the well and
    // the box keeps its outer size.
    canvas.paint(left, top, 38, 38, kFrame,
                 [](float x, float y) { return outline(rounded_box(x, y, 19, 19, 16, 16, 6), 3); });
    if (!checked) return;
    // The smaller of the two distances joins the strokes into one shape before painting, so the
    // translucent edge pixels at their shared point (16, 27) are not blended twice. Subtracting
    // 2.5 makes the strokes 5 pixels wide.
    canvas.paint(left, top, 38, 38, kTick, [](float x, float y) {
        return std::min(segment(x, y, 10, 20, 16, 27), segment(x, y, 16, 27, 28, 11)) - 2.5f;
    });
}

// Where the controls' renderables look for their pictures.
void paint_user_interface(Canvas& canvas) {
    // Dimming backdrop: a 4 x 4 patch with a 1-pixel border.
    canvas.fill(8, 8, 4, 4, Rgba{0.55f, 0.63f, 0.82f, 1.0f});
    canvas.fill(9, 9, 2, 2, Rgba{0.07f, 0.09f, 0.17f, 0.92f});
    // Edit caret: one column, which the field puts just before the next letter's pen.
    canvas.fill(22, 3, 1, 30, Rgba{1.0f, 1.0f, 1.0f, 1.0f});
    // Slider knob and its hover glow, the glow's centre on the knob's.
    canvas.paint(13, 89, 33, 33, Rgba{0.92f, 0.94f, 0.98f, 1.0f},
                 [](float x, float y) { return circle(x, y, 16.5f, 16.5f, 11.5f); });
    canvas.paint(13, 89, 33, 33, Rgba{0.24f, 0.31f, 0.51f, 1.0f},
                 [](float x, float y) { return outline(circle(x, y, 16.5f, 16.5f, 11.5f), 2); });
    // The band covers radii 15 to 19, which leaves a gap of 3.5 pixels around a knob of radius
    // 11.5.
    canvas.paint(44, 19, 58, 58, kGlow, [](float x, float y) { return outline(circle(x, y, 29, 29, 19), 4); });
    // Check box pictures and the glow around a hovered one.
    paint_check_box(canvas, 69, 85, false);
    // Blending adds to what is already there, so each picture needs an area of its own; a moved or
    // enlarged one must not run into its neighbours.
    paint_check_box(canvas, 130, 85, true);
    // The band reaches from half size 21 in to 18, clear of the check box's own 16.
    canvas.paint(136, 18, 58, 58, kGlow,
                 [](float x, float y) { return outline(rounded_box(x, y, 29, 29, 21, 21, 8), 3); });
    // Panel and field frames: flat middles, so that stretching them leaves no gradient.
    canvas.paint(176, 176, 64, 64, Rgba{0.1f, 0.13f, 0.24f, 0.94f},
                 [](float x, float y) { return rounded_box(x, y, 32, 32, 31, 31, 10); });
    // The box starts 1 pixel in and its corners have radius 10, so the curve ends 11 pixels from
    // the patch's edge; beyond that the rows and columns repeat.
    canvas.paint(176, 176, 64, 64, Rgba{0.55f, 0.63f, 0.82f, 1.0f},
                 [](float x, float y) { return outline(rounded_box(x, y, 32, 32, 31, 31, 10), 2); });
    canvas.paint(208, 132, 32, 32, Rgba{0.03f, 0.04f, 0.09f, 0.9f},
                 [](float x, float y) { return rounded_box(x, y, 16, 16, 15, 15, 5); });
    canvas.paint(208, 132, 32, 32, Rgba{0.42f, 0.5f, 0.7f, 1.0f},
                 [](float x, float y) { return outline(rounded_box(x, y, 16, 16, 15, 15, 5), 1.5f); });
    // Slider track: a bar whose middle row and column stretch, centred on the knob's height.
    canvas.paint(27, 143, 103, 27, Rgba{0.35f, 0.43f, 0.63f, 1.0f},
                 [](float x, float y) { return rounded_box(x, y, 51.5f, 9.5f, 47, 4.5f, 4.5f); });
    // The corner radius equals the half height, 4.5, so the ends are half circles. The bar fills
    // only rows 5 to 14 of the 27, with its middle at 9.5.
    canvas.paint(27, 143, 103, 27, kFrame,
                 [](float x, float y) { return outline(rounded_box(x, y, 51.5f, 9.5f, 47, 4.5f, 4.5f), 1.5f); });
}

// Printable ASCII, Latin-1 and the euro sign.
std::wstring glyph_list() {
    // Gives 95 + 96 + 1 = 192 characters; the control codes 127 to 159 are left out. Each fits a
    // single UTF-16 unit.
    std::wstring glyphs;
    for (wchar_t c = 32; c < 127; ++c) glyphs += c;
    for (wchar_t c = 160; c < 256; ++c) glyphs += c;
    glyphs += wchar_t(0x20AC);
    return glyphs;
}

// Makes a label, centred vertically in its extent, and hangs it under the parent. Giving a label
// the same top and height as a neighbouring control therefore lines up their middles.
std::shared_ptr<ui::TrueTypeTextControl> text(ui::UserInterfaceContext& context, ui::BaseControl& parent,
                                              const std::string& name, const std::wstring& words, int32_t size,
                                              Vector2f position, Vector2f extent) {
    auto control = std::make_shared<ui::TrueTypeTextControl>(&context, name, kFace, size, false);
    control->set_text(words);
    control->alignment_flags = ui::BaseControl::kAnchorLeft | ui::BaseControl::kAnchorVerticalCentre;
    control->set_position(position);
    control->set_size(extent);
    parent.add_child(control);
    return control;
}

void push(SDL_Event& event) {
    // SDL copies the event into its queue, so the callers may pass a local one. It returns 1 only
    // when the event was queued; an event dropped by a filter gives 0 and throws here as well.
    if (SDL_PushEvent(&event) != 1) throw std::runtime_error(std::string("SDL_PushEvent: ") + SDL_GetError());
}

} // namespace

// The folder must already exist, since opening a file does not create it. Files left from an
// earlier run are overwritten.
void write_scene_data(const std::string& folder) {
    Canvas canvas;
    paint_user_interface(canvas);
    canvas.save(folder + "/user_interface.png");
    const std::string bytes = kx::system_tools::to_utf16le(glyph_list());
    std::ofstream list(folder + "/base_ttf_glyphs.txt", std::ios::binary);
    list.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open also ends up here, because writing to a stream that did not open leaves it in
    // the failed state.
    if (!list) throw std::runtime_error("cannot write the glyph list in " + folder);
}

// Installs process-wide objects: the "file" file system, the resource context manager and the
// fonts manager. Two of these objects alive at once would share those slots, and destroying either
// would clear them for both.
SceneResources::SceneResources(const std::string& folder) {
    kx::file_system::FileSystemManager::instance().set_file_system(L"file",
        std::make_shared<kx::file_system_pc::PCFileSystem>());
    const std::wstring root = L"file://" + kx::system_tools::from_utf8(folder) + L"/";
    rm::ResourcePathManager paths;
    const int32_t types[] = {rm::PixelShader,  rm::VertexShader,   rm::Texture,    rm::Effect,
                             rm::Material,     rm::TrueTypeFont,   rm::FontTexture, rm::UiTexture};
    // All the types share one root, so the files written by write_scene_data lie side by side in a
    // single folder.
    for (int32_t type : types) paths.set_root(type, root);
    auto streams = std::make_shared<rm::GameResourceStreamManager>(paths);
    auto manager = std::make_shared<rm::ResourceContextManager>(streams);
    // One context serves pixel and vertex shaders alike, so it is registered under both types.
    auto shaders = std::make_shared<kx::graphics::ShaderResourceContext>(streams);
    manager->set_context(rm::PixelShader, shaders);
    manager->set_context(rm::VertexShader, shaders);
    // One cache for every kind of texture, as the game has it.
    auto textures = std::make_shared<kx::graphics::TextureResourceContext>(streams);
    for (int32_t type : {rm::Texture, rm::FontTexture, rm::UiTexture}) manager->set_context(type, textures);
    manager->set_context(rm::Effect, std::make_shared<kx::render_system::EffectResourceContext>(streams));
    manager->set_context(rm::Material, std::make_shared<kx::render_system::MaterialResourceContext>(streams));
    manager->set_context(rm::TrueTypeFont, std::make_shared<kx::render_system::TrueTypeFontResourceContext>(streams));
    // Made global only once every context is registered, so that no lookup through it meets a
    // half-filled manager.
    rm::set_resource_context_manager(manager);
    kx::render_system::set_fonts_manager(
        std::make_shared<kx::base_game::FontsManager>(nullptr, L"file://" + kx::system_tools::from_utf8(folder)));
}

// Undoes the constructor in reverse order: fonts first, then the resource contexts, and last the
// file system beneath them.
SceneResources::~SceneResources() {
    kx::render_system::set_fonts_manager(nullptr);
    rm::set_resource_context_manager(nullptr);
    kx::file_system::FileSystemManager::instance().remove_file_system(L"file");
}

// Positions are relative to the panel, so the whole scene moves with it. The result holds the
// controls a caller works with; the field's frame and the two side labels are reached only through
// the panel.
SceneControls build_scene(ui::UserInterfaceContext& context, ui::BaseControl& parent) {
    SceneControls s;
    s.panel = std::make_shared<ui::BaseControl>("panel", &context);
    s.panel->set_size(Vector2f(kPanelWidth, kPanelHeight));
    // The rectangle at (176, 176), 64 x 64, is the panel frame painted by paint_user_interface;
    // change both together.
    s.panel->set_renderable(std::make_shared<ui::StretchRectangleRenderable>(
        context.render_context().get(), Vector2f(176, 176), Vector2f(64, 64), 16.0f));
    parent.add_child(s.panel);

    s.title = text(context, *s.panel, "title", L"Options", 28, Vector2f(24, 14), Vector2f(352, 40));

    s.check_box = std::make_shared<ui::CheckboxControl>(&context);
    s.check_box->set_position(Vector2f(24, 72));
    s.check_box->set_size(Vector2f(38, 38));
    s.panel->add_child(s.check_box);
    text(context, *s.panel, "music label", L"Music", 20, Vector2f(76, 72), Vector2f(200, 38));

    s.slider = std::make_shared<ui::SimpleSliderControl>(&context);
    s.slider->set_position(Vector2f(24, 146));
    s.slider->set_size(Vector2f(240, 27));
    s.panel->add_child(s.slider);
    // The label's middle is at 136 + 19 = 155, near the bar painted 9.5 rows down the track
    // picture (146 + 9.5), not at the slider's own middle of 159.5.
    text(context, *s.panel, "volume label", L"Volume", 20, Vector2f(284, 136), Vector2f(100, 38));

    // The edit field draws only its text and caret; a frame lies under it.
    auto frame = std::make_shared<ui::BaseControl>("field", &context);
    frame->set_position(Vector2f(24, 200));
    frame->set_size(Vector2f(352, 56));
    frame->set_renderable(std::make_shared<ui::StretchRectangleRenderable>(
        context.render_context().get(), Vector2f(208, 132), Vector2f(32, 32), 8.0f));
    // Added before the edit control, with the same position and size, so that the text and caret
    // come on top of it.
    s.panel->add_child(frame);
    s.edit = std::make_shared<ui::EditControl>(&context, kFace);
    s.edit->set_position(Vector2f(24, 200));
    s.edit->set_size(Vector2f(352, 56));
    s.panel->add_child(s.edit);
    return s;
}

// Row 3 of the world matrix holds the translation. The size is added unscaled, so the result is
// the centre only without scale or rotation. Halves round away from zero: with the panel at the
// origin, the slider's 146 + 13.5 = 159.5 becomes 160.
Vector2l centre_of(ui::BaseControl& control) {
    const auto& world = control.world_transform();
    const Vector2f size = control.size();
    return Vector2l(int32_t(std::lround(world(3, 0) + size.x / 2)), int32_t(std::lround(world(3, 1) + size.y / 2)));
}

// Only the position is filled in; the relative motion and the held-button state stay zero, even
// between a press and a release.
void push_mouse_move(Vector2l at) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = at.x;
    e.motion.y = at.y;
    push(e);
}

// A click takes two calls, down and then up. No motion event is sent, so a hover needs
// push_mouse_move first.
void push_left_button(Vector2l at, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = at.x;
    e.button.y = at.y;
    push(e);
}

// Only the scancode is set; the key symbol and modifiers stay zero, so code that reads those sees
// no key. Typed characters go through push_text instead.
void push_key(int32_t sdl_scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(sdl_scancode);
    push(e);
}

void push_text(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The limit counts bytes and keeps one for the terminating zero, which the cleared event
    // already supplies. SDL2's buffer has 32 bytes, so 31 fit: ten euro signs at 3 bytes each
    // pass, eleven throw.
    if (utf8.size() >= sizeof e.text.text) throw std::runtime_error("text too long for one event");
    std::memcpy(e.text.text, utf8.data(), utf8.size());
    push(e);
}

} // namespace window_demo
