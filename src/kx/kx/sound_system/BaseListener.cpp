#include "kx/sound_system/BaseListener.h"

namespace kx {
namespace sound_system {

BaseListener::~BaseListener() = default;

} // namespace sound_system
} // namespace kx
