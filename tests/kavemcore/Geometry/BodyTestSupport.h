// Bodies built by hand for the body tests, and a capture of the print
// routine for the reports.
#pragma once

#include "Geometry/Body.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace body_test {

// Appends vertices for points and one side per face (rings of point
// numbers, counter-clockwise from outside). An edge a->b takes the ref1 of
// an earlier bone b->a that has no second side yet, else a new bone whose
// ref0 it is. Side planes come from their boundaries. Answers the first
// new vertex, bone and side through the lists' ends.
inline void AddPolyhedron(BODY& body, const std::vector<DEVORU>& points, const std::vector<std::vector<int>>& faces)
{
    std::vector<BODY_VERTEX*> v;
    for (const DEVORU& p : points) {
        v.push_back(new BODY_VERTEX(p));
        body.vertices.addLast(v.back());
    }
    std::vector<BODY_BONE*> open;
    for (const std::vector<int>& face : faces) {
        BODY_SIDE* side = new BODY_SIDE;
        body.sides.addLast(side);
        for (size_t k = 0; k < face.size(); ++k) {
            BODY_VERTEX* a = v[static_cast<size_t>(face[k])];
            BODY_VERTEX* b = v[static_cast<size_t>(face[(k + 1) % face.size()])];
            BODY_BONE* twin = nullptr;
            for (size_t i = 0; i < open.size(); ++i)
                if (open[i]->vertex0 == b && open[i]->vertex1 == a) {
                    twin = open[i];
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            if (twin) {
                twin->side1 = side;
                side->addLast(&twin->ref1);
            } else {
                BODY_BONE* bone = new BODY_BONE(a, b);
                bone->side0 = side;
                body.bones.addLast(bone);
                open.push_back(bone);
                side->addLast(&bone->ref0);
            }
        }
        side->computePlane();
    }
}

// The box [lo, hi] with outward sides.
inline void AddBox(BODY& body, const DEVORU& lo, const DEVORU& hi)
{
    const std::vector<DEVORU> p = {
        DEVORU(lo.x, lo.y, lo.z), DEVORU(hi.x, lo.y, lo.z), DEVORU(hi.x, hi.y, lo.z), DEVORU(lo.x, hi.y, lo.z),
        DEVORU(lo.x, lo.y, hi.z), DEVORU(hi.x, lo.y, hi.z), DEVORU(hi.x, hi.y, hi.z), DEVORU(lo.x, hi.y, hi.z),
    };
    AddPolyhedron(body, p,
                  {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}});
}

inline void MakeUnitCube(BODY& body)
{
    AddBox(body, DEVORU(0, 0, 0), DEVORU(1, 1, 1));
}

// The unit cube's corners in AddBox's order and its faces, for cubes with
// extra vertices built through AddPolyhedron.
inline const std::vector<DEVORU> kUnitCubeCorners = {
    DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(1, 1, 0), DEVORU(0, 1, 0),
    DEVORU(0, 0, 1), DEVORU(1, 0, 1), DEVORU(1, 1, 1), DEVORU(0, 1, 1),
};
inline const std::vector<std::vector<int>> kUnitCubeFaces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                             {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};

inline bool HasVertexNear(const BODY& body, const DEVORU& p, double within)
{
    for (const LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr) {
        const DEVORU d = static_cast<const BODY_VERTEX*>(v)->position - p;
        if ((d | d) <= within * within)
            return true;
    }
    return false;
}

inline BODY_SIDE* SideAt(const BODY& body, int i)
{
    LIST_ITEM* p = body.sides.fPtr;
    while (i-- > 0)
        p = p->nextPtr;
    return static_cast<BODY_SIDE*>(p);
}

inline BODY_BONE* BoneAt(const BODY& body, int i)
{
    LIST_ITEM* p = body.bones.fPtr;
    while (i-- > 0)
        p = p->nextPtr;
    return static_cast<BODY_BONE*>(p);
}

// Collects what the print routine receives, one entry per call.
class PrintCapture {
public:
    PrintCapture() : saved_(GetPrintFunction()) { SetPrintFunction(&Capture); Lines().clear(); }
    ~PrintCapture() { SetPrintFunction(saved_); }
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

    std::vector<std::string> texts() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Lines();
    }

private:
    PRINT_FUNCTION saved_;

    static std::mutex& Mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static int Capture(const char* format, ...) __attribute__((format(printf, 1, 2)))
    {
        va_list args;
        va_start(args, format);
        char buffer[1024];
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        std::lock_guard<std::mutex> lock(Mutex());
        Lines().emplace_back(buffer);
        return n;
    }
};

// The items of a list in order.
inline std::vector<const LIST_ITEM*> Items(const LIST& list)
{
    std::vector<const LIST_ITEM*> out;
    for (const LIST_ITEM* p = list.fPtr; p; p = p->nextPtr)
        out.push_back(p);
    return out;
}

// The checker's report of a body; kClean for a sound one.
inline const std::vector<std::string> kClean = {"end test \n"};

inline std::vector<std::string> Report(const BODY& body)
{
    PrintCapture capture;
    ::TestBody(body, 1e-9, 1e-6);
    return capture.texts();
}

// The body is the sound unit cube: 8 corners, 12 bones, 6 sides.
inline void ExpectUnitCube(const BODY& body)
{
    EXPECT_EQ(body.vertices.listSize, 8u);
    EXPECT_EQ(body.bones.listSize, 12u);
    EXPECT_EQ(body.sides.listSize, 6u);
    for (const DEVORU& c : kUnitCubeCorners)
        EXPECT_TRUE(HasVertexNear(body, c, 1e-12));
    EXPECT_NEAR(body.volume(), 1, 1e-12);
    EXPECT_EQ(Report(body), kClean);
}

// Stand-ins for clean-up passes; a null one means the body's own.
struct CLEANUP_PASSES {
    void (*apexes)(BODY&, double) = nullptr;
    void (*boundaries)(BODY&, double) = nullptr;
    void (*twoBoneVertices)(BODY&) = nullptr;
};

// The clean-up in the order of the mesh repair and the model builders.
inline void CleanUp(BODY& body, const CLEANUP_PASSES& passes = {})
{
    body.foldOppositeTriangles(1e-9);
    if (passes.apexes)
        passes.apexes(body, 0.001);
    else
        body.collectTriangleApexes(0.001);
    if (passes.boundaries)
        passes.boundaries(body, 1e-9);
    else
        body.cleanSideBoundaries(1e-9);
    body.splitPinchedSides();
    body.removeDegenerateSides();
    body.removeBridgeBones();
    if (passes.twoBoneVertices)
        passes.twoBoneVertices(body);
    else
        body.removeTwoBoneVertices();
    body.orientSides();
}

} // namespace body_test
