#pragma once

#include "cells_game/screen_kit/YesNoCancelDialog.h"

#include <memory>

namespace kx {
namespace cells_game {

class GameRun;
struct WearItem;

// The question before a wear is bought: its picture, name, price and coin,
// and its bonus per level. Answers as the question dialog: 1 buy and wear, 0 buy only.
class WearBuyConfirmation : public YesNoCancelDialog {
public:
    WearBuyConfirmation(GameRun* owner, const std::shared_ptr<WearItem>& wear);
    ~WearBuyConfirmation() override;
};

} // namespace cells_game
} // namespace kx
