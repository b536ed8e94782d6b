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
    std::shared_ptr<user_interface::TrueTypeTextControl> separator;
    std::shared_ptr<user_interface::TrueTypeTextControl> level;
};

// A level screen's title: the chapter's name in the chapter colour, then the
// level's name in black, read as one line centred on the host. `gap` (a mark
// between runs of spaces, in the chapter's font) stands between them and is
// drawn, in a faded ink, so the place and the level do not read as one name.
LevelTitle show_level_title(user_interface::BaseControl& host, const std::wstring& chapter, const std::wstring& level,
                            const std::wstring& gap);

} // namespace cells_game
} // namespace kx
