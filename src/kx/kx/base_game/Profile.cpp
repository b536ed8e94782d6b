/*
 * Reads and writes one player's file and decides which file names are acceptable. Loading turns
 * the bytes into text through the XOR filter, parses it and hands the element "game" to the
 * handler; saving goes the opposite way with the same key. A load that throws a standard exception
 * or finds no "game" ends in reset_game_data, which clears the flag that
 * ProfilesResourceContext::store checks before it writes.
 */
#include "kx/base_game/Profile.h"

#include "kx/base_game/GameDataHandler.h"
#include "kx/base_game/name_encoding.h"
#include "kx/input_output/XORReadStreamFilter.h"
#include "kx/input_output/XORWriteStreamFilter.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/device/back_inserter.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <cstdint>
#include <exception>
#include <iterator>

namespace kx {
namespace base_game {

namespace io = boost::iostreams;

KX_DEFINE_TYPE_ID(Profile);

namespace {

// A constant of the file format, the same for every profile file: it keeps the
// files from being edited by hand, it protects nothing.
const char* const kProfileKey = "tR4vq0N";

std::string read_all(std::istream& stream) {
    std::string bytes;
    char buffer[16384];
    // Keeps the short last block, for which read fails although gcount is above zero. An empty
    // stream gives an empty string.
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(stream.gcount()));
    }
    // The end of the stream does not set bad, so this throws for a real read error, which load
    // catches and turns into a reset.
    if (stream.bad()) {
        throw std::ios_base::failure("profile stream could not be read");
    }
    return bytes;
}

} // namespace

// The handler may be null: the name is then still read and written, but no game data is passed on.
// A handler that is given must outlive the profile.
Profile::Profile(std::wstring name, GameDataHandler* handler) : name_(std::move(name)), handler_(handler) {}

Profile::~Profile() = default;

int32_t Profile::type_id() const { return s_type_id; }

void Profile::load(std::istream& stream) {
    std::shared_ptr<xml_parser::XMLNode> game;
    try {
        const std::string scrambled = read_all(stream);
        std::string text;
        {
            io::filtering_istream in;
            // The filter goes in before the device, because pushing the device completes the
            // chain. The array source only refers to scrambled, which therefore has to outlive the
            // stream.
            in.push(input_output::XORReadStreamFilter(kProfileKey));
            in.push(io::array_source(scrambled.data(), scrambled.size()));
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::shared_ptr<xml_parser::XMLNode> root = xml_parser::read_xml(text);
        name_ = decode_name(root->attribute_string("name", ""));
        game = root->child("game");
        if (game) {
            // Set before the handler runs; if the handler throws a standard exception, the reset
            // below sets it back to false.
            game_data_valid_ = true;
            if (handler_) {
                handler_->load_game_data(game);
            }
            return;
        }
    } catch (const std::exception&) {
        // A stream, filter or parser failure: the file is damaged or foreign.
    }
    reset_game_data();
}

void Profile::reset_game_data() {
    game_data_valid_ = false;
    if (handler_) {
        handler_->on_game_data_reset();
    }
}

void Profile::save(std::ostream& stream) {
    auto root = std::make_shared<xml_parser::XMLNode>("root");
    root->add_attribute("name", encode_name(name_));
    std::shared_ptr<xml_parser::XMLNode> game = root->add_child("game");
    if (handler_) {
        handler_->save_game_data(game);
    }
    std::string text;
    xml_parser::write_xml(text, *root);

    std::string scrambled;
    scrambled.reserve(text.size());
    {
        // The block closes the chain before scrambled is used, so that bytes still held in its
        // buffers reach the string.
        io::filtering_ostream out;
        out.push(input_output::XORWriteStreamFilter(kProfileKey));
        out.push(io::back_inserter(scrambled));
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
    }
    stream.write(scrambled.data(), static_cast<std::streamsize>(scrambled.size()));
    stream.flush();
}

bool is_profile_file_name(const std::string& file_name) {
    static const std::string prefix = "profile_";
    static const std::string suffix = ".profile";
    // The length test comes first: it keeps both comparisons in range and demands at least one
    // digit. "profile_.profile" has 8 + 8 characters and is refused.
    if (file_name.size() <= prefix.size() + suffix.size() || file_name.compare(0, prefix.size(), prefix) != 0 ||
        file_name.compare(file_name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const size_t digits = file_name.size() - prefix.size() - suffix.size();
    // Ten digits give at most 9999999999, which fits int64_t, so the loop cannot overflow before
    // the final comparison.
    if (digits > 10) {
        return false;
    }
    int64_t number = 0;
    for (size_t i = prefix.size(); i < prefix.size() + digits; ++i) {
        const char c = file_name[i];
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + (c - '0');
    }
    // 2147483647 passes and 2147483648 does not, which keeps to the int32_t range that
    // ProfilesManager counts in.
    return number <= INT32_MAX;
}

std::shared_ptr<Profile> get_profile(const std::string& file_name) {
    return std::dynamic_pointer_cast<Profile>(
        resource_manager::get_resource(resource_manager::ResourceId(file_name, resource_manager::Profile, 0)));
}

} // namespace base_game
} // namespace kx
