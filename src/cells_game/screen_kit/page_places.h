#pragma once
// A scenario page moved off what it talks about, on screens whose named
// things are drawn at random or fill the screen (a room of hidden objects,
// a pair of pictures): a fixed place in the story entry cannot miss them all.
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/mathematics/Vector2.h"

#include <limits>
#include <vector>

namespace kx {
namespace cells_game {

// A box the page keeps off; hiding one of weight w counts as hiding w boxes.
struct PageShunned {
    mathematics::Vector2f at, size;
    size_t weight = 1;
};

// Keeps the page at its own place if it hides none of the boxes, else moves
// it to the first of the frame's top-left corners given that hides none,
// else to the one that hides the least weight. A place over the page's arrow is never taken.
inline void place_page_clear_of(const ScenarioDialogControl& dialog, const std::vector<PageShunned>& named,
                                const std::vector<mathematics::Vector2f>& frame_places) {
    using mathematics::Vector2f;
    const auto frame = dialog.panel_layers() ? dialog.panel_layers()->find("frame") : nullptr;
    if (!frame || !frame->parent()) return;
    user_interface::BaseControl& holder = *frame->parent();
    const Vector2f own = control_position(holder);
    const Vector2f at = control_position(*frame);
    const Vector2f size = frame->size();
    const auto meets = [&size](Vector2f a, const PageShunned& b) {
        return a.x < b.at.x + b.size.x && b.at.x < a.x + size.x && a.y < b.at.y + b.size.y && b.at.y < a.y + size.y;
    };
    const auto hidden = [&](Vector2f offset) {
        const Vector2f place = at + offset;
        size_t n = 0;
        for (const PageShunned& box : named) n += meets(place, box) ? box.weight : 0;
        for (const auto& child : dialog.children())
            if (child->is_visible() && child->name().rfind("arrow_", 0) == 0 &&
                meets(place, {control_position(*child), child->size()}))
                return std::numeric_limits<size_t>::max();
        return n;
    };
    Vector2f best = own;
    size_t fewest = hidden(own);
    for (const Vector2f& place : frame_places) {
        if (fewest == 0) break;
        const size_t n = hidden(place - at);
        if (n < fewest) {
            fewest = n;
            best = place - at;
        }
    }
    holder.set_position(best);
}

} // namespace cells_game
} // namespace kx
