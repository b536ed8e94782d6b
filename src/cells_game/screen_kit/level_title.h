#pragma once

#include <memory>
#include <string>

namespace kx {
namespace user_interface {
class BaseControl;
class TrueTypeTextControl;
} // namespace user_interface

namespace cells_game {

struct LevelTitle {
    std::shared_ptr<user_interface::TrueTypeTextControl> chapter;
    std::shared_ptr<user_interface::TrueTypeTextControl> level;
};

// A level screen's title: the chapter's name in the chapter colour, then the
// level's name in black, read as one line centred on the host, `gap` (a run
// of spaces, measured in the chapter's font) between them.
LevelTitle show_level_title(user_interface::BaseControl& host, const std::wstring& chapter, const std::wstring& level,
                            const std::wstring& gap);

} // namespace cells_game
} // namespace kx
