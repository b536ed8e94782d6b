/*
 * Looks a name up in a map and gives each new one the next number, starting at 0.
 */
#include "kx/system_tools/type_id.h"

#include <map>
#include <string>

namespace kx {
namespace system_tools {

namespace {
struct Registry {
    std::map<std::string, int32_t> numbers;
    int32_t next = 0;
};

// Built on the first call, so static initialisers in other source files can use it in whatever
// order they run.
Registry& registry() {
    static Registry instance;
    return instance;
}
} // namespace

int32_t type_id_of(const char* name) {
    Registry& r = registry();
    auto found = r.numbers.find(name);
    if (found != r.numbers.end()) {
        return found->second;
    }
    int32_t number = r.next++;
    r.numbers.emplace(name, number);
    return number;
}

} // namespace system_tools
} // namespace kx
