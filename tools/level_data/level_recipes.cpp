/*
 * Turns plain-text level recipes into built levels, and turns those into a setup, an XML catalogue
 * or a names' dictionary. read_campaign sorts the chapter files and feeds each text to a
 * RecipeReader line by line: a level line opens a level, the lines after it change its board, and
 * the next level line or finish closes it. Closing places the pick-ups, works out the goals and
 * moves the level into the shared Campaign. Random choices come from a Placer seeded by recipe
 * text, so the order of recipe lines is part of the result: moving a line that draws changes the
 * draws after it.
 */
#include "level_recipes.h"

#include "cells_game/rules/cells_level/CellsContainer.h"
#include "cells_game/rules/cells_level/CellsPathFinder.h"
#include "cells_game/rules/cells_level/TempleKind.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace kx {
namespace cells_game {

namespace {

namespace ct = cell_type;
// Boards here are square, and a cell's index is x + y * kSide. The random placement, the pick-ups,
// taken_ and the queries all rely on that packing.
constexpr int32_t kSide = CellsLevelDescription::kMaxSide;

// The element a temple cell shows: its kind, or one gate for all four.
std::string temple_element(int32_t kind) {
    // The check comes before the lookup, so a number that is no temple kind yields an empty name
    // instead of reaching temple_effect.
    if (!is_temple_kind(kind)) return "";
    const TempleEffect& effect = temple_effect(kind);
    return effect.gate != 0 ? "gates" : std::string("temple_") + effect.name;
}

// Gives -1 for a name not on the list; colour_named turns that into a recipe error.
int32_t index_in(const std::vector<std::string>& list, const std::string& name) {
    const auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

// The carriage return counts as a blank because read_campaign opens files in binary mode, where
// lines ending in CR LF keep their CR.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Runs of blanks separate words, so no empty word comes out and w.size() is a true count of the
// values given.
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A small generator of its own, so the boards never change with the library's.
class Placer {
public:
    // Hashes the text into the start state, with unsigned wrap-around on long names. "1_1" gives 7
    // * 31 + 49 = 266, then 266 * 31 + 95 = 8341, then 258620. The cast keeps bytes above 127
    // positive even where char is signed, so the seed is the same on each platform.
    explicit Placer(const std::string& name) {
        for (char c : name) state_ = state_ * 31u + static_cast<unsigned char>(c);
    }
    // Gives a value from 0 to bound - 1 and moves the state on. The low 8 bits are dropped because
    // in a generator modulo a power of two they repeat in short cycles. bound must be above zero,
    // so callers fail on an empty list before they draw.
    int32_t next(int32_t bound) {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int32_t>((state_ >> 8) % static_cast<uint32_t>(bound));
    }

private:
    uint32_t state_ = 7;
};

// Holds at most one open level. Commands change that level directly, except pick-ups and goals,
// which are kept back until end_level because they depend on the finished board. A fault throws
// RecipeError out of line or finish, and the open level then never joins the campaign.
class RecipeReader {
public:
    RecipeReader(const std::string& source, Campaign& campaign) : source_(source), campaign_(campaign) {}

    // The first '#' cuts the line, in titles too. What is left splits at the first blank into a
    // key and the rest, so "place 3 stone # easy" gives "place" and "3 stone". The line number is
    // stored even for blank lines, since fail reports it.
    void line(int32_t number, const std::string& raw) {
        line_ = number;
        const std::string text = trim(raw.substr(0, raw.find('#')));
        if (text.empty()) return;
        const size_t space = text.find_first_of(" \t");
        const std::string key = text.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : trim(text.substr(space));
        if (key == "chapter") return chapter(rest);
        if (key == "level") return start_level(rest);
        // Accepted only after a chapter line and while no level is open. back() exists because
        // chapter() pushes an empty word along with each title.
        if (key == "word" && !level_ && chapter_ > 0) {
            campaign_.chapter_words.back() = rest;
            return;
        }
        if (!level_) fail("\"" + key + "\" before the first level");
        command(key, rest);
    }

    // The last level has no level line after it to close it; without this call it would be lost.
    void finish() {
        if (level_) end_level();
    }

private:
    // Reports whatever line_ holds, which end_level points at the goals line for a while.
    [[noreturn]] void fail(const std::string& what) const {
        throw RecipeError(source_ + ":" + std::to_string(line_) + ": " + what);
    }

    // stoi stops quietly at the first bad character, so the count of characters used is compared
    // with the length: "12x" reads 12 with 2 of 3 used and fails. Empty or overflowing text throws
    // inside stoi and ends up at the same error. Negative numbers pass, so callers check their own
    // ranges.
    int32_t number(const std::string& text) const {
        size_t used = 0;
        int32_t value = 0;
        try {
            value = std::stoi(text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != text.size() || text.empty()) fail("\"" + text + "\" is no number");
        return value;
    }

    // Reads "3,4" as x 3, y 4. Cells count from 0, and one off the board fails here, before it can
    // be used as an index.
    void cell_of(const std::string& text, int32_t& x, int32_t& y) const {
        const size_t comma = text.find(',');
        if (comma == std::string::npos) fail("\"" + text + "\" is no cell x,y");
        x = number(text.substr(0, comma));
        y = number(text.substr(comma + 1));
        if (x < 0 || y < 0 || x >= kSide || y >= kSide) fail("cell " + text + " is off the board");
    }

    // Both ends are inclusive, as GateArea::holds expects: "4-6" covers three lines, and "5" alone
    // gives a = b = 5.
    void range_of(const std::string& text, int32_t& a, int32_t& b) const {
        const size_t dash = text.find('-');
        a = number(text.substr(0, dash));
        b = dash == std::string::npos ? a : number(text.substr(dash + 1));
        if (a < 0 || b >= kSide || a > b) fail("bad range " + text);
    }

    // The number must follow the titles already in the campaign, which is shared between files, so
    // chapters have to arrive as 1, 2, 3 and so on. The title is cut from the raw text rather than
    // joined from words, which keeps its inner spacing.
    void chapter(const std::string& rest) {
        const std::vector<std::string> w = words(rest);
        if (w.size() < 2) fail("a chapter needs its number and title");
        chapter_ = number(w[0]);
        if (chapter_ != static_cast<int32_t>(campaign_.chapter_titles.size()) + 1) fail("chapters out of order");
        campaign_.chapter_titles.push_back(trim(rest.substr(rest.find(w[0]) + w[0].size())));
        campaign_.chapter_words.emplace_back();
    }

    // Closes the level before it first, so that level is already campaign_.levels.back() when the
    // expected number is worked out below.
    void start_level(const std::string& rest) {
        if (level_) end_level();
        if (chapter_ == 0) fail("a level before its chapter");
        level_ = std::make_unique<BuiltLevel>();
        BuiltLevel& l = *level_;
        l.name = rest;
        const size_t bar = rest.find('_');
        if (bar == std::string::npos) fail("a level name is chapter_number");
        l.chapter = number(rest.substr(0, bar));
        l.number = number(rest.substr(bar + 1));
        // Numbers restart at 1 in each chapter and then rise by one: after 2_7 comes 2_8, and the
        // first level of chapter 3 must be 3_1.
        const int32_t expected = campaign_.levels.empty() || campaign_.levels.back().chapter != chapter_
                                     ? 1
                                     : campaign_.levels.back().number + 1;
        if (l.chapter != chapter_ || l.number != expected) fail("level " + rest + " out of order");
        CellsLevelDescription& d = l.board;
        d.width = kSide;
        d.height = kSide;
        d.cells.assign(static_cast<size_t>(kSide * kSide), CellsLevelDescription::Cell{ct::empty, 0, 0});
        // No colour plays until a colours line gives it a weight; end_level refuses a level where
        // all are still zero.
        d.colour_weights.assign(CellsLevelDescription::kColours, 0);
        d.initial_cells = 0;
        d.max_new_cells = 3;
        // Draws made before any name or seed line come from the level's number name, such as
        // "2_7".
        placer_ = std::make_unique<Placer>(rest);
        goal_text_.clear();
        goal_line_ = 0;
        pending_.clear();
    }

    CellsLevelDescription::Cell& at(int32_t x, int32_t y) {
        return level_->board.cells[static_cast<size_t>(x + y * kSide)];
    }

    // A random open empty cell with room around it for a chain to reach it.
    void random_cell(int32_t& x, int32_t& y, int32_t room) {
        // Candidates are gathered in index order, so the choice depends only on the board, taken_
        // and the generator's state. At least room neighbours must be empty and unblocked; cells
        // at the edge have fewer neighbours and so qualify less easily.
        std::vector<int32_t> open;
        for (int32_t i = 0; i < kSide * kSide; ++i) {
            const CellsLevelDescription::Cell& c = level_->board.cells[static_cast<size_t>(i)];
            // A placed pick-up leaves its board cell empty, so taken_ is what stops a second one
            // from landing on it.
            if (c.type != ct::empty || c.blocked != 0 || taken_.count(i)) continue;
            Vector2l n[6];
            const int32_t count = hex_neighbours(i % kSide, i / kSide, kSide, kSide, n);
            int32_t free = 0;
            for (int32_t k = 0; k < count; ++k) {
                const auto& m = level_->board.cells[static_cast<size_t>(n[k].x + n[k].y * kSide)];
                free += m.type == ct::empty && m.blocked == 0;
            }
            if (free >= room) open.push_back(i);
        }
        // Must come before the draw, which would otherwise divide by zero.
        if (open.empty()) fail("no room left on the board");
        const int32_t i = open[static_cast<size_t>(placer_->next(static_cast<int32_t>(open.size())))];
        x = i % kSide;
        y = i / kSide;
    }

    int32_t colour_named(const std::string& name) const {
        const int32_t c = index_in(campaign_colours(), name);
        if (c < 0) fail("no colour \"" + name + "\"");
        return c;
    }

    // The cell a word names: a colour (simple cell), "lock:colour", "stone",
    // "double_stone", "silver", "gold", "field:N", "temple:kind", "hole".
    CellsLevelDescription::Cell thing(const std::string& what) {
        // The record's second value means something different for each type: the colour of a
        // simple cell or lock, the temple's kind, or 1 for a double stone and for gold. The third
        // value, the gate mark, starts at 0.
        const size_t colon = what.find(':');
        const std::string head = what.substr(0, colon);
        const std::string arg = colon == std::string::npos ? "" : what.substr(colon + 1);
        if (head == "stone") return {ct::stone, 0, 0};
        if (head == "double_stone") return {ct::stone, 1, 0};
        if (head == "silver") return {ct::coin, 0, 0};
        if (head == "gold") return {ct::coin, 1, 0};
        if (head == "hole") return {ct::no_cell, 0, 0};
        // The value stays within 6 to 8: a bare "field" draws one of the three, and "field:4"
        // gives 6 + 4 % 3 = 7.
        if (head == "field") return {ct::field_bonus, 6 + (arg.empty() ? placer_->next(3) : number(arg) % 3), 0};
        // A bare "lock" draws its colour from those in play, which uses up one step of the
        // generator.
        if (head == "lock") return {ct::frozen, arg.empty() ? lock_colour() : colour_named(arg), 0};
        if (head == "temple") {
            const int32_t kind = temple_kind_by_name(arg.c_str());
            if (kind < 0) fail("no temple kind \"" + arg + "\"");
            return {ct::temple, kind, 0};
        }
        // Whatever is left must be a colour name, so a misspelt thing is reported as an unknown
        // colour.
        return {ct::simple, colour_named(head), 0};
    }

    // Picks among colours 0 to 5 that have a weight, so white and black (6 and 7) are not drawn.
    // The level's colours line must come before a bare lock. Each such colour is equally likely,
    // whatever its weight.
    int32_t lock_colour() {
        std::vector<int32_t> playing;
        for (int32_t c = 0; c < 6; ++c) {
            if (level_->board.colour_weights[static_cast<size_t>(c)] > 0) playing.push_back(c);
        }
        if (playing.empty()) fail("locks need the colours first");
        return playing[static_cast<size_t>(placer_->next(static_cast<int32_t>(playing.size())))];
    }

    void put_random(const std::string& what, int32_t count) {
        for (int32_t k = 0; k < count; ++k) {
            // Made anew for each cell, so "place 3 lock" can give three different colours. It also
            // draws before random_cell does; swapping the two would change boards that mix both
            // draws.
            const CellsLevelDescription::Cell c = thing(what);
            int32_t x = 0, y = 0;
            // A temple asks for 4 free neighbours, anything else for 2. Each piece put down counts
            // as filled for the next one.
            random_cell(x, y, c.type == ct::temple ? 4 : 2);
            at(x, y) = c;
        }
    }

    // Holes replace whatever the cell held, so a shape line belongs before the lines that fill the
    // board. Random placement then avoids the holes by itself.
    void shape(const std::string& name) {
        auto hole = [&](int32_t x, int32_t y) { at(x, y) = {ct::no_cell, 0, 0}; };
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                // ex and ey are the distances to the nearest side, which makes the shapes
                // symmetrical. For "corners", cell 1,1 has the sum 2 and becomes a hole, while 1,2
                // has 3 and stays. "centre" removes cell 6,6 and the four beside it in its row and
                // column; "islands" leaves columns 4 and 8 open only at rows 2, 6, 10 and so on.
                const int32_t ex = std::min(x, kSide - 1 - x);
                const int32_t ey = std::min(y, kSide - 1 - y);
                if (name == "corners" && ex + ey < 3) hole(x, y);
                else if (name == "frame" && (ex == 0 || ey == 0)) hole(x, y);
                else if (name == "waist" && x == 6 && ey < 4) hole(x, y);
                else if (name == "centre" && std::abs(x - 6) + std::abs(y - 6) <= 1) hole(x, y);
                else if (name == "islands" && (x == 4 || x == 8) && y % 4 != 2) hole(x, y);
            }
        }
        // An unknown name matched no branch above, so the board is still unchanged when this
        // fails. "full" passes and makes no holes.
        if (name != "corners" && name != "frame" && name != "waist" && name != "centre" && name != "islands" &&
            name != "full")
            fail("no shape \"" + name + "\"");
    }

    void gate(const std::vector<std::string>& w) {
        // gate N cols|rows A-B [temple x,y]
        if (w.size() < 3) fail("gate N cols|rows A-B [x,y]");
        // Groups start at 1 because a blocked value of 0 marks an open cell.
        const int32_t group = number(w[0]);
        if (group < 1 || group > 4) fail("gate groups are 1 to 4");
        if (w[1] != "cols" && w[1] != "rows") fail("a gate shuts cols or rows");
        GateArea area{group, w[1] == "cols", 0, 0};
        range_of(w[2], area.from, area.to);
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                // The mark goes on top of what the cell already holds, and holes stay unmarked. A
                // later line that puts a thing here replaces the whole record, mark included.
                if (area.holds(x, y) && at(x, y).type != ct::no_cell) at(x, y).blocked = group;
            }
        }
        level_->gates.push_back(area);
        int32_t x = 0, y = 0;
        // The area is shut before this choice because random_cell skips blocked cells: the drawn
        // temple therefore lands outside its own gate. A cell named in the recipe is taken as
        // given.
        if (w.size() > 3) cell_of(w[3], x, y);
        else random_cell(x, y, 4);
        at(x, y) = {ct::temple, gate_temple(group), 0};
    }

    // Applies one line to the open level at once, so later lines see the board that earlier ones
    // left. The exceptions are goals, wear and item lines, which are only stored here.
    void command(const std::string& key, const std::string& rest) {
        BuiltLevel& l = *level_;
        CellsLevelDescription& d = l.board;
        const std::vector<std::string> w = words(rest);
        auto need = [&](size_t n) {
            if (w.size() < n) fail("\"" + key + "\" needs " + std::to_string(n) + " values");
        };
        if (key == "name") {
            // This line and a seed line each replace the generator, so the later of the two
            // decides the draws that follow, and draws already made are not repeated.
            l.title = rest;
            // Placements follow the name the player reads, so a level keeps
            // its board wherever it moves in the campaign.
            placer_ = std::make_unique<Placer>(rest);
        } else if (key == "seed") {
            // A renamed level keeps the board its old name drew.
            placer_ = std::make_unique<Placer>(rest);
        } else if (key == "introduces") {
            l.introduces = w;
        } else if (key == "colours") {
            // "red*3 green" gives red the weight 3 and green 1. Colours not named keep the weight
            // they had.
            for (const std::string& c : w) {
                const size_t star = c.find('*');
                d.colour_weights[static_cast<size_t>(colour_named(c.substr(0, star)))] =
                    star == std::string::npos ? 1 : number(c.substr(star + 1));
            }
        } else if (key == "start") {
            need(1);
            d.initial_cells = number(w[0]);
        } else if (key == "new") {
            need(1);
            d.max_new_cells = number(w[0]);
        } else if (key == "nervous") {
            need(1);
            d.nervous_percent = number(w[0]);
        } else if (key == "goals") {
            // Kept as text because a bare "stones" or "locks" needs the finished board to count. A
            // second goals line replaces the first.
            goal_text_ = rest;
            goal_line_ = line_;
        } else if (key == "shape") {
            need(1);
            shape(w[0]);
        } else if (key == "at") {
            // at x,y thing [x,y thing ...] or at x,y x,y ... thing
            need(2);
            // The last word is the thing and each word before it is a cell. The thing is made
            // once, so "at 1,1 2,2 lock" gives both locks the same drawn colour.
            const CellsLevelDescription::Cell c = thing(w.back());
            for (size_t k = 0; k + 1 < w.size(); ++k) {
                int32_t x = 0, y = 0;
                cell_of(w[k], x, y);
                at(x, y) = c;
                taken_.insert(x + y * kSide);
            }
        } else if (key == "restless") {
            // restless x,y colour: a cell the level's page makes tremble as it opens
            need(2);
            int32_t x = 0, y = 0;
            cell_of(w[0], x, y);
            const CellsLevelDescription::Cell c = thing(w[1]);
            // Colours 6 and 7, white and black, are refused along with anything that is not a
            // simple cell.
            if (c.type != ct::simple || c.colour >= 6) fail("a restless cell is a simple cell of a colour that moves");
            at(x, y) = c;
            taken_.insert(x + y * kSide);
            l.restless.emplace_back(x, y);
        } else if (key == "place") {
            need(2);
            put_random(w[1], number(w[0]));
        } else if (key == "gate") {
            gate(w);
        } else if (key == "wear" || key == "hidden_wear") {
            need(2);
            // The whole key is stored, since place_pickups reads both the kind and the "hidden_"
            // prefix from it.
            pending_.push_back({key, w});
        } else if (key == "item" || key == "hidden_item") {
            need(1);
            pending_.push_back({key, w});
        } else if (key == "reward") {
            need(2);
            l.gold = number(w[0]);
            l.silver = number(w[1]);
        } else if (key == "collection") {
            need(1);
            l.collection = w[0];
        } else if (key == "quest") {
            need(2);
            l.has_quest = true;
            l.quest.gold = number(w[0]);
            l.quest.silver = number(w[1]);
        } else if (key == "quest_item") {
            need(1);
            // Quest things lie on no cell, so x and y stay 0. The count is 1 when left out.
            l.quest.items.push_back({0, 0, w[0], w.size() > 1 ? number(w[1]) : 1});
        } else if (key == "quest_wear") {
            need(2);
            l.quest.wears.push_back({0, 0, w[0], w[1]});
        } else if (key == "tutorial") {
            l.tutorial.push_back(rest);
        } else {
            fail("unknown \"" + key + "\"");
        }
    }

    // Pick-ups go last, once every stone lies where it will.
    void place_pickups() {
        // Works through the stored lines in recipe order, as each one draws from the generator.
        // Hidden pick-ups go under a stone; the others go on a free cell with two free neighbours.
        BuiltLevel& l = *level_;
        std::vector<int32_t> stones;
        for (int32_t i = 0; i < kSide * kSide; ++i) {
            if (l.board.cells[static_cast<size_t>(i)].type == ct::stone) stones.push_back(i);
        }
        for (const auto& p : pending_) {
            const std::vector<std::string>& w = p.second;
            int32_t x = 0, y = 0;
            if (p.first.compare(0, 7, "hidden_") == 0) {
                if (stones.empty()) fail("no stone left to hide a pick-up under");
                const size_t k = static_cast<size_t>(placer_->next(static_cast<int32_t>(stones.size())));
                x = stones[k] % kSide;
                y = stones[k] / kSide;
                // Each stone hides one pick-up at most, so a level needs as many stones as hidden
                // lines.
                stones.erase(stones.begin() + static_cast<long>(k));
            } else {
                random_cell(x, y, 2);
            }
            taken_.insert(x + y * kSide);
            // Matches "wear" and "hidden_wear" alike. The two words of a wear line are the male
            // and female names; an item line has a name and a count that defaults to 1.
            if (p.first.find("wear") != std::string::npos) l.wears.push_back({x, y, w[0], w[1]});
            else l.items.push_back({x, y, w[0], w.size() > 1 ? number(w[1]) : 1});
        }
    }

    // Pick-ups come first because they still draw from this level's generator. Faults found
    // outside the goals carry the line that closed the level: the next level line, or the last
    // line of the text.
    void end_level() {
        BuiltLevel& l = *level_;
        place_pickups();
        if (l.title.empty()) fail("level " + l.name + " has no name");
        int32_t colours = 0;
        for (int32_t w : l.board.colour_weights) colours += w > 0;
        if (colours == 0) fail("level " + l.name + " has no colour");
        // "stones" and "locks" without a value count what the board holds.
        // A goal of nothing would vanish as the level opens: the faults point
        // at the goals' own line.
        const int32_t level_end = line_;
        if (goal_line_ > 0) line_ = goal_line_;
        // Taken by copy because a counted value may be added to the text. With three stones on the
        // board, "stones" is stored as "stones 3"; a double stone counts once.
        for (std::string goal : words_split(goal_text_)) {
            const std::vector<std::string> w = words(goal);
            int32_t value = 0;
            if (w.size() == 1 && (w[0] == "stones" || w[0] == "locks")) {
                for (const auto& c : l.board.cells) value += c.type == (w[0] == "stones" ? ct::stone : ct::frozen);
                if (value == 0) fail("the goal \"" + w[0] + "\" counts no " + w[0] + " on the board");
                goal += " " + std::to_string(value);
            } else if (w.size() != 2) {
                fail("a goal is a name and a value: \"" + goal + "\"");
            } else if ((value = number(w[1])) < 1) {
                // Zero and negative values are refused, so each stored goal asks for at least 1.
                fail("the goal \"" + goal + "\" asks for nothing");
            }
            l.board.goals.push_back(goal);
        }
        line_ = level_end;
        if (l.board.goals.empty()) fail("level " + l.name + " has no goal");
        // l refers to the object level_ owns, so it is moved out before the reset. taken_ is
        // emptied here, while start_level resets the other per-level fields.
        campaign_.levels.push_back(std::move(l));
        level_.reset();
        taken_.clear();
    }

    // Splits at commas and drops blank parts, so "stones, locks 4," gives two goals and the
    // closing comma does no harm.
    static std::vector<std::string> words_split(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string part; std::getline(in, part, ',');) {
            if (!trim(part).empty()) out.push_back(trim(part));
        }
        return out;
    }

    std::string source_;
    // Held by reference: the campaign must outlive the reader, and its sizes decide which chapter
    // and level numbers come next.
    Campaign& campaign_;
    int32_t line_ = 0;
    // 0 until the first chapter line, which is how a level without a chapter is noticed.
    int32_t chapter_ = 0;
    // Null until the first level line; line() tests it to tell chapter lines from level commands.
    std::unique_ptr<BuiltLevel> level_;
    std::unique_ptr<Placer> placer_;
    std::string goal_text_;
    int32_t goal_line_ = 0;
    // The key and words of each wear and item line, in recipe order.
    std::vector<std::pair<std::string, std::vector<std::string>>> pending_;
    // Indices of cells named in the recipe or holding a pick-up, which random_cell must leave
    // alone.
    std::set<int32_t> taken_;
};

} // namespace

// The other characters, double quotes among them, pass unchanged because the value stands in
// single quotes. Going character by character keeps an ampersand just written from being escaped
// again.
std::string xml_escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '\'') out += "&apos;";
        else out += c;
    }
    return out;
}

// The position in this list is the colour number used across the file: lock_colour stops before 6,
// and the element names take 6 as white and 7 as black. Reordering would change what existing
// recipes build.
const std::vector<std::string>& campaign_colours() {
    static const std::vector<std::string> names = {"red", "green", "blue", "yellow", "orange", "magenta", "white", "black"};
    return names;
}

// Names must agree with those element_cells compares against, so a new element belongs in both
// functions.
std::set<std::string> elements_of(const BuiltLevel& level) {
    std::set<std::string> e;
    const CellsLevelDescription& d = level.board;
    // Remembers where stones lie, so the pick-ups can be sorted into hidden and open ones after
    // the scan.
    std::set<int32_t> stones;
    for (int32_t i = 0; i < kSide * kSide; ++i) {
        const auto& c = d.cells[static_cast<size_t>(i)];
        if (c.blocked != 0) e.insert("gates");
        switch (c.type) {
        case ct::no_cell: e.insert("holes"); break;
        case ct::stone:
            e.insert(c.colour == 1 ? "double_stones" : "stones");
            stones.insert(i);
            break;
        case ct::frozen: e.insert("locks"); break;
        case ct::coin: e.insert(c.colour == 1 ? "gold_coins" : "silver_coins"); break;
        case ct::field_bonus: e.insert("fields"); break;
        case ct::temple:
            // The check keeps the empty name temple_element gives for an unknown kind out of the
            // set.
            if (is_temple_kind(c.colour)) e.insert(temple_element(c.colour));
            break;
        case ct::simple:
            if (c.colour == 6) e.insert("white");
            if (c.colour == 7) e.insert("black");
            break;
        default: break;
        }
    }
    // White and black count as present when they have a weight, even if no such cell lies on the
    // board yet.
    if (d.colour_weights.size() > 7 && d.colour_weights[6] > 0) e.insert("white");
    if (d.colour_weights.size() > 7 && d.colour_weights[7] > 0) e.insert("black");
    if (d.nervous_percent > 0) e.insert("nervous");
    auto placement = [&](int32_t x, int32_t y) { e.insert(stones.count(x + y * kSide) ? "hidden_pickups" : "pickups"); };
    for (const PlacedWear& w : level.wears) placement(w.x, w.y);
    for (const PlacedItem& i : level.items) placement(i.x, i.y);
    for (const std::string& g : d.goals) {
        if (g.compare(0, 3, "ch_") == 0) e.insert("chains");
    }
    int32_t colours = 0;
    for (int32_t w : d.colour_weights) colours += w > 0;
    // Counts the colours with a weight above zero: four of them give "colours_4".
    e.insert("colours_" + std::to_string(colours));
    return e;
}

// Unlike elements_of, this wants cells that show the element: for "gates" that means the gate
// temples, not the cells a gate shuts.
std::vector<std::pair<int32_t, int32_t>> element_cells(const BuiltLevel& level, const std::string& element) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    // Only cells named by restless lines can be pointed at; a nervous percentage alone gives an
    // empty list.
    if (element == "nervous") return level.restless;
    if (element == "hidden_pickups" || element == "pickups") {
        const CellsLevelDescription& d = level.board;
        const auto add = [&](int32_t px, int32_t py) {
            const bool under_stone = d.cells[static_cast<size_t>(px + py * kSide)].type == ct::stone;
            // Both sides are truth values, so one test serves both names: "hidden_pickups" keeps
            // those under a stone, "pickups" keeps the rest.
            if (under_stone == (element == "hidden_pickups")) cells.emplace_back(px, py);
        };
        for (const PlacedWear& w : level.wears) add(w.x, w.y);
        for (const PlacedItem& i : level.items) add(i.x, i.y);
        return cells;
    }
    for (int32_t row = 0; row < kSide; ++row) {
        for (int32_t column = 0; column < kSide; ++column) {
            const auto& c = level.board.cells[static_cast<size_t>(column + row * kSide)];
            std::string name;
            switch (c.type) {
            case ct::no_cell: name = "holes"; break;
            case ct::stone: name = c.colour == 1 ? "double_stones" : "stones"; break;
            case ct::frozen: name = "locks"; break;
            case ct::coin: name = c.colour == 1 ? "gold_coins" : "silver_coins"; break;
            case ct::field_bonus: name = "fields"; break;
            case ct::temple:
                name = temple_element(c.colour);
                break;
            case ct::simple: name = c.colour == 6 ? "white" : c.colour == 7 ? "black" : ""; break;
            default: break;
            }
            if (name == element) cells.emplace_back(column, row);
        }
    }
    return cells;
}

// x and y are left untouched when no cell shows the element.
bool element_cell(const BuiltLevel& level, const std::string& element, int32_t& x, int32_t& y) {
    const auto cells = element_cells(level, element);
    if (cells.empty()) return false;
    x = cells.front().first;
    y = cells.front().second;
    return true;
}

std::string campaign_level_name_key(int32_t chapter, int32_t number) {
    return "level_name_" + std::to_string(chapter) + "_" + std::to_string(number);
}

// A new reader for each text means each file must open with its own chapter line, while the
// numbering carries on through the campaign. If a line fails, the levels closed before it stay in
// the campaign.
void read_chapter_recipe(const std::string& text, const std::string& source, Campaign& into) {
    RecipeReader reader(source, into);
    std::istringstream in(text);
    int32_t number = 0;
    for (std::string line; std::getline(in, line);) reader.line(++number, line);
    reader.finish();
}

Campaign read_campaign(const std::string& recipes_folder) {
    std::vector<std::filesystem::path> files;
    // With an error code, a missing folder gives an empty listing instead of a filesystem
    // exception, and the check below reports it as a RecipeError.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(recipes_folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, 8, "chapter_") == 0 && entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    if (error || files.empty()) throw RecipeError(recipes_folder + ": no chapter recipe");
    // The order is by text, so "chapter_10.txt" comes before "chapter_2.txt" and the reader would
    // refuse it as out of order. Numbers in file names need the same width, such as 02 and 10.
    std::sort(files.begin(), files.end());
    Campaign campaign;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        read_chapter_recipe(text.str(), file.filename().string(), campaign);
    }
    return campaign;
}

// Copies what play needs from the level; title, rewards, quest and tutorial stay behind.
CellsLevelSetup setup_of(const BuiltLevel& level) {
    CellsLevelSetup s;
    const CellsLevelDescription& d = level.board;
    for (int32_t i = 0; i < kSide * kSide; ++i) {
        const auto& c = d.cells[static_cast<size_t>(i)];
        s.cells[static_cast<size_t>(i)] = CellRecord{c.type, c.colour, c.blocked};
    }
    s.colour_names = campaign_colours();
    s.colour_weights = d.colour_weights;
    s.initial_cells = d.initial_cells;
    s.max_new_cells = d.max_new_cells;
    s.nervous_percent = d.nervous_percent;
    s.goal_lines = d.goals;
    // Keyed by cell, so there is room for one wear per cell; place_pickups gives each pick-up a
    // cell of its own.
    for (const PlacedWear& w : level.wears) s.wears[Vector2l(w.x, w.y)] = WearPlacement{w.male, w.female};
    for (const PlacedItem& i : level.items) s.items[Vector2l(i.x, i.y)] = ItemPlacement{i.name, i.count};
    return s;
}

// Writes the catalogue side of each level: rewards, pick-ups and quest. The board's cells, colours
// and goals are not part of it.
std::string write_levels_xml(const Campaign& campaign) {
    std::ostringstream out;
    out << "<root>\n  <levels start_level='0'>\n";
    for (const BuiltLevel& l : campaign.levels) {
        out << "    <level name='" << l.name << "' gold='" << l.gold << "' silver='" << l.silver << "' collection='"
            << xml_escaped(l.collection) << "'";
        // A level with nothing inside closes its tag at once; otherwise the cells and quest blocks
        // appear only when they have something to hold.
        if (l.wears.empty() && l.items.empty() && !l.has_quest) {
            out << "/>\n";
            continue;
        }
        out << ">\n";
        if (!l.wears.empty() || !l.items.empty()) {
            out << "      <cells>\n";
            for (const PlacedWear& w : l.wears) {
                out << "        <wear x='" << w.x << "' y='" << w.y << "' male='" << w.male << "' female='" << w.female
                    << "'/>\n";
            }
            for (const PlacedItem& i : l.items) {
                out << "        <item x='" << i.x << "' y='" << i.y << "' name='" << i.name << "' count='" << i.count
                    << "'/>\n";
            }
            out << "      </cells>\n";
        }
        if (l.has_quest) {
            out << "      <quest gold='" << l.quest.gold << "' silver='" << l.quest.silver << "'>\n";
            for (const PlacedItem& i : l.quest.items) {
                out << "        <item name='" << i.name << "' count='" << i.count << "'/>\n";
            }
            for (const PlacedWear& w : l.quest.wears) {
                out << "        <wear male='" << w.male << "' female='" << w.female << "'/>\n";
            }
            out << "      </quest>\n";
        }
        out << "    </level>\n";
    }
    out << "  </levels>\n</root>\n";
    return out.str();
}

std::string write_levels_dictionary(const Campaign& campaign) {
    std::ostringstream out;
    for (size_t c = 0; c < campaign.chapter_titles.size(); ++c) {
        // Chapter names count from 0, so chapter 1 is "chapter_name_0", while the chapter words
        // below count from 1.
        out << "[chapter_name_" << c << "]\n" << campaign.chapter_titles[c] << "\n";
    }
    for (size_t c = 0; c < campaign.chapter_words.size(); ++c) {
        const std::string& word = campaign.chapter_words[c];
        // The word is written twice under its key, and a chapter without one gets no entry.
        if (!word.empty()) out << "<chapter_word_" << c + 1 << ">\n" << word << "\n" << word << "\n";
    }
    // The short keys name a chapter's quests by the board they belong to: the
    // quest title reads "<chapter>  Quest <n>". Every level has its own key.
    for (const BuiltLevel& l : campaign.levels) {
        // These keys count from 0 too: level 1_3 gives "level_name_2" with the text "Quest 3".
        // They cannot clash with the full keys, which hold two numbers, such as "level_name_1_3".
        if (l.chapter == 1) out << "[level_name_" << l.number - 1 << "]\nQuest " << l.number << "\n";
    }
    for (const BuiltLevel& l : campaign.levels) out << "[" << campaign_level_name_key(l.chapter, l.number) << "]\n" << l.title << "\n";
    return out.str();
}

} // namespace cells_game
} // namespace kx
