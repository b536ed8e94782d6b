/*
 * Stores a font's glyph records and metrics, and reads and writes them as a binary file. The file
 * holds a glyph count, then a key and seven floats for each glyph, then five metrics; reader and
 * writer must keep the same field order. Lookup and text measuring work on the table in memory.
 */
#include "kx/render_system/TrueTypeFont.h"

#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

namespace kx {
namespace render_system {

KX_DEFINE_TYPE_ID(TrueTypeFont);

TrueTypeFont::TrueTypeFont() = default;

TrueTypeFont::~TrueTypeFont() = default;

int32_t TrueTypeFont::type_id() const { return s_type_id; }

namespace {

// Skips count bytes; false when the stream ends first. Keys longer than one
// unit are read past this way, without holding them.
bool skip_bytes(resource_manager::BinaryReader& reader, uint64_t count) {
    std::istream& stream = reader.stream();
    // Skipping in steps keeps each count small enough for streamsize, as a 32-bit key length can
    // ask for more than 8 GB.
    constexpr uint64_t kChunk = 1u << 20;
    while (count > 0) {
        const uint64_t step = count < kChunk ? count : kChunk;
        stream.ignore(static_cast<std::streamsize>(step));
        if (static_cast<uint64_t>(stream.gcount()) != step) return false;
        count -= step;
    }
    return true;
}

} // namespace

void TrueTypeFont::read_binary(resource_manager::BinaryReader& reader) {
    // Read into a fresh table and take it only when the whole file was there:
    // a damaged file makes the font unavailable instead of half-filled.
    readable_ = false;
    GlyphTable table;
    // The count is not checked up front; if it is too high, a read inside the loop fails and ends
    // the function.
    uint32_t count = 0;
    if (!reader.read(count)) return;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t key_length = 0;
        if (!reader.read(key_length)) return;
        // An empty key is filed under code 0, and a longer one under its first unit. When two keys
        // give the same code, the later record replaces the earlier one.
        uint16_t code = 0;
        if (key_length > 0) {
            if (!reader.read(code)) return;
            // Widened to 64 bits before doubling, since the byte count can exceed 32 bits.
            if (!skip_bytes(reader, (uint64_t(key_length) - 1) * 2)) return;
        }
        float values[7];
        if (!reader.read_bytes(values, sizeof(values))) return;
        GlyphRecord record;
        record.advance = values[0];
        record.atlas_left = values[1];
        record.atlas_top = values[2];
        record.atlas_right = values[3];
        record.atlas_bottom = values[4];
        record.width = values[5];
        record.height = values[6];
        table[code] = record;
    }
    float metrics[5];
    if (!reader.read_bytes(metrics, sizeof(metrics))) return;
    // Reached only after every read succeeded; earlier returns keep the old glyphs and metrics but
    // leave the font marked unreadable. The old records die with the local table, so pointers from
    // glyph() must not be kept across a reload.
    glyphs_.swap(table);
    set_metrics(metrics[0], metrics[1], metrics[2], metrics[3], metrics[4]);
    readable_ = true;
}

void TrueTypeFont::write_binary(resource_manager::BinaryWriter& writer) {
    writer.write(static_cast<uint32_t>(glyphs_.size()));
    for (const auto& entry : glyphs_) {
        const GlyphRecord& r = entry.second;
        // Key length in units: the table is keyed by a single unit, so it is 1 for every record.
        writer.write(uint32_t(1));
        writer.write(entry.first);
        const float values[7] = {r.advance, r.atlas_left, r.atlas_top, r.atlas_right,
                                 r.atlas_bottom, r.width, r.height};
        writer.write_bytes(values, sizeof(values));
    }
    const float metrics[5] = {line_height_, ascent_, descent_, line_spacing_, space_width_};
    writer.write_bytes(metrics, sizeof(metrics));
}

const GlyphRecord* TrueTypeFont::glyph(uint16_t code) const {
    if (glyphs_.empty()) return nullptr;
    auto found = glyphs_.find(code);
    return found != glyphs_.end() ? &found->second : &glyphs_.begin()->second;
}

float TrueTypeFont::text_width(const std::wstring& text) const {
    float width = 0.0f;
    for (wchar_t unit : text) {
        // Spaces use the metric even if the table has a record for them. With a space width of 4
        // and advances of 7, "a b" measures 18.
        if (unit == L' ') {
            width += space_width_;
        } else if (const GlyphRecord* record = glyph(static_cast<uint16_t>(unit))) {
            width += record->advance;
        }
    }
    return width;
}

void TrueTypeFont::set_metrics(float line_height, float ascent, float descent, float line_spacing,
                               float space_width) {
    line_height_ = line_height;
    ascent_ = ascent;
    descent_ = descent;
    line_spacing_ = line_spacing;
    space_width_ = space_width;
}

std::shared_ptr<TrueTypeFont> true_type_font_by_name(const std::string& file_name) {
    return std::dynamic_pointer_cast<TrueTypeFont>(resource_manager::get_resource(
        resource_manager::ResourceId(file_name, resource_manager::ResourceType::TrueTypeFont, 0)));
}

} // namespace render_system
} // namespace kx
