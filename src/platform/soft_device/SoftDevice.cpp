/*
 * Implements the device calls on a software rasteriser, with SDL supplying the window, the display
 * modes and the final copy to the screen. State setters store values in the rasteriser's state,
 * while the vertex stream, vertex format and indices stay in the device until a draw call turns
 * them into a layout and pointers. Creation and reset share one path that completes the
 * parameters, makes the back buffer and restores the defaults, so bindings must be set again after
 * a reset. Drawing goes to render target 0, whereas presenting reads the back buffer, whichever
 * target is bound.
 */
#include "platform/soft_device/SoftDevice.h"

#include "platform/soft_device/DisplayModes.h"

#include <SDL.h>

#include <algorithm>

namespace platform {
namespace soft_device {

namespace {

namespace sr = soft_raster;

// Larger buffers than this are refused rather than attempted.
constexpr uint32_t kMaxBufferLength = 256u << 20;

// The outputs are written only on success, so callers test the return value first. The vertex
// count feeds the range checks of the buffer draws: 10 triangles need 30 vertices, 10 lines need
// 20.
bool to_primitive(uint32_t type, sr::PrimitiveType& result, uint32_t& vertices_per_primitive) {
    if (type == primitive::kTriangleList) {
        result = sr::PrimitiveType::TriangleList;
        vertices_per_primitive = 3;
        return true;
    }
    if (type == primitive::kLineList) {
        result = sr::PrimitiveType::LineList;
        vertices_per_primitive = 2;
        return true;
    }
    return false;
}

bool is_texture_operation(uint32_t value) {
    // The switch only compares the cast number with the listed operations. A number that matches
    // none falls through to false, which set_texture_stage_state relies on before it stores the
    // cast value.
    switch (static_cast<sr::TextureOp>(value)) {
    case sr::TextureOp::Disable:
    case sr::TextureOp::SelectArg1:
    case sr::TextureOp::SelectArg2:
    case sr::TextureOp::Modulate:
    case sr::TextureOp::Modulate2x:
    case sr::TextureOp::Modulate4x:
    case sr::TextureOp::Add:
    case sr::TextureOp::AddSigned:
    case sr::TextureOp::AddSigned2x:
    case sr::TextureOp::Subtract:
    case sr::TextureOp::AddSmooth:
    case sr::TextureOp::BlendDiffuseAlpha:
    case sr::TextureOp::BlendTextureAlpha:
    case sr::TextureOp::BlendFactorAlpha:
    case sr::TextureOp::BlendCurrentAlpha:
    case sr::TextureOp::MultiplyAdd:
    case sr::TextureOp::Lerp:
        return true;
    }
    return false;
}

// Bounds the casts to MaterialSource in set_render_state.
bool is_material_source(uint32_t value) { return value <= 2; }

// The layout of a declaration, when the rasteriser can read it: float
// positions, a packed diffuse colour and one pair of float coordinates.
bool declaration_layout(const std::vector<VertexElement>& elements, uint32_t stride, sr::VertexLayout& layout) {
    constexpr uint8_t kFloat2 = 1;
    layout = sr::VertexLayout();
    layout.stride = stride;
    // Offset 0 is a valid place for the position, so -1 marks that none has been found. A
    // declaration without a position is refused at the end.
    layout.position = -1;
    for (const VertexElement& e : elements) {
        // Only stream 0 can be bound, so an element from another stream makes the whole
        // declaration unusable. An element with no matching slot, such as a second colour, is
        // likewise refused rather than ignored.
        if (e.stream != 0) return false;
        if (e.usage == declaration_usage::kPosition && e.type == declaration_type::kFloat3) {
            layout.position = e.offset;
        } else if (e.usage == declaration_usage::kColor && e.usage_index == 0 && e.type == declaration_type::kColor) {
            layout.diffuse = e.offset;
        } else if (e.usage == declaration_usage::kTextureCoordinate && e.usage_index == 0 && e.type == kFloat2) {
            layout.texcoord = e.offset;
        } else {
            return false;
        }
    }
    return layout.position >= 0;
}

} // namespace

SoftDevice::SoftDevice(uint32_t adapter, WindowHandle focus_window, const Caps& caps)
    : adapter_(adapter), focus_window_(focus_window), caps_(caps) {}

// The constructor cannot report a Result and makes no back buffer, so the work that may fail is
// done by apply_parameters. A device is handed out only when that succeeded; otherwise the caller
// gets null and the reason in result.
std::shared_ptr<SoftDevice> SoftDevice::create(uint32_t adapter, WindowHandle focus_window, uint32_t,
                                               PresentParameters& parameters, const Caps& caps, Result& result) {
    std::shared_ptr<SoftDevice> device(new SoftDevice(adapter, focus_window, caps));
    result = device->apply_parameters(parameters);
    if (failed(result)) return nullptr;
    return device;
}

// Fills in the fields left open and checks the others, without changing the window or the device.
// It works on the copy made by apply_parameters, so values filled in before a failure do not reach
// the caller.
Result SoftDevice::complete_parameters(PresentParameters& parameters) const {
    WindowHandle window = parameters.device_window ? parameters.device_window : focus_window_;
    if (!window) return kInvalidCall;
    // A count of 0 is accepted as well as 1; apply_parameters makes one buffer in either case.
    if (parameters.back_buffer_count > 1 || parameters.multisample_type != 0) return kInvalidCall;
    DisplayMode desktop;
    if (!desktop_mode(adapter_, desktop)) return kNotAvailable;
    // An unknown format stands for the desktop's own, which is allowed only in a window. On a
    // 16-bit desktop this gives kR5G6B5, which the next check refuses with kNotAvailable.
    if (parameters.back_buffer_format == format::kUnknown) {
        if (!parameters.windowed) return kInvalidCall;
        parameters.back_buffer_format = desktop.format;
    }
    if (parameters.back_buffer_format != format::kX8R8G8B8 && parameters.back_buffer_format != format::kA8R8G8B8) {
        return kNotAvailable;
    }
    if (parameters.windowed) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        // Each side is filled on its own, so 800 by 0 in a 1024 by 768 window becomes 800 by 768.
        // The lower bound of 1 avoids asking for an empty surface when the window reports a size
        // of 0.
        if (parameters.back_buffer_width == 0) parameters.back_buffer_width = static_cast<uint32_t>(std::max(width, 1));
        if (parameters.back_buffer_height == 0) {
            parameters.back_buffer_height = static_cast<uint32_t>(std::max(height, 1));
        }
        return kOk;
    }
    // Full screen: only a size the display offers.
    for (const DisplayMode& mode : adapter_modes(adapter_, format::kX8R8G8B8)) {
        // The list is asked for kX8R8G8B8 even when the back buffer has alpha, because
        // display_format never yields kA8R8G8B8. The refresh rate is not compared here;
        // apply_display_mode passes it to SDL as a wish.
        if (mode.width == parameters.back_buffer_width && mode.height == parameters.back_buffer_height) return kOk;
    }
    return kInvalidCall;
}

void SoftDevice::apply_display_mode(const PresentParameters& parameters) {
    WindowHandle window = parameters.device_window ? parameters.device_window : focus_window_;
    if (parameters.windowed) {
        // The desktop-sized full-screen flag of SDL contains this same bit, so a borderless
        // full-screen window is also brought back to a normal one. A window that is already normal
        // is left alone.
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window, 0);
        return;
    }
    // The pixel format stays zero, which SDL takes as no preference; a refresh rate of 0 works the
    // same way.
    SDL_DisplayMode wanted{};
    wanted.w = static_cast<int>(parameters.back_buffer_width);
    wanted.h = static_cast<int>(parameters.back_buffer_height);
    wanted.refresh_rate = static_cast<int>(parameters.fullscreen_refresh_rate);
    SDL_DisplayMode closest;
    // The window's mode is set before the switch below, because SDL uses the stored mode when it
    // enters full screen. When no mode is found, the window keeps the one it had.
    if (SDL_GetClosestDisplayMode(static_cast<int>(adapter_), &wanted, &closest)) {
        SDL_SetWindowDisplayMode(window, &closest);
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
}

Result SoftDevice::apply_parameters(PresentParameters& parameters) {
    // The steps that report failure come before any change to the window, the members or the
    // caller's parameters. A failed reset therefore keeps the old back buffer and bindings. Keep
    // new checks above apply_display_mode to preserve this.
    PresentParameters completed = parameters;
    Result result = complete_parameters(completed);
    if (failed(result)) return result;
    auto pixels = sr::Surface::create(completed.back_buffer_width, completed.back_buffer_height,
                                      static_cast<sr::Format>(completed.back_buffer_format));
    if (!pixels) return kOutOfVideoMemory;
    apply_display_mode(completed);

    parameters = completed;
    parameters_ = completed;
    back_buffer_ = std::make_shared<SoftSurface>(
        pixels, (completed.flags & present_flags::kLockableBackBuffer) != 0, true);

    // A reset puts every state back to its default, as a new device has it.
    rasterizer_.state() = sr::DeviceState();
    // Clearing the array releases targets 1 and up. Slot 0 and the rasteriser's own target must
    // then name the same surface, so both are set here, as set_render_target also does for index
    // 0.
    render_targets_ = {};
    render_targets_[0] = back_buffer_;
    rasterizer_.set_render_target(back_buffer_->pixels());
    fvf_ = 0;
    declaration_.reset();
    stream_.reset();
    stream_offset_ = 0;
    stream_stride_ = 0;
    indices_.reset();
    in_scene_ = false;
    return kOk;
}

Result SoftDevice::test_cooperative_level() {
    // Draw, state and creation calls do not look at the health; only this call, reset and present
    // do. A caller must therefore ask here to learn which step comes next.
    switch (health_.load()) {
    case Health::Ok:
        return kOk;
    case Health::Lost:
        return kDeviceLost;
    case Health::NotReset:
        return kDeviceNotReset;
    }
    return kOk;
}

Result SoftDevice::reset(PresentParameters& parameters) {
    // A lost device is refused before the parameters are examined, so its state is untouched and
    // the caller has to wait. A healthy device may be reset too, for instance to change the back
    // buffer's size.
    if (health_.load() == Health::Lost) return kDeviceLost;
    Result result = apply_parameters(parameters);
    // A reset that fails leaves the device waiting for another one.
    health_.store(failed(result) ? Health::NotReset : Health::Ok);
    return result;
}

Result SoftDevice::get_device_caps(Caps& caps) {
    caps = caps_;
    return kOk;
}

Result SoftDevice::get_back_buffer(uint32_t swap_chain, uint32_t index, std::shared_ptr<Surface>& surface) {
    // Cleared first, so a refused call leaves null rather than an older surface. The create calls
    // treat their output in the same way.
    surface.reset();
    if (swap_chain != 0 || index != 0 || !back_buffer_) return kInvalidCall;
    surface = back_buffer_;
    return kOk;
}

Result SoftDevice::set_render_target(uint32_t index, const std::shared_ptr<Surface>& surface) {
    if (index >= render_targets_.size()) return kInvalidCall;
    // The cast gives null both for a null surface and for one of another implementation, so the
    // original pointer is tested as well to tell them apart. The setters for textures, streams and
    // indices use the same test.
    auto soft = std::dynamic_pointer_cast<SoftSurface>(surface);
    if (surface && (!soft || !soft->is_render_target())) return kInvalidCall;
    if (index == 0 && !soft) return kInvalidCall;
    render_targets_[index] = soft;
    // Only the first target is drawn into; further ones are kept, not drawn.
    if (index == 0) rasterizer_.set_render_target(soft->pixels());
    return kOk;
}

Result SoftDevice::begin_scene() {
    // The flag only enforces pairing: a second begin, or an end without a begin, is refused.
    // Draws, clears and presents do not consult it.
    if (in_scene_) return kInvalidCall;
    in_scene_ = true;
    return kOk;
}

Result SoftDevice::end_scene() {
    if (!in_scene_) return kInvalidCall;
    in_scene_ = false;
    return kOk;
}

Result SoftDevice::clear(uint32_t rect_count, const Rect* rects, uint32_t flags, uint32_t color, float, uint32_t) {
    // Depth and stencil are not kept, so only the colour part does anything.
    if (!(flags & clear_flags::kTarget)) return kOk;
    // A null list counts as no rectangles, even when the count is not zero.
    if (rect_count == 0 || !rects) {
        rasterizer_.clear(color);
        return kOk;
    }
    // Each rectangle is cleared by narrowing the viewport to their overlap. With a viewport from
    // 0,0 to 640,480 and a rectangle from 600,400 to 700,500, the overlap ends at 640,480, so the
    // viewport becomes 40 by 80 at 600,400.
    sr::DeviceState& state = rasterizer_.state();
    const sr::Viewport saved = state.viewport;
    const sr::Rect view{saved.x, saved.y, saved.x + saved.width, saved.y + saved.height};
    for (uint32_t i = 0; i < rect_count; ++i) {
        const sr::Rect part = sr::intersect(view, sr::Rect{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
        if (part.empty()) continue;
        state.viewport.x = part.left;
        state.viewport.y = part.top;
        state.viewport.width = part.width();
        state.viewport.height = part.height();
        rasterizer_.clear(color);
    }
    // Later draws use this same state, so an exit added inside the loop would have to restore the
    // viewport too.
    state.viewport = saved;
    return kOk;
}

Result SoftDevice::present(const Rect* source, const Rect* destination, WindowHandle window) {
    // Lost and waiting for a reset both give kDeviceLost here; test_cooperative_level tells them
    // apart.
    if (health_.load() != Health::Ok) return kDeviceLost;
    if (!window) window = parameters_.device_window ? parameters_.device_window : focus_window_;
    // SDL owns this surface and replaces it when the window is resized, so it is fetched for each
    // present and never freed here.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return kInvalidCall;
    const sr::Surface& pixels = *back_buffer_->pixels();
    // SDL's RGB888 is a 32-bit layout with a padding byte, despite its name, and so fits the depth
    // of 32 given below.
    const Uint32 sdl_format = pixels.format() == sr::Format::A8R8G8B8 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
    // The image wraps the back buffer's memory without copying it. SDL wants a writable pointer,
    // hence the cast, but the image serves only as a blit source. Freeing it later leaves the
    // pixels with their owner.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixels.bits()), static_cast<int>(pixels.width()), static_cast<int>(pixels.height()), 32,
        static_cast<int>(pixels.pitch()), sdl_format);
    if (!image) return kInvalidCall;
    // SDL blends surfaces with an alpha channel by default, which would mix the previous window
    // contents into the frame wherever alpha is below full.
    SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
    SDL_Rect from{0, 0, image->w, image->h};
    // SDL takes a width and height instead of edges, so left 100 and right 300 become a width of
    // 200.
    if (source) from = SDL_Rect{source->left, source->top, source->right - source->left, source->bottom - source->top};
    SDL_Rect to{0, 0, target->w, target->h};
    if (destination) {
        to = SDL_Rect{destination->left, destination->top, destination->right - destination->left,
                      destination->bottom - destination->top};
    }
    // The back buffer is stretched over the client area, as a windowed swap chain is.
    if (from.w == to.w && from.h == to.h) {
        // The plain blit ignores the destination's size, so it is used only when both sizes agree.
        SDL_BlitSurface(image, &from, target, &to);
    } else {
        SDL_BlitScaled(image, &from, target, &to);
    }
    SDL_FreeSurface(image);
    // Until this call the frame exists only in SDL's window surface, not on the screen.
    SDL_UpdateWindowSurface(window);
    return kOk;
}

Result SoftDevice::set_texture(uint32_t stage, const std::shared_ptr<Texture>& texture) {
    if (stage >= static_cast<uint32_t>(sr::kMaxSamplers)) return kInvalidCall;
    auto soft = std::dynamic_pointer_cast<SoftTexture>(texture);
    if (texture && !soft) return kInvalidCall;
    // The state receives the raster texture inside the wrapper, not the wrapper itself. Null
    // unbinds the stage.
    rasterizer_.state().textures[stage] = soft ? soft->raster() : nullptr;
    return kOk;
}

Result SoftDevice::set_render_state(uint32_t state, uint32_t value) {
    // Values that become enumerators are range checked before the cast. A refused value returns
    // before the assignment, so the earlier setting stays in force. On and off states take any
    // nonzero value as on.
    sr::RenderState& r = rasterizer_.state().render;
    switch (state) {
    case render_state::kAlphaBlendEnable:
        r.alpha_blend = value != 0;
        break;
    case render_state::kSourceBlend:
        if (value < blend::kZero || value > blend::kInverseDestinationColor) return kInvalidCall;
        r.src_blend = static_cast<sr::Blend>(value);
        break;
    case render_state::kDestinationBlend:
        if (value < blend::kZero || value > blend::kInverseDestinationColor) return kInvalidCall;
        r.dest_blend = static_cast<sr::Blend>(value);
        break;
    case render_state::kCullMode:
        if (value < 1 || value > 3) return kInvalidCall;
        r.cull = static_cast<sr::Cull>(value);
        break;
    case render_state::kScissorTestEnable:
        r.scissor_test = value != 0;
        break;
    case render_state::kLighting:
        r.lighting = value != 0;
        break;
    case render_state::kAmbient:
        r.ambient = value;
        break;
    case render_state::kDiffuseMaterialSource:
        if (!is_material_source(value)) return kInvalidCall;
        r.diffuse_source = static_cast<sr::MaterialSource>(value);
        break;
    case render_state::kAmbientMaterialSource:
        if (!is_material_source(value)) return kInvalidCall;
        r.ambient_source = static_cast<sr::MaterialSource>(value);
        break;
    case render_state::kEmissiveMaterialSource:
        if (!is_material_source(value)) return kInvalidCall;
        r.emissive_source = static_cast<sr::MaterialSource>(value);
        break;
    case render_state::kSpecularEnable:
        r.specular_enable = value != 0;
        break;
    case render_state::kTextureFactor:
        r.texture_factor = value;
        break;
    case render_state::kColorWriteEnable:
        // Only the low four bits are kept, so 0x1F is stored as 0xF.
        r.color_write_mask = value & 0xF;
        break;
    default:
        // Depth, stencil, fill mode, dithering and further targets are accepted
        // and have no effect: the rasteriser keeps no depth or stencil.
        break;
    }
    return kOk;
}

Result SoftDevice::set_sampler_state(uint32_t sampler, uint32_t state, uint32_t value) {
    if (sampler >= static_cast<uint32_t>(sr::kMaxSamplers)) return kInvalidCall;
    sr::SamplerState& s = rasterizer_.state().samplers[sampler];
    switch (state) {
    case sampler_state::kAddressU:
    case sampler_state::kAddressV:
        if (value < address::kWrap || value > address::kBorder) return kInvalidCall;
        (state == sampler_state::kAddressU ? s.address_u : s.address_v) = static_cast<sr::Address>(value);
        break;
    case sampler_state::kMagFilter:
    case sampler_state::kMinFilter:
    case sampler_state::kMipFilter:
        // One check serves the three filters, and the conditional below picks the field to write.
        // The value is unsigned, so only the upper end needs testing.
        if (value > filter::kAnisotropic) return kInvalidCall;
        (state == sampler_state::kMagFilter   ? s.mag_filter
         : state == sampler_state::kMinFilter ? s.min_filter
                                              : s.mip_filter) = static_cast<sr::Filter>(value);
        break;
    case sampler_state::kBorderColor:
        s.border_color = value;
        break;
    case sampler_state::kMaxMipLevel:
        s.max_mip_level = value;
        break;
    default:
        // Address w belongs to volume textures, which do not exist here.
        break;
    }
    return kOk;
}

Result SoftDevice::set_texture_stage_state(uint32_t stage, uint32_t state, uint32_t value) {
    if (stage >= static_cast<uint32_t>(sr::kMaxTextureStages)) return kInvalidCall;
    sr::StageState& s = rasterizer_.state().stages[stage];
    switch (state) {
    case stage_state::kColorOperation:
    case stage_state::kAlphaOperation:
        if (!is_texture_operation(value)) return kInvalidCall;
        (state == stage_state::kColorOperation ? s.color_op : s.alpha_op) = static_cast<sr::TextureOp>(value);
        break;
    case stage_state::kColorArgument0:
        // Arguments are stored as given, without the check that operations receive.
        s.color_arg0 = value;
        break;
    case stage_state::kColorArgument1:
        s.color_arg1 = value;
        break;
    case stage_state::kColorArgument2:
        s.color_arg2 = value;
        break;
    case stage_state::kAlphaArgument0:
        s.alpha_arg0 = value;
        break;
    case stage_state::kAlphaArgument1:
        s.alpha_arg1 = value;
        break;
    case stage_state::kAlphaArgument2:
        s.alpha_arg2 = value;
        break;
    default:
        // Other stage states are accepted without effect, so kOk does not prove that a value was
        // stored.
        break;
    }
    return kOk;
}

Result SoftDevice::set_scissor_rect(const Rect& rect) {
    // Stored whether or not the scissor test is on; kScissorTestEnable controls that separately.
    rasterizer_.state().scissor = sr::Rect{rect.left, rect.top, rect.right, rect.bottom};
    return kOk;
}

Result SoftDevice::set_transform(uint32_t state, const Matrix& matrix) {
    sr::Matrix m;
    // The elements are copied in their stored order, without transposing. An unknown state returns
    // an error below before anything reaches the device, unlike set_render_state, which accepts
    // unknown states.
    std::copy(std::begin(matrix.m), std::end(matrix.m), std::begin(m.m));
    sr::DeviceState& s = rasterizer_.state();
    switch (state) {
    case transform::kView:
        s.view = m;
        return kOk;
    case transform::kProjection:
        s.projection = m;
        return kOk;
    case transform::kWorld:
        s.world = m;
        return kOk;
    default:
        return kInvalidCall;
    }
}

Result SoftDevice::set_material(const Material& material) {
    auto convert = [](const ColorValue& c) { return sr::ColorValue{c.r, c.g, c.b, c.a}; };
    sr::Material& m = rasterizer_.state().material;
    m.diffuse = convert(material.diffuse);
    m.ambient = convert(material.ambient);
    m.specular = convert(material.specular);
    m.emissive = convert(material.emissive);
    m.power = material.power;
    return kOk;
}

Result SoftDevice::set_fvf(uint32_t fvf) {
    fvf_ = fvf;
    // current_layout prefers a declaration over the vertex format code, so an old one must go for
    // the new code to take effect.
    declaration_.reset();
    return kOk;
}

Result SoftDevice::create_vertex_declaration(const VertexElement* elements,
                                             std::shared_ptr<VertexDeclaration>& declaration) {
    declaration.reset();
    if (!elements) return kInvalidCall;
    std::vector<VertexElement> list;
    // The element with stream 0xFF ends the list and is not stored. The limit allows 64 elements
    // and refuses a 65th, which bounds the walk when the end mark is absent. Whether the
    // rasteriser can read the layout is decided only at the draw.
    for (const VertexElement* e = elements; e->stream != 0xFF; ++e) {
        if (list.size() >= 64) return kInvalidCall;
        list.push_back(*e);
    }
    declaration = std::make_shared<SoftVertexDeclaration>(std::move(list));
    return kOk;
}

Result SoftDevice::set_vertex_declaration(const std::shared_ptr<VertexDeclaration>& declaration) {
    declaration_ = declaration;
    // Detaching a declaration later does not bring the earlier code back, so the caller must set
    // one again. Passing null while no declaration is set leaves the code as it is.
    if (declaration) fvf_ = 0;
    return kOk;
}

Result SoftDevice::set_stream_source(uint32_t stream, const std::shared_ptr<VertexBuffer>& buffer, uint32_t offset,
                                     uint32_t stride) {
    if (stream != 0) return kInvalidCall;
    auto soft = std::dynamic_pointer_cast<SoftVertexBuffer>(buffer);
    if (buffer && !soft) return kInvalidCall;
    stream_ = soft;
    // Offset and stride are not checked here; the buffer draws test them against the buffer's
    // length, when the vertex range is known.
    stream_offset_ = offset;
    stream_stride_ = stride;
    return kOk;
}

Result SoftDevice::set_indices(const std::shared_ptr<IndexBuffer>& buffer) {
    auto soft = std::dynamic_pointer_cast<SoftIndexBuffer>(buffer);
    if (buffer && !soft) return kInvalidCall;
    indices_ = soft;
    return kOk;
}

bool SoftDevice::current_layout(uint32_t stride, sr::VertexLayout& layout) const {
    if (declaration_) return declaration_layout(declaration_->elements(), stride, layout);
    layout = sr::VertexLayout::from_fvf(fvf_);
    // The size implied by the code is the smallest stride allowed. If it is 24 bytes, a stride of
    // 32 works and the last 8 bytes of each vertex are passed over, while 20 is refused.
    if (layout.stride == 0 || stride < layout.stride) return false;
    layout.stride = stride;
    return true;
}

Result SoftDevice::draw_primitive_up(uint32_t type, uint32_t primitive_count, const void* vertices, uint32_t stride) {
    sr::PrimitiveType kind;
    uint32_t per_primitive = 0;
    sr::VertexLayout layout;
    // There is no buffer length to compare with, so the caller's memory must hold 3 vertices for
    // each triangle or 2 for each line, at the given stride.
    if (!vertices || !to_primitive(type, kind, per_primitive) || !current_layout(stride, layout)) return kInvalidCall;
    rasterizer_.draw(kind, primitive_count, vertices, layout);
    // Drawing from memory leaves no stream source behind, as the native device does.
    stream_.reset();
    return kOk;
}

Result SoftDevice::draw_indexed_primitive_up(uint32_t type, uint32_t min_index, uint32_t vertex_count,
                                             uint32_t primitive_count, const void* indices, Format index_format,
                                             const void* vertices, uint32_t stride) {
    sr::PrimitiveType kind;
    uint32_t per_primitive = 0;
    sr::VertexLayout layout;
    if (!vertices || !indices || index_format != format::kIndex16 || !to_primitive(type, kind, per_primitive) ||
        !current_layout(stride, layout)) {
        return kInvalidCall;
    }
    // Indices count from the start of the vertex memory, not from min_index. With min_index 4 and
    // 10 vertices, the limit passed on is therefore 14.
    rasterizer_.draw_indexed(kind, primitive_count, vertices, min_index + vertex_count, layout,
                             static_cast<const uint16_t*>(indices));
    // Both bindings are dropped, so the caller must bind the stream and the indices again before
    // the next draw from buffers.
    stream_.reset();
    indices_.reset();
    return kOk;
}

Result SoftDevice::draw_primitive(uint32_t type, uint32_t start_vertex, uint32_t primitive_count) {
    sr::PrimitiveType kind;
    uint32_t per_primitive = 0;
    sr::VertexLayout layout;
    if (!stream_ || stream_stride_ == 0 || !to_primitive(type, kind, per_primitive) ||
        !current_layout(stream_stride_, layout)) {
        return kInvalidCall;
    }
    // Widening before the multiplication keeps a large start vertex from wrapping at 32 bits. With
    // offset 0, stride 24, start vertex 6 and 10 triangles, first is 144 and needed is 720, so the
    // buffer must hold at least 864 bytes.
    const uint64_t first = stream_offset_ + static_cast<uint64_t>(start_vertex) * stream_stride_;
    const uint64_t needed = static_cast<uint64_t>(primitive_count) * per_primitive * stream_stride_;
    if (first + needed > stream_->length()) return kInvalidCall;
    rasterizer_.draw(kind, primitive_count, stream_->bytes() + first, layout);
    return kOk;
}

Result SoftDevice::draw_indexed_primitive(uint32_t type, int32_t base_vertex, uint32_t, uint32_t,
                                          uint32_t start_index, uint32_t primitive_count) {
    sr::PrimitiveType kind;
    uint32_t per_primitive = 0;
    sr::VertexLayout layout;
    // A negative base vertex could point ahead of the buffer, so it is refused. The two unnamed
    // arguments, the lowest index and the vertex count, are not used; the limit comes from the
    // buffer itself.
    if (!stream_ || !indices_ || stream_stride_ == 0 || base_vertex < 0 || !to_primitive(type, kind, per_primitive) ||
        !current_layout(stream_stride_, layout)) {
        return kInvalidCall;
    }
    // Each index takes two bytes: start index 6 and 4 triangles need (6 + 12) * 2 = 36 bytes.
    const uint64_t index_end = (static_cast<uint64_t>(start_index) + uint64_t{primitive_count} * per_primitive) * 2;
    if (index_end > indices_->length()) return kInvalidCall;
    const uint64_t first = stream_offset_ + static_cast<uint64_t>(base_vertex) * stream_stride_;
    if (first > stream_->length()) return kInvalidCall;
    // Indices past the buffer's vertices are skipped by the rasteriser.
    const uint32_t available = static_cast<uint32_t>((stream_->length() - first) / stream_stride_);
    // The base vertex is applied by moving the vertex pointer, so the indices pass through
    // unchanged. The start index is added after the cast and so counts indices, not bytes.
    rasterizer_.draw_indexed(kind, primitive_count, stream_->bytes() + first, available, layout,
                             reinterpret_cast<const uint16_t*>(indices_->bytes()) + start_index);
    return kOk;
}

// Creation touches no device state, so textures and buffers may be made on
// any thread while another draws.
Result SoftDevice::create_texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                  uint32_t pool, std::shared_ptr<Texture>& texture) {
    texture.reset();
    const bool render_target = (usage & usage::kRenderTarget) != 0;
    if ((usage & usage::kDepthStencil) != 0 || pool > pool::kSystemMemory) return kInvalidCall;
    // Render targets must be in the default pool and have a format the rasteriser can draw into.
    if (render_target && (pool != pool::kDefault || !sr::is_render_target_format(static_cast<sr::Format>(format)))) {
        return kInvalidCall;
    }
    // Halving the longer side gives the length of the full mip chain: 256 by 64 allows 9 levels,
    // from 256 down to 1. A level count of 0 passes this check and goes on to the raster texture
    // as it is.
    uint32_t chain = 1;
    for (uint32_t side = std::max(width, height); side > 1; side /= 2) ++chain;
    if (levels > chain) return kInvalidCall;
    auto raster = sr::Texture::create(width, height, levels, static_cast<sr::Format>(format), render_target);
    if (!raster) return kInvalidCall;
    texture = std::make_shared<SoftTexture>(std::move(raster), pool);
    return kOk;
}

Result SoftDevice::create_vertex_buffer(uint32_t length, uint32_t, uint32_t, uint32_t pool,
                                        std::shared_ptr<VertexBuffer>& buffer) {
    buffer.reset();
    // The pool is only range checked and not passed on to the buffer.
    if (length == 0 || pool > pool::kSystemMemory) return kInvalidCall;
    if (length > kMaxBufferLength) return kOutOfVideoMemory;
    buffer = std::make_shared<SoftVertexBuffer>(length);
    return kOk;
}

Result SoftDevice::create_index_buffer(uint32_t length, uint32_t, Format format, uint32_t pool,
                                       std::shared_ptr<IndexBuffer>& buffer) {
    buffer.reset();
    // The draw calls read index buffers as 16-bit numbers, so accepting another format here would
    // also mean changing them.
    if (length == 0 || format != format::kIndex16 || pool > pool::kSystemMemory) return kInvalidCall;
    if (length > kMaxBufferLength) return kOutOfVideoMemory;
    buffer = std::make_shared<SoftIndexBuffer>(length);
    return kOk;
}

// Programmable stages are not drawn with; only the absence of a shader is accepted.
Result SoftDevice::set_pixel_shader(const std::shared_ptr<PixelShader>& shader) {
    return shader ? kInvalidCall : kOk;
}

Result SoftDevice::set_vertex_shader(const std::shared_ptr<VertexShader>& shader) {
    return shader ? kInvalidCall : kOk;
}

Result SoftDevice::set_pixel_shader_constants(uint32_t, const float* data, uint32_t) {
    // The constants are not stored; null data is the only thing refused.
    return data ? kOk : kInvalidCall;
}

Result SoftDevice::set_vertex_shader_constants(uint32_t, const float* data, uint32_t) {
    return data ? kOk : kInvalidCall;
}

} // namespace soft_device
} // namespace platform
