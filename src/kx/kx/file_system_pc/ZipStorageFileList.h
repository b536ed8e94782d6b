#pragma once

#include "kx/file_system_pc/ZipStorageFileData.h"

#include <boost/archive/basic_archive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

#include <vector>

namespace kx {
namespace file_system_pc {
namespace storages {

// The entry list of an index file, in the serialised form of a vector. Items
// are read one at a time, so a damaged count cannot ask for more memory
// than the file actually describes.
struct ZipStorageFileList {
    std::vector<ZipStorageFileData> files;

    template <class Archive>
    void save(Archive& archive, const unsigned int) const {
        const boost::serialization::collection_size_type count(files.size());
        const boost::serialization::item_version_type item_version(
            boost::serialization::version<ZipStorageFileData>::value);
        archive << boost::serialization::make_nvp("count", count);
        archive << boost::serialization::make_nvp("item_version", item_version);
        for (const ZipStorageFileData& file : files) {
            archive << boost::serialization::make_nvp("item", file);
        }
    }
    template <class Archive>
    void load(Archive& archive, const unsigned int) {
        boost::serialization::collection_size_type count;
        archive >> boost::serialization::make_nvp("count", count);
        boost::serialization::item_version_type item_version(0);
        if (boost::archive::library_version_type(3) < archive.get_library_version()) {
            archive >> boost::serialization::make_nvp("item_version", item_version);
        }
        files.clear();
        for (size_t i = 0; i < count; ++i) {
            ZipStorageFileData file;
            archive >> boost::serialization::make_nvp("item", file);
            files.push_back(std::move(file));
        }
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

} // namespace storages
} // namespace file_system_pc
} // namespace kx
