/*
 * Scales a remainder by 10001, so that x itself can come out.
 */
#include "kx/base_game/random_up_to.h"

#include "kx/system_tools/random.h"

namespace kx {
namespace base_game {

float random_up_to(float x) {
    return static_cast<float>(system_tools::random_int() % 10001) / 10000.0f * x;
}

} // namespace base_game
} // namespace kx
