/*
 * Plays a list of timed picture frames inside one masked control. Frames come from an XML
 * document, from single textures or from other controls, and each keeps its own duration, offset,
 * size and mask. Every update advances the elapsed time, loops or stops at the total time, turns
 * the time into a frame index and shows that frame. The total time is a cached sum: adding a frame
 * marks it stale with a negative value, and the next update recomputes it.
 */
#include "cells_game/screen_kit/FrameListControl.h"

#include "cells_game/screen_kit/frame_list_resources.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/MaskedControlRenderable.h"
#include "kx/base_game/random_up_to.h"
#include "kx/graphics/BaseTexture.h"
#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/MaterialInstance.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>
#include <cstdio>

namespace kx {
namespace cells_game {

namespace {

float non_negative(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }

// 1 + range x u, u a fresh draw in [0, 1].
float stretch(float range) { return 1.0f + base_game::random_up_to(1.0f) * range; }

} // namespace

std::string frame_picture_name(const std::string& prefix, int32_t index) {
    char digits[8];
    // The double remainder keeps negative indices in 0 to 999: 7 gives 007, 1234 gives 234 and -1
    // gives 999, so the digits always fit the buffer.
    std::snprintf(digits, sizeof digits, "%03d", static_cast<int>((index % 1000 + 1000) % 1000));
    return prefix + digits + ".png";
}

FrameListControl::FrameListControl(user_interface::UserInterfaceContext* context, const std::string& name)
    : MaskedControl(context, name) {}

FrameListControl::~FrameListControl() {
    end_callback = nullptr;
    frames_.clear();
}

void FrameListControl::load(const xml_parser::XMLFile& document) {
    const std::shared_ptr<xml_parser::XMLNode>& root = document.root();
    const std::shared_ptr<xml_parser::XMLNode> animation = root ? root->child("animation") : nullptr;
    if (!animation) return;

    const int32_t step = std::max(1, animation->attribute_int("step", 1));
    const std::string file = animation->attribute_string("file", document.id().name);
    const int32_t count = animation->attribute_int("frames", 1);
    const float time = animation->attribute_float("time", static_cast<float>(count) * default_frame_time_);
    // The document's time is divided by the written frame count, before step thins the frames out;
    // an explicit frame_time replaces the result.
    default_frame_time_ = time / static_cast<float>(count);
    default_frame_time_ = animation->attribute_float("frame_time", default_frame_time_);
    const float range = animation->attribute_float("range", 0.0f);
    const int32_t start_index = animation->attribute_int("start_index", 0);
    // One random draw serves all frames added below, so they share the same stretched duration.
    default_frame_time_ = non_negative(default_frame_time_ * stretch(range));

    // Counted in 64 bits: a huge count or step must neither wrap nor allocate.
    const int64_t added = count > 0 ? (static_cast<int64_t>(count) + step - 1) / step : 0;
    if (added > kMaxFrames) return;
    int64_t index = start_index;
    for (int64_t i = 0; i < added; ++i, index += step)
        add_frame(get_frame_list_texture(frame_picture_name(file, static_cast<int32_t>(index % 1000))));

    if (const auto adjustments = root->child("frames")) {
        for (const auto& entry : adjustments->children()) {
            // This index is a position in frames_, not a picture number, and entries outside the
            // list are skipped.
            const int32_t i = entry->attribute_int("index", 0);
            if (i < 0 || static_cast<size_t>(i) >= frames_.size()) continue;
            Frame& frame = frames_[static_cast<size_t>(i)];
            frame.duration = entry->attribute_float("time", frame.duration);
            // Each entry draws its own stretch. Without a time of its own, the entry stretches the
            // duration the frame already has.
            frame.duration = non_negative(frame.duration * stretch(entry->attribute_float("range", 0.0f)));
        }
    }
    update_total_time();
    show_frame(0);
}

void FrameListControl::add_frame(const std::shared_ptr<graphics::BaseTexture>& picture) {
    Frame frame;
    frame.duration = non_negative(default_frame_time_);
    frame.picture = picture;
    if (picture)
        frame.size = mathematics::Vector2f(static_cast<float>(picture->width()), static_cast<float>(picture->height()));
    frames_.push_back(std::move(frame));
    total_time_ = -1.0f;
}

void FrameListControl::add_frame_from_control(const base_game::MaskedControl& control) {
    Frame frame;
    frame.duration = non_negative(default_frame_time_);
    frame.offset = control_position(control);
    frame.mask = control.mask;
    if (const auto renderable = control.masked_renderable())
        frame.picture = renderable->material_instance()->context()->textures[0];
    frame.size = control.size();
    frames_.push_back(std::move(frame));
    total_time_ = -1.0f;
}

void FrameListControl::set_frame_times(float seconds) {
    for (Frame& frame : frames_) frame.duration = non_negative(seconds);
    update_total_time();
}

void FrameListControl::scale_frame_times(float factor) {
    for (Frame& frame : frames_) frame.duration = non_negative(frame.duration * factor);
    update_total_time();
}

void FrameListControl::update_total_time() {
    total_time_ = 0.0f;
    for (const Frame& frame : frames_) total_time_ += frame.duration;
}

void FrameListControl::show_frame(size_t index) {
    if (index >= frames_.size()) return;
    const Frame& frame = frames_[index];
    shown_frame_ = index;
    // The control reaches from its origin to the picture's far corner: a 40 x 30 picture at offset
    // (5, 10) makes it 45 x 40.
    const mathematics::Vector2f extent(frame.size.x + frame.offset.x, frame.size.y + frame.offset.y);
    // Frames without a picture still differ in their place and size.
    if (picture() == frame.picture.get() && mask == frame.mask && mask_offset == frame.offset && size() == extent) return;
    mask_offset = frame.offset;
    mask = frame.mask;
    set_picture(frame.size, frame.offset, frame.picture);
    store_size(extent);
    notify_size_changed();
}

// Needs at least one frame, which on_update checks first. With durations 0.1, 0.2 and 0.3, time
// 0.25 leaves 0.15 after frame 0 and less than zero after frame 1, so the answer is 1. A time
// exactly on a boundary still belongs to the earlier frame.
size_t FrameListControl::frame_at(float time) const {
    // At most one pass: frames of no duration cannot make this spin.
    size_t index = 0;
    float left = time - frames_[0].duration;
    for (size_t moves = 1; left > 0.0f && moves < frames_.size(); ++moves) {
        index = (index + 1) % frames_.size();
        left -= frames_[index].duration;
    }
    return index;
}

void FrameListControl::on_update(float dt) {
    AnimatedControl::on_update(dt);
    if (frames_.empty()) return;
    if (total_time_ < 0.0f) update_total_time();

    if (playing) {
        const float step = speed * dt;
        float added = step;
        if (start_delay > 0.0f) {
            start_delay -= step;
            // The part of the step that outlasts the delay counts as play time: a delay of 0.1 and
            // a step of 0.25 add 0.15.
            added = start_delay < 0.0f ? -start_delay : 0.0f;
        }
        elapsed += added;
    }
    bool finished = false;
    if (elapsed >= total_time_) {
        if (repeats == 0) {
            elapsed = total_time_;
            finished = true;
        } else {
            // A negative count is left as it is and so loops without end. The new pass starts at
            // zero, dropping any time beyond the total.
            if (repeats > 0) --repeats;
            elapsed = 0.0f;
        }
    }
    show_frame(frame_at(elapsed));
    if (finished && end_callback) {
        // Calls a copy, so the callback may replace or clear end_callback while it runs.
        const std::function<void()> callback = end_callback;
        callback();
    }
}

} // namespace cells_game
} // namespace kx
