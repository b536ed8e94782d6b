/*
 * Turns the "text" children of an XML entry into label controls added to a RichTextControl. For
 * each line, build reads the layout attributes, looks up the wording in the dictionary, puts in
 * the hero's name and hands the finished label to the control. The game flow supplies both the
 * interface context and the hero.
 */
#include "cells_game/screen_kit/RichTextControl.h"

#include "cells_game/screen_kit/GameFlow.h"
#include "cells_game/screen_kit/shown_colour.h"
#include "kx/base_game/Dictionary.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLNode.h"

namespace kx {
namespace cells_game {

namespace {

const wchar_t kPlaceholder[] = L"[name]";

} // namespace

RichTextControl::RichTextControl(const std::string& name, GameFlow* game_flow)
    : AnimatedControl(game_flow ? game_flow->interface_context() : nullptr, name), game_flow_(game_flow) {}

RichTextControl::~RichTextControl() = default;

std::wstring replace_name_placeholder(const std::wstring& hero_name, const std::wstring& text) {
    const std::wstring placeholder(kPlaceholder);
    std::wstring result;
    size_t from = 0;
    for (size_t found = text.find(placeholder); found != std::wstring::npos;
         found = text.find(placeholder, from)) {
        // Copies the stretch before the match, then the name, and resumes behind the placeholder.
        // With "Ann", "Hi [name]!" gives "Hi ", "Ann" and, from the append after the loop, "!".
        // Without a match that last append copies the whole text.
        result.append(text, from, found - from);
        result += hero_name;
        from = found + placeholder.size();
    }
    result.append(text, from, std::wstring::npos);
    return result;
}

uint8_t rich_text_alignment(const std::string& vertical, const std::string& horizontal) {
    using user_interface::BaseControl;
    // Values other than "c" and "b" mean top, and below, other than "c" and "r" mean left. So two
    // empty strings give 8 + 1 = 9, and "c" with "r" gives 16 + 4 = 20.
    uint8_t flags = vertical == "c" ? BaseControl::kAnchorVerticalCentre
                    : vertical == "b" ? BaseControl::kAnchorBottom
                                      : BaseControl::kAnchorTop;
    flags |= horizontal == "c" ? BaseControl::kAnchorHorizontalCentre
             : horizontal == "r" ? BaseControl::kAnchorRight
                                 : BaseControl::kAnchorLeft;
    return flags;
}

void RichTextControl::build(const std::string& default_key, RichTextControl& control,
                            const std::shared_ptr<xml_parser::XMLNode>& entry) {
    if (!entry) return;
    const std::optional<GameFlow::Addressee> hero =
        control.game_flow_ ? control.game_flow_->addressee() : std::nullopt;
    // Form 2 is used only for a known hero who is not male; without an addressee the wording takes
    // form 1.
    const uint32_t form = hero && !hero->male ? 2 : 1;
    for (const auto& line : entry->children()) {
        if (line->name() != "text") continue;
        const std::string key = line->attribute_string("resource", default_key);
        const std::string face = line->attribute_string("font", "Lithos Pro");
        const int32_t size = line->attribute_int("size", 16);
        const float x = line->attribute_float("x", 0.0f);
        const float y = line->attribute_float("y", 0.0f);
        // A line without "w" or "h" takes the control's present size, so the control must be sized
        // before build is called.
        const float w = line->attribute_float("w", control.size().x);
        const float h = line->attribute_float("h", control.size().y);
        const image::Color4f colour = shown_colour(line->attribute_float("r", 0.0f), line->attribute_float("g", 0.0f),
                                                   line->attribute_float("b", 0.0f), line->attribute_float("a", 1.0f));

        auto text = std::make_shared<user_interface::TrueTypeTextControl>(control.context(), "text", face, size,
                                                                          false);
        text->set_position(mathematics::Vector2f(x, y));
        text->set_size(mathematics::Vector2f(w, h));
        text->alignment_flags =
            rich_text_alignment(line->attribute_string("va", ""), line->attribute_string("ha", ""));
        text->word_wrap = true;
        std::wstring wording = base_game::localized_text(base_game::global_dictionary(), key, form);
        // The name goes in after the lookup because the placeholder is part of the localized
        // wording. Without a hero the text keeps "[name]" as it is.
        if (hero) wording = replace_name_placeholder(hero->name, wording);
        text->set_text(wording);
        text->set_colour(colour);
        text->update_world_colours();
        control.add_child(text);
    }
}

} // namespace cells_game
} // namespace kx
