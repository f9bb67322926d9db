/*
 * Looks up data blobs linked into the program by id, in a constant table that is built on first
 * use and shared by later calls.
 */
#include "rendering/scene/BuiltInBlob.h"

#include <map>

extern const unsigned char DefaultRenderingContainer[];
extern const std::size_t DefaultRenderingContainer_size;

namespace gemrender {

namespace {

struct Blob {
    std::size_t size;
    const unsigned char* data;
};

const std::map<uint32_t, Blob>& registry()
{
    static const std::map<uint32_t, Blob> blobs = {
        {1, {DefaultRenderingContainer_size, DefaultRenderingContainer}},
    };
    return blobs;
}

}  // namespace

bool FindBuiltInBlob(uint32_t id, std::size_t& size, const unsigned char*& data)
{
    const auto& blobs = registry();
    const auto it = blobs.find(id);
    if (it == blobs.end()) {
        size = 0;
        data = nullptr;
        return false;
    }
    // The caller gets a pointer into static storage, not a copy, so it must neither free nor write
    // it.
    size = it->second.size;
    data = it->second.data;
    return true;
}

}  // namespace gemrender
