#pragma once

#include <cstdint>
#include <typeinfo>

namespace kx {
namespace system_tools {

// Process-wide class numbering by name; numbers are handed out in the order
// names are first seen. Filled during static initialisation, on one thread.
int32_t type_id_of(const char* name);

} // namespace system_tools
} // namespace kx

// Inside a class: gives it a class number of its own.
#define KX_DECLARE_TYPE_ID()       \
public:                            \
    struct TypeIdDummy {};         \
    static const int32_t s_type_id

// In the class's source file.
#define KX_DEFINE_TYPE_ID(Class) \
    const int32_t Class::s_type_id = ::kx::system_tools::type_id_of(typeid(Class::TypeIdDummy).name())
