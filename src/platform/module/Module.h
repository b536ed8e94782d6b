#pragma once

#include <memory>
#include <string>

namespace platform {
namespace module {

// A loaded library; null when loading failed.
using ModuleHandle = void*;

// The file a module name stands for: "d3d9.dll" and "d3d9" both become
// "libd3d9.so". Empty for a name that could reach outside the folder.
std::string library_file_name(const std::string& name);

// Loads the library of that name from the library folder only (an absolute
// path, never the loader's search path), resolving every symbol now and
// keeping its symbols to itself. Null when the file is missing or unusable.
ModuleHandle load_library(const std::string& name);

// The address of an exported symbol, null when the library has none by that name.
void* find_export(ModuleHandle module, const std::string& name);

// Unloads a library that load_library gave; null is ignored.
void free_library(ModuleHandle module);

// The folder libraries come from: the program's own unless a test set another.
// An empty folder restores the program's.
void set_library_directory(const std::string& folder);
std::string library_directory();

// What actually opens libraries; tests put a recording one in its place.
class ModuleBackend {
public:
    virtual ~ModuleBackend() = default;
    virtual ModuleHandle open(const std::string& path) = 0;
    virtual void* symbol(ModuleHandle module, const std::string& name) = 0;
    virtual void close(ModuleHandle module) = 0;
};

// Null restores the dynamic loader.
void set_backend(std::shared_ptr<ModuleBackend> backend);

} // namespace module
} // namespace platform
