#pragma once

#include "kx/base_game/BaseOptionsParameter.h"
#include "kx/base_game/OptionsBoolParameter.h"
#include "kx/base_game/OptionsFloatParameter.h"
#include "kx/base_game/OptionsStringParameter.h"
#include "kx/resource_manager/BaseResource.h"

#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace kx {
namespace base_game {

// An option set: the text file "<set>.dat" in the per-user folder, one line of
// name "=" value per option, sorted by name, line feeds only. Code asks for typed
// parameters with defaults and changes their values in place; the set is written
// back when it is stored (all sets at shutdown).
class OptionsFile : public resource_manager::BaseResource {
    KX_DECLARE_TYPE_ID();

public:
    using Registry = std::map<std::string, std::shared_ptr<OptionsFile>>;

    OptionsFile() = default;
    ~OptionsFile() override;

    // The process-wide sets by name (without ".dat").
    static Registry& registry();
    // The registered set of that name, read from its file (or made empty and
    // written at once) on first use. The registry keeps it alive.
    static OptionsFile* get_or_create(Registry& registry, const std::string& set_name);
    // Stores every registered set through its resource context, in name order.
    static void save_all(Registry& registry);
    // Stores the one registered set of that name (nothing when it is not registered).
    static void save_set(Registry& registry, const std::string& set_name);

    int32_t type_id() const override;
    // Lines up to the first empty one; a line without "=" is both name and value.
    void load(std::istream& stream) override;
    void save(std::ostream& stream) override;

    // The parameter of that name, made with the default or with the file's text
    // when first asked for. Asked for as another kind than before, it becomes a
    // parameter of the new kind holding the old one's text.
    std::shared_ptr<OptionsFloatParameter> float_parameter(const std::string& name, float default_value);
    std::shared_ptr<OptionsBoolParameter> bool_parameter(const std::string& name, bool default_value);
    std::shared_ptr<OptionsStringParameter> string_parameter(const std::string& name,
                                                             const std::string& default_value);

    // Every name and value read from the file, brought up to date at each save.
    const std::map<std::string, std::string>& raw_values() const { return raw_values_; }

private:
    template <typename P, typename V>
    std::shared_ptr<P> parameter(const std::string& name, V default_value);

    std::map<std::string, std::shared_ptr<BaseOptionsParameter>> parameters_;
    std::map<std::string, std::string> raw_values_;
};

// The option file of that name (with ".dat") through the resource manager.
std::shared_ptr<OptionsFile> get_options_file(const std::string& file_name);

} // namespace base_game
} // namespace kx
