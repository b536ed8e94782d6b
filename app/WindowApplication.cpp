/*
 * Builds the game's running system, turns it and takes it down again. init goes from the data
 * archive and the user's folders to the resource contexts, then the window, and last the controls
 * and screens that live in it; each stage uses what the earlier ones made. tick then passes
 * messages, updates and draws, while the game screen reaches back through hooks to change the
 * display mode, quit or fail. Screens are laid out in design units, and the transform of scaled_
 * maps these to pixels. The destructor releases the parts in an order of its own, with shutdown in
 * the middle.
 */
#include "WindowApplication.h"

#include "cells_game/city_model/CityMapResourceContext.h"
#include "cells_game/player/CoinsManager.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/game_resources.h"

#include "kx/base_game/AnimationResourceContext.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/DictionarySourceResourceContext.h"
#include "kx/base_game/FontsManager.h"
#include "kx/base_game/MusicThemeManager.h"
#include "kx/base_game/OptionsFile.h"
#include "kx/base_game/OptionsResourceContext.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/ProfilesResourceContext.h"
#include "kx/base_game/SelectionMaskResourceContext.h"
#include "kx/base_game/UISceneDescriptionResourceContext.h"
#include "kx/base_game/sound_effects.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system/paths.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics/ShaderResourceContext.h"
#include "kx/graphics/TextureResourceContext.h"
#include "kx/network/NetworkManager.h"
#include "kx/render_system/BaseFontsManager.h"
#include "kx/render_system/EffectResourceContext.h"
#include "kx/render_system/MaterialResourceContext.h"
#include "kx/render_system/TrueTypeFontResourceContext.h"
#include "kx/resource_manager/DummyResourceContext.h"
#include "kx/resource_manager/GameResourceStreamManager.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/resource_manager/SegmentSizeResourceContext.h"
#include "kx/sound_system/SoundResourceContext.h"
#include "kx/sound_system_dx8_pc/DX8SoundDevice.h"
#include "kx/system_tools/text.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/user_interface_pc/Window.h"
#include "kx/xml_parser/XMLFileResourceContext.h"
#include "platform/process/Clock.h"
#include "platform/process/MessageBox.h"
#include "platform/process/OpenUrl.h"
#include "platform/process/Paths.h"

#include <sys/stat.h>

namespace kx {
namespace cells_game_application {

namespace rm = resource_manager;

namespace {

// Limits an inactive window to about 50 turns a second.
constexpr int kInactiveSleepMs = 20;

// Scales x and y and leaves z and w as they are.
mathematics::Matrix4x4f diagonal(float sx, float sy) {
    mathematics::Matrix4x4f m(0.0f);
    m(0, 0) = sx;
    m(1, 1) = sy;
    m(2, 2) = 1.0f;
    m(3, 3) = 1.0f;
    return m;
}

// A null control is skipped, so set_fullscreen can pass on parts that have not been built.
void resize(const std::shared_ptr<user_interface::BaseControl>& control, float width, float height) {
    if (control) control->set_size(mathematics::Vector2f(width, height));
}

// stat follows links, so a link to a folder counts as one. A missing path and a plain file both
// give false.
bool is_folder(const std::wstring& path) {
    struct stat st{};
    return ::stat(system_tools::to_utf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Uses the same registry that shutdown saves, so a change made to these options is written at the
// end of the run.
base_game::OptionsFile* config_options() {
    return base_game::OptionsFile::get_or_create(base_game::OptionsFile::registry(), "config");
}

} // namespace

WindowApplication::WindowApplication(const std::wstring& title, int32_t width, int32_t height)
    : title_(title), width_(width), height_(height) {}

// The loader thread is joined first, then the screens and controls go before the window, because
// they were built with a raw pointer to its interface context. shutdown runs if it has not run
// before; called from a destructor, it resolves to this class's version. The sound device goes
// last, so that it still exists while shutdown has the sound contexts drop their device resources.
WindowApplication::~WindowApplication() {
    // No loader job may still look files up once the program body takes the
    // file systems away, whoever else holds the game-flow screen.
    if (game_screen_) game_screen_->join_loader_thread();
    game_screen_.reset();
    screens_manager_.reset();
    scaled_.reset();
    window_.reset();
    graphics::set_graphics_device_context(nullptr);
    shutdown();
    sound_device_.reset();
}

// Uses the smaller ratio across and the height ratio down, so the design height stays 768 and the
// design width is never below 1024. For 1920 x 1080 the ratios are 1.875 and 1.40625: both scales
// become 1.40625 and the width grows to about 1365. For 1280 x 1024 they are 1.25 and 1.333: the
// width stays 1024 and the picture is stretched a little in height.
WindowApplication::Layout WindowApplication::fullscreen_layout(int32_t mode_width, int32_t mode_height) {
    const float sx = float(mode_width) / 1024.0f, sy = float(mode_height) / 768.0f;
    const float s = sy < sx ? sy : sx;
    return Layout{s, sy, float(mode_width) / s, float(mode_height) / sy};
}

// The design area stays 1024 x 768 and just the scale changes: 800 x 600 gives 0.78125 on both
// axes, 1024 x 768 gives 1. The width has a say only below 768 pixels of height.
WindowApplication::Layout WindowApplication::windowed_layout(int32_t width, int32_t height) {
    const float s = height >= 768 ? 1.0f : std::min(float(width) / 1024.0f, float(height) / 768.0f);
    return Layout{s, s, 1024.0f, 768.0f};
}

// Both the program body, for the lock, and init, for the roots, build the folder here, so they
// agree on it. The result has no trailing slash; callers add their own.
std::string WindowApplication::user_folder(const std::string& base) { return base + "/Norvane/TARVO_1_0_0"; }

// Fills paths_ with the root of each resource type, and must run before init builds the stream
// manager from paths_. Inside this method the parameter user_folder hides the static function of
// the same name.
void WindowApplication::record_roots(const std::wstring& user_folder, const std::wstring& net_folder) {
    const std::wstring zip = L"zip://";
    const std::wstring exe = file_system::executable_directory();
    const std::wstring program = L"file://" + exe;
    const std::wstring data = program + L"data/";
    const std::pair<int32_t, std::wstring> roots[] = {
        {rm::Texture, zip + L"pc/en/textures"},
        {rm::Animation, zip + L"pc/common/animations"},
        {rm::CommonXml, zip + L"pc/common/xml"},
        {rm::LocalizedXml, zip + L"pc/en/xml"},
        {rm::Texture, zip + L"pc/en/textures"},
        {rm::SegmentSize, zip + L"pc/en/segments"},
        {rm::TrueTypeFont, zip + L"pc/common/fonts"},
        {rm::FontTexture, zip + L"pc/common/fonts"},
        {rm::SelectionMask, zip + L"pc/en/textures"},
        {rm::UiScene, zip + L"pc/en/scenes"},
        {rm::Sound2D, zip + L"pc/common/sounds"},
        {rm::StreamedSound2D, zip + L"pc/common/sounds"},
        {rm::Sound3D, zip + L"pc/common/sounds"},
        {rm::StreamedSound3D, zip + L"pc/common/sounds"},
        {rm::PsdSource, zip + L"src/pc/en/psd_sources"},
        {rm::SwfSource, zip + L"src/pc/en/swf_sources"},
        {rm::UiTexture, zip + L"pc/common/ui_textures"},
        {rm::LevelDescription, zip + L"pc/common/levels"},
        {rm::CityMap, zip + L"pc/common/city"},
        {rm::FrameListTexture, zip + L"pc/en/framelists"},
        {rm::FrameList, zip + L"pc/en/framelists"},
        {rm::DictionarySource, data + L"pc/en/resources"},
        {rm::Cursor, data + L"pc/common/cursors"},
        {rm::ProgramFolderFile, program},
        {rm::ProgramXml, program},
        {rm::ScreenBranding, program + L"screenbranding"},
        {rm::Wallpaper, data + L"pc/en/wallpapers"},
        {rm::ProgramFolderPath, program},
        {rm::Profile, L"file://" + user_folder + L"/"},
        {rm::ProfilesList, L"file://" + user_folder + L"/"},
        {rm::Options, L"file://" + user_folder + L"/"},
        {rm::Hiscores, L"file://" + net_folder + L"/"},
        {rm::Hiscores2, L"file://" + net_folder + L"/"},
        {rm::NetDataXml, L"file://" + net_folder + L"/"},
        {rm::NetDataTexture, L"file://" + net_folder + L"/"},
        {rm::FriendsList, L"file://" + net_folder + L"/"},
    };
    for (const auto& root : roots) paths_.set_root(root.first, root.second);
}

// One line per context, in the order the game registers them; the later
// kinds of game data add theirs at their place in the order.
void WindowApplication::register_contexts(rm::ResourceContextManager& manager,
                                          const std::shared_ptr<rm::BaseResourceStreamManager>& streams) {
    // Sets one context object for several types, so the types in one list share that object and
    // whatever state it keeps.
    auto add = [&manager](const std::shared_ptr<rm::BaseResourceContext>& context, std::initializer_list<int32_t> types) {
        for (int32_t type : types) manager.set_context(type, context);
    };
    add(std::make_shared<rm::SegmentSizeResourceContext>(streams), {rm::SegmentSize});
    add(std::make_shared<xml_parser::XMLFileResourceContext>(streams), {rm::CommonXml, rm::LocalizedXml, rm::ProgramXml});
    add(std::make_shared<graphics::ShaderResourceContext>(streams), {rm::PixelShader, rm::VertexShader});
    add(std::make_shared<graphics::TextureResourceContext>(streams),
        {rm::Texture, rm::ScreenBranding, rm::FontTexture, rm::UiTexture, rm::FrameListTexture, rm::NetDataTexture});
    add(std::make_shared<render_system::EffectResourceContext>(streams), {rm::Effect});
    add(std::make_shared<render_system::MaterialResourceContext>(streams), {rm::Material});
    add(std::make_shared<render_system::TrueTypeFontResourceContext>(streams), {rm::TrueTypeFont});
    add(std::make_shared<base_game::SelectionMaskResourceContext>(streams), {rm::SelectionMask});
    add(std::make_shared<base_game::UISceneDescriptionResourceContext>(streams), {rm::UiScene});
    add(std::make_shared<base_game::AnimationResourceContext>(streams), {rm::Animation, rm::Animation2});
    add(std::make_shared<sound_system::SoundResourceContext>(streams),
        {rm::Sound2D, rm::StreamedSound2D, rm::Sound3D, rm::StreamedSound3D});
    add(std::make_shared<base_game::ProfilesResourceContext>(streams), {rm::Profile, rm::ProfilesList});
    add(std::make_shared<base_game::OptionsResourceContext>(streams), {rm::Options});
    add(std::make_shared<base_game::DictionarySourceResourceContext>(streams), {rm::DictionarySource});
    add(std::make_shared<rm::DummyResourceContext>(streams), {rm::Cursor, rm::PsdSource, rm::Wallpaper, rm::ProgramFolderPath});
    add(std::make_shared<cells_game::CityMapResourceContext>(streams), {rm::CityMap});
    // A second XML context, separate from the one that serves the common, localized and program
    // XML types.
    add(std::make_shared<xml_parser::XMLFileResourceContext>(streams), {rm::FrameList, rm::NetDataXml});
    // Level descriptions (4002), hiscores (4004, 4005), friends lists (4008).
    cells_game::register_game_contexts(manager);
}

// The order of the steps matters: file systems, roots, contexts, dictionaries, window, devices,
// controls, options. A false return leaves the earlier parts in place for the destructor to clear,
// so that has to cope with a half-built application.
bool WindowApplication::init(InstanceHandle instance) {
    network::set_network_manager(std::make_shared<network::NetworkManager>());

    const std::wstring data_folder = file_system::executable_directory() + L"data/";
    if (!is_folder(data_folder)) {
        // No window exists yet, so the quit inside fail does nothing; the false return is what
        // ends the run.
        fail(L"The data folder is missing: " + data_folder);
        return false;
    }
    // A damaged archive raises the engine's exception naming it.
    file_system::FileSystemManager::instance().set_file_system(L"zip",
        std::make_shared<file_system_pc::PCZipFileSystem>(data_folder));

    // Looked up again rather than handed over by the program body, so init also works for a caller
    // that did not go through main.
    const std::string base = platform::process::user_data_directory();
    if (base.empty()) {
        fail(L"There is no folder for this user's files: set HOME to the user's home folder.");
        return false;
    }
    const std::string user = user_folder(base);
    const std::string net = user + "/net_data";
    platform::process::create_directories(net);
    record_roots(system_tools::from_utf8(user), system_tools::from_utf8(net));

    auto streams = std::make_shared<rm::GameResourceStreamManager>(paths_);
    auto manager = std::make_shared<rm::ResourceContextManager>(streams);
    // load_dictionary below is given just a name, so the manager must be installed and its
    // contexts registered before the first dictionary is loaded.
    rm::set_resource_context_manager(manager);
    register_contexts(*manager, streams);

    for (const char* name : {"architect.dictionary", "minigames.dictionary", "levels.dictionary", "tutorials.dictionary",
                             "scenario.dictionary", "city.dictionary", "wears.dictionary", "hog.dictionary",
                             "posts.dictionary", "idles.dictionary"}) {
        base_game::load_dictionary(name);
    }
    cells_game::CoinsManager::create();

    window_ = std::make_shared<user_interface_pc::Window>(title_);
    // Unlike the earlier failures, this one shows no message of its own here.
    if (!window_->create(mathematics::Vector2l(width_, height_), mathematics::Vector2l(x_, y_), instance)) {
        exit_code_ = 1;
        return false;
    }
    // The fonts manager and the sound device both take the window's handle, so neither can be
    // built before create has succeeded.
    render_system::set_fonts_manager(std::make_shared<base_game::FontsManager>(window_->handle()));
    sound_device_ = std::make_shared<sound_system_dx8_pc::DX8SoundDevice>(window_->handle());

    const auto& ui = window_->ui_context();
    ui->set_custom_cursors(config_options()->bool_parameter("system.custom_cursors", true)->value);

    // The smaller ratio keeps the whole design area inside the window. For the two sizes the
    // program body passes, it equals what windowed_layout gives: 0.78125 and 1.
    const float scale = std::min(float(width_) / 1024.0f, float(height_) / 768.0f);
    scaled_ = std::make_shared<user_interface::BaseControl>("scaled", ui.get());
    scaled_->set_transform(diagonal(scale, scale));
    scaled_->set_size(mathematics::Vector2f(1024.0f, 768.0f));
    window_->client_control()->add_child(scaled_);

    // The screen gets its size in design units, 1024 x 768, not in window pixels.
    game_screen_ = std::make_shared<cells_game::GameScreen>(ui.get(), scaled_->size().x, scaled_->size().y);
    // The window passes a close request to the game screen instead of ending the loop itself;
    // quit_hook below gives that screen the means to end it. This callback and the hooks capture a
    // raw this, so they must not be called once the application is gone.
    window_->close_callback = [this] { game_screen_->on_close_request(); };
    base_game::ProfilesManagerProvider::create(game_screen_.get());
    game_screen_->fullscreen_hook = [this](bool full) { set_fullscreen(full); };
    game_screen_->quit_hook = [this] { quit(); };
    game_screen_->failure_hook = [this](const std::wstring& message) { fail(message); };

    screens_manager_ = std::make_shared<base_game::BaseScreensManager>(ui.get(), game_screen_);
    screens_manager_->set_size(scaled_->size());
    scaled_->add_child(screens_manager_);

    // Comes after the controls are built, because set_fullscreen returns early without scaled_ and
    // resizes the screens along with it.
    if (config_options()->bool_parameter("graphics.fullscreen", true)->value) set_fullscreen(true);
    base_game::MusicThemeManager::instance().set_volume(config_options()->float_parameter("sound.music_volume", 1.0f)->value);
    base_game::sfx_volume() = config_options()->float_parameter("sound.sfx_volume", 1.0f)->value;
    return true;
}

// One turn: messages, a waiting capture, the update, perhaps a drawing, then a pause whose length
// the game screen chooses. An inactive turn returns before the counter, so it does not count
// towards the draw interval.
void WindowApplication::tick() {
    if (!window_) return;
    window_->process_messages();
    // An inactive window only takes its messages (a pending capture waits);
    // the short pause keeps that loop from spinning a core.
    if (!window_->is_active()) {
        platform::process::sleep_ms(kInactiveSleepMs);
        return;
    }
    // Taken before the update, so the picture shows the state the previous turn left.
    if (game_screen_ && game_screen_->has_capture_request()) {
        game_screen_->deliver_capture(window_->render_to_image(game_screen_->capture_control));
    }
    window_->update();
    // With an interval of 3 the counter reaches 1, 2, 3, and the third turn draws and starts again
    // from 0. With 1, each active turn draws.
    if (++turns_since_drawn_ >= draw_interval_) {
        turns_since_drawn_ = 0;
        window_->render();
    }
    if (game_screen_) platform::process::sleep_ms(game_screen_->frame_sleep_ms());
}

// Also false before init has made a window, so a loop on it ends at once.
bool WindowApplication::is_running() const { return window_ && window_->is_running(); }

// Switches between the two layouts. width_ and height_ keep the window's own size and are not
// changed by full screen, so leaving it brings back the size given to the constructor. Without a
// window or scaled_ the call does nothing.
void WindowApplication::set_fullscreen(bool full) {
    if (!window_ || !scaled_) return;
    const auto& client = window_->client_control();
    if (full) {
        // Asks for the mode closest to the design size; without a graphics device the window's own
        // size stands in.
        const mathematics::Vector2l mode = window_->graphics_device()
                                               ? window_->graphics_device()->closest_display_mode(mathematics::Vector2l(1024, 768))
                                               : mathematics::Vector2l(width_, height_);
        window_->resize(mode);
        const Layout layout = fullscreen_layout(mode.x, mode.y);
        scaled_->set_transform(diagonal(layout.scale_x, layout.scale_y));
        // The client control lies outside scaled_, so it takes real pixels, while the screens
        // inside take design units. In a 1920 x 1080 mode that is 1920 x 1080 against about 1365 x
        // 768.
        resize(client, float(mode.x), float(mode.y));
        resize(screens_manager_, layout.width, layout.height);
        resize(game_screen_, layout.width, layout.height);
        resize(scaled_, layout.width, layout.height);
    } else {
        // Undoes the full-screen layout: scale and sizes all come from the window's own size
        // again.
        const Layout layout = windowed_layout(width_, height_);
        scaled_->set_transform(diagonal(layout.scale_x, layout.scale_y));
        window_->resize(mathematics::Vector2l(width_, height_));
        if (client) {
            client->set_position(mathematics::Vector2f(0, 0));
            client->set_size(mathematics::Vector2f(layout.width, layout.height));
        }
        resize(screens_manager_, layout.width, layout.height);
        resize(game_screen_, layout.width, layout.height);
        resize(scaled_, layout.width, layout.height);
    }
    // The mode switch comes last in both directions, when window and controls already have their
    // new sizes.
    window_->set_fullscreen(full);
}

// Clears the running flag, which the main loop tests after the current turn, then closes the
// window. The object stays in window_ until the destructor, so a tick under way can still finish
// with it.
void WindowApplication::quit() {
    if (!window_) return;
    window_->set_running(false);
    window_->close();
}

// Sets the exit code before quitting, so the program body finds 1 when its loop ends. Can be
// called before the window exists; then the message and the code are all it does.
void WindowApplication::fail(const std::wstring& message) {
    platform::process::show_message_box(system_tools::to_utf8(message), "Error!");
    exit_code_ = 1;
    quit();
}

// Runs its steps once: the flag turns a second call, such as the destructor's after an explicit
// one, into nothing. It also runs after an init that failed early.
void WindowApplication::shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    const std::wstring homepage = file_system::executable_directory() + L"homepage.url";
    int64_t time = 0;
    // The write time serves as a test for existence; without the file no page is opened.
    if (file_system::FileSystemManager::instance().last_write_time(file_system::normalize_path(L"file://" + homepage), time)) {
        platform::process::open_shortcut(system_tools::to_utf8(homepage));
    }
    base_game::OptionsFile::save_all(base_game::OptionsFile::registry());
    base_game::MusicThemeManager::instance().shutdown();
    // The manager is null when init stopped before installing one, and a type may have no context,
    // so both are tested.
    if (auto manager = rm::resource_context_manager()) {
        for (int32_t type : {rm::Sound2D, rm::StreamedSound2D, rm::Sound3D, rm::StreamedSound3D, rm::Animation}) {
            if (auto context = manager->context_for_type(type)) context->remove_device_resources(0);
        }
    }
    network::set_network_manager(nullptr);
}

} // namespace cells_game_application
} // namespace kx
