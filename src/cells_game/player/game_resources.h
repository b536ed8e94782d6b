#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace kx {
namespace resource_manager {
class ResourceContextManager;
} // namespace resource_manager
namespace xml_parser {
class XMLFile;
} // namespace xml_parser

namespace cells_game {

class CellsLevelDescription;
class Hiscores;

// Typed getters of the player's resources: key {name, type, device 0} of the
// process-wide manager; an empty pointer when nothing is available.
std::shared_ptr<CellsLevelDescription> get_cells_level_description(const std::string& name);
std::shared_ptr<Hiscores> get_hiscores(const std::string& name);
std::shared_ptr<xml_parser::XMLFile> get_game_snapshot(const std::string& name);

// Level descriptions (4002): nothing for a missing or refused text.
class CellsResourceContext : public resource_manager::BaseResourceContext {
public:
    using BaseResourceContext::BaseResourceContext;
    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override;
};

// Hiscore tables (4004 and 4005): tables without entries for a missing file.
// Stored through a temporary file, so a failed write keeps the old tables.
class HiscoresResourceContext : public resource_manager::BaseResourceContext {
public:
    using BaseResourceContext::BaseResourceContext;
    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override;
    void store(const std::shared_ptr<resource_manager::BaseResource>& resource) override;

private:
    // Whether the file a table came from may be written over: a damaged one is
    // first copied aside.
    bool set_aside_if_damaged(const resource_manager::ResourceId& id);

    std::shared_ptr<resource_manager::BaseResource> adopting_;
    std::mutex damaged_mutex_;
    std::set<resource_manager::ResourceId> damaged_;
};

// Friends lists (4008): nothing for a missing file.
class FriendsListResourceContext : public resource_manager::BaseResourceContext {
public:
    using BaseResourceContext::BaseResourceContext;
    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override;
};

// Registers the contexts above on the manager's stream manager.
void register_game_contexts(resource_manager::ResourceContextManager& manager);

// Whether an account id may name files in "net_data": letters, digits, "_",
// "." and "-" only, and neither "." nor "..".
bool is_file_safe_account_id(const std::string& id);

} // namespace cells_game
} // namespace kx
