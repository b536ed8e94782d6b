#pragma once

#include "kx/mathematics/Vector2.h"

#include <array>
#include <memory>
#include <string>

namespace kx {
namespace user_interface {
class UserInterfaceContext;
} // namespace user_interface

namespace cells_game {

class CityItemLayer;
class FrameListControl;
class ZOrderingControlsContainer;

// A firework show on the city: a main effect with three bursts, played three
// times 5 to 7 s apart, then faded out.
class CityParticle {
public:
    static constexpr int kBursts = 3;

    CityParticle(user_interface::UserInterfaceContext* context, const std::string& frame_list,
                 const mathematics::Vector2f& point);
    ~CityParticle();
    CityParticle(const CityParticle&) = delete;
    CityParticle& operator=(const CityParticle&) = delete;

    void add_to_containers(ZOrderingControlsContainer* container);
    void remove_from_containers(ZOrderingControlsContainer* container);
    void start();
    void stop();
    void update(float dt);
    // Starts the first play that much later, its next plays with it.
    void hold_back(float seconds);

    user_interface::UserInterfaceContext* context;
    bool active = false;
    std::shared_ptr<CityItemLayer> main_layer;
    float timer = 0.0f;
    int repeats = 2;
    std::array<std::shared_ptr<FrameListControl>, kBursts> bursts;
};

} // namespace cells_game
} // namespace kx
