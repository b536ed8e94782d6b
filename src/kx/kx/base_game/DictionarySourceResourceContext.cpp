/*
 * Turns a resource request into a side effect: it opens the file as a wide stream, sets the
 * decoding before the first read and stores the records in the dictionary. The caller gets an
 * empty pointer whether the file was read or missing, so the result tells nothing about success.
 */
#include "kx/base_game/DictionarySourceResourceContext.h"

#include "kx/resource_manager/ResourceContextManager.h"

#include "kx/base_game/Dictionary.h"
#include "kx/input_output/ucs2_conversion.h"

#include <locale>

namespace kx {
namespace base_game {

// The dictionary is held by plain pointer, so one passed in has to outlive this context.
DictionarySourceResourceContext::DictionarySourceResourceContext(
    std::shared_ptr<resource_manager::BaseResourceStreamManager> stream_manager, Dictionary* dictionary)
    : BaseResourceContext(std::move(stream_manager)), dictionary_(dictionary ? dictionary : &global_dictionary()) {}

DictionarySourceResourceContext::~DictionarySourceResourceContext() = default;

std::shared_ptr<resource_manager::BaseResource>
DictionarySourceResourceContext::on_create_resource(const resource_manager::ResourceId& id) {
    std::shared_ptr<std::wistream> stream = stream_manager()->open_wide_input_stream(id);
    if (!stream) {
        resource_manager::report_missing_resource(id);
        return {};
    }
    // UTF-16 little-endian whatever the process locale is.
    stream->imbue(std::locale(std::locale::classic(), new input_output::unicode::ucs2_conversion()));
    // Merges without clearing: keys the file does not repeat keep their earlier texts.
    read_dictionary(*stream, *dictionary_);
    return {};
}

std::shared_ptr<resource_manager::BaseResource>
DictionarySourceResourceContext::get(const resource_manager::ResourceId& id) {
    return on_create_resource(id);
}

} // namespace base_game
} // namespace kx
