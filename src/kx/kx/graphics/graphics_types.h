#pragma once

#include <cstdint>

namespace kx {
namespace graphics {

enum class PrimitiveType : uint32_t { TriangleList = 0, LineList = 1 };

// Every format has 32 bits per pixel.
enum class TextureFormat : uint32_t { Float32 = 0, TwoHalfFloats = 1, Color32 = 2 };

enum class DisplayAdapter : int32_t { Default = 0, Second = 1 };

// Bits 0-7 of a vertex format; present components lie in memory in this order.
enum VertexFormatComponents : uint32_t {
    kPosition = 0x1,
    kPackedPosition = 0x2,
    kNormal = 0x4,
    kTangent = 0x8,
    kBinormal = 0x10,
    kDiffuse = 0x20,
    kBlendWeights = 0x40,
    kBlendIndices = 0x80,
    // Not a component: the offset of the first texture-coordinate set.
    kTextureCoordinates = 0x100,
};

// Components in bits 0-7; from bit 10, eight 3-bit fields with the number of
// coordinates of each texture-coordinate set.
using VertexFormat = uint32_t;

enum LockFlags : uint32_t {
    kLockNone = 0,
    kLockDiscard = 1,
    kLockNoDirtyUpdate = 2,
    kLockNoSystemLock = 4,
    kLockReadOnly = 8,
    kLockNoOverwrite = 16,
};

enum ClearFlags : uint32_t { kClearColor = 1, kClearDepth = 2, kClearStencil = 4 };

// Index of a render state for set_render_state (0-24).
enum class RenderState : uint32_t {
    DepthTestEnable = 0,
    DepthWriteEnable = 1,
    DepthComparison = 2,
    CullMode = 3,
    FillMode = 4,
    AlphaBlendEnable = 5,
    SourceBlend = 6,
    DestinationBlend = 7,
    StencilReference = 8,
    StencilComparison = 9,
    StencilEnable = 10,
    StencilPass = 11,
    StencilFail = 12,
    StencilDepthFail = 13,
    StencilWriteMask = 14,
    ColorWriteMask0 = 15,
    ColorWriteMask1 = 16,
    ColorWriteMask2 = 17,
    ColorWriteMask3 = 18,
    ScissorTestEnable = 19,
    Lighting = 20,
    Dithering = 21,
    SpecularEnable = 22,
    AmbientColor = 23,
    DiffuseMaterialSource = 24,
};

// Index of a value for set_render_state (0-35); the names say what the
// system uses each for.
enum class RenderStateValue : uint32_t {
    False = 0,
    True = 1,
    CompareNever = 2,
    CompareLess = 3,
    CompareEqual = 4,
    CompareLessEqual = 5,
    CompareGreater = 6,
    CompareNotEqual = 7,
    CompareGreaterEqual = 8,
    CompareAlways = 9,
    CullNone = 10,
    CullClockwise = 11,
    CullCounterClockwise = 12,
    BlendZero = 13,
    BlendOne = 14,
    BlendSourceColor = 15,
    BlendInverseSourceColor = 16,
    BlendSourceAlpha = 17,
    BlendInverseSourceAlpha = 18,
    BlendDestinationAlpha = 19,
    BlendInverseDestinationAlpha = 20,
    BlendDestinationColor = 21,
    BlendInverseDestinationColor = 22,
    Value23 = 23,
    Value24 = 24,
    Value25 = 25,
    Value26 = 26,
    Value27 = 27,
    Value28 = 28,
    AllBits = 29,
    Value30 = 30,
    Value31 = 31,
    Value32 = 32,
    Value33 = 33,
    WhiteAmbient = 34,
    MaterialColorSource = 35,
};

// Index of a per-stage state for set_sampler_state (0-14): 0-6 sampler
// states, 7-14 texture-stage states.
enum class SamplerState : uint32_t {
    AddressU = 0,
    AddressV = 1,
    AddressW = 2,
    MagnificationFilter = 3,
    MinificationFilter = 4,
    MipFilter = 5,
    BorderColor = 6,
    ColorArgument0 = 7,
    ColorArgument1 = 8,
    ColorArgument2 = 9,
    AlphaArgument0 = 10,
    AlphaArgument1 = 11,
    AlphaArgument2 = 12,
    ColorOperation = 13,
    AlphaOperation = 14,
};

// Index of a value for set_sampler_state (0-16).
enum class SamplerStateValue : uint32_t {
    AddressWrap = 0,
    AddressMirror = 1,
    AddressClamp = 2,
    AddressBorder = 3,
    Value4 = 4,
    FilterNone = 5,
    FilterPoint = 6,
    FilterLinear = 7,
    FilterAnisotropic = 8,
    ArgumentDiffuse = 9,
    ArgumentSpecular = 10,
    ArgumentTexture = 11,
    ArgumentTextureFactor = 12,
    ArgumentCurrent = 13,
    OperationAdd = 14,
    OperationModulate = 15,
    OperationMultiplyAdd = 16,
};

} // namespace graphics
} // namespace kx
