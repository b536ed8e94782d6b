#pragma once

#include <cstdint>

namespace platform {
namespace sound {

// Result of every operation of the sound layer; callers test for Ok.
enum class Result {
    Ok,
    InvalidParam,
    InvalidCall,
    ControlUnavailable,
    NoDriver,
    OutOfMemory,
    Unsupported,
};

inline bool succeeded(Result result) { return result == Result::Ok; }

// Opaque handle of the window the device cooperates with; nothing reads it.
using WindowHandle = void*;

enum class CooperativeLevel { Normal = 1, Priority = 2, Exclusive = 3, WritePrimary = 4 };

// Buffer capability flags.
constexpr uint32_t kBufferPrimary = 0x1;
constexpr uint32_t kBufferLocSoftware = 0x8;
constexpr uint32_t kBufferCtrl3D = 0x10;
constexpr uint32_t kBufferCtrlFrequency = 0x20;
constexpr uint32_t kBufferCtrlPan = 0x40;
constexpr uint32_t kBufferCtrlVolume = 0x80;
constexpr uint32_t kBufferGetCurrentPosition2 = 0x10000;
constexpr uint32_t kBufferMute3DAtMaxDistance = 0x20000;

constexpr uint32_t kPlayLooping = 0x1;

constexpr uint32_t kLockFromWriteCursor = 0x1;
constexpr uint32_t kLockEntireBuffer = 0x2;

constexpr uint32_t kStatusPlaying = 0x1;
constexpr uint32_t kStatusLooping = 0x4;

// Volume in hundredths of a decibel: 0 is full, -10000 is silence.
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kVolumeMin = -10000;
// Pan in hundredths of a decibel of attenuation of the other side.
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;

constexpr uint32_t kFrequencyMin = 100;
constexpr uint32_t kFrequencyMax = 200000;
constexpr uint32_t kBufferBytesMin = 4;
constexpr uint32_t kBufferBytesMax = 0x0FFFFFFF;

constexpr uint16_t kFormatPcm = 1;

// The PCM format record of a buffer.
struct WaveFormat {
    uint16_t format_tag = 0;
    uint16_t channels = 0;
    uint32_t samples_per_second = 0;
    uint32_t average_bytes_per_second = 0;
    uint16_t block_align = 0;
    uint16_t bits_per_sample = 0;
    uint16_t extra_size = 0;
};

// The virtualisation asked for a 3D buffer; the mixer has one model for all.
enum class Algorithm3D { Default, NoVirtualization, HrtfFull, HrtfLight };

struct BufferDescription {
    uint32_t flags = 0;
    uint32_t buffer_bytes = 0;
    const WaveFormat* format = nullptr;
    Algorithm3D algorithm = Algorithm3D::Default;
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

enum class Mode3D { Normal = 0, HeadRelative = 1, Disable = 2 };

struct Buffer3DParameters {
    Vector3 position;
    Vector3 velocity;
    uint32_t inside_cone_angle = 360;
    uint32_t outside_cone_angle = 360;
    Vector3 cone_orientation{0.0f, 0.0f, 1.0f};
    int32_t cone_outside_volume = kVolumeMax;
    float min_distance = 1.0f;
    float max_distance = 1000000000.0f;
    Mode3D mode = Mode3D::Normal;
};

struct ListenerParameters {
    Vector3 position;
    Vector3 velocity;
    Vector3 front{0.0f, 0.0f, 1.0f};
    Vector3 top{0.0f, 1.0f, 0.0f};
    float distance_factor = 1.0f;
    float rolloff_factor = 1.0f;
    float doppler_factor = 1.0f;
};

// The one or two areas a lock hands out (two when the area wraps around the end).
struct LockedRegion {
    void* first = nullptr;
    uint32_t first_bytes = 0;
    void* second = nullptr;
    uint32_t second_bytes = 0;
};

} // namespace sound
} // namespace platform
