#pragma once
// The engine's image-memory total: the bytes held by images (photos, scene
// pictures and caches, drag images). Image owners add what they allocate
// and subtract what they free; the scene panels compare the total with
// their budget. Any thread.

#include "KavemApi.h"

#include <cstdint>

KAVEM_API void AddImageMemory(int64_t bytes);
KAVEM_API void SubtractImageMemory(int64_t bytes);
// The total now.
KAVEM_API int64_t GetImageMemory();
