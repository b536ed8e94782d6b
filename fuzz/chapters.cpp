// Links: kx_base_game
// Sources: src/cells_game/city_screen/ChaptersDescription.cpp src/cells_game/city_model/city_errors.cpp
// "chapters.xml" through the XML reader into what the city screen asks of
// it: the signs of the first chapters, the faces and characters of levels.
#include "support/fuzz_support.h"

#include "cells_game/city_model/city_errors.h"
#include "cells_game/city_screen/ChaptersDescription.h"
#include "kx/xml_parser/XMLFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kx::cells_game::CityWarningSink quiet =
        kx::cells_game::set_city_warning_sink([](const std::string&) {});
    (void)quiet;
    auto stream = kx_fuzz::stream_of(data, size);
    auto document = std::make_shared<kx::xml_parser::XMLFile>();
    document->load(*stream);
    if (document->read_failed()) return 0;
    const kx::cells_game::ChaptersDescription chapters(document->root());
    kx::cells_game::ChapterSigns signs;
    for (int32_t index : {-1, 0, 1, 2}) chapters.chapter_signs(index, signs);
    for (const char* level : {"1_1", "1_2", "2_1", ""}) {
        chapters.level_face(level);
        chapters.level_characters(level);
    }
    return 0;
}
