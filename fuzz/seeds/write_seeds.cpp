// Writes the seed files of fuzz/corpus/<target>/ with the project's own
// writers and the tests' file builders: small valid files of each kind, and
// for each one a copy cut in half, as the damaged-file tests make them.
// Usage: fuzz_write_seeds <corpus folder>
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/player/CellsLevelDescription.h"
#include "cells_game/player/FriendsList.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/Hiscores.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/GameDataHandler.h"
#include "kx/base_game/OptionsFile.h"
#include "kx/base_game/Profile.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/SelectionMask.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/image/Image.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"
#include "zip_writer/ZipWriter.h"

#include "support/city_documents.h"

#include "tests/kx/kx/base_game/support/AnimationBytes.h"
#include "tests/kx/kx/graphics_dx9/dds_fixture.h"
#include "tests/kx/kx/image/support/make_jpeg.h"
#include "tests/kx/kx/sound_system/support/sound_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Produces sample inputs for the fuzz targets. The writer functions fill objects and save them, or
// lay out raw bytes by hand, and pass the result as a string to put(), which stores it under
// g_root in a folder named after the target. main() has to set g_root before the first writer
// runs, because put() builds every path from it. The writers share no other variable and use
// separate targets, so their order among themselves is free.
fs::path g_root;

// Creates the folder first, since an ofstream does not create missing directories. The second file
// gets the first half of the bytes, rounded down: 15 bytes give a cut copy of 7. Binary mode keeps
// line ends and zero bytes as they are.
void put(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path folder = g_root / target;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(folder / (name + ".cut"), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string bytes_text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

void zips() {
    const fs::path temp = fs::temp_directory_path() / "kx_fuzz_seeds";
    fs::create_directories(temp);
    struct Layout {
        const char* name;
        bool descriptor;
        bool central;
        const char* comment;
    };
    // The variants cover sizes known up front, sizes that follow the data in a descriptor, an
    // archive with no central directory, whose entries can be found only by walking the local
    // records, and a trailing comment.
    const Layout layouts[] = {
        {"plain.bzs", false, true, ""},
        {"descriptor.bzs", true, true, ""},
        {"records_only.bzs", true, false, ""},
        {"comment.bzs", false, true, "a comment"},
    };
    for (const Layout& layout : layouts) {
        const std::string path = (temp / layout.name).string();
        {
            // The inner block ends the writer's life before read_file() opens the archive and its
            // ".cache" index.
            kx::zip_writer::ZipWriter writer(path);
            kx::zip_writer::EntryOptions options;
            options.data_descriptor = layout.descriptor;
            // Always the opposite of data_descriptor, so an entry announces its sizes either in
            // the local header or after its data.
            options.sizes_in_local_header = !layout.descriptor;
            writer.add_folder("data/");
            writer.add("data/common.xml", "<root a='1'/>\n", options);
            writer.add("data/picture.png", std::string(40, 'p'), options);
            writer.set_comment(layout.comment);
            writer.set_central_directory(layout.central);
            writer.finish();
            writer.write_index();
        }
        put("zip_archive", layout.name, read_file(path));
        put("zip_index", std::string(layout.name) + ".cache", read_file(path + ".cache"));
    }
    fs::remove_all(temp);
}

void xml() {
    auto root = std::make_shared<kx::xml_parser::XMLNode>("root");
    root->add_attribute("name", "a \"quoted\" value");
    root->add_attribute_int("size", -12);
    auto list = root->add_child("list");
    list->add_child("item")->add_attribute("value", "1.5e3");
    list->add_child("item")->add_attribute_bool("on", true);
    auto ref = root->add_child("ref");
    // The path fits both "item" children added above, so this seed holds a reference with more
    // than one possible match.
    ref->add_attribute("node", "list/item");
    std::string text;
    kx::xml_parser::write_xml(text, *root);
    put("xml", "tree.xml", text);
    put("xml", "include.xml", "<root><ref include='common' node='a/b'/><a><b c=\"&quot;\"/></a></root>");
}

void pictures() {
    for (uint8_t depth : {uint8_t(1), uint8_t(3), uint8_t(4)}) {
        kx::image::Image image;
        image.reset(5, 3, depth);
        // The cast keeps the low byte, so the pattern wraps: i = 7 gives 259, stored as 3.
        for (size_t i = 0; i < image.pixels().size(); ++i) image.pixels()[i] = static_cast<uint8_t>(i * 37);
        std::ostringstream out;
        image.save(out, kx::image::ImageType::Png);
        put("image_png", "depth" + std::to_string(depth) + ".png", out.str());
    }
    for (int components : {1, 3}) {
        // JPEG codes blocks of 8 x 8, so a 9 x 7 picture fills no block exactly and brings in the
        // padded edges. The buffer is 63 bytes for one component and 189 for three.
        std::vector<uint8_t> pixels(size_t(9) * 7 * components);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 29);
        put("image_jpeg", "components" + std::to_string(components) + ".jpg",
            kx_test::make_jpeg(9, 7, components, pixels, 75));
    }
}

// Writes two bytes for each character, low byte first, and drops the bits above 16. That is enough
// for the text used here, but a character beyond U+FFFF would need a surrogate pair, which this
// does not make.
std::string utf16le(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

void dictionaries() {
    // The leading U+FEFF comes out as FF FE, the little-endian byte order mark. Both "\r\n" and
    // "\n" line ends occur, and U+00C9 gives a character outside ASCII.
    put("dictionary", "forms.txt",
        utf16le(L"\xFEFF<apple>\r\napple\r\napples\r\n-coin-\ncoin\ncoins\ncoins (many)\n"
                L"[title]\nThe \x00C9title[endl]Second\n<resource_end>\n"));
}

// A 32-bit cursor picture with its mask, as cursor files store it.
std::string cursor_file() {
    std::string b;
    using sound_files::put16;
    using sound_files::put32;
    const int w = 4, h = 4;
    std::string dib;
    put32(dib, 40);
    put32(dib, w);
    // A cursor's bitmap header gives twice the picture height, because the mask rows follow the
    // colour rows: 8 for this 4 x 4 picture.
    put32(dib, 2 * h);
    put16(dib, 1);
    put16(dib, 32);
    for (int i = 0; i < 6; ++i) put32(dib, 0);
    for (int i = 0; i < w * h; ++i) put32(dib, 0x80FF4020u + i);
    // Mask rows hold one bit per pixel and are padded to 4 bytes, so a row takes one 32-bit value.
    // The bitmap then totals 40 + 64 + 16 = 120 bytes.
    for (int y = 0; y < h; ++y) put32(dib, 0x50000000u);
    put16(b, 0);
    put16(b, 2);
    put16(b, 1);
    b.push_back(static_cast<char>(w));
    b.push_back(static_cast<char>(h));
    b.push_back(0);
    b.push_back(0);
    // In a cursor's directory entry these two fields are the hot spot, here x 1 and y 2; an icon
    // file keeps planes and bit depth there.
    put16(b, 1);
    put16(b, 2);
    put32(b, static_cast<uint32_t>(dib.size()));
    // The bitmap starts after the 6-byte file header and one 16-byte directory entry, 6 + 16 = 22.
    // A second entry would move it.
    put32(b, 22);
    return b + dib;
}

void cursors() {
    using sound_files::put32;
    const std::string still = cursor_file();
    put("cursor", "arrow.cur", still);
    std::string header;
    // The animation header is nine 32-bit values, 36 bytes with this size field included. It
    // announces 2 stored frames and 3 steps, which must agree with the frame list and the "seq "
    // and "rate" chunks below.
    put32(header, 36);
    put32(header, 2);
    put32(header, 3);
    for (int i = 0; i < 4; ++i) put32(header, 0);
    put32(header, 10);
    put32(header, 3);
    std::string frames = "LIST";
    // The list size counts the "fram" tag and, for each frame, 8 bytes of chunk head plus the
    // cursor: 4 + 2 * (8 + 142) = 304. The cursor length is even, so RIFF asks for no padding byte
    // after it.
    put32(frames, static_cast<uint32_t>(4 + 2 * (8 + still.size())));
    frames += "fram";
    for (int i = 0; i < 2; ++i) {
        frames += "icon";
        put32(frames, static_cast<uint32_t>(still.size()));
        frames += still;
    }
    std::string seq = "seq ";
    put32(seq, 12);
    // Each step names a frame by index, so the values must stay below 2. Frame 0 is shown twice,
    // which gives three steps from two pictures.
    for (uint32_t s : {0u, 1u, 0u}) put32(seq, s);
    std::string rate = "rate";
    put32(rate, 12);
    for (uint32_t r : {5u, 10u, 15u}) put32(rate, r);
    std::string anih = "anih";
    put32(anih, static_cast<uint32_t>(header.size()));
    const std::string body = "ACON" + anih + header + frames + seq + rate;
    std::string riff = "RIFF";
    // The RIFF size covers "ACON" and the chunks but not its own 8-byte head: 400 here, in a file
    // of 408 bytes.
    put32(riff, static_cast<uint32_t>(body.size()));
    put("cursor", "busy.ani", riff + body);
}

void fonts() {
    kx::render_system::TrueTypeFont font;
    for (uint16_t code : {uint16_t('A'), uint16_t('b'), uint16_t(0x20AC)}) {
        kx::render_system::GlyphRecord record;
        record.advance = 7.0f;
        record.atlas_right = 0.25f;
        record.atlas_bottom = 0.5f;
        record.width = 6.0f;
        record.height = 9.0f;
        font.add_glyph(code, record);
    }
    font.set_metrics(12.0f, 9.0f, 3.0f, 14.0f, 4.0f);
    std::ostringstream out;
    font.save(out);
    put("ttfd_font", "three.ttfd", out.str());
}

void dds() {
    // DXT1 stores 4 x 4 pixel blocks of 8 bytes and A8R8G8B8 stores 4 bytes per pixel, so the
    // reader meets both ways of working out rows.
    put("dds", "dxt1_mips.dds", bytes_text(kx_test::DdsFixture::dxt1(16, 8, 4).bytes()));
    put("dds", "argb.dds", bytes_text(kx_test::DdsFixture::a8r8g8b8(4, 4, 0).bytes()));
}

void sounds() {
    const auto samples = sound_files::tone(8000, 1, 400, 440.0, 0.5);
    put("sound", "tone.wav", sound_files::make_wave(sound_files::pcm_format(1, 8000, 16), sound_files::bytes_of(samples)));
    sound_files::WaveLayout layout;
    // Putting the list and the data ahead of the format chunk gives a file whose samples turn up
    // before their format is known.
    layout.list_before_fmt = true;
    layout.data_before_fmt = true;
    put("sound", "chunks.wav",
        sound_files::make_wave(sound_files::pcm_format(2, 11025, 8), std::vector<uint8_t>(64, 0x80), layout));
    put("sound", "tone.ogg", sound_files::make_ogg(1, 8000, samples, 0.0f));
}

// Supplies the "game" content of the profile seed. The other callbacks stay empty because this
// program only saves a profile and keeps no game state.
class SeedHandler : public kx::base_game::GameDataHandler {
public:
    void save_game_data(const std::shared_ptr<kx::xml_parser::XMLNode>& game) override {
        game->add_attribute_int("coins", 120);
        game->add_child("level")->add_attribute("name", "c1_l2");
    }
    void load_game_data(const std::shared_ptr<kx::xml_parser::XMLNode>&) override {}
    void on_game_data_reset() override {}
    void on_profile_created(const std::string&) override {}
};

void player_files() {
    kx::base_game::OptionsFile options;
    options.float_parameter("music_volume", 0.75f);
    options.bool_parameter("fullscreen", true);
    options.string_parameter("language", "en");
    std::ostringstream options_text;
    options.save(options_text);
    put("options", "game.dat", options_text.str());

    SeedHandler handler;
    // The name mixes a letter outside ASCII with angle brackets, which XML text must escape. The
    // handler is passed by address, so it is declared first and outlives the profile.
    kx::base_game::Profile profile(L"Pl\x00E4yer <1>", &handler);
    std::ostringstream profile_bytes;
    profile.save(profile_bytes);
    put("profile", "profile_0.profile", profile_bytes.str());

    kx::base_game::ProfilesManager list(nullptr);
    list.add_profile(L"First");
    list.add_profile(L"Second \x0416");
    std::ostringstream list_text;
    list.save(list_text);
    put("profiles_list", "default.pm", list_text.str());
}

template <typename Resource>
std::string saved_bytes(Resource& resource) {
    std::ostringstream out;
    resource.save(out);
    return out.str();
}

void engine_files() {
    kx::base_game::Animation animation;
    auto root = std::make_shared<kx::base_game::HierarchyAnimationTrack>("root");
    root->set_pivot({0.5f, 0.5f});
    root->set_base_size({64.0f, 32.0f});
    root->add_transform_key(kx::mathematics::Matrix4x4f(), 0.0f);
    root->add_transform_key(kx::mathematics::Matrix4x4f(2.0f), 1.0f);
    root->add_visibility_key(false, 0.5f);
    auto child = std::make_shared<kx::base_game::HierarchyAnimationTrack>("child");
    child->add_colour_key(kx::image::Color4f(1.0f, 0.5f, 0.0f, 1.0f), 2.0f);
    child->add_colour_add_key(kx::image::Color4f(0.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    root->add_child(child, 0.25f);
    animation.add_track(root);
    animation.add_marker(1.0f, "loop");
    animation.add_sound_event(0.5f, "click");
    animation.add_hold(0.5f, 2.0f);
    animation.set_hold_unit(0.1f);
    put("animation", "two_tracks.anm", saved_bytes(animation));

    kx::base_game::UISceneDescription scene;
    scene.set_dimensions(800, 600);
    kx::base_game::UISceneItem item;
    item.name = "button";
    item.texture_name = "menu.png";
    item.mask_name = "button_mask";
    item.placement = {10, 20, 110, 60};
    item.source = {0, 0, 100, 40};
    scene.add_item(item);
    // The same item is changed and added again, so the second one keeps the first one's texture,
    // placement and source rectangle.
    item.name = "hidden";
    item.mask_name.clear();
    item.hidden = 1;
    item.alpha = 128;
    scene.add_item(item);
    put("ui_scene", "menu.scene", saved_bytes(scene));

    kx::base_game::SelectionMask mask;
    // A width of 13 is not a multiple of 8, so a row does not end on a whole byte of one-bit
    // pixels. The diagonal runs from (0, 0) to (6, 6).
    mask.reset(13, 7);
    for (uint32_t i = 0; i < 7; ++i) mask.set_pixel(i, i, true);
    put("selection_mask", "diagonal.mask", saved_bytes(mask));
    mask.make_full(40, 20);
    put("selection_mask", "full.mask", saved_bytes(mask));

    // Counts and sides far beyond the bytes that follow.
    using kx::test_support::AnimationBytes;
    put("animation", "huge_children.anm", AnimationBytes().u32(1).bare_track("a", 0xFFFFFFFFu).bytes);
    // Three zero values stand before the huge one. The cut copy keeps only the first 8 of the 16
    // bytes and so ends before that count.
    put("animation", "huge_holds.anm", AnimationBytes().u32(0).u32(0).u32(0).u32(0xFFFFFFFFu).bytes);
    put("ui_scene", "huge_count.scene", AnimationBytes().u32(800).u32(600).u32(0xFFFFFFFFu).bytes);
    put("selection_mask", "huge_sides.mask", AnimationBytes().u8(0).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).bytes);
}

void game_files() {
    kx::cells_game::CellsLevelDescription level;
    level.width = 3;
    level.height = 2;
    // The cell list has to match the sides set above, 3 * 2 = 6; the two assignments below rely on
    // this size.
    level.cells.resize(6);
    level.cells[1] = {2, 3, 1};
    level.cells[4] = {1, 7, 0};
    level.colour_weights = {1, 2, 3, 4, 5, 6, 7, 8};
    level.goals = {"score 100", "clear 3"};
    level.initial_cells = 4;
    level.max_new_cells = 2;
    level.nervous_percent = 10;
    put("cells_level", "level.txt", kx::cells_game::write_cells_level_description(level));

    kx::cells_game::Hiscores hiscores;
    hiscores.add_score(300, "c1_l1");
    hiscores.add_score(500, "c1_l1");
    hiscores.add_score(20, "c2_l4");
    put("hiscores", "hiscores.xml", saved_bytes(hiscores));

    kx::cells_game::FriendsList friends;
    kx::cells_game::FriendRecord record;
    record.id = "1234";
    record.first_text = L"Ann";
    record.second_text = L"\x0416ane";
    record.flags[1] = true;
    record.first_string = "http://example.invalid/a.png";
    friends.friends.push_back(record);
    // Only the id changes, so both friends carry the same texts, flag and picture address.
    record.id = "99";
    friends.friends.push_back(record);
    put("friends_list", "friends.dat", saved_bytes(friends));

    kx::cells_game::CityMap grid;
    for (int32_t x = 0; x < 10; ++x) grid.at(x, 5) = kx::cells_game::CityMap::kRoad;
    put("city_map", "grid.txt", saved_bytes(grid));

    put("city_description", "city.xml", kx_fuzz::city_description_text());

    auto city_description =
        std::make_shared<kx::xml_parser::XMLFile>(kx::xml_parser::read_xml(kx_fuzz::city_description_text()));
    // The hero and the code below share this one city, so the house, road and name added later
    // belong to the hero's city as well.
    auto city = std::make_shared<kx::cells_game::City>(city_description);
    kx::cells_game::Hero hero(
        std::make_shared<kx::xml_parser::XMLFile>(kx::xml_parser::read_xml(kx_fuzz::hero_description_text())), city);
    // Resetting comes before the city is filled, so nothing it sets up can replace the house, road
    // or name added below.
    hero.reset();
    auto house = std::make_shared<kx::cells_game::BuildingState>("house");
    house->level = 1;
    house->x = 10;
    house->y = 12;
    city->buildings().push_back(house);
    city->add_road({0, 3}, {8, 3}, false);
    city->set_name(L"Town");
    kx::xml_parser::XMLNode city_element("city");
    city->save(city_element);
    std::string city_text;
    kx::xml_parser::write_xml(city_text, city_element);
    put("city_save", "city.xml", city_text);

    // The hat is bought after city.xml has been written, so whatever the purchase changes can show
    // only in game.xml.
    hero.buy_wear("hat");
    hero.dress_wear("hat");
    hero.name = L"Hero \x00E9";
    kx::xml_parser::XMLNode game("game");
    // The hero sits one level below the root because the hero_game target looks for a "hero" child
    // and gives up at once without it.
    hero.save(*game.add_child("hero"));
    std::string game_text;
    kx::xml_parser::write_xml(game_text, game);
    put("hero_game", "game.xml", game_text);
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted; any other count prints the usage line and returns 2 before
    // a file is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    zips();
    xml();
    pictures();
    dictionaries();
    cursors();
    fonts();
    dds();
    sounds();
    player_files();
    engine_files();
    game_files();
    return 0;
}
