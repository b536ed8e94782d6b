/*
 * Lays out a title as three labels side by side: each is created and added to the host, then
 * measured, then placed so that their summed widths stand centred. The host's size is read once,
 * so it must be final before the call; a later resize moves nothing.
 */
#include "cells_game/screen_kit/level_title.h"

#include "kx/image/Color4.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <cmath>

namespace kx {
namespace cells_game {

namespace {

std::shared_ptr<user_interface::TrueTypeTextControl> level_title_label(user_interface::BaseControl& host,
                                                                       const std::wstring& text,
                                                                       const image::Color4f& colour) {
    auto label = std::make_shared<user_interface::TrueTypeTextControl>(host.context(), "text", "Lithos Pro", 16, false);
    // Left alignment starts each text at its box's edge, so boxes that touch read as one line.
    label->alignment_flags = user_interface::BaseControl::kAnchorLeft | user_interface::BaseControl::kAnchorVerticalCentre;
    label->set_colour(colour);
    label->set_text(text);
    host.add_child(label);
    return label;
}

// Without a font (no graphics device) a letter counts 8 pixels.
float level_title_width(const user_interface::TrueTypeTextControl& label, const std::wstring& text) {
    return label.font ? label.font->text_width(text) : static_cast<float>(text.size()) * 8.0f;
}

} // namespace

LevelTitle show_level_title(user_interface::BaseControl& host, const std::wstring& chapter, const std::wstring& level,
                            const std::wstring& gap) {
    // The game's colours hold blue first: the chapter reads dark red.
    LevelTitle title{level_title_label(host, chapter, image::Color4f(1.0f / 255.0f, 1.0f / 255.0f, 105.0f / 255.0f, 1.0f)),
                     level_title_label(host, gap, image::Color4f(0.2f, 0.22f, 0.25f, 1.0f)),
                     level_title_label(host, level, image::Color4f(0.0f, 0.0f, 0.0f, 1.0f))};
    const float wc = level_title_width(*title.chapter, chapter);
    const float wl = level_title_width(*title.level, level);
    const float ws = level_title_width(*title.chapter, gap);
    // A host 400 wide with widths 96, 24 and 80 gives left = 100, so the labels start at 100, 196
    // and 220. Texts wider than the host make left negative and stick out equally on both sides.
    const float left = (host.size().x - (wc + ws + wl)) / 2.0f;
    title.chapter->set_size(mathematics::Vector2f(wc, host.size().y));
    title.chapter->set_position(mathematics::Vector2f(std::round(left), 0.0f));
    title.separator->set_size(mathematics::Vector2f(ws, host.size().y));
    title.separator->set_position(mathematics::Vector2f(std::round(left + wc), 0.0f));
    title.level->set_size(mathematics::Vector2f(wl, host.size().y));
    // Each start is rounded from the exact sum, not from the previous rounded start, so rounding
    // errors do not add up.
    title.level->set_position(mathematics::Vector2f(std::round(left + wc + ws), 0.0f));
    return title;
}

} // namespace cells_game
} // namespace kx
