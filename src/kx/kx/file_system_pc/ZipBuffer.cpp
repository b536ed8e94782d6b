/*
 * Serves a slice of an archive as a stream buffer whose positions inside the code are archive
 * offsets; only seek results are made relative to the entry. The next byte to load is at
 * window_start_ + window_length_, and underflow, xsgetn and showmanyc compute it that way. Both
 * refill and the direct path of xsgetn read through read_archive, which lowers readable_end_ on a
 * short read, so later reads stop there. Seeks only move pointers or empty the window.
 */
#include "kx/file_system_pc/ZipBuffer.h"

#include "kx/Exception.h"

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <limits>

#include <unistd.h>

namespace kx {
namespace file_system_pc {
namespace zip {

ZipBuffer::ZipBuffer(std::shared_ptr<std::istream> archive, uint64_t start, uint32_t size)
    : archive_(std::move(archive)), start_(start), end_(start + size), readable_end_(start + size) {
    // An entry smaller than the window gets a buffer of its own size: 1000 bytes for a 1000-byte
    // entry.
    window_capacity_ = std::min<uint32_t>(size, kWindowSize);
    empty_window_at(start_);
}

ZipBuffer::ZipBuffer(int file, uint64_t start, uint32_t size)
    : file_(file), start_(start), end_(start + size), readable_end_(start + size) {
    window_capacity_ = std::min<uint32_t>(size, kWindowSize);
    empty_window_at(start_);
}

ZipBuffer::~ZipBuffer() {
    if (file_ >= 0) {
        ::close(file_);
    }
}

uint64_t ZipBuffer::read_archive(uint64_t pos, char* out, uint64_t count) {
    uint64_t got = 0;
    if (file_ >= 0) {
        while (got < count) {
            // pread leaves the handle's own offset alone and may return less than asked, hence the
            // loop.
            const ssize_t n = ::pread(file_, out + got, static_cast<size_t>(count - got), static_cast<off_t>(pos + got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<uint64_t>(n);
        }
    } else {
        // An earlier read that met the end leaves fail bits set, and seekg would refuse to move
        // while they are.
        archive_->clear();
        if (archive_->seekg(static_cast<std::streamoff>(pos))) {
            archive_->read(out, static_cast<std::streamsize>(count));
        }
        got = static_cast<uint64_t>(std::max<std::streamsize>(archive_->gcount(), 0));
    }
    // Only bytes actually read are served; an archive that ends early ends the entry there.
    if (got < count) {
        // Callers cap count at readable_end_, so this can only lower it. end_ keeps the declared
        // size, which seeks still use.
        readable_end_ = pos + got;
    }
    return got;
}

// Equal get pointers make the next read find nothing buffered and load from pos. The window's
// memory is kept for reuse.
void ZipBuffer::empty_window_at(uint64_t pos) {
    window_start_ = pos;
    window_length_ = 0;
    position_ = pos;
    setg(window_.get(), window_.get(), window_.get());
}

// With start_ 100 and size 600000, reading in small steps loads 262144 bytes at 100, 262144 at
// 262244 and the last 75712 at 524388.
void ZipBuffer::refill(uint64_t pos) {
    const uint64_t want = pos < readable_end_ ? std::min<uint64_t>(readable_end_ - pos, window_capacity_) : 0;
    uint64_t got = 0;
    if (want > 0) {
        if (!window_) {
            window_.reset(new char[window_capacity_]);
        }
        got = read_archive(pos, window_.get(), want);
    }
    window_start_ = pos;
    window_length_ = static_cast<uint32_t>(got);
    position_ = pos;
    setg(window_.get(), window_.get(), window_.get() + window_length_);
}

uint64_t ZipBuffer::next_position() const { return window_start_ + static_cast<uint64_t>(gptr() - eback()); }

ZipBuffer::pos_type ZipBuffer::seek_to(int64_t pos) {
    const uint64_t window_end = window_start_ + window_length_;
    // The window's end counts as inside: gptr then equals egptr and the next read loads what
    // follows. The window never leaves the entry, so this branch needs no range check.
    if (pos >= 0 && static_cast<uint64_t>(pos) >= window_start_ && static_cast<uint64_t>(pos) <= window_end) {
        setg(eback(), eback() + (static_cast<uint64_t>(pos) - window_start_), egptr());
        position_ = static_cast<uint64_t>(pos);
    } else {
        if (pos < 0 || static_cast<uint64_t>(pos) < start_ || static_cast<uint64_t>(pos) > end_) {
            KX_THROW_UNREACHABLE("over the line");
        }
        // Nothing is read until it is asked for: a seek to the end and back
        // to measure the entry costs no read.
        empty_window_at(static_cast<uint64_t>(pos));
    }
    return pos_type(static_cast<off_type>(position_ - start_));
}

ZipBuffer::pos_type ZipBuffer::seekoff(off_type off, std::ios_base::seekdir direction, std::ios_base::openmode) {
    int64_t base = 0;
    switch (direction) {
    case std::ios_base::beg:
        base = static_cast<int64_t>(start_);
        break;
    case std::ios_base::cur:
        // position_ is set by seeks and refills but not moved by reads, so the current place is
        // taken from the get pointer.
        base = static_cast<int64_t>(next_position());
        break;
    case std::ios_base::end:
        base = static_cast<int64_t>(end_);
        break;
    default:
        KX_THROW_UNREACHABLE("wtf?");
    }
    int64_t pos = 0;
    if (__builtin_add_overflow(base, static_cast<int64_t>(off), &pos)) {
        KX_THROW_UNREACHABLE("over the line");
    }
    return seek_to(pos);
}

ZipBuffer::pos_type ZipBuffer::seekpos(pos_type pos, std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

ZipBuffer::int_type ZipBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    const uint64_t next = window_start_ + window_length_;
    if (next >= readable_end_) {
        return traits_type::eof();
    }
    refill(next);
    // The archive ended exactly at next; readable_end_ is now next, so later calls stop at the
    // check above.
    if (window_length_ == 0) {
        return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
}

ZipBuffer::int_type ZipBuffer::uflow() {
    const int_type c = underflow();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        gbump(1);
    }
    return c;
}

std::streamsize ZipBuffer::xsgetn(char_type* s, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        const std::streamsize available = egptr() - gptr();
        if (available > 0) {
            const std::streamsize n = std::min(available, count - done);
            std::memcpy(s + done, gptr(), static_cast<size_t>(n));
            gbump(static_cast<int>(n));
            done += n;
            continue;
        }
        const uint64_t next = window_start_ + window_length_;
        if (next >= readable_end_) {
            break;
        }
        const uint64_t remaining = static_cast<uint64_t>(count - done);
        const uint64_t left = readable_end_ - next;
        // With the window used up and 600000 bytes left, a request for 1000 refills, while one for
        // 300000 is read directly. With 500 left, a request for 800 reads those 500 directly and
        // the loop then ends.
        if (remaining < std::min<uint64_t>(left, window_capacity_)) {
            refill(next);
            if (window_length_ == 0) {
                break;
            }
            continue;
        }
        // A read that takes at least what the window would goes straight into
        // the caller's memory; the window is left empty just after it.
        const uint64_t got = read_archive(next, s + done, std::min(remaining, left));
        done += static_cast<std::streamsize>(got);
        empty_window_at(next + got);
        if (got == 0) {
            break;
        }
    }
    return done;
}

// The standard library asks this only when the get area is empty, so the bytes not yet loaded are
// the whole answer; -1 says that no more will come.
std::streamsize ZipBuffer::showmanyc() {
    const uint64_t next = window_start_ + window_length_;
    return next >= readable_end_ ? -1 : static_cast<std::streamsize>(readable_end_ - next);
}

int ZipBuffer::sync() { return 0; }

void ZipBuffer::imbue(const std::locale&) {}

std::streambuf* ZipBuffer::setbuf(char_type*, std::streamsize) { KX_THROW_NOT_IMPLEMENTED(); }

// Stepping back inside the window is done by the base class without this call; it is reached at
// the window's start or when the character put back differs.
ZipBuffer::int_type ZipBuffer::pbackfail(int_type) { KX_THROW_NOT_IMPLEMENTED(); }

std::streamsize ZipBuffer::xsputn(const char_type*, std::streamsize) { KX_THROW_NOT_IMPLEMENTED(); }

ZipBuffer::int_type ZipBuffer::overflow(int_type) { KX_THROW_NOT_IMPLEMENTED(); }

} // namespace zip
} // namespace file_system_pc
} // namespace kx
