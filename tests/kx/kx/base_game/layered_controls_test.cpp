/*
 * Checks how a scene description turns into a list of controls under a parent, and how those
 * controls are then found, hidden, copied for animations and detached. The fixture serves pictures
 * and masks from memory, so each test builds a scene from items, hands it to a LayeredControls and
 * inspects both its control list and the children of the parent. The two orders can differ: copies
 * made for animations go to the end of the list but next to their source among the children. The
 * last test covers branding textures, which are looked up under a resource type of their own.
 */
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControlRenderable.h"
#include "kx/base_game/SelectionMaskResourceContext.h"
#include "kx/base_game/screen_branding.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/SimpleUserInterfaceRenderer.h"

#include "../user_interface/support/DrawingFixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace kx;
using base_game::LayeredControls;
using base_game::UISceneDescription;
using base_game::UISceneItem;
using mathematics::Vector2f;
using user_interface::BaseControl;

namespace {

// Gives an item with a 64 x 64 placement and source. Both rectangles hold edges, not sizes: a
// placement of {10, 20, 74, 84} is 74 - 10 = 64 wide and 84 - 20 = 64 high. Items made here
// overlap completely unless a test moves them.
UISceneItem item(const std::string& name, const std::string& texture = "pictures.png",
                 const std::string& mask = "") {
    UISceneItem i;
    i.name = name;
    i.texture_name = texture;
    i.mask_name = mask;
    i.placement = {10, 20, 74, 84};
    i.source = {0, 0, 64, 64};
    return i;
}

// Scene textures, with the names asked for.
class SceneTextures : public kx_test::TextureContext {
public:
    using TextureContext::TextureContext;
    // Notes the name before passing the request on, so lookups that fail are recorded as well.
    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override {
        requests.push_back(id.name);
        return TextureContext::on_create_resource(id);
    }
    std::vector<std::string> requests;
};

// Offers one existing picture, pictures.png, and one mask, door.mask. Tests that need a lookup to
// fail use other names.
class Layered : public kx_test::DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        scene_textures = std::make_shared<SceneTextures>(streams, device.get());
        scene_textures->available = {"pictures.png"};
        resources->set_context(resource_manager::Texture, scene_textures);
        resources->set_context(resource_manager::SelectionMask,
                               std::make_shared<base_game::SelectionMaskResourceContext>(streams));
        // The mask is saved to a stream and served as a file, so controls get it through the real
        // loading path. Its 4 x 4 size differs from the item sizes and can be recognised after
        // loading.
        base_game::SelectionMask mask;
        mask.reset(4, 4);
        mask.set_pixel(1, 1, true);
        std::ostringstream bytes;
        mask.save(bytes);
        streams->files["door.mask"] = bytes.str();
        parent->set_size({800, 600});
    }
    void TearDown() override {
        // The controls go before the UI context they point at.
        parent.reset();
        DrawingFixture::TearDown();
    }
    std::vector<std::string> child_names() const {
        std::vector<std::string> names;
        for (const auto& c : parent->children()) names.push_back(c->name());
        return names;
    }
    // Made together with the fixture object, before SetUp runs, so it takes no UI context. The
    // layered controls get theirs from the ui pointer handed to LayeredControls.
    std::shared_ptr<BaseControl> parent = std::make_shared<BaseControl>("parent", nullptr);
    std::shared_ptr<SceneTextures> scene_textures;
};

TEST_F(Layered, EachItemBecomesAPlacedPictureControlInSceneOrder) {
    auto scene = std::make_shared<UISceneDescription>();
    scene->set_dimensions(800, 600);
    UISceneItem door = item("door", "pictures.png", "door.mask");
    // A negative left edge must survive as a position. The size comes from the edges: 123 - (-5) =
    // 128 wide and 71 - 7 = 64 high. The source below works the same way, giving 80 - 16 = 64 by
    // 64 - 32 = 32.
    door.placement = {-5, 7, 123, 71};
    door.source = {16, 32, 80, 64};
    scene->add_item(door);
    UISceneItem faded = item("faded");
    faded.alpha = 128;
    scene->add_item(faded);
    scene->add_item(item("no picture", ""));
    scene->add_item(item("lost picture", "missing.png", "missing.mask"));
    LayeredControls layered(ui.get(), parent.get(), scene);

    EXPECT_EQ(layered.scene_width(), 800u);
    EXPECT_EQ(layered.scene_height(), 600u);
    ASSERT_EQ(layered.controls().size(), 4u);
    EXPECT_EQ(child_names(), (std::vector<std::string>{"door", "faded", "no picture", "lost picture"}));

    const auto& d = *layered.controls()[0];
    EXPECT_EQ(d.local_transform()(3, 0), -5.0f);
    EXPECT_EQ(d.local_transform()(3, 1), 7.0f);
    EXPECT_EQ(d.size(), Vector2f(128, 64));
    ASSERT_TRUE(d.mask);
    EXPECT_EQ(d.mask->width(), 4u);
    auto r = d.masked_renderable();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->source_position, Vector2f(16, 32));
    EXPECT_EQ(r->source_size, Vector2f(64, 32));
    EXPECT_EQ(r->primitive().vertices.size(), 4u);
    // The alpha byte of the item is scaled to 0..1, so 128 becomes about 0.502.
    EXPECT_FLOAT_EQ(layered.controls()[1]->colour().a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(layered.controls()[1]->world_colour().a, 128.0f / 255.0f);
    EXPECT_EQ(d.colour().a, 1.0f);

    // An empty name is not looked up; a missing texture or mask leaves the control without one.
    EXPECT_FALSE(layered.controls()[2]->renderable());
    EXPECT_FALSE(layered.controls()[3]->renderable());
    EXPECT_FALSE(layered.controls()[3]->mask);
    // The items door and faded name the same picture, yet it is requested once.
    EXPECT_EQ(scene_textures->requests, (std::vector<std::string>{"pictures.png", "missing.png"}));
}

TEST_F(Layered, HiddenItemsAreNeitherHitNorDrawn) {
    auto scene = std::make_shared<UISceneDescription>();
    UISceneItem hidden = item("hidden");
    // Using 2 rather than 1 also shows that the value is not compared with 1 alone.
    hidden.hidden = 2;
    scene->add_item(item("shown"));
    scene->add_item(hidden);
    LayeredControls layered(ui.get(), parent.get(), scene);
    EXPECT_TRUE(layered.find("shown")->is_visible());
    EXPECT_FALSE(layered.find("hidden")->is_visible());

    int clicks = 0;
    layered.find("hidden")->click_callback = [&] { ++clicks; };
    // The point (20, 30) lies inside the placement that both items share, and the hidden one comes
    // later in the scene. Only its visibility can keep it from taking the click. Both button
    // messages are sent, so a press and a completed click would each be noticed.
    parent->dispatch_cursor_message(user_interface::Message::at(user_interface::kLeftButtonDown, 20, 30),
                                    user_interface::kHit);
    parent->dispatch_cursor_message(user_interface::Message::at(user_interface::kLeftButtonUp, 20, 30),
                                    user_interface::kHit);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(layered.find("hidden")->is_pressed());

    user_interface::SimpleUserInterfaceRenderer renderer;
    renderer.root = parent;
    renderer.render(render_context.get());
    // The single draw belongs to the shown item; a second one would mean that the hidden item was
    // drawn too.
    EXPECT_EQ(device->draws.size(), 1u);
}

TEST_F(Layered, FindTakesTheFirstExactNameAndFindOrSuffixedTriesTheSuffix) {
    auto scene = std::make_shared<UISceneDescription>();
    UISceneItem first = item("twin");
    first.alpha = 10;
    scene->add_item(first);
    scene->add_item(item("twin"));
    scene->add_item(item("lamp -x"));
    scene->add_item(item("twins"));
    // Without a parent the controls are still created and can be found by name; they simply hang
    // under nothing.
    LayeredControls layered(ui.get(), nullptr, scene);
    ASSERT_TRUE(layered.find("twin"));
    EXPECT_EQ(layered.find("twin"), layered.controls()[0]);
    // A shorter name must not match as a prefix of twin.
    EXPECT_FALSE(layered.find("twi"));
    EXPECT_FALSE(layered.find("lamp"));
    // No control is called exactly lamp, so the second attempt finds "lamp -x". For twin the exact
    // name is there and wins.
    EXPECT_EQ(layered.find_or_suffixed("lamp"), layered.controls()[2]);
    EXPECT_EQ(layered.find_or_suffixed("twin"), layered.controls()[0]);
    EXPECT_FALSE(layered.find_or_suffixed("none"));
    EXPECT_FALSE(layered.controls()[0]->parent());
}

TEST_F(Layered, EmptyScenesGiveNoControls) {
    // A null scene is accepted and counts as one of size zero without items.
    LayeredControls none(ui.get(), parent.get(), nullptr);
    EXPECT_TRUE(none.controls().empty());
    EXPECT_EQ(none.scene_width(), 0u);
    auto scene = std::make_shared<UISceneDescription>();
    scene->set_dimensions(640, 480);
    // A scene without items still passes on its dimensions.
    LayeredControls empty(ui.get(), parent.get(), scene);
    EXPECT_TRUE(empty.controls().empty());
    EXPECT_EQ(empty.scene_width(), 640u);
    EXPECT_EQ(empty.scene_height(), 480u);
    EXPECT_TRUE(parent->children().empty());
}

TEST_F(Layered, AnimationCopiesGoInFrontOfTheirSourcesOnce) {
    auto scene = std::make_shared<UISceneDescription>();
    for (const char* name : {"B", "I-B", "K-B", "C -x", "J-Q"}) scene->add_item(item(name));
    LayeredControls layered(ui.get(), parent.get(), scene);

    using Track = base_game::HierarchyAnimationTrack;
    auto animation = std::make_shared<base_game::Animation>();
    auto b = std::make_shared<Track>("B$2");
    b->add_child(std::make_shared<Track>("I"), 0.0f);
    // An unnamed child track is skipped with everything under it.
    auto unnamed = std::make_shared<Track>("");
    unnamed->add_child(std::make_shared<Track>("K"), 0.0f);
    b->add_child(unnamed, 0.0f);
    animation->add_track(b);
    animation->add_track(std::make_shared<Track>("C$1"));
    // No control Q: no copy of it, but its child track still copies J-Q.
    auto q = std::make_shared<Track>("Q$3");
    q->add_child(std::make_shared<Track>("J"), 0.0f);
    animation->add_track(q);
    // A track without a $ asks for no copy.
    animation->add_track(std::make_shared<Track>("plain"));
    base_game::AnimationInstance instance(animation);

    // Set before the copies are made, so the copy of B must take over the current colour and not
    // that of the scene item.
    layered.find("B")->set_colour({1, 1, 1, 0.25f});
    layered.instantiate_animation_copies(instance);
    // Four copies join the five originals, each directly before its source. K-B has none because
    // its track hangs under the unnamed one, and C$1 stands before "C -x", which was found by its
    // suffix.
    const std::vector<std::string> expected = {"B$2", "B", "I-B$2", "I-B", "K-B", "C$1", "C -x", "J-Q$3", "J-Q"};
    EXPECT_EQ(child_names(), expected);
    ASSERT_EQ(layered.controls().size(), 9u);
    // In the control list the copies follow the five originals, so the first copy has index 5.
    EXPECT_EQ(layered.controls()[5]->name(), "B$2");
    EXPECT_EQ(layered.find("B$2")->colour().a, 0.25f);
    EXPECT_NE(layered.find("B$2"), layered.find("B"));
    EXPECT_TRUE(layered.find("I-B$2")->masked_renderable());

    // A second run finds the copies already there and must add nothing.
    layered.instantiate_animation_copies(instance);
    EXPECT_EQ(layered.controls().size(), 9u);
    EXPECT_EQ(child_names(), expected);
}

TEST_F(Layered, DetachAllTakesEveryControlOutOfItsParent) {
    auto scene = std::make_shared<UISceneDescription>();
    scene->add_item(item("a"));
    scene->add_item(item("b"));
    LayeredControls layered(ui.get(), parent.get(), scene);
    // A sibling that LayeredControls did not create has to stay in the parent.
    auto other = std::make_shared<BaseControl>("other", nullptr);
    parent->add_child(other);
    layered.detach_all();
    EXPECT_EQ(child_names(), std::vector<std::string>{"other"});
    EXPECT_FALSE(layered.controls()[0]->parent());
    // Detaching empties the parent but not the list, so the controls stay alive and can still be
    // reached.
    EXPECT_EQ(layered.controls().size(), 2u);
    // Controls that no longer have a parent must not upset a second call.
    layered.detach_all();
}

TEST_F(Layered, BrandingTexturesComeFromTheirOwnType) {
    // The same recording context serves this type too, so its list shows which branding names were
    // looked up.
    resources->set_context(resource_manager::ScreenBranding, scene_textures);
    scene_textures->available.insert("logo.png");
    auto logo = base_game::get_screen_branding_texture("logo.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->id().type, resource_manager::ScreenBranding);
    EXPECT_FALSE(base_game::get_screen_branding_texture("none.png"));
    EXPECT_FALSE(base_game::get_screen_branding_texture(""));
    // The empty name never reaches the context, while the missing one does.
    EXPECT_EQ(scene_textures->requests, (std::vector<std::string>{"logo.png", "none.png"}));
}

} // namespace
