#pragma once

#include <memory>
#include <string>

namespace kx {
namespace xml_parser {
class XMLFile;
class XMLNode;
} // namespace xml_parser

namespace cells_game {

// Tuning values of "config.xml", addressed as "path/to/element@attribute".
// Without the document every value is its default.
class GameConfig {
public:
    // Reads "config.xml" (common XML).
    GameConfig();
    explicit GameConfig(std::shared_ptr<xml_parser::XMLFile> document);

    // The process-wide configuration, made on first use from any thread.
    static std::shared_ptr<GameConfig> instance();
    // Makes a new configuration from "config.xml" and installs it.
    static void load();
    static void set_instance(std::shared_ptr<GameConfig> config);

    int get_int(const std::string& key) const;
    float get_float(const std::string& key, float default_value) const;

    static std::string node_path(const std::string& key);
    static std::string attribute_name(const std::string& key);
    std::shared_ptr<xml_parser::XMLNode> find_node(const std::string& path) const;

private:
    std::shared_ptr<xml_parser::XMLFile> document_;
};

} // namespace cells_game
} // namespace kx
