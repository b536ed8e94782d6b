/*
 * Drives the whole game flow: start-up, each change of main screen, the dispatch of game phases to
 * the kept city, and the reset, saving and loading of the game in memory. A go_to_ method hands
 * request_change a load_ step, run on a loader thread, and an on_..._loaded step, queued back to
 * put the result on view. The kept_ members hold screens between those steps, and the join at the
 * start of each closing step makes the loader's writes visible to it. Hero, levels, progress and
 * scenarios are shared by all screens, while written_game_ holds the text of the game last read or
 * written.
 */
#include "cells_game/game_flow/GameScreen.h"

#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/screen_kit/KeptCityScreen.h"
#include "cells_game/city_dialogs/InfoDialogs.h"
#include "cells_game/game_flow/FastLoadingScreen.h"
#include "cells_game/player/GameConfig.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/player/game_data.h"
#include "cells_game/player/progression.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/player/game_resources.h"
#include "cells_game/screen_kit/unsigned_text.h"
#include "cells_game/menus/CabinetScreen.h"
#include "cells_game/menus/HiscoresScreen.h"
#include "cells_game/menus/IntroScreen.h"
#include "cells_game/menus/LoadingScreen.h"
#include "cells_game/menus/MainMenuScreen.h"
#include "cells_game/menus/MapScreen.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/menus/OptionsScreen.h"
#include "cells_game/menus/ShopScreen.h"
#include "cells_game/menus/NewSplashScreen.h"
#include "cells_game/minigames/LinesLevelScreen.h"
#include "cells_game/minigames/RemoveEmLevelScreen.h"
#include "cells_game/minigames/minigame_screens.h"
#include "cells_game/minigames/QuestLevelScreen.h"
#include "cells_game/previews/CityPreviewScreen.h"
#include "cells_game/previews/HeroPreviewScreen.h"

#include "kx/Exception.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/temporary_file.h"
#include "kx/base_game/MusicThemeManager.h"
#include "kx/base_game/music_themes.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/render_system/RenderContext.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/resource_manager/SegmentSizeResource.h"
#include "kx/system_tools/random.h"
#include "kx/system_tools/text.h"
#include "kx/system_tools/widen.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"
#include "platform/process/MessageBox.h"

#include <algorithm>

namespace kx {
namespace cells_game {

namespace {

// Slept after each frame while a job runs: 1000 / 28 = 35.7, so the main loop stays below 36
// frames a second and leaves processor time to the loader.
constexpr uint32_t kLoaderFrameSleepMs = 28;

// Shared by all GameScreen objects. Raised before a thread is created and lowered after its job
// returns, so a job still waiting for a core is counted too.
std::atomic<int> g_game_screen_loader_jobs{0};

// Null for an absent context or render context, which turns LoadingContext into a no-op. The
// device stays owned by the render context.
graphics::GraphicsDevice* device_of(user_interface::UserInterfaceContext* context) {
    if (!context || !context->render_context()) return nullptr;
    return context->render_context()->device().get();
}

// The device's "loading" context is current for the life of the object.
class LoadingContext {
public:
    explicit LoadingContext(user_interface::UserInterfaceContext* context) : device_(device_of(context)) {
        if (device_) device_->make_context_current("loading");
    }
    ~LoadingContext() {
        if (device_) device_->release_current_context();
    }
    // Two copies would release the device's current context twice.
    LoadingContext(const LoadingContext&) = delete;
    LoadingContext& operator=(const LoadingContext&) = delete;

private:
    graphics::GraphicsDevice* device_;
};

std::wstring text_of(const Exception& error) { return system_tools::from_utf8(error.message().to_string()); }

void require_document(const std::string& name) {
    if (!xml_parser::common_xml_file(name)) {
        KX_THROW_UNREACHABLE("The game data lacks \"" + name + "\"");
    }
}

// localtime_r fills the caller's own buffer, where localtime shares a static one between threads.
// This is the default behind the replaceable local_time hook.
std::tm local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The profile file being read or written, or empty.
std::shared_ptr<base_game::Profile> current_profile() {
    auto provider = base_game::ProfilesManagerProvider::instance();
    return provider && provider->manager() ? provider->manager()->current_profile() : nullptr;
}

// The key the profiles list gave the current profile when it made its file:
// "profile_" and the counter after it, one more than the file's number
// ("profile_0.profile" was made with the key "profile_1").
std::string current_profile_key() {
    std::shared_ptr<base_game::Profile> profile = current_profile();
    // The name is checked first because std::stoll throws on text without digits.
    if (!profile || !base_game::is_profile_file_name(profile->id().name)) return {};
    const std::string& file = profile->id().name;
    // Cuts off the 8 characters of "profile_" and the 8 of ".profile": "profile_12.profile" has 18
    // characters, which leaves the 2 of "12", and the key becomes "profile_13".
    const std::string digits = file.substr(8, file.size() - 8 - std::string(".profile").size());
    return "profile_" + std::to_string(std::stoll(digits) + 1);
}

// The name of the player being selected or read: the first of the list.
std::wstring current_profile_name() {
    auto provider = base_game::ProfilesManagerProvider::instance();
    return provider && provider->manager() ? provider->manager()->profile_name(0) : std::wstring();
}

// Saving is held off while a scenario phase runs; a game in memory that is
// whole again (new, reset or read) may be saved from the menus.
void enable_saving() {
    // The mutex is recursive, so a caller that already holds it can come through here without
    // blocking itself.
    std::lock_guard<std::recursive_mutex> lock(base_game::ProfilesManagerProvider::save_mutex());
    auto provider = base_game::ProfilesManagerProvider::instance();
    if (provider && provider->manager()) provider->manager()->set_save_enabled(true);
}

} // namespace

void seed_thread_random() { system_tools::seed_random(system_tools::start_random_seed()); }

// Hero and levels manager are created here because later steps use both without a null check, from
// the first loader job on.
GameScreen::GameScreen(user_interface::UserInterfaceContext* context, float width, float height)
    : base_game::BaseGameScreen(context, "game screen") {
    set_size(mathematics::Vector2f(width, height));
    if (context && context->cursor_manager()) context->cursor_manager()->set_cursor("default.cur");
    require_document("game.xml");
    local_time = local_now;
    hero_ = std::make_shared<Hero>();
    levels_manager_ = std::make_shared<LevelsManager>();
    levels_manager_->load(xml_parser::common_xml_file("levels.xml"));
}

GameScreen::~GameScreen() {
    // The manager may hold the overlay longer than this screen lives, and the hook captures this,
    // so it is emptied before anything else goes.
    if (kept_fast_loading_screen) kept_fast_loading_screen->on_left = nullptr;
    join_loader_thread();
    // Only a loader thread that let the last hold on the screen go is left: it cannot wait for itself.
    for (std::thread& own : loader_threads_) own.detach();
}

// Queued so that the splash is not pushed while the manager is still attaching this screen.
void GameScreen::on_manager_attached(base_game::BaseScreensManager*) {
    add_running_delayed_action([this] { show_splash(); }, 0.0f);
}

void GameScreen::on_update(float dt) { base_game::BaseGameScreen::on_update(dt); }

void GameScreen::show_splash() {
    auto splash = std::make_shared<NewSplashScreen>(this);
    splash->on_end = [this] { show_loading_screen(); };
    manager()->push_screen(splash);
}

// The screen is kept before its job is queued, as load_start_screens reads kept_loading_screen to
// report progress.
void GameScreen::show_loading_screen() {
    kept_loading_screen = std::make_shared<LoadingScreen>(this);
    manager()->switch_screen(kept_loading_screen);
    kept_loading_screen->add_delayed_action([this] { start_loader_thread([this] { load_start_screens(); }); }, 0.0f);
}

// The body of the first loader job. Both catch clauses end in a queued fail, since an exception
// that leaves a thread's function would end the program.
void GameScreen::load_start_screens() {
    LoadingContext loading(context());
    try {
        std::shared_ptr<resource_manager::SegmentSizeResource> segment = resource_manager::segment_size_resource("default");
        // Without a size resource the expected size is 0, and the progress callback passes that on
        // as it is.
        const uint32_t expected = segment ? segment->value() : 0;
        // Weakly: the manager keeps closed groups, callback included, after the screen goes.
        std::weak_ptr<LoadingScreen> weak_screen = kept_loading_screen;
        resource_manager::ScopedResourceGroup group("default", [weak_screen, expected](uint32_t loaded) {
            if (auto screen = weak_screen.lock()) screen->set_progress(loaded, expected);
        });
        {
            // The dialog lives for this block alone: it is there to load its scenes while the
            // "default" group is open, and it is gone before the main menu is built.
            ScenarioDialogControl preload("preload", this);
            preload.preload_scenes();
        }
        kept_main_menu_screen = std::make_shared<MainMenuScreen>(this);
        base_game::preload_profiles_manager();
        // On this thread: under the save lock, as a save from the main thread reads the switch.
        enable_saving();
        // Queued last, when the menu, the profiles and the save switch are ready, because
        // on_start_screens_loaded puts the menu on view at once.
        add_running_delayed_action([this] { on_start_screens_loaded(); }, 0.0f);
    } catch (const Exception& error) {
        const std::wstring text = text_of(error);
        add_running_delayed_action([this, text] { fail(text); }, 0.0f);
    } catch (const std::exception& error) {
        const std::wstring text = system_tools::from_utf8(error.what());
        add_running_delayed_action([this, text] { fail(text); }, 0.0f);
    }
}

void GameScreen::on_start_screens_loaded() {
    // Waiting here makes the loader's write of kept_main_menu_screen visible and ends its use of
    // the loading screen before that is let go.
    join_loader_thread();
    kept_loading_screen.reset();
    base_game::play_music_theme("themes/mainmenu_theme_ex.ogg");
    manager()->switch_screen(kept_main_menu_screen);
}

// then_city travels with the intro to its end: a new game passes true and goes on to the city,
// otherwise the main menu follows.
void GameScreen::go_to_intro(bool then_city) {
    request_change(
        [this, then_city] {
            auto intro = std::make_shared<IntroScreen>(this);
            intro->on_finished = [this, then_city] { on_intro_finished(then_city); };
            kept_intro_screen = intro;
            return Screen(intro);
        },
        [this](const Screen& intro) {
            manager()->switch_screen(intro);
            kept_main_menu_screen.reset();
            base_game::play_music_theme("themes/intro_theme.ogg");
        },
        false);
}

void GameScreen::on_intro_finished(bool then_city) {
    kept_intro_screen.reset();
    if (then_city) go_to_city();
    else go_to_main_menu();
}

void GameScreen::go_to_main_menu() {
    // The theme starts at once, before the overlay is up; the other changes start theirs when the
    // built screen is put on view.
    base_game::play_music_theme("themes/mainmenu_theme_ex.ogg");
    request_change(
        [this] {
            kept_main_menu_screen = std::make_shared<MainMenuScreen>(this);
            return kept_main_menu_screen;
        },
        [this](const Screen& menu) {
            manager()->switch_screen(menu);
            // With the kept city gone, the next show_city or return_to_city builds a new one from
            // the city model through go_to_city.
            kept_city_screen.reset();
            kept_intro_screen.reset();
        },
        false);
}

// An overlay built directly on the calling thread, without a loader job, so change_in_progress_
// plays no part here.
void GameScreen::show_options() {
    if (manager()) manager()->push_overlay(std::make_shared<OptionsScreen>(this));
}

void GameScreen::go_to_map() {
    request_change([this] { return load_map(); }, [this](const Screen& map) { on_map_loaded(map); }, false);
}

GameScreen::Screen GameScreen::load_map() { return std::make_shared<MapScreen>(this); }

void GameScreen::on_map_loaded(const Screen& map) {
    manager()->switch_screen(map);
    base_game::play_music_theme("themes/mainmenu_theme_ex.ogg");
}

void GameScreen::go_to_cabinet() {
    request_change([this] { return load_cabinet(); }, [this](const Screen& cabinet) { on_cabinet_loaded(cabinet); },
                   false);
}

GameScreen::Screen GameScreen::load_cabinet() { return std::make_shared<CabinetScreen>(this); }

void GameScreen::on_cabinet_loaded(const Screen& cabinet) {
    kept_main_menu_screen.reset();
    manager()->switch_screen(cabinet);
    base_game::play_music_theme("themes/shop_theme.ogg");
}

void GameScreen::show_artefact_description(uint32_t index, bool design_size) {
    request_change([this, index, design_size] { return load_artefact_description(index, design_size); },
                   [this](const Screen& dialog) { on_artefact_description_loaded(dialog); }, false);
}

GameScreen::Screen GameScreen::load_artefact_description(uint32_t index, bool design_size) {
    return std::make_shared<ArtefactDescriptionDialog>(this, static_cast<int32_t>(index), design_size);
}

void GameScreen::on_artefact_description_loaded(const Screen& dialog) {
    // The dialog goes over the current screen instead of replacing it, so the loading overlay has
    // to be popped by hand. It goes first: after the push, the pop would take the dialog.
    manager()->pop_overlay();
    manager()->push_overlay(dialog);
}

void GameScreen::start_new_game() {
    reset_game();
    // Must follow reset_game, which sets the same flag to false in reset_game_state.
    hero_->progress = true;
    go_to_intro(true);
}

void GameScreen::continue_game() { go_to_city(); }

void GameScreen::go_to_city() {
    request_change([this] { return load_city(); }, [this](const Screen& city) { on_city_loaded(city); }, false);
}

// Runs on the loader thread. The city is kept only after it has been rebuilt, so when the rebuild
// throws, kept_city_screen still holds what it held before.
GameScreen::Screen GameScreen::load_city() {
    auto city = std::make_shared<CityScreen>(this);
    city->rebuild_from_city();
    kept_city_screen = city;
    return city;
}

// The argument is not needed, as load_city has already stored the same screen in kept_city_screen.
// The phase handler is queued after the switch, so it plays on a city that is on view.
void GameScreen::on_city_loaded(const Screen&) {
    kept_main_menu_screen.reset();
    kept_intro_screen.reset();
    show_city();
    dispatch_game_phase();
}

// Passes true, as the quest level does, so the profiles are saved before the overlay covers the
// old screen. The other changes pass false.
void GameScreen::go_to_cells_level() {
    request_change([this] { return load_cells_level(); },
                   [this](const Screen& level) { on_cells_level_loaded(level); }, true);
}

GameScreen::Screen GameScreen::load_cells_level() {
    return std::make_shared<BaseCellsLevelScreen>(levels_manager_->current_level(), this);
}

void GameScreen::on_cells_level_loaded(const Screen& level) {
    manager()->switch_screen(level);
    kept_main_menu_screen.reset();
    kept_intro_screen.reset();
    base_game::play_music_theme("themes/cells_level_theme.ogg");
}

// Without a kept city this starts a build whose closing step calls show_city again. By then
// load_city has set the pointer, so the round happens once.
void GameScreen::show_city() {
    if (!kept_city_screen) {
        go_to_city();
        return;
    }
    manager()->switch_screen(kept_city_screen);
    base_game::play_music_theme_pair("themes/city_0_theme.ogg", "themes/city_1_theme.ogg");
}

void GameScreen::go_to_city_preview(const std::shared_ptr<xml_parser::XMLNode>& saved_city) {
    request_change([this, saved_city] { return load_city_preview(saved_city); },
                   [this](const Screen& preview) { on_preview_loaded(preview); }, false);
}

// A null node gives a null screen. run_change_job then takes the overlay away without a message,
// since nothing was thrown, and the current screen stays.
GameScreen::Screen GameScreen::load_city_preview(const std::shared_ptr<xml_parser::XMLNode>& saved_city) {
    return saved_city ? std::make_shared<CityPreviewScreen>(this, saved_city) : nullptr;
}

void GameScreen::go_to_hero_preview(const std::shared_ptr<xml_parser::XMLNode>& saved_hero) {
    request_change([this, saved_hero] { return load_hero_preview(saved_hero); },
                   [this](const Screen& preview) { on_preview_loaded(preview); }, false);
}

GameScreen::Screen GameScreen::load_hero_preview(const std::shared_ptr<xml_parser::XMLNode>& saved_hero) {
    return saved_hero ? std::make_shared<HeroPreviewScreen>(this, saved_hero) : nullptr;
}

// Pushed rather than switched, so the screen that asked for the preview stays beneath it; the
// loading overlay is therefore popped here.
void GameScreen::on_preview_loaded(const Screen& preview) {
    manager()->pop_overlay();
    manager()->push_screen(preview);
}

// Differs from show_city in saving the profiles first and in popping a music theme instead of
// starting the city pair. Neither of the two dispatches the game phase.
void GameScreen::return_to_city() {
    if (!kept_city_screen) {
        go_to_city();
        return;
    }
    if (auto provider = base_game::ProfilesManagerProvider::instance()) provider->save();
    base_game::MusicThemeManager::instance().pop();
    manager()->switch_screen(kept_city_screen);
}

void GameScreen::go_to_minigame(const std::string& kind, uint32_t level) {
    start_minigame(progress_);
    // A game that cannot be built returns at once: a story waiting on it goes on.
    request_change([this, kind, level] { return load_minigame(kind, level); },
                   [this](const Screen& screen) { on_minigame_loaded(screen); }, false, [this] {
                       // Runs when the build gave no screen. The cast yields null without a kept
                       // city, and the phase's actions go on only if take_minigame_return says
                       // that a return was due.
                       const auto city = std::dynamic_pointer_cast<CityScreen>(kept_city_screen);
                       if (city && city->take_minigame_return()) city->run_actions(city->current_phase());
                   });
}

GameScreen::Screen GameScreen::load_minigame(const std::string& kind, uint32_t level) {
    return build_minigame_screen(kind, this, level);
}

void GameScreen::on_minigame_loaded(const Screen& screen) {
    manager()->switch_screen(screen);
    base_game::play_music_theme("themes/minigame_theme.ogg");
}

void GameScreen::go_to_removeem_level() {
    request_change([this]() -> Screen { return std::make_shared<RemoveEmLevelScreen>(this); },
                   [this](const Screen& screen) {
                       manager()->switch_screen(screen);
                       base_game::play_music_theme("themes/cells_level_theme.ogg");
                   },
                   false);
}

void GameScreen::go_to_lines_level() {
    request_change([this]() -> Screen { return std::make_shared<LinesLevelScreen>(this); },
                   [this](const Screen& screen) {
                       manager()->switch_screen(screen);
                       base_game::play_music_theme("themes/cells_level_theme.ogg");
                   },
                   false);
}

void GameScreen::go_to_shop(bool trophies_tab) {
    // The flag is captured by value because the builder runs later, on another thread, when this
    // call has long returned.
    request_change([this, trophies_tab] { return load_shop(trophies_tab); },
                   [this](const Screen& shop) { on_shop_loaded(shop); }, false);
}

GameScreen::Screen GameScreen::load_shop(bool trophies_tab) { return std::make_shared<ShopScreen>(this, trophies_tab); }

void GameScreen::on_shop_loaded(const Screen& shop) {
    manager()->switch_screen(shop);
    base_game::play_music_theme("themes/shop_theme.ogg");
}

void GameScreen::go_to_quest_level() {
    request_change([this] { return load_quest_level(); },
                   [this](const Screen& level) { on_quest_level_loaded(level); }, true);
}

GameScreen::Screen GameScreen::load_quest_level() { return std::make_shared<QuestLevelScreen>(this); }

void GameScreen::on_quest_level_loaded(const Screen& level) {
    manager()->switch_screen(level);
    base_game::play_music_theme("themes/quest_level_theme.ogg");
}

void GameScreen::on_close_request() {
    if (auto provider = base_game::ProfilesManagerProvider::instance()) provider->save();
    if (quit_hook) quit_hook();
}

// The account is reset before the new id is set. An empty key is replaced by the one worked out
// from the current profile's file name.
void GameScreen::on_profile_created(const std::string& key) {
    hero_->reset_account();
    hero_->set_account_id(key.empty() ? current_profile_key() : key);
    if (std::shared_ptr<base_game::Profile> profile = current_profile()) profile->set_game_data_valid(true);
}

// Null when no city is kept, so callers test the result before each use.
std::shared_ptr<KeptCityScreen> GameScreen::kept_city() const {
    return std::dynamic_pointer_cast<KeptCityScreen>(kept_city_screen);
}

// Picks the handler now but calls it from the queue: a phase that changes in between does not
// change the call. With no kept city, or in the unknown phase, nothing is queued.
void GameScreen::dispatch_game_phase() {
    std::shared_ptr<KeptCityScreen> city = kept_city();
    if (!city) return;
    void (KeptCityScreen::*handler)() = nullptr;
    switch (progress_.phase()) {
    case GamePhase::level_in: handler = &KeptCityScreen::on_level_in; break;
    case GamePhase::level_out: handler = &KeptCityScreen::on_level_out; break;
    case GamePhase::level_retry: handler = &KeptCityScreen::on_level_retry; break;
    case GamePhase::unknown: return;
    }
    // Held weakly, so a city dropped before the action runs is not kept alive by it, and the call
    // is then skipped.
    std::weak_ptr<KeptCityScreen> weak = city;
    add_running_delayed_action(
        [weak, handler] {
            if (std::shared_ptr<KeptCityScreen> screen = weak.lock()) ((*screen).*handler)();
        },
        0.0f);
}

// The handler is dispatched only when advance_to_next_level reports true; otherwise the city is
// told nothing.
void GameScreen::advance_after_level() {
    if (advance_to_next_level(*hero_, *levels_manager_, progress_)) dispatch_game_phase();
}

// The context and scenario together are the key. A known pair has its phase replaced in place, and
// a new pair is appended, so repeated calls for one pair add a single record.
void GameScreen::set_scenario_phase(const std::string& context, const std::string& scenario, const std::string& phase) {
    for (ScenarioRecord& record : scenarios) {
        if (record.context == context && record.scenario == scenario) {
            record.phase = phase;
            return;
        }
    }
    scenarios.push_back(ScenarioRecord{context, scenario, phase});
}

// An empty string stands for a pair that was not recorded, which looks the same as a pair recorded
// with an empty phase.
std::string GameScreen::scenario_phase(const std::string& context, const std::string& scenario) const {
    for (const ScenarioRecord& record : scenarios) {
        if (record.context == context && record.scenario == scenario) return record.phase;
    }
    return {};
}

void GameScreen::add_architect_prize(int32_t level, const std::string& building) {
    record_architect_prize(progress_, level, building);
}

// For the same player starting over: unlike on_game_data_reset, this does not clear the account,
// the identity, the profile marks or the list of completed cities itself.
void GameScreen::reset_game() {
    reset_game_state();
    // The game in memory is a valid game now: a profile whose file was damaged
    // may be written again.
    if (std::shared_ptr<base_game::Profile> profile = current_profile()) profile->set_game_data_valid(true);
    enable_saving();
}

void GameScreen::on_game_data_reset() {
    // The next player starts with a game of their own: nothing of the previous
    // player's hero, city, lists or account stays to be shown or saved under
    // the next name. The profile's validity stays as the profile set it, so a
    // damaged file is not written over.
    hero_->reset_account();
    hero_->reset_identity(current_profile_name());
    // With this text empty, keep_player_choices returns early while saving is held off, so the
    // previous player's game cannot be written under the next name.
    written_game_.clear();
    reset_game_state();
    progress_.profile_marks.clear();
    progress_.completed_cities.clear();
    enable_saving();
}

// The part common to both resets. Run and hero are reset before the kept city is rebuilt, so that
// the view is made from the new state.
void GameScreen::reset_game_state() {
    start_run(progress_);
    hero_->reset();
    // Given after the hero's reset, so that the reset cannot take them away again. Without a
    // configuration the hero starts without them.
    if (std::shared_ptr<GameConfig> config = GameConfig::instance()) hero_->give_start_bonuses(*config);
    hero_->progress = false;
    if (std::shared_ptr<KeptCityScreen> city = kept_city()) city->rebuild_from_city();
    levels_manager_->reset();
    scenarios.clear();
}

// Saves what the player has chosen even while a scenario phase holds saving off. With saving on,
// this is an ordinary save. Otherwise the half-played game must not reach the file, so the last
// written game goes out again with just the choices replaced.
void GameScreen::keep_player_choices() {
    auto provider = base_game::ProfilesManagerProvider::instance();
    if (!provider || !provider->manager()) return;
    // Held until the switch is back off: another thread that saves under this lock cannot find
    // saving enabled in the middle of a scenario.
    std::lock_guard<std::recursive_mutex> lock(base_game::ProfilesManagerProvider::save_mutex());
    base_game::ProfilesManager& profiles = *provider->manager();
    if (profiles.save_enabled()) {
        provider->save();
        return;
    }
    // No game has been read or written for this player yet, so there is no whole one to put the
    // choices into.
    if (written_game_.empty()) return;
    // save_game_data reads this flag to choose between the patched old game and the game in
    // memory. It is up only around this one save.
    writing_choices_ = true;
    profiles.set_save_enabled(true);
    provider->save();
    profiles.set_save_enabled(false);
    writing_choices_ = false;
}

std::shared_ptr<xml_parser::XMLNode> GameScreen::written_game_with_choices() const {
    // Unreadable text gives null, and save_game_data then goes on to its ordinary write.
    const std::shared_ptr<xml_parser::XMLNode> game = xml_parser::try_read_xml(written_game_);
    if (!game) return nullptr;
    // The list is a copy, so replacing children of the game inside the loop does not disturb the
    // iteration.
    const xml_parser::XMLNode::Children children = game->children();
    for (size_t i = 0; i < children.size(); ++i) {
        const xml_parser::XMLNode& old = *children[i];
        if (old.name() == "hero") {
            // A new node is filled attribute by attribute in the old order, with the three face
            // indices taken from the hero in memory. An index that the old node lacks is not
            // added.
            auto hero = std::make_shared<xml_parser::XMLNode>("hero");
            for (const auto& attribute : old.attributes()) {
                const std::string& name = attribute->name();
                if (name == "nose_index") hero->add_attribute_unsigned(name, static_cast<uint32_t>(hero_->nose_index));
                else if (name == "mouth_index")
                    hero->add_attribute_unsigned(name, static_cast<uint32_t>(hero_->mouth_index));
                else if (name == "eyes_index") hero->add_attribute_unsigned(name, static_cast<uint32_t>(hero_->eyes_index));
                else hero->add_attribute(name, attribute->value());
            }
            hero->set_children(old.children());
            game->set_child(i, hero);
        } else if (old.name() == "profile_marks") {
            // The marks are written anew from progress_ in full. This happens only where the old
            // game has such an element; none is added.
            auto marks = std::make_shared<xml_parser::XMLNode>("profile_marks");
            write_game_flags(*marks, "profile_mark", progress_.profile_marks);
            game->set_child(i, marks);
        }
    }
    return game;
}

// Fills the caller's node and keeps the same content as text in written_game_, which is the base
// for the next keep_player_choices.
void GameScreen::save_game_data(const std::shared_ptr<xml_parser::XMLNode>& game) {
    if (writing_choices_) {
        if (const std::shared_ptr<xml_parser::XMLNode> kept = written_game_with_choices()) {
            *game = *kept;
            // The patched game becomes the new base, so a second change of choices builds on the
            // first.
            written_game_.clear();
            xml_parser::write_xml(written_game_, *game);
            return;
        }
    }
    // A game reset for a player without a readable file takes that player's key.
    if (hero_->account_id.empty()) hero_->account_id = current_profile_key();
    write_game_data(*game, game_data_parts());
    written_game_.clear();
    xml_parser::write_xml(written_game_, *game);
}

void GameScreen::load_game_data(const std::shared_ptr<xml_parser::XMLNode>& game) {
    // The text is kept as it was read, so choices can be saved before the first full save of this
    // session.
    written_game_.clear();
    xml_parser::write_xml(written_game_, *game);
    read_game_data(*game, game_data_parts());
    // Follows the read, because only then is it known whether the game brought an account id of
    // its own. The city is rebuilt after that, from the data just read.
    if (hero_->account_id.empty()) hero_->account_id = current_profile_key();
    if (std::shared_ptr<KeptCityScreen> city = kept_city()) city->rebuild_from_city();
    enable_saving();
}

void GameScreen::write_snapshot_data(xml_parser::XMLNode& element) const {
    levels_manager_->save(element);
    hero_->save_short(element);
    const std::tm now = local_time ? local_time() : local_now();
    // std::tm counts years from 1900 and months from 0: a tm_year of 100 is written as 2000, and a
    // tm_mon of 0 as 1.
    element.add_attribute_unsigned("year", static_cast<uint32_t>(now.tm_year + 1900));
    element.add_attribute_unsigned("month", static_cast<uint32_t>(now.tm_mon + 1));
    element.add_attribute_unsigned("day", static_cast<uint32_t>(now.tm_mday));
    element.add_attribute_unsigned("hour", static_cast<uint32_t>(now.tm_hour));
    element.add_attribute_unsigned("min", static_cast<uint32_t>(now.tm_min));
    element.add_attribute_unsigned("sec", static_cast<uint32_t>(now.tm_sec));
}

void GameScreen::save_snapshot() {
    // The id becomes part of a file name, so an unfit one means no snapshot and no new entry in
    // completed_cities.
    if (!is_file_safe_account_id(hero_->account_id)) return;
    auto root = std::make_shared<xml_parser::XMLNode>("game_data");
    write_snapshot_data(*root);
    auto document = std::make_shared<xml_parser::XMLFile>(root);
    // Numbered by the snapshots listed so far: with the id "profile_1" and two entries, the name
    // is "profile_1_2.xml".
    const std::string name = hero_->account_id + "_" + std::to_string(progress_.completed_cities.size()) + ".xml";
    const resource_manager::ResourceId id(name, resource_manager::NetDataXml, 0);
    document->set_id(id);
    std::shared_ptr<resource_manager::ResourceContextManager> manager = resource_manager::resource_context_manager();
    if (!manager) return;
    // Drops a resource loaded under the same id, so that a later request does not get the content
    // from before this write.
    manager->unload(id);
    const bool written = base_game::replace_through_temporary_file(
        *manager->stream_manager(), id, "snapshot.tmp", [&document](std::ostream& out) {
            document->save(out);
            // The stream's state after saving reports whether the writing went through.
            return static_cast<bool>(out);
        });
    // Listed only once written. After a failure the count is unchanged, so the next attempt uses
    // the same number again.
    if (written) progress_.completed_cities.push_back(name);
}

// Empty without a hero; otherwise the hero's sex and name are copied at the time of the call.
std::optional<GameFlow::Addressee> GameScreen::addressee() const {
    if (!hero_) return std::nullopt;
    return Addressee{hero_->is_male, hero_->name};
}

// Centres the 1024 x 768 design area: a 1366 x 768 screen gives (171, 0). The offsets turn
// negative when the screen is smaller than the design.
mathematics::Vector2f GameScreen::design_offset() const {
    return mathematics::Vector2f((size().x - 1024.0f) * 0.5f, (size().y - 768.0f) * 0.5f);
}

void GameScreen::request_change(Builder build, Finish finish, bool save_profiles, std::function<void()> abandoned) {
    // An ignored request is dropped whole: neither finish nor abandoned is called for it, and the
    // profiles are not saved.
    if (change_in_progress_ || !manager()) return;
    change_in_progress_ = true;
    if (save_profiles) {
        if (auto provider = base_game::ProfilesManagerProvider::instance()) provider->save();
    }
    // Lowered before the overlay is pushed, since the overlay's hook reads it to tell whether the
    // change can still be called off.
    change_job_started_ = false;
    auto overlay = std::make_shared<FastLoadingScreen>(this);
    kept_fast_loading_screen = overlay;
    // Taken away before its job started (a screen switched in during the fade),
    // the overlay leaves no change to wait for.
    FastLoadingScreen* raw = overlay.get();
    // The pointer comparison keeps an older overlay that leaves late from ending a newer change.
    // It is raw because a shared pointer to the overlay inside its own hook would keep the overlay
    // alive for good.
    overlay->on_left = [this, raw] {
        if (kept_fast_loading_screen.get() == raw && !change_job_started_) change_in_progress_ = false;
    };
    manager()->push_overlay(overlay);
    Job job = [this, build = std::move(build), finish = std::move(finish), abandoned = std::move(abandoned)] {
        run_change_job(build, finish, abandoned);
    };
    // Pending until the overlay has faded in: the thread starts once the old screen is covered.
    overlay->add_delayed_action(
        [this, job] {
            // Raised before the thread starts. From here on, the overlay's leaving no longer
            // clears change_in_progress_; the job's closing step does that.
            change_job_started_ = true;
            start_loader_thread(job);
        },
        0.0f);
}

// Runs on the loader thread and ends by queueing exactly one of two steps: finish with the built
// screen, or the way back to the old one.
void GameScreen::run_change_job(const Builder& build, const Finish& finish, const std::function<void()>& abandoned) {
    Screen screen;
    std::wstring failure;
    {
        // The block gives the device context back before a step is queued, so the main thread does
        // not receive the screen while this thread still holds the context.
        LoadingContext loading(context());
        try {
            screen = build();
        } catch (const Exception& error) {
            failure = text_of(error);
        } catch (const std::exception& error) {
            failure = system_tools::from_utf8(error.what());
        }
    }
    // Covers both a throw and a builder that returned nothing. Only the throw leaves a text, so
    // only then is a message shown.
    if (!screen) {
        add_running_delayed_action(
            [this, failure, abandoned] {
                abandon_change();
                if (!failure.empty()) platform::process::show_message_box(system_tools::to_utf8(failure), "Error!");
                // Called last, with the thread joined and the flag down, so that it may request
                // another change.
                if (abandoned) abandoned();
            },
            0.0f);
        return;
    }
    add_running_delayed_action(
        [this, screen, finish] {
            join_loader_thread();
            // Lowered before finish, which may start a change of its own: show_city, for one, goes
            // back to request_change when no city is kept.
            change_in_progress_ = false;
            finish(screen);
        },
        0.0f);
}

void GameScreen::abandon_change() {
    join_loader_thread();
    change_in_progress_ = false;
    // Takes away the loading overlay pushed by request_change, which uncovers the old screen.
    if (manager()) manager()->pop_overlay();
}

void GameScreen::start_loader_thread(const Job& job) {
    // Done before the lock is taken, because the join takes the same non-recursive mutex. Jobs of
    // other threads have ended when the new one begins.
    join_loader_thread();
    // Set here rather than by the thread: from this frame on the job counts
    // as under way, however late the thread gets a core.
    frame_sleep_ms_.store(kLoaderFrameSleepMs);
    std::lock_guard<std::mutex> lock(loader_mutex_);
    // Counted before the thread exists; the thread itself could be late, and loader_jobs_running
    // would read 0 in the meantime.
    ++g_game_screen_loader_jobs;
    loader_threads_.emplace_back([this, job] { run_loader_job(job); });
}

int GameScreen::loader_jobs_running() { return g_game_screen_loader_jobs.load(); }

// The job is held by value, so the thread owns its captures. The closing step can be queued before
// the last two lines have run; the join in that step waits for them as well.
void GameScreen::run_loader_job(Job job) {
    // Each loader thread draws its own random numbers, from the start seed.
    seed_thread_random();
    job();
    // Back to 0 once the job is over, so the main loop no longer sleeps between frames.
    frame_sleep_ms_.store(0);
    --g_game_screen_loader_jobs;
}

void GameScreen::join_loader_thread() {
    // A detached job could outlive the screen, and with it the file systems
    // that go at shutdown: every thread is joined, the caller's own later.
    std::vector<std::thread> finished;
    {
        // The lock covers only the sorting of handles. Waiting under it would block a loader
        // thread that enters here itself, and neither side could go on.
        std::lock_guard<std::mutex> lock(loader_mutex_);
        std::vector<std::thread> own;
        for (std::thread& thread : loader_threads_) {
            (thread.get_id() == std::this_thread::get_id() ? own : finished).push_back(std::move(thread));
        }
        // The caller's own handle, if it is a loader thread, goes back on the list, since a thread
        // cannot join itself; a later call from another thread joins it.
        loader_threads_ = std::move(own);
    }
    for (std::thread& thread : finished) {
        if (thread.joinable()) thread.join();
    }
}

void GameScreen::deliver_capture(const std::shared_ptr<image::Image>& picture) {
    // Copied and cleared before the call, so a callback may file its next request through
    // request_capture without losing it.
    CaptureCallback callback = capture_callback;
    capture_control.reset();
    capture_callback = nullptr;
    if (callback) callback(picture);
}

bool GameScreen::has_minigame_screen(const std::string& kind) const { return minigame_kind_has_screen(kind); }

GameScreen::Screen GameScreen::hiscores_screen(const std::string& table, std::function<void()> close_callback,
                                               const HiscoreRows& rows, int highlight) {
    return std::make_shared<HiscoresScreen>(this, table, std::move(close_callback), rows, highlight);
}

// There is room for one request: a new one replaces the control and callback of a request not yet
// delivered, and the earlier callback is not called.
void GameScreen::request_capture(const std::shared_ptr<user_interface::BaseControl>& control,
                                 CaptureCallback callback) {
    capture_control = control;
    capture_callback = std::move(callback);
}

void GameScreen::set_fullscreen(bool fullscreen) {
    if (fullscreen_hook) fullscreen_hook(fullscreen);
}

void GameScreen::quit() {
    if (quit_hook) quit_hook();
}

void GameScreen::fail(const std::wstring& message) {
    // The loader is waited for first, as the hook or the quit that follows may end the run.
    // Without a failure hook, the message box comes before the quit.
    join_loader_thread();
    if (failure_hook) {
        failure_hook(message);
    } else {
        platform::process::show_message_box(system_tools::to_utf8(message), "Error!");
        if (quit_hook) quit_hook();
    }
}

} // namespace cells_game
} // namespace kx
