#pragma once

#include <cstdint>
#include <memory>

namespace kx {
namespace render_system {

struct DrawState;
struct ShaderEntry;

// A source of shader constants, or of the fixed-function state that stands
// for them. Shared between passes and never duplicated.
class BaseEffectSemantic : public std::enable_shared_from_this<BaseEffectSemantic> {
public:
    explicit BaseEffectSemantic(uint32_t register_count) : register_count_(register_count) {}
    virtual ~BaseEffectSemantic() = default;

    virtual void bind(uint32_t register_index, DrawState& state, ShaderEntry& entry) = 0;
    // The same object: semantics are stateless apart from their fields.
    virtual std::shared_ptr<BaseEffectSemantic> clone() { return shared_from_this(); }

    // Number of four-float registers written.
    uint32_t register_count() const { return register_count_; }

private:
    uint32_t register_count_;
};

} // namespace render_system
} // namespace kx
