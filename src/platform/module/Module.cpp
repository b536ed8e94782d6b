/*
 * Turns module names into library files inside one folder and opens them through a replaceable
 * backend. load_library checks the name, asks for the folder, joins both into an absolute path and
 * hands it on; find_export and free_library go to whichever backend is current at that moment. One
 * mutex guards the folder override and the backend pointer, and it is released before the backend
 * is called.
 */
#include "platform/module/Module.h"

#include "platform/process/Paths.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {
namespace module {

namespace {

class DynamicLoaderBackend : public ModuleBackend {
public:
    ModuleHandle open(const std::string& path) override { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
    void* symbol(ModuleHandle module, const std::string& name) override { return dlsym(module, name.c_str()); }
    void close(ModuleHandle module) override { dlclose(module); }
};

struct State {
    std::mutex mutex;
    std::string folder;
    std::shared_ptr<ModuleBackend> backend;
};

State& state() {
    static State s;
    return s;
}

// Returns a shared copy, so a backend replaced on another thread lives until the call using it
// ends. The default one is made on first need, also after set_backend was given null.
std::shared_ptr<ModuleBackend> current_backend() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.backend) s.backend = std::make_shared<DynamicLoaderBackend>();
    return s.backend;
}

bool ends_with_dll(const std::string& name) {
    if (name.size() < 4) return false;
    static const char kSuffix[] = ".dll";
    for (size_t i = 0; i < 4; ++i) {
        char c = name[name.size() - 4 + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kSuffix[i]) return false;
    }
    return true;
}

} // namespace

std::string library_file_name(const std::string& name) {
    // The suffix is dropped in any letter case while the rest keeps its own: "D3D9.DLL" ends up as
    // "libD3D9.so".
    std::string base = ends_with_dll(name) ? name.substr(0, name.size() - 4) : name;
    // Tested once the suffix is gone, so ".dll" is refused as empty and "...dll" as "..". A NUL
    // inside the name would cut the path short at c_str().
    if (base.empty() || base == "." || base == ".." || base.find_first_of("/\\") != std::string::npos ||
        base.find('\0') != std::string::npos) {
        return std::string();
    }
    return "lib" + base + ".so";
}

void set_library_directory(const std::string& folder) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.folder = folder;
}

std::string library_directory() {
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.folder.empty()) return s.folder;
    }
    return process::executable_directory();
}

ModuleHandle load_library(const std::string& name) {
    const std::string file = library_file_name(name);
    if (file.empty()) return nullptr;
    const std::string folder = library_directory();
    // Only an absolute path keeps the loader from searching elsewhere.
    if (folder.empty() || folder[0] != '/') return nullptr;
    std::string path = folder;
    if (path.back() != '/') path += '/';
    path += file;
    return current_backend()->open(path);
}

void* find_export(ModuleHandle module, const std::string& name) {
    if (!module) return nullptr;
    return current_backend()->symbol(module, name);
}

void free_library(ModuleHandle module) {
    if (!module) return;
    current_backend()->close(module);
}

void set_backend(std::shared_ptr<ModuleBackend> backend) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.backend = std::move(backend);
}

} // namespace module
} // namespace platform
