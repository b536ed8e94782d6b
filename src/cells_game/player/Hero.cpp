/*
 * Keeps the player's money, looks, clothes, bonuses and account, and converts them to and from XML
 * together with the city. load_description builds the catalogue of wears for the current gender,
 * and the bought and dressed lists share its items, so the three lists are rebuilt together. Both
 * reset and load go through it, and load then lays the saved state over the result. The local
 * score table is fetched on first request and follows the account id.
 */
#include "cells_game/player/Hero.h"

#include "cells_game/city_model/City.h"
#include "cells_game/player/GameConfig.h"
#include "cells_game/player/Hiscores.h"
#include "cells_game/player/game_resources.h"
#include "cells_game/player/progression.h"
#include "cells_game/screen_kit/unsigned_text.h"
#include "kx/Exception.h"
#include "kx/base_game/name_encoding.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

namespace rm = resource_manager;

namespace {

std::shared_ptr<xml_parser::XMLFile> hero_document() {
    std::shared_ptr<xml_parser::XMLFile> document = xml_parser::common_xml_file("hero.xml");
    if (!document || !document->root()) KX_THROW_UNREACHABLE("\"hero.xml\" is missing");
    return document;
}

bool has_name(const Hero::WearList& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&name](const std::shared_ptr<WearItem>& w) { return w->name == name; });
}

// Each child of the list element, whatever its name; nothing when it is absent.
template <typename F>
void each_hero_child(const xml_parser::XMLNode& parent, const char* list, F f) {
    if (std::shared_ptr<xml_parser::XMLNode> node = parent.child(list)) {
        for (const auto& entry : node->children()) f(*entry);
    }
}

// Stores names only; load finds the items again in the catalogue. The list element is written even
// when the list is empty.
void write_names(xml_parser::XMLNode& element, const char* list, const Hero::WearList& wears) {
    std::shared_ptr<xml_parser::XMLNode> node = element.add_child(list);
    for (const auto& wear : wears) node->add_child("wears")->add_attribute("name", wear->name);
}

// Hands a signed value over as its unsigned bit pattern, so -1 becomes 4294967295. load takes
// these numbers back through attribute_int32.
void add_number(xml_parser::XMLNode& element, const char* name, int32_t value) {
    element.add_attribute_unsigned(name, static_cast<uint32_t>(value));
}

} // namespace

Hero::Hero() : Hero(hero_document(), std::make_shared<City>()) {}

// Does not build the catalogue: reset, load or load_description has to run before wears can be
// found, bought or dressed. The city may be null, and the methods that use it check for that.
Hero::Hero(std::shared_ptr<xml_parser::XMLFile> description, std::shared_ptr<City> hero_city)
    : city(std::move(hero_city)), description_(std::move(description)) {}

// Picks the section by is_male, so the gender must be set before the call. The steps depend on
// each other: conflicts need the finished catalogue, and dressing needs the collection given just
// before it.
void Hero::load_description() {
    wears.clear();
    bought_wears.clear();
    dressed_wears.clear();
    const char* gender = is_male ? "male" : "female";
    std::shared_ptr<xml_parser::XMLNode> section =
        description_ && description_->root() ? description_->root()->child(gender) : nullptr;
    if (!section) KX_THROW_UNREACHABLE(std::string("\"hero.xml\" has no section \"") + gender + "\"");
    std::vector<std::string> starting_clothes;
    each_hero_child(*section, "wears", [this, &starting_clothes](const xml_parser::XMLNode& node) {
        // Only noted here, since the item is not yet in the catalogue and dress_wear would not
        // find it.
        if (node.attribute_bool("worn_at_start", false)) starting_clothes.push_back(node.attribute_string("name", ""));
        auto item = std::make_shared<WearItem>();
        item->gold = node.attribute_int("gold", 0);
        item->silver = node.attribute_int("silver", 0);
        item->name = node.attribute_string("name", "");
        item->group = node.attribute_string("group", "");
        item->collection = node.attribute_string("collection", "");
        item->bonus = node.attribute_string("bonus", "");
        wears.push_back(std::move(item));
    });
    each_hero_child(*section, "wears_conflicts", [this](const xml_parser::XMLNode& node) {
        add_wear_conflict(node.attribute_string("name_0", ""), node.attribute_string("name_1", ""));
    });
    give_collection("chapter_1");
    // The figure's own clothes are wears of the catalogue, so the wardrobe shows them as worn.
    for (const std::string& wear : starting_clothes)
        if (is_wear_bought(wear)) dress_wear(wear);
}

// Starts the game data over but keeps the name, gender, face and account. Money comes from the
// "common" element, or is 0 without it.
void Hero::reset() {
    load_description();
    bonuses.clear();
    // No check on the document or its root: load_description has already raised an error if either
    // was absent.
    std::shared_ptr<xml_parser::XMLNode> common = description_->root()->child("common");
    gold = common ? common->attribute_int("gold", 0) : 0;
    silver = common ? common->attribute_int("silver", 0) : 0;
    if (city) city->reset();
    progress = false;
}

// Uses the element's name as the bonus key and limits the count to kBonusStockCap. The count
// replaces an earlier one rather than adding to it. A start of 0 or less makes no entry and leaves
// an existing one alone.
void Hero::give_start_bonuses(const GameConfig& config) {
    const std::shared_ptr<xml_parser::XMLNode> block = config.find_node("bonuses");
    if (!block) return;
    for (const std::shared_ptr<xml_parser::XMLNode>& bonus : block->children()) {
        const int32_t count = std::min(bonus->attribute_int("start", 0), kBonusStockCap);
        if (count > 0) bonuses[bonus->name()] = count;
    }
}

// Returns null for an index outside the catalogue, negative ones included.
std::shared_ptr<WearItem> Hero::wear_at(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= wears.size()) return nullptr;
    return wears[static_cast<size_t>(index)];
}

std::shared_ptr<WearItem> Hero::find_wear(const std::string& wear) const {
    for (const auto& item : wears) {
        if (item->name == wear) return item;
    }
    return nullptr;
}

bool Hero::is_wear_bought(const std::string& wear) const { return has_name(bought_wears, wear); }

bool Hero::is_wear_dressed(const std::string& wear) const { return has_name(dressed_wears, wear); }

// Checks ownership before paying, so a second purchase of the same wear costs nothing. If the wear
// is unknown or pay refuses, the bought list is unchanged.
void Hero::buy_wear(const std::string& wear) {
    if (is_wear_bought(wear)) return;
    std::shared_ptr<WearItem> item = find_wear(wear);
    if (!item || !pay(*this, Money{item->gold, item->silver})) return;
    bought_wears.push_back(item);
}

// Checks neither ownership nor conflicts; that is left to the caller, as load_description does
// with is_wear_bought.
void Hero::dress_wear(const std::string& wear) {
    if (is_wear_dressed(wear)) return;
    if (std::shared_ptr<WearItem> item = find_wear(wear)) dressed_wears.push_back(item);
}

void Hero::undress_wear(const std::string& wear) {
    auto found = std::find_if(dressed_wears.begin(), dressed_wears.end(),
                              [&wear](const std::shared_ptr<WearItem>& w) { return w->name == wear; });
    if (found != dressed_wears.end()) dressed_wears.erase(found);
}

// Records the conflict on both items, so it can be tested from either side. The links are raw
// pointers because shared ones in both directions would keep the pair alive for good; they are
// valid only as long as the items exist. A pair with an unknown name is dropped.
void Hero::add_wear_conflict(const std::string& name_0, const std::string& name_1) {
    std::shared_ptr<WearItem> first = find_wear(name_0);
    std::shared_ptr<WearItem> second = find_wear(name_1);
    if (!first || !second) return;
    first->conflicts.push_back(second.get());
    second->conflicts.push_back(first.get());
}

// Makes the wears available without giving them to the player. is_new is set only on the step from
// locked to unlocked, so unlocking again does not mark them new a second time; the test must
// therefore come before locked is cleared.
void Hero::unlock_collection(const std::string& collection) {
    for (const auto& item : wears) {
        if (item->collection != collection) continue;
        if (item->locked) item->is_new = true;
        item->locked = false;
    }
}

// Adds the wears to the bought list without payment and unlocks them. Wears already bought are
// skipped whole, so no duplicates arise and their is_new mark stays as it was.
void Hero::give_collection(const std::string& collection) {
    for (const auto& item : wears) {
        if (item->collection != collection || is_wear_bought(item->name)) continue;
        bought_wears.push_back(item);
        if (item->locked) item->is_new = true;
        item->locked = false;
    }
}

// If the catalogue holds the name twice, only the first item is given: after that is_wear_bought
// is true for the name.
void Hero::give_wear(const std::string& wear) {
    for (const auto& item : wears) {
        if (item->name != wear || is_wear_bought(wear)) continue;
        bought_wears.push_back(item);
        if (item->locked) item->is_new = true;
        item->locked = false;
    }
}

int Hero::bonus_count(const std::string& bonus) const {
    auto found = bonuses.find(bonus);
    return found == bonuses.end() ? 0 : found->second;
}

// Carries the score table over to the new id. Going from "a" to "b", the table of "a" is loaded
// while account_id still names it, then stored as "b.local_hiscores". With no earlier id and no
// table in memory nothing is stored, and the next local_hiscores call looks up the new account's
// own table.
void Hero::set_account_id(const std::string& id) {
    if (!account_id.empty()) local_hiscores();
    if (id == account_id) return;
    account_id = id;
    save_local_hiscores();
}

// Drops the table together with the id; otherwise the next set_account_id would store it under the
// new account. Money and clothes stay.
void Hero::reset_account() {
    account_id.clear();
    local_hiscores_.reset();
    bonuses.clear();
    progress = false;
}

// Takes the default name, gender and face from a throwaway hero, built without a city because only
// its plain fields are read. The account id and the scores are kept, and the wears are not rebuilt
// for the restored gender here.
void Hero::reset_identity(const std::wstring& player_name) {
    const Hero fresh(description_, nullptr);
    name = player_name.empty() ? fresh.name : player_name;
    is_male = fresh.is_male;
    nose_index = fresh.nose_index;
    mouth_index = fresh.mouth_index;
    eyes_index = fresh.eyes_index;
    access_token.clear();
    session_id.clear();
    album_id.clear();
    photo_url.clear();
    network_id.clear();
}

// Does not return null: if the id cannot serve as a file name or no table is found, an empty one
// is made and kept for later calls.
std::shared_ptr<Hiscores> Hero::local_hiscores() {
    if (!local_hiscores_) {
        if (is_file_safe_account_id(account_id)) local_hiscores_ = get_hiscores(account_id + ".local_hiscores");
        if (!local_hiscores_) local_hiscores_ = std::make_shared<Hiscores>();
    }
    return local_hiscores_;
}

// Does nothing until a table is in memory, so an account whose scores were not touched is not
// overwritten with an empty one.
void Hero::save_local_hiscores() {
    if (!local_hiscores_ || !is_file_safe_account_id(account_id)) return;
    std::shared_ptr<rm::ResourceContextManager> manager = rm::resource_context_manager();
    std::shared_ptr<rm::BaseResourceContext> context = manager ? manager->context_for_type(rm::Hiscores2) : nullptr;
    if (!context) return;
    const rm::ResourceId id(account_id + ".local_hiscores", rm::Hiscores2, 0);
    // The table may have been loaded under the previous account's id, so it gets the new one
    // before it is stored.
    local_hiscores_->set_id(id);
    manager->unload(id);
    context->store(local_hiscores_);
}

// Writes the full state that load reads back, so the attribute and element names must match there.
// The name goes through encode_name, which load undoes with decode_name.
void Hero::save(xml_parser::XMLNode& element) const {
    element.add_attribute("name", base_game::encode_name(name));
    element.add_attribute_bool("is_male", is_male);
    element.add_attribute_bool("progress", progress);
    add_number(element, "gold", gold);
    add_number(element, "silver", silver);
    add_number(element, "nose_index", nose_index);
    add_number(element, "mouth_index", mouth_index);
    add_number(element, "eyes_index", eyes_index);
    element.add_attribute("network_id", network_id);
    element.add_attribute("access_token", access_token);
    element.add_attribute("account_id", account_id);
    element.add_attribute("session_id", session_id);
    element.add_attribute("album_id", album_id);
    element.add_attribute("photo_url", photo_url);
    write_names(element, "bought_wears", bought_wears);
    write_names(element, "dressed_wears", dressed_wears);
    // Tells load that the dressed list already accounts for the starting clothes. Without it load
    // would put back the ones the player took off.
    element.add_attribute_bool("starting_wears", true);
    std::shared_ptr<xml_parser::XMLNode> unlocked = element.add_child("unlocked_wears");
    for (const auto& item : wears) {
        // Locked wears are left out, so being absent from the list is what marks a wear as not
        // unlocked in the save.
        if (item->locked) continue;
        std::shared_ptr<xml_parser::XMLNode> node = unlocked->add_child("wears");
        node->add_attribute("name", item->name);
        node->add_attribute_bool("is_new", item->is_new);
    }
    std::shared_ptr<xml_parser::XMLNode> stock = element.add_child("bonuses");
    for (const auto& bonus : bonuses) {
        std::shared_ptr<xml_parser::XMLNode> node = stock->add_child("bonus");
        node->add_attribute("name", bonus.first);
        add_number(*node, "count", bonus.second);
    }
    std::shared_ptr<xml_parser::XMLNode> city_node = element.add_child("city");
    if (city) city->save(*city_node);
}

// Lets a missing number or flag keep its current value, while a missing string becomes empty. The
// gender is read before load_description, which needs it to choose the section, and the saved
// lists come after it because it clears all three lists.
void Hero::load(const xml_parser::XMLNode& element) {
    // The account id may change below, so the old table is dropped and fetched again on the next
    // request.
    local_hiscores_.reset();
    bonuses.clear();
    name = base_game::decode_name(element.attribute_string("name", ""));
    is_male = element.attribute_bool("is_male", is_male);
    progress = element.attribute_bool("progress", progress);
    gold = attribute_int32(element, "gold", gold);
    silver = attribute_int32(element, "silver", silver);
    nose_index = attribute_int32(element, "nose_index", nose_index);
    mouth_index = attribute_int32(element, "mouth_index", mouth_index);
    eyes_index = attribute_int32(element, "eyes_index", eyes_index);
    network_id = element.attribute_string("network_id", "");
    access_token = element.attribute_string("access_token", "");
    account_id = element.attribute_string("account_id", "");
    session_id = element.attribute_string("session_id", "");
    album_id = element.attribute_string("album_id", "");
    photo_url = element.attribute_string("photo_url", "");
    load_description();
    // Names the catalogue no longer has are skipped.
    each_hero_child(element, "bought_wears", [this](const xml_parser::XMLNode& node) {
        const std::string wear = node.attribute_string("name", "");
        // load_description has already given "chapter_1", and save lists those wears too; without
        // this check they would be in the list twice.
        if (is_wear_bought(wear)) return;
        if (std::shared_ptr<WearItem> item = find_wear(wear)) bought_wears.push_back(item);
    });
    // The saved list is what the player left on, starting clothes taken off included.
    const std::vector<std::shared_ptr<WearItem>> starting = dressed_wears;
    // The starting clothes were copied just above because this clear would lose them, and older
    // saves still need them below.
    dressed_wears.clear();
    each_hero_child(element, "dressed_wears", [this](const xml_parser::XMLNode& node) {
        if (std::shared_ptr<WearItem> item = find_wear(node.attribute_string("name", ""))) dressed_wears.push_back(item);
    });
    // A save from before the starting clothes were wears of the list: the figure
    // wore them as its own picture, so they stay on unless a worn wear clashes.
    if (!element.attribute_bool("starting_wears", false)) {
        for (const auto& item : starting) {
            // The list grows during the loop, so each starting wear is also tested against those
            // put back before it. Comparing pointers is enough, as both lists hold the catalogue's
            // own items. If the save has a worn wear that conflicts with one of two starting
            // wears, only the other returns.
            const bool clashes = std::any_of(dressed_wears.begin(), dressed_wears.end(), [&](const auto& worn) {
                return worn == item || std::find(item->conflicts.begin(), item->conflicts.end(), worn.get()) !=
                                           item->conflicts.end();
            });
            if (!clashes) dressed_wears.push_back(item);
        }
    }
    each_hero_child(element, "unlocked_wears", [this](const xml_parser::XMLNode& node) {
        if (std::shared_ptr<WearItem> item = find_wear(node.attribute_string("name", ""))) {
            item->locked = false;
            // Overrides the mark load_description may have set, so a wear the player has already
            // looked at does not show as new after each load.
            item->is_new = node.attribute_bool("is_new", false);
        }
    });
    each_hero_child(element, "bonuses", [this](const xml_parser::XMLNode& node) {
        // A name saved twice keeps its last count.
        bonuses[node.attribute_string("name", "")] = attribute_int32(node, "count", 0);
    });
    if (!city) return;
    if (std::shared_ptr<xml_parser::XMLNode> city_node = element.child("city")) {
        city->load(*city_node);
    } else {
        // A save without a city element puts the city back to its start, so nothing of the
        // previously loaded one remains.
        city->reset();
    }
}

// Writes a reduced picture of the hero: looks, money and worn clothes, without the name, account
// data, bought wears or bonuses. The city adds its short data to this same element, not to a
// "city" child as in save, so load would not find it there.
void Hero::save_short(xml_parser::XMLNode& element) const {
    element.add_attribute_bool("is_male", is_male);
    add_number(element, "gold", gold);
    add_number(element, "silver", silver);
    add_number(element, "nose_index", nose_index);
    add_number(element, "mouth_index", mouth_index);
    add_number(element, "eyes_index", eyes_index);
    write_names(element, "dressed_wears", dressed_wears);
    if (city) city->save_short(element);
}

} // namespace cells_game
} // namespace kx
