// OpenGL test programs keep Mesa's libraries loaded until the process ends:
// the driver is otherwise unloaded when the video subsystem quits, and the
// leak checker could no longer tell Mesa's own caches from ours.

#include <dlfcn.h>

namespace {

struct KeepGlDrivers {
    KeepGlDrivers() {
        const char* const libraries[] = {
            "libEGL_mesa.so.0",
            "libGLX_mesa.so.0",
            "libglapi.so.0",
            "libLLVM-15.so.1",
            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
        };
        // Missing ones are simply not kept.
        for (const char* library : libraries) dlopen(library, RTLD_NOW | RTLD_NODELETE);
    }
};

const KeepGlDrivers keep_gl_drivers;

} // namespace
