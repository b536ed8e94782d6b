/*
 * Renders one triangle through the built-in UI material on a recording device, then checks the
 * call log, the colours and the shader registers that result. The fixture publishes a device list
 * and a resource manager process-wide, because materials are looked up by name and built without
 * being handed either. Rendering a material instance copies its context and primitive into the
 * draw state, and the pass's semantics read their values from there. With fixed function on, these
 * values reach the device as a material, a texture factor and a view matrix; with it off, they
 * land in shader registers. The last tests call a semantic and the register helpers directly.
 */
#include "kx/render_system/Material.h"

#include "kx/Exception.h"
#include "kx/graphics/DynamicPrimitive.h"
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/render_system/DrawState.h"
#include "kx/render_system/Effect.h"
#include "kx/render_system/EffectResourceContext.h"
#include "kx/render_system/InverseViewportDimensionsSemantic.h"
#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/MaterialInstance.h"
#include "kx/render_system/MaterialResourceContext.h"
#include "kx/render_system/MaterialSemantic.h"
#include "kx/render_system/RenderContext.h"
#include "kx/render_system/SamplerInfoSemantic.h"
#include "kx/render_system/TextVertex.h"
#include "kx/render_system/WorldTransformationSemantic.h"
#include "kx/render_system/build_ui_textured_material.h"
#include "kx/render_system/shader_constants.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "support/MemoryStreamManager.h"
#include "support/RecordingDevice.h"
#include "support/unreachable.h"

#include <gtest/gtest.h>

using namespace kx;
using kx_test::RecordingDevice;

namespace {

// A device registered as the first of the process-wide list, and a resource
// manager with the material and effect contexts.
class MaterialFixture : public ::testing::Test {
protected:
    // The device list goes in before anything asks for a material: build_ui_textured_material
    // takes no device, so the shaders it makes come from the process-wide list. Both resource
    // contexts share the one stream manager, which lets a test add a file to streams->files and
    // see it through the manager.
    void SetUp() override {
        devices = std::make_shared<graphics::GraphicsDeviceContext>();
        device = std::make_shared<RecordingDevice>();
        devices->register_device(device.get());
        graphics::set_graphics_device_context(devices);
        streams = std::make_shared<kx_test::MemoryStreamManager>();
        manager = std::make_shared<resource_manager::ResourceContextManager>(streams);
        manager->set_context(resource_manager::ResourceType::Material,
                             std::make_shared<render_system::MaterialResourceContext>(streams));
        manager->set_context(resource_manager::ResourceType::Effect,
                             std::make_shared<render_system::EffectResourceContext>(streams));
        resource_manager::set_resource_context_manager(manager);
        render_context = std::make_shared<render_system::RenderContext>(device);
        state.render_context = render_context.get();
        // A single triangle of three vertices with indices 0, 1, 2, so a successful render logs
        // exactly "draw_indexed 1".
        primitive = std::make_shared<graphics::DynamicPrimitive<render_system::TextVertex>>(device.get());
        primitive->vertices = {render_system::TextVertex(0, 0, 0, 1, 1, 1, 1, 0, 0),
                               render_system::TextVertex(1, 0, 0, 1, 1, 1, 1, 1, 0),
                               render_system::TextVertex(1, 1, 0, 1, 1, 1, 1, 1, 1)};
        primitive->indices = {0, 1, 2};
    }
    // Takes the globals down in the reverse order of SetUp, so the next test cannot reach this
    // test's materials or its device.
    void TearDown() override {
        resource_manager::set_resource_context_manager(nullptr);
        graphics::set_graphics_device_context(nullptr);
    }

    std::shared_ptr<graphics::GraphicsDeviceContext> devices;
    // Shaders, textures and the primitive hold this device as a raw pointer. Members are destroyed
    // in reverse order of declaration, so the primitive, the render context and the manager go
    // before the device does; keep them declared below it.
    std::shared_ptr<RecordingDevice> device;
    std::shared_ptr<kx_test::MemoryStreamManager> streams;
    std::shared_ptr<resource_manager::ResourceContextManager> manager;
    std::shared_ptr<render_system::RenderContext> render_context;
    render_system::DrawState state;
    std::shared_ptr<graphics::DynamicPrimitive<render_system::TextVertex>> primitive;
};

} // namespace

// Calls the builder directly, without the manager, and pins down the structure the other tests
// index into: one effect under the key "default" and 0, one pass, shader 0 for pixels and shader 1
// for vertices.
TEST_F(MaterialFixture, TheBuiltInMaterialHasOneBlendingPass) {
    auto material = render_system::build_ui_textured_material();
    EXPECT_EQ(material->id(), resource_manager::ResourceId("ui_textured_2d.rm", 1501, 0));
    ASSERT_EQ(material->effects.size(), 1u);
    EXPECT_EQ(material->effects.begin()->first.name, "default");
    EXPECT_EQ(material->effects.begin()->first.index, 0);
    auto effect = material->first_effect();
    EXPECT_EQ(effect->id(), resource_manager::ResourceId("ui_textured_2d.re", 1500, 0));
    ASSERT_EQ(effect->passes.size(), 1u);
    const render_system::EffectPass& pass = effect->passes[0];
    EXPECT_EQ(pass.order, 16);
    ASSERT_EQ(pass.shaders.size(), 2u);
    ASSERT_EQ(pass.shaders[0].semantics.size(), 1u);
    EXPECT_EQ(pass.shaders[0].semantics[0].first, 0u);
    // The cast gives null for another class, so this checks the concrete type of the semantic and
    // not only that one is present.
    EXPECT_TRUE(dynamic_cast<render_system::MaterialSemantic*>(pass.shaders[0].semantics[0].second.get()));
    ASSERT_EQ(pass.shaders[1].semantics.size(), 2u);
    EXPECT_TRUE(dynamic_cast<render_system::WorldTransformationSemantic*>(pass.shaders[1].semantics[0].second.get()));
    // The number paired with a semantic is its first register. The world transformation fills
    // registers 0 to 3 with a matrix, so the viewport values start at 4.
    EXPECT_EQ(pass.shaders[1].semantics[1].first, 4u);
    EXPECT_TRUE(
        dynamic_cast<render_system::InverseViewportDimensionsSemantic*>(pass.shaders[1].semantics[1].second.get()));
    // Semantics are shared, never duplicated.
    EXPECT_EQ(pass.shaders[0].semantics[0].second->clone(), pass.shaders[0].semantics[0].second);
}

// No file exists under either name, yet both lookups give a material. The name and index asked for
// end up in its id, and each material gets its own shaders, so constants written for one do not
// show up in the other.
TEST_F(MaterialFixture, EveryNameGetsItsOwnBuiltInMaterial) {
    auto a = render_system::material_by_name("ui_textured_2d.rm", 0);
    auto b = render_system::material_by_name("default_font.rm", 3);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->id(), resource_manager::ResourceId("ui_textured_2d.rm", 1501, 0));
    EXPECT_EQ(b->id(), resource_manager::ResourceId("default_font.rm", 1501, 3));
    EXPECT_NE(a->first_effect()->passes[0].shaders[0].shader, b->first_effect()->passes[0].shaders[0].shader);
    // Two materials with two shaders each. The repeated lookup below must hand back the first
    // object instead of building another.
    EXPECT_EQ(device->shaders_made, 4);
    EXPECT_EQ(render_system::material_by_name("ui_textured_2d.rm", 0), a);
    // Building a material in memory must not write it back to the resource files.
    EXPECT_EQ(streams->outputs_opened, 0);
}

// Unlike a material, an effect has no built-in replacement: a missing file ends in the unreachable
// handler. A file that does exist is accepted whatever its content, and gives an effect without
// passes.
TEST_F(MaterialFixture, EffectsNeedTheirFile) {
    kx_test::expect_unreachable([&] { manager->get(resource_manager::ResourceId("missing.re", 1500, 0)); },
                                "EffectResourceContext", 34, "Effect resource not found");
    streams->files["glow.re"] = "anything";
    auto effect = std::dynamic_pointer_cast<render_system::Effect>(
        manager->get(resource_manager::ResourceId("glow.re", 1500, 0)));
    ASSERT_TRUE(effect);
    // The size is the byte count of the file, and "anything" has eight characters.
    EXPECT_EQ(effect->size(), 8u);
    EXPECT_TRUE(effect->passes.empty());
}

TEST_F(MaterialFixture, APassSetsItsStatesInOrderAndDrawsOnce) {
    render_system::MaterialInstance instance(render_system::material_by_name("ui_textured_2d.rm", 0));
    instance.context()->textures[0] = std::make_shared<RecordingDevice::Texture>(device.get(), 256, 256);
    instance.context()->colour = image::Color4f(1, 0.5f, 0.25f, 0.75f);
    instance.context()->additive_colour = image::Color4f(0.1f, 0, 0, 0);
    // Drops whatever was logged while the material was made, so the list below covers the render
    // alone.
    device->log.clear();
    instance.render(state, *primitive);
    // The order is texture, sampler states, render states, then per shader its semantics followed
    // by its apply, and the draw last. The semantics have to come before the apply, which is why
    // "view_matrix" sits between "apply pixel" and "apply vertex". After "sampler_state" the
    // numbers are stage, state and value; after "render_state" they are state and value.
    const std::vector<std::string> expected = {
        "set_texture 0 texture",
        "sampler_state 0 4 7", "sampler_state 0 5 7", "sampler_state 0 3 7", "sampler_state 0 0 2",
        "sampler_state 0 1 2",
        "render_state 3 10", "render_state 1 0", "render_state 2 9", "render_state 5 1", "render_state 6 17",
        "render_state 7 18",
        // the material semantic, fixed-function path
        "render_state 20 1", "render_state 23 34", "render_state 21 0", "render_state 22 0", "render_state 24 35",
        "material", "texture_factor",
        "sampler_state 0 13 15", "sampler_state 0 8 11", "sampler_state 0 9 9", "sampler_state 0 14 15",
        "sampler_state 0 11 11", "sampler_state 0 12 9",
        "sampler_state 1 13 14", "sampler_state 1 8 13", "sampler_state 1 9 12", "sampler_state 1 14 14",
        "sampler_state 1 11 13", "sampler_state 1 12 12",
        "apply pixel",
        "view_matrix",
        "apply vertex",
        "draw_indexed 1",
    };
    // Comparing the whole log makes an extra, missing or moved call fail, not just a wrong value.
    EXPECT_EQ(device->log, expected);
    // The three entries are the arguments of set_material in order. The context's colour arrives
    // as the second one, ambient, while the first and the specular stay white; the additive colour
    // travels separately as the texture factor.
    ASSERT_EQ(device->material.size(), 3u);
    EXPECT_EQ(device->material[0], image::Color4f(1, 1, 1, 1));
    EXPECT_EQ(device->material[1], image::Color4f(1, 0.5f, 0.25f, 0.75f));
    EXPECT_EQ(device->material[2], image::Color4f(1, 1, 1, 1));
    EXPECT_EQ(device->texture_factor, image::Color4f(0.1f, 0, 0, 0));
    EXPECT_EQ(state.material_context, instance.context());
    EXPECT_EQ(state.primitive, primitive.get());
}

// The null texture is still passed to the device, which replaces whatever an earlier draw left
// bound to the stage.
TEST_F(MaterialFixture, AnEmptyTextureSlotStillDraws) {
    render_system::MaterialInstance instance(render_system::material_by_name("ui_textured_2d.rm", 0));
    instance.render(state, *primitive);
    EXPECT_EQ(device->calls("set_texture"), std::vector<std::string>{"set_texture 0 none"});
    EXPECT_EQ(device->draws.size(), 1u);
}

// Cloning copies the context but shares what it points to: changing the copy's colour leaves the
// source at its default white, while the material and the texture remain the same objects.
TEST_F(MaterialFixture, ACopiedInstanceHasItsOwnContext) {
    render_system::MaterialInstance source(render_system::material_by_name("ui_textured_2d.rm", 0));
    auto texture = std::make_shared<RecordingDevice::Texture>(device.get(), 64, 64);
    source.context()->textures[0] = texture;
    auto copy = source.clone();
    copy->context()->colour = image::Color4f(0, 0, 0, 1);
    EXPECT_EQ(source.context()->colour, image::Color4f(1, 1, 1, 1));
    EXPECT_EQ(copy->material(), source.material());
    EXPECT_EQ(copy->context()->textures[0], texture);
}

// The product of world and projection is cached in the draw state. Setting a world matrix marks it
// stale, and the next render computes it again and clears the mark.
TEST_F(MaterialFixture, TheWorldProjectionProductFollowsTheWorldMatrix) {
    render_system::MaterialInstance instance(render_system::material_by_name("ui_textured_2d.rm", 0));
    // Scales an 800 by 600 area to a range of 2 in each direction and flips y. With the world
    // matrix on the left, the translation comes first: the origin moves to (10, 20), then to 10 *
    // 2 / 800 = 0.025 and 20 * -2 / 600, about -0.067.
    const auto projection = mathematics::Matrix4x4f::scaling(2.0f / 800, -2.0f / 600);
    state.set_projection_matrix(projection);
    state.set_world_matrix(mathematics::Matrix4x4f::translation(10, 20));
    instance.render(state, *primitive);
    EXPECT_EQ(device->view_matrix, mathematics::Matrix4x4f::translation(10, 20) * projection);
    EXPECT_FALSE(state.is_world_projection_stale());

    // Only the world matrix changes here; the projection set earlier must still be part of the new
    // product.
    state.set_world_matrix(mathematics::Matrix4x4f::translation(30, 40));
    EXPECT_TRUE(state.is_world_projection_stale());
    instance.render(state, *primitive);
    EXPECT_EQ(device->view_matrix, mathematics::Matrix4x4f::translation(30, 40) * projection);
}

// The same material rendered with fixed function off. The four colour components all differ, so a
// swapped channel would show in the registers.
TEST_F(MaterialFixture, TheShaderPathWritesRegisters) {
    device->set_fixed_function(false);
    device->set_size(400, 250);
    auto material = render_system::material_by_name("ui_textured_2d.rm", 0);
    render_system::MaterialInstance instance(material);
    instance.context()->colour = image::Color4f(0.1f, 0.2f, 0.3f, 0.4f);
    instance.context()->additive_colour = image::Color4f(0.5f, 0.6f, 0.7f, 0.8f);
    instance.context()->constant_colour = image::Color4f(0, 0, 1, 0);
    state.set_world_matrix(mathematics::Matrix4x4f::translation(7, 8));
    device->log.clear();
    instance.render(state, *primitive);
    EXPECT_TRUE(device->calls("material").empty());
    EXPECT_TRUE(device->calls("view_matrix").empty());

    const auto& pass = material->first_effect()->passes[0];
    const auto& pixel = *pass.shaders[0].shader;
    using R = graphics::BaseShader::Register;
    // Colours are stored blue first: (0.1, 0.2, 0.3, 0.4) becomes {0.3, 0.2, 0.1, 0.4}, and the
    // pure blue constant colour (0, 0, 1, 0) becomes {1, 0, 0, 0}.
    EXPECT_EQ(pixel.constants()[0], (R{0.3f, 0.2f, 0.1f, 0.4f}));
    EXPECT_EQ(pixel.constants()[1], (R{1, 1, 1, 1}));
    EXPECT_EQ(pixel.constants()[2], (R{1, 0, 0, 0}));
    EXPECT_EQ(pixel.constants()[3], (R{0.7f, 0.6f, 0.5f, 0.8f}));
    EXPECT_EQ(pixel.highest_register(), 3);
    const auto& vertex = *pass.shaders[1].shader;
    // The fourth register of the matrix holds the translation. No projection was set in this test,
    // so the world matrix comes through unchanged.
    EXPECT_EQ(vertex.constants()[3], (R{7, 8, 0, 1}));
    // Width and height followed by their reciprocals, 1 / 400 = 0.0025 and 1 / 250 = 0.004, taken
    // from the size set above.
    EXPECT_EQ(vertex.constants()[4], (R{400, 250, 1.0f / 400, 1.0f / 250}));
    EXPECT_EQ(vertex.highest_register(), 4);
}

// Binds the semantic without a render, so the test has to put the material context into the draw
// state itself.
TEST_F(MaterialFixture, SamplerInfoDescribesTheSlotTexture) {
    auto shader = device->create_pixel_shader();
    render_system::ShaderEntry entry;
    entry.shader = shader;
    auto context = std::make_shared<render_system::MaterialContext>();
    context->textures[2] = std::make_shared<RecordingDevice::Texture>(device.get(), 256, 128);
    state.material_context = context;
    render_system::SamplerInfoSemantic(2).bind(5, state, entry);
    // The constructor argument picks texture slot 2 and bind's first argument picks register 5.
    // The last two values are half a texel: 0.5 / 256 = 0.001953125 and 0.5 / 128 = 0.00390625.
    EXPECT_EQ(shader->constants()[5], (graphics::BaseShader::Register{256, 128, 0.5f / 256, 0.5f / 128}));
    EXPECT_EQ(shader->highest_register(), 5);
    // An empty slot writes nothing.
    render_system::SamplerInfoSemantic(1).bind(6, state, entry);
    EXPECT_EQ(shader->highest_register(), 5);
}

TEST(ShaderConstants, ColoursAreStoredBlueGreenRedAlpha) {
    RecordingDevice device;
    auto shader = device.create_vertex_shader();
    render_system::set_shader_constant_color(9, image::Color4f(0.1f, 0.2f, 0.3f, 0.4f), *shader);
    EXPECT_EQ(shader->constants()[9], (graphics::BaseShader::Register{0.3f, 0.2f, 0.1f, 0.4f}));
    EXPECT_EQ(shader->highest_register(), 9);
    render_system::set_shader_constant_color(2, image::Color4f(1, 1, 1, 1), *shader);
    // The highest register is a running maximum, so writing register 2 after register 9 does not
    // lower it.
    EXPECT_EQ(shader->highest_register(), 9);
    // Past the shader's registers nothing is written.
    render_system::set_shader_constant_matrix(254, *shader, mathematics::Matrix4x4f());
    // A matrix takes four registers, so from 254 it would run to 257; the mark stops at 255, the
    // last one there is.
    EXPECT_EQ(shader->highest_register(), 255);
}
