#pragma once

#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/resource_manager/BaseBinaryResource.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {

// A keyframe animation of a tree of controls: top-level tracks, markers, sound
// events and holds. Shared through the resource cache and never changed while
// instances play it. Track time is the keys' time; instance time also counts
// the holds, during which track time stands still.
class Animation : public resource_manager::BaseBinaryResource {
    KX_DECLARE_TYPE_ID();

public:
    struct Marker {
        float time = 0.0f;
        std::string name;
    };
    struct SoundEvent {
        float time = 0.0f;
        std::string sound_name;
    };
    struct Hold {
        float time = 0.0f;
        float count = 0.0f;
    };

    // Deepest nesting of tracks a file may hold.
    static constexpr int kMaxTrackDepth = 1000;

    // Holds the marker "default" at 0.
    Animation();
    ~Animation() override;

    int32_t type_id() const override;
    // A file that cannot be read whole leaves the animation as it was and
    // marks it unreadable (is_readable() false).
    void read_binary(resource_manager::BinaryReader& reader) override;
    void write_binary(resource_manager::BinaryWriter& writer) override;

    // Builders (also what the file reader uses).
    void add_track(const std::shared_ptr<HierarchyAnimationTrack>& track);
    void add_marker(float time, const std::string& name);
    void add_sound_event(float time, const std::string& sound_name);
    void add_hold(float time, float count);
    void set_hold_unit(float seconds) { hold_unit_ = seconds; }

    std::shared_ptr<HierarchyAnimationTrack> find_track(const std::string& name) const;
    bool has_marker(const std::string& name) const;
    // Instance time of the first marker of that name; 0 without one.
    float marker_time(const std::string& name) const;
    float tracks_length() const;
    // Instance-time length: the tracks' length and the holds within it.
    float length() const;
    float to_track_time(float instance_time) const;
    // Plays every sound event in (from, to] (or [0, to] when from is near 0) at the effects volume.
    void play_sound_events(float from, float to) const;

    const std::vector<std::shared_ptr<HierarchyAnimationTrack>>& tracks() const { return tracks_; }
    const std::vector<Marker>& markers() const { return markers_; }
    const std::vector<SoundEvent>& sound_events() const { return sound_events_; }
    const std::vector<Hold>& holds() const { return holds_; }
    float hold_unit() const { return hold_unit_; }
    // False when the last read failed (the contents then stay as they were).
    bool is_readable() const { return readable_; }

private:
    float hold_length_up_to(float track_time) const;

    std::vector<std::shared_ptr<HierarchyAnimationTrack>> tracks_;
    std::vector<Marker> markers_;
    std::vector<SoundEvent> sound_events_;
    std::vector<Hold> holds_;
    float hold_unit_ = 1.0f;
    bool readable_ = true;
};

// The animation of that name (type 3501); empty when it is not available.
std::shared_ptr<Animation> get_animation(const std::string& name);

} // namespace base_game
} // namespace kx
