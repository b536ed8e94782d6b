#pragma once

#include "cells_game/rules/cells_level/RandomSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// The part of a layer name before the first " -", without trailing spaces and
// digits: "cup 2", "cup3" and "cup -x" all name the object "cup".
std::string hidden_object_base_name(const std::string& layer_name);

// A layer that may be an object: no "-shadow", no exclusion string in its name,
// and a base name that is not empty.
bool is_hidden_object_candidate(const std::string& layer_name, const std::vector<std::string>& exclusions);

struct HiddenObjectLayer {
    std::string name;
    bool visible = true;
};

// The layers (indices, in the order taken) that become the objects of a level.
// A negative count takes every candidate in scene order; otherwise random picks
// until `count` layers are taken, the copies of a picked object coming with it.
// A count above what the visible candidates hold takes them all.
std::vector<int32_t> choose_hidden_objects(const std::vector<HiddenObjectLayer>& layers,
                                           const std::vector<std::string>& exclusions, int32_t count,
                                           RandomSource& random);

// The error sound of misses: climbs with every miss, starts over after a find and
// falls back by half a step per second.
class HiddenObjectErrors {
public:
    // The sound to play now ("sfx/error_<n>.wav").
    int32_t miss();
    void found() { level_ = 0.0f; }
    void update(float dt);
    float level() const { return level_; }

private:
    float level_ = 0.0f;
};

} // namespace cells_game
} // namespace kx
