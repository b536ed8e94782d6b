#pragma once

#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/operations.hpp>
#include <boost/iostreams/positioning.hpp>

#include <cstdint>
#include <ios>
#include <string>
#include <utility>

namespace kx {
namespace input_output {

// Undoes a repeating-key XOR on a byte stream: the byte at stream offset p was
// stored as plain XOR key[p mod key length]. An input filter for a Boost.Iostreams
// filtering stream; seekable so that readers may measure the stream.
class XORReadStreamFilter {
public:
    typedef char char_type;
    struct category : boost::iostreams::input_seekable, boost::iostreams::filter_tag, boost::iostreams::multichar_tag {};

    explicit XORReadStreamFilter(std::string key) : key_(std::move(key)) {}

    template <typename Source>
    std::streamsize read(Source& source, char* destination, std::streamsize count) {
        std::streamsize got = boost::iostreams::read(source, destination, count);
        if (got <= 0) {
            return got;
        }
        apply(destination, got);
        // Only bytes actually passed on move the key phase.
        position_ += got;
        return got;
    }

    template <typename Source>
    std::streampos seek(Source& source, boost::iostreams::stream_offset offset, std::ios_base::seekdir direction) {
        std::streampos pos = boost::iostreams::seek(source, offset, direction, std::ios_base::in);
        boost::iostreams::stream_offset at = boost::iostreams::position_to_offset(pos);
        if (at < 0) {
            return std::streampos(-1);
        }
        position_ = at;
        return pos;
    }

    int64_t position() const { return position_; }

private:
    void apply(char* bytes, std::streamsize count) const {
        if (key_.empty()) return;
        size_t k = static_cast<size_t>(position_ % static_cast<int64_t>(key_.size()));
        for (std::streamsize i = 0; i < count; ++i) {
            bytes[i] = static_cast<char>(bytes[i] ^ key_[k]);
            if (++k == key_.size()) k = 0;
        }
    }

    std::string key_;
    int64_t position_ = 0; // stream offset of the next byte
};

} // namespace input_output
} // namespace kx
