/*
 * Connects the player's resources to the resource manager. register_game_contexts installs one
 * context per kind of resource; afterwards the typed getters ask the manager, which has the
 * matching context create the object from its stream. Hiscores take a longer path: a file that
 * can't be parsed is remembered on loading, and store copies it aside before replacing it.
 */
#include "cells_game/player/game_resources.h"

#include "cells_game/player/CellsLevelDescription.h"
#include "cells_game/player/FriendsList.h"
#include "cells_game/player/Hiscores.h"
#include "kx/base_game/temporary_file.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/resource_manager/stream_length.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_references.h"

namespace kx {
namespace cells_game {

namespace rm = resource_manager;

namespace {

// The dynamic cast gives an empty pointer both when the manager has nothing and when the resource
// is of another class, so callers need just one check.
template <typename R>
std::shared_ptr<R> typed(const std::string& name, int32_t type) {
    return std::dynamic_pointer_cast<R>(rm::get_resource(rm::ResourceId(name, type, 0)));
}

} // namespace

std::shared_ptr<CellsLevelDescription> get_cells_level_description(const std::string& name) {
    return typed<CellsLevelDescription>(name, rm::LevelDescription);
}

std::shared_ptr<Hiscores> get_hiscores(const std::string& name) { return typed<Hiscores>(name, rm::Hiscores2); }

std::shared_ptr<xml_parser::XMLFile> get_game_snapshot(const std::string& name) {
    return typed<xml_parser::XMLFile>(name, rm::NetDataXml);
}

std::shared_ptr<rm::BaseResource> CellsResourceContext::on_create_resource(const rm::ResourceId& id) {
    std::shared_ptr<rm::BaseResource> created = create_from_stream<CellsLevelDescription>(id);
    auto description = std::static_pointer_cast<CellsLevelDescription>(created);
    // An object whose text was not accepted is dropped here, so callers get a null pointer rather
    // than a half-filled description.
    return description && description->loaded() ? created : nullptr;
}

std::shared_ptr<rm::BaseResource> HiscoresResourceContext::on_create_resource(const rm::ResourceId& id) {
    // During store this hands back the very object being stored instead of reading the old file
    // again.
    if (adopting_ && adopting_->id() == id) return adopting_;
    std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id);
    auto tables = std::make_shared<Hiscores>();
    // The id is set before the stream is tested, so that tables without a file can be stored under
    // it later.
    tables->set_id(id);
    if (!stream) return tables;
    tables->set_size(rm::stream_length(*stream));
    if (std::shared_ptr<xml_parser::XMLNode> root = xml_parser::load_xml_document(*stream, id)) {
        // Only a file with content that yields no root counts as damaged. An empty file gives
        // empty tables and may be overwritten without a copy.
        tables->load_xml(root);
    } else if (tables->size() > 0) {
        std::lock_guard<std::mutex> lock(damaged_mutex_);
        damaged_.insert(id);
    }
    return tables;
}

bool HiscoresResourceContext::set_aside_if_damaged(const rm::ResourceId& id) {
    std::lock_guard<std::mutex> lock(damaged_mutex_);
    if (damaged_.count(id) == 0) return true;
    // The unreadable file may still hold scores a repair could bring back: it is
    // kept beside the new table, and a table that cannot keep it is not written.
    const std::wstring url = stream_manager()->url(id);
    if (!file_system::FileSystemManager::instance().copy(url, url + L".damaged")) return false;
    // The id is forgotten only after the copy succeeded. A failed copy leaves it in the set, so
    // the next store tries again and the file stays untouched until then.
    damaged_.erase(id);
    return true;
}

void HiscoresResourceContext::store(const std::shared_ptr<rm::BaseResource>& resource) {
    if (!resource) return;
    // Cached first, as the base's store does: the tables are the cached object.
    erase(resource->id());
    // The order matters: erase drops the cached object, adopting_ makes the following get create
    // its entry from this resource, and the reset afterwards lets later loads read the file again.
    adopting_ = resource;
    get(resource->id());
    adopting_.reset();
    // Stopping here leaves the new scores in the cache while the file keeps its old content.
    if (!set_aside_if_damaged(resource->id())) return;
    uint32_t size = 0;
    if (base_game::replace_through_temporary_file(
            *stream_manager(), resource->id(), "hiscores.tmp",
            [&resource](std::ostream& out) {
                resource->save(out);
                return static_cast<bool>(out);
            },
            &size)) {
        // The size changes only when the replacement succeeded, so it keeps describing the file on
        // disk.
        resource->set_size(size);
    }
}

std::shared_ptr<rm::BaseResource> FriendsListResourceContext::on_create_resource(const rm::ResourceId& id) {
    return create_from_stream<FriendsList>(id);
}

void register_game_contexts(rm::ResourceContextManager& manager) {
    const std::shared_ptr<rm::BaseResourceStreamManager>& streams = manager.stream_manager();
    manager.set_context(rm::LevelDescription, std::make_shared<CellsResourceContext>(streams));
    auto hiscores = std::make_shared<HiscoresResourceContext>(streams);
    // Both types share one context, and with it one set of damaged ids and one mutex.
    manager.set_context(rm::Hiscores, hiscores);
    manager.set_context(rm::Hiscores2, hiscores);
    manager.set_context(rm::FriendsList, std::make_shared<FriendsListResourceContext>(streams));
}

bool is_file_safe_account_id(const std::string& id) {
    if (id == "." || id == "..") return false;
    // Explicit ranges keep the result independent of the locale, and bytes outside ASCII are
    // refused. An empty id passes, as the loop has nothing to reject.
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

} // namespace cells_game
} // namespace kx
