/*
 * Reads and writes the item list of a UI scene and fetches scenes by name. Reading goes through
 * SceneReader, which keeps a budget of the bytes left and refuses any field or string that exceeds
 * it. The items collect in a local list that replaces the scene's own only after the last one has
 * been read. Writing emits the fields in the order in which reading takes them, so the two must
 * change together.
 */
#include "kx/base_game/UISceneDescription.h"

#include "kx/base_game/bounded_reads.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

#include <algorithm>
#include <utility>

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(UISceneDescription);

namespace {

// The smallest item: three empty strings, two rectangles, alpha, hidden.
constexpr uint64_t kItemFixedBytes = 49;

// Reads of one file, each checked against the bytes the file still holds.
class SceneReader {
public:
    // The stream is measured once, here; afterwards the budget is kept by subtraction, so the
    // binary reader must not be used directly while this object is reading.
    explicit SceneReader(resource_manager::BinaryReader& reader)
        : reader_(reader), left_(bytes_left(reader.stream())) {}

    template <typename T>
    bool read(T& value) {
        if (left_ < sizeof(T) || !reader_.read(value)) return false;
        left_ -= sizeof(T);
        return true;
    }

    bool read_string(std::string& out) {
        uint32_t length = 0;
        // The budget has already lost the four length bytes here, so a length can claim only what
        // follows them.
        if (!read(length) || !read_exact(reader_, length, left_, out)) return false;
        left_ -= length;
        return true;
    }

    bool read_rect(UISceneRect& rect) { return read(rect.x1) && read(rect.y1) && read(rect.x2) && read(rect.y2); }

    uint64_t left() const { return left_; }

private:
    resource_manager::BinaryReader& reader_;
    uint64_t left_;
};

void write_string(resource_manager::BinaryWriter& writer, const std::string& text) {
    writer.write(static_cast<uint32_t>(text.size()));
    if (!text.empty()) writer.write_bytes(text.data(), text.size());
}

void write_rect(resource_manager::BinaryWriter& writer, const UISceneRect& rect) {
    writer.write(rect.x1);
    writer.write(rect.y1);
    writer.write(rect.x2);
    writer.write(rect.y2);
}

} // namespace

UISceneDescription::UISceneDescription() = default;

UISceneDescription::~UISceneDescription() = default;

int32_t UISceneDescription::type_id() const { return s_type_id; }

void UISceneDescription::read_binary(resource_manager::BinaryReader& binary) {
    readable_ = false;
    SceneReader reader(binary);
    uint32_t width = 0, height = 0, count = 0;
    if (!reader.read(width) || !reader.read(height) || !reader.read(count)) return;
    // An item takes at least 49 bytes: 12 for three lengths, 32 for two rectangles, 4 for alpha
    // and 1 for hidden. A count of 3 with 100 bytes left needs 147 and is refused before memory is
    // reserved. The product is formed in 64 bits, so a large count cannot wrap.
    if (uint64_t(count) * kItemFixedBytes > reader.left()) return;
    std::vector<UISceneItem> items;
    items.reserve(static_cast<size_t>(std::min<uint64_t>(count, reader.left() / kItemFixedBytes)));
    for (uint32_t i = 0; i < count; ++i) {
        UISceneItem item;
        if (!reader.read_string(item.name) || !reader.read_string(item.texture_name) ||
            !reader.read_string(item.mask_name) || !reader.read_rect(item.placement) ||
            !reader.read_rect(item.source) || !reader.read(item.alpha) || !reader.read(item.hidden))
            return;
        items.push_back(std::move(item));
    }
    items_.swap(items);
    width_ = width;
    height_ = height;
    readable_ = true;
}

void UISceneDescription::write_binary(resource_manager::BinaryWriter& writer) {
    writer.write(width_);
    writer.write(height_);
    writer.write(static_cast<uint32_t>(items_.size()));
    for (const UISceneItem& item : items_) {
        write_string(writer, item.name);
        write_string(writer, item.texture_name);
        write_string(writer, item.mask_name);
        write_rect(writer, item.placement);
        write_rect(writer, item.source);
        writer.write(item.alpha);
        writer.write(item.hidden);
    }
}

std::shared_ptr<UISceneDescription> get_ui_scene_description(const std::string& name) {
    if (name.empty()) return {};
    // The cast gives an empty pointer when the resource is not a scene.
    return std::dynamic_pointer_cast<UISceneDescription>(
        resource_manager::get_resource(resource_manager::ResourceId(name, resource_manager::UiScene, 0)));
}

} // namespace base_game
} // namespace kx
