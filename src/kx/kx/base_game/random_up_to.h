#pragma once

namespace kx {
namespace base_game {

// A value from 0 to x inclusive in steps of x / 10000, from this thread's
// game generator.
float random_up_to(float x);

} // namespace base_game
} // namespace kx
