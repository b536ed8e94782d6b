// The cabinet's city rows, apart from its screen rules so that damaged
// snapshots can be fed to them alone.
#include "cells_game/player/game_resources.h"
#include "cells_game/menus/cabinet_rules.h"

#include "kx/xml_parser/XMLNode.h"

namespace kx {
namespace cells_game {

namespace {

int32_t int_attribute(const xml_parser::XMLNode* node, const char* name) {
    return node ? node->attribute_int(name, 0) : 0;
}

} // namespace

std::wstring cabinet_row_date(const xml_parser::XMLNode* snapshot, size_t row,
                              const std::function<std::wstring(const std::string&)>& translate) {
    if (row == 0) return translate("cabinet_today");
    const std::wstring month = translate("cabinet_mon_" + std::to_string(int_attribute(snapshot, "month")));
    return L"[" + std::to_wstring(int_attribute(snapshot, "day")) + L" " + month + L" " +
           std::to_wstring(int_attribute(snapshot, "year")) + L"]";
}

bool is_safe_snapshot_name(const std::string& name) { return !name.empty() && is_file_safe_account_id(name); }

} // namespace cells_game
} // namespace kx
