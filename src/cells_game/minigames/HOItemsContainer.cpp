/*
 * Shows the hidden objects still to find as rows of text, while HOItemList keeps the rules and the
 * counts. Objects are registered first, then fill turns the listed entries into rows; removing an
 * object plays its row's animation backwards, and refresh_row then gives the row its new text or
 * drops it. The slots in lines_ must stay in the same order as the lines of list_, because the two
 * are matched by position. Both fill and refresh_row end in layout, which hands the rows new
 * movers for on_update to advance.
 */
#include "cells_game/minigames/HOItemsContainer.h"

#include "cells_game/screen_kit/layered_buttons.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/MoveControlModifier.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <cmath>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

HOItemsContainer::HOItemsContainer(user_interface::UserInterfaceContext* context)
    : BaseControl("HO Items Container", context), lines_(HOItemList::kLines) {}

HOItemsContainer::~HOItemsContainer() = default;

image::Color4f HOItemsContainer::line_colour(size_t index) {
    return index == 0 ? image::Color4f(2.0f / 255.0f, 10.0f / 255.0f, 75.0f / 255.0f, 1.0f)
                      : image::Color4f(7.0f / 255.0f, 20.0f / 255.0f, 118.0f / 255.0f, 1.0f);
}

void HOItemsContainer::add_item(const std::string& name, const std::shared_ptr<user_interface::BaseControl>& item) {
    // The id given to the list is the index the control is about to get in items_, so this call
    // must come before the push_back. The third object added gets id 2.
    list_.add_item(name, static_cast<int32_t>(items_.size()));
    items_.push_back(item);
}

void HOItemsContainer::list_items(const std::vector<int32_t>& entries) {
    for (int32_t entry : entries) {
        for (int32_t id : list_.entries()[static_cast<size_t>(entry)].items) {
            const auto& item = items_[static_cast<size_t>(id)];
            // An object may be registered without a control; it is still counted by the list, but
            // there is nothing to enable.
            if (!item) continue;
            item->hit_margin = kItemHitMargin;
            item->set_enabled(true);
        }
    }
}

void HOItemsContainer::fill() {
    const std::vector<int32_t> listed = list_.fill();
    list_items(listed);
    for (size_t line = 0; line < lines_.size(); ++line) {
        for (int32_t entry : list_.lines()[line]) {
            // Entries that already have a slot keep it, so calling fill again adds only the
            // missing rows.
            bool has_row = false;
            for (const Slot& slot : lines_[line]) has_row = has_row || slot.entry == entry;
            if (!has_row) make_row(entry, line);
        }
    }
    layout(kLayoutSeconds);
}

void HOItemsContainer::set_row_text(Slot& slot) {
    const HOItemEntry& entry = list_.entries()[static_cast<size_t>(slot.entry)];
    const int32_t remaining = entry.remaining;
    // The dictionary takes an unsigned count, so a negative remainder is looked up as 0; row_text
    // still gets the number as it is.
    const std::wstring word = base_game::localized_text(base_game::global_dictionary(), "hog_" + entry.name,
                                                        static_cast<uint32_t>(remaining < 0 ? 0 : remaining));
    const std::wstring text = HOItemList::row_text(word, remaining);
    const float width = slot.text->font ? slot.text->font->text_width(text) : 0.0f;
    const float height = size().y / static_cast<float>(HOItemList::kLines);
    // layout reads this width back to spread the rows, so the text must be sized before layout
    // runs.
    slot.text->set_size(Vector2f(width, height));
    // Centres the text on the row's origin, rounded to whole pixels: a width of 101 gives
    // floor(-50.5 + 0.5) = -50.
    slot.text->set_position(Vector2f(std::floor(-width / 2.0f + 0.5f), std::floor(-height / 2.0f + 0.5f)));
    slot.text->set_text(text);
}

void HOItemsContainer::make_row(int32_t entry, size_t line) {
    const std::string& name = list_.entries()[static_cast<size_t>(entry)].name;
    Slot slot;
    slot.entry = entry;
    slot.text = std::make_shared<user_interface::TrueTypeTextControl>(context(), name, "Lithos Pro", 18, false);
    slot.text->alignment_flags = kAnchorLeft | kAnchorVerticalCentre;
    slot.text->set_enabled(false);
    set_row_text(slot);
    slot.row = std::make_shared<base_game::AnimatedControl>(context(), name);
    slot.row->add_child(slot.text);
    slot.row->set_colour(line_colour(line));
    slot.row->set_enabled(false);
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("HOItem"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    instance->bind("text_control", slot.text);
    instance->apply_at(instance->time);
    play_forward(*instance);
    slot.row->animation_instance = instance;
    add_child(slot.row);
    lines_[line].push_back(std::move(slot));
}

void HOItemsContainer::remove_item(const std::string& name) {
    // A negative result means that no row has to change.
    const int32_t entry = list_.remove_item(name);
    if (entry < 0) return;
    for (auto& line : lines_) {
        for (Slot& slot : line) {
            if (slot.entry != entry || !slot.row->animation_instance) continue;
            base_game::AnimationInstance& instance = *slot.row->animation_instance;
            // Runs the row's animation backwards; the text changes only when that ends, in the
            // callback below.
            instance.end_time = -1.0f;
            instance.reverse = true;
            instance.playing = true;
            std::weak_ptr<base_game::AnimatedControl> alive = slot.row;
            // The callback holds the row weakly, since the row owns the animation instance and
            // with it the callback. If the row is gone by then, nothing is refreshed.
            instance.end_callback = [this, alive, entry] {
                if (alive.lock()) refresh_row(entry);
            };
            // Without the animation the row comes back at once.
            if (!instance.animation) refresh_row(entry);
            // Leaving at once matters, because refresh_row may have erased the slot from the
            // vector these loops walk.
            return;
        }
    }
}

void HOItemsContainer::refresh_row(int32_t entry) {
    // The row list mirrors the rules' lines: a slot either keeps its entry,
    // takes the next waiting one in the same place, or is dropped.
    const std::vector<std::vector<int32_t>> before = list_.lines();
    list_items(list_.refresh_row(entry));
    for (size_t l = 0; l < lines_.size(); ++l) {
        std::vector<Slot>& line = lines_[l];
        const std::vector<int32_t>& now = list_.lines()[l];
        for (size_t s = 0; s < line.size();) {
            if (before[l][s] != entry) {
                ++s;
                continue;
            }
            // A shorter line means nothing took the place. With 7 leaving {4, 7, 9}, a new line
            // {4, 9} erases slot 1, while {4, 12, 9} lets slot 1 show 12. After an erase the old
            // positions no longer match the slots, hence the break.
            if (now.size() < before[l].size()) {
                line.erase(line.begin() + static_cast<std::ptrdiff_t>(s));
                break;
            }
            Slot& slot = line[s];
            slot.entry = now[s];
            slot.text->set_name(list_.entries()[static_cast<size_t>(slot.entry)].name);
            set_row_text(slot);
            if (slot.row->animation_instance) {
                // The old callback belongs to the removal just finished and must not stay on for
                // the forward play.
                slot.row->animation_instance->end_callback = nullptr;
                play_forward(*slot.row->animation_instance);
            }
            ++s;
        }
    }
    layout(kLayoutSeconds);
}

void HOItemsContainer::layout(float seconds) {
    std::vector<std::vector<float>> widths(lines_.size());
    for (size_t l = 0; l < lines_.size(); ++l) {
        for (const Slot& slot : lines_[l]) widths[l].push_back(slot.text->size().x);
    }
    const auto targets = HOItemList::layout(widths, size().x, size().y);
    for (size_t l = 0; l < lines_.size(); ++l) {
        for (size_t s = 0; s < lines_[l].size(); ++s) {
            Slot& slot = lines_[l][s];
            // The mover gets a bare pointer to the row, which the same slot keeps alive. Assigning
            // it replaces a mover that may still be under way.
            slot.mover = std::make_shared<base_game::MoveControlModifier>(slot.row.get(), nullptr, targets[l][s],
                                                                          seconds);
        }
    }
}

void HOItemsContainer::on_update(float dt) {
    // The base update runs outside the loop, so rows erased by a callback during it cannot upset
    // the iteration.
    BaseControl::on_update(dt);
    for (auto& line : lines_) {
        for (Slot& slot : line) {
            if (slot.mover) slot.mover->update(dt);
        }
    }
}

} // namespace cells_game
} // namespace kx
