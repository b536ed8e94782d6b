#pragma once

// The picture games' level files: the bytes through the XML reader (null
// when they are no document) and the symbol pictures they deal from.

#include "support/fuzz_support.h"

#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace kx_fuzz {

inline std::shared_ptr<kx::xml_parser::XMLNode> xml_root(const uint8_t* data, size_t size) {
    try {
        return kx::xml_parser::read_xml(text_of(data, size));
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Picture names of a symbol scene as the picture games read it: 37 single
// symbols, then two groups of four ("s01-", "s02-").
inline const std::vector<std::string>& symbol_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int i = 3; i < 40; ++i) list.push_back("s" + std::to_string(i) + "-x");
        for (int g = 1; g <= 2; ++g) {
            for (int m = 0; m < 4; ++m) list.push_back("s0" + std::to_string(g) + "-m" + std::to_string(m));
        }
        return list;
    }();
    return names;
}

} // namespace kx_fuzz
