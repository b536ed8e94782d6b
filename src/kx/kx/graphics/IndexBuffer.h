#pragma once

#include "kx/graphics/DeviceResource.h"

#include <cstdint>

namespace kx {
namespace graphics {

// Unsigned 16-bit indices in device storage.
class IndexBuffer : public DeviceResource {
public:
    static constexpr uint32_t kIndexSize = 2;

    IndexBuffer(GraphicsDevice* device, uint32_t index_count) : DeviceResource(device), m_index_count(index_count) {}

    // Null when there is no storage or the buffer is already locked.
    virtual void* lock(uint32_t first_index, uint32_t count, uint32_t flags) = 0;
    virtual void unlock() = 0;
    virtual void apply() = 0;
    // `first` counts from the start of the locked range; indices past its
    // end are not written.
    virtual void write(uint32_t first, const uint16_t* data, uint32_t count);

    void load(std::istream& stream) override;
    void save(std::ostream& stream) override;

    uint32_t index_count() const { return m_index_count; }
    uint32_t index_size() const { return kIndexSize; }
    bool is_locked() const { return m_locked; }
    uint8_t* locked_bytes() const { return m_locked_bytes; }
    uint32_t locked_first() const { return m_locked_first; }
    uint32_t locked_count() const { return m_locked_count; }

protected:
    void set_lock_state(uint8_t* bytes, uint32_t first, uint32_t count) {
        m_locked = true;
        m_locked_bytes = bytes;
        m_locked_first = first;
        m_locked_count = count;
    }
    void clear_lock_state() {
        m_locked = false;
        m_locked_bytes = nullptr;
        m_locked_first = 0;
        m_locked_count = 0;
    }

private:
    uint32_t m_index_count;
    bool m_locked = false;
    uint8_t* m_locked_bytes = nullptr;
    uint32_t m_locked_first = 0;
    uint32_t m_locked_count = 0;
};

} // namespace graphics
} // namespace kx
