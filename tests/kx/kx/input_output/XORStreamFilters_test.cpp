/*
 * Checks that the XOR write and read filters undo each other and keep the key aligned with the
 * byte offset, whatever the size of the pieces and after seeks. The tests get scrambled text from
 * scramble(), which pushes plain text through the write filter into a string. The first test ties
 * that result to the XOR formula, and later ones use it as input for the read filter or as the
 * expected output. The short-write test also calls the write filter directly, to see what it
 * returns and counts.
 */
#include "kx/input_output/XORReadStreamFilter.h"
#include "kx/input_output/XORWriteStreamFilter.h"

#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/filtering_stream.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace io = boost::iostreams;
using kx::input_output::XORReadStreamFilter;
using kx::input_output::XORWriteStreamFilter;

namespace {

// Seven bytes share no factor with the read sizes 3, 5 and 100, so successive pieces start at
// different key positions and a key restarted on each read would show.
const std::string kKey = "Ab3$kQz";

// The odd step of 37 runs through all 256 byte values before repeating, starting 11, 48, 85, so
// zero bytes and bytes above 127 are covered too.
std::string sample_text(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    return s;
}

std::string scramble(const std::string& plain, const std::string& key = kKey) {
    std::ostringstream target;
    {
        // Leaving this block destroys the chain, which closes the filter before target is read.
        io::filtering_ostream out;
        out.push(XORWriteStreamFilter(key));
        out.push(target);
        out.write(plain.data(), static_cast<std::streamsize>(plain.size()));
        out.flush();
    }
    return target.str();
}

// A sink that takes at most `per_call` bytes per call and nothing after `limit` bytes.
struct StingySink {
    typedef char char_type;
    typedef io::sink_tag category;
    std::streamsize per_call;
    size_t limit;
    std::string* data;
    std::streamsize write(const char* s, std::streamsize n) {
        std::streamsize take = std::min(n, per_call);
        // With a limit of 10 and 1000 per call, the first call takes 10 bytes and the next returns
        // 0.
        take = std::min<std::streamsize>(take, static_cast<std::streamsize>(limit - data->size()));
        data->append(s, static_cast<size_t>(take));
        return take;
    }
};

TEST(XORStreamFiltersTest, EachByteIsXoredWithTheKeyAtItsOffset) {
    std::string plain = sample_text(40);
    std::string stored = scramble(plain);
    ASSERT_EQ(stored.size(), plain.size());
    // Worked by hand: offset 9 falls on key index 9 % 7 = 2.
    EXPECT_EQ(stored[9], static_cast<char>(plain[9] ^ kKey[2]));
    for (size_t p = 0; p < plain.size(); ++p) {
        EXPECT_EQ(stored[p], static_cast<char>(plain[p] ^ kKey[p % kKey.size()])) << "offset " << p;
    }
}

TEST(XORStreamFiltersTest, ReadingInPiecesGivesTheSameTextAsOneRead) {
    std::string plain = sample_text(10000);
    std::string stored = scramble(plain);
    for (std::streamsize piece : {3, 5, 100, 10000}) {
        std::istringstream source(stored);
        io::filtering_istream in;
        in.push(XORReadStreamFilter(kKey));
        in.push(source);
        std::string got;
        char buf[10000];
        // A short last read sets the fail state but still delivers bytes, hence the gcount()
        // check: 10000 bytes in pieces of 3 end with a single byte.
        while (in.read(buf, piece) || in.gcount() > 0) {
            got.append(buf, static_cast<size_t>(in.gcount()));
        }
        EXPECT_EQ(got, plain) << "pieces of " << piece;
    }
}

TEST(XORStreamFiltersTest, SeekingKeepsTheKeyPhase) {
    std::string plain = sample_text(300);
    std::string stored = scramble(plain);
    io::filtering_stream<io::input_seekable> in;
    in.push(XORReadStreamFilter(kKey));
    in.push(io::array_source(stored.data(), stored.size()));

    // Measuring the stream the way resource readers do: to the end and back.
    in.seekg(0, std::ios_base::end);
    EXPECT_EQ(static_cast<long long>(in.tellg()), 300);
    in.seekg(0, std::ios_base::beg);
    std::string all(300, '\0');
    ASSERT_TRUE(in.read(&all[0], 300));
    EXPECT_EQ(all, plain);

    in.clear();
    // Offset 9 is key index 2, so a filter that restarted the key at a seek would decode these
    // four bytes wrongly.
    in.seekg(9, std::ios_base::beg);
    char tail[4];
    ASSERT_TRUE(in.read(tail, 4));
    EXPECT_EQ(std::string(tail, 4), plain.substr(9, 4));
}

TEST(XORStreamFiltersTest, RewritingAfterASeekScramblesAsTheFirstWrite) {
    std::stringstream target;
    {
        io::filtering_stream<io::output_seekable> out;
        out.push(XORWriteStreamFilter(kKey));
        out.push(target);
        out << "0123456789";
        // The two new bytes land on offsets 4 and 5 and must use key[4] and key[5], not the key
        // bytes for offsets 10 and 11.
        out.seekp(4, std::ios_base::beg);
        out << "xy";
        out.flush();
    }
    std::string expected = "0123xy6789";
    EXPECT_EQ(target.str(), scramble(expected));
}

TEST(XORStreamFiltersTest, ShortWritesKeepTheKeyPhaseAndShowInThePosition) {
    std::string plain = sample_text(1000);
    struct Case {
        std::streamsize per_call;
        size_t limit;
    };
    // The sinks take everything in threes, stop after one partial write, or stop at 100 after
    // fourteen sevens and a final 2.
    for (Case c : {Case{3, 1u << 20}, Case{1000, 10}, Case{7, 100}}) {
        std::string taken;
        StingySink sink{c.per_call, c.limit, &taken};
        XORWriteStreamFilter filter(kKey);
        std::streamsize n = filter.write(sink, plain.data(), static_cast<std::streamsize>(plain.size()));
        size_t expected = std::min(plain.size(), c.limit);
        EXPECT_EQ(n, static_cast<std::streamsize>(expected));
        EXPECT_EQ(filter.position(), static_cast<int64_t>(expected));
        EXPECT_EQ(taken, scramble(plain).substr(0, expected));
    }
}

TEST(XORStreamFiltersTest, EmptyKeyPassesBytesUnchanged) {
    std::string plain = sample_text(20);
    EXPECT_EQ(scramble(plain, ""), plain);
}

} // namespace
