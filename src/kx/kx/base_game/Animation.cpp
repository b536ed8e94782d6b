/*
 * Loads, saves and queries keyframe animations. Reading goes through a bounds-checked field reader
 * into local lists, which replace the members only after the last field has been read; writing
 * emits the same fields in the same order, so a change to one side needs the same change to the
 * other. The time functions convert between track time, in which keys, markers and holds are
 * stored, and instance time, which is longer by the holds passed. All of them rest on the same
 * product, a hold's count times the hold unit.
 */
#include "kx/base_game/Animation.h"

#include "kx/base_game/sound_effects.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(Animation);

using resource_manager::BinaryReader;
using resource_manager::BinaryWriter;

namespace {

// Reads the file's fields and never asks for more than the bytes left, so a
// damaged count or length fails at once instead of allocating.
class FieldReader {
public:
    // Measures the bytes from the current position to the end, then returns there, so reading can
    // start in the middle of a stream.
    explicit FieldReader(BinaryReader& reader) : reader_(reader) {
        std::istream& s = reader.stream();
        const std::streampos here = s.tellg();
        if (here == std::streampos(-1)) return; // not seekable: every read is still checked
        s.seekg(0, std::ios::end);
        const std::streampos end = s.tellg();
        if (end != std::streampos(-1) && end >= here) left_ = static_cast<uint64_t>(end - here);
        // A seek does nothing on a stream whose fail flag is set, so the flags are cleared before
        // going back.
        s.clear();
        s.seekg(here);
    }

    bool u32(uint32_t& v) { return raw(&v, 4); }
    bool f32(float& v) { return raw(&v, 4); }
    bool u8(uint8_t& v) { return raw(&v, 1); }

    // Reads a four-byte length, then that many bytes without a terminator. The length is checked
    // against the bytes left before anything is allocated.
    bool text(std::string& v) {
        uint32_t n = 0;
        if (!u32(n) || n > left_) return false;
        v.clear();
        // In pieces, so that a stream of unknown length never makes a huge buffer up front.
        constexpr uint32_t kPiece = 1u << 16;
        // A text of 100000 bytes is read as 65536 and then 34464, and a failing read stops the
        // growth at the current piece.
        while (n > 0) {
            const uint32_t piece = std::min(n, kPiece);
            const size_t at = v.size();
            v.resize(at + piece);
            if (!raw(&v[at], piece)) return false;
            n -= piece;
        }
        return true;
    }

    // A count of records of at least min_bytes each that the bytes left can hold.
    bool count(uint32_t& n, uint64_t min_bytes) { return u32(n) && static_cast<uint64_t>(n) * min_bytes <= left_; }

private:
    // The one place where bytes are consumed. The limit is tested before the stream is touched,
    // and left_ shrinks only after a successful read, so it stays in step with the stream.
    bool raw(void* target, uint32_t size) {
        if (size > left_ || !reader_.read_bytes(target, size)) return false;
        left_ -= size;
        return true;
    }

    BinaryReader& reader_;
    // The maximum means the length is unknown: the size checks then pass and the stream's own
    // failure ends the read.
    uint64_t left_ = std::numeric_limits<uint64_t>::max();
};

using TrackPointer = std::shared_ptr<HierarchyAnimationTrack>;

// Reads one track and, by recursion, its children. The depth limit keeps a deeply nested file from
// exhausting the call stack. The output is set only on success, so a caller never gets half a
// track.
bool read_track(FieldReader& in, int depth, TrackPointer& out) {
    if (depth > Animation::kMaxTrackDepth) return false;
    auto track = std::make_shared<HierarchyAnimationTrack>();
    std::string name;
    float own_length = 0.0f;
    mathematics::Vector2f pivot, base;
    if (!in.text(name) || !in.f32(own_length) || !in.f32(pivot.x) || !in.f32(pivot.y) || !in.f32(base.x) ||
        !in.f32(base.y))
        return false;
    track->set_name(name);
    track->set_own_length(own_length);
    track->set_pivot(pivot);
    track->set_base_size(base);

    uint32_t n = 0;
    // A key is a time and a matrix of sixteen floats, 68 bytes: a count of 100 is refused unless
    // 6800 bytes are left.
    if (!in.count(n, 4 + 64)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        float time = 0.0f;
        mathematics::Matrix4x4f m;
        if (!in.f32(time)) return false;
        for (float& e : m.m)
            if (!in.f32(e)) return false;
        track->add_transform_key(m, time);
    }
    // Colour-add keys come before colour-multiply keys in the file.
    for (int list = 0; list < 2; ++list) {
        // A time and four colour channels, 20 bytes a key.
        if (!in.count(n, 4 + 16)) return false;
        for (uint32_t i = 0; i < n; ++i) {
            float time = 0.0f;
            image::Color4f c;
            if (!in.f32(time) || !in.f32(c.r) || !in.f32(c.g) || !in.f32(c.b) || !in.f32(c.a)) return false;
            if (list == 0) track->add_colour_add_key(c, time);
            else track->add_colour_multiply_key(c, time);
        }
    }
    // A time and a single byte, in which any value but zero means visible.
    if (!in.count(n, 4 + 1)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        float time = 0.0f;
        uint8_t value = 0;
        if (!in.f32(time) || !in.u8(value)) return false;
        track->add_visibility_key(value != 0, time);
    }
    // The smallest track record: empty name, six floats, five empty counts.
    constexpr uint64_t kMinTrackBytes = 4 + 5 * 4 + 4 * 4 + 4 + 4;
    if (!in.count(n, kMinTrackBytes + 4)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        TrackPointer child;
        float offset = 0.0f;
        // The start offset belongs to the link between parent and child, so it follows the child's
        // whole record instead of being part of it.
        if (!read_track(in, depth + 1, child) || !in.f32(offset)) return false;
        track->add_child(child, offset);
    }
    out = std::move(track);
    return true;
}

// The length goes first because the reader needs it to know where the text ends.
void write_text(BinaryWriter& out, const std::string& s) {
    out.write(static_cast<uint32_t>(s.size()));
    out.write_bytes(s.data(), s.size());
}

template <typename Keys>
void write_colour_keys(BinaryWriter& out, const Keys& keys) {
    out.write(static_cast<uint32_t>(keys.keys().size()));
    for (const auto& k : keys.keys()) {
        out.write(k.time);
        out.write(k.value.r);
        out.write(k.value.g);
        out.write(k.value.b);
        out.write(k.value.a);
    }
}

// Mirrors read_track field by field. The format has no tags or names for its fields, so an order
// that differs would be read as wrong values.
void write_track(BinaryWriter& out, const HierarchyAnimationTrack& track) {
    write_text(out, track.name());
    out.write(track.own_length());
    out.write(track.pivot().x);
    out.write(track.pivot().y);
    out.write(track.own_base_size().x);
    out.write(track.own_base_size().y);
    out.write(static_cast<uint32_t>(track.transform_keys().keys().size()));
    for (const auto& k : track.transform_keys().keys()) {
        out.write(k.time);
        for (float e : k.value.m) out.write(e);
    }
    write_colour_keys(out, track.colour_add_keys());
    write_colour_keys(out, track.colour_multiply_keys());
    out.write(static_cast<uint32_t>(track.visibility_keys().keys().size()));
    for (const auto& k : track.visibility_keys().keys()) {
        out.write(k.time);
        out.write(static_cast<uint8_t>(k.value ? 1 : 0));
    }
    out.write(static_cast<uint32_t>(track.children().size()));
    for (const auto& child : track.children()) {
        write_track(out, *child.track);
        out.write(child.start_offset);
    }
}

} // namespace

Animation::Animation() { markers_.push_back(Marker{0.0f, "default"}); }

Animation::~Animation() = default;

int32_t Animation::type_id() const { return s_type_id; }

void Animation::read_binary(BinaryReader& reader) {
    FieldReader in(reader);
    // Everything is read aside and taken over only when the whole file was read.
    std::vector<TrackPointer> tracks;
    std::vector<Marker> markers;
    std::vector<SoundEvent> sound_events;
    std::vector<Hold> holds;
    float hold_unit = 1.0f;
    // Any failed field leaves the lambda at once, so the failure is handled in a single place and
    // the members are still untouched.
    const auto parse = [&]() {
        uint32_t n = 0;
        constexpr uint64_t kMinTrackBytes = 4 + 5 * 4 + 4 * 4 + 4 + 4;
        if (!in.count(n, kMinTrackBytes)) return false;
        for (uint32_t i = 0; i < n; ++i) {
            TrackPointer track;
            if (!read_track(in, 1, track)) return false;
            tracks.push_back(std::move(track));
        }
        // Eight bytes are the least a marker or sound event takes: a time and the length of an
        // empty name. A hold is exactly that long, with its two floats.
        if (!in.count(n, 8)) return false;
        for (uint32_t i = 0; i < n; ++i) {
            Marker m;
            if (!in.f32(m.time) || !in.text(m.name)) return false;
            markers.push_back(std::move(m));
        }
        if (!in.count(n, 8)) return false;
        for (uint32_t i = 0; i < n; ++i) {
            SoundEvent e;
            if (!in.f32(e.time) || !in.text(e.sound_name)) return false;
            sound_events.push_back(std::move(e));
        }
        if (!in.count(n, 8)) return false;
        for (uint32_t i = 0; i < n; ++i) {
            Hold h;
            if (!in.f32(h.time) || !in.f32(h.count)) return false;
            holds.push_back(h);
        }
        return in.f32(hold_unit);
    };
    if (!parse()) {
        readable_ = false;
        return;
    }
    readable_ = true;
    tracks_ = std::move(tracks);
    // The built-in marker is put back in front of the file's own; as searches take the first
    // match, it wins over a later marker of the same name.
    markers_.assign(1, Marker{0.0f, "default"});
    markers_.insert(markers_.end(), markers.begin(), markers.end());
    sound_events_ = std::move(sound_events);
    holds_ = std::move(holds);
    hold_unit_ = hold_unit;
    // Loaded now and kept in the sound cache, so that playing them later does not load.
    for (const SoundEvent& e : sound_events_) get_sound(e.sound_name);
}

// Sections go out in the order parse expects: tracks, markers, sound events, holds, hold unit.
void Animation::write_binary(BinaryWriter& out) {
    out.write(static_cast<uint32_t>(tracks_.size()));
    for (const auto& track : tracks_) write_track(out, *track);
    out.write(static_cast<uint32_t>(markers_.size()));
    for (const Marker& m : markers_) {
        out.write(m.time);
        write_text(out, m.name);
    }
    out.write(static_cast<uint32_t>(sound_events_.size()));
    for (const SoundEvent& e : sound_events_) {
        out.write(e.time);
        write_text(out, e.sound_name);
    }
    out.write(static_cast<uint32_t>(holds_.size()));
    for (const Hold& h : holds_) {
        out.write(h.time);
        out.write(h.count);
    }
    out.write(hold_unit_);
}

// Null tracks are dropped here, so the loops over tracks_ can use each pointer without a check.
void Animation::add_track(const std::shared_ptr<HierarchyAnimationTrack>& track) {
    if (track) tracks_.push_back(track);
}

void Animation::add_marker(float time, const std::string& name) { markers_.push_back(Marker{time, name}); }

void Animation::add_sound_event(float time, const std::string& sound_name) {
    sound_events_.push_back(SoundEvent{time, sound_name});
}

void Animation::add_hold(float time, float count) { holds_.push_back(Hold{time, count}); }

// Searches depth first: a track and its whole subtree come before the next top-level track, which
// decides the result when names repeat.
std::shared_ptr<HierarchyAnimationTrack> Animation::find_track(const std::string& name) const {
    for (const auto& track : tracks_) {
        if (track->name() == name) return track;
        if (auto found = track->find_descendant(name)) return found;
    }
    return {};
}

bool Animation::has_marker(const std::string& name) const {
    return std::any_of(markers_.begin(), markers_.end(), [&](const Marker& m) { return m.name == name; });
}

// A hold exactly at the given time counts in full.
float Animation::hold_length_up_to(float track_time) const {
    float sum = 0.0f;
    for (const Hold& h : holds_) {
        if (h.time <= track_time) sum += h.count * hold_unit_;
    }
    return sum;
}

float Animation::marker_time(const std::string& name) const {
    for (const Marker& m : markers_) {
        // With a hold at 1 of count 3 and a unit of 0.5, a marker at 2 gives 2 + 1.5 = 3.5. A
        // marker at the hold's own time is reached when the hold ends.
        if (m.name == name) return m.time + hold_length_up_to(m.time);
    }
    return 0.0f;
}

// The longest top-level track decides; without tracks the result is 0.
float Animation::tracks_length() const {
    float result = 0.0f;
    for (const auto& track : tracks_) result = std::max(result, track->length());
    return result;
}

float Animation::length() const {
    const float tracks = tracks_length();
    // Holds placed after the last track's end add nothing.
    return tracks + hold_length_up_to(tracks);
}

// Takes passed holds off x one by one, so x is already free of the earlier holds when compared
// with the next; this relies on holds_ being in ascending time order. With a hold at 1 lasting
// 1.5, 0.8 stays 0.8, 2.0 falls inside the hold and gives 1, and 3.5 gives 2.
float Animation::to_track_time(float x) const {
    for (const Hold& h : holds_) {
        if (h.time > x) continue;
        const float length = h.count * hold_unit_;
        if (x <= h.time + length) return h.time;
        x -= length;
    }
    return x;
}

void Animation::play_sound_events(float from, float to) const {
    for (const SoundEvent& e : sound_events_) {
        // The start is excluded so that back-to-back calls, each starting where the last ended, do
        // not repeat an event on the boundary. Near 0 that test is lifted, or an event at 0 would
        // never sound.
        if (e.time <= to && (e.time > from || from < 0.0001f)) play_sound(sfx_volume(), e.sound_name);
    }
}

std::shared_ptr<Animation> get_animation(const std::string& name) {
    // The cast also yields an empty pointer when the resource found is not an Animation, so
    // callers need to check only for empty.
    return std::dynamic_pointer_cast<Animation>(resource_manager::get_resource(
        resource_manager::ResourceId(name, resource_manager::ResourceType::Animation, 0)));
}

} // namespace base_game
} // namespace kx
