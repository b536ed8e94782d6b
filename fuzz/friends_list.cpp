// Links: kx_base_game
// Sources: src/cells_game/player/FriendsList.cpp
// The friends-list cache as the network screens read it, then written back.
#include "support/fuzz_support.h"

#include "cells_game/player/FriendsList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    kx::cells_game::FriendsList list;
    list.load(*stream);
    size_t text = 0;
    for (const auto& entry : list.friends) text += entry.id.size() + entry.first_text.size();
    (void)text;
    std::ostringstream saved;
    list.save(saved);
    return 0;
}
