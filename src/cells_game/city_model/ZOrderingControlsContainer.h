#pragma once

#include "cells_game/city_model/DepthSortEntry.h"
#include "kx/base_game/AnimatedControl.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

class BaseZOrderedControl;

// Holds the city's overlapping drawables and re-orders them on every update so
// that what lies further back is drawn first; a person whose feet a picture in
// front covers is left out of the children until they show again.
class ZOrderingControlsContainer : public base_game::AnimatedControl {
public:
    ZOrderingControlsContainer(const std::string& name, user_interface::UserInterfaceContext* context);
    ~ZOrderingControlsContainer() override;

    // The control becomes a child at the next update; a control already held is not added twice.
    void add_item(const std::shared_ptr<BaseZOrderedControl>& control);
    // Erases its entry, if any, and removes the control from the children at once.
    void remove_item(const std::shared_ptr<BaseZOrderedControl>& control);
    void on_update(float dt) override;
    void sort_items();

    static void project_box(DepthSortEntry& entry);

    const std::vector<DepthSortEntry>& items() const { return items_; }

    // Off for an owner that moves its items after its children's update and
    // sorts then: sorted before the move, the order lags a frame behind the
    // pictures and a walker stepping behind a house is drawn on its roof.
    bool sort_on_update = true;

private:
    std::vector<DepthSortEntry> items_;
    std::vector<DepthSortEntry> work_;
    // The links of the work list's entries not yet emitted; the end index for none.
    std::vector<size_t> next_;
    std::vector<size_t> previous_;
};

} // namespace cells_game
} // namespace kx
