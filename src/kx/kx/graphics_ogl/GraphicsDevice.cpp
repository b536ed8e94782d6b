/*
 * Drives OpenGL's fixed-function pipeline through named contexts on one SDL window. initialize
 * makes a "default" context for drawing and a "loading" one in the same share group, sets the base
 * state and looks up the texture unit selector. The matrix, material, texture factor and texture
 * calls then prepare state that draw_indexed_primitive uses, and present deletes queued textures
 * before it swaps. GL calls act on the calling thread's current context, so one must be current
 * first. One mutex guards the context map, another the deletion queue.
 */
#include "kx/graphics_ogl/GraphicsDevice.h"

#include "kx/graphics/vertex_format.h"
#include "kx/graphics_ogl/Shaders.h"
#include "kx/graphics_ogl/Texture.h"
#include "kx/graphics_ogl/gl_api.h"
#include "kx/image/Image.h"
#include "platform/process/MessageBox.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

namespace kx {
namespace graphics_ogl {

namespace gc = platform::gl_context;

namespace {

// Shared by all devices of the process; atomic, so that it can be set and read from different
// threads.
std::atomic<ActiveTextureFunction> g_active_texture{nullptr};

constexpr const char* kDefault = "default";
constexpr const char* kLoading = "loading";

void select_unit(GLenum unit) {
    // While no function is stored, this does nothing and later GL calls act on whichever unit is
    // active.
    if (ActiveTextureFunction function = g_active_texture.load()) function(unit);
}

void error_box(const char* text) { platform::process::show_message_box(text, "ERROR"); }

} // namespace

ActiveTextureFunction active_texture() { return g_active_texture.load(); }
void set_active_texture(ActiveTextureFunction function) { g_active_texture.store(function); }

GraphicsDevice::GraphicsDevice(graphics::GraphicsDeviceContext* context) : graphics::GraphicsDevice(context) {}

// May be a second shutdown, as after a failed initialize; by then the map is empty and the
// fullscreen flag is down, so nothing is undone twice.
GraphicsDevice::~GraphicsDevice() { shutdown(); }

bool GraphicsDevice::needs_power_of_two(const std::string& extensions) {
    return extensions.find("GL_ARB_texture_non_power_of_two") == std::string::npos;
}

bool GraphicsDevice::initialize(const graphics::DeviceParameters& parameters) {
    m_parameters = parameters;
    m_window = static_cast<SDL_Window*>(m_parameters.window);
    if (m_parameters.fullscreen) {
        if (gc::enter_fullscreen(m_window, m_parameters.width, m_parameters.height)) {
            // Remembered apart from the parameter, which set_windowed can change, so shutdown
            // knows whether there is a fullscreen mode to leave.
            m_fullscreen_entered = true;
        } else if (platform::process::ask_yes_no(
                       "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
                       "ERROR")) {
            // Accepting the offer rewrites the stored parameters, and setup goes on as for a
            // windowed start.
            m_parameters.fullscreen = false;
        } else {
            platform::process::show_message_box("Program Will Now Close.", "ERROR");
            return false;
        }
    }
    if (!gc::is_gl_window(m_window)) {
        error_box("Can't Create A GL Device Context.");
        return false;
    }
    gc::Context::Outcome outcome;
    if (!create_named_context(kDefault, outcome)) {
        error_box(outcome == gc::Context::Outcome::LessThanAsked ? "Can't Set The PixelFormat."
                                                                  : "Can't Find A Suitable PixelFormat.");
        shutdown();
        return false;
    }
    // Only the default context exists at this point, so the loading context joins its share group
    // even though the shared context is named afterwards.
    create_context(kLoading);
    set_shared_context(kDefault);
    share_contexts();
    // Must follow the creation of the loading context: the queries and state calls below have to
    // reach the default one.
    make_context_current(kDefault);

    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // glGetString may return null, which must not be assigned to a std::string.
    m_extensions = extensions ? extensions : "";
    m_power_of_two = needs_power_of_two(m_extensions);
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    // The limit stays 0 if the query writes nothing, and a negative answer is never cast to
    // unsigned.
    m_max_texture_size = max_size > 0 ? static_cast<uint32_t>(max_size) : 0;

    glViewport(0, 0, m_parameters.width, m_parameters.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The matrix mode stays at model view with an identity projection; set_view_matrix loads its
    // matrix without choosing a mode and depends on both.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Looked up last, with the default context current. A null result leaves select_unit without
    // effect.
    set_active_texture(reinterpret_cast<ActiveTextureFunction>(gc::procedure("glActiveTextureARB")));
    return true;
}

void GraphicsDevice::shutdown() {
    // No context may be current on this thread while the map below destroys them.
    gc::release_current();
    std::lock_guard<std::mutex> lock(m_contexts_mutex);
    m_contexts.clear();
    // Both members point at contexts the map owned, so they are cleared along with it.
    m_shared_context = nullptr;
    m_drawing_context = nullptr;
    // Names queued for deletion went with the share group's last context.
    {
        std::lock_guard<std::mutex> queue(m_queue_mutex);
        m_queued_deletions.clear();
    }
    if (m_fullscreen_entered) {
        gc::leave_fullscreen(m_window);
        m_fullscreen_entered = false;
    }
}

bool GraphicsDevice::set_windowed(bool windowed) {
    m_parameters.fullscreen = !windowed;
    return m_parameters.fullscreen;
}

std::shared_ptr<graphics::PixelShader> GraphicsDevice::create_pixel_shader() {
    return std::make_shared<PixelShader>(this);
}

std::shared_ptr<graphics::VertexShader> GraphicsDevice::create_vertex_shader() {
    return std::make_shared<VertexShader>(this);
}

std::shared_ptr<graphics::BaseTexture> GraphicsDevice::create_texture() { return std::make_shared<Texture>(this); }

bool GraphicsDevice::create_named_context(const std::string& name, gc::Context::Outcome& outcome) {
    std::lock_guard<std::mutex> lock(m_contexts_mutex);
    // A context made over an existing name replaces it; the old one is deleted.
    auto found = m_contexts.find(name);
    if (found != m_contexts.end()) {
        // These plain pointers would dangle once the entry is erased. Remaking "default" while it
        // is shared clears both, and the new context then joins the group of the first one left,
        // such as "loading".
        if (found->second.get() == m_shared_context) m_shared_context = nullptr;
        if (found->second->native() == m_drawing_context) m_drawing_context = nullptr;
        m_contexts.erase(found);
    }
    // Every context joins the share group of the first one left.
    const gc::Context* group = m_contexts.empty() ? nullptr : m_contexts.begin()->second.get();
    // A shared context that has been set wins over the first map entry.
    if (m_shared_context) group = m_shared_context;
    std::unique_ptr<gc::Context> context = gc::Context::create(m_window, group, outcome);
    // A context can come back with an outcome other than Made; it is then destroyed here and not
    // stored.
    if (!context || outcome != gc::Context::Outcome::Made) return false;
    // Only the name "default" sets the drawing context, which clear and present require.
    if (name == kDefault) m_drawing_context = context->native();
    m_contexts[name] = std::move(context);
    return true;
}

// The outcome is dropped, so the caller is not told of a failure.
void GraphicsDevice::create_context(const std::string& name) {
    gc::Context::Outcome outcome;
    create_named_context(name, outcome);
}

void GraphicsDevice::make_context_current(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_contexts_mutex);
    // Indexing adds an empty entry for an unknown name, and the call then leaves no context
    // current. Code that walks the map must therefore expect null entries.
    auto& context = m_contexts[name];
    if (context) {
        context->make_current();
    } else {
        gc::release_current();
    }
}

void GraphicsDevice::set_shared_context(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_contexts_mutex);
    // An unknown name gives null here, which means no shared context.
    m_shared_context = m_contexts[name].get();
}

// SDL decides sharing when a context is made, so every context already is in
// the shared context's group.
void GraphicsDevice::share_contexts() {}

void GraphicsDevice::release_current_context() { gc::release_current(); }

bool GraphicsDevice::drawing_context_is_current() const {
    // The null test comes first; otherwise having neither a drawing context nor a current one
    // would count as a match.
    return m_drawing_context && gc::current_context() == m_drawing_context;
}

bool GraphicsDevice::any_context_is_current() const {
    void* current = gc::current_context();
    if (!current) return false;
    std::lock_guard<std::mutex> lock(m_contexts_mutex);
    for (const auto& entry : m_contexts) {
        if (entry.second && entry.second->native() == current) return true;
    }
    return false;
}

// Makes no GL call, so a texture can be given up on a thread without a context; the name waits for
// delete_queued_textures.
void GraphicsDevice::queue_texture_deletion(uint32_t name) {
    std::lock_guard<std::mutex> lock(m_queue_mutex);
    m_queued_deletions.push_back(name);
}

void GraphicsDevice::delete_queued_textures() {
    std::vector<uint32_t> names;
    {
        std::lock_guard<std::mutex> lock(m_queue_mutex);
        // Swapping under the lock and deleting after it keeps other threads from waiting on the
        // driver. Names queued meanwhile stay for the next call.
        names.swap(m_queued_deletions);
    }
    if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

void GraphicsDevice::clear(uint32_t flags, float z, uint32_t stencil) {
    if (!m_drawing_context) return;
    GLbitfield bits = 0;
    if (flags & graphics::kClearColor) bits |= GL_COLOR_BUFFER_BIT;
    if (flags & graphics::kClearDepth) bits |= GL_DEPTH_BUFFER_BIT;
    if (flags & graphics::kClearStencil) bits |= GL_STENCIL_BUFFER_BIT;
    // The base clear colour, in the colour packing's order (the host sets (0, 0, 0, 0)).
    glClearColor(m_clear_color.b, m_clear_color.g, m_clear_color.r, m_clear_color.a);
    glClearDepth(z);
    glClearStencil(static_cast<GLint>(stencil));
    glClear(bits);
}

void GraphicsDevice::present() {
    if (!m_drawing_context) return;
    // Deletion needs a current context from the share group that owns the names, the same one the
    // caller has current for the swap.
    delete_queued_textures();
    gc::swap(m_window);
}

void GraphicsDevice::set_texture(const std::shared_ptr<graphics::BaseTexture>& texture, uint8_t) {
    // A null texture and a texture of another device type both give null here and turn texturing
    // off.
    const auto* own = dynamic_cast<const Texture*>(texture.get());
    if (!own) {
        // Nothing to bind: both units stop texturing.
        for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
            select_unit(unit);
            glDisable(GL_TEXTURE_2D);
        }
        return;
    }
    // Unit 1 does not sample the texture, but OpenGL skips the combiner of a unit with texturing
    // disabled, and that combiner adds the texture factor. Binding the texture to both units keeps
    // it running. Unit 1 stays active afterwards.
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
        select_unit(unit);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, own->name());
    }
}

void GraphicsDevice::draw_indexed_primitive(graphics::PrimitiveType, uint32_t primitive_count, uint32_t,
                                            const uint16_t* indices, const void* vertices,
                                            graphics::VertexFormat format) {
    // Without a position there is nothing to place.
    if (!indices || !vertices || !(format & graphics::kPosition)) return;
    const uint32_t size = graphics::vertex_format_size(format);
    const uint32_t position = graphics::vertex_format_offset(format, graphics::kPosition);
    const bool textured = graphics::vertex_format_texture_set_count(format) > 0;
    const uint32_t coordinates = graphics::vertex_format_offset(format, graphics::kTextureCoordinates);
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    glBegin(GL_TRIANGLES);
    // Three indices are read for each primitive: 2 primitives use indices[0] to indices[5].
    for (uint32_t i = 0; i < 3 * primitive_count; ++i) {
        // With 20-byte vertices, index 3 starts at byte 60. Widening to size_t keeps the product
        // from overflowing 32 bits.
        const uint8_t* vertex = bytes + size_t{size} * indices[i];
        float xyz[3];
        // Copied rather than read through a float pointer, since the bytes need not be aligned for
        // floats.
        std::memcpy(xyz, vertex + position, sizeof xyz);
        if (textured) {
            float uv[2];
            std::memcpy(uv, vertex + coordinates, sizeof uv);
            // Must come before glVertex3f, which emits the vertex with the coordinates current at
            // that moment.
            glTexCoord2f(uv[0], uv[1]);
        }
        glVertex3f(xyz[0], xyz[1], xyz[2]);
    }
    glEnd();
}

void GraphicsDevice::set_view_matrix(const mathematics::Matrix4x4<float>& matrix) {
    // Direct3D puts pixel centres at whole coordinates, OpenGL at halves: the
    // picture moves half a pixel right and down (down is -y in clip space).
    const float dx = m_parameters.width > 0 ? 1.0f / static_cast<float>(m_parameters.width) : 0.0f;
    // Clip space is 2 units wide, so half a pixel is 1 / size: 0.00125 for a width of 800. A size
    // of zero or less gives no shift.
    const float dy = m_parameters.height > 0 ? -1.0f / static_cast<float>(m_parameters.height) : 0.0f;
    float m[16];
    for (int row = 0; row < 4; ++row) {
        // The shift is scaled by the w column, so it is still the same half pixel after the
        // division by w.
        m[row * 4 + 0] = matrix.m[row * 4 + 0] + dx * matrix.m[row * 4 + 3];
        m[row * 4 + 1] = matrix.m[row * 4 + 1] + dy * matrix.m[row * 4 + 3];
        m[row * 4 + 2] = matrix.m[row * 4 + 2];
        m[row * 4 + 3] = matrix.m[row * 4 + 3];
    }
    // Row vectors times a row-major matrix: the same sixteen floats as
    // OpenGL's column-major matrix times column vectors.
    glLoadMatrixf(m);
}

// Sets up two combiner stages: unit 0 multiplies the texture by the ambient colour, and unit 1
// adds the constant colour. A texture value of 0.5 with ambient 0.8 and constant 0.1 gives 0.4,
// then 0.5. Only the ambient colour is used.
void GraphicsDevice::set_material(const image::Color4f&, const image::Color4f& ambient, const image::Color4f&) {
    // Blue goes first because of the same colour packing as in clear.
    glColor4f(ambient.b, ambient.g, ambient.r, ambient.a);
    select_unit(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    // Texture environment settings belong to the active unit, so the second stage needs its own
    // selection. It takes the first stage's result as GL_PREVIOUS.
    select_unit(GL_TEXTURE1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_ADD);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    // The constant colour is the texture factor's (set_texture_factor): the
    // first colour is white as the render system passes it, and adding it
    // would turn every picture white.
}

void GraphicsDevice::set_texture_factor(const image::Color4f& color) {
    const GLfloat constant[4] = {color.b, color.g, color.r, color.a};
    // The environment colour is kept per unit, and it is unit 1 whose combiner reads GL_CONSTANT.
    select_unit(GL_TEXTURE1);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
}

uint32_t GraphicsDevice::texture_size(uint32_t n) {
    return m_power_of_two ? graphics::power_of_two_texture_size(n) : n;
}

std::shared_ptr<image::Image> GraphicsDevice::capture_back_buffer(const mathematics::Vector2l& origin,
                                                                  const mathematics::Vector2l& size) {
    auto picture = std::make_shared<image::Image>(size);
    // Reading needs the default context current. Otherwise the picture comes back in the size
    // asked for, with no pixels read into it.
    if (!drawing_context_is_current() || picture->width() <= 0 || picture->height() <= 0) return picture;
    const int32_t width = m_parameters.width;
    const int32_t height = m_parameters.height;
    // OpenGL rows run bottom up: the picture's row 0 is the lowest row asked for.
    std::vector<uint8_t> row(size_t(picture->width()) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    for (int32_t i = 0; i < picture->height(); ++i) {
        // With origin.y 10 and a height of 4, i = 0 gives y = 13 and i = 3 gives y = 10. The
        // 64-bit sum cannot overflow.
        const int64_t y = int64_t{origin.y} + picture->height() - 1 - i;
        // Rows outside the window are skipped, and their pixels stay as the new picture had them.
        if (y < 0 || y >= height) continue;
        // Columns are clipped to the window: an origin.x of -5 and a width of 20 read columns 0 to
        // 14, which land in picture columns 5 to 19.
        const int64_t first = std::max<int64_t>(origin.x, 0);
        const int64_t last = std::min<int64_t>(int64_t{origin.x} + picture->width(), width);
        if (first >= last) continue;
        // y counts from the top and OpenGL from the bottom, so in a window 600 high y = 13 is read
        // from row 586.
        glReadPixels(static_cast<GLint>(first), static_cast<GLint>(height - 1 - y), static_cast<GLsizei>(last - first),
                     1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
        for (int64_t x = first; x < last; ++x) {
            const uint8_t* p = &row[size_t(x - first) * 4];
            // The alpha that was read is dropped, and each copied pixel becomes opaque.
            picture->set_pixel(static_cast<int32_t>(x - origin.x), i, p[0], p[1], p[2], 0xFF);
        }
    }
    return picture;
}

} // namespace graphics_ogl
} // namespace kx
