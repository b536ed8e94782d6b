/*
 * Turns the "gold" and "silver" lists of an XML document into two maps and answers price lookups
 * from them. create installs the new manager first and then fills it. The mutex guards the shared
 * pointer only, not the maps behind it, so filling belongs to start-up.
 */
#include "cells_game/player/CoinsManager.h"

#include "kx/xml_parser/XMLFile.h"

#include <mutex>

namespace kx {
namespace cells_game {

namespace {

std::mutex g_mutex;
std::shared_ptr<CoinsManager> g_instance;

// A context listed twice keeps its last price. An entry without a price is stored as 0, which is
// not the same as having no entry: price_in answers 1 for that.
void read_prices(const std::shared_ptr<xml_parser::XMLNode>& list, std::map<std::string, int>& prices) {
    if (!list) return;
    for (const auto& entry : list->children()) {
        prices[entry->attribute_string("context", "")] = entry->attribute_int("price", 0);
    }
}

int price_in(const std::map<std::string, int>& prices, const std::string& context) {
    const auto found = prices.find(context);
    return found == prices.end() ? 1 : found->second;
}

} // namespace

std::shared_ptr<CoinsManager> CoinsManager::create() {
    auto manager = std::make_shared<CoinsManager>();
    set_instance(manager);
    manager->load();
    return manager;
}

std::shared_ptr<CoinsManager> CoinsManager::instance() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_instance;
}

void CoinsManager::set_instance(std::shared_ptr<CoinsManager> manager) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_instance = std::move(manager);
}

void CoinsManager::load() {
    const std::shared_ptr<xml_parser::XMLFile> file = xml_parser::common_xml_file("coins.xml");
    if (!file || !file->root()) return;
    read_prices(file->root()->child("gold"), gold);
    read_prices(file->root()->child("silver"), silver);
}

int CoinsManager::gold_price(const std::string& context) const { return price_in(gold, context); }
int CoinsManager::silver_price(const std::string& context) const { return price_in(silver, context); }

} // namespace cells_game
} // namespace kx
