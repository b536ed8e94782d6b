/*
 * Writes real files into a temporary folder and reads them back through the narrow and wide disk
 * streams, then checks the two-byte character conversion and the length helper. The conversion is
 * tested both inside a stream, through an imbued locale, and by direct calls with tiny buffers.
 * Output streams are closed by the end of a scope or statement before the file is read back,
 * because buffered bytes may not be on disk until then.
 */
#include "kx/file_system/UnicodeIFStream.h"
#include "kx/file_system/UnicodeOFStream.h"
#include "kx/file_system/WideUnicodeIFStream.h"
#include "kx/file_system/WideUnicodeOFStream.h"
#include "kx/file_system/stream_size.h"
#include "kx/input_output/ucs2_conversion.h"
#include "kx/system_tools/text.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>

namespace {

using namespace kx::file_system;
using kx::input_output::unicode::ucs2_conversion;

// The locale takes ownership of the new facet and deletes it with the last locale that refers to
// it, so there is no delete here.
std::locale with_ucs2() { return std::locale(std::locale::classic(), new ucs2_conversion); }

// Reads character by character with get, which skips no white space, so line ends and a byte-order
// mark stay in the result.
std::wstring read_all(std::wistream& in) {
    std::wstring text;
    wchar_t c;
    while (in.get(c)) {
        text.push_back(c);
    }
    return text;
}

TEST(DiskStreamsTest, MissingFilesAndFoldersDoNotOpen) {
    TempFolder folder;
    EXPECT_FALSE(UnicodeIFStream(folder.wide("missing.bin")).is_open());
    EXPECT_FALSE(WideUnicodeIFStream(folder.wide("missing.txt")).is_open());
    // With no argument, wide() gives the folder itself: a directory must count as not open,
    // although some systems let it be opened for reading.
    EXPECT_FALSE(UnicodeIFStream(folder.wide()).is_open());
    EXPECT_FALSE(WideUnicodeIFStream(folder.wide()).is_open());
    EXPECT_FALSE(UnicodeOFStream(folder.wide("no/such/folder.bin")).is_open());
    EXPECT_FALSE(UnicodeOFStream(folder.wide()).is_open());
}

TEST(DiskStreamsTest, BytesPassUntranslatedBothWays) {
    TempFolder folder;
    // The explicit length of 18 is needed because the text holds a zero byte, at which a plain
    // literal would end.
    const std::string bytes("line\r\nnext\n\0\xff\x1a end", 18);
    {
        UnicodeOFStream out(folder.wide("data.bin"));
        ASSERT_TRUE(out.is_open());
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(folder.read("data.bin"), bytes);
    UnicodeIFStream in(folder.wide("data.bin"));
    ASSERT_TRUE(in.is_open());
    // Four bytes more than were written are asked for, so any byte added on the way would show up
    // in gcount.
    std::string back(bytes.size() + 4, '?');
    in.read(&back[0], static_cast<std::streamsize>(back.size()));
    back.resize(static_cast<size_t>(in.gcount()));
    EXPECT_EQ(back, bytes);
}

TEST(DiskStreamsTest, OutputTruncatesAnExistingFile) {
    TempFolder folder;
    folder.write("old.txt", "a much longer old content");
    { UnicodeOFStream(folder.wide("old.txt")) << "new"; }
    EXPECT_EQ(folder.read("old.txt"), "new");
}

TEST(DiskStreamsTest, WidePathsReachNonAsciiNames) {
    TempFolder folder;
    // The name mixes a two-byte and a three-byte UTF-8 character. The folder helper then looks for
    // the file under those exact UTF-8 bytes.
    const std::wstring name = folder.wide() + L"/\x00e9t\x00e9_\x4e2d.txt";
    { UnicodeOFStream(name) << "x"; }
    EXPECT_EQ(folder.read("\xc3\xa9t\xc3\xa9_\xe4\xb8\xad.txt"), "x");
    EXPECT_TRUE(UnicodeIFStream(name).is_open());
}

TEST(Ucs2ConversionTest, ReadsLittleEndianPairsAsCharacters) {
    TempFolder folder;
    // A byte-order mark is an ordinary character; an odd last byte is left out.
    const std::wstring text = L"\xfeffKey=\x00e9\x4e2d\n2";
    // The extra 0x41 is half a character, and the expected text does not contain it.
    folder.write("dict.txt", kx::system_tools::to_utf16le(text) + "\x41");
    WideUnicodeIFStream in(folder.wide("dict.txt"));
    ASSERT_TRUE(in.is_open());
    // Imbued before the first read, so that the conversion applies from the first byte of the
    // file.
    in.imbue(with_ucs2());
    EXPECT_EQ(read_all(in), text);
}

TEST(Ucs2ConversionTest, ReadsLinesLongerThanTheStreamBuffer) {
    TempFolder folder;
    std::wstring line;
    // The characters run from 0x3000 to 0x30C7, so none of them is a line end. Two such lines and
    // the newline make 40001 characters, or 80002 bytes, and the conversion has to resume over
    // many buffer fills.
    for (int i = 0; i < 20000; ++i) {
        line.push_back(static_cast<wchar_t>(0x3000 + i % 200));
    }
    folder.write("long.txt", kx::system_tools::to_utf16le(line + L"\n" + line));
    WideUnicodeIFStream in(folder.wide("long.txt"));
    in.imbue(with_ucs2());
    std::wstring first;
    std::wstring second;
    ASSERT_TRUE(std::getline(in, first));
    ASSERT_TRUE(std::getline(in, second));
    EXPECT_EQ(first, line);
    EXPECT_EQ(second, line);
}

TEST(Ucs2ConversionTest, WritesEveryCharacterAsTwoBytes) {
    TempFolder folder;
    // With the 10000 letters added below, the text has 10003 characters and the file must have
    // 20006 bytes.
    std::wstring text = L"\x00e9\x4e2d;";
    for (int i = 0; i < 10000; ++i) {
        text.push_back(static_cast<wchar_t>(L'a' + i % 26));
    }
    {
        WideUnicodeOFStream out(folder.wide("out.txt"));
        ASSERT_TRUE(out.is_open());
        out.imbue(with_ucs2());
        out << text;
    }
    EXPECT_EQ(folder.read("out.txt"), kx::system_tools::to_utf16le(text));
}

TEST(Ucs2ConversionTest, ConversionResultsAtTheBufferEdges) {
    ucs2_conversion facet(1);
    std::mbstate_t state{};
    const char one_byte[] = {'A'};
    const char* from_next = nullptr;
    wchar_t to[4];
    wchar_t* to_next = nullptr;
    // A single byte is half a character: the call asks for more input and writes nothing.
    EXPECT_EQ(facet.in(state, one_byte, one_byte + 1, from_next, to, to + 4, to_next), std::codecvt_base::partial);
    EXPECT_EQ(to_next, to);

    const char three[] = {'A', 0, 'B'};
    // One whole pair is enough for ok. The third byte is not consumed, so the caller can offer it
    // again together with its missing half.
    EXPECT_EQ(facet.in(state, three, three + 3, from_next, to, to + 4, to_next), std::codecvt_base::ok);
    EXPECT_EQ(to_next - to, 1);
    EXPECT_EQ(from_next - three, 2);
    EXPECT_EQ(to[0], L'A');

    const wchar_t wide[] = {L'\x4e2d', L'b'};
    const wchar_t* wide_next = nullptr;
    char bytes[3];
    char* bytes_next = nullptr;
    // Three bytes have room for one character only. 0x4e2d goes out low byte first as 2d 4e, and
    // the second character is left for the next call.
    EXPECT_EQ(facet.out(state, wide, wide + 2, wide_next, bytes, bytes + 3, bytes_next), std::codecvt_base::ok);
    EXPECT_EQ(wide_next - wide, 1);
    EXPECT_EQ(std::string(bytes, bytes_next), std::string("\x2d\x4e", 2));
    EXPECT_EQ(facet.encoding(), 2);
}

TEST(StreamSizeTest, LengthLeavesThePositionAlone) {
    TempFolder folder;
    folder.write("empty.bin", "");
    folder.write("ten.bin", "0123456789");
    UnicodeIFStream empty(folder.wide("empty.bin"));
    EXPECT_EQ(stream_size(empty), 0u);

    UnicodeIFStream ten(folder.wide("ten.bin"));
    char head[3];
    ten.read(head, 3);
    EXPECT_EQ(stream_size(ten), 10u);
    // Three bytes were read before measuring, so the next one must still be '3'.
    EXPECT_EQ(ten.get(), '3');

    WideUnicodeIFStream wide(folder.wide("ten.bin"));
    // Without the two-byte conversion, each of the ten digits is read as one wide character.
    EXPECT_EQ(stream_size(wide), 10u);
    EXPECT_EQ(wide.get(), L'0');

    std::ostringstream out;
    out << "abcdef";
    // Measuring must also restore the write position: the X then replaces the 'c' at index 2 and
    // is not appended.
    out.seekp(2);
    EXPECT_EQ(stream_size(out), 6u);
    out << 'X';
    EXPECT_EQ(out.str(), "abXdef");
}

TEST(StreamSizeTest, AFailedStreamHasNoLength) {
    std::istringstream in("abc");
    in.setstate(std::ios::failbit);
    EXPECT_EQ(stream_size(in), 0u);
}

} // namespace
