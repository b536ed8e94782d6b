/*
 * Creation gives an empty result for every id, so get finds only what store has cached, while URL
 * and path look-ups work normally.
 */
#include "kx/resource_manager/DummyResourceContext.h"

namespace kx {
namespace resource_manager {

DummyResourceContext::~DummyResourceContext() = default;

std::shared_ptr<BaseResource> DummyResourceContext::on_create_resource(const ResourceId&) { return {}; }

} // namespace resource_manager
} // namespace kx
