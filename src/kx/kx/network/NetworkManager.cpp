/*
 * Ties curl's global state to an object's lifetime and keeps the process-wide instance behind a
 * mutex.
 */
#include "kx/network/NetworkManager.h"

#include <curl/curl.h>

#include <mutex>

namespace kx {
namespace network {

namespace {
std::mutex g_mutex;
std::shared_ptr<NetworkManager> g_manager;
} // namespace

NetworkManager::NetworkManager() : initialised_(curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK) {}

NetworkManager::~NetworkManager() {
    // Cleanup must pair with a successful initialisation, so a failed one is not undone.
    if (initialised_) curl_global_cleanup();
}

std::shared_ptr<NetworkManager> network_manager() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Returns a shared copy, which keeps the manager alive if another replaces it.
    return g_manager;
}

void set_network_manager(std::shared_ptr<NetworkManager> manager) {
    std::shared_ptr<NetworkManager> old;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        old = std::move(g_manager);
        g_manager = std::move(manager);
    }
    // The old one is cleaned up outside the lock.
}

} // namespace network
} // namespace kx
