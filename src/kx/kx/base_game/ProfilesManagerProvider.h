#pragma once

#include "kx/base_game/ProfilesManager.h"

#include <memory>
#include <mutex>

namespace kx {
namespace base_game {

class GameDataHandler;

// Holds the one profiles list of the process.
class ProfilesManagerProvider {
public:
    explicit ProfilesManagerProvider(GameDataHandler* handler);

    // Makes the provider with its list ("default.pm") and makes it the process-wide one.
    static std::shared_ptr<ProfilesManagerProvider> create(GameDataHandler* handler);
    // The process-wide provider; empty before create.
    static std::shared_ptr<ProfilesManagerProvider> instance();
    // Drops the process-wide provider (the end of the run, and tests).
    static void destroy();

    const std::shared_ptr<ProfilesManager>& manager() const { return manager_; }

    // Writes the current profile and then the list, unless saving is not enabled yet.
    // Holds the save lock: saves from two threads share one temporary file.
    void save();

    // Taken by every save; a caller that switches saving on for one save
    // holds it around the switch and the save.
    static std::recursive_mutex& save_mutex();

private:
    std::shared_ptr<ProfilesManager> manager_;
};

// Reads the list (and through it the current profile) from the per-user folder.
void preload_profiles_manager();

} // namespace base_game
} // namespace kx
