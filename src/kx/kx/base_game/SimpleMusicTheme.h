#pragma once

#include "kx/base_game/BaseMusicTheme.h"

#include <memory>

namespace kx {
namespace base_game {

// A theme of one streamed sound; without a sound it does nothing.
class SimpleMusicTheme : public BaseMusicTheme {
    KX_DECLARE_TYPE_ID();

public:
    SimpleMusicTheme(std::shared_ptr<sound_system::BaseSound2D> sound, bool looping);

    int32_t type_id() const override;
    void apply_volume() override;
    void update(float dt) override;
    void play() override;
    void stop() override;
    void resume() override;
    void on_fade_out() override;
    // 1.0 without a sound.
    float length() override;
    std::vector<const sound_system::BaseSound2D*> sounds() const override;

    const std::shared_ptr<sound_system::BaseSound2D>& sound() const { return sound_; }
    bool looping() const { return looping_; }

private:
    std::shared_ptr<sound_system::BaseSound2D> sound_;
    bool looping_;
};

} // namespace base_game
} // namespace kx
