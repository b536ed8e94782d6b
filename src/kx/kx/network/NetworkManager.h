#pragma once

#include <memory>

namespace kx {
namespace network {

// Holds the transfer library's process state: initialised on construction,
// cleaned up on destruction. The game makes no transfer through it.
class NetworkManager {
public:
    NetworkManager();
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // Whether the library's global initialisation succeeded.
    bool initialised() const { return initialised_; }

private:
    bool initialised_ = false;
};

std::shared_ptr<NetworkManager> network_manager();
void set_network_manager(std::shared_ptr<NetworkManager> manager);

} // namespace network
} // namespace kx
