#include "support/GoldenImages.h"

#include "kx/user_interface/EditControlRenderable.h"
#include "kx/user_interface/RectanglePrimitive.h"
#include "kx/user_interface/TextBox.h"

#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

using namespace golden_test;
using namespace kx;

namespace {

// The same pictures through every plug-in this program is built to draw with.
class PluginGoldenImages : public GoldenImages, public ::testing::WithParamInterface<std::string> {
protected:
    std::string plugin() const override { return GetParam(); }
};

} // namespace

TEST_P(PluginGoldenImages, StretchRectangle) {
    auto panel = std::make_shared<BaseControl>("panel", ui_.get());
    panel->set_renderable(std::make_shared<user_interface::StretchRectangleRenderable>(
        render_context_.get(), mathematics::Vector2f(160, 160), mathematics::Vector2f(32, 32), 6.0f));
    add(panel, {10, 10}, {140, 44});
    expect_golden("stretch_rectangle");
}

TEST_P(PluginGoldenImages, TextInARasterisedFont) {
    auto text = std::make_shared<user_interface::TrueTypeTextControl>(ui_.get(), "line", "DejaVu Sans", 20, false);
    text->set_text(L"H\u00e9llo, world!");
    text->alignment_flags = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
    add(text, {0, 0}, {float(kWidth), float(kHeight)});
    expect_golden("text");
}

TEST_P(PluginGoldenImages, CheckBoxes) {
    auto plain = std::make_shared<user_interface::CheckboxControl>(ui_.get());
    add(plain, {30, 13}, {38, 38});
    auto checked = std::make_shared<user_interface::CheckboxControl>(ui_.get());
    add(checked, {100, 13}, {38, 38});
    // A click checks the second box, which stays hovered.
    send(user_interface::kLeftButtonDown, 110, 30);
    send(user_interface::kLeftButtonUp, 110, 30);
    ASSERT_TRUE(checked->is_checked());
    ASSERT_TRUE(checked->is_hovered());
    EXPECT_FALSE(plain->is_checked());
    expect_golden("check_boxes");
    // The hovered box still reads as a square check box: its glow leaves the box's own corners as the plain
    // box draws them and goes round its corners as round its sides (a ring cuts the corners and misses
    // what lies beyond them).
    const uint32_t ground = drawn_pixel(4, 4);
    for (const auto& [dx, dy] : {std::pair<int, int>{1, 1}, {36, 1}, {1, 36}, {36, 36}})
        EXPECT_EQ(drawn_pixel(100 + dx, 13 + dy), drawn_pixel(30 + dx, 13 + dy)) << "the corner at " << dx << ", " << dy;
    for (const auto& [dx, dy] : {std::pair<int, int>{-3, -3}, {40, -3}, {-3, 40}, {40, 40}, {19, -3}, {-3, 19}})
        EXPECT_NE(drawn_pixel(100 + dx, 13 + dy), ground) << "no glow at " << dx << ", " << dy;
}

TEST_P(PluginGoldenImages, Slider) {
    auto slider = std::make_shared<user_interface::SimpleSliderControl>(ui_.get());
    add(slider, {10, 20}, {140, 27});
    send(user_interface::kLeftButtonDown, 10 + 16 + 43, 30); // 43 of 108 pixels of travel
    send(user_interface::kLeftButtonUp, 10 + 16 + 43, 30);
    EXPECT_NEAR(slider->value(), 43.0f / 108.0f, 1e-6);
    expect_golden("slider");
    // The knob sits on the middle of the bar: set high or low, the bar's edge shows under it. The bar is
    // read far right of the knob, the knob down its middle column (the glow round it is not blue).
    const uint32_t ground = drawn_pixel(4, 4);
    const int knob_x = int(10 + (140 - 20) * slider->value() - 10 + 16.5f);
    auto middle = [&](int x, auto&& is_part) {
        int top = -1, bottom = -1;
        for (int y = 0; y < kHeight; ++y)
            if (is_part(drawn_pixel(x, y))) bottom = y, top = top < 0 ? y : top;
        return (top + bottom) / 2.0f;
    };
    const float bar = middle(10 + 125, [&](uint32_t p) { return p != ground; });
    const float knob = middle(knob_x, [](uint32_t p) {
        const int r = int(p & 255), b = int((p >> 16) & 255);
        return b > r + 100 || r > b + 100;
    });
    EXPECT_NEAR(knob, bar, 1.0f) << "the knob's middle against the bar's";
}

TEST_P(PluginGoldenImages, EditFieldWithItsCaret) {
    // The control draws its text and caret only: the box that shows where to type is the form's.
    auto field = std::make_shared<BaseControl>("field", ui_.get());
    field->set_renderable(std::make_shared<user_interface::StretchRectangleRenderable>(
        render_context_.get(), mathematics::Vector2f(200, 200), mathematics::Vector2f(32, 32), 3.0f));
    add(field, {3, 6}, {154, 52});
    auto edit = std::make_shared<user_interface::EditControl>(ui_.get(), "DejaVu Sans");
    add(edit, {5, 8}, {150, 48});
    send(user_interface::kLeftButtonDown, 50, 30);
    for (wchar_t c : std::wstring(L"abc d")) ui_->dispatch_message(Message::of_character(c));
    ui_->dispatch_message(Message::of_kind(user_interface::kLeft));
    ASSERT_EQ(edit->text(), L"Abc d");
    expect_golden("edit_field");
}

// Where the caret is drawn, the column on either side of it holds no ink of a
// letter: touching the letters, it reads as part of one (an l, an I). Letters
// whose ink reaches the ends of their advance, between them and at the ends.
TEST_P(PluginGoldenImages, TheEditCaretStandsAColumnClearOfTheLettersOnBothSides) {
    auto edit = std::make_shared<user_interface::EditControl>(ui_.get(), "DejaVu Sans");
    add(edit, {5, 8}, {150, 48});
    send(user_interface::kLeftButtonDown, 50, 30);
    auto* renderable = static_cast<user_interface::EditControlRenderable*>(edit->renderable().get());
    const auto differs = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 24) return true;
        return false;
    };
    const struct {
        const wchar_t* text;
        int32_t caret;
    } cases[] = {{L"HH", 1}, {L"mn", 1}, {L"AVA", 1}, {L"WTW", 2}, {L"lil", 2}, {L"Hm", 0}, {L"mH", 2}};
    for (const auto& c : cases) {
        edit->text_box()->set_text(c.text);
        edit->caret().set_index(c.caret);
        draw();
        const std::shared_ptr<image::Image> with_caret = captured_;
        const mathematics::Vector2f caret_size = renderable->caret().size;
        renderable->caret().size = mathematics::Vector2f(0, 0);
        draw();
        renderable->caret().size = caret_size;
        const uint32_t ground = drawn_pixel(1, 1);
        std::vector<std::pair<int, int>> caret;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = &with_caret->pixels()[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4];
                const uint32_t was = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
                if (differs(was, drawn_pixel(x, y))) caret.emplace_back(x, y);
            }
        const std::string text(c.text, c.text + std::wcslen(c.text));
        ASSERT_FALSE(caret.empty()) << "no caret drawn in \"" << text << "\"";
        int touching = 0;
        for (const auto& [x, y] : caret)
            for (int side : {-1, 1})
                if (differs(drawn_pixel(x + side, y), ground)) ++touching;
        EXPECT_EQ(touching, 0) << "the caret at " << c.caret << " in \"" << text << "\" touches a letter at "
                               << touching << " px (caret column " << caret.front().first << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginGoldenImages, ::testing::ValuesIn(kx_test::golden_plugins()),
                         [](const auto& info) { return info.param; });
