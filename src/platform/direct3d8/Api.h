#pragma once

// The tree builds with hidden symbols; what the plug-in calls in this shared
// library must be visible.
#define KX_D3D8_API __attribute__((visibility("default")))
