/*
 * Turns a resource id into a texture ready for use on its device. The id's name is split at its
 * last dot, and the parts give the file names to try through the stream manager. A ".dds" stream
 * goes straight to the texture object, while other pictures are first decoded into an image in
 * memory and then copied into a new texture under a lock. Failures come back as an empty pointer,
 * and exceptions caught during decoding become false.
 */
#include "kx/graphics/TextureResourceContext.h"

#include "kx/Throwable.h"
#include "kx/graphics/BaseTexture.h"
#include "kx/graphics/device_calls.h"
#include "kx/image/Image.h"
#include "kx/image/image_utils.h"

#include <exception>
#include <vector>

namespace kx {
namespace graphics {

namespace {

using resource_manager::ResourceId;

// Decodes a picture; false (the image unspecified) for one that cannot be.
bool decode(image::Image& picture, std::istream& stream, const std::string& file_name) {
    try {
        picture.load(stream, image::image_type(file_name));
        return true;
    } catch (const std::exception&) {
    } catch (const Throwable&) {
    }
    return false;
}

// Fills in the alpha of a picture that already holds its colours, so it has to run after decode on
// the same image.
bool decode_alpha(image::Image& picture, std::istream& stream, const std::string& file_name) {
    try {
        picture.load_alpha(stream, image::image_type(file_name));
        return true;
    } catch (const std::exception&) {
    } catch (const Throwable&) {
    }
    return false;
}

// The picture in the top-left corner of a texture of the device's size for
// it; the rest of the texture is zero.
std::shared_ptr<BaseTexture> upload(GraphicsDevice& device, const ResourceId& id, const image::Image& picture) {
    // The copy below steps through the source by width * 4 bytes a row, so a picture of another
    // depth would be read wrongly.
    if (picture.depth() != 4 || picture.width() <= 0 || picture.height() <= 0) return nullptr;
    std::shared_ptr<BaseTexture> texture = create_texture_call(&device);
    if (!texture) return nullptr;
    texture->set_id(id);
    const uint32_t picture_width = static_cast<uint32_t>(picture.width());
    const uint32_t picture_height = static_cast<uint32_t>(picture.height());
    // The device may ask for a larger size than the picture's, for example 128 x 64 for a picture
    // of 100 x 60.
    const uint32_t width = device.texture_size(picture_width);
    const uint32_t height = device.texture_size(picture_height);
    texture->create(width, height, TextureFormat::Color32);
    // A failed create shows only as a width of 0, so this test has to come before the lock.
    if (texture->width() == 0) return nullptr;
    texture->lock(0, 0, width, height, kLockDiscard);
    texture->write_pixels(picture.pixels().data(), 0, 0, picture_width * 4, 0, 0, picture_width, picture_height);
    // One row of zeros is enough for both strips, because they are written with a source pitch of
    // 0 and read the same row again.
    const std::vector<uint8_t> zeros(static_cast<size_t>(width) * 4, 0);
    // With 100 x 60 in 128 x 64, this clears 28 x 60 to the right, and the next step clears the
    // full 128 x 4 below. The discarding lock keeps no old contents, so both strips must be
    // written.
    if (width > picture_width) {
        texture->write_pixels(zeros.data(), 0, 0, 0, picture_width, 0, width - picture_width, picture_height);
    }
    if (height > picture_height) {
        texture->write_pixels(zeros.data(), 0, 0, 0, 0, picture_height, width, height - picture_height);
    }
    texture->unlock();
    return texture;
}

} // namespace

TextureResourceContext::TextureResourceContext(
    std::shared_ptr<resource_manager::BaseResourceStreamManager> stream_manager)
    : BaseResourceContext(std::move(stream_manager)) {}

std::shared_ptr<resource_manager::BaseResource> TextureResourceContext::on_create_resource(const ResourceId& id) {
    const std::string& name = id.name;
    if (name.empty()) return nullptr;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return nullptr;
    const std::string base = name.substr(0, dot);
    // The extension keeps its dot: "wall.png" gives "wall" and ".png", and later
    // "wall_diffuse.png".
    const std::string extension = name.substr(dot);
    auto open = [&](const std::string& file) {
        return stream_manager()->open_input_stream(ResourceId(file, id.type, id.device));
    };

    if (std::shared_ptr<std::istream> dds = open(base + ".dds")) {
        GraphicsDevice* device = device_at(id.device);
        std::shared_ptr<BaseTexture> texture = create_texture_call(device);
        if (!texture) return nullptr;
        texture->set_id(id);
        texture->on_load_dds(*dds);
        // A file the device could not take leaves the texture without storage.
        if (texture->width() == 0) return nullptr;
        return texture;
    }

    image::Image picture;
    if (std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id)) {
        if (!decode(picture, *stream, name)) return nullptr;
    } else {
        const std::string diffuse_name = base + "_diffuse" + extension;
        std::shared_ptr<std::istream> diffuse = open(diffuse_name);
        if (!diffuse) return nullptr;
        std::string alpha_name = base + "_alpha.jpg";
        std::shared_ptr<std::istream> alpha = open(alpha_name);
        // alpha_name changes together with the stream, since the decoder picks the picture type
        // from the name.
        if (!alpha) {
            alpha_name = base + "_alpha.png";
            alpha = open(alpha_name);
        }
        if (alpha) {
            if (!decode(picture, *diffuse, diffuse_name) || !decode_alpha(picture, *alpha, alpha_name)) return nullptr;
        } else if (!decode(picture, *diffuse, name)) {
            return nullptr;
        }
    }
    GraphicsDevice* device = device_at(id.device);
    // upload takes a reference, so a missing device has to be caught here; the ".dds" branch
    // leaves that to create_texture_call.
    if (!device) return nullptr;
    return upload(*device, id, picture);
}

} // namespace graphics
} // namespace kx
