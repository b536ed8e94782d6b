/*
 * Reads and writes a friends list as a count followed by length-prefixed fields. Nothing in the
 * stream names a field, so read_binary and write_binary must keep the same field order. A length
 * is compared with the bytes left before memory is set aside for it. The flags, picture and
 * request of a record are not written and have their defaults after a read.
 */
#include "cells_game/player/FriendsList.h"

#include "kx/resource_manager/BinaryReader.h"
#include "kx/resource_manager/BinaryWriter.h"

#include <cstdint>

namespace kx {
namespace cells_game {

KX_DEFINE_TYPE_ID(FriendsList);

namespace {

// Bytes from the read position to the end, or 0 when the stream cannot tell.
uint64_t bytes_left(std::istream& stream) {
    const std::istream::pos_type here = stream.tellg();
    if (here == std::istream::pos_type(-1)) return 0;
    stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = stream.tellg();
    // Puts the read position back, because the caller goes on to read the bytes just measured.
    stream.seekg(here);
    return end == std::istream::pos_type(-1) || end < here ? 0 : static_cast<uint64_t>(end - here);
}

// The product is taken in 64 bits: a count of 0x80000000 with a unit of 2 would wrap to 0 in 32
// bits and pass. A count of 0 passes even at the end of the stream.
bool read_count(resource_manager::BinaryReader& reader, uint64_t unit, uint32_t& count) {
    return reader.read(count) && uint64_t(count) * unit <= bytes_left(reader.stream());
}

bool read_bytes(resource_manager::BinaryReader& reader, std::string& text) {
    uint32_t count = 0;
    if (!read_count(reader, 1, count)) return false;
    std::string bytes(count, '\0');
    if (count && !reader.read_bytes(&bytes[0], count)) return false;
    // Assigned only after the whole read, so a failure leaves text as it was.
    text = std::move(bytes);
    return true;
}

bool read_units(resource_manager::BinaryReader& reader, std::wstring& text) {
    uint32_t count = 0;
    if (!read_count(reader, 2, count)) return false;
    std::wstring units;
    units.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t bytes[2];
        if (!reader.read_bytes(bytes, 2)) return false;
        // Low byte first: the bytes 0x16 0x04 become 0x0416. A surrogate pair stays two units.
        units.push_back(static_cast<wchar_t>(bytes[0] | (bytes[1] << 8)));
    }
    text = std::move(units);
    return true;
}

// Spells out the byte order, low byte first, whatever the machine's own is: 258 goes out as 02 01
// 00 00.
bool write_u32(resource_manager::BinaryWriter& writer, uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return writer.write_bytes(bytes, 4);
}

void write_bytes(resource_manager::BinaryWriter& writer, const std::string& text) {
    write_u32(writer, static_cast<uint32_t>(text.size()));
    writer.write_bytes(text.data(), text.size());
}

void write_units(resource_manager::BinaryWriter& writer, const std::wstring& text) {
    // The length counts units, not bytes, to match the unit of 2 in read_units: a length of 3 is
    // followed by 6 bytes.
    write_u32(writer, static_cast<uint32_t>(text.size()));
    for (wchar_t unit : text) {
        const uint8_t bytes[2] = {uint8_t(unit & 0xFF), uint8_t((unit >> 8) & 0xFF)};
        writer.write_bytes(bytes, 2);
    }
}

} // namespace

int32_t FriendsList::type_id() const { return s_type_id; }

void FriendsList::read_binary(resource_manager::BinaryReader& reader) {
    friends.clear();
    uint32_t count = 0;
    if (!reader.read(count)) return;
    // Nothing is reserved from count, so a huge value costs no memory; the loop stops at the first
    // record that fails to read.
    for (uint32_t i = 0; i < count; ++i) {
        FriendRecord record;
        if (!read_bytes(reader, record.id) || !read_units(reader, record.first_text) ||
            !read_units(reader, record.second_text) || !read_units(reader, record.third_text) ||
            !read_bytes(reader, record.first_string) || !read_bytes(reader, record.second_string) ||
            !read_bytes(reader, record.third_string)) {
            return;
        }
        friends.push_back(std::move(record));
    }
}

void FriendsList::write_binary(resource_manager::BinaryWriter& writer) {
    write_u32(writer, static_cast<uint32_t>(friends.size()));
    for (const FriendRecord& record : friends) {
        write_bytes(writer, record.id);
        write_units(writer, record.first_text);
        write_units(writer, record.second_text);
        write_units(writer, record.third_text);
        write_bytes(writer, record.first_string);
        write_bytes(writer, record.second_string);
        write_bytes(writer, record.third_string);
    }
}

} // namespace cells_game
} // namespace kx
