/*
 * Builds scene and animation files as byte strings and serves them from memory, so code under test
 * loads them through the process-wide resource manager without touching a disk. scene_bytes and
 * fade_animation_bytes fill a real kx object and run its own save, which keeps the bytes in step
 * with the format the readers expect. MemoryResources holds those bytes in one stream manager
 * shared by its contexts. It must be alive, with the files already put, when the code under test
 * asks for them.
 */
#pragma once

#include "../../../kx/kx/resource_manager/support/MemoryStreamManager.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationResourceContext.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/UISceneDescriptionResourceContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/user_interface/BaseControl.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace test_support {

// A layer of a test scene: name and placement (x, y, width, height).
struct Layer {
    std::string name;
    int32_t x = 0, y = 0, w = 10, h = 10;
    bool hidden = false;
};

inline std::string scene_bytes(uint32_t width, uint32_t height, const std::vector<Layer>& layers) {
    base_game::UISceneDescription scene;
    scene.set_dimensions(width, height);
    for (const Layer& layer : layers) {
        base_game::UISceneItem item;
        item.name = layer.name;
        // Placement holds edges, not a size: x 5 with w 10 becomes 5 and 15. The source rectangle
        // has the same width and height but starts at 0, so the layer is neither stretched nor
        // shrunk.
        item.placement = {layer.x, layer.y, layer.x + layer.w, layer.y + layer.h};
        item.source = {0, 0, layer.w, layer.h};
        item.alpha = 255;
        item.hidden = layer.hidden ? 1 : 0;
        scene.add_item(item);
    }
    std::ostringstream out;
    scene.save(out);
    return out.str();
}

// An animation of one track whose discrete colour keys give the alpha at
// each time; markers by name.
inline std::string fade_animation_bytes(const std::string& track_name,
                                        const std::vector<std::pair<float, float>>& alpha_keys,
                                        const std::map<std::string, float>& markers = {}) {
    base_game::Animation animation;
    auto track = std::make_shared<base_game::HierarchyAnimationTrack>(track_name);
    // Visible from time 0, so what a test sees change is the alpha of the keys alone.
    track->add_visibility_key(true, 0.0f);
    float length = 0.0f;
    for (const auto& key : alpha_keys) {
        // Each pair is (time, alpha), but the call takes the colour first and the time second.
        // Red, green and blue stay 1.
        track->add_colour_multiply_key(image::Color4f(1, 1, 1, key.second), key.first);
        // The length ends up as the latest key time, whatever the order of the keys: 0, 0.2 and
        // 0.4 give 0.4. Without keys it stays 0.
        length = std::max(length, key.first);
    }
    track->set_own_length(length);
    animation.add_track(track);
    // The map goes from name to time, so a name can mark only one moment; the call wants the time
    // first.
    for (const auto& marker : markers) animation.add_marker(marker.second, marker.first);
    std::ostringstream out;
    animation.save(out);
    return out.str();
}

// Installs a process-wide resource manager over in-memory files with the
// scene and animation readers; restores the previous one at the end.
struct MemoryResources {
    std::shared_ptr<MemoryStreamManager> files = std::make_shared<MemoryStreamManager>();
    std::shared_ptr<resource_manager::ResourceContextManager> manager =
        std::make_shared<resource_manager::ResourceContextManager>(files);
    // Initialisers run in declaration order, before the constructor body: files must exist before
    // manager uses it, and the old manager is remembered here before the body replaces it.
    std::shared_ptr<resource_manager::ResourceContextManager> previous = resource_manager::resource_context_manager();

    MemoryResources() {
        auto animations = std::make_shared<base_game::AnimationResourceContext>(files);
        manager->set_context(resource_manager::Animation, animations);
        manager->set_context(resource_manager::UiScene,
                             std::make_shared<base_game::UISceneDescriptionResourceContext>(files));
        resource_manager::set_resource_context_manager(manager);
    }
    // Puts back what was installed at construction, so overlapping instances have to end in the
    // reverse order of their creation.
    ~MemoryResources() { resource_manager::set_resource_context_manager(previous); }

    void put_scene(const std::string& name, uint32_t width, uint32_t height, const std::vector<Layer>& layers) {
        files->put(resource_manager::UiScene, name, scene_bytes(width, height, layers));
    }
    void put_animation(const std::string& name, const std::string& bytes) {
        files->put(resource_manager::Animation, name, bytes);
    }
    // "button": hover fade 0.5 -> 1 over 0.2 s; "button_panel": hidden (alpha
    // 0) at "default" 0, shown (alpha 1) at "default_end" 0.4.
    void put_button_animations() {
        put_animation("button", fade_animation_bytes("control", {{0.0f, 0.5f}, {0.2f, 1.0f}}));
        // The middle key lies on the straight line between the others: 0.5 at 0.2 s, half of the
        // 0.4 s.
        put_animation("button_panel", fade_animation_bytes("control", {{0.0f, 0.0f}, {0.2f, 0.5f}, {0.4f, 1.0f}},
                                                           {{"default_end", 0.4f}}));
    }
};

} // namespace test_support
} // namespace kx
