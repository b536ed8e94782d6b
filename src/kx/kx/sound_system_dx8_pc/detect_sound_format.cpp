#include "kx/sound_system_dx8_pc/detect_sound_format.h"

#include "kx/sound_system_dx8_pc/WaveFileLoader.h"
#include "kx/sound_system_dx8_pc/ogg_stream_callbacks.h"

#include <cstdio>
#include <cstring>

namespace kx {
namespace sound_system_dx8_pc {

namespace {

size_t read_callback(void* destination, size_t size, size_t count, void* source) {
    auto* stream = static_cast<std::istream*>(source);
    stream->read(static_cast<char*>(destination), static_cast<std::streamsize>(size * count));
    return static_cast<size_t>(stream->gcount());
}

int seek_callback(void* source, ogg_int64_t offset, int origin) {
    auto* stream = static_cast<std::istream*>(source);
    stream->clear();
    std::ios::seekdir direction;
    switch (origin) {
    case SEEK_SET:
        direction = std::ios::beg;
        break;
    case SEEK_CUR:
        direction = std::ios::cur;
        break;
    case SEEK_END:
        direction = std::ios::end;
        break;
    default:
        return -1;
    }
    stream->seekg(static_cast<std::streamoff>(offset), direction);
    return stream->fail() ? -1 : 0;
}

long tell_callback(void* source) {
    auto* stream = static_cast<std::istream*>(source);
    // A read that reached the end leaves the stream failed; its position is still the end.
    if (stream->eof()) {
        stream->clear();
    }
    return static_cast<long>(stream->tellg());
}

void rewind_stream(std::istream& stream) {
    stream.clear();
    stream.seekg(0, std::ios::beg);
}

} // namespace

ov_callbacks ogg_stream_callbacks() {
    ov_callbacks callbacks{};
    callbacks.read_func = &read_callback;
    callbacks.seek_func = &seek_callback;
    callbacks.close_func = nullptr;
    callbacks.tell_func = &tell_callback;
    return callbacks;
}

std::mutex& ogg_decoding_mutex() {
    static std::mutex mutex;
    return mutex;
}

SoundFormat detect_sound_format(std::istream& stream) {
    rewind_stream(stream);
    {
        OggVorbis_File trial{};
        const bool ogg = ov_open_callbacks(&stream, &trial, nullptr, 0, ogg_stream_callbacks()) == 0;
        if (ogg) {
            ov_clear(&trial);
            rewind_stream(stream);
            return SoundFormat::OggVorbis;
        }
        // A failed open has already released what it allocated.
    }
    rewind_stream(stream);
    // Answered by the walk the WAVE reader makes, so that what it cannot read
    // is refused here: a "fmt " chunk must follow the RIFF header somewhere.
    bool has_format = false;
    walk_wave_chunks(stream, [&](const char* id, uint32_t) {
        has_format = std::memcmp(id, "fmt ", 4) == 0;
        return !has_format;
    });
    rewind_stream(stream);
    return has_format ? SoundFormat::Wave : SoundFormat::Unknown;
}

} // namespace sound_system_dx8_pc
} // namespace kx
