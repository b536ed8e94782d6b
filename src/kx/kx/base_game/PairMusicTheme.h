#pragma once

#include "kx/base_game/BaseMusicTheme.h"

#include <memory>

namespace kx {
namespace base_game {

// A theme of two streamed sounds played together; every operation goes to the
// first, then the second. Without a first sound it does nothing.
class PairMusicTheme : public BaseMusicTheme {
    KX_DECLARE_TYPE_ID();

public:
    PairMusicTheme(std::shared_ptr<sound_system::BaseSound2D> first, std::shared_ptr<sound_system::BaseSound2D> second,
                   bool looping);

    int32_t type_id() const override;
    void apply_volume() override;
    void update(float dt) override;
    void play() override;
    void stop() override;
    void resume() override;
    void on_fade_out() override;
    // The longer of the two; 1.0 without a first sound.
    float length() override;
    std::vector<const sound_system::BaseSound2D*> sounds() const override;

    const std::shared_ptr<sound_system::BaseSound2D>& first() const { return first_; }
    const std::shared_ptr<sound_system::BaseSound2D>& second() const { return second_; }

private:
    template <class F>
    void each(F&& f);

    std::shared_ptr<sound_system::BaseSound2D> first_;
    std::shared_ptr<sound_system::BaseSound2D> second_;
    bool looping_;
};

} // namespace base_game
} // namespace kx
