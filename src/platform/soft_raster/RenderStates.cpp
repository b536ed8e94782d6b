/*
 * Supplies the matrix product, the default texture stages and the decoding of vertex codes into
 * byte offsets. The decoder visits components in memory order and adds their sizes to a running
 * offset, so each position depends on what precedes it.
 */
#include "platform/soft_raster/RenderStates.h"

namespace platform {
namespace soft_raster {

// With row vectors, the product applies a first and b second.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix c;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[4 * i + k] * b.m[4 * k + j];
            c.m[4 * i + j] = sum;
        }
    }
    return c;
}

VertexLayout VertexLayout::from_fvf(uint32_t fvf) {
    VertexLayout layout;
    uint32_t offset = 0;
    const uint32_t position = fvf & 0x0E;
    if (position == 0x2) {
        offset = 12;
    } else if (position == 0x4) {
        layout.pretransformed = true;
        offset = 16;
    } else {
        return VertexLayout();
    }
    layout.position = 0;
    if (fvf & 0x10) offset += 12;  // normal
    if (fvf & 0x40) {
        layout.diffuse = static_cast<int32_t>(offset);
        offset += 4;
    }
    if (fvf & 0x80) {
        layout.specular = static_cast<int32_t>(offset);
        offset += 4;
    }
    const uint32_t sets = (fvf >> 8) & 0xF;
    if (sets > 0) layout.texcoord = static_cast<int32_t>(offset);
    // Every set widens the stride, though only the first is recorded: code 0x142 gives diffuse 12,
    // texcoord 16 and stride 24.
    offset += sets * 8;
    layout.stride = offset;
    return layout;
}

std::array<StageState, kMaxTextureStages> DeviceState::default_stages() {
    std::array<StageState, kMaxTextureStages> stages;
    stages[0].color_op = TextureOp::Modulate;
    stages[0].alpha_op = TextureOp::SelectArg1;
    return stages;
}

} // namespace soft_raster
} // namespace platform
