// Links: kx_base_game
// An animation file as its context reads it (a file not read whole is not
// available), then played as an instance plays it: lengths, markers, holds
// and every track's transform at a few times.
#include "support/fuzz_support.h"

#include "kx/base_game/Animation.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    kx::base_game::Animation animation;
    animation.load(*stream);
    if (!animation.is_readable()) return 0;
    const float length = animation.length();
    for (float t : {0.0f, 0.5f * length, length, length + 1.0f}) animation.to_track_time(t);
    animation.marker_time("default");
    for (const auto& marker : animation.markers()) animation.marker_time(marker.name);
    std::vector<const kx::base_game::HierarchyAnimationTrack*> pending;
    for (const auto& track : animation.tracks()) {
        animation.find_track(track->name());
        pending.push_back(track.get());
    }
    while (!pending.empty()) {
        const auto* track = pending.back();
        pending.pop_back();
        const float own = track->length();
        for (float t : {0.0f, 0.5f * own, own}) track->world_transform(t, 0.5f, 0.5f);
        for (const auto& child : track->children()) pending.push_back(child.track.get());
    }
    std::ostringstream saved;
    animation.save(saved);
    return 0;
}
