#pragma once

#include "kx/resource_manager/BaseBinaryResource.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// One friend of a network account; only the stored fields are kept in the file.
struct FriendRecord {
    std::string id;
    std::wstring first_text;
    std::wstring second_text;
    std::wstring third_text;
    bool flags[3] = {false, false, false};
    std::shared_ptr<void> picture;
    std::shared_ptr<void> request;
    std::string first_string;
    std::string second_string;
    std::string third_string;
};

// Binary cache of a network account's friends in "net_data".
class FriendsList : public resource_manager::BaseBinaryResource {
    KX_DECLARE_TYPE_ID();

public:
    int32_t type_id() const override;

    // Reads the count and the records. A count or a length beyond the bytes
    // left ends the list: the whole records before the cut are kept.
    void read_binary(resource_manager::BinaryReader& reader) override;
    void write_binary(resource_manager::BinaryWriter& writer) override;

    std::vector<FriendRecord> friends;
};

} // namespace cells_game
} // namespace kx
