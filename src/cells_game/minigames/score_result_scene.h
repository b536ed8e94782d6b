#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kx {
namespace base_game {
class BaseScreenControl;
class LayeredControls;
} // namespace base_game

namespace cells_game {

// The end-of-game dialog of Lines and RemoveEm: the backdrop and the scene
// "result_ilines_removem" with the score and the rank message; "play" and
// "quit" call answer with true and false.
std::shared_ptr<base_game::LayeredControls> build_score_result_scene(base_game::BaseScreenControl& dialog,
                                                                     int32_t score, int32_t row,
                                                                     const std::function<void(bool)>& answer);

// "msg_0" for the best row, "msg_1" for the rest of the first ten, "msg_2"
// for a score over 1000 further down; empty for no message and for a score of 0.
const char* score_message_layer(int32_t score, int32_t row);

// Plays the button sound, calls the action and pops the dialog, the first
// time only: a second click during the fade-out would pop the overlay below.
void answer_score_result(base_game::BaseScreenControl& dialog, bool& answered,
                         const std::function<void(bool)>& result_action, bool play_again);

} // namespace cells_game
} // namespace kx
