#include "campaign_story.h"

#include "dictionary_source.h"
#include "level_recipes.h"

#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/rules/cells_level/CellsLevelRules.h"
#include "kx/base_game/BaseGoalsListControl.h"
#include "kx/system_tools/text.h"
#include "kx/user_interface/text_layout.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"
#include "platform/glyphs/GlyphFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

namespace kx {
namespace cells_game {

namespace {

using Node = std::shared_ptr<xml_parser::XMLNode>;

const char* const kScenarios = "xml/common/scenario.xml";
const char* const kLayouts = "xml/en/scenario_rtd.xml";
const char* const kTexts = "dictionaries/scenario.dictionary.txt";
const char* const kChapters = "xml/common/chapters.xml";
const char* const kRecipe = "story/campaign.txt";

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecipeError(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Node read_xml_source(const std::string& path, std::string text) {
    for (size_t start = text.find("<!--"); start != std::string::npos; start = text.find("<!--", start)) {
        const size_t end = text.find("-->", start);
        if (end == std::string::npos) throw RecipeError(path + ": unclosed comment");
        text.erase(start, end + 3 - start);
    }
    Node root = xml_parser::try_read_xml(text);
    if (!root) throw RecipeError(path + ": not readable XML");
    return root;
}

std::string number(float v) {
    std::ostringstream out;
    out << static_cast<int32_t>(v < 0 ? v - 0.5f : v + 0.5f);
    return out.str();
}

// One command of a "before" or "after" line: its element with attributes.
struct Command {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string xml() const {
        std::string out = "<" + name;
        for (const auto& a : attributes) out += " " + a.first + "='" + xml_escaped(a.second) + "'";
        return out + "/>";
    }
};

// A bonus shown on a level's board: its page at the bonus's button.
struct BonusPage {
    std::string name;
    std::string title;
    std::string text;
};

// A page that asks for a building before a level, pointing at Build.
struct BuildPage {
    std::string kind;
    std::string text;
};

struct StoryRecipe {
    std::map<std::string, std::vector<std::string>> texts; // by kind, in turn
    std::map<int32_t, std::map<std::string, std::vector<std::string>>> chapter_texts; // a chapter's own, in turn
    std::map<std::string, std::map<std::string, std::string>> level_texts; // a level's own, by kind
    std::map<std::string, BuildPage> builds; // by level name
    std::map<std::string, std::string> speakers; // a line's first word "NAME:" -> the face on its page
    std::map<int32_t, std::string> chapter_out;
    // The game's last page for a town holding every building named, tried in turn before "game_end".
    std::vector<std::pair<std::vector<std::string>, std::string>> game_end_towns;
    std::map<int32_t, std::string> chapter_collection;
    std::map<int32_t, std::vector<std::string>> chapter_bonuses;
    std::map<std::string, std::vector<Command>> before, after; // by level name
    std::map<std::string, std::vector<BonusPage>> bonuses;     // by level name
};

StoryRecipe read_story_recipe(const std::string& text, const Campaign& campaign, const std::set<std::string>& kinds) {
    static const std::set<std::string> kTextKinds = {"level_in", "level_in_new", "chapter_in", "quest",
                                                     "level_out", "level_retry", "game_end"};
    std::set<std::string> levels;
    for (const BuiltLevel& l : campaign.levels) levels.insert(l.name);
    const int32_t chapters = static_cast<int32_t>(campaign.chapter_titles.size());
    StoryRecipe recipe;
    std::istringstream in(text);
    int32_t line_number = 0;
    int32_t section = 0; // the chapter whose lines follow, 0 before the first
    std::string own;     // the level whose lines follow, empty outside a "level" section
    for (std::string line; std::getline(in, line);) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto fail = [&](const std::string& what) {
            throw RecipeError(std::string(kRecipe) + ":" + std::to_string(line_number) + ": " + what);
        };
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream words(line.substr(start));
        std::string key;
        words >> key;
        std::string rest;
        std::getline(words >> std::ws, rest);
        const auto chapter_of = [&](std::string& tail) {
            std::istringstream t(tail);
            int32_t c = 0;
            if (!(t >> c) || c < 1 || c > chapters) fail("no chapter of the campaign: " + tail);
            std::getline(t >> std::ws, tail);
            return c;
        };
        if (kTextKinds.count(key)) {
            if (rest.empty()) fail(key + " without its text");
            if (!own.empty() && key != "game_end") {
                if (!recipe.level_texts[own].emplace(key, rest).second) fail("a second " + key + " for level " + own);
            } else if (section > 0 && key != "game_end") recipe.chapter_texts[section][key].push_back(rest);
            else recipe.texts[key].push_back(rest);
        } else if (key == "speaker") {
            std::istringstream t(rest);
            std::string name, face, more;
            if (!(t >> name >> face) || (t >> more)) fail("speaker needs a name and a face");
            recipe.speakers[name + ":"] = face;
        } else if (key == "chapter") {
            if (rest.find_first_not_of("0123456789") != std::string::npos) fail("chapter takes its number only");
            section = chapter_of(rest);
            own.clear();
        } else if (key == "level") {
            if (!levels.count(rest)) fail("no level " + rest);
            own = rest;
        } else if (key == "build") {
            std::istringstream t(rest);
            std::string level;
            BuildPage page;
            if (!(t >> level >> page.kind)) fail("build needs a level and a building");
            if (!levels.count(level)) fail("no level " + level);
            if (!kinds.count(page.kind)) fail("no building " + page.kind);
            std::getline(t >> std::ws, page.text);
            if (page.text.empty()) fail("build without its text");
            if (!recipe.builds.emplace(level, page).second) fail("a second build before " + level);
        } else if (key == "chapter_out") {
            const int32_t c = chapter_of(rest);
            if (rest.empty()) fail("chapter_out without its text");
            recipe.chapter_out[c] = rest;
        } else if (key == "game_end_town") {
            const size_t bar = rest.find(" | ");
            if (bar == std::string::npos || bar == 0 || bar + 3 >= rest.size()) fail("game_end_town needs \"BUILDING... | TEXT\"");
            std::istringstream t(rest.substr(0, bar));
            std::vector<std::string> held;
            for (std::string kind; t >> kind;) {
                if (!kinds.count(kind)) fail("no building " + kind);
                held.push_back(kind);
            }
            recipe.game_end_towns.emplace_back(held, rest.substr(bar + 3));
        } else if (key == "chapter_gifts") {
            const int32_t c = chapter_of(rest);
            std::istringstream t(rest);
            for (std::string kind, name; t >> kind >> name;) {
                if (kind == "collection") recipe.chapter_collection[c] = name;
                else if (kind == "bonus") recipe.chapter_bonuses[c].push_back(name);
                else fail("chapter_gifts take \"collection NAME\" and \"bonus NAME\", not " + kind);
            }
        } else if (key == "bonus") {
            std::istringstream t(rest);
            std::string level;
            BonusPage page;
            if (!(t >> level >> page.name)) fail("bonus needs a level and a bonus");
            if (!levels.count(level)) fail("no level " + level);
            if (CellsLevelRules::bonus_name(CellsLevelRules::bonus_id_by_name(page.name)) != page.name)
                fail("no bonus " + page.name);
            std::string words;
            std::getline(t >> std::ws, words);
            const size_t bar = words.find(" | ");
            if (bar == std::string::npos || bar == 0 || bar + 3 >= words.size()) fail("bonus needs \"TITLE | TEXT\"");
            page.title = words.substr(0, bar);
            page.text = words.substr(bar + 3);
            recipe.bonuses[level].push_back(page);
        } else if (key == "before" || key == "after") {
            std::istringstream t(rest);
            std::string level;
            Command command;
            if (!(t >> level >> command.name)) fail(key + " needs a level and a command");
            if (!levels.count(level)) fail("no level " + level);
            for (std::string pair; t >> pair;) {
                const size_t equals = pair.find('=');
                if (equals == std::string::npos || equals == 0) fail("attribute=value expected, not " + pair);
                command.attributes.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
            }
            (key == "before" ? recipe.before : recipe.after)[level].push_back(command);
        } else {
            fail("unknown key " + key);
        }
    }
    return recipe;
}

std::string replaced(std::string text, const std::string& field, const std::string& value) {
    for (size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
        text.replace(at, field.size(), value);
    return text;
}

// What a level pays, as a page says it: "120 silver", "20 gold and 120 silver".
// The level's pay. The coins that fell on its board are paid with it, so a page
// naming only the pay would say less than the result showed.
std::string story_reward_words(const BuiltLevel& level) {
    const std::string g = std::to_string(level.gold) + " gold", s = std::to_string(level.silver) + " silver";
    return (level.gold > 0 && level.silver > 0 ? g + " and " + s : level.gold > 0 ? g : s) +
           " plus the coins you found";
}

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};

Node scene_source(const std::string& sources, const std::string& scene) {
    const std::string path = sources + "/scenes/" + scene + ".xml";
    return read_xml_source(path, read_text(path));
}

Box scene_item(const std::string& sources, const std::string& scene, const std::string& item) {
    const Node root = scene_source(sources, scene);
    for (const auto& entry : root->children()) {
        if (entry->attribute_string("name", "") != item) continue;
        return {entry->attribute_float("x", 0.0f), entry->attribute_float("y", 0.0f), entry->attribute_float("w", 0.0f),
                entry->attribute_float("h", 0.0f)};
    }
    throw RecipeError(sources + "/scenes/" + scene + ".xml: no item " + item);
}

bool overlaps(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The pages of one dialog call.
struct Page {
    std::string dialog = "story";
    std::string face = "granny";
    std::string pointer;
    float px = 0.0f, py = 0.0f;
    std::string panel; // a scene other than the dialog's own
    std::string x, y;  // the page moved off what it talks about
    std::string key;
    std::string bonus;  // the arrow follows this bonus's button on the board
    std::string button; // the arrow shows while this city button does
    int32_t cell_x = -1, cell_y = -1; // the board cell the arrow is at: the board turns it off the pieces there
};

// A board cell's picture, centred on its place.
const float kBoardCellW = 52.0f;
const float kBoardCellH = 46.0f;
// How far an arrow's tip reaches into the cell it points at: onto its piece.
const float kArrowTipIntoCell = 11.0f;

// The top of a board page moved up: below the purses and the level's name.
const float kBoardPageTop = 40.0f;
// The narrow page left of the board, under the goals and over the menu button;
// its shorter twin where a longer goals list lowers it onto that button.
const char* const kSidePanel = "tutorial_panel_side";
const char* const kShortSidePanel = "tutorial_panel_side_short";
const float kSidePageLeft = 12.0f;
const float kSidePageTop = 210.0f;
// Between the goals' last plate and the narrow page lowered under it, and
// between a page and the board's menu button or the window's foot.
const float kSidePageGap = 8.0f;
const float kSidePageBottom = 768.0f - kSidePageGap;

// A board page's title over its body: the face the pages are written in (the
// layout names only their sizes), the title's size and the body's.
const char* const kPageFace = "Lithos Pro";
const int kPageTitleSize = 22;
const int kPageBodySize = 16;
// A one-line title's box, and the room between the title and the body.
const float kPageTitleHeight = 32.0f;
const float kPageTitleGap = 6.0f;

// The top of a city page's frame: just under the level sign.
const float kCityPageTop = 105.0f;
// A page's view: the town the player built, below the page.
const char* const kTownBelowPage = "<scroll_city show='town' time='1'/>\n";
// A chapter's festival where it comes into the town, its drummers and
// fireworks beside the statue, below the page that tells of them.
const char* const kFestivalBelowPage = "<scroll_city show='festival' time='1'/>\n";

class StoryWriter {
public:
    StoryWriter(const std::string& sources, const std::string& texts, const std::string& layouts) {
        add_dictionary_source_keys(texts, taken_);
        const Node entries = read_xml_source(kLayouts, layouts);
        for (const auto& entry : entries->children()) taken_.insert(entry->attribute_string("name", ""));
        frame_ = scene_item(sources, "tutorial_panel", "frame");
        base_ = scene_item(sources, "tutorial_panel", "base");
        for (const char* panel : {kSidePanel, kShortSidePanel})
            sides_.push_back({panel, scene_item(sources, panel, "frame"), scene_item(sources, panel, "base")});
        // A page standing on the menu button takes its clicks.
        const Box menu = scene_item(sources, "level", "main_menu -n");
        menu_ = {menu.x - kSidePageGap, menu.y - kSidePageGap, menu.w + 2.0f * kSidePageGap, menu.h + 2.0f * kSidePageGap};
        const Node goal = scene_source(sources, "goal_frame");
        goal_plate_ = {0.0f, 0.0f, goal->attribute_float("width", 0.0f), goal->attribute_float("height", 0.0f)};
        // The titles are measured as the game lays them out: with the face the
        // data's fonts are drawn from.
        title_font_ = platform::glyphs::open_font(kPageFace, static_cast<float>(kPageTitleSize),
                                                  platform::glyphs::FontStyle::regular);
        if (!title_font_) throw RecipeError(std::string("no installed face to measure \"") + kPageFace + "\" with");
        arrow_ = scene_item(sources, "pointers", "arrow_down");
        // Both arrows come from the left, their tips a little inside the
        // button: from above, the one at Play would lie on Quest.
        const Box play = scene_item(sources, "city_buttons", "play -n");
        play_ = {play.x - arrow_.w / 2.0f + 6.0f, play.y + play.h / 2.0f};
        const Box quest = scene_item(sources, "city_buttons", "quest -n");
        quest_ = {quest.x - arrow_.w / 2.0f + 6.0f, quest.y + quest.h / 2.0f};
        const Box build = scene_item(sources, "city_buttons", "build -n");
        // From above, its tip (4 px inside the picture) a little inside the button's top.
        build_ = {build.x + build.w / 2.0f, build.y - arrow_.h / 2.0f + 4.0f + 6.0f};
        const Node button = scene_source(sources, "bonus_frame");
        bonus_button_ = {0.0f, 0.0f, button->attribute_float("width", 0.0f), button->attribute_float("height", 0.0f)};
    }

    // A city story page with its text, pointing at the play, build or quest
    // button or at nothing. It stands at the top, under the level sign: below,
    // it would cover the town the view centres and the buttons along the bottom.
    std::string story_page(const std::string& key, const std::string& text, const char* pointer_at = nullptr,
                           const std::string& face = "granny") {
        Page page;
        page.key = key;
        page.face = face;
        page.y = number(kCityPageTop - frame_.y);
        if (pointer_at && std::string(pointer_at) == "play") {
            page.pointer = "arrow_right";
            page.button = "play";
            page.px = play_.x;
            page.py = play_.y;
        } else if (pointer_at && std::string(pointer_at) == "build") {
            page.pointer = "arrow_down";
            page.button = "build";
            page.px = build_.x;
            page.py = build_.y;
        } else if (pointer_at) {
            page.pointer = "arrow_right";
            page.button = "quest";
            page.px = quest_.x;
            page.py = quest_.y;
        }
        add_text(key, text);
        layouts_ += "  <entry name='" + key + "'>\n    <text size='18' h='150' r='0.2' g='0.13' b='0.05'/>\n  </entry>\n";
        // A story page talks about the town: the town goes below it first.
        return std::string(kTownBelowPage) + dialog(page);
    }

    // The board's tutorial page: the level's name over its recipe's lines.
    // The narrow page stands left of the board, under the goals; where it
    // would cover a new cell or a goal's plate, the wide one at the bottom or
    // the top. Its arrow comes down onto the first new cell, the tip at the
    // cell's top edge.
    std::string tutorial_page(const BuiltLevel& level) {
        Page page;
        page.dialog = "tutorial";
        page.face = "mayor";
        page.key = "level_" + level.name + "_tutorial";
        std::vector<std::pair<int32_t, int32_t>> named;
        for (const std::string& element : level.introduces)
            for (const auto& cell : element_cells(level, element)) named.push_back(cell);
        const auto centre = [](const std::pair<int32_t, int32_t>& cell) {
            return BaseCellsLevelScreen::cell_position(cell.first, cell.second);
        };
        const auto cell_box = [](const mathematics::Vector2f& c) {
            return Box{c.x - kBoardCellW / 2.0f, c.y - kBoardCellH / 2.0f, kBoardCellW, kBoardCellH};
        };
        const auto arrow_at = [&](const mathematics::Vector2f& c) {
            // The tip (2 px above the picture's bottom) on the piece in the cell, past its rim: a
            // tip on the rim left the arrow standing in the cell above.
            return Box{c.x - arrow_.w / 2.0f, c.y - kBoardCellH / 2.0f + kArrowTipIntoCell + 2.0f - arrow_.h, arrow_.w,
                       arrow_.h};
        };
        struct Place {
            std::string panel;
            float x, y; // the page's offset from its scene's place
            Box frame;
        };
        // Left of the board first, under the goals: the wide page at the
        // bottom or the top lies over rows of the board.
        const float side_top = side_page_top(level);
        std::vector<Place> places;
        for (const Side& side : sides_)
            places.push_back({side.panel, kSidePageLeft - side.frame.x, side_top - side.frame.y,
                              {kSidePageLeft, side_top, side.frame.w, side.frame.h}});
        places.push_back({"", 0.0f, 0.0f, frame_});
        places.push_back({"", 0.0f, kBoardPageTop - frame_.y, {frame_.x, kBoardPageTop, frame_.w, frame_.h}});
        const Place* chosen = &places[0];
        const std::pair<int32_t, int32_t>* pointed = nullptr;
        const Box goals = goal_plates(level);
        for (const Place& place : places) {
            bool clear = !overlaps(goals, place.frame) && !overlaps(menu_, place.frame) &&
                         place.frame.y + place.frame.h <= kSidePageBottom;
            const std::pair<int32_t, int32_t>* first = nullptr;
            for (const auto& cell : named) {
                clear = clear && !overlaps(cell_box(centre(cell)), place.frame);
                if (!first && !overlaps(cell_box(centre(cell)), place.frame) &&
                    !overlaps(arrow_at(centre(cell)), place.frame))
                    first = &cell;
            }
            if (clear && (named.empty() || first)) {
                chosen = &place;
                pointed = first;
                break;
            }
        }
        page.panel = chosen->panel;
        if (chosen->x != 0.0f) page.x = number(chosen->x);
        if (chosen->y != 0.0f) page.y = number(chosen->y);
        if (pointed) {
            const Box arrow = arrow_at(centre(*pointed));
            page.pointer = "arrow_down";
            page.px = arrow.x + arrow.w / 2.0f;
            page.py = arrow.y + arrow.h / 2.0f;
            page.cell_x = pointed->first;
            page.cell_y = pointed->second;
        }
        std::string body;
        for (const std::string& line : level.tutorial) body += (body.empty() ? "" : " ") + line;
        add_titled_text(page.key, level.title, body, base_of(page.panel));
        return dialog(page);
    }

    // A bonus's page left of the board: the arrow at its button in the bonuses
    // panel. The place given is a new hero's (six bonuses in id order); the
    // board moves the arrow to the button as the panel stacks it.
    std::string bonus_page(const BuiltLevel& level, const BonusPage& bonus) {
        Page page;
        page.dialog = "tutorial";
        page.face = "mayor";
        page.key = "level_" + level.name + "_bonus_" + bonus.name;
        const mathematics::Vector2f panel = BaseCellsLevelScreen::bonuses_panel_position();
        page.pointer = "arrow_right";
        page.px = panel.x - arrow_.w / 2.0f + 10.0f; // the tip inside the button
        page.py = panel.y + bonus_button_.h * (static_cast<float>(CellsLevelRules::bonus_id_by_name(bonus.name)) + 0.5f);
        page.bonus = bonus.name;
        // Left of the board, under the goals, off the cells and the pick-up
        // the page explains; under a long goals list, the wide page at the bottom.
        const float side_top = side_page_top(level);
        for (const Side& side : sides_) {
            const Box frame{kSidePageLeft, side_top, side.frame.w, side.frame.h};
            if (frame.y + frame.h > kSidePageBottom || overlaps(menu_, frame)) continue;
            page.panel = side.panel;
            page.x = number(kSidePageLeft - side.frame.x);
            page.y = number(side_top - side.frame.y);
            break;
        }
        add_titled_text(page.key, bonus.title, bonus.text, base_of(page.panel));
        return dialog(page);
    }

    const std::string& texts() const { return texts_; }
    const std::string& layouts() const { return layouts_; }

private:
    // A narrow page's scene, its frame and its text area there.
    struct Side {
        const char* panel;
        Box frame, base;
    };

    // The text area of the page in that panel ("" the wide one).
    const Box& base_of(const std::string& panel) const {
        for (const Side& side : sides_)
            if (panel == side.panel) return side.base;
        return base_;
    }

    // The plates of the level's goals on its board, as many as the list shows at once.
    Box goal_plates(const BuiltLevel& level) const {
        size_t rows = 0;
        for (const std::string& line : setup_of(level).goal_lines) rows += !line.empty() && line[0] != ' ';
        rows = std::min(rows, base_game::BaseGoalsListControl::kActiveLimit);
        const mathematics::Vector2f at = BaseCellsLevelScreen::goals_list_position();
        return {at.x, at.y, goal_plate_.w, goal_plate_.h * static_cast<float>(rows)};
    }

    // The narrow page's top: its own place, or lowered under a goals list
    // that reaches it, still off the board, which it would cover higher up.
    float side_page_top(const BuiltLevel& level) const {
        const Box goals = goal_plates(level);
        return std::max(kSidePageTop, goals.y + goals.h + kSidePageGap);
    }

    // The lines a title takes in the page's text area, broken as the game breaks them.
    size_t title_lines(const std::string& title, const Box& base) const {
        const std::wstring text = system_tools::from_utf8(title);
        const auto width = [this](const std::wstring& line) {
            float w = 0.0f;
            for (wchar_t unit : line) w += title_font_->advance(static_cast<uint16_t>(unit));
            return w;
        };
        return std::max<size_t>(1, user_interface::split_text_lines(text, base.w, true, width).size());
    }

    // A title that takes two lines gets their room; the body starts below it
    // and keeps the rest of the page's text area.
    void add_titled_text(const std::string& key, const std::string& title, const std::string& body, const Box& base) {
        add_text(key + "_title", title);
        add_text(key, body);
        const float more = static_cast<float>(title_lines(title, base) - 1) * std::ceil(title_font_->line_height());
        const float title_h = kPageTitleHeight + more, body_y = title_h + kPageTitleGap;
        layouts_ += "  <entry name='" + key + "'>\n    <text resource='" + key + "_title' size='" +
                    std::to_string(kPageTitleSize) + "' h='" + number(title_h) +
                    "' r='0.1' g='0.25' b='0.45' ha='c'/>\n    <text size='" + std::to_string(kPageBodySize) + "' y='" +
                    number(body_y) + "' h='" + number(base.h - body_y) + "' r='0.08' g='0.15' b='0.25'/>\n  </entry>\n";
    }

    void add_text(const std::string& key, const std::string& text) {
        if (!taken_.insert(key).second) throw RecipeError(std::string(kRecipe) + ": the key " + key + " is taken");
        texts_ += "[" + key + "]\n" + text + "\n";
    }

    static std::string dialog(const Page& p) {
        std::string out = "<show_dialog name='" + p.dialog + "'";
        if (p.dialog == "tutorial") out += " tutorial='true'";
        out += " face='" + p.face + "'";
        if (!p.panel.empty()) out += " panel='" + p.panel + "'";
        if (!p.x.empty()) out += " x='" + p.x + "'";
        if (!p.y.empty()) out += " y='" + p.y + "'";
        if (!p.pointer.empty())
            out += " pointer='" + p.pointer + "' px='" + number(p.px) + "' py='" + number(p.py) + "'";
        if (p.cell_x >= 0)
            out += " cell_x='" + std::to_string(p.cell_x) + "' cell_y='" + std::to_string(p.cell_y) + "'";
        if (!p.bonus.empty()) out += " bonus='" + p.bonus + "'";
        if (!p.button.empty()) out += " button='" + p.button + "'";
        out += " need_close='true' is_last='true'>\n";
        out += "  <page name='page_0' resource='" + p.key + "'/>\n</show_dialog>\n";
        return out + "<hide_dialog name='" + p.dialog + "'/>\n";
    }

    std::set<std::string> taken_;
    std::string texts_;
    std::string layouts_;
    mathematics::Vector2f play_, build_, quest_;
    Box frame_, base_, arrow_, bonus_button_, goal_plate_, menu_;
    std::vector<Side> sides_; // the tall one first
    std::shared_ptr<platform::glyphs::GlyphFont> title_font_;
};

std::string phase(const std::string& name, const std::string& actions, bool skipable = false) {
    return "<" + name + (skipable ? " skipable='true'>\n" : ">\n") + actions + "</" + name + ">\n";
}

std::string steps(const std::vector<Command>& commands, const std::string& prefix) {
    std::string out;
    for (size_t i = 0; i < commands.size(); ++i)
        out += phase(prefix + std::to_string(i), commands[i].xml() + "\n");
    return out;
}

const char* const kMinigameCheck = "<check_for_minigame need_sync='true'/>\n";

// How often each mini-game must be offered: twice, and at least once for each
// layout, board, picture or room its file ships (a played offer moves the
// game on to its next one).
std::map<std::string, size_t> offers_needed(const std::string& sources) {
    static const std::map<std::string, std::string> kFiles = {{"mahjong", "mahjong"}, {"memory", "memories"},
                                                             {"hog", "hogs"},         {"puzzle", "puzzles"},
                                                             {"differences", "differences"}};
    std::map<std::string, size_t> needed;
    const std::string list = sources + "/xml/common/minigames.xml";
    const Node offers = read_xml_source(list, read_text(list));
    for (const auto& offer : offers->children()) {
        const std::string name = offer->attribute_string("name", "");
        const auto file = kFiles.find(name);
        if (file == kFiles.end()) throw RecipeError(list + ": no mini-game " + name);
        const std::string path = sources + "/xml/common/" + file->second + ".xml";
        size_t boards = 0;
        const Node root = read_xml_source(path, read_text(path));
        for (const auto& child : root->children()) boards += child->name() != "groups";
        needed[name] = std::max<size_t>(2, boards);
    }
    return needed;
}

// The face of the page that sends the player to a level's board (the one
// pointing at Play), searched depth first; empty when there is none.
std::string welcome_face(const Node& scenario) {
    for (const auto& child : scenario->children()) {
        if (child->name() == "show_dialog" && child->attribute_string("button", "") == "play")
            return child->attribute_string("face", "");
        const std::string found = welcome_face(child);
        if (!found.empty()) return found;
    }
    return "";
}

// Play wears the face of whoever welcomes the player to the level. A face
// written by hand stays.
void set_play_faces(std::string& chapters, const Node& scenarios) {
    for (const auto& scenario : scenarios->children()) {
        const std::string& title = scenario->name();
        if (title.rfind("level_in_", 0) != 0) continue;
        const std::string face = welcome_face(scenario);
        if (face.empty()) continue;
        const std::string opening = "<level_" + title.substr(std::strlen("level_in_"));
        // "<level_1_1" is also the start of "<level_1_10".
        const auto ends_name = [&](size_t at) {
            const char next = at + opening.size() < chapters.size() ? chapters[at + opening.size()] : 'x';
            return next == ' ' || next == '/' || next == '>';
        };
        size_t at = chapters.find(opening);
        while (at != std::string::npos && !ends_name(at)) at = chapters.find(opening, at + 1);
        if (at == std::string::npos) continue;
        const size_t tag_end = chapters.find('>', at);
        if (tag_end == std::string::npos) throw RecipeError(std::string(kChapters) + ": unclosed " + opening);
        if (chapters.find(" face=", at) < tag_end) continue;
        chapters.insert(at + opening.size(), " face='" + xml_escaped(face) + "'");
    }
}

// Inserts text before the last `closing` of the region [0, end).
void insert_before_last(std::string& text, const std::string& closing, size_t end, const std::string& what,
                        const std::string& where) {
    const size_t at = text.rfind(closing, end);
    if (at == std::string::npos) throw RecipeError(where + ": no " + closing);
    text.insert(at, what);
}

} // namespace

std::map<std::string, std::string> campaign_story_files(const std::string& sources) {
    const Campaign campaign = read_campaign(sources + "/levels");
    if (campaign.levels.empty()) throw RecipeError(sources + "/levels: no level");
    std::set<std::string> kinds;
    const std::string city_path = sources + "/xml/common/city.xml";
    if (const Node descs = read_xml_source(city_path, read_text(city_path))->child("building_descs"))
        for (const auto& kind : descs->children()) kinds.insert(kind->name());
    const StoryRecipe recipe = read_story_recipe(read_text(sources + "/" + kRecipe), campaign, kinds);
    std::string scenarios = read_text(sources + "/" + kScenarios);
    std::string layouts = read_text(sources + "/" + kLayouts);
    std::string texts = read_text(sources + "/" + kTexts);

    std::set<std::string> hand_written;
    const Node hand = read_xml_source(kScenarios, scenarios);
    const Node list = hand->child("scenarios");
    if (!list) throw RecipeError(std::string(kScenarios) + ": no scenarios");
    for (const auto& s : list->children()) hand_written.insert(s->name());

    // The offers come every second won level: enough of them for every board of every game.
    size_t wanted = 0;
    for (const auto& game : offers_needed(sources)) wanted += game.second;
    if (wanted > campaign.levels.size() / 2)
        throw RecipeError("the mini-games need " + std::to_string(wanted) + " offers, " +
                          std::to_string(campaign.levels.size()) + " levels give " +
                          std::to_string(campaign.levels.size() / 2));

    StoryWriter writer(sources, texts, layouts);
    std::map<std::string, size_t> turns;
    const auto fill = [&](std::string text, const BuiltLevel& level) {
        if (text.find("{reward}") != std::string::npos) {
            if (level.gold <= 0 && level.silver <= 0)
                throw RecipeError(std::string(kRecipe) + ": \"{reward}\" on level " + level.name + ", which pays none");
            text = replaced(text, "{reward}", story_reward_words(level));
        }
        if (text.find("{won}") != std::string::npos) {
            const size_t at = static_cast<size_t>(&level - campaign.levels.data());
            if (at == 0) throw RecipeError(std::string(kRecipe) + ": \"{won}\" on the first level, before any win");
            text = replaced(text, "{won}", campaign.levels[at - 1].title);
        }
        text = replaced(text, "{level}", level.title);
        text = replaced(text, "{chapter}", campaign.chapter_titles[static_cast<size_t>(level.chapter - 1)]);
        return replaced(text, "{number}", std::to_string(level.chapter));
    };
    // A level's own line first (its "level_in" for any page before it); else a
    // chapter's own lines take turns over its levels, the common ones over the rest.
    const auto text_of = [&](const std::string& kind, const BuiltLevel& level) {
        const auto mine = recipe.level_texts.find(level.name);
        if (mine != recipe.level_texts.end()) {
            const bool before = kind == "chapter_in" || kind == "level_in_new";
            const auto line = mine->second.find(before && !mine->second.count(kind) ? "level_in" : kind);
            if (line != mine->second.end()) return fill(line->second, level);
        }
        const std::map<std::string, std::vector<std::string>>* by_kind = &recipe.texts;
        std::string turn = kind;
        const auto own = recipe.chapter_texts.find(level.chapter);
        if (own != recipe.chapter_texts.end() && own->second.count(kind)) {
            by_kind = &own->second;
            turn += " " + std::to_string(level.chapter);
        }
        const auto lines = by_kind->find(kind);
        if (lines == by_kind->end() || lines->second.empty())
            throw RecipeError(std::string(kRecipe) + ": no " + kind + " text for chapter " + std::to_string(level.chapter));
        std::string text = lines->second[turns[turn]++ % lines->second.size()];
        return fill(text, level);
    };

    // A page in its speaker's voice: the face of a line's "NAME:", else Granny Ilse's.
    const auto spoken = [&](const std::string& key, std::string text, const char* pointer_at = nullptr) {
        const size_t space = text.find(' ');
        const auto speaker = recipe.speakers.find(text.substr(0, space));
        if (space == std::string::npos || speaker == recipe.speakers.end())
            return writer.story_page(key, text, pointer_at);
        return writer.story_page(key, text.substr(space + 1), pointer_at, speaker->second);
    };

    std::string made;
    for (size_t i = 0; i < campaign.levels.size(); ++i) {
        const BuiltLevel& level = campaign.levels[i];
        const std::string& n = level.name;
        const bool chapter_first = i == 0 || campaign.levels[i - 1].chapter != level.chapter;
        const bool chapter_last = i + 1 == campaign.levels.size() || campaign.levels[i + 1].chapter != level.chapter;
        const bool game_last = i + 1 == campaign.levels.size();
        if (!hand_written.count("level_in_" + n)) {
            const char* kind = chapter_first && level.chapter > 1 ? "chapter_in"
                               : !level.introduces.empty()        ? "level_in_new"
                                                                  : "level_in";
            std::string phases = steps(recipe.before.count(n) ? recipe.before.at(n) : std::vector<Command>(), "before_");
            phases += phase("welcome", spoken("story_in_" + n, text_of(kind, level), "play"), true);
            if (level.has_quest)
                phases += phase("quest", spoken("story_quest_" + n, text_of("quest", level), "quest"), true);
            // A building the story asks for: its phase's name tells which. It
            // comes last: a page after it would stand over the menu it opens.
            const auto build = recipe.builds.find(n);
            if (build != recipe.builds.end()) {
                // Build, as the page asks, puts the page away too: it would
                // stand over the menu that opens.
                std::string page = spoken("story_build_" + n, fill(build->second.text, level), "build");
                page.insert(page.find("<show_dialog"), "<add_event name='on_build_button'/>\n");
                phases += phase("build_" + build->second.kind, page, true);
            }
            made += "<level_in_" + n + ">\n<phases>\n" + phases + "</phases>\n</level_in_" + n + ">\n";
        } else if (recipe.before.count(n) || recipe.builds.count(n)) {
            throw RecipeError(std::string(kRecipe) + ": level_in_" + n + " is written by hand");
        }
        if (!hand_written.count("level_out_" + n)) {
            std::string phases = phase("reward", spoken("story_out_" + n, text_of("level_out", level)), true);
            phases += steps(recipe.after.count(n) ? recipe.after.at(n) : std::vector<Command>(), "after_");
            if (chapter_last) {
                const auto text = recipe.chapter_out.find(level.chapter);
                if (text == recipe.chapter_out.end())
                    throw RecipeError(std::string(kRecipe) + ": no chapter_out " + std::to_string(level.chapter));
                // The festival, the sign flying off, then the gifts.
                std::string end = std::string("<disable_manual_scroll_city/>\n") + kFestivalBelowPage +
                                  "<show_progress value='false'/>\n<show_chapter_out_effect/>\n<show_progress/>\n"
                                  "<delay/>\n";
                const auto collection = recipe.chapter_collection.find(level.chapter);
                if (collection != recipe.chapter_collection.end())
                    end += "<gift_collection collection='" + xml_escaped(collection->second) + "'/>\n";
                // Its page stays over the festival: no scroll back to the town first.
                std::string page = spoken("story_chapter_out_" + std::to_string(level.chapter), text->second);
                if (page.rfind(kTownBelowPage, 0) == 0) page.erase(0, std::strlen(kTownBelowPage));
                end += page;
                const auto bonuses = recipe.chapter_bonuses.find(level.chapter);
                // The gift's dialog shows the first bonus it is given only: one gift for each.
                if (bonuses != recipe.chapter_bonuses.end())
                    for (const std::string& b : bonuses->second)
                        end += "<gift_bonuses>\n<bonus name='" + xml_escaped(b) + "'/>\n</gift_bonuses>\n";
                phases += phase("chapter_end", end + kTownBelowPage + "<enable_manual_scroll_city/>\n");
            }
            phases += phase("minigame", kMinigameCheck);
            if (game_last) {
                // Only a town that holds what its page praises hears it; the game ends after the first page shown.
                for (size_t t = 0; t < recipe.game_end_towns.size(); ++t) {
                    std::string held;
                    for (const std::string& kind : recipe.game_end_towns[t].first)
                        held += "<skip_if building='" + xml_escaped(kind) + "'/>\n";
                    const std::string key = "story_game_end_town_" + std::to_string(t);
                    phases += phase("end_town_" + std::to_string(t),
                                    held + spoken(key, fill(recipe.game_end_towns[t].second, level)) + "<complete_game/>\n");
                }
                phases += phase("end", spoken("story_game_end", text_of("game_end", level)) + "<complete_game/>\n");
            }
            made += "<level_out_" + n +
                    ">\n<default>\n<set_button_state layers='buttons' name='play' visible='false'/>\n"
                    "<set_button_state layers='buttons' name='main_menu' visible='false'/>\n"
                    "<set_button_state layers='buttons' name='quest' visible='false'/>\n</default>\n<phases>\n" +
                    phases + "</phases>\n</level_out_" + n + ">\n";
        } else {
            if (recipe.after.count(n)) throw RecipeError(std::string(kRecipe) + ": level_out_" + n + " is written by hand");
            // A hand-written reward's story checks for a mini-game too.
            bool checks = false;
            std::function<void(const Node&)> walk = [&](const Node& e) {
                for (const auto& child : e->children()) {
                    checks = checks || child->name() == "check_for_minigame";
                    walk(child);
                }
            };
            walk(list->child("level_out_" + n));
            if (!checks) {
                const std::string closing = "</level_out_" + n + ">";
                const size_t end = scenarios.find(closing);
                if (end == std::string::npos) throw RecipeError(std::string(kScenarios) + ": no " + closing);
                insert_before_last(scenarios, "</phases>", end, "  <minigame>\n          " + std::string(kMinigameCheck) +
                                                                    "        </minigame>\n      ",
                                   kScenarios);
            }
        }
        if (!hand_written.count("level_retry_" + n)) {
            made += "<level_retry_" + n + ">\n<phases>\n" +
                    phase("again", spoken("story_retry_" + n, text_of("level_retry", level)), true) +
                    "</phases>\n</level_retry_" + n + ">\n";
        }
        // The board's own pages: the new element's, then each bonus's, made
        // ready at once; a silent last phase, so that a replay shows nothing.
        const auto bonuses = recipe.bonuses.find(n);
        if (hand_written.count("level_" + n)) {
            if (bonuses != recipe.bonuses.end())
                throw RecipeError(std::string(kRecipe) + ": level_" + n + " is written by hand");
        } else {
            std::string phases;
            if (!level.introduces.empty() && !level.tutorial.empty()) {
                // A restless cell trembles before the page that points at it opens.
                std::string restless;
                for (const auto& [x, y] : level.restless)
                    restless += "<make_cell_nervous x='" + std::to_string(x) + "' y='" + std::to_string(y) + "'/>\n";
                phases += phase("greeting", "<disable_all_cells/>\n" + restless + writer.tutorial_page(level) +
                                                "<enable_all_cells/>\n",
                                true);
            }
            if (bonuses != recipe.bonuses.end()) {
                for (const BonusPage& b : bonuses->second)
                    phases += phase("bonus_" + b.name,
                                    "<disable_all_cells/>\n<reset_bonus_timer name='" + b.name + "'/>\n" +
                                        writer.bonus_page(level, b) + "<enable_all_cells/>\n",
                                    true);
            }
            if (!phases.empty())
                made += "<level_" + n + ">\n<phases>\n" + phases + phase("seen", "<enable_all_cells/>\n") + "</phases>\n</level_" +
                        n + ">\n";
        }
    }
    insert_before_last(scenarios, "</scenarios>", std::string::npos,
                       "<!-- Made by tools/story_data from story/campaign.txt and the level recipes. -->\n" + made,
                       kScenarios);
    insert_before_last(layouts, "</root>", std::string::npos, writer.layouts(), kLayouts);
    const size_t end = texts.find("<resource_end>");
    std::string ending = texts.empty() || texts.back() == '\n' ? "" : "\n";
    if (end == std::string::npos) texts += ending + writer.texts();
    else texts.insert(end, writer.texts());
    std::string chapters = read_text(sources + "/" + kChapters);
    if (const Node list = read_xml_source(kScenarios, scenarios)->child("scenarios")) set_play_faces(chapters, list);
    return {{kScenarios, scenarios}, {kLayouts, layouts}, {kTexts, texts}, {kChapters, chapters}};
}

} // namespace cells_game
} // namespace kx
