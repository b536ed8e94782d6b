// Plug-in entry point. The device comes with the plug-in's own work; until
// then the plug-in offers none and the program falls back.
extern "C" __attribute__((visibility("default"))) void* kx_create_graphics_device(void* /*context*/) {
    return nullptr;
}
