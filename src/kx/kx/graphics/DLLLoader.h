#pragma once

#include "platform/module/Module.h"

#include <string>

namespace kx {
namespace user_interface_pc {

// A loaded graphics plug-in library, unloaded when the loader goes.
class DLLLoader {
public:
    // Loads the library name + ".dll" from the program's folder.
    explicit DLLLoader(const std::string& name);
    ~DLLLoader();

    DLLLoader(const DLLLoader&) = delete;
    DLLLoader& operator=(const DLLLoader&) = delete;

    // Null when loading failed.
    platform::module::ModuleHandle handle() const { return m_handle; }
    // An export of the library; null when it is missing or nothing is loaded.
    void* find_export(const std::string& name) const;

private:
    platform::module::ModuleHandle m_handle = nullptr;
};

} // namespace user_interface_pc
} // namespace kx
