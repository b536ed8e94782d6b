/*
 * Fakes of the Direct3D 9 interfaces for tests: pixels, buffer contents and vertex elements live
 * in ordinary memory, and native calls go as text into a shared CallLog. A test hands a
 * RecordingDirect3D to the code it exercises, reaches the resulting device through the device
 * field, and from there finds the native textures in the device's textures list. The log is passed
 * around by shared pointer, so lines from the device and from its resources stand in one sequence.
 * Some public fields are set beforehand to choose an answer; others are read afterwards to inspect
 * a result.
 */
#pragma once

#include "platform/direct3d9/Direct3D9.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx_test {

namespace d3d = platform::direct3d9;

// Every native call the plug-in makes, in order, as short text lines.
struct CallLog {
    // Oldest call first, so back() is the latest call and front() the first one since the last
    // clear(). Tests compare whole lines, arguments included, so changing the wording of a line
    // breaks their expectations.
    std::vector<std::string> calls;

    void add(const std::string& call) { calls.push_back(call); }
    // How many recorded calls start with the prefix.
    size_t count(const std::string& prefix) const;
    // Matching is by prefix, so the arguments can be left off: "texture.lock" finds a lock of
    // whatever level or rectangle. A prefix that ends inside a number matches too much, as
    // "create_texture 1" fits both "create_texture 128 64 ..." and "create_texture 16 16 ...".
    bool contains(const std::string& prefix) const { return count(prefix) != 0; }
    // Empties the log in place. The fakes hold pointers to this same object, so they go on
    // appending to it afterwards; replacing the object instead would cut them off.
    void clear() { calls.clear(); }
};

// A surface of 32-bit pixels in memory.
class RecordingSurface : public d3d::Surface {
public:
    RecordingSurface(std::shared_ptr<CallLog> log, std::string name, uint32_t width, uint32_t height,
                     d3d::Format format);

    uint32_t width() const override { return width_; }
    uint32_t height() const override { return height_; }
    d3d::Format format() const override { return format_; }
    d3d::Result lock_rect(d3d::LockedRect& locked, const d3d::Rect* rect, uint32_t flags) override;
    d3d::Result unlock_rect() override;
    d3d::Result get_dc(void*& dc) override;
    d3d::Result release_dc(void* dc) override;

    // Pixel (x, y) starts at byte (y * width + x) * 4; on a surface 4 pixels wide, pixel (1, 1)
    // starts at byte 20.
    std::vector<uint8_t> bytes; // rows of width * 4 bytes
    bool fail_lock = false;

private:
    std::shared_ptr<CallLog> log_;
    std::string name_;
    uint32_t width_;
    uint32_t height_;
    d3d::Format format_;
};

class RecordingTexture : public d3d::Texture {
public:
    RecordingTexture(std::shared_ptr<CallLog> log, uint32_t width, uint32_t height, uint32_t levels,
                     d3d::Format format);

    // Derived from the vector, so there is no separate count to keep in step with it.
    uint32_t level_count() const override { return static_cast<uint32_t>(levels_.size()); }
    d3d::Format format() const override { return format_; }
    d3d::Result get_surface_level(uint32_t level, std::shared_ptr<d3d::Surface>& surface) override;
    d3d::Result lock_rect(uint32_t level, d3d::LockedRect& locked, const d3d::Rect* rect, uint32_t flags) override;
    d3d::Result unlock_rect(uint32_t level) override;

    // Each level's bytes, rows of `pitch` bytes.
    struct Level {
        // Bytes from the start of one row to the next, which need not follow from the width in the
        // same way for every format. For 32-bit pixels it is width * 4: a level 64 pixels wide has
        // a pitch of 256.
        uint32_t pitch = 0;
        uint32_t rows = 0;
        std::vector<uint8_t> bytes;
    };
    // Index 0 is the full-size level. Public so that tests can compare the stored bytes or prefill
    // them; a prefill should keep the size of the vector, as later locks and comparisons count on
    // it.
    std::vector<Level> levels_;

private:
    std::shared_ptr<CallLog> log_;
    d3d::Format format_;
    std::vector<std::shared_ptr<RecordingSurface>> surfaces_;
};

// Implements both buffer interfaces at once, so one set of length, lock and unlock serves vertices
// and indices, and a shared pointer to it converts to either interface. The name passed to the
// constructor is what can tell two such buffers apart.
class RecordingBuffer : public d3d::VertexBuffer, public d3d::IndexBuffer {
public:
    RecordingBuffer(std::shared_ptr<CallLog> log, std::string name, uint32_t length);
    // Follows the storage itself: resizing bytes changes the length that callers see.
    uint32_t length() const override { return static_cast<uint32_t>(bytes.size()); }
    d3d::Result lock(uint32_t offset, uint32_t size, void*& data, uint32_t flags) override;
    d3d::Result unlock() override;

    std::vector<uint8_t> bytes;

private:
    std::shared_ptr<CallLog> log_;
    std::string name_;
};

class RecordingDeclaration : public d3d::VertexDeclaration {
public:
    // Takes the elements by value and moves them in, so the declaration owns its copy and the
    // caller's array may go away. The reference from elements() is good only while the declaration
    // lives.
    explicit RecordingDeclaration(std::vector<d3d::VertexElement> elements) : elements_(std::move(elements)) {}
    const std::vector<d3d::VertexElement>& elements() const override { return elements_; }

private:
    std::vector<d3d::VertexElement> elements_;
};

// Holds the log by shared pointer, which keeps it alive for as long as the device exists, even if
// the test has let go of its own pointer.
class RecordingDevice : public d3d::Device {
public:
    RecordingDevice(std::shared_ptr<CallLog> log, const d3d::PresentParameters& parameters, const d3d::Caps& caps);

    d3d::Result test_cooperative_level() override;
    d3d::Result reset(d3d::PresentParameters& parameters) override;
    d3d::Result get_device_caps(d3d::Caps& caps) override;
    d3d::Result get_back_buffer(uint32_t swap_chain, uint32_t index, std::shared_ptr<d3d::Surface>& surface) override;
    d3d::Result set_render_target(uint32_t index, const std::shared_ptr<d3d::Surface>& surface) override;
    d3d::Result begin_scene() override;
    d3d::Result end_scene() override;
    d3d::Result clear(uint32_t rect_count, const d3d::Rect* rects, uint32_t flags, uint32_t color, float z,
                      uint32_t stencil) override;
    d3d::Result present(const d3d::Rect* source, const d3d::Rect* destination, d3d::WindowHandle window) override;
    d3d::Result set_texture(uint32_t stage, const std::shared_ptr<d3d::Texture>& texture) override;
    d3d::Result set_render_state(uint32_t state, uint32_t value) override;
    d3d::Result set_sampler_state(uint32_t sampler, uint32_t state, uint32_t value) override;
    d3d::Result set_texture_stage_state(uint32_t stage, uint32_t state, uint32_t value) override;
    d3d::Result set_scissor_rect(const d3d::Rect& rect) override;
    d3d::Result set_transform(uint32_t state, const d3d::Matrix& matrix) override;
    d3d::Result set_material(const d3d::Material& material) override;
    d3d::Result set_fvf(uint32_t fvf) override;
    d3d::Result create_vertex_declaration(const d3d::VertexElement* elements,
                                          std::shared_ptr<d3d::VertexDeclaration>& declaration) override;
    d3d::Result set_vertex_declaration(const std::shared_ptr<d3d::VertexDeclaration>& declaration) override;
    d3d::Result set_stream_source(uint32_t stream, const std::shared_ptr<d3d::VertexBuffer>& buffer, uint32_t offset,
                                  uint32_t stride) override;
    d3d::Result set_indices(const std::shared_ptr<d3d::IndexBuffer>& buffer) override;
    d3d::Result draw_primitive(uint32_t type, uint32_t start_vertex, uint32_t primitive_count) override;
    d3d::Result draw_indexed_primitive(uint32_t type, int32_t base_vertex, uint32_t min_index, uint32_t vertex_count,
                                       uint32_t start_index, uint32_t primitive_count) override;
    d3d::Result draw_primitive_up(uint32_t type, uint32_t primitive_count, const void* vertices,
                                  uint32_t stride) override;
    d3d::Result draw_indexed_primitive_up(uint32_t type, uint32_t min_index, uint32_t vertex_count,
                                          uint32_t primitive_count, const void* indices, d3d::Format index_format,
                                          const void* vertices, uint32_t stride) override;
    d3d::Result create_texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, d3d::Format format,
                               uint32_t pool, std::shared_ptr<d3d::Texture>& texture) override;
    d3d::Result create_vertex_buffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                     std::shared_ptr<d3d::VertexBuffer>& buffer) override;
    d3d::Result create_index_buffer(uint32_t length, uint32_t usage, d3d::Format format, uint32_t pool,
                                    std::shared_ptr<d3d::IndexBuffer>& buffer) override;
    d3d::Result set_pixel_shader(const std::shared_ptr<d3d::PixelShader>& shader) override;
    d3d::Result set_vertex_shader(const std::shared_ptr<d3d::VertexShader>& shader) override;
    d3d::Result set_pixel_shader_constants(uint32_t first_register, const float* data, uint32_t count) override;
    d3d::Result set_vertex_shader_constants(uint32_t first_register, const float* data, uint32_t count) override;

    // Scripted answers.
    d3d::Result cooperative_level = d3d::kOk;
    d3d::Result reset_result = d3d::kOk;
    bool fail_buffers = false;
    std::shared_ptr<RecordingSurface> back_buffer;
    d3d::PresentParameters last_reset;
    // A texture in this list stays alive after the code under test has dropped its own reference,
    // so its bytes can still be inspected. The most recently added one is at back().
    std::vector<std::shared_ptr<RecordingTexture>> textures;

private:
    std::shared_ptr<CallLog> log_;
    d3d::Caps caps_;
};

// The starting point for a test: script the adapter through the public fields before the code
// under test asks about it, since fields changed later cannot affect answers already given.
class RecordingDirect3D : public d3d::Direct3D9 {
public:
    explicit RecordingDirect3D(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

    d3d::Result get_adapter_display_mode(uint32_t adapter, d3d::DisplayMode& mode) override;
    uint32_t get_adapter_mode_count(uint32_t adapter, d3d::Format format) override;
    d3d::Result enum_adapter_modes(uint32_t adapter, d3d::Format format, uint32_t mode,
                                   d3d::DisplayMode& result) override;
    d3d::Result check_device_format(uint32_t adapter, uint32_t device_type, d3d::Format adapter_format,
                                    uint32_t usage, uint32_t resource_type, d3d::Format check_format) override;
    d3d::Result get_device_caps(uint32_t adapter, uint32_t device_type, d3d::Caps& caps) override;
    d3d::Result create_device(uint32_t adapter, uint32_t device_type, d3d::WindowHandle focus_window,
                              uint32_t behaviour_flags, d3d::PresentParameters& parameters,
                              std::shared_ptr<d3d::Device>& device) override;

    // The scripted adapter.
    d3d::DisplayMode desktop{1024, 768, 60, d3d::format::kX8R8G8B8};
    // Display modes grouped by pixel format. It starts empty, so a test that needs full-screen
    // modes has to add them under the right format.
    std::map<d3d::Format, std::vector<d3d::DisplayMode>> modes;
    // One combined depth and stencil format by default; a test replaces the list to describe an
    // adapter with other choices.
    std::vector<d3d::Format> depth_formats{d3d::format::kD24S8};
    d3d::Caps caps;
    bool fail_device = false;
    // Null until a device has been made, so tests may follow it only after a successful
    // initialisation. It is shared with the code under test, so both sides work on the same
    // object.
    std::shared_ptr<RecordingDevice> device;
    d3d::PresentParameters created_with;
    uint32_t created_flags = 0;

private:
    std::shared_ptr<CallLog> log_;
};

} // namespace kx_test
