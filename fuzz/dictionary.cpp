// Links: kx_base_game
// A dictionary file read as the dictionary context reads it: a wide file
// stream turning UTF-16 little-endian bytes into units.
#include "support/fuzz_support.h"

#include "kx/base_game/Dictionary.h"
#include "kx/file_system/WideUnicodeIFStream.h"
#include "kx/input_output/ucs2_conversion.h"
#include "kx/system_tools/text.h"

#include <cstdio>
#include <locale>
#include <string>
#include <unistd.h>

namespace {

// The reader takes a file stream, so each input is written to a file of
// this process first.
const std::string& input_path() {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/kx_fuzz_dictionary_" +
               std::to_string(getpid()) + ".txt";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::FILE* file = std::fopen(input_path().c_str(), "wb");
        if (!file) return 0;
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    kx::file_system::WideUnicodeIFStream stream(kx::system_tools::from_utf8(input_path()));
    if (!stream.is_open()) return 0;
    stream.imbue(std::locale(std::locale::classic(), new kx::input_output::unicode::ucs2_conversion()));
    kx::base_game::Dictionary dictionary;
    kx::base_game::read_dictionary(stream, dictionary);
    for (uint32_t count : {1u, 2u, 5u}) {
        kx::base_game::localized_text(dictionary, "key", count);
    }
    return 0;
}
