#pragma once

#include "cells_game/player/WearItem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace xml_parser {
class XMLFile;
class XMLNode;
} // namespace xml_parser

namespace cells_game {

class City;
class GameConfig;
class Hiscores;

// The player: name, gender and face, purses, clothes, bonus stock, account
// fields, local hiscores and the city.
class Hero {
public:
    using WearList = std::vector<std::shared_ptr<WearItem>>;

    // Reads "hero.xml" and "city.xml"; raises kx::Exception naming a missing one.
    Hero();
    Hero(std::shared_ptr<xml_parser::XMLFile> description, std::shared_ptr<City> city);

    // Rebuilds the catalogue for the current gender and gives "chapter_1".
    // Raises kx::Exception when "hero.xml" lacks the gender's section.
    void load_description();
    // A new game: catalogue, no bonuses, the starting purses, a new city.
    void reset();
    // A new hero's stock: the "start" count of each bonus of the
    // configuration's "bonuses" block, capped as a level caps the stock.
    void give_start_bonuses(const GameConfig& config);
    // At most this many of one bonus are usable on a level.
    static constexpr int32_t kBonusStockCap = 4;

    std::shared_ptr<WearItem> wear_at(int index) const; // empty outside the catalogue
    std::shared_ptr<WearItem> find_wear(const std::string& name) const;
    bool is_wear_bought(const std::string& name) const;
    bool is_wear_dressed(const std::string& name) const;
    // Pays the price; refused, nothing bought, when the purses are short.
    void buy_wear(const std::string& name);
    void dress_wear(const std::string& name);
    void undress_wear(const std::string& name);
    void add_wear_conflict(const std::string& name_0, const std::string& name_1);
    void unlock_collection(const std::string& collection);
    void give_collection(const std::string& collection);
    void give_wear(const std::string& name);
    int bonus_count(const std::string& bonus) const;

    void set_account_id(const std::string& id);
    void reset_account();
    // Another player's hero: the given name (the default one when empty), a new
    // hero's gender and face and no network account.
    void reset_identity(const std::wstring& player_name);
    // The account's tables, read on first use. An id that cannot name a file
    // gets tables that live in memory only.
    std::shared_ptr<Hiscores> local_hiscores();
    void save_local_hiscores();
    bool has_local_hiscores() const { return static_cast<bool>(local_hiscores_); }

    void save(xml_parser::XMLNode& element) const;
    void load(const xml_parser::XMLNode& element);
    void save_short(xml_parser::XMLNode& element) const;

    std::wstring name = L"Player";
    int32_t gold = 0;
    int32_t silver = 0;
    int32_t nose_index = 0;
    int32_t mouth_index = 0;
    int32_t eyes_index = 0;
    WearList wears;
    WearList bought_wears;
    WearList dressed_wears;
    std::shared_ptr<City> city;
    std::map<std::string, int32_t> bonuses;
    bool is_male = true;
    bool progress = false;
    std::string access_token;
    std::string account_id;
    std::string session_id;
    std::string album_id;
    std::string photo_url;
    std::string network_id;

    const std::shared_ptr<xml_parser::XMLFile>& description() const { return description_; }

private:
    std::shared_ptr<xml_parser::XMLFile> description_;
    std::shared_ptr<Hiscores> local_hiscores_;
};

} // namespace cells_game
} // namespace kx
