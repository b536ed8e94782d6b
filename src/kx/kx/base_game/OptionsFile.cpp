/*
 * Keeps named option sets and converts each to and from lines of text. load() fills only the raw
 * text; a typed parameter is made from that text when it is first asked for, and save() puts the
 * typed values back over the text before writing all of it. Options that no code asks for
 * therefore survive a load and save. Storing goes by the registry, so a set has to come from
 * get_or_create(), or be registered otherwise, before save_all() or save_set() can reach it.
 */
#include "kx/base_game/OptionsFile.h"

#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(OptionsFile);

OptionsFile::~OptionsFile() = default;

int32_t OptionsFile::type_id() const { return s_type_id; }

OptionsFile::Registry& OptionsFile::registry() {
    static Registry sets;
    return sets;
}

namespace {

std::shared_ptr<resource_manager::BaseResourceContext> options_context() {
    // Null without a manager; the callers then skip storing, and new sets live in memory only.
    auto manager = resource_manager::resource_context_manager();
    return manager ? manager->context_for_type(resource_manager::Options) : nullptr;
}

} // namespace

OptionsFile* OptionsFile::get_or_create(Registry& registry, const std::string& set_name) {
    auto found = registry.find(set_name);
    if (found != registry.end()) {
        return found->second.get();
    }
    const std::string file_name = set_name + ".dat";
    std::shared_ptr<OptionsFile> set = get_options_file(file_name);
    // Also reached when the resource found is not an OptionsFile, since the cast then gives null.
    if (!set) {
        set = std::make_shared<OptionsFile>();
        // The same id that get_options_file() looks up, set before the context is handed the set.
        set->set_id(resource_manager::ResourceId(file_name, resource_manager::Options, 0));
        if (auto context = options_context()) {
            context->store(set);
        }
    }
    // Taken before the move below empties the shared pointer.
    OptionsFile* result = set.get();
    registry[set_name] = std::move(set);
    return result;
}

void OptionsFile::save_all(Registry& registry) {
    auto context = options_context();
    if (!context) {
        return;
    }
    for (auto& entry : registry) {
        context->store(entry.second);
    }
}

void OptionsFile::save_set(Registry& registry, const std::string& set_name) {
    auto context = options_context();
    auto found = registry.find(set_name);
    if (context && found != registry.end()) {
        context->store(found->second);
    }
}

// Adds to the text already held, and a repeated name keeps its last value. Parameters already made
// do not change, and their values replace the loaded text at the next save.
void OptionsFile::load(std::istream& stream) {
    std::string line;
    while (std::getline(stream, line)) {
        if (line.empty()) {
            break;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            // A line "mute" is kept as mute with the value "mute" and is written back as
            // "mute=mute".
            raw_values_[line] = line;
        } else {
            // Split at the first "=", so "path=a=b" gives the name "path" and the value "a=b".
            raw_values_[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
}

void OptionsFile::save(std::ostream& stream) {
    // Typed values win over the text, since callers change them without touching raw_values_.
    for (const auto& entry : parameters_) {
        raw_values_[entry.first] = entry.second->to_string();
    }
    for (const auto& entry : raw_values_) {
        stream << entry.first << '=' << entry.second << '\n';
    }
    stream.flush();
}

template <typename P, typename V>
std::shared_ptr<P> OptionsFile::parameter(const std::string& name, V default_value) {
    auto found = parameters_.find(name);
    if (found != parameters_.end()) {
        if (auto same_kind = std::dynamic_pointer_cast<P>(found->second)) {
            // Callers asking for the same name and kind share one object and see each other's
            // changes; the default is ignored.
            return same_kind;
        }
        auto converted = std::make_shared<P>(name, std::move(default_value));
        // The old text goes through the new kind's parser: a float of 1 asked for as a bool reads
        // "1" and becomes false, whatever the default.
        converted->from_string(found->second->to_string());
        // Code still holding the old parameter keeps a detached object, whose changes no longer
        // reach the file.
        found->second = converted;
        return converted;
    }
    auto created = std::make_shared<P>(name, std::move(default_value));
    auto raw = raw_values_.find(name);
    if (raw != raw_values_.end()) {
        // Text from the file overrides the default.
        created->from_string(raw->second);
    }
    parameters_[name] = created;
    return created;
}

std::shared_ptr<OptionsFloatParameter> OptionsFile::float_parameter(const std::string& name, float default_value) {
    return parameter<OptionsFloatParameter>(name, default_value);
}

std::shared_ptr<OptionsBoolParameter> OptionsFile::bool_parameter(const std::string& name, bool default_value) {
    return parameter<OptionsBoolParameter>(name, default_value);
}

std::shared_ptr<OptionsStringParameter> OptionsFile::string_parameter(const std::string& name,
                                                                      const std::string& default_value) {
    return parameter<OptionsStringParameter>(name, default_value);
}

std::shared_ptr<OptionsFile> get_options_file(const std::string& file_name) {
    return std::dynamic_pointer_cast<OptionsFile>(
        resource_manager::get_resource(resource_manager::ResourceId(file_name, resource_manager::Options, 0)));
}

} // namespace base_game
} // namespace kx
