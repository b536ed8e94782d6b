#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>

namespace kx {
namespace file_system_pc {
namespace zip {

// Reads one stored entry, [start, start + size) of an archive, through a
// window of at most 256 KiB that is filled as reading goes on; a read that
// asks for at least what the window would take goes straight from the
// archive into the caller's memory. Positions are relative to the entry;
// seeking outside it raises "over the line".
class ZipBuffer : public std::streambuf {
public:
    static constexpr uint32_t kWindowSize = 262144;

    ZipBuffer(std::shared_ptr<std::istream> archive, uint64_t start, uint32_t size);
    // Over an open file, which the buffer closes.
    ZipBuffer(int file, uint64_t start, uint32_t size);
    ~ZipBuffer() override;
    ZipBuffer(const ZipBuffer&) = delete;
    ZipBuffer& operator=(const ZipBuffer&) = delete;

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
    int_type underflow() override;
    int_type uflow() override;
    std::streamsize xsgetn(char_type* s, std::streamsize count) override;
    std::streamsize showmanyc() override;
    int sync() override;
    void imbue(const std::locale& locale) override;
    // The entry is read-only and keeps no put-back area.
    std::streambuf* setbuf(char_type* s, std::streamsize n) override;
    int_type pbackfail(int_type c) override;
    std::streamsize xsputn(const char_type* s, std::streamsize count) override;
    int_type overflow(int_type c) override;

private:
    void refill(uint64_t pos);
    // Up to count bytes of the archive from pos on; fewer where it ends.
    uint64_t read_archive(uint64_t pos, char* out, uint64_t count);
    // Leaves the window empty at pos; the next read starts there.
    void empty_window_at(uint64_t pos);
    pos_type seek_to(int64_t pos);
    uint64_t next_position() const;

    std::shared_ptr<std::istream> archive_;
    int file_ = -1;
    // Made at the first read that needs it, not cleared: it only ever holds what was read.
    std::unique_ptr<char[]> window_;
    uint32_t window_capacity_ = 0;
    uint64_t start_ = 0;
    uint64_t end_ = 0;
    // The archive gave out before the entry's end: nothing is readable past this.
    uint64_t readable_end_ = 0;
    uint64_t position_ = 0;
    uint64_t window_start_ = 0;
    uint32_t window_length_ = 0;
};

} // namespace zip
} // namespace file_system_pc
} // namespace kx
