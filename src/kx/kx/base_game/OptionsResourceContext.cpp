/*
 * Loads option files and writes them back, working between the resource cache and the stream
 * manager. A request first lets a newer copy from the program folder overwrite the user's file,
 * then reads the user's file into a fresh OptionsFile. A store passes the caller's object into the
 * cache through the same creation hook, using adopting_ to hand it over, and writes the file
 * afterwards.
 */
#include "kx/base_game/OptionsResourceContext.h"

#include "kx/base_game/OptionsFile.h"
#include "kx/base_game/temporary_file.h"
#include "kx/resource_manager/ResourceType.h"

#include <utility>

namespace kx {
namespace base_game {

namespace {
const char* const kTemporaryName = "temp_options_file";
} // namespace

OptionsResourceContext::OptionsResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> stream_manager)
    : BaseResourceContext(std::move(stream_manager)) {}

OptionsResourceContext::~OptionsResourceContext() = default;

std::shared_ptr<resource_manager::BaseResource> OptionsResourceContext::on_create_resource(
    const resource_manager::ResourceId& id) {
    // While store runs, the caller's own object is returned, so the cache takes that instance and
    // the old file is not read.
    if (adopting_ && adopting_->id() == id) {
        return adopting_;
    }
    // Has to run before the stream is opened, or a first start would find no user file and return
    // nothing.
    seed_from_program_folder(id);
    std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id);
    if (!stream) {
        return {};
    }
    auto set = std::make_shared<OptionsFile>();
    load_from_stream(*set, id, *stream);
    return set;
}

void OptionsResourceContext::seed_from_program_folder(const resource_manager::ResourceId& id) {
    const resource_manager::ResourceId shipped(id.name, resource_manager::ProgramFolderFile, 0);
    int64_t shipped_time = 0;
    int64_t user_time = 0;
    if (!stream_manager()->exists(shipped, shipped_time)) {
        return;
    }
    // Equal times keep the user's copy: with a shipped time of 200, a user time of 200 returns
    // here and 199 goes on to the copy.
    if (stream_manager()->exists(id, user_time) && user_time >= shipped_time) {
        return;
    }
    std::shared_ptr<std::istream> source = stream_manager()->open_input_stream(shipped);
    if (!source) {
        return;
    }
    // Copied through the temporary file: an interrupted copy never leaves a
    // half-written user file that, being newer, would not be seeded again.
    replace_through_temporary_file(*stream_manager(), id, kTemporaryName, [&](std::ostream& out) {
        char buffer[16384];
        // The last read usually comes up short and fails the stream, but gcount still counts its
        // bytes: 20000 bytes arrive as 16384 and then 3616.
        while (source->read(buffer, sizeof buffer) || source->gcount() > 0) {
            out.write(buffer, source->gcount());
        }
        // Reaching the end sets eof and fail, so only bad marks a real read error.
        return !source->bad() && out.good();
    });
}

void OptionsResourceContext::store(const std::shared_ptr<resource_manager::BaseResource>& resource) {
    if (!resource) {
        return;
    }
    // Into the cache under its id, replacing whatever was there.
    erase(resource->id());
    adopting_ = resource;
    get(resource->id());
    // Cleared so that a later request for this id reads the file again.
    adopting_.reset();

    uint32_t size = 0;
    if (replace_through_temporary_file(*stream_manager(), resource->id(), kTemporaryName,
                                       [&](std::ostream& out) {
                                           resource->save(out);
                                           return out.good();
                                       },
                                       &size)) {
        resource->set_size(size);
    }
}

} // namespace base_game
} // namespace kx
