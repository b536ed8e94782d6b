#pragma once

#include "cells_game/player/GameRun.h"
#include "cells_game/player/game_data.h"
#include "kx/base_game/BaseGameScreen.h"
#include "kx/mathematics/Vector2.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kx {
namespace image {
class Image;
} // namespace image

namespace base_game {
class BaseScreensManager;
} // namespace base_game

namespace cells_game {

class KeptCityScreen;
class FastLoadingScreen;
class Hero;
class LevelsManager;
class LoadingScreen;

// The game-flow screen: the bottom of the screen stack for the whole run. It
// shows the splash and the loading screen at start-up and builds every other
// main screen on a loader thread behind a fast loading overlay.
class GameScreen : public base_game::BaseGameScreen, public GameRun {
public:
    using Screen = std::shared_ptr<base_game::BaseScreenControl>;
    // Builds the next screen on the loader thread; empty when it cannot.
    using Builder = std::function<Screen()>;
    // Puts the built screen on view, on the UI thread.
    using Finish = std::function<void(const Screen&)>;
    using Job = std::function<void()>;

    // Raises kx::Exception when "game.xml", "hero.xml", "city.xml" or
    // "levels.xml" is missing or unusable.
    GameScreen(user_interface::UserInterfaceContext* context, float width, float height);
    ~GameScreen() override;

    void on_manager_attached(base_game::BaseScreensManager* manager) override;
    void on_update(float dt) override;

    // Start-up steps.
    void show_splash();
    void show_loading_screen();
    void load_start_screens();
    void on_start_screens_loaded();

    // Screen changes of the menus.
    void go_to_intro(bool then_city) override;
    void on_intro_finished(bool then_city);
    void go_to_main_menu() override;
    void show_options() override;
    // The chapter map and the cabinet (neither saves first; callers that
    // must save do it before).
    void go_to_map() override;
    Screen load_map();
    void on_map_loaded(const Screen& map);
    void go_to_cabinet() override;
    Screen load_cabinet();
    void on_cabinet_loaded(const Screen& cabinet);
    // An artefact's page over the current screen, built on the loader thread.
    void show_artefact_description(uint32_t index, bool design_size) override;
    Screen load_artefact_description(uint32_t index, bool design_size);
    void on_artefact_description_loaded(const Screen& dialog);
    // A new game: reset, progress set, the intro and then the city.
    void start_new_game() override;
    void continue_game() override;
    void go_to_city();
    Screen load_city();
    void on_city_loaded(const Screen& city);
    // The hexagon level of the current level record; saves the profiles first.
    void go_to_cells_level() override;
    Screen load_cells_level();
    void on_cells_level_loaded(const Screen& level);
    void show_city() override;
    void return_to_city() override;
    // A mini-game of that kind and level; resets the levels won since the last one.
    void go_to_minigame(const std::string& kind, uint32_t level) override;
    Screen load_minigame(const std::string& kind, uint32_t level);
    void on_minigame_loaded(const Screen& screen);
    void go_to_removeem_level() override;
    void go_to_lines_level() override;
    // The shop, on its trophies page when asked (the city's trophies button).
    void go_to_shop(bool trophies_tab) override;
    Screen load_shop(bool trophies_tab);
    void on_shop_loaded(const Screen& shop);
    // The quest level of the current level record; saves the profiles first.
    void go_to_quest_level() override;
    Screen load_quest_level();
    void on_quest_level_loaded(const Screen& level);
    // The previews of a saved city and of its hero, pushed above the current screen.
    void go_to_city_preview(const std::shared_ptr<xml_parser::XMLNode>& saved_city) override;
    Screen load_city_preview(const std::shared_ptr<xml_parser::XMLNode>& saved_city);
    void go_to_hero_preview(const std::shared_ptr<xml_parser::XMLNode>& saved_hero) override;
    Screen load_hero_preview(const std::shared_ptr<xml_parser::XMLNode>& saved_hero);
    void on_preview_loaded(const Screen& preview);
    bool has_minigame_screen(const std::string& kind) const override;
    Screen hiscores_screen(const std::string& table, std::function<void()> close_callback, const HiscoreRows& rows,
                           int highlight) override;

    // Saves the profile list, then quits.
    void on_close_request();
    // The new profile's account is its key; a name that already had a file
    // keeps its file's key ("profile_N"), so no two profiles share files.
    void on_profile_created(const std::string& key) override;

    // Game data: the "game" element of the current profile file.
    void save_game_data(const std::shared_ptr<xml_parser::XMLNode>& game) override;
    void load_game_data(const std::shared_ptr<xml_parser::XMLNode>& game) override;
    // Gives the next player a new game of their own; the profile's validity is left as it is.
    void on_game_data_reset() override;

    // Game phase and progression.
    // Queues the kept city screen's handler of the phase for the next update;
    // nothing without a kept city screen. The call holds the screen weakly.
    void dispatch_game_phase() override;
    // After the city has played a won level: next level (the last one stays),
    // production tick, "level_in", dispatch. Only in "level_out".
    void advance_after_level() override;
    void set_scenario_phase(const std::string& context, const std::string& scenario,
                            const std::string& phase) override;
    std::string scenario_phase(const std::string& context, const std::string& scenario) const override;
    void add_architect_prize(int32_t level, const std::string& building) override;
    // A new game in place; profile marks and completed cities stay.
    void reset_game() override;
    void keep_player_choices() override;

    // Snapshots of finished games in "net_data".
    void write_snapshot_data(xml_parser::XMLNode& element) const override;
    // Writes "<account id>_<number>.xml" and records its name, only when
    // written; an account id that cannot name a file writes nothing.
    void save_snapshot() override;
    // The local calendar time; replaceable for tests.
    std::function<std::tm()> local_time;

    mathematics::Vector2f design_offset() const override;
    user_interface::UserInterfaceContext* interface_context() const override { return context(); }
    std::optional<Addressee> addressee() const override;

    // A change of main screen: saves the profile list when asked, covers the
    // current screen with a fast loading overlay, builds the next screen on a
    // loader thread once the overlay is shown, and finishes on the UI thread.
    // Ignored while another change runs. A builder that throws or builds
    // nothing takes the overlay away again, the current screen stays and
    // abandoned (when given) runs on the UI thread.
    void request_change(Builder build, Finish finish, bool save_profiles, std::function<void()> abandoned = nullptr);
    bool change_in_progress() const { return change_in_progress_; }

    // Starts the thread that runs the job (held threads are joined first).
    void start_loader_thread(const Job& job);
    // The loader thread's body: the frame sleep ends once the job has run.
    void run_loader_job(Job job);
    // Waits for every loader thread but the calling one; a loader thread's
    // own handle stays to be joined by the next call from another thread.
    void join_loader_thread();

    // Loader jobs under way in the whole process: none once the program has
    // let its game-flow screen go.
    static int loader_jobs_running();

    // Milliseconds the main loop sleeps after each frame: 28 from the start
    // of a loader job until it has handed its outcome to the UI thread.
    uint32_t frame_sleep_ms() const { return frame_sleep_ms_.load(); }

    // The capture request: a control to picture and who gets the picture.
    bool has_capture_request() const { return static_cast<bool>(capture_control); }
    // Clears the request, then gives the picture to its requester.
    void deliver_capture(const std::shared_ptr<image::Image>& picture);

    // Ends the run with a message and exit code 1 (start-up failures).
    void fail(const std::wstring& message);

    base_game::BaseScreensManager* manager() const override { return screens_manager(); }
    mathematics::Vector2f window_size() const override { return size(); }
    std::shared_ptr<KeptCityScreen> kept_city() const override;

    const std::shared_ptr<Hero>& hero() const override { return hero_; }
    const std::shared_ptr<LevelsManager>& levels_manager() const override { return levels_manager_; }
    GameProgress& progress() override { return progress_; }
    const GameProgress& progress() const override { return progress_; }

    void request_capture(const std::shared_ptr<user_interface::BaseControl>& control,
                         CaptureCallback callback) override;
    void set_fullscreen(bool fullscreen) override;
    void quit() override;

    std::vector<ScenarioRecord> scenarios;

    std::shared_ptr<FastLoadingScreen> kept_fast_loading_screen;
    std::shared_ptr<LoadingScreen> kept_loading_screen;
    Screen kept_intro_screen;
    Screen kept_main_menu_screen;
    Screen kept_city_screen;

    std::shared_ptr<user_interface::BaseControl> capture_control;
    CaptureCallback capture_callback;

    std::function<void(bool)> fullscreen_hook;
    std::function<void()> quit_hook;
    // Shows a message and ends the run with exit code 1.
    std::function<void(const std::wstring&)> failure_hook;

private:
    // The loader thread's part of a change; hands the result to the UI thread.
    void run_change_job(const Builder& build, const Finish& finish, const std::function<void()>& abandoned);
    void abandon_change();
    // A new game in memory: hero, city, levels and the lists of the run.
    void reset_game_state();
    // The game data as last written or read, with the player's choices put in.
    std::shared_ptr<xml_parser::XMLNode> written_game_with_choices() const;
    GameDataParts game_data_parts() { return GameDataParts{*hero_, *levels_manager_, scenarios, progress_}; }

    std::shared_ptr<Hero> hero_;
    std::shared_ptr<LevelsManager> levels_manager_;
    GameProgress progress_;

    std::mutex loader_mutex_;
    // Started and not yet joined: more than one only when a job started the next.
    std::vector<std::thread> loader_threads_;
    std::atomic<uint32_t> frame_sleep_ms_{0};
    bool change_in_progress_ = false;
    bool change_job_started_ = false;
    // The current player's game data as it stands in the file; empty when unknown.
    std::string written_game_;
    bool writing_choices_ = false;
};

// Seeds this thread's random numbers as the program starts: from
// KX_RANDOM_SEED when set (replayable runs), else from the clock.
void seed_thread_random();

} // namespace cells_game
} // namespace kx
