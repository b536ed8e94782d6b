/*
 * Runs a jigsaw: it cuts pictures into one-piece groups, scatters them, merges groups dropped near
 * their right relative place and pays points for each merge. Piece coordinates are measured from
 * the picture's centre, so two groups of one picture sit correctly to each other exactly when
 * their x and y are equal. The calls go in order: read_level, which wipes the board, add_picture
 * for the scenes, scatter and lay_apart, then drop until solved. The groups live as shared
 * pointers in pictures_, and a merged group leaves that list.
 */
#include "cells_game/rules/picture_games/PuzzleBoard.h"

#include "cells_game/rules/picture_games/random_pick.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

// Takes the piece in and widens the bounding box to cover it. The box starts inverted, from 10000
// down to -10000, so the first piece sets all four sides as long as its coordinates stay within
// that range.
void PuzzleGroup::add_piece(const std::shared_ptr<PuzzlePiece>& piece) {
    pieces.push_back(piece);
    min_x = std::min(min_x, piece->x);
    min_y = std::min(min_y, piece->y);
    max_x = std::max(max_x, piece->x + piece->width);
    max_y = std::max(max_y, piece->y + piece->height);
}

// An empty string means success. The board is reset before the checks, so after an error it is
// back to its defaults, whatever it held before.
std::string PuzzleBoard::read_level(const xml_parser::XMLNode& root, uint32_t level,
                                    std::vector<std::string>* pictures) {
    *this = PuzzleBoard();
    pictures->clear();
    const auto& children = root.children();
    if (children.empty()) {
        return "no level element";
    }
    // Level numbers wrap round: with 3 children, level 4 reads child 1. The check above keeps the
    // divisor from being zero.
    const auto& node = children[level % children.size()];
    for (const auto& picture : node->children()) {
        pictures->push_back(picture->name());
    }
    if (pictures->empty()) {
        return "the level names no picture scene";
    }
    item_points_ = node->attribute_int("item_scores", 2);
    score_ = MinigameScore(0, 5.0f, 0, node->attribute_int("gold", 10), node->attribute_int("silver", 10));
    return {};
}

std::vector<std::shared_ptr<PuzzleGroup>> PuzzleBoard::add_picture(const std::string& scene, float width,
                                                                   float height,
                                                                   const std::vector<PuzzleLayer>& layers) {
    std::vector<std::shared_ptr<PuzzleGroup>> groups;
    std::map<std::string, std::shared_ptr<PuzzlePiece>> by_key;
    for (const auto& layer : layers) {
        if (layer.name.empty() || layer.name[0] != '-') {
            continue;
        }
        auto piece = std::make_shared<PuzzlePiece>();
        piece->layer = layer.name;
        // The id lies between the first and second dash: "-12-13-7" gives "12". With no second
        // dash, find returns npos and substr cuts the huge count to the end of the name, so "-12"
        // gives "12" too. The scene prefix keeps equal ids of different pictures apart.
        piece->key = scene + layer.name.substr(1, layer.name.find('-', 1) - 1);
        piece->x = layer.x - width / 2.0f;
        piece->y = layer.y - height / 2.0f;
        piece->width = layer.width;
        piece->height = layer.height;
        auto group = std::make_shared<PuzzleGroup>();
        group->name = layer.name;
        // Undoes the shift to the picture's centre, so a new group shows its piece where the scene
        // had it: with width 800 and layer x 100, the piece is at -300 and the group at 400,
        // together 100.
        group->x = width / 2.0f;
        group->y = height / 2.0f;
        group->add_piece(piece);
        groups.push_back(group);
        by_key[piece->key] = piece;
    }
    for (auto& entry : by_key) {
        const std::string& name = entry.second->layer;
        const size_t dash = name.find('-', 1);
        if (dash == std::string::npos) {
            continue;
        }
        size_t start = dash + 1;
        // Splits the rest of the name at its dashes: "-12-13-7" adds the keys for "13" and then
        // "7", the last one being recognised by the missing dash after it.
        while (true) {
            const size_t end = name.find('-', start);
            entry.second->neighbour_keys.push_back(scene + name.substr(start, end - start));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
    }
    auto& list = pictures_[scene];
    list.insert(list.end(), groups.begin(), groups.end());
    return groups;
}

void PuzzleBoard::scatter(float plane_width, float plane_height, RandomSource& random) {
    for (auto& picture : pictures_) {
        for (auto& group : picture.second) {
            // One draw serves both axes: r = 2575 gives fx 0.75 from the last two digits and fy
            // 0.25 from the first two. Both stay within 0 to 0.99.
            const int32_t r = random_index(random, 10000);
            const float fx = static_cast<float>(r % 100) / 100.0f;
            const float fy = static_cast<float>(r / 100) / 100.0f;
            // Places the left edge of the box, keeping 50 free at both sides: in a plane 1000
            // wide, a group 200 wide lands between 50 and 743. The top edge works alike.
            const float x = (plane_width + group->min_x - group->max_x - 100.0f) * fx + 50.0f;
            const float y = (plane_height + group->min_y - group->max_y - 100.0f) * fy + 50.0f;
            // The box starts at group x + min_x, so min_x is taken off to turn an edge position
            // into a group position.
            group->x = x - group->min_x;
            group->y = y - group->min_y;
        }
    }
}

// Looks one way only, from the neighbour lists of a to the piece keys of b, so the order of the
// arguments matters. One match is enough.
bool PuzzleBoard::group_fits(const PuzzleGroup& a, const PuzzleGroup& b) {
    for (const auto& piece : a.pieces) {
        for (const auto& key : piece->neighbour_keys) {
            for (const auto& other : b.pieces) {
                if (other->key == key) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Finds the picture that holds the group, then goes once through that picture's list and merges
// what fits into the dropped group. The dropped group keeps its position and the others disappear
// into it.
std::vector<PuzzleJoin> PuzzleBoard::drop(const std::shared_ptr<PuzzleGroup>& group) {
    std::vector<PuzzleJoin> joins;
    if (score_.finished()) {
        return joins;
    }
    for (auto& picture : pictures_) {
        auto& list = picture.second;
        if (std::find(list.begin(), list.end(), group) == list.end()) {
            continue;
        }
        for (auto it = list.begin(); it != list.end();) {
            const auto& other = *it;
            const float dx = group->x - other->x;
            const float dy = group->y - other->y;
            // Equal positions mean a perfect fit, so the difference is the error of the drop. An
            // offset of 12 and 15 gives 369 and joins, while 12 and 16 gives exactly 400 and does
            // not. The group itself must be passed over, or it would absorb and erase itself.
            if (other == group || !group_fits(*other, *group) || dx * dx + dy * dy >= kJoinDistanceSquared) {
                ++it;
                continue;
            }
            score_.add(item_points_);
            const mathematics::Vector2<float> effect(other->x + (other->min_x + other->max_x) / 2.0f,
                                                     other->y + (other->min_y + other->max_y) / 2.0f);
            // The pieces keep their coordinates because both groups share the picture's centre as
            // origin; changing owner removes the remaining offset. Later groups in the list are
            // tested against the enlarged group.
            for (const auto& piece : other->pieces) {
                group->add_piece(piece);
            }
            // The join must be stored before the erase: other is a reference into the list, and
            // the stored pointer keeps the merged group alive for the caller.
            joins.push_back({other, effect});
            it = list.erase(it);
        }
        break;
    }
    return joins;
}

// A picture is whole when one group is left in its list. A board without pictures also counts as
// solved.
bool PuzzleBoard::solved() const {
    for (const auto& picture : pictures_) {
        if (picture.second.size() > 1) {
            return false;
        }
    }
    return true;
}

namespace {

// Gives the shift for one axis. A span of 0 to 300 in a range of 0 to 100 is too long and moves by
// -100, to -100 to 200, which has the same middle as the range.
float puzzle_shift_into(float low, float high, float first, float last) {
    if (high - low > last - first) return (first + last - low - high) / 2.0f;
    if (low < first) return first - low;
    if (high > last) return last - high;
    return 0.0f;
}

struct PuzzleBox {
    float left, top, right, bottom;
    // Being apart on one side is enough, and a distance of exactly the gap counts as clear.
    bool clear_of(const PuzzleBox& other, float gap) const {
        return right + gap <= other.left || other.right + gap <= left || bottom + gap <= other.top ||
               other.bottom + gap <= top;
    }
};

bool puzzle_box_free(const PuzzleBox& box, const std::vector<PuzzleBox>& placed, float gap) {
    for (const PuzzleBox& other : placed)
        if (!box.clear_of(other, gap)) return false;
    return true;
}

// Rows of groups, left to right in the given order, each row and the rows
// spread evenly over the area. False when they do not fit.
bool puzzle_lay_in_rows(const std::vector<PuzzleGroup*>& order, float left, float top, float right, float bottom,
                        float gap) {
    struct Row {
        std::vector<PuzzleGroup*> groups;
        float width = 0.0f, height = 0.0f;
    };
    std::vector<Row> rows(1);
    for (PuzzleGroup* group : order) {
        const float width = group->max_x - group->min_x, height = group->max_y - group->min_y;
        // All failing returns come before the first position is written, so a false result leaves
        // the groups where they were.
        if (width > right - left) return false;
        Row* row = &rows.back();
        // With a gap of 10 and 100 of room, widths 40, 40 and 30 make a row of 90 and then a new
        // row, since 130 would be too wide. The row pointer is fetched again because growing the
        // vector can move its elements.
        if (!row->groups.empty() && row->width + gap + width > right - left) {
            rows.emplace_back();
            row = &rows.back();
        }
        row->width += (row->groups.empty() ? 0.0f : gap) + width;
        row->height = std::max(row->height, height);
        row->groups.push_back(group);
    }
    float total = gap * static_cast<float>(rows.size() - 1);
    for (const Row& row : rows) total += row.height;
    if (total > bottom - top) return false;
    // The unused height is split into one share more than there are rows, for the top, the bottom
    // and each space between; the spaces also hold the gap. The widths within a row are shared out
    // the same way.
    const float row_gap = gap + (bottom - top - total) / static_cast<float>(rows.size() + 1);
    float y = top + (bottom - top - total) / static_cast<float>(rows.size() + 1);
    for (const Row& row : rows) {
        const float spare = right - left - row.width;
        const float step = gap + spare / static_cast<float>(row.groups.size() + 1);
        float x = left + spare / static_cast<float>(row.groups.size() + 1);
        for (PuzzleGroup* group : row.groups) {
            // Each group in the middle of its row's height.
            const float height = group->max_y - group->min_y;
            group->x = std::round(x) - group->min_x;
            group->y = std::round(y + (row.height - height) / 2.0f) - group->min_y;
            x += group->max_x - group->min_x + step;
        }
        y += row.height + row_gap;
    }
    return true;
}

} // namespace

void PuzzleBoard::lay_apart(float left, float top, float right, float bottom, float gap) {
    // Candidate places on a fine grid: fine enough to use the room, coarse enough to stay cheap.
    const float step = 8.0f;
    std::vector<PuzzleBox> placed;
    std::vector<PuzzleGroup*> order;
    bool crowded = false;
    for (auto& picture : pictures_) {
        for (auto& group : picture.second) {
            const mathematics::Vector2<float> at(group->x, group->y);
            // Brought inside first, so that the search below measures its distances from a place
            // within the area.
            const mathematics::Vector2<float> move =
                keep_inside(at + mathematics::Vector2<float>(group->min_x, group->min_y),
                            at + mathematics::Vector2<float>(group->max_x, group->max_y), left, top, right, bottom);
            group->x += move.x;
            group->y += move.y;
            order.push_back(group.get());
            const float width = group->max_x - group->min_x;
            const float height = group->max_y - group->min_y;
            const float x0 = group->x + group->min_x;
            const float y0 = group->y + group->min_y;
            PuzzleBox box{x0, y0, x0 + width, y0 + height};
            if (!puzzle_box_free(box, placed, gap)) {
                float best = -1.0f;
                for (float y = top; y + height <= bottom; y += step) {
                    for (float x = left; x + width <= right; x += step) {
                        const PuzzleBox candidate{x, y, x + width, y + height};
                        const float distance = (x - x0) * (x - x0) + (y - y0) * (y - y0);
                        // The cheap distance test comes first and spares most overlap tests once a
                        // near place is known. A negative best means nothing has been found yet;
                        // at equal distance the earlier candidate stays.
                        if ((best < 0.0f || distance < best) && puzzle_box_free(candidate, placed, gap)) {
                            best = distance;
                            box = candidate;
                        }
                    }
                }
                // With no free place the box keeps its overlapping position and still counts as
                // taken for the groups that follow.
                crowded |= best < 0.0f;
                group->x = box.left - group->min_x;
                group->y = box.top - group->min_y;
            }
            placed.push_back(box);
        }
    }
    if (!crowded) return;
    // No room left for one of them: rows use the room fully. In the scatter's
    // own random order, so that no row repeats the picture.
    std::stable_sort(order.begin(), order.end(), [](const PuzzleGroup* a, const PuzzleGroup* b) {
        return a->x + a->min_x < b->x + b->min_x;
    });
    // Tries the rows with the wanted gap, then with none. If neither fits, the groups keep the
    // places found above.
    for (const float row_gap : {gap, 0.0f}) {
        if (puzzle_lay_in_rows(order, left, top, right, bottom, row_gap)) return;
    }
}

mathematics::Vector2<float> PuzzleBoard::keep_inside(const mathematics::Vector2<float>& low,
                                                     const mathematics::Vector2<float>& high, float left, float top,
                                                     float right, float bottom) {
    return {puzzle_shift_into(low.x, high.x, left, right), puzzle_shift_into(low.y, high.y, top, bottom)};
}

} // namespace cells_game
} // namespace kx
