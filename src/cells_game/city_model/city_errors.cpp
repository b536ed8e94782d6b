/*
 * Builds the exceptions for bad city descriptions and hands warnings to one process-wide sink that
 * can be replaced at run time.
 */
#include "cells_game/city_model/city_errors.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace kx {
namespace cells_game {

namespace {

std::mutex g_city_sink_mutex;
CityWarningSink g_city_sink;

} // namespace

Exception unknown_building_kind() {
    // The place is part of the message that callers and players see.
    return make_unreachable("City", 372, "City::building_description_by_name");
}

Exception city_description_error(const std::string& detail) {
    return Exception(FormatString("{0}: {1}", FormatArgument("city.xml"), FormatArgument(detail)));
}

void report_city_warning(const std::string& text) {
    CityWarningSink sink;
    {
        // The sink is copied under the lock and called after its release, so a sink may report
        // again or replace itself without deadlocking.
        std::lock_guard<std::mutex> lock(g_city_sink_mutex);
        sink = g_city_sink;
    }
    if (sink) {
        sink(text);
    } else {
        std::fprintf(stderr, "city: %s\n", text.c_str());
    }
}

CityWarningSink set_city_warning_sink(CityWarningSink sink) {
    std::lock_guard<std::mutex> lock(g_city_sink_mutex);
    // After the swap the parameter holds the previous sink, which the return hands back.
    std::swap(g_city_sink, sink);
    return sink;
}

} // namespace cells_game
} // namespace kx
