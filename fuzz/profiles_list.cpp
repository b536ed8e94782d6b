// Links: kx_base_game
// The profiles list as its context reads it, then a profile selected, one
// added and the list saved, as the profiles screen does.
#include "support/fuzz_support.h"

#include "kx/base_game/ProfilesManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    kx::base_game::ProfilesManager list(nullptr);
    list.load(*stream);
    for (const auto& entry : list.file_names()) {
        KX_FUZZ_CHECK(kx::base_game::is_profile_file_name(entry.second));
    }
    list.select_profile(list.names().size() > 1 ? 1 : 0);
    list.add_profile(L"fuzz");
    std::ostringstream saved;
    list.save(saved);
    return 0;
}
