// A host scene for the renderer's tests and benchmark: stone, pose, view,
// stereo settings and the extension data with its options.
#pragma once

#include "HostData.h"
#include "devoru/Devoru.h"
#include "gemrender/Polyhedron.h"

#include <memory>
#include <stdexcept>

class RenderScene : public HostData {
public:
    const gemrender::POLYHEDRON* GetPolyhedron() override
    {
        // Lets a test see how the renderer copes when the host throws in the middle of a call.
        if (failPolyhedron)
            throw std::runtime_error("no stone");
        return stone;
    }
    CONFORM* GetViewA() override { return &pose; }
    double CallCrystalOperation() override { return refractiveIndex; }
    double GetValueA() override { return halfHeight; }
    double GetValueB() override { return distance; }
    CONFORM* GetViewB() override { return &view; }
    IObserverImage* GetObserverImage() override { return nullptr; }
    uint8_t GetFlag() override { return 0; }
    // The eye comes from GetStereoMode, whereas the stereoMode field is answered by GetCountA;
    // setting the wrong field changes a different query.
    int32_t GetStereoMode() override { return eye; }
    double GetCameraShift() override { return separation; }
    IHDRExData* GetHDRExData() override { return ex; }
    int32_t GetCountA() override { return stereoMode; }
    int32_t GetCountB() override { return outputMode; }

    // Borrowed, not owned: the test keeps the polyhedron alive for as long as the scene points to
    // it.
    const gemrender::POLYHEDRON* stone = nullptr;
    CONFORM pose{SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1};
    CONFORM view{SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1};
    double refractiveIndex = 2.42;
    double halfHeight = 1;
    double distance = 10;
    double separation = 0.5;
    int32_t eye = 0;
    int32_t stereoMode = 0;
    int32_t outputMode = 0;
    // This class does not release it; whoever creates the extension data into this field has to.
    IHDRExData* ex = nullptr;
    bool failPolyhedron = false;
};

// The axis-aligned cube of half-size h, sides counter-clockwise from
// outside with their outward planes.
inline std::unique_ptr<gemrender::POLYHEDRON> CubePolyhedron(double h)
{
    auto cube = std::make_unique<gemrender::POLYHEDRON>(8, 12, 6);
    // Bits 0, 1 and 2 of the index choose the signs of x, y and z: corner 5 is binary 101, so (h,
    // -h, h).
    for (int i = 0; i < 8; ++i)
        cube->vertices[size_t(i)] = DEVORU(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h);
    // The order has to agree with the normals below. For side 0, the step 0 to 2 runs along +y and
    // 2 to 3 along +x, whose cross product points to -z.
    const uint16_t loops[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    const DEVORU normals[6] = {DEVORU(0, 0, -1), DEVORU(0, 0, 1), DEVORU(0, -1, 0),
                               DEVORU(0, 1, 0),  DEVORU(-1, 0, 0), DEVORU(1, 0, 0)};
    for (int s = 0; s < 6; ++s) {
        auto& side = cube->sides[size_t(s)];
        side.loop.assign(loops[s], loops[s] + 4);
        // Loops are closed by repeating the first corner, so a square side has five indexes.
        side.loop.push_back(loops[s][0]);
        side.plane.normal = normals[s];
        // With this sign, normal | p + d is 0 on the side: h - h.
        side.plane.d = -h;
    }
    return cube;
}
