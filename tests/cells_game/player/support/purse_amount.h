// The widest amount a purse shows, in the shipped font of its number.
#pragma once

#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/resource_manager/BinaryReader.h"
#include "kx/system_tools/text.h"

#include <algorithm>
#include <string>

namespace kx {
namespace test_support {

// Six digits, the most the game keeps; a negative width when the font is missing.
inline float widest_purse_amount() {
    file_system_pc::PCZipFileSystem archive{system_tools::from_utf8(KX_BIN_DIR) + L"/data"};
    const auto stream = archive.open_input_stream(L"pc/common/fonts/Lithos Pro_22_regular.ttfd");
    if (!stream) return -1.0f;
    render_system::TrueTypeFont font;
    resource_manager::BinaryReader reader(*stream);
    font.read_binary(reader);
    if (!font.readable()) return -1.0f;
    float longest = 0.0f;
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit)
        longest = std::max(longest, font.text_width(std::wstring(6, digit)));
    return longest;
}

} // namespace test_support
} // namespace kx
