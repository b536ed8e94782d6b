#pragma once

#include "platform/soft_raster/Surface.h"

#include <array>
#include <cstdint>
#include <memory>

namespace platform {
namespace soft_raster {

class Texture;

// Values are the native display interface's numbers, so a device layer can
// pass them through with a cast.

enum class Blend : uint32_t {
    Zero = 1,
    One = 2,
    SrcColor = 3,
    InvSrcColor = 4,
    SrcAlpha = 5,
    InvSrcAlpha = 6,
    DestAlpha = 7,
    InvDestAlpha = 8,
    DestColor = 9,
    InvDestColor = 10,
};

enum class Cull : uint32_t { None = 1, Clockwise = 2, CounterClockwise = 3 };

// Where lighting takes a colour from: the material, or the vertex's diffuse
// (Color1) or specular (Color2) colour when the vertex has it.
enum class MaterialSource : uint32_t { Material = 0, Color1 = 1, Color2 = 2 };

enum class TextureOp : uint32_t {
    Disable = 1,
    SelectArg1 = 2,
    SelectArg2 = 3,
    Modulate = 4,
    Modulate2x = 5,
    Modulate4x = 6,
    Add = 7,
    AddSigned = 8,
    AddSigned2x = 9,
    Subtract = 10,
    AddSmooth = 11,
    BlendDiffuseAlpha = 12,
    BlendTextureAlpha = 13,
    BlendFactorAlpha = 14,
    BlendCurrentAlpha = 16,
    MultiplyAdd = 25,
    Lerp = 26,
};

// Texture-stage arguments: a source in the low bits and two modifiers.
namespace texture_arg {
constexpr uint32_t Diffuse = 0;
constexpr uint32_t Current = 1;
constexpr uint32_t Texture = 2;
constexpr uint32_t Factor = 3;
constexpr uint32_t Specular = 4;
constexpr uint32_t SourceMask = 0x0F;
constexpr uint32_t Complement = 0x10;
constexpr uint32_t AlphaReplicate = 0x20;
} // namespace texture_arg

enum class Address : uint32_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4 };

// Anisotropic filtering is drawn as linear.
enum class Filter : uint32_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3 };

// Colours given as packed 32-bit words are 0xAARRGGBB.
struct RenderState {
    bool alpha_blend = false;
    Blend src_blend = Blend::One;
    Blend dest_blend = Blend::Zero;
    Cull cull = Cull::CounterClockwise;
    bool scissor_test = false;
    bool lighting = true;
    uint32_t ambient = 0;  // global ambient light
    MaterialSource diffuse_source = MaterialSource::Color1;
    MaterialSource ambient_source = MaterialSource::Material;
    MaterialSource emissive_source = MaterialSource::Material;
    bool specular_enable = false;
    uint32_t texture_factor = 0xFFFFFFFF;
    uint32_t color_write_mask = 0xF;  // bit 0 red, 1 green, 2 blue, 3 alpha
};

// One texture stage of the fixed-function colour combiner.
struct StageState {
    TextureOp color_op = TextureOp::Disable;
    uint32_t color_arg0 = texture_arg::Current;
    uint32_t color_arg1 = texture_arg::Texture;
    uint32_t color_arg2 = texture_arg::Current;
    TextureOp alpha_op = TextureOp::Disable;
    uint32_t alpha_arg0 = texture_arg::Current;
    uint32_t alpha_arg1 = texture_arg::Texture;
    uint32_t alpha_arg2 = texture_arg::Current;
};

struct SamplerState {
    Address address_u = Address::Wrap;
    Address address_v = Address::Wrap;
    Filter mag_filter = Filter::Point;
    Filter min_filter = Filter::Point;
    Filter mip_filter = Filter::None;
    uint32_t border_color = 0;
    uint32_t max_mip_level = 0;  // most detailed level used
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

// Row-major 4 x 4 matrix for row vectors (v' = v M), translation in the last row.
struct Matrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

Matrix multiply(const Matrix& a, const Matrix& b);

struct Viewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float min_z = 0.0f;
    float max_z = 1.0f;
};

// Where the parts of one vertex lie, in bytes from its start. A component
// that is absent has offset -1. Texture coordinates are two floats (set 0,
// used by every stage); colours are packed 0xAARRGGBB words.
struct VertexLayout {
    uint32_t stride = 0;
    bool pretransformed = false;  // position is x, y, z, 1/w in pixels
    int32_t position = 0;
    int32_t diffuse = -1;
    int32_t specular = -1;
    int32_t texcoord = -1;

    // From a fixed-function vertex code: 0x2 position xyz, 0x4 pretransformed
    // xyzrhw, 0x10 normal (skipped), 0x40 diffuse, 0x80 specular, texture
    // coordinate sets in bits 8-11 of two floats each. Stride 0 for codes
    // without a position.
    static VertexLayout from_fvf(uint32_t fvf);
};

enum class PrimitiveType : uint32_t { LineList = 2, TriangleList = 4 };

constexpr int kMaxTextureStages = 8;
constexpr int kMaxSamplers = 16;

// Everything that decides how a draw looks, besides the render target.
// Depth and stencil are not modelled: the depth and stencil parts of clears
// and their render states have no effect.
struct DeviceState {
    RenderState render;
    std::array<StageState, kMaxTextureStages> stages = default_stages();
    std::array<SamplerState, kMaxSamplers> samplers;
    std::array<std::shared_ptr<Texture>, kMaxSamplers> textures;
    Material material;
    Matrix world;
    Matrix view;
    Matrix projection;
    Viewport viewport;
    Rect scissor;  // used when render.scissor_test is on

    // Stage 0 modulates texture by current colour and takes the texture's
    // alpha; every other stage is disabled.
    static std::array<StageState, kMaxTextureStages> default_stages();
};

} // namespace soft_raster
} // namespace platform
