/*
 * Picks the layers of a scene that become objects to find and keeps the rising level of the error
 * sound. Layers belong together when their base names are equal, and choose_hidden_objects takes
 * such a group whole, so the copies of an object are not split. The sound level is separate state,
 * driven by misses, finds and elapsed time.
 */
#include "HiddenObjects.h"

#include <algorithm>

namespace kx {
namespace cells_game {

std::string hidden_object_base_name(const std::string& layer_name) {
    // Without " -" find gives npos and the whole name is kept. "cup 2 -x" is cut to "cup 2" and
    // then trimmed to "cup"; a name of digits alone ends up empty.
    std::string base = layer_name.substr(0, layer_name.find(" -"));
    while (!base.empty() && (base.back() == ' ' || (base.back() >= '0' && base.back() <= '9'))) {
        base.pop_back();
    }
    return base;
}

bool is_hidden_object_candidate(const std::string& layer_name, const std::vector<std::string>& exclusions) {
    if (layer_name.find("-shadow") != std::string::npos || hidden_object_base_name(layer_name).empty()) {
        return false;
    }
    return std::none_of(exclusions.begin(), exclusions.end(), [&](const std::string& e) {
        return layer_name.find(e) != std::string::npos;
    });
}

std::vector<int32_t> choose_hidden_objects(const std::vector<HiddenObjectLayer>& layers,
                                           const std::vector<std::string>& exclusions, int32_t count,
                                           RandomSource& random) {
    const int32_t n = static_cast<int32_t>(layers.size());
    std::vector<int32_t> taken;
    std::vector<bool> is_taken(layers.size(), false);
    std::vector<bool> candidate(layers.size(), false);
    std::vector<std::string> bases(layers.size());
    for (int32_t i = 0; i < n; ++i) {
        candidate[i] = is_hidden_object_candidate(layers[i].name, exclusions);
        bases[i] = hidden_object_base_name(layers[i].name);
    }
    auto available = [&](int32_t i) { return !is_taken[i] && candidate[i] && layers[i].visible; };
    auto take = [&](int32_t i) {
        is_taken[i] = true;
        taken.push_back(i);
        for (int32_t j = 0; j < n; ++j) {
            // Visibility is not tested for the copies: an invisible one still comes along with a
            // visible pick.
            if (!is_taken[j] && candidate[j] && bases[j] == bases[i]) {
                is_taken[j] = true;
                taken.push_back(j);
            }
        }
    };
    auto take_all = [&](bool draw) {
        for (int32_t i = 0; i < n; ++i) {
            if (draw) {
                random.next(); // every step draws, as the random mode does
            }
            if (available(i)) {
                take(i);
            }
        }
    };
    if (count < 0) {
        take_all(true);
        return taken;
    }
    // Picks could never reach a count that all the visible candidates with their
    // copies fall short of: such a level takes them all.
    take_all(false);
    // This also ensures that the loop below can end, and that it does not divide by n when there
    // are no layers.
    if (count > static_cast<int32_t>(taken.size())) {
        return taken;
    }
    taken.clear();
    std::fill(is_taken.begin(), is_taken.end(), false);
    // The result may exceed the count, since groups stay whole: with 3 of 4 taken, a pick with two
    // copies gives 6. Picks of unavailable layers are drawn again.
    while (static_cast<int32_t>(taken.size()) < count) {
        const int32_t i = random.next() % n;
        if (available(i)) {
            take(i);
        }
    }
    return taken;
}

int32_t HiddenObjectErrors::miss() {
    const int32_t sound = std::min(5, static_cast<int32_t>(level_));
    level_ += 1.0f;
    // Quick misses play 0, 1, 2, 3, 4, 5 and then stay at 5. The cap just below 6 keeps the level
    // from piling up, so it falls back to 0 in about 12 seconds.
    if (level_ >= 6.0f) {
        level_ = 5.999f;
    }
    return sound;
}

void HiddenObjectErrors::update(float dt) {
    level_ = std::max(0.0f, level_ - 0.5f * dt);
}

} // namespace cells_game
} // namespace kx
