/*
 * Looks up numbers in an XML document by a key that joins an element path and an attribute name.
 * get_int and get_float split the key, walk the path with find_node and fall back to a default
 * when the element is absent. One shared configuration sits behind a mutex; instance makes it on
 * first use unless set_instance has already put one there.
 */
#include "cells_game/player/GameConfig.h"

#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <mutex>

namespace kx {
namespace cells_game {

namespace {

std::mutex g_instance_mutex;
std::shared_ptr<GameConfig> g_config;
std::once_flag g_first_use;

} // namespace

GameConfig::GameConfig() : document_(xml_parser::common_xml_file("config.xml")) {}

GameConfig::GameConfig(std::shared_ptr<xml_parser::XMLFile> document) : document_(std::move(document)) {}

std::shared_ptr<GameConfig> GameConfig::instance() {
    // The first user may be a screen built on the loader thread while the UI
    // thread asks too: exactly one of them creates it.
    std::call_once(g_first_use, [] {
        bool empty;
        {
            std::lock_guard<std::mutex> lock(g_instance_mutex);
            empty = !g_config;
        }
        // Runs after the lock is released, because load ends in set_instance, which takes the same
        // non-recursive mutex and would deadlock.
        if (empty) load();
    });
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    return g_config;
}

void GameConfig::load() { set_instance(std::make_shared<GameConfig>()); }

void GameConfig::set_instance(std::shared_ptr<GameConfig> config) {
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    g_config = std::move(config);
}

// "a/b@c" splits into the path "a/b" and the attribute "c". A key without '@' serves as both, and
// "@c" has an empty path, which find_node resolves to the root.
std::string GameConfig::node_path(const std::string& key) {
    const size_t at = key.find('@');
    return at == std::string::npos ? key : key.substr(0, at);
}

std::string GameConfig::attribute_name(const std::string& key) {
    const size_t at = key.find('@');
    return at == std::string::npos ? key : key.substr(at + 1);
}

std::shared_ptr<xml_parser::XMLNode> GameConfig::find_node(const std::string& path) const {
    std::shared_ptr<xml_parser::XMLNode> node = document_ ? document_->root() : nullptr;
    std::string rest = path;
    while (!rest.empty() && node) {
        const size_t slash = rest.find('/');
        std::string segment;
        // A slash at the very start does not split: "/a" is looked up whole as one child name. A
        // trailing slash is harmless, since "a/" leaves nothing after "a".
        if (slash != std::string::npos && slash > 0) {
            segment = rest.substr(0, slash);
            rest.erase(0, slash + 1);
        } else {
            segment.swap(rest);
        }
        node = node->child(segment);
    }
    return node;
}

int GameConfig::get_int(const std::string& key) const {
    std::shared_ptr<xml_parser::XMLNode> node = find_node(node_path(key));
    return node ? node->attribute_int(attribute_name(key), 0) : 0;
}

float GameConfig::get_float(const std::string& key, float default_value) const {
    std::shared_ptr<xml_parser::XMLNode> node = find_node(node_path(key));
    return node ? node->attribute_float(attribute_name(key), default_value) : default_value;
}

} // namespace cells_game
} // namespace kx
