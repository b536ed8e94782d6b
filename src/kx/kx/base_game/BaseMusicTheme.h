#pragma once

#include "kx/sound_system/BaseSound2D.h"

#include <cstdint>
#include <vector>

namespace kx {
namespace base_game {

// A piece of background music with its own fade level: it fades in over one second
// when it starts and out over one second when it is covered or removed. Used only
// under the music-theme manager's lock.
class BaseMusicTheme {
public:
    BaseMusicTheme() = default;
    virtual ~BaseMusicTheme();

    BaseMusicTheme(const BaseMusicTheme&) = delete;
    BaseMusicTheme& operator=(const BaseMusicTheme&) = delete;

    virtual int32_t type_id() const = 0;
    // Gives the sounds level x volume.
    virtual void apply_volume() = 0;
    // Refills the streamed sounds.
    virtual void update(float dt);
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void resume();
    virtual void on_fade_out();
    virtual float length() = 0;
    // The sounds it plays, so that a theme coming back can take them over.
    virtual std::vector<const sound_system::BaseSound2D*> sounds() const = 0;

    // Moves the level by dt toward 1 (fading in) or 0, applies it and refills.
    // A theme whose level runs out is stopped.
    void fade_step(float dt);

    float volume() const { return volume_; }
    void set_volume(float volume) { volume_ = volume; }
    float level() const { return level_; }
    void set_level(float level) { level_ = level; }
    bool fading_in() const { return fading_in_; }
    void set_fading_in(bool fading_in) { fading_in_ = fading_in; }

private:
    float volume_ = 1.0f;
    float level_ = 0.0f;
    bool fading_in_ = false;
};

} // namespace base_game
} // namespace kx
