#pragma once

#include "kx/user_interface/TrueTypeTextControl.h"

#include <cstdint>
#include <string>

namespace kx {
namespace cells_game {

// A number label that counts to a new value with a cosine ease, while it is
// updated. Answers the type id of its base.
class NumericTextControl : public user_interface::TrueTypeTextControl {
public:
    NumericTextControl(user_interface::UserInterfaceContext* context, const std::string& name,
                       const std::string& face, int32_t pixel_size, bool numeric_only);
    ~NumericTextControl() override;

    // Counts from the shown value to the value over that many seconds; a
    // time that is not positive shows the value at once.
    void set_value(int32_t value, float seconds);
    void refresh_text();
    void on_update(float dt) override;

    int32_t shown_value() const { return shown_; }
    int32_t target_value() const { return target_; }
    float remaining_time() const { return remaining_; }

private:
    int32_t shown_ = 0;
    int32_t start_ = 0;
    int32_t target_ = 0;
    float remaining_ = -1.0f;
    float total_ = -1.0f;
};

} // namespace cells_game
} // namespace kx
