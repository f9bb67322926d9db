#pragma once

// Symbols of the sysdeck library that other modules may use.
#define SYSDECK_API __attribute__((visibility("default")))
