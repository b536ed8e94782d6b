/*
 * Supplies the type id and do-nothing load and save, so a resource without file content needs no
 * overrides.
 */
#include "kx/resource_manager/BaseResource.h"

namespace kx {
namespace resource_manager {

KX_DEFINE_TYPE_ID(BaseResource);

BaseResource::~BaseResource() = default;

int32_t BaseResource::type_id() const { return s_type_id; }

void BaseResource::load(std::istream&) {}

void BaseResource::save(std::ostream&) {}

} // namespace resource_manager
} // namespace kx
