/*
 * Turns the calls made to a level listener into state a test can inspect: an ordered text log, a
 * small model of which cell and object views exist, and a list of inconsistencies. Each override
 * first writes its line, and those that touch views then update the two maps through shared
 * helpers. Inconsistencies are recorded rather than thrown, so a run continues past them. At the
 * end, compare_with sets the maps against the real board, which works only if both sides use the
 * same index formula and the same kind strings.
 */
#pragma once

#include "cells_game/rules/cells_level/CellsLevelListener.h"
#include "cells_game/rules/cells_level/CellsLevelRules.h"

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kx_test {

using kx::cells_game::Vector2l;

// Writes every call down as one line and rebuilds the board's pictures from the
// calls alone, the way a screen would: cell views by colour, object views by kind.
// Calls that a screen could not follow (a view made over another, one removed
// that is not there) are written to `faults`.
class RecordingListener : public kx::cells_game::CellsLevelListener {
public:
    // Keeps call order across all overrides, and start_level does not clear it, so lines from
    // earlier attempts stay in front of those from the current one.
    std::vector<std::string> log;
    std::vector<std::string> faults;
    // Holds colours only. A frozen cell has an entry here and another in object_views, while a
    // stone or a coin has an object entry alone.
    std::map<int32_t, int32_t> cell_views;         // index -> colour
    std::map<int32_t, std::string> object_views;   // index -> kind
    // Ids enter here through make_cell_nervous and move to calmed in calm_nervous_cells.
    // stop_nervous_cell takes an id out of both sets, whichever phase it is in.
    std::set<uint32_t> shaking;
    std::set<uint32_t> calmed;
    std::vector<std::string> sounds;
    std::vector<std::string> events;
    // Runs on across attempts, since start_level leaves it alone; take a difference to measure a
    // single attempt. Recolouring a view that already exists does not count.
    int32_t placed = 0;   // cells given a new cell view
    int32_t vanished = 0; // cell views that vanished
    bool restart_shown = false;
    // Offsets from the latest make_cell_nervous call only; each call replaces the previous ones.
    std::vector<kx::mathematics::Vector2f> last_offsets;
    // The delay is not stored here; it appears only in the log line. Entries keep the order in
    // which they were queued.
    struct QueuedExplosion {
        Vector2l centre;
        uint32_t radius;
        uint32_t count;
    };
    // Calls the screen would make later; a test or player runs them.
    std::vector<QueuedExplosion> queued_explosions;
    // Like queued_explosions, this is only appended to in this class and survives start_level, so
    // whoever runs the entries also has to remove them.
    std::vector<Vector2l> queued_strikes;

    static std::string at(const Vector2l& c) { return std::to_string(c.x) + "," + std::to_string(c.y); }
    // Row by row on a board 13 cells wide: cell 4,2 gives 4 + 2 * 13 = 30. compare_with reverses
    // this with % 13 and / 13, so the width has to change in both places together. There is no
    // range check, so x = 13, y = 0 would share index 13 with cell 0,1.
    static int32_t index(const Vector2l& c) { return c.x + c.y * 13; }

    void write(const std::string& line) { log.push_back(line); }
    void fault(const std::string& what, const Vector2l& c) { faults.push_back(what + " at " + at(c)); }
    // The kind string must be spelled exactly as compare_with builds it, such as "stone2" or
    // "coin1", or matching pictures will be reported as different.
    void add_object(const Vector2l& c, const std::string& kind) {
        // Checked before the assignment so that the message can still name the old kind. The new
        // kind then replaces it, which keeps the model in step with the latest call.
        if (object_views.count(index(c)) != 0) {
            fault("object view " + kind + " over " + object_views[index(c)], c);
        }
        object_views[index(c)] = kind;
    }
    void drop_object(const Vector2l& c, const char* why) {
        // erase returns how many entries it removed, so one call both drops the view and tells
        // whether it was there.
        if (object_views.erase(index(c)) == 0) {
            fault(std::string(why) + " without an object view", c);
        }
    }
    // Shared by start_move and relocate_nervous_cell. Only the two ends of the path matter here;
    // the cells between are not checked for views in the way.
    void move_view(const std::vector<Vector2l>& path, const char* why) {
        // Has to come first, because front() and back() on an empty vector are undefined. With no
        // cell to name, the message goes straight to faults instead of through fault().
        if (path.empty()) {
            faults.push_back(std::string(why) + " with an empty path");
            return;
        }
        const auto from = cell_views.find(index(path.front()));
        if (from == cell_views.end()) {
            fault(std::string(why) + " without a view", path.front());
            return;
        }
        // A path of one cell starts and ends on the same view, so the size test keeps it from
        // being reported as a collision with itself.
        if (cell_views.count(index(path.back())) != 0 && path.size() > 1) {
            fault(std::string(why) + " onto a view", path.back());
        }
        // Copied out before the erase, which invalidates the iterator. Erasing before writing also
        // lets a one-cell path put the view back where it was.
        const int32_t colour = from->second;
        cell_views.erase(from);
        cell_views[index(path.back())] = colour;
    }
    // Puts a space before every cell, so callers append it straight after the word "path": two
    // cells give " 1,2 1,3", and an empty path gives an empty string.
    static std::string path_text(const std::vector<Vector2l>& path) {
        std::string s;
        for (const Vector2l& c : path) {
            s += " " + at(c);
        }
        return s;
    }

    // Views must go before a new attempt draws its board, or every object created on a formerly
    // used cell would be recorded as laid over another. The log, faults, counters, sounds, events
    // and queues are kept.
    void start_level() override {
        write("start_level");
        cell_views.clear();
        object_views.clear();
        shaking.clear();
        calmed.clear();
        restart_shown = false;
    }
    void enable_cell_control(const Vector2l& c) override { write("enable " + at(c)); }
    void disable_cell_control(const Vector2l& c) override { write("disable " + at(c)); }
    void update_bonus_panel() override { write("update_bonus_panel"); }
    void create_simple_cell(const Vector2l& c, int32_t colour) override {
        write("create_simple_cell " + at(c) + " " + std::to_string(colour));
        // Calling this on a cell that already has a view is accepted as a change of colour: no
        // fault is recorded and placed stays the same.
        if (cell_views.count(index(c)) == 0) {
            ++placed;
        }
        cell_views[index(c)] = colour;
    }
    // Adds only the object half of a frozen cell. The coloured cell view below it has to come from
    // another call, since compare_with expects both.
    void make_frozen_view(const Vector2l& c) override {
        write("make_frozen_view " + at(c));
        add_object(c, "frozen");
    }
    void create_stone(const Vector2l& c, int32_t kind) override {
        write("create_stone " + at(c) + " " + std::to_string(kind));
        add_object(c, "stone" + std::to_string(kind));
    }
    // Gold becomes "coin1" and silver "coin0" because compare_with appends the record's colour to
    // "coin"; a coin record of colour 1 is therefore the gold one.
    void create_coin(const Vector2l& c, bool gold) override {
        write("create_coin " + at(c) + (gold ? " gold" : " silver"));
        add_object(c, gold ? "coin1" : "coin0");
    }
    void create_field_bonus(const Vector2l& c, int32_t i) override {
        write("create_field_bonus " + at(c) + " " + std::to_string(i));
        add_object(c, "field" + std::to_string(i));
    }
    void make_temple_view(const Vector2l& c, int32_t kind) override {
        write("make_temple_view " + at(c) + " " + std::to_string(kind));
        add_object(c, "temple" + std::to_string(kind));
    }
    void create_wear_pickup(const Vector2l& c) override {
        write("create_wear_pickup " + at(c));
        add_object(c, "pickup0");
    }
    // The item name goes to the log only. The picture is "pickup1" for any item, matching a pickup
    // record of colour 1, while wear pickups match colour 0.
    void create_bonus_pickup(const Vector2l& c, const std::string& item) override {
        write("create_bonus_pickup " + at(c) + " " + item);
        add_object(c, "pickup1");
    }
    // Leaves cell_views untouched, so removing the object from a frozen cell leaves the picture of
    // a simple cell of the same colour.
    void remove_object_view(const Vector2l& c) override {
        write("remove_object_view " + at(c));
        drop_object(c, "remove_object_view");
    }
    void vanish_cell(const Vector2l& c) override {
        write("vanish_cell " + at(c));
        if (cell_views.erase(index(c)) == 0) {
            fault("vanish_cell without a view", c);
        }
        // Counts the calls, including one that found no view to erase.
        ++vanished;
    }
    void replay_object_view(const Vector2l& c) override {
        write("replay_object_view " + at(c));
        if (object_views.count(index(c)) == 0) {
            fault("replay_object_view without a view", c);
        }
    }
    void fly_placement(const Vector2l& target, const Vector2l& temple, int32_t type, int32_t colour,
                       const std::vector<Vector2l>& path) override {
        write("fly_placement " + at(target) + " from " + at(temple) + " " + std::to_string(type) + " " +
              std::to_string(colour) + " path" + path_text(path));
        // The empty test short-circuits before front() and back() are read. The path must include
        // both ends: the temple first and the target last.
        if (path.empty() || path.front() != temple || path.back() != target) {
            fault("fly_placement path does not run from the temple", target);
        }
        // A simple cell lands in cell_views and raises placed. Other types become object views
        // named after their colour number, so stone with colour 2 gives "stone2", and placed does
        // not change. The temple's own view stays until remove_temple.
        if (type == kx::cells_game::cell_type::simple) {
            if (cell_views.count(index(target)) != 0) {
                fault("fly_placement onto a view", target);
            }
            cell_views[index(target)] = colour;
            ++placed;
        } else {
            add_object(target, (type == kx::cells_game::cell_type::stone ? "stone" : "coin") + std::to_string(colour));
        }
    }
    void remove_temple(const Vector2l& c) override {
        write("remove_temple " + at(c));
        drop_object(c, "remove_temple");
    }
    void open_gate_cell(const Vector2l& c) override { write("open_gate_cell " + at(c)); }
    void order_flights() override { write("order_flights"); }
    void collect_flight(const Vector2l& c, const kx::mathematics::Vector2f& hud) override {
        // The casts drop the fraction, so 12.9 is logged as 12 and expected lines need no
        // decimals.
        write("collect_flight " + at(c) + " to " + std::to_string(static_cast<int>(hud.x)) + "," +
              std::to_string(static_cast<int>(hud.y)));
        // The object leaves the board picture as soon as its flight starts, so the cell can take a
        // new object view without a fault.
        drop_object(c, "collect_flight");
    }
    void play_chain_effect(const Vector2l& c, uint32_t i, float speed) override {
        // std::to_string prints a float with six decimals, so a speed of 1.5 is logged as
        // 1.500000. Expected lines for speeds, delays and angles need that form.
        write("play_chain_effect " + at(c) + " " + std::to_string(i) + " " + std::to_string(speed));
    }
    void play_stone_effect(const Vector2l& c, float speed) override {
        write("play_stone_effect " + at(c) + " " + std::to_string(speed));
    }
    void play_double_stone_effect(const Vector2l& c, float speed) override {
        write("play_double_stone_effect " + at(c) + " " + std::to_string(speed));
    }
    void play_lock_effect(const Vector2l& c, float speed) override {
        write("play_lock_effect " + at(c) + " " + std::to_string(speed));
    }
    void play_money_effect() override { write("play_money_effect"); }
    void play_sound(const std::string& name, kx::cells_game::SoundVolume v) override {
        write("play_sound " + name + (v == kx::cells_game::SoundVolume::full ? " full" : " effects"));
        // Stores the name without the volume; a test that cares about full or effects volume has
        // to read the log line.
        sounds.push_back(name);
    }
    void fire_event(const std::string& e) override {
        write("fire_event " + e);
        events.push_back(e);
    }
    void clear_click_previews() override { write("clear_click_previews"); }
    void clear_move_preview() override { write("clear_move_preview"); }
    void clear_bonus_mode() override { write("clear_bonus_mode"); }
    void select_cell(const Vector2l& c, const Vector2l& previous) override {
        write("select_cell " + at(c) + " previous " + at(previous));
    }
    void start_move(const std::vector<Vector2l>& path) override {
        write("start_move path" + path_text(path));
        move_view(path, "start_move");
    }
    void deactivate_cell_controls() override { write("deactivate_cell_controls"); }
    void bonuses_on_move() override { write("bonuses_on_move"); }
    void show_restart_message() override {
        write("show_restart_message");
        restart_shown = true;
    }
    void check_level_complete() override { write("check_level_complete"); }
    void make_cell_nervous(uint32_t id, const Vector2l& c, const std::vector<kx::mathematics::Vector2f>& o) override {
        write("make_cell_nervous " + std::to_string(id) + " " + at(c) + " offsets " + std::to_string(o.size()));
        shaking.insert(id);
        last_offsets = o;
    }
    void calm_nervous_cells() override {
        write("calm_nervous_cells");
        // The ids are copied to calmed before shaking is cleared, so a test can tell cells that
        // were calmed from cells that were stopped.
        calmed.insert(shaking.begin(), shaking.end());
        shaking.clear();
    }
    void stop_nervous_cell(uint32_t id) override {
        write("stop_nervous_cell " + std::to_string(id));
        shaking.erase(id);
        calmed.erase(id);
    }
    void relocate_nervous_cell(uint32_t id, const std::vector<Vector2l>& path) override {
        write("relocate_nervous_cell " + std::to_string(id) + " path" + path_text(path));
        move_view(path, "relocate_nervous_cell");
    }
    void set_cursor(const std::string& name) override { write("set_cursor " + name); }
    void undo_swap_preview() override { write("undo_swap_preview"); }
    void use_bonus(int32_t id) override { write("use_bonus " + std::to_string(id)); }
    void swap_cell_views(const Vector2l& a, const Vector2l& b) override {
        write("swap_cell_views " + at(a) + " " + at(b));
        auto va = cell_views.find(index(a));
        auto vb = cell_views.find(index(b));
        const bool has_a = va != cell_views.end(), has_b = vb != cell_views.end();
        // Both colours are read before either erase, since erasing invalidates the iterators. An
        // absent view gets a placeholder 0 that is never written back.
        const int32_t ca = has_a ? va->second : 0, cb = has_b ? vb->second : 0;
        cell_views.erase(index(a));
        cell_views.erase(index(b));
        // Each view is written back only if it existed, so swapping with an empty cell simply
        // moves the one view. With colour 3 at a and nothing at b, a ends up empty and b holds 3.
        // Object views are not swapped.
        if (has_a) {
            cell_views[index(b)] = ca;
        }
        if (has_b) {
            cell_views[index(a)] = cb;
        }
    }
    void clear_explosion_waves() override { write("clear_explosion_waves"); }
    void start_explosion_wave(const Vector2l& c, const Vector2l& centre, float strength, float delay) override {
        write("start_explosion_wave " + at(c) + " from " + at(centre) + " " + std::to_string(strength) + " " +
              std::to_string(delay));
    }
    void play_explosion_effect(const Vector2l& c, float angle) override {
        write("play_explosion_effect " + at(c) + " " + std::to_string(angle));
    }
    void queue_explosion(const Vector2l& c, uint32_t radius, uint32_t count, float delay) override {
        write("queue_explosion " + at(c) + " " + std::to_string(radius) + " " + std::to_string(count) + " " +
              std::to_string(delay));
        queued_explosions.push_back({c, radius, count});
    }
    void queue_strike(const Vector2l& c, float delay) override {
        write("queue_strike " + at(c) + " " + std::to_string(delay));
        queued_strikes.push_back(c);
    }
    void play_lightning_effect(const Vector2l& from, const Vector2l& to, float delay) override {
        write("play_lightning_effect " + at(from) + " " + at(to) + " " + std::to_string(delay));
    }
    void open_paint_panel(const Vector2l& c, const std::vector<int32_t>& colours) override {
        // Built up before a single write, so the whole call stays one log entry however many
        // colours are offered.
        std::string line = "open_paint_panel " + at(c);
        for (int32_t k : colours) {
            line += " " + std::to_string(k);
        }
        write(line);
    }
    void close_paint_panel() override { write("close_paint_panel"); }

    void set_gold_counter(int32_t v) override { write("set_gold_counter " + std::to_string(v)); }
    void set_silver_counter(int32_t v) override { write("set_silver_counter " + std::to_string(v)); }
    void add_bonus(const std::string& name) override { write("add_bonus " + name); }
    void add_goal(const std::string& name, int32_t value) override {
        write("add_goal " + name + " " + std::to_string(value));
    }
    void set_goal_value(const std::string& name, int32_t value) override {
        write("set_goal_value " + name + " " + std::to_string(value));
    }
    void remove_goal(const std::string& name, int32_t value) override {
        write("remove_goal " + name + " " + std::to_string(value));
    }

    // Lines of the log that start with the prefix.
    std::vector<std::string> calls(const std::string& prefix) const {
        // Returns copies in log order. Matching is by plain text, so "start_" finds both
        // start_level and start_move, and "enable 1,1" also finds "enable 1,12". An empty prefix
        // returns the whole log.
        std::vector<std::string> out;
        for (const std::string& line : log) {
            if (line.compare(0, prefix.size(), prefix) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    // Differences between the rebuilt pictures and the board; empty when they agree.
    std::string compare_with(const kx::cells_game::CellsContainer& board) const {
        namespace ct = kx::cells_game::cell_type;
        std::ostringstream out;
        // Walks board cells rather than map entries, so a view recorded at an index outside the
        // board is not reported here.
        for (int32_t i = 0; i < board.width() * board.height(); ++i) {
            const kx::cells_game::CellRecord& r = board.at(i);
            std::string want_object;
            bool want_cell = false;
            // Works out which views the record calls for. Types that set nothing, including those
            // reaching default, expect an empty picture, so a view left behind on such a cell is
            // reported.
            switch (r.type) {
            case ct::simple: want_cell = true; break;
            case ct::frozen: want_cell = true; want_object = "frozen"; break;
            case ct::stone: want_object = "stone" + std::to_string(r.colour); break;
            case ct::coin: want_object = "coin" + std::to_string(r.colour); break;
            // Only colours 0 to 18 expect a temple picture. A temple record with any other colour
            // must have no object view.
            case ct::temple: if (r.colour >= 0 && r.colour <= 18) want_object = "temple" + std::to_string(r.colour); break;
            case ct::field_bonus: want_object = "field" + std::to_string(r.colour); break;
            case ct::pickup: want_object = "pickup" + std::to_string(r.colour); break;
            default: break;
            }
            const auto cv = cell_views.find(i);
            const auto ov = object_views.find(i);
            const std::string cell = std::to_string(i % 13) + "," + std::to_string(i / 13);
            // The presence test comes first: cv->second is read only when a view is both wanted
            // and found, so end() is never dereferenced. A view of the wrong colour is reported
            // like a missing one.
            if (want_cell != (cv != cell_views.end()) || (want_cell && cv->second != r.colour)) {
                out << "cell view at " << cell << " (type " << r.type << ", colour " << r.colour << ")\n";
            }
            // An absent view reads as an empty string, the same value want_object has when nothing
            // is expected, so one comparison covers missing, surplus and wrong objects.
            const std::string have_object = ov == object_views.end() ? std::string() : ov->second;
            if (have_object != want_object) {
                out << "object view at " << cell << ": '" << have_object << "' for '" << want_object << "'\n";
            }
        }
        return out.str();
    }
};

} // namespace kx_test
