/*
 * Keeps the shared stream for the derived loaders and anchors the virtual destructor.
 */
#include "kx/sound_system_dx8_pc/BaseLoader.h"

namespace kx {
namespace sound_system_dx8_pc {

BaseLoader::BaseLoader(std::shared_ptr<std::istream> stream) : stream_(std::move(stream)) {}

BaseLoader::~BaseLoader() = default;

} // namespace sound_system_dx8_pc
} // namespace kx
