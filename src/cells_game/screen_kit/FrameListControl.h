#pragma once

#include "kx/base_game/MaskedControl.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace graphics {
class BaseTexture;
} // namespace graphics
namespace xml_parser {
class XMLFile;
} // namespace xml_parser

namespace cells_game {

// A picture control that plays a list of picture frames, each with its own
// duration, offset, size and hit mask. Plays from its construction, looping
// for ever; users set the public play fields directly. A clone is a plain
// masked control showing the current frame.
class FrameListControl : public base_game::MaskedControl {
public:
    struct Frame {
        float duration = 0.0f;
        mathematics::Vector2f offset;
        std::shared_ptr<base_game::SelectionMask> mask;
        std::shared_ptr<graphics::BaseTexture> picture;
        mathematics::Vector2f size;
    };

    // Documents asking for more frames than this are refused.
    static constexpr int32_t kMaxFrames = 1000;

    FrameListControl(user_interface::UserInterfaceContext* context, const std::string& name);
    ~FrameListControl() override;

    // Reads a frame-list document: pictures "file" + three-digit index +
    // ".png", timing and random stretches. A missing picture keeps its frame
    // (drawing nothing) so the timing stays as written.
    void load(const xml_parser::XMLFile& document);
    void add_frame(const std::shared_ptr<graphics::BaseTexture>& picture);
    // The control's position, mask, picture and size become a frame.
    void add_frame_from_control(const base_game::MaskedControl& control);
    void set_frame_times(float seconds);
    void scale_frame_times(float factor);
    void update_total_time();
    void show_frame(size_t index);
    void on_update(float dt) override;

    const std::vector<Frame>& frames() const { return frames_; }
    float total_time() const { return total_time_; }
    float default_frame_time() const { return default_frame_time_; }
    // The frame shown last; 0 before any.
    size_t shown_frame() const { return shown_frame_; }

    float elapsed = 0.0f;
    float start_delay = 0.0f;
    float speed = 1.0f;
    bool playing = true;
    // -1 loops for ever, 0 stops at the end of this pass, n > 0 loops n more times.
    int32_t repeats = -1;
    std::function<void()> end_callback;

private:
    size_t frame_at(float time) const;

    std::vector<Frame> frames_;
    float default_frame_time_ = 1.0f;
    float total_time_ = -1.0f;
    size_t shown_frame_ = 0;
};

// The picture name of a frame-list index: prefix + last three digits + ".png".
std::string frame_picture_name(const std::string& prefix, int32_t index);

} // namespace cells_game
} // namespace kx
