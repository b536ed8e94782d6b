/*
 * Turns XML descriptions into UI scenes, selection masks and animations, and stores them
 * serialised in the data set. Scene items are read in order. Shadows and lit button faces are
 * slipped in just before the items they belong to, and the finished scene is both archived and
 * kept in a map shared by the whole program run. The animation step looks its scenes up in that
 * map, so the scenes it names must be added first, whether from XML or by code. Pictures are
 * decoded from the data set while scenes are built, so the textures have to be there before that.
 */
#include "Scenes.h"

#include "Art.h"
#include "Generator.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/SelectionMask.h"
#include "kx/image/Image.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace demo_data {

namespace {

namespace bg = kx::base_game;
using kx::xml_parser::XMLNode;

// The picture's light parts lifted toward white, its dark ones (captions,
// arrows, outlines) kept dark, alpha kept: the lit look a button shows beneath
// its face while the face fades under the cursor. Lightening all alike washed
// the captions out, and a hovered or pressed button looked disabled.
std::string lit_picture(const std::string& png) {
    kx::image::Image picture;
    std::istringstream in(png);
    picture.load(in, kx::image::ImageType::Png);
    std::vector<uint8_t>& pixels = picture.pixels();
    const size_t count = size_t(picture.width()) * size_t(picture.height());
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = &pixels[i * 4];
        // The weights add up to 1, so light runs from 0 to 1 and the lift reaches at most 0.6 of
        // the way to white. Squaring keeps dark pixels nearly still: a grey of 40 becomes 43,
        // while a grey of 200 becomes 220.
        const double light = (0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) / 255.0;
        const double lift = 0.6 * light * light;
        // Stops at the third byte, so the alpha in the fourth stays as loaded.
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::lround(p[c] + (255 - p[c]) * lift));
    }
    // Read top row first, written bottom row first: turned over, the lit face
    // would show its button upside down under the cursor.
    const size_t row_bytes = size_t(picture.width()) * 4;
    // Swaps rows in place from both ends. The middle row of an odd height stays put, and a height
    // of 0 or 1 swaps nothing.
    for (int32_t top = 0, bottom = picture.height() - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels.begin() + std::ptrdiff_t(size_t(top) * row_bytes),
                         pixels.begin() + std::ptrdiff_t(size_t(top + 1) * row_bytes),
                         pixels.begin() + std::ptrdiff_t(size_t(bottom) * row_bytes));
    }
    std::ostringstream out(std::ios::binary);
    picture.save(out, kx::image::ImageType::Png);
    return out.str();
}

// Every button face " -n" gets a lit " -o" just beneath it when the scene has none.
std::vector<kx::base_game::UISceneItem> with_lit_buttons(const std::vector<kx::base_game::UISceneItem>& items, DataSet& data) {
    std::vector<kx::base_game::UISceneItem> out;
    for (const kx::base_game::UISceneItem& item : items) {
        const std::string& name = item.name;
        // The name must be longer than the suffix itself, and an item without a texture has no
        // picture to light, so neither counts as a face.
        const bool face = name.size() > 3 && name.compare(name.size() - 3, 3, " -n") == 0 && !item.texture_name.empty();
        const std::string lit_name = face ? name.substr(0, name.size() - 3) + " -o" : std::string();
        // Searches the scene's own items, not the output, so a lit face written by hand wins
        // wherever it stands in the scene, even after its button.
        if (face && std::none_of(items.begin(), items.end(), [&](const kx::base_game::UISceneItem& i) { return i.name == lit_name; })) {
            // The copy keeps the placement, source rectangle, alpha and hidden flag of the face,
            // so the two line up exactly. It carries no mask of its own. For example "ok -n" with
            // texture "ok.png" gets "ok -o" with "lit/ok.png".
            kx::base_game::UISceneItem lit = item;
            lit.name = lit_name;
            lit.texture_name = "lit/" + item.texture_name;
            lit.mask_name.clear();
            // Faces that share a texture, in one scene or across several, share one lit picture,
            // which is made the first time it is needed.
            if (!data.has_archive_file(folders::kTextures + lit.texture_name)) {
                data.add_archive_file(folders::kTextures + lit.texture_name,
                                      lit_picture(data.archive_file(folders::kTextures + item.texture_name)));
            }
            // The lit item goes in before its face, and that order is what puts it beneath.
            out.push_back(lit);
        }
        out.push_back(item);
    }
    return out;
}

// The one store behind add_scene, make_animations and made_scenes. It is built on first use and
// lives until the program ends, so scenes pile up over several calls.
std::map<std::string, std::shared_ptr<bg::UISceneDescription>>& scenes() {
    static std::map<std::string, std::shared_ptr<bg::UISceneDescription>> made;
    return made;
}

std::string serialise(kx::resource_manager::BaseResource& resource) {
    std::ostringstream out(std::ios::binary);
    resource.save(out);
    return out.str();
}

} // namespace

// Walks the mask at the item's placement size and maps each of its pixels back to the nearest one
// in the source rectangle, so a picture drawn scaled still gets a mask that fits it on screen. The
// mask takes 16-bit sides, so an item must not exceed 65535 in either direction.
std::string alpha_mask(const std::string& png, const bg::UISceneItem& item) {
    kx::image::Image picture;
    std::istringstream in(png);
    picture.load(in, kx::image::ImageType::Png);
    const int32_t w = item.placement.x2 - item.placement.x1, h = item.placement.y2 - item.placement.y1;
    const int32_t sw = item.source.x2 - item.source.x1, sh = item.source.y2 - item.source.y1;
    // Also keeps the divisors w and h below above zero.
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) throw DataError("mask of an empty item " + item.name);
    bg::SelectionMask mask;
    mask.reset(uint16_t(w), uint16_t(h));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // Integer scaling that rounds down: with a source 50 wide shown 100 wide, x = 99 reads
            // source column 49, so the last mask column stays inside the rectangle.
            const int32_t px = item.source.x1 + x * sw / w, py = item.source.y1 + y * sh / h;
            // A source rectangle may reach past the picture. Those pixels are skipped and never
            // set in the mask.
            if (px < 0 || py < 0 || px >= picture.width() || py >= picture.height()) continue;
            const uint8_t alpha = picture.pixels()[(size_t(py) * size_t(picture.width()) + size_t(px)) * 4 + 3];
            // Half opaque or more counts as part of the item, so soft edges and faint glows do not
            // react.
            if (alpha >= 128) mask.set_pixel(uint32_t(x), uint32_t(y), true);
        }
    }
    return serialise(mask);
}

namespace {

// The rows [first, last] that hold a pixel of at least the given alpha; {0, -1} when none does.
std::pair<int32_t, int32_t> rows_of_alpha(const kx::image::Image& picture, uint8_t least) {
    // Starting with last below first marks the empty result. Callers test for a negative second
    // value.
    std::pair<int32_t, int32_t> rows(0, -1);
    bool found = false;
    for (int32_t y = 0; y < picture.height(); ++y) {
        for (int32_t x = 0; x < picture.width(); ++x) {
            if (picture.pixels()[(size_t(y) * size_t(picture.width()) + size_t(x)) * 4 + 3] < least) continue;
            // The first hit fixes the top row, while each later row with a hit moves the bottom
            // row down. One hit settles a row, hence the break.
            if (!found) rows.first = y;
            found = true;
            rows.second = y;
            break;
        }
    }
    return rows;
}

kx::image::Image scene_picture(const DataSet& data, const std::string& texture) {
    kx::image::Image picture;
    std::istringstream in(data.archive_file(folders::kTextures + texture));
    picture.load(in, kx::image::ImageType::Png);
    return picture;
}

// An object of a room stands on its shadow: the shadow's middle row lies on
// the object's lowest solid row, whatever the object's height in its picture,
// so every object of every room meets the floor or shelf alike.
bg::UISceneItem shadow_under(const bg::UISceneItem& item, const std::string& texture, const DataSet& data,
                             const std::string& where) {
    const kx::image::Image object = scene_picture(data, item.texture_name);
    const kx::image::Image shadow = scene_picture(data, texture);
    // The object is measured by its solid pixels, so a faint fringe below it does not lower its
    // foot. The shadow is soft all over, so any pixel that is not fully clear counts.
    const auto foot = rows_of_alpha(object, 128);
    const auto patch = rows_of_alpha(shadow, 1);
    const int32_t sh = item.source.y2 - item.source.y1;
    if (foot.second < 0 || patch.second < 0 || sh <= 0) throw DataError(where + ": no shadow for " + item.name);
    const int32_t h = item.placement.y2 - item.placement.y1, w = item.placement.x2 - item.placement.x1;
    // The bottom edge of the lowest solid row, scaled from picture to scene. With y1 = 100, a
    // height of 200 shown from 100 source rows and a last solid row of 89, the foot is at 100 + 90
    // * 200 / 100 = 280.
    const int32_t foot_y = item.placement.y1 + (foot.second + 1 - item.source.y1) * h / sh;
    // The shadow's visible rows are centred, not its whole picture, so clear margins do not
    // matter. Rows 0 to 19 give a middle of 10, which puts the shadow's top at 270 for a foot at
    // 280.
    const int32_t middle = (patch.first + patch.second + 1) / 2;
    // Centred across the object's placement. A shadow wider than the object gives a negative
    // difference and sticks out on both sides.
    const int32_t x = item.placement.x1 + (w - shadow.width()) / 2, y = foot_y - middle;
    return picture_item(item.name + " -shadow", texture, x, y, shadow.width(), shadow.height());
}

// Splits at the first comma, so "0.5,1" gives 0.5 and 1. The fallback serves a missing or empty
// attribute, whereas text without a comma is an error.
std::pair<float, float> pair_of(const XMLNode& node, const char* name, std::pair<float, float> fallback) {
    const std::string text = node.attribute_string(name, "");
    if (text.empty()) return fallback;
    const size_t comma = text.find(',');
    if (comma == std::string::npos) throw DataError(std::string("bad pair in ") + name + ": " + text);
    return {float(std::atof(text.substr(0, comma).c_str())), float(std::atof(text.substr(comma + 1).c_str()))};
}

const bg::UISceneItem* scene_item(const bg::UISceneDescription* scene, const std::string& name) {
    if (!scene) return nullptr;
    for (const auto& item : scene->items()) {
        if (item.name == name) return &item;
    }
    return nullptr;
}

// Builds a track from its keys and calls itself for nested tracks. The placed item is the scene's
// default position for a top-level track. Nested tracks get none, so their missing coordinates
// fall back to 0 instead of the scene's placement.
std::shared_ptr<bg::HierarchyAnimationTrack> make_track(const XMLNode& spec, const bg::UISceneItem* placed,
                                                        const std::string& where) {
    auto track = std::make_shared<bg::HierarchyAnimationTrack>(spec.attribute_string("name", ""));
    const auto pivot = pair_of(spec, "pivot", {0.0f, 0.0f});
    track->set_pivot(kx::mathematics::Vector2f(pivot.first, pivot.second));
    const auto base = pair_of(spec, "base_size", {0.0f, 0.0f});
    track->set_base_size(kx::mathematics::Vector2f(base.first, base.second));
    float length = 0.0f;
    for (const auto& child : spec.children()) {
        if (child->name() == "key") {
            const float t = child->attribute_float("t", 0.0f);
            length = std::max(length, t);
            const bool has_place = child->find_attribute("x") || child->find_attribute("y");
            const bool has_scale = child->find_attribute("sx") || child->find_attribute("sy");
            // With a placed item each key writes a transform, even one that only changes colour or
            // visibility, which holds the control at its scene position. Without one, a key that
            // names neither place nor scale adds no transform.
            if (has_place || has_scale || placed) {
                // Each axis falls back by itself: for an item placed at (300, 200), a key with
                // only y="50" moves it to (300, 50). A missing scale means 1.
                float x = child->attribute_float("x", placed ? float(placed->placement.x1) : 0.0f);
                float y = child->attribute_float("y", placed ? float(placed->placement.y1) : 0.0f);
                kx::mathematics::Matrix4x4f m = kx::mathematics::Matrix4x4f::scaling(child->attribute_float("sx", 1.0f),
                                                                                      child->attribute_float("sy", 1.0f));
                // The translation sits in the bottom row of the matrix and is written after the
                // scaling, so the scale does not affect it.
                m(3, 0) = x;
                m(3, 1) = y;
                track->add_transform_key(m, t);
            }
            if (child->find_attribute("visible")) track->add_visibility_key(child->attribute_bool("visible", true), t);
            const std::string colour = child->attribute_string("colour", "");
            if (!colour.empty()) {
                double c[4];
                parse_colour(colour, c);
                track->add_colour_multiply_key(kx::image::Color4f(float(c[0]), float(c[1]), float(c[2]), float(c[3])), t);
            }
            // Added on top of the picture: the only way a tint can make it lighter.
            const std::string lighten = child->attribute_string("add", "");
            if (!lighten.empty()) {
                double c[4];
                parse_colour(lighten, c);
                track->add_colour_add_key(kx::image::Color4f(float(c[0]), float(c[1]), float(c[2]), float(c[3])), t);
            }
        } else if (child->name() == "track") {
            if (!track->add_child(make_track(*child, nullptr, where), child->attribute_float("offset", 0.0f))) {
                throw DataError(where + ": a child track that cannot be added");
            }
        } else {
            throw DataError(where + ": unknown element <" + child->name() + ">");
        }
    }
    // Without a length attribute the track lasts until its latest own key. Keys at 0, 0.5 and 2
    // give 2. Nested tracks and their offsets are not counted, so a track that must outlast its
    // own keys needs the attribute.
    track->set_own_length(spec.attribute_float("length", length));
    return track;
}

// Looks at the track's direct keys only, so a key in a nested track does not count. One with
// visible="false" does, since the attribute's presence is what matters.
bool has_visibility_key(const XMLNode& spec) {
    for (const auto& child : spec.children()) {
        if (child->name() == "key" && child->find_attribute("visible")) return true;
    }
    return false;
}

} // namespace

// Hands out the live map, not a copy, so scenes added later show up through the same reference.
const std::map<std::string, std::shared_ptr<bg::UISceneDescription>>& made_scenes() { return scenes(); }

void make_scenes(const std::string& sources, DataSet& data) {
    for (const std::string& path : files_in(sources + "/scenes", ".xml")) {
        const std::string name = std::filesystem::path(path).stem().string();
        const auto root = read_source_xml(path);
        auto scene = std::make_shared<bg::UISceneDescription>();
        scene->set_dimensions(uint32_t(root->attribute_int("width", 1024)), uint32_t(root->attribute_int("height", 768)));
        // Collected in a list first because the lit faces can only be decided once all the items
        // of the scene are known.
        std::vector<bg::UISceneItem> items;
        for (const auto& spec : root->children()) {
            bg::UISceneItem item;
            item.name = spec->attribute_string("name", "");
            item.texture_name = spec->attribute_string("texture", "");
            const int32_t x = spec->attribute_int("x", 0), y = spec->attribute_int("y", 0);
            const int32_t w = spec->attribute_int("w", 0), h = spec->attribute_int("h", 0);
            // The far edges are exclusive: x = 10 with w = 50 gives x2 = 60, so x2 - x1 is the
            // width again wherever the size is needed.
            item.placement = {x, y, x + w, y + h};
            const int32_t sx = spec->attribute_int("sx", 0), sy = spec->attribute_int("sy", 0);
            item.source = {sx, sy, sx + spec->attribute_int("sw", w), sy + spec->attribute_int("sh", h)};
            item.alpha = uint32_t(spec->attribute_int("alpha", 255));
            item.hidden = spec->attribute_bool("hidden", false) ? 1 : 0;
            if (!item.texture_name.empty()) {
                data.require_archive_file(folders::kTextures + item.texture_name, "scene " + name);
            }
            const std::string mask = spec->attribute_string("mask", "");
            if (mask == "auto") {
                // The scene's name is part of the path, so items of the same name in different
                // scenes keep separate masks.
                item.mask_name = name + "/" + item.name + ".mask";
                data.add_archive_file(folders::kTextures + item.mask_name,
                                      alpha_mask(data.archive_file(folders::kTextures + item.texture_name), item));
            } else if (!mask.empty()) {
                throw DataError(path + ": masks are made from the picture (mask=\"auto\")");
            }
            const std::string shadow = spec->attribute_string("shadow", "");
            if (!shadow.empty()) {
                data.require_archive_file(folders::kTextures + shadow, "scene " + name);
                // Pushed ahead of its item, so the shadow lies beneath the object and above
                // whatever came before.
                items.push_back(shadow_under(item, shadow, data, path));
            }
            items.push_back(item);
        }
        for (const bg::UISceneItem& item : with_lit_buttons(items, data)) scene->add_item(item);
        add_scene(name, scene, data);
    }
}

// The same width and height serve as placement and source, so the picture is drawn unscaled. They
// must be the texture's own size for the whole of it to show.
bg::UISceneItem picture_item(const std::string& name, const std::string& texture, int x, int y, int w, int h) {
    bg::UISceneItem item;
    item.name = name;
    item.texture_name = texture;
    item.placement = {x, y, x + w, y + h};
    item.source = {0, 0, w, h};
    item.alpha = 255;
    return item;
}

// Serialises before the pointer is moved into the map. Adding a scene under a name already in the
// map replaces the earlier entry there, and animations made afterwards use the new one.
void add_scene(const std::string& name, std::shared_ptr<bg::UISceneDescription> scene, DataSet& data) {
    data.add_archive_file(folders::kScenes + name, serialise(*scene));
    scenes()[name] = std::move(scene);
}

void make_animations(const std::string& sources, DataSet& data) {
    for (const std::string& path : files_in(sources + "/animations", ".xml")) {
        const std::string name = std::filesystem::path(path).stem().string();
        const auto root = read_source_xml(path);
        const std::string scene_name = root->attribute_string("scene", "");
        const bg::UISceneDescription* scene = nullptr;
        if (!scene_name.empty()) {
            const auto found = scenes().find(scene_name);
            if (found == scenes().end()) throw DataError(path + ": no scene \"" + scene_name + "\"");
            // Stays null for an animation that names no scene. Its tracks may then have any name,
            // and their keys get no default placement.
            scene = found->second.get();
        }
        bg::Animation animation;
        for (const auto& spec : root->children()) {
            const float t = spec->attribute_float("t", 0.0f);
            if (spec->name() == "track") {
                const std::string track = spec->attribute_string("name", "");
                // A track "name$n" moves a copy of the item "name".
                const bg::UISceneItem* placed = scene_item(scene, track.substr(0, track.find('$')));
                if (scene && !placed) throw DataError(path + ": scene \"" + scene_name + "\" has no item " + track);
                if (!has_visibility_key(*spec)) throw DataError(path + ": track " + track + " lacks a visibility key");
                animation.add_track(make_track(*spec, placed, path));
            } else if (spec->name() == "marker") {
                animation.add_marker(t, spec->attribute_string("name", ""));
            } else if (spec->name() == "sound") {
                const std::string sound = spec->attribute_string("name", "");
                data.require_archive_file(folders::kSounds + sound, "animation " + name);
                animation.add_sound_event(t, sound);
            } else {
                throw DataError(path + ": unknown element <" + spec->name() + ">");
            }
        }
        data.add_archive_file(folders::kAnimations + name, serialise(animation));
    }
}

} // namespace demo_data
