#pragma once

#include "cells_game/screen_kit/money_effect.h"
#include "cells_game/minigames/PictureGameScreen.h"
#include "cells_game/rules/picture_games/PuzzleBoard.h"

#include "kx/base_game/DraggingControl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class LayeredControls;
class MaskedControl;
} // namespace base_game

namespace cells_game {

class GameRun;

// One jigsaw piece: the picture layer that draws it, its key (picture name +
// id) and the keys of the pieces it joins.
class PhotoPiece {
public:
    virtual ~PhotoPiece() = default;

    std::shared_ptr<base_game::MaskedControl> control;
    std::string key;
    std::vector<std::string> neighbour_keys;
};

// Pieces dragged together. Each piece keeps its place in the picture's frame,
// so joined pieces lie exactly in place.
class PhotoPiecesLayer : public base_game::DraggingControl {
public:
    PhotoPiecesLayer(user_interface::UserInterfaceContext* context, const std::string& name);

    // Takes the piece's control as a child and widens the bounding box.
    void add_piece(const std::shared_ptr<PhotoPiece>& piece);

    std::vector<std::shared_ptr<PhotoPiece>> pieces;
    // The pieces' box in the group's coordinates.
    float min_x = 10000.0f;
    float min_y = 10000.0f;
    // Pieces left of or above the origin end below 0: the box starts empty.
    float max_x = -10000.0f;
    float max_y = -10000.0f;
    // The rules' twin of this group.
    std::shared_ptr<PuzzleGroup> model;
};

// The jigsaw game: pictures cut into pieces and scattered; a group dropped
// within 20 pixels of its place beside a fitting group joins it and pays.
// The result is paid once, when every picture is whole or "skip" is pressed.
class BasePuzzleLevelScreen : public PictureGameScreen {
    KX_DECLARE_TYPE_ID();

public:
    // Built on the loader thread; the level picks the pictures of "puzzles.xml".
    BasePuzzleLevelScreen(const std::string& kind, GameRun* game_screen, uint32_t level);
    int32_t type_id() const override;

    void on_update(float dt) override;

    void on_group_drag_started(PhotoPiecesLayer& group);
    void on_group_dragged(PhotoPiecesLayer& group);
    void keep_on_plane(PhotoPiecesLayer& group);
    void on_piece_dropped(PhotoPiecesLayer& group);
    void on_skip();

    // The group's pieces' centre in the plane's space.
    static mathematics::Vector2f group_centre(const PhotoPiecesLayer& group);
    static bool group_fits(const PhotoPiecesLayer& a, const PhotoPiecesLayer& b);

    const PuzzleBoard& board() const { return board_; }
    int32_t score() const { return board_.score().score(); }
    // The picture's groups in list order.
    std::vector<std::shared_ptr<PhotoPiecesLayer>> groups(const std::string& picture) const;
    const std::shared_ptr<user_interface::BaseControl>& plane() const { return plane_; }
    const std::string& error() const { return error_; }

    // Where pieces lie and a finished game's result stands, in the screen's space.
    struct PuzzleArea {
        float left, top, right, bottom;
    };
    static PuzzleArea open_area();
    // The gap between finished pictures, and between them and the result's plate.
    static constexpr float kResultGap = 8.0f;
    // Whether finished pictures of these sizes, side by side, and a plate of
    // that height under them all stand inside the board.
    static bool result_fits_in_board(const std::vector<mathematics::Vector2f>& pictures, float plate_height);

protected:
    void on_dialog_shown(const xml_parser::XMLNode& step, const std::shared_ptr<ScenarioDialogControl>& dialog) override;
    // The result of a solved game stands under or over the pictures made whole,
    // which show undimmed.
    void place_result(MinigameResultDialog& dialog) override;

private:
    void build();
    // An error text when the picture's scene is missing.
    std::string add_picture(const std::string& scene);
    void scatter_groups();
    void lay_groups_apart(const PuzzleArea& area);
    void show_whole_pictures();

    uint32_t level_;
    PuzzleBoard board_;
    std::string error_;
    std::shared_ptr<base_game::LayeredControls> back_;
    std::shared_ptr<user_interface::BaseControl> plane_;
    std::vector<std::shared_ptr<base_game::LayeredControls>> pictures_;
    std::map<const PuzzleGroup*, std::shared_ptr<PhotoPiecesLayer>> groups_;
    // Per picture scene, its uncut picture: laid over the pieces once they are one group.
    std::map<std::string, std::shared_ptr<base_game::MaskedControl>> wholes_;
};

} // namespace cells_game
} // namespace kx
