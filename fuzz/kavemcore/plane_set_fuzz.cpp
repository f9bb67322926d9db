// The stored plane sets of optimiser problem files. Byte 0 picks the
// stream: even, one that knows its length; odd, one that does not. A set
// that reads must write back the bytes it was read from.
#include "FuzzSeeds.h"

#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "optimise/PlaneSet.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A view that cannot tell how many bytes are left.
class PlaneSetBlindStream final : public READ_STREAM {
public:
    PlaneSetBlindStream(const uint8_t* data, size_t size) : view_(data, static_cast<int>(size)) {}
    uint32_t read(void* data, uint32_t size, uint32_t count) override { return view_.read(data, size, count); }
    bool getChar(char* c) override { return view_.getChar(c); }
    int32_t tell() { return view_.tell(); }

private:
    VIEW_READ_STREAM view_;
};

std::vector<uint8_t> PlaneSetBytes(const NonconvexSet* set)
{
    CHAR_BUFFER block;
    BUFFER_STREAM out(0, &block);
    if (!WritePlaneSet(set, out))
        std::abort();
    return std::vector<uint8_t>(block.data, block.data + out.length());
}

std::vector<uint8_t> PlaneSetSeed(uint8_t stream, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> bytes(1, stream);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    std::unique_ptr<POLYHEDRON> cube(MakeBoxPolyhedron(1.5, 1.0, 2.0));
    const CONFORM turned(SPIN(DEVORU(0, 0.6, 0.8), 0.4), DEVORU(1, -2, 0.5), 0.8);
    PLANE_SET one(*cube, turned, 2.5);
    PLANE_SET two(*cube, turned, 1.0);
    two.addBody(POLYHEDRON(), turned, 0.0);
    two.addBody(*cube, CONFORM(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0, 0, 0), 1.0), -1.0);
    VtFuzzWriteSeed(dir, "empty", PlaneSetSeed(0, PlaneSetBytes(nullptr)));
    VtFuzzWriteSeed(dir, "one-body", PlaneSetSeed(0, PlaneSetBytes(&one)));
    VtFuzzWriteSeed(dir, "three-bodies-blind", PlaneSetSeed(1, PlaneSetBytes(&two)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 24))
        return 0;
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    std::unique_ptr<PLANE_SET> set;
    int32_t used = 0;
    if (data[0] % 2 == 0) {
        VIEW_READ_STREAM in(body, static_cast<int>(n));
        set.reset(ReadPlaneSet(in));
        used = in.tell();
    } else {
        PlaneSetBlindStream in(body, n);
        set.reset(ReadPlaneSet(in));
        used = in.tell();
    }
    if (set) {
        const std::vector<uint8_t> again = PlaneSetBytes(set.get());
        if (again.size() != static_cast<size_t>(used) || (used && std::memcmp(again.data(), body, used) != 0))
            std::abort();
    }
    return 0;
}
