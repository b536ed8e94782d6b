#pragma once

#include "../resource_manager/support/TempFolder.h"

// The file system tests' folders live below "file_system" in the test output folder.
class TempFolder : public kx::test_support::TempFolder {
public:
    TempFolder() : kx::test_support::TempFolder("file_system") {}
};
