#pragma once
// The engine's version.

// The version words of the version text.
inline constexpr char KAVEM_VERSION_WORDS[] = "Version 5.7.471.0";
