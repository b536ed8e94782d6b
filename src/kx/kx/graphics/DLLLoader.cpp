/*
 * Ties a plug-in library to an object's lifetime: addresses from find_export are usable only until
 * the destructor frees the library.
 */
#include "kx/graphics/DLLLoader.h"

namespace kx {
namespace user_interface_pc {

DLLLoader::DLLLoader(const std::string& name) : m_handle(platform::module::load_library(name + ".dll")) {}

DLLLoader::~DLLLoader() { platform::module::free_library(m_handle); }

void* DLLLoader::find_export(const std::string& name) const { return platform::module::find_export(m_handle, name); }

} // namespace user_interface_pc
} // namespace kx
