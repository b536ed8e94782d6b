/*
 * Builds small archives with ZipWriter, mounts the folder that holds them and reads the entries
 * back through streams. Mounting takes the entry list from an index file beside the archive if
 * that is usable, else from the central directory, else by scanning the local headers, and the
 * tests drive all three routes. Many tests then damage or cut the archive at offsets reported by
 * the writer, so the writer must have finished before the file is changed or mounted. The rest
 * check the window-sized reading and seeking inside an entry, the refusal of writes and copying
 * through the manager.
 */
#include "kx/Exception.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system/stream_size.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/file_system_pc/ZipBuffer.h"
#include "kx/file_system_pc/ZipInputStream.h"
#include "zip_writer/ZipWriter.h"

#include "../file_system/temp_folder.h"

#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/vector.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using kx::file_system_pc::PCZipFileSystem;
using kx::file_system_pc::storages::ZipStorageFileData;
using kx::zip_writer::EntryOptions;
using kx::zip_writer::ZipWriter;

// Taken from the buffer class, so that the sizes and positions placed around the window edge move
// with it.
constexpr size_t kWindow = kx::file_system_pc::zip::ZipBuffer::kWindowSize;
// Stands for a null stream, so that a missing entry can be told from one with empty content.
const std::string kMissing = "<missing>";

// Gives repeatable noise: the same length and seed yield the same bytes, and another seed yields
// other bytes, so data from the wrong entry or offset shows up. The arithmetic wraps at 32 bits by
// design. The top byte is used because the low bits of such a generator repeat after short
// periods.
std::string pattern(size_t n, unsigned seed = 1) {
    std::string bytes(n, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Reads straight from the stream buffer, so white space is kept and the stream's own state flags
// are not set at the end.
std::string read_all(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string message_of(const kx::Exception& e) { return e.message().to_string(); }

std::string read_test_file(const char* name) {
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/kx/kx/file_system_pc/data/" + name, std::ios::binary);
    return read_all(in);
}

// Each test writes its archives into the folder first and mounts afterwards, since a mount sees
// only what is there when it is made.
class ZipFileSystemTest : public ::testing::Test {
protected:
    std::unique_ptr<PCZipFileSystem> mount() { return std::make_unique<PCZipFileSystem>(folder.wide() + L"/"); }

    // The error text of a failed mount; empty when the mount succeeds.
    std::string mount_error() {
        try {
            mount();
        } catch (const kx::Exception& e) {
            return message_of(e);
        }
        return "";
    }

    // Opens a new stream for each call, so reads do not depend on the position left by an earlier
    // one.
    static std::string read_entry(PCZipFileSystem& zip, const std::wstring& name) {
        auto in = zip.open_input_stream(name);
        return in ? read_all(*in) : kMissing;
    }

    // Overwrites bytes in place without changing the length, so offsets taken from the writer stay
    // valid. The range must lie inside the file: a start beyond the end throws, and a range
    // running over the end would make the file longer.
    void damage(const std::string& name, size_t at, const std::string& bytes) {
        std::string content = folder.read(name);
        content.replace(at, bytes.size(), bytes);
        folder.write(name, content);
    }

    void truncate(const std::string& name, size_t length) { std::filesystem::resize_file(folder.native(name), length); }

    TempFolder folder;
};

TEST_F(ZipFileSystemTest, LaterEntriesOfTheSameNameWin) {
    {
        // The writers go out of scope at the end of this block, which completes the archives
        // before the mount reads them.
        ZipWriter a(folder.native("a.bzs"));
        a.add("pc/x.xml", "from a");
        a.add("pc/only_a.txt", "A");
        a.add("pc/twice.txt", "first");
        a.add("pc/twice.txt", "second");
        ZipWriter b(folder.native("b.bzs"));
        b.add("pc/x.xml", "from b");
        // Not an archive by name: never mounted.
        ZipWriter other(folder.native("c.zip"));
        other.add("pc/x.xml", "from c");
    }
    auto zip = mount();
    EXPECT_EQ(zip->storages().size(), 2u);
    // Both archives hold this name and b.bzs is mounted after a.bzs, so its entry replaces the
    // earlier one. The same rule decides between two entries inside one archive.
    EXPECT_EQ(read_entry(*zip, L"pc/x.xml"), "from b");
    EXPECT_EQ(read_entry(*zip, L"pc/only_a.txt"), "A");
    EXPECT_EQ(read_entry(*zip, L"pc/twice.txt"), "second");
    // Lookup is by exact name: neither another case nor a leading slash finds the entry.
    EXPECT_EQ(read_entry(*zip, L"PC/x.xml"), kMissing);
    EXPECT_EQ(read_entry(*zip, L"/pc/x.xml"), kMissing);
    EXPECT_EQ(read_entry(*zip, L"pc/missing.xml"), kMissing);
}

TEST_F(ZipFileSystemTest, ArchivesMountInCodeUnitOrderOfTheirNames) {
    {
        ZipWriter upper(folder.native("B.bzs"));
        upper.add("n.txt", "from B");
        ZipWriter lower(folder.native("a.bzs"));
        lower.add("n.txt", "from a");
        ZipWriter longer(folder.native("a0.bzs"));
        longer.add("m.txt", "from a0");
        ZipWriter shorter(folder.native("a.bzs") + "x");  // not listed: "a.bzsx" ends otherwise
    }
    auto zip = mount();
    // 'B' (0x42) sorts before 'a' (0x61), so a.bzs comes later and wins. An order that ignores
    // case would put B.bzs last and give "from B".
    EXPECT_EQ(read_entry(*zip, L"n.txt"), "from a");
    ASSERT_EQ(zip->storages().size(), 3u);
    EXPECT_EQ(zip->storages()[0]->archive_path(), folder.wide("B.bzs"));
    EXPECT_EQ(zip->storages()[1]->archive_path(), folder.wide("a.bzs"));
    // '.' (0x2E) sorts before '0' (0x30), which places a.bzs ahead of a0.bzs.
    EXPECT_EQ(zip->storages()[2]->archive_path(), folder.wide("a0.bzs"));
}

TEST_F(ZipFileSystemTest, EveryLayoutServesTheSameEntries) {
    EntryOptions descriptor_without_local_sizes;
    descriptor_without_local_sizes.data_descriptor = true;
    // With zero sizes in the local header, the sizes must come from the central directory, so the
    // layouts with this option all have one.
    descriptor_without_local_sizes.sizes_in_local_header = false;
    EntryOptions descriptor_with_signature;
    descriptor_with_signature.data_descriptor = true;
    EntryOptions descriptor_without_signature;
    descriptor_without_signature.data_descriptor = true;
    descriptor_without_signature.descriptor_signature = false;
    EntryOptions local_extra;
    // An extra field is a two-byte id, a two-byte length, here 4, and the data. The literal is
    // split because "abcd" are hex digits and would otherwise be read as part of the \x00 escape.
    local_extra.local_extra = std::string("\x99\x99\x04\x00" "abcd", 8);
    // A false end record inside the comment must not be taken for the real one.
    std::string longest_comment(0xFFFF, 'c');
    // 22 bytes is the size of an end record without a comment: 4 of signature and 18 more. The
    // replacement has the same length, so the comment stays at 65535 bytes, the most its 16-bit
    // length field can state. A search from the end of the file meets this copy before the real
    // record.
    longest_comment.replace(100, 22, std::string("PK\x05\x06", 4) + std::string(18, '\0'));

    // Where central_directory is false, the entries can only be found by walking the local
    // headers.
    struct Layout {
        const char* what;
        std::string comment;
        bool central_directory;
        EntryOptions options;
    };
    const Layout layouts[] = {
        {"end record at the end", "", true, {}},
        {"comment after the end record", "an archive comment", true, {}},
        {"longest comment, holding an end signature", longest_comment, true, {}},
        {"no central directory", "", false, {}},
        {"local extra field", "", true, local_extra},
        {"local extra field, scanned", "", false, local_extra},
        {"descriptor, zero local sizes", "", true, descriptor_without_local_sizes},
        {"descriptor, zero local sizes, comment", "made by a common tool", true, descriptor_without_local_sizes},
        {"descriptor with signature, scanned", "", false, descriptor_with_signature},
        {"descriptor without signature, scanned", "", false, descriptor_without_signature},
    };
    const std::string big = pattern(3000);
    for (const Layout& layout : layouts) {
        {
            ZipWriter writer(folder.native("data.bzs"));
            writer.add_folder("pc/");
            writer.add("pc/a.txt", "alpha", layout.options);
            writer.add("pc/empty.txt", "", layout.options);
            writer.add("pc/big.bin", big, layout.options);
            writer.set_comment(layout.comment);
            writer.set_central_directory(layout.central_directory);
        }
        std::unique_ptr<PCZipFileSystem> zip;
        try {
            zip = mount();
        } catch (const kx::Exception& e) {
            ADD_FAILURE() << layout.what << ": " << message_of(e);
            // A layout that fails to mount is reported, and the loop goes on to the others.
            continue;
        }
        EXPECT_EQ(read_entry(*zip, L"pc/a.txt"), "alpha") << layout.what;
        EXPECT_EQ(read_entry(*zip, L"pc/big.bin"), big) << layout.what;
        // Folders and empty files are not mounted.
        EXPECT_EQ(read_entry(*zip, L"pc/empty.txt"), kMissing) << layout.what;
        EXPECT_EQ(read_entry(*zip, L"pc/"), kMissing) << layout.what;
        // Four items were added, but the folder and the empty file do not count, which leaves
        // a.txt and big.bin.
        EXPECT_EQ(zip->storages()[0]->entries().size(), 2u) << layout.what;
    }
}

TEST_F(ZipFileSystemTest, AnEmptyArchiveFileMountsNothing) {
    folder.write("empty.bzs", "");
    auto zip = mount();
    // The archive still counts as mounted storage; it just has no entries.
    EXPECT_EQ(zip->storages().size(), 1u);
    EXPECT_EQ(read_entry(*zip, L"x"), kMissing);
}

// Name bytes are not decoded as UTF-8. Each is widened as a signed value to 16 bits, so 0xE9
// becomes 0xFFE9 and 0x80 becomes 0xFF80. The index must give the same names as the archive, or
// lookups would depend on whether an index exists.
TEST_F(ZipFileSystemTest, NonAsciiNameBytesWidenOneUnitEach) {
    for (bool with_index : {false, true}) {
        std::filesystem::remove(folder.native("n.bzs.cache"));
        {
            ZipWriter writer(folder.native("n.bzs"));
            writer.add("pc/caf\xe9\x80.txt", "accent");
            writer.finish();
            if (with_index) {
                writer.write_index();
            }
        }
        auto zip = mount();
        EXPECT_EQ(read_entry(*zip, L"pc/caf\xffe9\xff80.txt"), "accent") << with_index;
    }
}

struct Damage {
    const char* what;
    const char* error;
};

TEST_F(ZipFileSystemTest, ADamagedArchiveFailsTheMountNamingIt) {
    const std::string data = pattern(5000);
    // Writes both archives afresh and returns the entries of the bad one, whose offsets tell the
    // caller where to do harm. The good archive sorts first, so it is mounted before the bad one
    // fails.
    auto write_good = [&](bool central_directory) {
        ZipWriter good(folder.native("a_good.bzs"));
        good.add("g.txt", "good");
        ZipWriter writer(folder.native("b_bad.bzs"));
        writer.add("pc/one.bin", data);
        writer.add("pc/two.bin", data);
        writer.set_central_directory(central_directory);
        writer.finish();
        return writer.entries();
    };
    // harm rebuilds the archives before it damages them, so damage from one case does not carry
    // over into the next.
    struct Case {
        const char* what;
        const char* error;
        std::function<void()> harm;
    };
    // The two cuts come so early that no whole entry is left; a cut after at least one whole entry
    // is only a warning, as the next test shows. The name length is a two-byte field 26 bytes into
    // the local header, so zeroing it makes the entry nameless.
    const Case cases[] = {
        {"cut inside the first entry's data", "Zip: Entry data lies beyond the end of the archive!",
         [&] { const auto e = write_good(true); truncate("b_bad.bzs", e[0].data_offset + 100); }},
        {"cut inside the first header", "Zip: Archive ends inside a record!",
         [&] { const auto e = write_good(true); truncate("b_bad.bzs", e[0].header_offset + 10); }},
        {"central header signature", "read_central_directory_file_header_real error!!!",
         [&] { const auto e = write_good(true); damage("b_bad.bzs", e[1].data_offset + data.size(), "XXXX"); }},
        {"local header behind the central one", "read_central_directory_file_header_real error!!!",
         [&] { const auto e = write_good(true); damage("b_bad.bzs", e[1].header_offset, "XXXX"); }},
        {"entry sizes beyond the archive", "Zip: Entry data lies beyond the end of the archive!",
         [&] {
             const auto e = write_good(true);
             // The entries have no data descriptor, so the central directory starts right behind
             // the last entry's data.
             const uint64_t central = e[1].data_offset + data.size();
             // A central header is 46 fixed bytes followed by the name, so this skips the first
             // entry's header and lands on the second.
             const uint64_t second = central + 46 + e[0].name.size();
             // The two sizes are adjacent four-byte fields at offset 20, low byte first. Both
             // become 65535, far more than the roughly 10000 bytes that the archive holds.
             damage("b_bad.bzs", second + 20, std::string("\xff\xff\x00\x00\xff\xff\x00\x00", 8));
         }},
        {"unknown record while scanning", "Zip: Signature not supported!",
         [&] { const auto e = write_good(false); damage("b_bad.bzs", e[1].header_offset, "PK\x09\x09"); }},
        {"nameless entry while scanning", "Zip: File name not found!",
         [&] { const auto e = write_good(false); damage("b_bad.bzs", e[0].header_offset + 26, std::string(2, '\0')); }},
        {"not an archive at all", "Zip: Signature not supported!",
         [&] { write_good(true); folder.write("b_bad.bzs", "this is plain text, not an archive"); }},
    };
    for (const Case& c : cases) {
        c.harm();
        const std::string error = mount_error();
        EXPECT_NE(error.find("b_bad.bzs"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        // The message must blame only the damaged archive, not one that was mounted before it.
        EXPECT_EQ(error.find("a_good.bzs"), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(ZipFileSystemTest, ACutArchiveMountsTheEntriesWhollyBeforeTheCut) {
    const std::string one = pattern(3000, 1), two = pattern(5000, 2), three = pattern(700, 3);
    std::vector<kx::zip_writer::WrittenEntry> e;
    uint64_t whole_length = 0;
    // Rebuilds the archive, since each case cuts it, and refreshes the offsets. The old index is
    // removed first, or a run without an index would pick up one from before.
    auto write = [&](bool with_index) {
        std::filesystem::remove(folder.native("cut.bzs.cache"));
        ZipWriter writer(folder.native("cut.bzs"));
        writer.add("one.bin", one);
        // Only this entry has a data descriptor behind its data, so that a cut can fall between
        // the end of the data and the end of the entry.
        writer.add("two.bin", two, [] { EntryOptions o; o.data_descriptor = true; return o; }());
        writer.add("three.bin", three);
        writer.set_comment("comment");
        writer.finish();
        if (with_index) {
            // Made for the whole archive: it lists entries beyond the cut.
            writer.write_index();
        }
        e = writer.entries();
        whole_length = std::filesystem::file_size(folder.native("cut.bzs"));
    };
    write(false);
    // The offsets are fixed by this first write; later writes use the same content and so produce
    // the same layout.
    const uint64_t central = e[2].data_offset + three.size();
    // whole_entries is how many entries, counted from the start, must survive a cut to the given
    // length.
    struct Case {
        const char* what;
        uint64_t length;
        size_t whole_entries;
    };
    // An entry counts only if its header, name, data and descriptor all lie before the cut. A cut
    // 4 bytes into the second entry's descriptor leaves its 5000 data bytes complete, yet one
    // entry survives and not two.
    const Case cases[] = {
        {"inside the second header", e[1].header_offset + 20, 1},
        {"inside the second name", e[1].data_offset - 2, 1},
        {"inside the second entry's data", e[1].data_offset + 1, 1},
        {"one byte short of the second entry's data", e[1].data_offset + two.size() - 1, 1},
        {"inside the second entry's descriptor", e[1].data_offset + two.size() + 4, 1},
        {"inside the last entry's data", e[2].data_offset + 350, 2},
        {"at the start of the central directory", central + 2, 3},
        {"inside the central directory", central + 50, 3},
        {"inside the end record", whole_length - 10, 3},
    };
    const std::string* contents[] = {&one, &two, &three};
    const std::wstring names[] = {L"one.bin", L"two.bin", L"three.bin"};
    for (bool with_index : {false, true}) {
        for (const Case& c : cases) {
            write(with_index);
            truncate("cut.bzs", c.length);
            std::unique_ptr<PCZipFileSystem> zip;
            try {
                zip = mount();
            } catch (const kx::Exception& error) {
                ADD_FAILURE() << c.what << ": " << message_of(error);
                continue;
            }
            for (size_t i = 0; i < 3; ++i) {
                // Reading the content back, and not just finding the name, shows that surviving
                // entries kept their right offsets.
                EXPECT_EQ(read_entry(*zip, names[i]), i < c.whole_entries ? *contents[i] : kMissing)
                    << c.what << ", entry " << i;
            }
            // An index that still fits the archive serves every entry it lists, silently.
            if (with_index && c.whole_entries == 3) {
                // Cuts from the central directory onwards leave all the data in place, so the
                // index stays valid and the archive's own lists are not needed.
                EXPECT_TRUE(zip->warnings().empty()) << c.what;
                continue;
            }
            // In the remaining cases the mount succeeds with one warning that names the archive
            // and the reason. An index that lists data beyond the cut is dropped in favour of the
            // archive.
            ASSERT_EQ(zip->warnings().size(), 1u) << c.what;
            EXPECT_NE(zip->warnings()[0].find("cut.bzs"), std::string::npos) << zip->warnings()[0];
            EXPECT_NE(zip->warnings()[0].find("Zip: "), std::string::npos) << zip->warnings()[0];
        }
    }

    // A whole archive mounts without a warning.
    write(false);
    EXPECT_TRUE(mount()->warnings().empty());
}

TEST_F(ZipFileSystemTest, CompressedEntriesAreRefusedOnBothPaths) {
    EntryOptions deflated;
    // 8 is the ZIP method number for deflate; the mount accepts stored entries only.
    deflated.method = 8;
    for (bool central_directory : {true, false}) {
        {
            ZipWriter writer(folder.native("c.bzs"));
            writer.add("plain.txt", "plain");
            writer.add("packed.txt", "pretend this is deflated", deflated);
            writer.set_central_directory(central_directory);
        }
        const std::string error = mount_error();
        // One compressed entry fails the whole mount, although plain.txt beside it could be
        // served.
        EXPECT_NE(error.find("Zip: Compress method unsuported!"), std::string::npos) << central_directory << error;
        EXPECT_NE(error.find("c.bzs"), std::string::npos) << error;
    }
}

TEST_F(ZipFileSystemTest, ADescriptorWithoutSizesCannotBeScanned) {
    EntryOptions options;
    options.data_descriptor = true;
    // The same options mount when a central directory supplies the sizes. Without it, nothing
    // before the data says where the data ends, and the mount has to fail instead of guessing.
    options.sizes_in_local_header = false;
    {
        ZipWriter writer(folder.native("d.bzs"));
        writer.add("x.bin", pattern(100), options);
        writer.set_central_directory(false);
    }
    EXPECT_NE(mount_error().find("Zip: Data descriptor does not match the entry!"), std::string::npos);
}

TEST_F(ZipFileSystemTest, ReadsCrossTheWindowEdge) {
    // One byte less than a window, exactly one, one byte more, and a size that needs a third,
    // partly filled window.
    const size_t sizes[] = {kWindow - 1, kWindow, kWindow + 1, 2 * kWindow + 17};
    {
        ZipWriter writer(folder.native("w.bzs"));
        for (size_t size : sizes) {
            // The size is used as the seed as well, so the entries differ in content and a mix-up
            // cannot pass.
            writer.add("e" + std::to_string(size), pattern(size, static_cast<unsigned>(size)));
        }
    }
    auto zip = mount();
    for (size_t size : sizes) {
        const std::wstring name = L"e" + std::to_wstring(size);
        const std::string expected = pattern(size, static_cast<unsigned>(size));

        EXPECT_EQ(read_entry(*zip, name), expected) << size;

        auto whole = zip->open_input_stream(name);
        // Asks for ten bytes more than there are, so the read must stop at the entry's end, report
        // the true count and set eof. Running on into the next entry would give a larger count.
        std::string at_once(size + 10, '\0');
        whole->read(&at_once[0], static_cast<std::streamsize>(at_once.size()));
        EXPECT_EQ(static_cast<size_t>(whole->gcount()), size);
        at_once.resize(static_cast<size_t>(whole->gcount()));
        EXPECT_EQ(at_once, expected) << size;
        EXPECT_TRUE(whole->eof());

        // Odd-sized pieces so that some straddle a refill.
        auto pieces = zip->open_input_stream(name);
        std::string joined;
        char chunk[4093];
        // The last piece is usually short, which makes read report failure although bytes arrived.
        // The gcount test keeps those bytes, and the loop ends when a read delivers nothing.
        while (pieces->read(chunk, sizeof chunk) || pieces->gcount() > 0) {
            joined.append(chunk, static_cast<size_t>(pieces->gcount()));
        }
        EXPECT_EQ(joined, expected) << size;

        auto bytes = zip->open_input_stream(name);
        // Starts two bytes before the window edge. The smallest entry has one byte left there,
        // while the one of kWindow + 1 has three, the last of which needs a refill.
        bytes->seekg(static_cast<std::streamoff>(kWindow - 2));
        std::string edge;
        for (int c; (c = bytes->get()) != EOF;) {
            edge.push_back(static_cast<char>(c));
        }
        EXPECT_EQ(edge, expected.substr(std::min(size, kWindow - 2))) << size;
    }
}

TEST_F(ZipFileSystemTest, SeeksAreRelativeToTheEntry) {
    const std::string data = pattern(2 * kWindow + 100);
    {
        ZipWriter writer(folder.native("s.bzs"));
        // The neighbours hold different bytes, so a position taken from the start of the archive
        // instead of the entry would read wrong data.
        writer.add("before.bin", pattern(1000, 7));
        writer.add("s.bin", data);
        writer.add("after.bin", pattern(1000, 8));
    }
    auto zip = mount();
    auto in = zip->open_input_stream(L"s.bin");
    ASSERT_TRUE(in);
    // Reads one byte after checking the position, so the stream stands one further on afterwards,
    // and the relative seeks below count from there. get returns 0 to 255, hence the cast to
    // unsigned char.
    auto expect_at = [&](std::streamoff pos) {
        EXPECT_EQ(in->tellg(), pos);
        EXPECT_EQ(in->get(), static_cast<unsigned char>(data[static_cast<size_t>(pos)])) << pos;
    };
    expect_at(0);
    in->seekg(static_cast<std::streamoff>(kWindow) - 3);
    expect_at(static_cast<std::streamoff>(kWindow) - 3);
    // The check before left the position at kWindow - 2, so ten more gives kWindow + 8.
    in->seekg(10, std::ios::cur);  // leaves the window
    expect_at(static_cast<std::streamoff>(kWindow) + 8);
    // From kWindow + 9 back by 100 gives kWindow - 91.
    in->seekg(-100, std::ios::cur);  // back into the window before
    expect_at(static_cast<std::streamoff>(kWindow) - 91);
    in->seekg(-1, std::ios::end);
    expect_at(static_cast<std::streamoff>(data.size()) - 1);
    EXPECT_EQ(in->get(), EOF);
    // Reading at the end sets eof and fail. The state is cleared so that the next seek and read
    // start from a good stream.
    in->clear();
    in->seekg(0, std::ios::end);
    EXPECT_EQ(in->get(), EOF);
    in->clear();

    in->seekg(12345);
    // Measuring has to go to the end and come back; the check after it expects position 12345
    // again.
    EXPECT_EQ(kx::file_system::stream_size(*in), data.size());
    expect_at(12346 - 1);
}

TEST_F(ZipFileSystemTest, SeekingOutsideTheEntryIsOverTheLine) {
    {
        ZipWriter writer(folder.native("s.bzs"));
        writer.add("a.bin", pattern(100, 1));
        writer.add("b.bin", pattern(100, 2));
        writer.add("c.bin", pattern(100, 3));
    }
    auto zip = mount();
    auto in = zip->open_input_stream(L"b.bin");
    struct Case {
        std::streamoff off;
        std::ios::seekdir direction;
    };
    // Positions 0 to 100 are allowed in this 100-byte entry, so each row misses by at least one:
    // 101 from the start, or -101 from the end, which is -1. The rows relative to the current
    // position start from 0, because the loop returns there after each case.
    const Case cases[] = {{-1, std::ios::beg}, {101, std::ios::beg}, {1, std::ios::end}, {-101, std::ios::end},
                          {-1, std::ios::cur}, {200, std::ios::cur}};
    for (const Case& c : cases) {
        try {
            // Called on the buffer directly, because seekg would catch the exception and turn it
            // into a state flag.
            in->rdbuf()->pubseekoff(c.off, c.direction, std::ios::in);
            ADD_FAILURE() << c.off << " " << c.direction;
        } catch (const kx::Exception& e) {
            EXPECT_NE(message_of(e).find("over the line"), std::string::npos);
            EXPECT_NE(message_of(e).find("ZipBuffer"), std::string::npos);
        }
        // The stream is still usable at the start of the entry.
        EXPECT_EQ(in->rdbuf()->pubseekpos(0, std::ios::in), std::streampos(0));
    }
    // Through the stream the failure is the stream's failed state.
    in->seekg(-1);
    EXPECT_TRUE(in->fail());
    in->clear();
    // The position just behind the last byte is valid to seek to; only reading there gives EOF.
    in->seekg(100);
    EXPECT_FALSE(in->fail());
    EXPECT_EQ(in->get(), EOF);
}

TEST_F(ZipFileSystemTest, AShortArchiveEndsTheEntryWhereItsBytesEnd) {
    // An archive file that ended (was cut) after it was mounted.
    auto archive = std::make_shared<std::istringstream>(std::string("..0123456789"));
    // The entry is said to start at offset 2 and to be 20 bytes long, but only 10 bytes follow the
    // two dots. Reading must end there without an error and without filler.
    auto buffer = std::make_shared<kx::file_system_pc::zip::ZipBuffer>(archive, 2, 20);
    kx::file_system_pc::zip::ZipInputStream in(buffer);
    EXPECT_EQ(read_all(in), "0123456789");

    // A new source stream, because the first one has already been read to its end.
    auto again = std::make_shared<std::istringstream>(std::string("..0123456789"));
    kx::file_system_pc::zip::ZipInputStream whole(
        std::make_shared<kx::file_system_pc::zip::ZipBuffer>(again, 2, kWindow + 5000));
    // The same shortage with a request larger than the window, so that one big read is covered as
    // well as byte-by-byte reading.
    std::string target(kWindow + 5000, '\0');
    whole.read(&target[0], static_cast<std::streamsize>(target.size()));
    EXPECT_EQ(whole.gcount(), 10);
    EXPECT_EQ(target.substr(0, 10), "0123456789");
}

TEST_F(ZipFileSystemTest, AnArchiveCutAfterTheMountEndsItsEntriesWhereItsBytesEnd) {
    const std::string data = pattern(kWindow + 3000, 5);
    uint64_t data_offset = 0;
    {
        ZipWriter writer(folder.native("late.bzs"));
        writer.add("e.bin", data);
        writer.finish();
        data_offset = writer.entries()[0].data_offset;
    }
    auto zip = mount();
    // Cuts the file while it is mounted, leaving 1000 bytes of the entry. The mount keeps its
    // recorded offset and size, and the streams below are opened after the cut.
    truncate("late.bzs", static_cast<size_t>(data_offset) + 1000);
    const std::string kept = data.substr(0, 1000);

    EXPECT_EQ(read_entry(*zip, L"e.bin"), kept);
    auto at_once = zip->open_input_stream(L"e.bin");
    std::string target(data.size(), '\0');
    at_once->read(&target[0], static_cast<std::streamsize>(target.size()));
    EXPECT_EQ(at_once->gcount(), 1000);
    EXPECT_EQ(target.substr(0, 1000), kept);
    // Measuring the entry still gives its recorded size.
    auto measured = zip->open_input_stream(L"e.bin");
    EXPECT_EQ(kx::file_system::stream_size(*measured), data.size());
    // A caller that sizes its buffer by stream_size must still check how many bytes arrived: here
    // 1000 out of kWindow + 3000.
    EXPECT_EQ(read_all(*measured), kept);
}

// Sets up one archive with a single entry. Each test then puts an index file beside it and checks
// whether names come from the index or from the archive.
class ZipIndexTest : public ZipFileSystemTest {
protected:
    void SetUp() override {
        ZipWriter writer(folder.native("i.bzs"));
        writer.add("real.txt", "real content");
        writer.finish();
        real = writer.entries()[0];
    }

    // Writes the given list as the archive's index, whether or not it agrees with the archive.
    void write_index(const std::vector<ZipStorageFileData>& files) {
        kx::zip_writer::write_index_file(folder.native("i.bzs.cache"), files);
    }

    // Its data_offset lets the tests point index entries at real bytes in the archive.
    kx::zip_writer::WrittenEntry real;
};

TEST_F(ZipIndexTest, TheIndexIsUsedInsteadOfTheArchive) {
    // The archive itself does not hold these names: only the index can give them.
    write_index({{L"from/index.txt", real.data_offset + 5, 7}, {L"empty.txt", real.data_offset, 0}});
    auto zip = mount();
    // The index entry starts five bytes into "real content", behind "real ", and is 7 bytes long.
    EXPECT_EQ(read_entry(*zip, L"from/index.txt"), "content");
    // An entry of zero length from the index is served as empty content, unlike an empty file
    // found in the archive itself, which is not mounted.
    EXPECT_EQ(read_entry(*zip, L"empty.txt"), "");
    EXPECT_EQ(read_entry(*zip, L"real.txt"), kMissing);
}

TEST_F(ZipIndexTest, TheVectorFormOfTheIndexIsRead) {
    const std::vector<ZipStorageFileData> files{{L"v.txt", real.data_offset, 4}};
    {
        // The block closes the XML archive before the stream: its destructor writes the closing
        // tags, without which the index would be incomplete.
        std::ofstream out(folder.native("i.bzs.cache"));
        boost::archive::xml_oarchive archive(out);
        archive << boost::serialization::make_nvp("m_files", files);
    }
    auto zip = mount();
    EXPECT_EQ(read_entry(*zip, L"v.txt"), "real");
}

TEST_F(ZipIndexTest, ADamagedIndexFallsBackToTheArchive) {
    write_index({{L"from/index.txt", real.data_offset, 4}});
    const std::string valid = folder.read("i.bzs.cache");
    const std::string count_tag = "<count>1</count>";
    std::string wrong_count = valid;
    // The list holds one item but claims a billion. The reader must not trust the number and has
    // to fall back when the items run out.
    wrong_count.replace(wrong_count.find(count_tag), count_tag.size(), "<count>1000000000</count>");

    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not XML", "garbage \x01\x02 garbage"},
        {"cut in half", valid.substr(0, valid.size() / 2)},
        {"count larger than the list", wrong_count},
        // Found by fuzzing: end tags longer than their start tags made the index
        // reader compare past the end of its own tag names.
        {"end tags that do not match", read_test_file("long_end_tag.bzs.cache")},
        // and a damaged closing tag after a readable list ended the program.
        {"damaged closing tag", read_test_file("damaged_closing_tag.bzs.cache")},
    };
    for (const Case& c : cases) {
        folder.write("i.bzs.cache", c.content);
        auto zip = mount();
        // The real entry shows that the archive was read after all, and the missing index name
        // shows that nothing of the broken index was kept.
        EXPECT_EQ(read_entry(*zip, L"real.txt"), "real content") << c.what;
        EXPECT_EQ(read_entry(*zip, L"from/index.txt"), kMissing) << c.what;
    }

    const uint64_t length = std::filesystem::file_size(folder.native("i.bzs"));
    // The first entry starts two bytes before the end and runs one byte past it. The second is
    // empty but starts behind the end. The third list pairs a good entry with an impossible one.
    const std::vector<std::vector<ZipStorageFileData>> outside = {
        {{L"from/index.txt", length - 2, 3}},
        {{L"from/index.txt", length + 1, 0}},
        {{L"ok.txt", real.data_offset, 4}, {L"from/index.txt", 0, 0xFFFFFFFFu}},
    };
    for (const auto& files : outside) {
        write_index(files);
        auto zip = mount();
        EXPECT_EQ(read_entry(*zip, L"real.txt"), "real content");
        EXPECT_EQ(read_entry(*zip, L"from/index.txt"), kMissing);
        // One bad entry discards the whole index: the valid "ok.txt" must not be served either.
        EXPECT_EQ(read_entry(*zip, L"ok.txt"), kMissing);
    }
}

TEST_F(ZipFileSystemTest, WritingIsRefused) {
    {
        ZipWriter writer(folder.native("r.bzs"));
        writer.add("r.txt", "read only");
    }
    auto zip = mount();
    const std::string refused = "u cannot do this inside zip archive";
    // Each call must throw, string_for_path included, although it changes nothing.
    const std::function<void()> writes[] = {
        [&] { zip->create_directory(L"d"); },
        [&] { zip->remove_directory(L"d"); },
        [&] { zip->copy_file(L"r.txt", L"s.txt", true); },
        [&] { zip->remove_file(L"r.txt"); },
        [&] { zip->string_for_path(L"r.txt"); },
    };
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "not refused";
        } catch (const kx::Exception& e) {
            EXPECT_NE(message_of(e).find(refused), std::string::npos) << message_of(e);
            EXPECT_NE(message_of(e).find("PCZipFileSystem"), std::string::npos) << message_of(e);
        }
    }
    kx::file_system::FileInfo info;
    try {
        zip->exists(L"r.txt");
        ADD_FAILURE() << "exists answered";
    } catch (const kx::Exception& e) {
        // Compares the unformatted template, so the check does not depend on what is filled into
        // the message. These two queries are reported as not implemented, which is a different
        // answer from the refusal above.
        EXPECT_EQ(e.message().format(), kx::kNotImplementedTemplate);
    }
    try {
        zip->file_info(L"r.txt", info);
        ADD_FAILURE() << "file_info answered";
    } catch (const kx::Exception& e) {
        EXPECT_EQ(e.message().format(), kx::kNotImplementedTemplate);
    }
    // An existing entry gives a null stream, while a missing one throws, so callers have to handle
    // both.
    EXPECT_FALSE(zip->open_output_stream(L"r.txt"));
    try {
        zip->open_output_stream(L"new.txt");
        ADD_FAILURE() << "output on a missing entry";
    } catch (const kx::Exception& e) {
        EXPECT_NE(message_of(e).find("path not found"), std::string::npos);
    }
    // After all the refused calls, the entry must still be there with its old content.
    EXPECT_EQ(read_entry(*zip, L"r.txt"), "read only");
}

TEST_F(ZipFileSystemTest, TheManagerCopiesFromAnArchiveToTheDisk) {
    // Three bytes more than a window, so the copy has to go through a refill.
    const std::string data = pattern(kWindow + 3);
    {
        ZipWriter writer(folder.native("m.bzs"));
        writer.add("pc/m.bin", data);
    }
    kx::file_system::FileSystemManager manager;
    // The scheme before "://" selects the file system, and the rest of the URL is the path handed
    // to it: "pc/m.bin" for the archive, a full disk path for the target.
    manager.set_file_system(L"zip", mount());
    manager.set_file_system(L"file", std::make_shared<kx::file_system_pc::PCFileSystem>());
    EXPECT_TRUE(manager.copy(L"zip://pc/m.bin", L"file://" + folder.wide("copy.bin")));
    EXPECT_EQ(folder.read("copy.bin"), data);
    EXPECT_FALSE(manager.copy(L"zip://pc/none.bin", L"file://" + folder.wide("none.bin")));
    // The source must be found before the target is opened, or a failed copy would leave an empty
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.native("none.bin")));
}

} // namespace
