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

// Scrambles a byte stream with a repeating key: the byte at stream offset p is
// stored as plain XOR key[p mod key length]. An output filter for a Boost.Iostreams
// filtering stream.
class XORWriteStreamFilter {
public:
    typedef char char_type;
    struct category : boost::iostreams::output_seekable, boost::iostreams::filter_tag, boost::iostreams::multichar_tag {};

    explicit XORWriteStreamFilter(std::string key) : key_(std::move(key)) {}

    // Answers how many bytes the sink took. A sink that takes only part of a piece is
    // offered the rest at once, so the key phase follows exactly what was taken; one
    // that takes nothing ends the write with a short count (never -1: the filtering
    // stream takes a negative count as a buffer offset), which fails the stream.
    // position() then tells how much reached the sink.
    template <typename Sink>
    std::streamsize write(Sink& sink, const char* bytes, std::streamsize count) {
        char chunk[4096];
        std::streamsize done = 0;
        while (done < count) {
            std::streamsize n = count - done;
            if (n > static_cast<std::streamsize>(sizeof chunk)) n = sizeof chunk;
            size_t k = key_.empty() ? 0 : static_cast<size_t>(position_ % static_cast<int64_t>(key_.size()));
            for (std::streamsize i = 0; i < n; ++i) {
                char c = bytes[done + i];
                if (!key_.empty()) {
                    c = static_cast<char>(c ^ key_[k]);
                    if (++k == key_.size()) k = 0;
                }
                chunk[i] = c;
            }
            std::streamsize put = boost::iostreams::write(sink, chunk, n);
            if (put <= 0) break;
            done += put;
            position_ += put;
        }
        return done;
    }

    template <typename Sink>
    std::streampos seek(Sink& sink, boost::iostreams::stream_offset offset, std::ios_base::seekdir direction) {
        std::streampos pos = boost::iostreams::seek(sink, offset, direction, std::ios_base::out);
        if (boost::iostreams::position_to_offset(pos) < 0) {
            return std::streampos(-1);
        }
        // The key phase follows the sink's new position, so a rewrite in place
        // scrambles the same way as the first write.
        position_ = boost::iostreams::position_to_offset(pos);
        return pos;
    }

    int64_t position() const { return position_; }

private:
    std::string key_;
    int64_t position_ = 0; // stream offset of the next byte
};

} // namespace input_output
} // namespace kx
