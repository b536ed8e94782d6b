#pragma once

namespace kx {
namespace user_interface {

// Something handed to the control tree at the next frame, possibly from
// another thread. Posting code derives its own items from it.
class PostedItem {
public:
    virtual ~PostedItem() = default;
};

} // namespace user_interface
} // namespace kx
