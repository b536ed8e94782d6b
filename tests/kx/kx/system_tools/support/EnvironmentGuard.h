#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace kx {
namespace test_support {

// Environment variables a test changes, put back as they were when the guard
// goes: a test of a suite's process leaves none to the next, even one that
// stopped at a failed assertion.
class EnvironmentGuard {
public:
    EnvironmentGuard(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved_.push_back(Saved{name, value ? value : "", value != nullptr});
        }
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
    ~EnvironmentGuard() { restore(); }

    void restore() const {
        for (const Saved& s : saved_) {
            if (s.was_set) {
                setenv(s.name.c_str(), s.value.c_str(), 1);
            } else {
                unsetenv(s.name.c_str());
            }
        }
    }

private:
    struct Saved {
        std::string name;
        std::string value;
        bool was_set;
    };
    std::vector<Saved> saved_;
};

} // namespace test_support
} // namespace kx
