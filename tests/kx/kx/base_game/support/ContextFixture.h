/*
 * Gives a test its own resource manager over in-memory files and installs it process-wide from
 * SetUp to TearDown. A derived fixture registers contexts with add_context, and tests put file
 * bytes into streams.
 */
#pragma once

#include "kx/resource_manager/ResourceContextManager.h"

#include "../../resource_manager/support/MemoryStreamManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx_test {

// A process-wide resource manager whose contexts read in-memory files.
struct ContextFixture : ::testing::Test {
    std::shared_ptr<kx::test_support::MemoryStreamManager> streams =
        std::make_shared<kx::test_support::MemoryStreamManager>();
    std::shared_ptr<kx::resource_manager::ResourceContextManager> manager =
        std::make_shared<kx::resource_manager::ResourceContextManager>(streams);
    // Read at construction, before SetUp replaces the manager.
    std::shared_ptr<kx::resource_manager::ResourceContextManager> previous =
        kx::resource_manager::resource_context_manager();

    // Can be called from a member initialiser of a derived fixture, since the members above are
    // built by then.
    template <typename Context>
    std::shared_ptr<Context> add_context(int32_t type) {
        auto context = std::make_shared<Context>(streams);
        manager->set_context(type, context);
        return context;
    }

    void SetUp() override { kx::resource_manager::set_resource_context_manager(manager); }
    void TearDown() override { kx::resource_manager::set_resource_context_manager(previous); }
};

} // namespace kx_test
