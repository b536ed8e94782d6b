/*
 * Gives the device interface its vocabulary: result codes, numbers for states and formats, and the
 * plain structures passed to calls. The constants are plain integers grouped in namespaces, so the
 * compiler does not notice a value from the wrong group. The same name can stand for different
 * numbers, as kOne is 2 in blend and 1 in present_interval. Structure fields start at zero, null
 * or false, so a caller sets only what differs.
 */
#pragma once

#include <cstdint>

struct SDL_Window;

namespace platform {
namespace soft_device {

// Outcome of a native call: 0 success, negative failure.
using Result = int32_t;

constexpr Result kOk = 0;
// The top bit is set, so the cast to a signed Result gives a negative number and failed() catches
// it without a list of codes.
constexpr Result kDeviceLost = static_cast<Result>(0x88760868u);
constexpr Result kDeviceNotReset = static_cast<Result>(0x88760869u);
constexpr Result kNotAvailable = static_cast<Result>(0x8876086Au);
constexpr Result kInvalidCall = static_cast<Result>(0x8876086Cu);
constexpr Result kOutOfVideoMemory = static_cast<Result>(0x8876017Cu);

inline bool succeeded(Result r) { return r >= 0; }
inline bool failed(Result r) { return r < 0; }

// The window a device draws into.
using WindowHandle = SDL_Window*;

// Puts the first character in the lowest byte: 'D', 'X', 'T', '1' are 0x44, 0x58, 0x54, 0x31 and
// give 0x31545844. The casts through uint8_t keep a char of 0x80 or above from spreading its sign
// over the higher bytes.
constexpr uint32_t make_four_cc(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// Pixel and index formats, by their native numbers.
using Format = uint32_t;
namespace format {
constexpr Format kUnknown = 0;
constexpr Format kR8G8B8 = 20;
// Named from the highest byte down, so on a little-endian machine the bytes lie in memory as blue,
// green, red, alpha.
constexpr Format kA8R8G8B8 = 21;
constexpr Format kX8R8G8B8 = 22;
constexpr Format kR5G6B5 = 23;
constexpr Format kX1R5G5B5 = 24;
constexpr Format kA1R5G5B5 = 25;
constexpr Format kA4R4G4B4 = 26;
constexpr Format kA8 = 28;
constexpr Format kA8L8 = 51;
constexpr Format kL8 = 50;
constexpr Format kX4R4G4B4 = 30;
constexpr Format kG16R16 = 34;
constexpr Format kD15S1 = 73;
constexpr Format kD24S8 = 75;
constexpr Format kD24X8 = 77;
constexpr Format kD24X4S4 = 79;
constexpr Format kD16 = 80;
constexpr Format kIndex16 = 101;
constexpr Format kG16R16F = 112;
constexpr Format kR32F = 114;
constexpr Format kDxt1 = make_four_cc('D', 'X', 'T', '1');
constexpr Format kDxt2 = make_four_cc('D', 'X', 'T', '2');
constexpr Format kDxt3 = make_four_cc('D', 'X', 'T', '3');
constexpr Format kDxt4 = make_four_cc('D', 'X', 'T', '4');
constexpr Format kDxt5 = make_four_cc('D', 'X', 'T', '5');
} // namespace format

namespace device_type {
constexpr uint32_t kHardware = 1;
}

namespace resource_type {
constexpr uint32_t kSurface = 1;
constexpr uint32_t kTexture = 3;
} // namespace resource_type

namespace usage {
constexpr uint32_t kRenderTarget = 0x1;
constexpr uint32_t kDepthStencil = 0x2;
constexpr uint32_t kWriteOnly = 0x8;
} // namespace usage

namespace pool {
// This is also what an argument left at zero asks for. SoftTexture makes the levels of a texture
// in this pool unlockable.
constexpr uint32_t kDefault = 0;
constexpr uint32_t kManaged = 1;
constexpr uint32_t kSystemMemory = 2;
} // namespace pool

namespace lock {
// Of these bits SoftSurface passes on only kReadOnly, and the soft buffers take no notice of any.
constexpr uint32_t kReadOnly = 0x10;
constexpr uint32_t kNoSystemLock = 0x800;
constexpr uint32_t kNoOverwrite = 0x1000;
constexpr uint32_t kDiscard = 0x2000;
constexpr uint32_t kNoDirtyUpdate = 0x8000;
} // namespace lock

namespace create_flags {
constexpr uint32_t kMultithreaded = 0x4;
constexpr uint32_t kPureDevice = 0x10;
constexpr uint32_t kSoftwareVertexProcessing = 0x20;
constexpr uint32_t kHardwareVertexProcessing = 0x40;
} // namespace create_flags

namespace clear_flags {
// Separate bits, so kTarget, kZBuffer and kStencil joined with or make 7 and ask for all three in
// one call.
constexpr uint32_t kTarget = 1;
constexpr uint32_t kZBuffer = 2;
constexpr uint32_t kStencil = 4;
} // namespace clear_flags

namespace primitive {
constexpr uint32_t kLineList = 2;
constexpr uint32_t kTriangleList = 4;
} // namespace primitive

// Fixed-function vertex codes.
namespace fvf {
// Codes are joined with or: position, diffuse and one texture set make 0x142. kTexture1 is a count
// held in its own bits and not a flag, so two texture sets are 0x200.
constexpr uint32_t kPosition = 0x2;
constexpr uint32_t kDiffuse = 0x40;
constexpr uint32_t kTexture1 = 0x100;
} // namespace fvf

namespace swap_effect {
constexpr uint32_t kDiscard = 1;
}

namespace present_flags {
constexpr uint32_t kLockableBackBuffer = 1;
}

namespace present_interval {
constexpr uint32_t kOne = 1;
}

namespace transform {
constexpr uint32_t kView = 2;
constexpr uint32_t kProjection = 3;
constexpr uint32_t kWorld = 256;
} // namespace transform

// Render-state numbers the device understands.
namespace render_state {
constexpr uint32_t kZEnable = 7;
constexpr uint32_t kFillMode = 8;
constexpr uint32_t kZWriteEnable = 14;
constexpr uint32_t kSourceBlend = 19;
constexpr uint32_t kDestinationBlend = 20;
constexpr uint32_t kCullMode = 22;
constexpr uint32_t kZFunction = 23;
constexpr uint32_t kDitherEnable = 26;
constexpr uint32_t kAlphaBlendEnable = 27;
constexpr uint32_t kSpecularEnable = 29;
constexpr uint32_t kStencilEnable = 52;
constexpr uint32_t kStencilFail = 53;
constexpr uint32_t kStencilDepthFail = 54;
constexpr uint32_t kStencilPass = 55;
constexpr uint32_t kStencilFunction = 56;
constexpr uint32_t kStencilReference = 57;
constexpr uint32_t kStencilWriteMask = 59;
constexpr uint32_t kTextureFactor = 60;
constexpr uint32_t kLighting = 137;
constexpr uint32_t kAmbient = 139;
constexpr uint32_t kDiffuseMaterialSource = 145;
constexpr uint32_t kSpecularMaterialSource = 146;
constexpr uint32_t kAmbientMaterialSource = 147;
constexpr uint32_t kEmissiveMaterialSource = 148;
constexpr uint32_t kColorWriteEnable = 168;
constexpr uint32_t kScissorTestEnable = 174;
// Targets 1 to 3 are numbered apart from the 168 of target 0, so the state for target i above 0 is
// 189 + i and not 168 + i.
constexpr uint32_t kColorWriteEnable1 = 190;
constexpr uint32_t kColorWriteEnable2 = 191;
constexpr uint32_t kColorWriteEnable3 = 192;
} // namespace render_state

namespace blend {
// The factors count from 1, so a zeroed variable holds none of them, and kZero is not 0.
constexpr uint32_t kZero = 1;
constexpr uint32_t kOne = 2;
constexpr uint32_t kSourceColor = 3;
constexpr uint32_t kInverseSourceColor = 4;
constexpr uint32_t kSourceAlpha = 5;
constexpr uint32_t kInverseSourceAlpha = 6;
constexpr uint32_t kDestinationAlpha = 7;
constexpr uint32_t kInverseDestinationAlpha = 8;
constexpr uint32_t kDestinationColor = 9;
constexpr uint32_t kInverseDestinationColor = 10;
} // namespace blend

namespace sampler_state {
constexpr uint32_t kAddressU = 1;
constexpr uint32_t kAddressV = 2;
constexpr uint32_t kAddressW = 3;
constexpr uint32_t kBorderColor = 4;
constexpr uint32_t kMagFilter = 5;
constexpr uint32_t kMinFilter = 6;
constexpr uint32_t kMipFilter = 7;
constexpr uint32_t kMaxMipLevel = 9;
} // namespace sampler_state

namespace address {
constexpr uint32_t kWrap = 1;
constexpr uint32_t kMirror = 2;
constexpr uint32_t kClamp = 3;
constexpr uint32_t kBorder = 4;
} // namespace address

namespace filter {
constexpr uint32_t kNone = 0;
constexpr uint32_t kPoint = 1;
constexpr uint32_t kLinear = 2;
constexpr uint32_t kAnisotropic = 3;
} // namespace filter

namespace stage_state {
constexpr uint32_t kColorOperation = 1;
constexpr uint32_t kColorArgument1 = 2;
constexpr uint32_t kColorArgument2 = 3;
constexpr uint32_t kAlphaOperation = 4;
constexpr uint32_t kAlphaArgument1 = 5;
constexpr uint32_t kAlphaArgument2 = 6;
// The third argument is used by operations with three inputs, such as kMultiplyAdd. Its number
// does not follow on from the other two.
constexpr uint32_t kColorArgument0 = 26;
constexpr uint32_t kAlphaArgument0 = 27;
} // namespace stage_state

namespace texture_operation {
constexpr uint32_t kDisable = 1;
constexpr uint32_t kSelectArgument1 = 2;
constexpr uint32_t kSelectArgument2 = 3;
constexpr uint32_t kModulate = 4;
constexpr uint32_t kAdd = 7;
// Argument 0 plus the product of arguments 1 and 2.
constexpr uint32_t kMultiplyAdd = 25;
} // namespace texture_operation

namespace texture_argument {
constexpr uint32_t kDiffuse = 0;
constexpr uint32_t kCurrent = 1;
constexpr uint32_t kTexture = 2;
constexpr uint32_t kTextureFactor = 3;
constexpr uint32_t kSpecular = 4;
} // namespace texture_argument

// Capability bits the plug-in reads.
namespace caps {
// On its own, kTexturePow2 means that sizes must be powers of two; together with
// kTextureNonPow2Conditional, other sizes are allowed under restrictions.
constexpr uint32_t kTexturePow2 = 0x2;
constexpr uint32_t kTextureNonPow2Conditional = 0x100;
constexpr uint32_t kDeviceHardwareTransformAndLight = 0x10000;
} // namespace caps

namespace declaration_type {
constexpr uint8_t kFloat3 = 2;
constexpr uint8_t kColor = 4;
constexpr uint8_t kUByte4 = 5;
constexpr uint8_t kShort2 = 6;
// The types ending in N are scaled when read: a byte of 255 becomes 1.0 here, where kUByte4 keeps
// it as 255.
constexpr uint8_t kUByte4N = 8;
constexpr uint8_t kShort4N = 10;
constexpr uint8_t kUnused = 17;
} // namespace declaration_type

namespace declaration_usage {
constexpr uint8_t kPosition = 0;
constexpr uint8_t kBlendWeight = 1;
constexpr uint8_t kBlendIndices = 2;
constexpr uint8_t kNormal = 3;
constexpr uint8_t kTextureCoordinate = 5;
constexpr uint8_t kTangent = 6;
constexpr uint8_t kBinormal = 7;
constexpr uint8_t kColor = 10;
} // namespace declaration_usage

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refresh_rate = 0;
    Format format = format::kUnknown;
};

struct PresentParameters {
    uint32_t back_buffer_width = 0;
    uint32_t back_buffer_height = 0;
    Format back_buffer_format = format::kUnknown;
    uint32_t back_buffer_count = 0;
    uint32_t multisample_type = 0;
    uint32_t multisample_quality = 0;
    uint32_t swap_effect = 0;
    WindowHandle device_window = nullptr;
    bool windowed = false;
    bool enable_auto_depth_stencil = false;
    Format auto_depth_stencil_format = format::kUnknown;
    uint32_t flags = 0;
    uint32_t fullscreen_refresh_rate = 0;
    uint32_t presentation_interval = 0;
};

struct Caps {
    uint32_t device_caps = 0;
    uint32_t texture_caps = 0;
    uint32_t vertex_shader_version = 0;
    uint32_t max_texture_width = 0;
    uint32_t max_texture_height = 0;
};

// pitch is the distance in bytes from one row to the next, so row y starts y * pitch bytes after
// bits; it can be more than the width times the pixel size. Null bits mean that nothing was
// locked.
struct LockedRect {
    int32_t pitch = 0;
    void* bits = nullptr;
};

// right and bottom lie just outside: left 10 and right 14 cover columns 10 to 13, and the width is
// right - left.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct ColorValue {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

struct Material {
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0.0f;
};

// Row-major, row vectors times matrix.
struct Matrix {
    // Row r, column c is at m[r * 4 + c], so a translation sits in m[12] to m[14]. The default is
    // all zeros and not the identity, so a matrix must be filled before use.
    float m[16] = {};
};

// offset is in bytes from the start of a vertex in its stream. usage_index tells apart elements
// with the same usage, such as two sets of texture coordinates.
struct VertexElement {
    uint16_t stream = 0;
    uint16_t offset = 0;
    uint8_t type = 0;
    uint8_t method = 0;
    uint8_t usage = 0;
    uint8_t usage_index = 0;
};

// Closes a declaration's element list.
constexpr VertexElement kDeclarationEnd = {0xFF, 0, declaration_type::kUnused, 0, 0, 0};

} // namespace soft_device
} // namespace platform
