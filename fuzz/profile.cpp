// Links: kx_base_game
// A profile file as its context reads it: unscrambled through the XOR
// filter, read as XML, its "game" element handed to the game's handler
// (here one that keeps it), then saved again.
#include "support/fuzz_support.h"

#include "kx/base_game/GameDataHandler.h"
#include "kx/base_game/Profile.h"
#include "kx/xml_parser/XMLNode.h"

namespace {

class KeepingHandler : public kx::base_game::GameDataHandler {
public:
    void save_game_data(const std::shared_ptr<kx::xml_parser::XMLNode>& game) override {
        if (kept_) game->set_children(kept_->children());
    }
    void load_game_data(const std::shared_ptr<kx::xml_parser::XMLNode>& game) override {
        KX_FUZZ_CHECK(game != nullptr);
        kept_ = game;
    }
    void on_game_data_reset() override { kept_.reset(); }
    void on_profile_created(const std::string&) override {}

private:
    std::shared_ptr<kx::xml_parser::XMLNode> kept_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    KeepingHandler handler;
    kx::base_game::Profile profile(L"player", &handler);
    profile.load(*stream);
    if (!profile.game_data_valid()) return 0;
    std::ostringstream saved;
    profile.save(saved);
    return 0;
}
