#pragma once

// What the fuzz programs share: the input as the stream a reader is given,
// an in-memory disk for the readers that open files by path, and a check
// that stops the run (the fuzzer keeps the input) when a reader's result
// breaks its own promise.

#include "kx/file_system_pc/PCFileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace kx_fuzz {

inline std::string text_of(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline std::shared_ptr<std::istringstream> stream_of(const uint8_t* data, size_t size) {
    return std::make_shared<std::istringstream>(text_of(data, size), std::ios::in | std::ios::binary);
}

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
    std::abort();
}

#define KX_FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : ::kx_fuzz::fail(#condition, __FILE__, __LINE__))

// The local disk as readers see it, holding only the files put into it.
class MemoryDisk : public kx::file_system_pc::PCFileSystem {
public:
    void put(const std::wstring& path, std::string bytes) { files_[path] = std::move(bytes); }

    std::shared_ptr<std::istream> open_input_stream(const std::wstring& path) override {
        const auto found = files_.find(path);
        if (found == files_.end()) return nullptr;
        return std::make_shared<std::istringstream>(found->second, std::ios::in | std::ios::binary);
    }
    bool exists(const std::wstring& path) override { return files_.count(path) != 0; }

private:
    std::map<std::wstring, std::string> files_;
};

// Reads a stream to its end, as a consumer of the reader would.
inline size_t drain(std::istream& stream) {
    char buffer[4096];
    size_t total = 0;
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
        total += static_cast<size_t>(stream.gcount());
    }
    return total;
}

} // namespace kx_fuzz
