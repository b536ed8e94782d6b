/*
 * Expands a message template into plain text in one pass; inserted arguments are not scanned for
 * placeholders again.
 */
#include "kx/FormatString.h"

#include <cstdio>

namespace kx {

std::string FormatString::to_string() const {
    std::string out;
    for (size_t i = 0; i < template_.size(); ++i) {
        char c = template_[i];
        // Only a single digit between braces counts, so the index stays within the ten slots;
        // "{12}" is copied as it stands.
        if (c == '{' && i + 2 < template_.size() && template_[i + 1] >= '0' && template_[i + 1] <= '9' &&
            template_[i + 2] == '}') {
            const FormatArgument& arg = arguments_[static_cast<size_t>(template_[i + 1] - '0')];
            if (arg.kind() == FormatArgument::kText) {
                out += arg.text();
            } else if (arg.kind() == FormatArgument::kNumber) {
                char buf[64];
                // Seventeen digits identify any double exactly: 12 prints as "12", 0.1 as
                // "0.10000000000000001".
                std::snprintf(buf, sizeof buf, "%.17g", arg.number());
                out += buf;
            }
            // With the loop's own step this passes all three characters of the placeholder.
            i += 2;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace kx
