#pragma once

#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/rules/picture_games/MinigameScore.h"
#include "kx/mathematics/Vector2.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace xml_parser {
class XMLNode;
}
namespace cells_game {

// A layer of a picture scene as the board needs it (scene order).
struct PuzzleLayer {
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct PuzzlePiece {
    std::string layer;  // the layer that draws it
    std::string key;    // picture name + piece id
    std::vector<std::string> neighbour_keys;
    // In its group's coordinates: joined pieces keep their places.
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Pieces dragged together; the screen's dragging control mirrors its position.
struct PuzzleGroup {
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    std::vector<std::shared_ptr<PuzzlePiece>> pieces;
    // Bounding box of the pieces in the group's coordinates.
    float min_x = 10000.0f;
    float min_y = 10000.0f;
    // Pieces left of or above the origin end below 0: the box starts empty.
    float max_x = -10000.0f;
    float max_y = -10000.0f;

    void add_piece(const std::shared_ptr<PuzzlePiece>& piece);
};

struct PuzzleJoin {
    std::shared_ptr<PuzzleGroup> joined;  // taken into the dropped group and gone
    mathematics::Vector2<float> effect;   // where the money effect rises
};

// The jigsaw rules: pictures cut into pieces ("-id-neighbour-neighbour"
// layers), scattering, the 20-pixel joins of fitting groups and the score.
class PuzzleBoard {
public:
    static constexpr float kJoinDistanceSquared = 400.0f;

    // Reads the level (child level mod children): its picture scene names and
    // keys. An error text when there is no level or it names no picture.
    std::string read_level(const xml_parser::XMLNode& root, uint32_t level, std::vector<std::string>* pictures);
    // Cuts a picture of the given size into one group per piece layer (the
    // other layers stay scenery); returns the new groups in scene order.
    std::vector<std::shared_ptr<PuzzleGroup>> add_picture(const std::string& scene, float width, float height,
                                                          const std::vector<PuzzleLayer>& layers);
    void scatter(float plane_width, float plane_height, RandomSource& random);

    static bool group_fits(const PuzzleGroup& a, const PuzzleGroup& b);
    // A dropped group joins every fitting group of its picture lying within
    // 20 pixels of its true offset; each join pays the item points. Nothing
    // once the game has finished.
    std::vector<PuzzleJoin> drop(const std::shared_ptr<PuzzleGroup>& group);
    // Every picture is whole again.
    bool solved() const;
    // How far a group whose pieces span low..high must move so that all of it
    // lies in the playfield; a group wider or taller than it is centred there.
    static mathematics::Vector2<float> keep_inside(const mathematics::Vector2<float>& low,
                                                   const mathematics::Vector2<float>& high, float left, float top,
                                                   float right, float bottom);
    // Brings every group into the area and, in scatter order, off the groups
    // placed before it, at least the gap apart: to the free place nearest to
    // where the scatter put it. A group finding no free place stays put.
    void lay_apart(float left, float top, float right, float bottom, float gap);

    const std::map<std::string, std::vector<std::shared_ptr<PuzzleGroup>>>& pictures() const { return pictures_; }
    int32_t item_points() const { return item_points_; }
    MinigameScore& score() { return score_; }
    const MinigameScore& score() const { return score_; }

private:
    std::map<std::string, std::vector<std::shared_ptr<PuzzleGroup>>> pictures_;
    int32_t item_points_ = 2;
    MinigameScore score_{0, 5.0f, 0, 10, 10};
};

} // namespace cells_game
} // namespace kx
