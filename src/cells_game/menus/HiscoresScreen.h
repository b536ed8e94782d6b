#pragma once

#include "cells_game/player/HiscoreRows.h"
#include "kx/base_game/BaseScreenControl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class AnimatedControl;
class LayeredControls;
} // namespace base_game

namespace cells_game {

class GameRun;

// The best-scores table laid over the current screen: its game named in the
// title, up to ten rows, one of them optionally enlarged; "close" pops it.
class HiscoresScreen : public base_game::BaseScreenControl {
public:
    static constexpr size_t kShownRows = kShownHiscoreRows;
    static constexpr int32_t kFontSize = 22;
    static constexpr int32_t kHighlightFontSize = 34;

    static constexpr int32_t kTitleFontSize = 34;

    // `table` is the table's key ("lines", "removeem"); the title names its game.
    HiscoresScreen(GameRun* owner, const std::string& table, std::function<void()> close_callback,
                   const HiscoreRows& rows, int highlight);
    ~HiscoresScreen() override;

    void on_close_button();

    std::function<void()> on_close;

    // The shown rows, top down, and the font size each was given.
    const std::vector<std::shared_ptr<base_game::AnimatedControl>>& entries() const { return entries_; }
    const std::vector<int32_t>& entry_font_sizes() const { return font_sizes_; }
    const base_game::LayeredControls* layers() const { return layers_.get(); }
    const std::wstring& title() const { return title_; }

private:
    std::unique_ptr<base_game::LayeredControls> layers_;
    std::vector<std::unique_ptr<base_game::LayeredControls>> row_layers_;
    std::vector<std::shared_ptr<base_game::AnimatedControl>> entries_;
    std::vector<int32_t> font_sizes_;
    std::wstring title_;
    bool closed_ = false;
};

} // namespace cells_game
} // namespace kx
