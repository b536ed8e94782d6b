#include "platform/soft_raster/Pipeline.h"

namespace platform {
namespace soft_raster {

FastPaths::FastPaths(const DrawContext& context) : m_context(context) {}

bool FastPaths::rectangle(const TriangleSetup&, const TriangleSetup&) { return false; }

bool FastPaths::triangle(const TriangleSetup&) { return false; }

} // namespace soft_raster
} // namespace platform
