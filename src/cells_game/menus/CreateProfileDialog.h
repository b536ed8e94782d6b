#pragma once

#include "cells_game/player/hero_face.h"

#include "kx/base_game/BaseScreenControl.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace base_game {
class AnimatedControl;
class LayeredControls;
class MaskedControl;
} // namespace base_game
namespace user_interface {
class CheckboxControl;
class EditControl;
} // namespace user_interface

namespace cells_game {

class GameRun;

// Makes a new player: a name of at most 10 units, hero or heroine, and a
// face put together in the sliding face panel. Closes itself on success or
// on Escape.
class CreateProfileDialog : public base_game::BaseScreenControl {
public:
    explicit CreateProfileDialog(GameRun* owner);
    ~CreateProfileDialog() override;

    void on_command_message(const user_interface::Message& message) override;
    void on_update(float dt) override;

    // The button "close" and Enter in the name field.
    void on_create();
    void on_personalize();
    void on_face_done();
    void on_face_random();
    void on_face_reset();
    // part: 0 nose, 1 mouth, 2 eyes; step: -1 left, +1 right.
    void on_face_step(int part, int step);
    void choose_male(bool);
    void choose_female(bool);

    const std::shared_ptr<user_interface::EditControl>& name_edit() const { return name_edit_; }
    const std::shared_ptr<user_interface::CheckboxControl>& male_check() const { return male_check_; }
    const std::shared_ptr<user_interface::CheckboxControl>& female_check() const { return female_check_; }
    const std::shared_ptr<base_game::LayeredControls>& layers() const { return layers_; }
    const std::shared_ptr<base_game::LayeredControls>& male_face_layers() const { return male_face_layers_; }
    const std::shared_ptr<base_game::LayeredControls>& female_face_layers() const { return female_face_layers_; }
    const std::shared_ptr<base_game::AnimatedControl>& face_editor_panel() const { return face_editor_panel_; }
    const FaceIndices& face() const { return face_; }
    const FaceCounts& counts() const { return counts_; }

private:
    void choose_gender(bool is_male);
    // OK greys out while the name is blank, when it would do nothing; the
    // empty field asks for a name.
    void show_create_state();
    void show_face();
    std::shared_ptr<user_interface::CheckboxControl> make_check(const std::string& layer, bool checked,
                                                                void (CreateProfileDialog::*on_change)(bool));
    bool male_selected() const;

    GameRun* owner_;
    std::shared_ptr<user_interface::CheckboxControl> male_check_;
    std::shared_ptr<user_interface::CheckboxControl> female_check_;
    std::shared_ptr<user_interface::EditControl> name_edit_;
    std::shared_ptr<base_game::LayeredControls> layers_;
    std::shared_ptr<base_game::LayeredControls> female_face_layers_;
    std::shared_ptr<base_game::LayeredControls> male_face_layers_;
    std::shared_ptr<base_game::AnimatedControl> face_editor_panel_;
    FaceIndices face_;
    FaceCounts counts_;
};

} // namespace cells_game
} // namespace kx
