#pragma once

#include "kx/resource_manager/BaseResource.h"
#include "kx/resource_manager/BinaryReader.h"
#include "kx/resource_manager/BinaryWriter.h"

namespace kx {
namespace resource_manager {

// A resource with a binary file form; the layout is the derived class's own.
class BaseBinaryResource : public BaseResource {
public:
    ~BaseBinaryResource() override;

    void load(std::istream& stream) override;
    void save(std::ostream& stream) override;

    virtual void read_binary(BinaryReader& reader);
    virtual void write_binary(BinaryWriter& writer);
};

} // namespace resource_manager
} // namespace kx
