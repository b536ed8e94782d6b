#include "support/GoldenImages.h"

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

INSTANTIATE_TEST_SUITE_P(Plugins, PluginGoldenImages, ::testing::ValuesIn(kx_test::golden_plugins()),
                         [](const auto& info) { return info.param; });
