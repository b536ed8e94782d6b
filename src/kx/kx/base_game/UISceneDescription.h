#pragma once

#include "kx/base_game/UISceneItem.h"
#include "kx/resource_manager/BaseBinaryResource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {

// The named pictures a screen or dialog is laid out from. File (little-endian):
// width, height and item count (32 bits each), then per item the name,
// texture name and mask name (each a 32-bit length and that many bytes), the
// placement and source rectangles (four signed 32-bit values each), alpha
// (32 bits) and the hidden byte.
class UISceneDescription : public resource_manager::BaseBinaryResource {
    KX_DECLARE_TYPE_ID();

public:
    UISceneDescription();
    ~UISceneDescription() override;

    int32_t type_id() const override;
    // A file that ends early, or whose count or lengths exceed the bytes it
    // still holds, leaves the scene as it was and not readable.
    void read_binary(resource_manager::BinaryReader& reader) override;
    void write_binary(resource_manager::BinaryWriter& writer) override;

    // Builders.
    void set_dimensions(uint32_t width, uint32_t height) {
        width_ = width;
        height_ = height;
    }
    void add_item(const UISceneItem& item) { items_.push_back(item); }
    std::vector<UISceneItem>& items() { return items_; }

    const std::vector<UISceneItem>& items() const { return items_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    // Whether the last read took a whole file (a built scene is readable).
    bool readable() const { return readable_; }

private:
    std::vector<UISceneItem> items_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    bool readable_ = true;
};

// The scene {name, 3503, device 0}; empty for an empty name or a scene that
// cannot be read.
std::shared_ptr<UISceneDescription> get_ui_scene_description(const std::string& name);

} // namespace base_game
} // namespace kx
