// The previews of a stored game as the player sees them, and the wallpaper
// pictures as their callback receives them, drawn through the real plug-in
// from the program's data against reference pictures.
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/city_built_area.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/previews/CityPreviewScreen.h"
#include "cells_game/previews/HeroPreviewScreen.h"
#include "cells_game/previews/wallpaper_file.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/image/Image.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface_pc/Window.h"
#include "kx/xml_parser/XMLNode.h"
#include "platform/desktop/BackgroundDesktop.h"
#include "platform/desktop/RecordingDesktop.h"
#include "platform/window/NativeWindow.h"

#include "../../city_model/support/city_fixtures.h"
#include "../../menus/golden/golden_application.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using namespace kx::cells_game;

void expect_golden(const std::shared_ptr<kx::image::Image>& picture, const std::string& name) {
    kx::test_support::expect_golden_picture(
        picture, std::string(KX_TEST_SOURCE_DIR) + "/cells_game/previews/golden/data/" + name + ".png",
        std::string(KX_TEST_OUTPUT_DIR) + "/previews_" + name + ".png");
}

class PreviewsGolden : public ::testing::Test {
protected:
    // A folder of its own: ctest runs the cases side by side.
    kx::test_support::GoldenApplication golden{std::string("previews_golden_") +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name()};

    GameScreen& game() { return *golden.application().game_screen(); }
    kx::user_interface_pc::Window& window() { return *golden.application().window(); }

    // The new game of a hero or heroine as its snapshot, the draws seeded.
    std::shared_ptr<kx::xml_parser::XMLNode> snapshot(bool male) {
        game().hero()->is_male = male;
        game().hero()->reset();
        auto root = std::make_shared<kx::xml_parser::XMLNode>("game_data");
        game().write_snapshot_data(*root);
        kx::system_tools::seed_random(5);
        return root;
    }
    // The picture a wallpaper press hands its callback at the next turn.
    std::shared_ptr<kx::image::Image> wallpaper_picture() {
        std::shared_ptr<kx::image::Image> delivered;
        game().capture_callback = [&delivered](const std::shared_ptr<kx::image::Image>& picture) {
            delivered = picture;
        };
        golden.application().tick();
        return delivered;
    }
};

TEST_F(PreviewsGolden, CityPreviewAfterItsScrollAndItsWallpaper) {
    ASSERT_TRUE(golden.started());
    auto preview = std::make_shared<CityPreviewScreen>(&game(), snapshot(true));
    for (int i = 0; i < 25; ++i) preview->update(0.1f);
    // Its opening scroll alone brings the new game's city into the view.
    expect_golden(window().render_to_image(preview), "city_preview");
    preview->on_wallpaper();
    expect_golden(wallpaper_picture(), "city_wallpaper");
}

// A town with a mine far off on the rock is wider than the view: its preview
// opens on the houses, not on the grass between them and the mine.
TEST_F(PreviewsGolden, ATownWiderThanTheViewOpensWhereItsBuildingsGather) {
    ASSERT_TRUE(golden.started());
    game().hero()->reset();
    kx::cells_game::City& city = *game().hero()->city;
    const struct {
        const char* kind;
        int32_t x, y, orientation;
    } plots[] = {{"house", 47, 5, 1}, {"tree_olive", 49, 4, 0}, {"house", 53, 4, 1}, {"mill", 53, 7, 1},
                 {"well", 50, 8, 0}, {"mine", 32, 37, 0}};
    for (const auto& plot : plots)
        city.mark_footprint(*kx::cells_game::test::place(city, plot.kind, 0, plot.x, plot.y, plot.orientation));
    auto root = std::make_shared<kx::xml_parser::XMLNode>("game_data");
    game().write_snapshot_data(*root);
    auto preview = std::make_shared<CityPreviewScreen>(&game(), root);
    for (int i = 0; i < 25; ++i) preview->update(0.1f);
    game().hero()->reset();
    const auto& placed = preview->ground->world_transform();
    const kx::mathematics::Vector2f ground(placed(3, 0), placed(3, 1));
    size_t seen = 0;
    for (const auto& building : preview->layout.buildings) {
        kx::mathematics::Vector2f low(1e9f, 1e9f), high(-1e9f, -1e9f);
        kx::cells_game::grow_building_box(low, high, *building);
        const std::string kind = building->state ? building->state->name : "";
        if (low.x > high.x || kind == "mine" || kind == "statue") continue;
        ++seen;
        const kx::mathematics::Vector2f middle = (low + high) * 0.5f + ground;
        EXPECT_TRUE(middle.x >= 0.0f && middle.x < 1024.0f && middle.y >= 0.0f && middle.y < 768.0f)
            << kind << " stands at " << middle.x << ", " << middle.y << ", off the view";
    }
    EXPECT_EQ(seen, 5u);
}

// The figure's surroundings as drawn: no shelf plank shows just beside the figure at
// the plank's height (a plank there runs through the figure), and below its feet a
// stand stands out from the backdrop beside it.
kx::mathematics::Vector2f drawn_at(const kx::user_interface::BaseControl& control) {
    const auto& m = const_cast<kx::user_interface::BaseControl&>(control).world_transform();
    return kx::mathematics::Vector2f(m(3, 0), m(3, 1));
}

void expect_figure_stands_clear(const HeroPreviewScreen& preview, const kx::image::Image& picture) {
    const auto host = preview.portrait_layers ? preview.portrait_layers->find("hero -c") : nullptr;
    ASSERT_TRUE(host);
    const float left = drawn_at(*host).x, top = drawn_at(*host).y;
    const int centre = static_cast<int>(left + host->size().x / 2.0f);
    const int feet = static_cast<int>(top + host->size().y);
    auto at = [&](int x, int y) {
        return &picture.pixels()[static_cast<size_t>(((picture.height() - 1 - y) * picture.width() + x) * 4)];
    };
    auto lum = [](const uint8_t* p) {
        auto c = [](uint8_t v) {
            const float f = v / 255.0f;
            return f <= 0.03928f ? f / 12.92f : std::pow((f + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * c(p[0]) + 0.7152f * c(p[1]) + 0.0722f * c(p[2]);
    };
    auto apart = [](const uint8_t* a, const uint8_t* b) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a[k]) - int(b[k])));
        return d;
    };
    for (const auto& child : preview.background->children()) {
        if (child->name().rfind("shelf", 0) != 0 || !child->is_visible()) continue;
        const int row = static_cast<int>(drawn_at(*child).y + child->size().y / 2.0f);
        if (row < top || row >= feet) continue;
        // The figure reaches some 62 pixels either side of its middle; there, a plank would
        // show as a band set off from what lies just above it.
        const int above = row - static_cast<int>(child->size().y);
        for (const int x : {centre - 68, centre + 68})
            EXPECT_LT(apart(at(x, row), at(x, above)), 16) << child->name() << " shows beside the figure at " << x << ", " << row;
    }
    const float stand = lum(at(centre, feet + 4)), beside = lum(at(centre - 150, feet + 4));
    const float ratio = (std::max(stand, beside) + 0.05f) / (std::min(stand, beside) + 0.05f);
    EXPECT_GT(ratio, 2.0f) << "the stand under the feet hardly shows";
}

// The wallpaper has no title: its portrait frame stands in the middle of the
// picture's height, not under an empty band. The frame's top and bottom lines
// are found down a column clear of the niche, the plinth and the trophies,
// where only the frame is bright.
void expect_portrait_centred(const kx::image::Image& picture) {
    const int x = picture.width() * 62 / 100;
    int first = -1, last = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const uint8_t* p = &picture.pixels()[static_cast<size_t>(((picture.height() - 1 - y) * picture.width() + x) * 4)];
        if (p[0] + p[1] + p[2] < 400) continue;
        if (first < 0) first = y;
        last = y;
    }
    ASSERT_GE(first, 0) << "no frame down column " << x;
    const int above = first, below = picture.height() - 1 - last;
    EXPECT_LE(std::abs(above - below), 6) << "the frame stands " << above << " px from the top, " << below
                                          << " px from the bottom";
}

TEST_F(PreviewsGolden, HeroAndHeroinePreviewsAndTheirWallpapers) {
    ASSERT_TRUE(golden.started());
    for (const bool male : {true, false}) {
        const std::string who = male ? "hero" : "heroine";
        auto preview = std::make_shared<HeroPreviewScreen>(&game(), snapshot(male));
        preview->update(0.0f);
        const auto picture = window().render_to_image(preview);
        ASSERT_TRUE(picture);
        expect_figure_stands_clear(*preview, *picture);
        expect_golden(picture, who + "_preview");
        preview->on_wallpaper();
        const auto wallpaper = wallpaper_picture();
        ASSERT_TRUE(wallpaper);
        expect_portrait_centred(*wallpaper);
        expect_golden(wallpaper, who + "_wallpaper");
    }
}

// A recording desktop whose calls outlive it.
class SharedRecordingDesktop : public platform::desktop::RecordingDesktop {
public:
    explicit SharedRecordingDesktop(std::vector<std::string>& out) : out_(out) {}
    ~SharedRecordingDesktop() override { out_.insert(out_.end(), calls.begin(), calls.end()); }

private:
    std::vector<std::string>& out_;
};

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Wallpaper presses of player "p1" with a recording desktop, never the real one.
class WallpaperRequests : public PreviewsGolden {
protected:
    void SetUp() override {
        if (!golden.started()) return;
        set_wallpaper_desktop_factory([this] { return std::make_unique<SharedRecordingDesktop>(calls); });
        game().hero()->account_id = "p1";
    }
    void TearDown() override { set_wallpaper_desktop_factory(nullptr); }

    // How many times the desktop was told to apply a picture (once its tool has run).
    long applied() const {
        platform::desktop::wait_for_background_desktop();
        return std::count(calls.begin(), calls.end(), std::string("system_parameters_info 20 0 null 3"));
    }
    static std::filesystem::path find_file(const std::string& name) {
        const std::filesystem::path home = std::getenv("XDG_DATA_HOME");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
            if (entry.path().filename() == name) return entry.path();
        return std::filesystem::path();
    }

    std::vector<std::string> calls;
};

// The press only leaves a request; the next main-loop turn takes it once.
TEST_F(WallpaperRequests, WallpaperPressesAreTakenOnceAtTheNextTurn) {
    ASSERT_TRUE(golden.started());
    const auto saved = snapshot(true);
    auto preview = std::make_shared<CityPreviewScreen>(&game(), saved);

    // Two presses in one frame: one picture, one desktop change.
    preview->on_wallpaper();
    preview->on_wallpaper();
    EXPECT_TRUE(game().has_capture_request());
    EXPECT_TRUE(find_file("p1_city_wallpaper.bmp").empty());
    golden.application().tick();
    golden.application().tick();
    const std::filesystem::path city = find_file("p1_city_wallpaper.bmp");
    ASSERT_FALSE(city.empty());
    EXPECT_EQ(std::filesystem::file_size(city), 2359350u);
    EXPECT_EQ(applied(), 1);
    EXPECT_FALSE(game().has_capture_request());

    // A second press writes the picture again over whatever stood there.
    std::ofstream(city, std::ios::binary) << "old";
    preview->on_wallpaper();
    golden.application().tick();
    EXPECT_EQ(std::filesystem::file_size(city), 2359350u);
    EXPECT_EQ(applied(), 2);

    // A write that fails keeps the old picture whole and changes no setting.
    const std::string before = file_bytes(city);
    std::filesystem::create_directories(city.string() + ".tmp/blocked");
    preview->on_wallpaper();
    golden.application().tick();
    EXPECT_EQ(file_bytes(city), before);
    EXPECT_EQ(applied(), 2);

    // The hero's picture beside the city's.
    auto hero = std::make_shared<HeroPreviewScreen>(&game(), saved);
    hero->on_wallpaper();
    golden.application().tick();
    const std::filesystem::path portrait = find_file("p1_hero_wallpaper.bmp");
    ASSERT_FALSE(portrait.empty());
    EXPECT_EQ(std::filesystem::file_size(portrait), 1898550u);
    EXPECT_TRUE(std::filesystem::exists(city));
    EXPECT_EQ(applied(), 3);
}

// A press while the window is inactive waits, the game standing still, until
// the window is active again; then it is taken once.
TEST_F(WallpaperRequests, AnInactiveWindowsPressWaitsForItsReturn) {
    ASSERT_TRUE(golden.started());
    const auto focus = [this](Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.windowID = window().native_window()->id();
        SDL_PushEvent(&event);
    };
    auto preview = std::make_shared<CityPreviewScreen>(&game(), snapshot(true));
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    preview->on_wallpaper();
    bool updated = false;
    game().add_running_delayed_action([&updated] { updated = true; }, 0.0f);
    for (int i = 0; i < 3; ++i) golden.application().tick();
    EXPECT_TRUE(game().has_capture_request());
    EXPECT_FALSE(updated);
    EXPECT_TRUE(find_file("p1_city_wallpaper.bmp").empty());
    EXPECT_EQ(applied(), 0);

    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    golden.application().tick();
    golden.application().tick();
    EXPECT_TRUE(updated);
    EXPECT_FALSE(game().has_capture_request());
    EXPECT_FALSE(find_file("p1_city_wallpaper.bmp").empty());
    EXPECT_EQ(applied(), 1);
}

// The desktop's tool can hang for seconds: the game goes on drawing meanwhile.
TEST_F(WallpaperRequests, AHangingDesktopToolHoldsNoFrameBack) {
    ASSERT_TRUE(golden.started());
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, open = false, timed_out = false;
    };
    class HangingDesktop : public platform::desktop::RecordingDesktop {
    public:
        explicit HangingDesktop(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
        bool system_parameters_info(uint32_t, uint32_t, const void*, uint32_t) override {
            std::unique_lock<std::mutex> lock(gate_->mutex);
            gate_->entered = true;
            gate_->changed.notify_all();
            gate_->timed_out = !gate_->changed.wait_for(lock, std::chrono::seconds(10), [this] { return gate_->open; });
            return true;
        }

    private:
        std::shared_ptr<Gate> gate_;
    };
    auto gate = std::make_shared<Gate>();
    set_wallpaper_desktop_factory([gate] { return std::make_unique<HangingDesktop>(gate); });
    auto preview = std::make_shared<CityPreviewScreen>(&game(), snapshot(true));
    preview->on_wallpaper();
    golden.application().tick();
    EXPECT_FALSE(find_file("p1_city_wallpaper.bmp").empty()) << "the picture is written before the tool runs";
    {
        std::unique_lock<std::mutex> lock(gate->mutex);
        ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate->entered; }));
    }
    int frames = 0;
    for (int i = 0; i < 3; ++i) {
        game().add_running_delayed_action([&frames] { ++frames; }, 0.0f);
        golden.application().tick();
    }
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        EXPECT_FALSE(gate->timed_out) << "the tool ran on the UI thread";
        gate->open = true;
    }
    gate->changed.notify_all();
    EXPECT_EQ(frames, 3);
    platform::desktop::wait_for_background_desktop();
    EXPECT_FALSE(gate->timed_out);
}

} // namespace
