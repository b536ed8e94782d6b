#pragma once

#include "kx/file_system_pc/BaseStorageFileData.h"
#include "kx/system_tools/text.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>

#include <cstdint>
#include <string>

namespace kx {
namespace file_system_pc {
namespace storages {

// One stored entry of a zip archive.
class ZipStorageFileData : public BaseStorageFileData {
public:
    ZipStorageFileData() = default;
    ZipStorageFileData(std::wstring entry_name, uint64_t data_offset, uint32_t data_size)
        : name(std::move(entry_name)), offset(data_offset), size(data_size) {}

    std::wstring name;    // one UTF-16 unit per stored byte
    uint64_t offset = 0;  // archive position of the first data byte
    uint32_t size = 0;    // data length in bytes

    // The index file keeps the name as UTF-8 text. It goes through a narrow
    // string so that no locale takes part in the conversion.
    template <class Archive>
    void save(Archive& archive, const unsigned int) const {
        const std::string utf8 = system_tools::to_utf8(name);
        archive << boost::serialization::make_nvp("name", utf8);
        archive << boost::serialization::make_nvp("offset", offset);
        archive << boost::serialization::make_nvp("size", size);
    }
    template <class Archive>
    void load(Archive& archive, const unsigned int) {
        std::string utf8;
        archive >> boost::serialization::make_nvp("name", utf8);
        archive >> boost::serialization::make_nvp("offset", offset);
        archive >> boost::serialization::make_nvp("size", size);
        name = system_tools::from_utf8(utf8);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

} // namespace storages
} // namespace file_system_pc
} // namespace kx
