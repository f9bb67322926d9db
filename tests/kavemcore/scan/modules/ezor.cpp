// A stand-in for the outside contour library. EZOR_TEST_MODE chooses what
// it does: "throw" throws, "fail" answers 0, "faces3" hands back a mesh of
// three faces; otherwise merge_contours merges contours 0 and 1 and
// edge_reduction reports every group as done and hands back a unit cube.
// Built with EZOR_NO_MERGE it lacks merge_contours.

#include "Geometry/ValueArray.h"
#include "scan/ContourExchange.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

bool Mode(const char* name)
{
    const char* mode = std::getenv("EZOR_TEST_MODE");
    return mode && std::strcmp(mode, name) == 0;
}

// The library reads the block's layout directly.
template <class T>
bool Slot(const VALUE_ARRAY* block, int index, int32_t tag, T& out)
{
    if (index < 0 || index >= block->allocated || block->slots[index].tag != tag)
        return false;
    std::memcpy(&out, &block->slots[index].value, sizeof(T));
    return true;
}

}  // namespace

#ifndef EZOR_NO_MERGE
extern "C" __attribute__((visibility("default"))) unsigned char merge_contours(VALUE_ARRAY* block)
{
    if (Mode("throw"))
        throw std::runtime_error("merge");
    if (Mode("fail"))
        return 0;
    unsigned n = 0;
    const double* angles = nullptr;
    const unsigned* counts = nullptr;
    const void* points = nullptr;
    void* sink = nullptr;
    if (!Slot(block, 0, VALUE_UINT, n) || !Slot(block, 1, VALUE_DOUBLE_PTR, angles) ||
        !Slot(block, 2, VALUE_UINT_PTR, counts) || !Slot(block, 3, VALUE_DATA, points) ||
        !Slot(block, 7, VALUE_OBJECT, sink) || n < 2)
        return 0;
    const double* first = static_cast<const double* const*>(points)[0];
    // The first contour's points under the mean angle of the two.
    static_cast<MERGE_CONTOURS_SINK*>(sink)->addMergedContour((angles[0] + angles[1]) / 2, static_cast<int>(counts[0]),
                                                              first, 0, 1);
    return 1;
}
#endif

extern "C" __attribute__((visibility("default"))) unsigned char edge_reduction(VALUE_ARRAY* block)
{
    if (Mode("throw"))
        throw std::runtime_error("reduce");
    if (Mode("fail"))
        return 0;
    unsigned length = 0;
    const unsigned* groups = nullptr;
    void* object = nullptr;
    const void* edges = nullptr;
    if (!Slot(block, 13, VALUE_UINT, length) || !Slot(block, 14, VALUE_UINT_PTR, groups) ||
        !Slot(block, 7, VALUE_OBJECT, object) || !Slot(block, 8, VALUE_DATA, edges) || !edges)
        return 0;
    auto* sink = static_cast<EDGE_REDUCTION_SINK*>(object);
    // One report per separator of the group list.
    unsigned faceCount = 0;
    for (unsigned i = 0; i < length; ++i)
        faceCount = groups[i] > faceCount ? groups[i] : faceCount;
    int group = 0;
    for (unsigned i = 0; i < length; ++i)
        if (groups[i] == faceCount) {
            const double plane[4] = {0, 0, 1, -1};
            sink->addSegment(plane);
            const EXCHANGE_MERGE_REPORT report{group++, 1};
            sink->notify(1, &report);
        }
    static const double cube[24] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    static const int32_t sizes[6] = {4, 4, 4, 4, 4, 4};
    static const int32_t rings[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 3, 0, 4, 7};
    static const int32_t triangles[9] = {0, 1, 2, 0, 2, 3, 0, 3, 1};
    static const int32_t three[3] = {3, 3, 3};
    const EXCHANGE_MESH mesh =
        Mode("faces3") ? EXCHANGE_MESH{4, 3, cube, three, triangles} : EXCHANGE_MESH{8, 6, cube, sizes, rings};
    sink->notify(0, &mesh);
    return 1;
}
