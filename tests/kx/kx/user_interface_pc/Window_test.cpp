/*
 * Runs a real SDL window against a fake plug-in folder and a device that draws nothing, and checks
 * what the window does by comparing lists of text. The plug-in, device and caches write to one
 * list through a global pointer, while a focused control writes the UI messages it gets to
 * another. Tests push SDL events, pump and update the window, then compare. Module backend,
 * library folder, message box hook, keyboard and resource managers are process-wide, so the
 * fixture puts them back, and does so after the window is gone because its destruction still uses
 * them.
 */
#include "kx/user_interface_pc/Window.h"

#include "kx/graphics/BaseTexture.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics/PixelShader.h"
#include "kx/graphics/VertexShader.h"
#include "kx/image/Image.h"
#include "kx/input_system/InputDeviceManager.h"
#include "kx/input_system_pc/WinMouseInputDevice.h"
#include "kx/render_system/RenderContext.h"
#include "kx/resource_manager/BaseResourceContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/system_tools/FrameLimiter.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "platform/input/KeyboardState.h"
#include "platform/module/Module.h"
#include "platform/process/MessageBox.h"
#include "platform/window/NativeWindow.h"

#include "../graphics/support/NullGraphicsDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kx::mathematics::Vector2f;
using kx::mathematics::Vector2l;
using kx::user_interface::BaseControl;
using kx::user_interface::Message;
using kx::user_interface::UserInterfaceContext;
using kx::user_interface_pc::Window;

// Everything the fake plug-in, its device and the caches do, in order.
std::vector<std::string>* g_events = nullptr;
// When false, devices are created but refuse to initialise, which makes creating the window fail.
// SetUp turns it back on for the next test.
bool g_devices_initialize = true;

void note(const std::string& event) {
    // Destructors also report here, so a call made while no list is set is ignored.
    if (g_events) g_events->push_back(event);
}

// A device that draws nothing and writes its lifecycle down.
class RecordingDevice : public kx_test::NullGraphicsDevice {
public:
    explicit RecordingDevice(kx::graphics::GraphicsDeviceContext* context) : NullGraphicsDevice(context) {}
    // Logged so that the teardown test can place the destruction relative to the plug-in's
    // unloading.
    ~RecordingDevice() override { note("device destroyed"); }

    bool initialize(const kx::graphics::DeviceParameters& parameters) override {
        // Stored even when initialisation is about to fail; tests read them back through
        // parameters().
        m_parameters = parameters;
        return g_devices_initialize;
    }
    void shutdown() override {
        const auto devices = kx::graphics::graphics_device_context();
        // Looks itself up in the global context, which may already be gone. The text then tells
        // whether the device was taken off the list before it was shut down.
        const bool listed = devices && devices->device(device_index()) == this;
        note(listed ? "shutdown while listed" : "shutdown");
    }
    void set_resolution(const Vector2l& size) override {
        note("set_resolution " + std::to_string(size.x) + "x" + std::to_string(size.y));
    }
    bool set_windowed(bool windowed) override {
        note(windowed ? "set_windowed true" : "set_windowed false");
        return true;
    }
    bool is_ready() override {
        // The query is logged too, so a test can see that the check comes before the drawing.
        note("is_ready");
        return ready;
    }
    void restore() override { note("restore"); }
    // The text depends on whether a scene is already open on entry, so an unbalanced begin or end
    // shows up as a different line in the expected list.
    void begin_scene() override { note(in_scene() ? "begin_scene twice" : "begin_scene"); }
    void end_scene() override { note(in_scene() ? "end_scene" : "end_scene outside"); }
    void clear(uint32_t flags, float z, uint32_t stencil) override {
        // std::to_string prints a float with six decimals, so a depth of 1 reads "1.000000" in the
        // expected lists.
        note("clear " + std::to_string(flags) + " " + std::to_string(z) + " " + std::to_string(stencil));
    }
    void present() override { note("present"); }
    std::shared_ptr<kx::image::Image> capture_back_buffer(const Vector2l& origin, const Vector2l& size) override {
        note("capture " + std::to_string(origin.x) + "," + std::to_string(origin.y) + " " + std::to_string(size.x) +
             "x" + std::to_string(size.y));
        // An empty but non-null image is enough for tests to tell a capture from a refusal.
        return std::make_shared<kx::image::Image>();
    }

    // Set by a test to make the device report itself as lost before a render.
    bool ready = true;
};

kx::graphics::GraphicsDevice* create_device(kx::graphics::GraphicsDeviceContext* context) {
    note("create device");
    // Handed out as an owning raw pointer, as the plug-in's export does; whoever receives it has
    // to destroy it.
    return new RecordingDevice(context);
}

// A program folder holding the Direct3D 9 stand-in and its plug-in (or nothing).
class FakeFolder : public platform::module::ModuleBackend {
public:
    explicit FakeFolder(bool has_plugins) : has_plugins_(has_plugins) {}
    platform::module::ModuleHandle open(const std::string& path) override {
        // Keeps what follows the last slash: "/game/libkx_dx_9.so" has it at index 5, so the name
        // starts at 6. Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the
        // whole path.
        const std::string file = path.substr(path.rfind('/') + 1);
        if (!has_plugins_ || (file != "libd3d9.so" && file != "libkx_dx_9.so")) return nullptr;
        // The handle is a heap string holding the file name, so close() can tell which library is
        // being released. It is freed there, so each successful open needs one close.
        return new std::string(file);
    }
    void* symbol(platform::module::ModuleHandle, const std::string& name) override {
        // Any other export name gives null, as a lookup in a real library would.
        return name == "kx_create_graphics_device" ? reinterpret_cast<void*>(&create_device) : nullptr;
    }
    void close(platform::module::ModuleHandle module) override {
        auto* file = static_cast<std::string*>(module);
        // Unloading the Direct3D library is left out of the list, so expected sequences name the
        // plug-in alone.
        if (*file != "libd3d9.so") note("unload " + *file);
        delete file;
    }

private:
    bool has_plugins_;
};

// A cache that only reports when it is told to drop a device's resources.
class RecordingCache : public kx::resource_manager::BaseResourceContext {
public:
    // Works without a stream manager because this cache creates nothing; requests for resources
    // give null.
    explicit RecordingCache(int32_t type) : BaseResourceContext(nullptr), type_(type) {}
    std::shared_ptr<kx::resource_manager::BaseResource> on_create_resource(
        const kx::resource_manager::ResourceId&) override {
        return nullptr;
    }
    void remove_device_resources(uint8_t device) override {
        // Replaces the base behaviour, so nothing is dropped and the call order is all that
        // remains.
        note("drop " + std::to_string(type_) + " of device " + std::to_string(device));
    }

private:
    int32_t type_;
};

// Writes down every UI message it receives.
class Sink : public BaseControl {
public:
    Sink(UserInterfaceContext* context, std::vector<std::string>* log) : BaseControl("sink", context), log_(log) {}
    void on_cursor_message(const Message& m, int32_t) override {
        // Moves are filtered out because tests send one before the buttons to set the position. A
        // left press at 100,200 is logged as "0@100,200".
        if (m.kind != kx::user_interface::kCursorMove) {
            log_->push_back(std::to_string(m.kind) + "@" + std::to_string(m.x) + "," + std::to_string(m.y));
        }
    }
    // Commands are logged as the bare kind, such as "19", and characters as "char 72", so the two
    // cannot be confused.
    void on_command_message(const Message& m) override { log_->push_back(std::to_string(m.kind)); }
    void on_symbol_message(const Message& m) override { log_->push_back("char " + std::to_string(m.x)); }

private:
    std::vector<std::string>* log_;
};

// Global because the message box hook that fills it is a lambda without captures.
std::vector<std::string> g_boxes;

// Owns one window with its two logs and offers helpers that queue single SDL events. Events only
// take effect at the next pump, so a test can queue several and check them as a batch.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events = &events;
        g_devices_initialize = true;
        g_boxes.clear();
        // Collects the text instead of opening a box, which would wait for a user in an unattended
        // run.
        platform::process::set_message_box_hook(
            [](const std::string& text, const std::string&) { g_boxes.push_back(text); });
        platform::module::set_library_directory("/game");
        use_folder(true);
        keys().clear();
    }
    void TearDown() override {
        // The sink and window go first, while the backend and event list are still in place,
        // because releasing the window unloads the plug-in through that backend and writes to that
        // list.
        sink.reset();
        window.reset();
        kx::resource_manager::set_resource_context_manager(nullptr);
        kx::graphics::set_graphics_device_context(nullptr);
        platform::module::set_backend(nullptr);
        platform::module::set_library_directory("");
        platform::process::set_message_box_hook(nullptr);
        g_events = nullptr;
        // Drops events left in the queue before SDL shuts down, and clears held keys, so neither
        // reaches the next test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        keys().clear();
        SDL_Quit();
    }

    // One keyboard for the whole process, which is why SetUp and TearDown both clear it.
    static platform::input::KeyboardState& keys() { return platform::input::KeyboardState::process_keyboard(); }
    static void use_folder(bool has_plugins) {
        // Needed before a window is created, since that is when the plug-in gets loaded.
        platform::module::set_backend(std::make_shared<FakeFolder>(has_plugins));
    }

    // The cast holds because the fake plug-in makes no other kind of device. It needs a window
    // that was created successfully, as the device pointer is dereferenced.
    RecordingDevice& device() { return static_cast<RecordingDevice&>(*window->graphics_device()); }

    // A running 640 x 480 window whose focus control writes down what it gets.
    void open(Vector2l position = Vector2l(0, 0)) {
        window = std::make_unique<Window>(L"Test");
        ASSERT_TRUE(window->create(Vector2l(640, 480), position));
        sink = std::make_shared<Sink>(window->ui_context().get(), &log);
        // Covers the whole client area, so a cursor message at any point inside it can land on the
        // sink.
        sink->set_size(Vector2f(640, 480));
        window->client_control()->add_child(sink);
        window->ui_context()->take_focus(sink.get());
        // Creating a window queues events of its own. One frame works them off, and clearing both
        // lists afterwards leaves a test with only what it causes itself.
        frame();
        log.clear();
        events.clear();
    }
    // One turn of the main loop without drawing.
    void frame() {
        window->process_messages();
        window->update();
    }

    // SDL copies the event into its queue, so a local one will do. A result of 1 means queued; 0
    // means a filter dropped it.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void key(SDL_Scancode scancode, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        // Only the scancode is filled in; the key symbol stays zero, so tests exercise the
        // physical key.
        e.key.keysym.scancode = scancode;
        push(e);
    }
    void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event was zeroed and one byte is held back, so the text stays terminated even when
        // it is cut to fit.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        push(e);
    }
    void window_event(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        // Window events name their target by id, so this one is addressed to the window under
        // test.
        e.window.windowID = window->native_window()->id();
        push(e);
    }
    void move(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    void button(Uint8 which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        // No position is set here. The coordinates the tests expect come from the move queued
        // before the button.
        e.button.button = which;
        push(e);
    }

    // Filled by the device, plug-in and caches through note(); the list below gets the UI messages
    // from the sink.
    std::vector<std::string> events;
    std::vector<std::string> log;
    std::unique_ptr<Window> window;
    std::shared_ptr<Sink> sink;
};

TEST_F(WindowTest, InitBuildsTheDeviceTheUiAndTheInputOfTheWindow) {
    open(Vector2l(7, 9));
    EXPECT_TRUE(window->is_running());
    ASSERT_NE(window->handle(), nullptr);
    EXPECT_EQ(window->handle(), window->native_window()->sdl_window());
    int w = 0, h = 0;
    SDL_GetWindowSize(window->native_window()->sdl_window(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);

    const auto& parameters = device().parameters();
    EXPECT_EQ(parameters.width, 640);
    EXPECT_EQ(parameters.height, 480);
    EXPECT_FALSE(parameters.fullscreen);
    EXPECT_EQ(parameters.window, window->handle());
    // The device must be found in the global context under its own index, since other code reaches
    // it that way.
    EXPECT_EQ(kx::graphics::graphics_device_context()->device(device().device_index()), &device());
    EXPECT_EQ(window->render_context()->device(), window->graphics_device());
    EXPECT_EQ(window->ui_context()->render_context(), window->render_context());

    const auto& root = window->ui_context()->root_control();
    EXPECT_EQ(root->size(), Vector2f(640, 480));
    EXPECT_EQ(window->client_control()->name(), "client");
    EXPECT_EQ(window->client_control()->parent(), root.get());
    EXPECT_EQ(window->client_control()->size(), Vector2f(640, 480));
    EXPECT_EQ(window->input_device_manager()->devices().size(), 3u);

    // The stored position is the offset taken off mouse positions.
    move(107, 209);
    frame();
    EXPECT_EQ(window->ui_context()->cursor_position, Vector2f(100, 200));
    EXPECT_EQ(window->ui_context()->raw_pointer_position, Vector2f(107, 209));
}

TEST_F(WindowTest, WithoutAnInitialisedDeviceInitFailsSilently) {
    // Two ways to fail: first no library at all, then a plug-in whose device refuses to
    // initialise. Both must leave the window in the same empty state.
    for (bool has_plugins : {false, true}) {
        use_folder(has_plugins);
        g_devices_initialize = false;
        window = std::make_unique<Window>(L"Test");
        EXPECT_FALSE(window->create(Vector2l(320, 200), Vector2l(0, 0)));
        EXPECT_FALSE(window->is_running());
        EXPECT_EQ(window->graphics_device(), nullptr);
        EXPECT_EQ(window->ui_context(), nullptr);
        // Pumping and the frame operations are harmless on what init left.
        EXPECT_TRUE(window->process_messages());
        window->update();
        window->render();
        // Destroyed inside the loop, so the first failed window is gone before the second round
        // swaps the folder.
        window.reset();
    }
    // The caller learns of the failure from the return value alone; no message box may appear.
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(WindowTest, MouseMessagesFeedTheMouseAndBecomeUiMessages) {
    open();
    // A position left of the window must keep its sign on the way to the mouse inputs, where 8
    // holds x and 9 holds y.
    move(-5, 300);
    frame();
    auto* mouse = window->mouse().get();
    EXPECT_EQ(mouse->input(8)->value(), -5);
    EXPECT_EQ(mouse->input(9)->value(), 300);

    move(100, 200);
    button(SDL_BUTTON_LEFT, true);
    button(SDL_BUTTON_LEFT, false);
    button(SDL_BUTTON_RIGHT, true);
    // The middle button has no UI message: five button events go in and four lines come out, with
    // the right button still handled around it.
    button(SDL_BUTTON_MIDDLE, true);
    button(SDL_BUTTON_RIGHT, false);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"0@100,200", "1@100,200", "2@100,200", "3@100,200"}));
}

TEST_F(WindowTest, TypedTextBecomesCharactersExceptCommandKeysAndShortcuts) {
    open();
    const int left_ctrl = SDL_SCANCODE_LCTRL, right_ctrl = SDL_SCANCODE_RCTRL;
    const int left_alt = SDL_SCANCODE_LALT, right_alt = SDL_SCANCODE_RALT;
    // The expected values are UTF-16 units. U+1F600 lies 0xF600 above 0x10000, which splits into
    // 0xD83D and 0xDE00, so it arrives as 55357 and 56832. Control and left Alt suppress text, but
    // right Alt lets it through even with Control held, as layouts use it to compose characters.
    // Codes 37 to 40 are also the Windows virtual-key codes of the arrow keys, so the punctuation
    // case shows that characters are not filtered by those.
    struct Case {
        const char* what;
        std::vector<int> held;
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"plain", {}, "H\xC3\xA9", {"char 72", "char 233"}},
        {"outside the basic plane", {}, "\xF0\x9F\x98\x80", {"char 55357", "char 56832"}},
        {"Cyrillic layout", {}, "\xD0\x90", {"char 1040"}},
        {"command keys", {}, "\b\t\n\r\x1B", {}},
        {"punctuation", {}, "%&'(", {"char 37", "char 38", "char 39", "char 40"}},
        {"left Control", {left_ctrl}, "a", {}},
        {"right Control", {right_ctrl}, "a", {}},
        {"left Alt", {left_alt}, "a", {}},
        {"AltGr", {right_alt}, "\xE2\x82\xAC", {"char 8364"}},
        {"AltGr with Control", {right_alt, left_ctrl}, "@", {"char 64"}},
    };
    for (const Case& c : cases) {
        // Queued ahead of the text, so the window already knows the modifier when the text event
        // comes up.
        for (int k : c.held) key(static_cast<SDL_Scancode>(k), true);
        text(c.text);
        // Released before the window pumps: the filter goes by message order.
        for (int k : c.held) key(static_cast<SDL_Scancode>(k), false);
        frame();
        EXPECT_EQ(log, c.expected) << c.what;
        log.clear();
    }
}

TEST_F(WindowTest, ActivationMessagesAndAModifierResetOnDeactivation) {
    open();
    EXPECT_TRUE(window->is_active()); // shown and raised, before any event says so
    // Gaining focus sends command 19 to the focused control, and losing it sends 20.
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"19"}));
    log.clear();

    key(SDL_SCANCODE_LSHIFT, true);
    frame();
    // Asserted first, because the check for the reset below would mean nothing if Shift had never
    // registered.
    ASSERT_TRUE(window->ui_context()->shift_held);
    // The release of Shift goes to another window.
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    // Pumped without an update: the message and the reset of Shift have to happen while the event
    // is handled, not on a later frame.
    window->process_messages();
    EXPECT_EQ(log, (std::vector<std::string>{"20"}));
    EXPECT_FALSE(window->ui_context()->shift_held);
    EXPECT_FALSE(window->is_active());
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->process_messages();
    EXPECT_TRUE(window->is_active());
}

// The time away from an inactive window is not played through when it comes back.
TEST_F(WindowTest, ComingBackAfterTenSecondsAdvancesByAtMostOneFrame) {
    int64_t now_us = 0;
    // A made-up clock of 1000000 ticks per second replaces the shared limiter. Waiting moves the
    // clock forward instead of sleeping, so the test takes no real time.
    kx::system_tools::FrameLimiter::instance() = kx::system_tools::FrameLimiter(
        [&now_us] { return now_us; }, 1000000, [&now_us](int64_t us) { now_us += us; });
    struct Clock : BaseControl {
        explicit Clock(UserInterfaceContext* context) : BaseControl("clock", context) {}
        void on_update(float dt) override { last = dt; }
        // A negative start value marks a control that has not been updated yet.
        float last = -1.0f;
    };
    open();
    auto clock = std::make_shared<Clock>(window->ui_context().get());
    window->client_control()->add_child(clock);
    // Three ordinary steps of 16 ms get the limiter going, so the long gap is measured against a
    // running clock.
    for (int i = 0; i < 3; ++i) {
        now_us += 16000;
        frame();
    }
    EXPECT_GT(clock->last, 0.0f);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    window->process_messages();
    // Ten seconds pass between losing and regaining focus, with no update in between. The frame
    // after that may advance controls by at most 1/60 s, about 16.7 ms.
    now_us += 10000000;
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    EXPECT_LE(clock->last, 1.0f / 60.0f);
    now_us += 16000;
    frame();
    EXPECT_NEAR(clock->last, 0.016f, 0.002f) << "the frames after run as before";
    // Must happen before the test returns, because the limiter's functions refer to the local
    // now_us.
    kx::system_tools::FrameLimiter::instance() = kx::system_tools::FrameLimiter();
}

TEST_F(WindowTest, ACloseRequestCallsTheCallbackAndLeavesTheWindowOpen) {
    open();
    window_event(SDL_WINDOWEVENT_CLOSE);
    // With no callback set, the request is swallowed and pumping still reports that the program
    // should go on.
    EXPECT_TRUE(window->process_messages());
    int calls = 0;
    window->close_callback = [&] { ++calls; };
    window_event(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(window->process_messages());
    EXPECT_EQ(calls, 1);
    // The callback decides what closing means: the window neither stops nor destroys itself.
    EXPECT_TRUE(window->is_running());
    EXPECT_FALSE(window->native_window()->is_destroyed());
}

TEST_F(WindowTest, RenderRestoresADeviceThatIsNotReadyAndStillDrawsTheFrame) {
    open();
    for (bool ready : {true, false}) {
        // Both rounds expect the same four drawing steps; a device that is not ready only adds a
        // restore between the query and the clear.
        device().ready = ready;
        events.clear();
        window->render();
        std::vector<std::string> expected = {"is_ready"};
        if (!ready) expected.push_back("restore");
        for (const char* e : {"clear 7 1.000000 0", "begin_scene", "end_scene", "present"}) expected.push_back(e);
        EXPECT_EQ(events, expected);
        // The scene must be closed again, or the next render would begin one inside another.
        EXPECT_FALSE(device().in_scene());
    }
    events.clear();
    // A stopped window does not even ask whether the device is ready, so the list stays empty.
    window->set_running(false);
    window->render();
    window->update();
    EXPECT_TRUE(events.empty());
}

TEST_F(WindowTest, RenderToImageDrawsOneControlAndCapturesItsRectangle) {
    open();
    auto control = std::make_shared<BaseControl>("picture", window->ui_context().get());
    // The fractions are cut off, not rounded: 100.9 x 50.2 is captured as 100x50, where rounding
    // would give 101.
    control->set_size(Vector2f(100.9f, 50.2f));
    EXPECT_NE(window->render_to_image(control), nullptr);
    // There is no "present" in the list, so the picture is taken from the back buffer without
    // being shown. The control was not added to the window's tree either.
    EXPECT_EQ(events, (std::vector<std::string>{"clear 7 1.000000 0", "begin_scene", "end_scene", "capture 0,0 100x50"}));
    EXPECT_EQ(window->render_to_image(nullptr), nullptr);
}

TEST_F(WindowTest, ResizeKeepsTheCreatedSizeForTheWayBackToAWindow) {
    open();
    window->resize(Vector2l(1280, 1024));
    // resize() changes the device resolution and the UI root but not the stored size, which is
    // what the window returns to after full screen.
    EXPECT_EQ(window->size(), Vector2l(640, 480));
    EXPECT_EQ(window->ui_context()->root_control()->size(), Vector2f(1280, 1024));
    window->set_fullscreen(true);
    window->set_fullscreen(false);
    EXPECT_EQ(events, (std::vector<std::string>{"set_resolution 1280x1024", "set_windowed false",
                                                 "set_windowed true"}));
    int w = 0, h = 0;
    SDL_GetWindowSize(window->native_window()->sdl_window(), &w, &h);
    // Measured on the SDL window itself: it is back at 640 x 480, although the UI was last sized
    // to 1280 x 1024.
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

TEST_F(WindowTest, FillScreenMovesToTheOriginAndSizesTheUiToTheScreen) {
    open(Vector2l(7, 9));
    Vector2l screen;
    // Asked of the platform at run time, so the test does not depend on the size of the screen it
    // runs on.
    platform::window::NativeWindow::screen_size(screen.x, screen.y);
    window->fill_screen();
    EXPECT_EQ(window->position(), Vector2l(0, 0));
    EXPECT_EQ(window->size(), screen);
    const Vector2f extent(float(screen.x), float(screen.y));
    EXPECT_EQ(window->ui_context()->root_control()->size(), extent);
    EXPECT_EQ(window->client_control()->size(), extent);
    // Mouse positions are no longer offset.
    move(107, 209);
    frame();
    // The same move gave 100,200 with the window at 7,9; filling the screen sets the position to
    // 0,0, so nothing is taken off any more.
    EXPECT_EQ(window->ui_context()->cursor_position, Vector2f(107, 209));
}

TEST_F(WindowTest, AStoppedChildWindowLeavesTheListAtTheNextUpdate) {
    open();
    // A window that was never created is not running, which is what marks it for removal.
    // Rendering has to cope with it while it is still listed.
    window->child_windows().push_back(std::make_shared<Window>(L"never created"));
    window->render();
    window->update();
    EXPECT_TRUE(window->child_windows().empty());
}

TEST_F(WindowTest, TeardownDropsTheDeviceResourcesThenTheDeviceThenThePlugIn) {
    auto caches = std::make_shared<kx::resource_manager::ResourceContextManager>(nullptr);
    // Seven caches are registered but five drops are expected: 1502 and 2001 are left alone. The
    // drops follow an order of their own, with 1501 and 1500 ahead of the 1000s.
    for (int32_t type : {1000, 1001, 1002, 1500, 1501, 1502, 2001}) {
        caches->set_context(type, std::make_shared<RecordingCache>(type));
    }
    kx::resource_manager::set_resource_context_manager(caches);
    open();
    window->close();
    EXPECT_TRUE(window->child_windows().empty());
    // Released before the window because it was built on the window's UI context.
    sink.reset();
    window.reset();
    // The order matters: resources go while the device still exists, the device leaves the global
    // list before its shutdown, and it is destroyed before the plug-in is unloaded, since a real
    // device's destructor is code inside that library.
    EXPECT_EQ(events, (std::vector<std::string>{"drop 1501 of device 0", "drop 1500 of device 0",
                                                 "drop 1000 of device 0", "drop 1001 of device 0",
                                                 "drop 1002 of device 0", "shutdown", "device destroyed",
                                                 "unload libkx_dx_9.so"}));
}

} // namespace
