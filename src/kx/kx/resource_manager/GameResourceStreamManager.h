#pragma once

#include "kx/resource_manager/BaseResourceStreamManager.h"
#include "kx/resource_manager/ResourcePathManager.h"

namespace kx {
namespace resource_manager {

// Opens the files of resource ids through the file-system manager, at the
// URLs of its own copy of the root table. A name that would leave its root
// is not available: empty streams, false, and an empty URL.
class GameResourceStreamManager : public BaseResourceStreamManager {
public:
    explicit GameResourceStreamManager(const ResourcePathManager& paths);
    ~GameResourceStreamManager() override;

    std::shared_ptr<std::istream> open_input_stream(const ResourceId& id) override;
    std::shared_ptr<std::ostream> open_output_stream(const ResourceId& id) override;
    std::shared_ptr<std::wistream> open_wide_input_stream(const ResourceId& id) override;
    std::shared_ptr<std::wostream> open_wide_output_stream(const ResourceId& id) override;
    // A type without root throws kx::Exception.
    std::wstring url(const ResourceId& id) override;
    std::wstring folder_url(int32_t type) override;
    bool exists(const ResourceId& id, int64_t& time) override;

    const ResourcePathManager& paths() const { return paths_; }

private:
    const ResourcePathManager paths_;
};

} // namespace resource_manager
} // namespace kx
