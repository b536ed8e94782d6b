#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

namespace kx {
namespace base_game {

class Dictionary;

// Reads dictionary files (type 3511) into a dictionary, the process-wide one
// unless another is given. Keeps no resource: every request reads the file again.
class DictionarySourceResourceContext : public resource_manager::BaseResourceContext {
public:
    explicit DictionarySourceResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> stream_manager,
                                             Dictionary* dictionary = nullptr);
    ~DictionarySourceResourceContext() override;

    // Always empty.
    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override;
    std::shared_ptr<resource_manager::BaseResource> get(const resource_manager::ResourceId& id) override;
    // Reads into the dictionary and keeps nothing; a missing file is reported here.
    bool empty_result_means_missing() const override { return false; }

private:
    Dictionary* dictionary_;
};

} // namespace base_game
} // namespace kx
