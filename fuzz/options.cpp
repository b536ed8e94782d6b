// Links: kx_base_game
// An option file as its context reads it, asked for typed values and saved.
#include "support/fuzz_support.h"

#include "kx/base_game/OptionsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    kx::base_game::OptionsFile options;
    options.load(*stream);
    for (const auto& entry : std::map<std::string, std::string>(options.raw_values())) {
        options.float_parameter(entry.first, 1.0f)->to_string();
        options.bool_parameter(entry.first, true)->to_string();
        options.string_parameter(entry.first, "x")->to_string();
    }
    std::ostringstream saved;
    options.save(saved);
    return 0;
}
