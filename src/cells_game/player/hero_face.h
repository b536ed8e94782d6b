#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game

namespace cells_game {

// The hero's face is three parts, each a variant index; every screen that
// shows or edits it uses these rules.
struct FaceCounts {
    uint32_t nose = 0;
    uint32_t mouth = 0;
    uint32_t eyes = 0;
};

struct FaceIndices {
    uint32_t nose = 0;
    uint32_t mouth = 0;
    uint32_t eyes = 0;
};

// Variant counts of the gender from "config.xml" (0 for a missing key).
FaceCounts face_counts(bool is_male);

// Editing steps. A part without variants stays at 0, so no index ever names
// a layer that cannot exist.
uint32_t face_index_left(uint32_t index, uint32_t count);
uint32_t face_index_right(uint32_t index, uint32_t count);
// One draw of the game's generator when count is not 0.
uint32_t face_index_random(uint32_t count);

// The face scene of the gender's scene name.
const char* face_scene_name(bool is_male);

// The host layer loses its picture and shows, as its children, the face
// scene (all of it hidden). Empty when the screen has no such host.
std::shared_ptr<base_game::LayeredControls> build_face_scene(const base_game::LayeredControls& screen_layers,
                                                             const std::string& host_name,
                                                             const std::string& face_scene);

// Hides both face scenes, then shows the three parts in the one of the
// gender; an index without a layer shows nothing for its part.
void show_face(base_game::LayeredControls* male_face, base_game::LayeredControls* female_face, bool is_male,
               const FaceIndices& face);

} // namespace cells_game
} // namespace kx
