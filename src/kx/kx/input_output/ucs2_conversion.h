#pragma once

#include <cwchar>
#include <locale>

namespace kx {
namespace input_output {
namespace unicode {

// Wide characters as UTF-16 little-endian byte pairs, two bytes each. No
// byte-order mark is written, skipped or honoured.
class ucs2_conversion : public std::codecvt<wchar_t, char, std::mbstate_t> {
public:
    explicit ucs2_conversion(size_t refs = 0) : std::codecvt<wchar_t, char, std::mbstate_t>(refs) {}

protected:
    result do_out(state_type& state, const intern_type* from, const intern_type* from_end,
                  const intern_type*& from_next, extern_type* to, extern_type* to_end,
                  extern_type*& to_next) const override;
    result do_in(state_type& state, const extern_type* from, const extern_type* from_end,
                 const extern_type*& from_next, intern_type* to, intern_type* to_end,
                 intern_type*& to_next) const override;
    int do_encoding() const noexcept override;
    // The stream buffers size their conversion buffers from these; the
    // inherited answers assume one byte per character.
    int do_length(state_type& state, const extern_type* from, const extern_type* end,
                  size_t max) const override;
    int do_max_length() const noexcept override;
};

} // namespace unicode
} // namespace input_output
} // namespace kx
