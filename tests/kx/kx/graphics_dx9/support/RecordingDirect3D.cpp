/*
 * Implements the Direct3D 9 interfaces without drawing anything: a call appends one line to a
 * shared log and returns a result that tests can set beforehand. The root object hands out a
 * device, and the device hands out surfaces, textures and buffers, all writing to the same log, so
 * the order of calls across objects is kept. Locks give real memory, which lets tests put in
 * pixels or read what was written. Draw and state calls keep their arguments in the log line
 * alone. Tests match these lines as text, so a change of wording or argument order here breaks
 * them.
 */
#include "RecordingDirect3D.h"

#include <algorithm>
#include <sstream>

namespace kx_test {

namespace {

// Joins the name and the values with single spaces, in decimal: "reset" with 640, 480, 1, 1 gives
// "reset 640 480 1 1". Flags that tests think of in hexadecimal therefore appear as decimals.
std::string text(const char* name, std::initializer_list<uint64_t> values) {
    std::ostringstream out;
    out << name;
    for (uint64_t v : values) out << ' ' << v;
    return out.str();
}

// Tells the block-compressed formats from those stored pixel by pixel, since their levels are
// sized differently.
bool is_dxt(d3d::Format f) {
    return f == d3d::format::kDxt1 || f == d3d::format::kDxt2 || f == d3d::format::kDxt3 ||
           f == d3d::format::kDxt4 || f == d3d::format::kDxt5;
}

uint32_t bits_of(d3d::Format f) {
    switch (f) {
    case d3d::format::kR8G8B8:
        return 24;
    case d3d::format::kR5G6B5:
    case d3d::format::kX1R5G5B5:
    case d3d::format::kA1R5G5B5:
    case d3d::format::kA4R4G4B4:
    case d3d::format::kA8L8:
        return 16;
    case d3d::format::kA8:
    case d3d::format::kL8:
        return 8;
    // Whatever is not listed counts as 32 bits, so a format of another width needs its own case to
    // get storage of the right size.
    default:
        return 32;
    }
}

} // namespace

size_t CallLog::count(const std::string& prefix) const {
    // Matches the start of a line: "reset" counts every reset, while "reset 0 0 1 1" picks those
    // with these arguments. A number at the end of the prefix also matches longer numbers
    // beginning with it.
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c.compare(0, prefix.size(), prefix) == 0;
    }));
}

// Storage is 4 bytes a pixel whatever the format, with no padding between rows, and starts as
// zeros.
RecordingSurface::RecordingSurface(std::shared_ptr<CallLog> log, std::string name, uint32_t width, uint32_t height,
                                   d3d::Format format)
    : bytes(static_cast<size_t>(width) * height * 4), log_(std::move(log)), name_(std::move(name)), width_(width),
      height_(height), format_(format) {}

d3d::Result RecordingSurface::lock_rect(d3d::LockedRect& locked, const d3d::Rect* rect, uint32_t flags) {
    log_->add(text((name_ + ".lock").c_str(), {flags}));
    // The attempt is in the log already when it fails, and the caller gets an emptied LockedRect
    // instead of an old pointer.
    if (fail_lock) {
        locked = d3d::LockedRect();
        return d3d::kInvalidCall;
    }
    // The pointer goes to the top left corner of the rectangle while the pitch stays that of a
    // whole row. In a surface 640 wide, left 2 and top 1 give 2560 + 8 = 2568.
    const size_t offset = rect ? static_cast<size_t>(rect->top) * width_ * 4 + static_cast<size_t>(rect->left) * 4 : 0;
    locked.bits = bytes.data() + offset;
    locked.pitch = static_cast<int32_t>(width_ * 4);
    return d3d::kOk;
}

d3d::Result RecordingSurface::unlock_rect() {
    log_->add(name_ + ".unlock");
    return d3d::kOk;
}

d3d::Result RecordingSurface::get_dc(void*& dc) {
    log_->add(name_ + ".get_dc");
    // There is no GDI behind the surface, so the caller gets a null handle and a failure and has
    // to cope without one.
    dc = nullptr;
    return d3d::kNotAvailable;
}

d3d::Result RecordingSurface::release_dc(void*) {
    log_->add(name_ + ".release_dc");
    return d3d::kInvalidCall;
}

// Builds the whole level chain at once, each level with its own bytes and its own surface. The
// parameters width and height are reused as the size of the current level.
RecordingTexture::RecordingTexture(std::shared_ptr<CallLog> log, uint32_t width, uint32_t height, uint32_t levels,
                                   d3d::Format format)
    : log_(std::move(log)), format_(format) {
    // Zero levels gives a single one here, where Direct3D would make the full chain.
    if (levels == 0) levels = 1;
    for (uint32_t i = 0; i < levels; ++i) {
        Level level;
        if (is_dxt(format)) {
            // Compressed levels count in blocks of 4 x 4 pixels, rounded up, with 8 bytes a block
            // for DXT1 and 16 for the rest. A width of 10 makes 3 blocks, so 24 or 48 bytes a row.
            level.pitch = std::max(1u, (width + 3) / 4) * (format == d3d::format::kDxt1 ? 8 : 16);
            level.rows = std::max(1u, (height + 3) / 4);
        } else {
            // Rows are packed without padding: 5 pixels of 24 bits take 15 bytes.
            level.pitch = width * bits_of(format) / 8;
            level.rows = height;
        }
        // A filler other than zero, so a test can tell bytes that were not written from bytes
        // written as zero.
        level.bytes.assign(static_cast<size_t>(level.pitch) * level.rows, 0xCD);
        levels_.push_back(std::move(level));
        // The surface has memory of its own. What is written through it does not appear in the
        // level's bytes, nor the other way round.
        surfaces_.push_back(std::make_shared<RecordingSurface>(log_, "texture.level" + std::to_string(i), width,
                                                               height, format));
        // Each side halves down to 1 and stays there: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
}

d3d::Result RecordingTexture::get_surface_level(uint32_t level, std::shared_ptr<d3d::Surface>& surface) {
    log_->add(text("texture.get_surface_level", {level}));
    // The request is logged even for a level that does not exist; the caller's pointer is then
    // left as it was.
    if (level >= surfaces_.size()) return d3d::kInvalidCall;
    surface = surfaces_[level];
    return d3d::kOk;
}

d3d::Result RecordingTexture::lock_rect(uint32_t level, d3d::LockedRect& locked, const d3d::Rect* rect,
                                        uint32_t flags) {
    // A lock with a rectangle logs level, four edges and flags, a lock of the whole level just
    // level and flags, so a test can tell them apart.
    if (rect) {
        log_->add(text("texture.lock", {level, uint64_t(rect->left), uint64_t(rect->top), uint64_t(rect->right),
                                        uint64_t(rect->bottom), flags}));
    } else {
        log_->add(text("texture.lock", {level, flags}));
    }
    if (level >= levels_.size()) return d3d::kInvalidCall;
    Level& l = levels_[level];
    // With 32-bit pixels and a width of 8, a rectangle at left 2, top 1 starts at 32 + 8 = 40.
    const size_t offset =
        rect ? static_cast<size_t>(rect->top) * l.pitch + static_cast<size_t>(rect->left) * bits_of(format_) / 8 : 0;
    locked.bits = l.bytes.data() + offset;
    locked.pitch = static_cast<int32_t>(l.pitch);
    return d3d::kOk;
}

d3d::Result RecordingTexture::unlock_rect(uint32_t level) {
    log_->add(text("texture.unlock", {level}));
    return d3d::kOk;
}

RecordingBuffer::RecordingBuffer(std::shared_ptr<CallLog> log, std::string name, uint32_t length)
    : bytes(length), log_(std::move(log)), name_(std::move(name)) {}

d3d::Result RecordingBuffer::lock(uint32_t offset, uint32_t size, void*& data, uint32_t flags) {
    log_->add(text((name_ + ".lock").c_str(), {offset, size, flags}));
    // The size goes into the log alone. The pointer reaches into the buffer's own bytes, so writes
    // stay visible to a test after unlock().
    data = bytes.data() + offset;
    return d3d::kOk;
}

d3d::Result RecordingBuffer::unlock() {
    log_->add(name_ + ".unlock");
    return d3d::kOk;
}

// Keeps a copy of the caps as they are now; later changes on the root object do not reach this
// device.
RecordingDevice::RecordingDevice(std::shared_ptr<CallLog> log, const d3d::PresentParameters& parameters,
                                 const d3d::Caps& caps)
    : log_(std::move(log)), caps_(caps) {
    // A windowed device asks for 0 x 0, meaning the size of its window. There is no window to
    // measure here, so 640 x 480 stands in, and capture tests count on it.
    const uint32_t width = parameters.back_buffer_width ? parameters.back_buffer_width : 640;
    const uint32_t height = parameters.back_buffer_height ? parameters.back_buffer_height : 480;
    back_buffer = std::make_shared<RecordingSurface>(log_, "back_buffer", width, height, d3d::format::kX8R8G8B8);
}

d3d::Result RecordingDevice::test_cooperative_level() {
    log_->add("test_cooperative_level");
    // Returns what a test has put there, which is how a lost device is played.
    return cooperative_level;
}

d3d::Result RecordingDevice::reset(d3d::PresentParameters& parameters) {
    log_->add(text("reset", {parameters.back_buffer_width, parameters.back_buffer_height,
                             uint64_t(parameters.windowed), parameters.presentation_interval}));
    // Kept even when the reset is refused. The back buffer is not made anew, so it has the size
    // from creation after any reset.
    last_reset = parameters;
    // A successful reset also ends a lost state. A refused one leaves the level alone, so the next
    // test of it reports the same trouble.
    if (reset_result == d3d::kOk) cooperative_level = d3d::kOk;
    return reset_result;
}

d3d::Result RecordingDevice::get_device_caps(d3d::Caps& caps) {
    log_->add("device.get_device_caps");
    caps = caps_;
    return d3d::kOk;
}

d3d::Result RecordingDevice::get_back_buffer(uint32_t swap_chain, uint32_t index,
                                             std::shared_ptr<d3d::Surface>& surface) {
    log_->add(text("get_back_buffer", {swap_chain, index}));
    // The same surface is returned whatever chain or index is asked for.
    surface = back_buffer;
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_render_target(uint32_t index, const std::shared_ptr<d3d::Surface>& surface) {
    // The back buffer is recognised by comparing pointers; another surface is logged as "surface"
    // and null as "none".
    log_->add(text("set_render_target", {index}) + (surface == back_buffer ? " back_buffer" : surface ? " surface" : " none"));
    return d3d::kOk;
}

d3d::Result RecordingDevice::begin_scene() {
    log_->add("begin_scene");
    return d3d::kOk;
}

d3d::Result RecordingDevice::end_scene() {
    log_->add("end_scene");
    return d3d::kOk;
}

d3d::Result RecordingDevice::clear(uint32_t rect_count, const d3d::Rect*, uint32_t flags, uint32_t color, float z,
                                   uint32_t stencil) {
    // std::to_string gives the depth six decimals, so 0 appears as "0.000000" in the expected
    // lines.
    log_->add(text("clear", {rect_count, flags, color}) + " " + std::to_string(z) + " " + std::to_string(stencil));
    return d3d::kOk;
}

d3d::Result RecordingDevice::present(const d3d::Rect*, const d3d::Rect*, d3d::WindowHandle) {
    log_->add("present");
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_texture(uint32_t stage, const std::shared_ptr<d3d::Texture>& texture) {
    // Tells bound from unbound and not which texture it was.
    log_->add(text("set_texture", {stage}) + (texture ? " texture" : " none"));
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_render_state(uint32_t state, uint32_t value) {
    log_->add(text("set_render_state", {state, value}));
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_sampler_state(uint32_t sampler, uint32_t state, uint32_t value) {
    log_->add(text("set_sampler_state", {sampler, state, value}));
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_texture_stage_state(uint32_t stage, uint32_t state, uint32_t value) {
    log_->add(text("set_texture_stage_state", {stage, state, value}));
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_scissor_rect(const d3d::Rect& r) {
    // Edges are signed, and the cast turns -1 into 18446744073709551615 in the log.
    log_->add(text("set_scissor_rect", {uint64_t(r.left), uint64_t(r.top), uint64_t(r.right), uint64_t(r.bottom)}));
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_transform(uint32_t state, const d3d::Matrix& m) {
    std::ostringstream out;
    out << "set_transform " << state;
    for (float f : m.m) out << ' ' << f;
    log_->add(out.str());
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_material(const d3d::Material& m) {
    std::ostringstream out;
    out << "set_material";
    // Sixteen channel values in the order diffuse, ambient, specular, emissive, followed by the
    // power. The stream prints them in short form, 0.5 and not 0.500000.
    for (const d3d::ColorValue* c : {&m.diffuse, &m.ambient, &m.specular, &m.emissive}) {
        out << ' ' << c->r << ' ' << c->g << ' ' << c->b << ' ' << c->a;
    }
    out << ' ' << m.power;
    log_->add(out.str());
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_fvf(uint32_t fvf) {
    log_->add(text("set_fvf", {fvf}));
    return d3d::kOk;
}

d3d::Result RecordingDevice::create_vertex_declaration(const d3d::VertexElement* elements,
                                                       std::shared_ptr<d3d::VertexDeclaration>& declaration) {
    std::vector<d3d::VertexElement> list;
    std::ostringstream out;
    out << "create_vertex_declaration";
    // Walks the array up to the element with stream 0xFF, so the caller's list must end with one.
    // That end mark is logged but left out of the stored list.
    for (const d3d::VertexElement* e = elements;; ++e) {
        out << " (" << e->stream << ',' << e->offset << ',' << int(e->type) << ',' << int(e->usage) << ','
            << int(e->usage_index) << ')';
        if (e->stream == 0xFF) break;
        list.push_back(*e);
    }
    log_->add(out.str());
    declaration = std::make_shared<RecordingDeclaration>(std::move(list));
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_vertex_declaration(const std::shared_ptr<d3d::VertexDeclaration>&) {
    log_->add("set_vertex_declaration");
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_stream_source(uint32_t stream, const std::shared_ptr<d3d::VertexBuffer>&,
                                               uint32_t offset, uint32_t stride) {
    // The buffer's identity is not logged. Tests count these lines to see whether the device
    // skipped a repeated binding.
    log_->add(text("set_stream_source", {stream, offset, stride}));
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_indices(const std::shared_ptr<d3d::IndexBuffer>&) {
    log_->add("set_indices");
    return d3d::kOk;
}

d3d::Result RecordingDevice::draw_primitive(uint32_t type, uint32_t start_vertex, uint32_t primitive_count) {
    log_->add(text("draw_primitive", {type, start_vertex, primitive_count}));
    return d3d::kOk;
}

d3d::Result RecordingDevice::draw_indexed_primitive(uint32_t type, int32_t base_vertex, uint32_t min_index,
                                                    uint32_t vertex_count, uint32_t start_index,
                                                    uint32_t primitive_count) {
    log_->add(text("draw_indexed_primitive",
                   {type, uint64_t(base_vertex), min_index, vertex_count, start_index, primitive_count}));
    return d3d::kOk;
}

d3d::Result RecordingDevice::draw_primitive_up(uint32_t type, uint32_t primitive_count, const void*, uint32_t stride) {
    log_->add(text("draw_primitive_up", {type, primitive_count, stride}));
    return d3d::kOk;
}

d3d::Result RecordingDevice::draw_indexed_primitive_up(uint32_t type, uint32_t min_index, uint32_t vertex_count,
                                                       uint32_t primitive_count, const void*, d3d::Format index_format,
                                                       const void*, uint32_t stride) {
    // Vertices and indices are not read, so what they contain has no effect on the log.
    log_->add(text("draw_indexed_primitive_up", {type, min_index, vertex_count, primitive_count, index_format, stride}));
    return d3d::kOk;
}

d3d::Result RecordingDevice::create_texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                            d3d::Format format, uint32_t pool, std::shared_ptr<d3d::Texture>& texture) {
    log_->add(text("create_texture", {width, height, levels, usage, format, pool}));
    // Cleared first, so a refused call leaves the caller without an old texture.
    texture.reset();
    // The formats the software device cannot sample are refused, as it does.
    if (width == 0 || height == 0 || format == 0 || format == d3d::make_four_cc('Y', 'U', 'Y', '2')) {
        return d3d::kInvalidCall;
    }
    auto made = std::make_shared<RecordingTexture>(log_, width, height, levels, format);
    // The device keeps its own reference, so a test can look at the bytes after the creator has
    // let go of the texture. It also means the texture lives as long as this device.
    textures.push_back(made);
    texture = made;
    return d3d::kOk;
}

d3d::Result RecordingDevice::create_vertex_buffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                                  std::shared_ptr<d3d::VertexBuffer>& buffer) {
    log_->add(text("create_vertex_buffer", {length, usage, fvf, pool}));
    buffer.reset();
    // One switch makes vertex and index buffers fail alike, after the call is logged and the
    // result emptied.
    if (fail_buffers) return d3d::kOutOfVideoMemory;
    buffer = std::make_shared<RecordingBuffer>(log_, "vertex_buffer", length);
    return d3d::kOk;
}

d3d::Result RecordingDevice::create_index_buffer(uint32_t length, uint32_t usage, d3d::Format format, uint32_t pool,
                                                 std::shared_ptr<d3d::IndexBuffer>& buffer) {
    log_->add(text("create_index_buffer", {length, usage, format, pool}));
    buffer.reset();
    if (fail_buffers) return d3d::kOutOfVideoMemory;
    buffer = std::make_shared<RecordingBuffer>(log_, "index_buffer", length);
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_pixel_shader(const std::shared_ptr<d3d::PixelShader>& shader) {
    log_->add(std::string("set_pixel_shader") + (shader ? " shader" : " none"));
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_vertex_shader(const std::shared_ptr<d3d::VertexShader>& shader) {
    log_->add(std::string("set_vertex_shader") + (shader ? " shader" : " none"));
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_pixel_shader_constants(uint32_t first_register, const float*, uint32_t count) {
    // The constants themselves are not recorded, just the first register and the count.
    log_->add(text("set_pixel_shader_constants", {first_register, count}));
    return d3d::kOk;
}

d3d::Result RecordingDevice::set_vertex_shader_constants(uint32_t first_register, const float*, uint32_t count) {
    log_->add(text("set_vertex_shader_constants", {first_register, count}));
    return d3d::kOk;
}

d3d::Result RecordingDirect3D::get_adapter_display_mode(uint32_t adapter, d3d::DisplayMode& mode) {
    log_->add(text("get_adapter_display_mode", {adapter}));
    mode = desktop;
    return d3d::kOk;
}

uint32_t RecordingDirect3D::get_adapter_mode_count(uint32_t adapter, d3d::Format format) {
    log_->add(text("get_adapter_mode_count", {adapter, format}));
    // find() keeps the question from adding an entry to the table; a format without one has zero
    // modes.
    auto found = modes.find(format);
    return found == modes.end() ? 0 : static_cast<uint32_t>(found->second.size());
}

d3d::Result RecordingDirect3D::enum_adapter_modes(uint32_t adapter, d3d::Format format, uint32_t mode,
                                                  d3d::DisplayMode& result) {
    log_->add(text("enum_adapter_modes", {adapter, format, mode}));
    auto found = modes.find(format);
    // Covers both an unknown format and an index past the end, leaving the result untouched.
    if (found == modes.end() || mode >= found->second.size()) return d3d::kInvalidCall;
    result = found->second[mode];
    return d3d::kOk;
}

d3d::Result RecordingDirect3D::check_device_format(uint32_t adapter, uint32_t device_type, d3d::Format adapter_format,
                                                   uint32_t usage, uint32_t resource_type, d3d::Format check_format) {
    log_->add(text("check_device_format", {adapter, device_type, adapter_format, usage, resource_type, check_format}));
    // Support depends on the checked format alone; adapter, usage and resource type are merely
    // logged. Taking a format out of depth_formats makes it unavailable.
    return std::find(depth_formats.begin(), depth_formats.end(), check_format) != depth_formats.end()
               ? d3d::kOk
               : d3d::kNotAvailable;
}

d3d::Result RecordingDirect3D::get_device_caps(uint32_t adapter, uint32_t device_type, d3d::Caps& result) {
    log_->add(text("get_device_caps", {adapter, device_type}));
    result = caps;
    return d3d::kOk;
}

d3d::Result RecordingDirect3D::create_device(uint32_t adapter, uint32_t device_type, d3d::WindowHandle,
                                             uint32_t behaviour_flags, d3d::PresentParameters& parameters,
                                             std::shared_ptr<d3d::Device>& result) {
    log_->add(text("create_device", {adapter, device_type, behaviour_flags}));
    // Parameters and flags are recorded before the refusal below, so a test can see what was asked
    // for even if no device came of it.
    created_with = parameters;
    created_flags = behaviour_flags;
    result.reset();
    if (fail_device) return d3d::kNotAvailable;
    // The reference kept here lets tests steer the device after creation. It has to be dropped by
    // a test that wants to see the device destroyed.
    device = std::make_shared<RecordingDevice>(log_, parameters, caps);
    result = device;
    return d3d::kOk;
}

} // namespace kx_test
