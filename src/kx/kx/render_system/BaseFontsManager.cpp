/*
 * Turns font requests into calls on the derived manager, builds font file names and holds the
 * process-wide manager. The public getters fix the style to regular and leave the lookup to the
 * virtual methods. Access to the shared manager goes through one mutex, while atlas pictures
 * requested by name come from the resource manager instead.
 */
#include "kx/render_system/BaseFontsManager.h"

#include "kx/graphics/BaseTexture.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

#include <mutex>

namespace kx {
namespace render_system {

BaseFontsManager::~BaseFontsManager() = default;

std::shared_ptr<TrueTypeFont> BaseFontsManager::get_font(const std::string& face, int32_t pixel_size,
                                                         bool numeric_only) {
    return on_get_font(face, pixel_size, kFontStyleRegular, numeric_only);
}

std::shared_ptr<graphics::BaseTexture> BaseFontsManager::get_font_texture(const std::string& face,
                                                                          int32_t pixel_size, bool numeric_only,
                                                                          uint8_t device_index) {
    return on_get_font_texture(face, pixel_size, kFontStyleRegular, numeric_only, device_index);
}

namespace {

// Shared by both file names, so a font and its picture differ only in extension. Face "Body", size
// 12, regular and bold, digits only gives "Body_12_regular_bold_num"; with no style flag set, no
// style part is added.
std::string font_name_stem(const std::string& face, int32_t pixel_size, uint32_t style_flags, bool numeric_only) {
    std::string name = face + "_" + std::to_string(pixel_size);
    if (style_flags & kFontStyleRegular) name += "_regular";
    if (style_flags & kFontStyleBold) name += "_bold";
    if (style_flags & kFontStyleItalic) name += "_italic";
    if (numeric_only) name += "_num";
    return name;
}

// A local static is built on first use, so the lock also works during other files' static
// initialisation.
std::mutex& manager_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns the slot itself, so callers must hold manager_mutex() while they use the reference.
std::shared_ptr<BaseFontsManager>& manager_slot() {
    static std::shared_ptr<BaseFontsManager> manager;
    return manager;
}

} // namespace

std::string BaseFontsManager::font_file_name(const std::string& face, int32_t pixel_size, uint32_t style_flags,
                                             bool numeric_only) {
    return font_name_stem(face, pixel_size, style_flags, numeric_only) + ".ttfd";
}

std::string BaseFontsManager::font_texture_file_name(const std::string& face, int32_t pixel_size,
                                                     uint32_t style_flags, bool numeric_only) {
    return font_name_stem(face, pixel_size, style_flags, numeric_only) + ".png";
}

std::shared_ptr<BaseFontsManager> fonts_manager() {
    std::lock_guard<std::mutex> lock(manager_mutex());
    // The copy is made under the lock and keeps the manager alive for the caller after a
    // replacement.
    return manager_slot();
}

void set_fonts_manager(std::shared_ptr<BaseFontsManager> manager) {
    std::lock_guard<std::mutex> lock(manager_mutex());
    manager_slot() = std::move(manager);
}

std::shared_ptr<graphics::BaseTexture> font_texture_by_name(const std::string& file_name) {
    // The cast gives an empty pointer when the resource is absent or is not a texture.
    return std::dynamic_pointer_cast<graphics::BaseTexture>(resource_manager::get_resource(
        resource_manager::ResourceId(file_name, resource_manager::ResourceType::FontTexture, 0)));
}


} // namespace render_system
} // namespace kx
