#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace user_interface {
class BaseControl;
class CheckboxControl;
class EditControl;
class SimpleSliderControl;
class TrueTypeTextControl;
class UserInterfaceContext;
} // namespace user_interface
} // namespace kx

namespace window_demo {

// The face every text of the scene asks for, so that pictures of it do not
// depend on which fonts a machine has beside it.
constexpr const char* kFace = "DejaVu Sans";
constexpr int32_t kPanelWidth = 400;
constexpr int32_t kPanelHeight = 280;

// Writes the UI picture "user_interface.png" and the glyph list
// "base_ttf_glyphs.txt" the scene draws with into an existing folder.
void write_scene_data(const std::string& folder);

// Resource contexts over a folder of scene data, the disk file system and a
// fonts manager, made process-wide while the object lives. Create it before
// the window and release it after the window: the window drops the device's
// resources from these caches when it goes.
class SceneResources {
public:
    explicit SceneResources(const std::string& folder);
    ~SceneResources();
    SceneResources(const SceneResources&) = delete;
    SceneResources& operator=(const SceneResources&) = delete;
};

// The controls of the scene, all inside one panel at the parent's origin.
struct SceneControls {
    std::shared_ptr<kx::user_interface::BaseControl> panel;
    std::shared_ptr<kx::user_interface::TrueTypeTextControl> title;
    std::shared_ptr<kx::user_interface::CheckboxControl> check_box;
    std::shared_ptr<kx::user_interface::SimpleSliderControl> slider;
    std::shared_ptr<kx::user_interface::EditControl> edit;
};

// Builds the panel and adds it to the parent.
SceneControls build_scene(kx::user_interface::UserInterfaceContext& context,
                          kx::user_interface::BaseControl& parent);

// The centre of a control in window pixels.
kx::mathematics::Vector2l centre_of(kx::user_interface::BaseControl& control);

// Input as the window system queues it, for the window's next pump.
void push_mouse_move(kx::mathematics::Vector2l at);
void push_left_button(kx::mathematics::Vector2l at, bool down);
void push_key(int32_t sdl_scancode, bool down);
// Typed text (UTF-8), as the window system's text input delivers it.
void push_text(const std::string& utf8);

} // namespace window_demo
