// A recognised body shown as a coloured fragment figure.

#include "CubePolyhedron.h"

#include "Geometry/Body.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Toy/RecognizedBodies.h"
#include "document/Figures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace recognized_bodies_test {

// Gives each side of a cube's BODY a class through its key, has ShowRecognizedBody turn the body
// into a figure, and reads the colours back from the placed polyhedron. An empty BODY must give no
// figure at all.
TEST(RecognizedBodies, TurnedSidesTakeTheSideColour)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    BODY body;
    PolyhedronToBody(*cube, body);
    // Class 0 sides start at their larger index: the recognition's turned ones.
    const int classes[6] = {0, 1, 1, 0, 1, 1};
    int k = 0;
    // The six classes go to the sides in list order, so the body must have no more than six sides.
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        s->key = classes[k++];
    std::unique_ptr<POLYHEDRON_ENTRY> figure(ShowRecognizedBody(body));
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(std::string(figure->getName()).rfind("Fragment ", 0), 0u);
    const PLACED_POLYHEDRON& placed = *figure->placed;
    EXPECT_EQ(placed.defaultColour, 219);
    EXPECT_EQ(placed.placement.scale, 1);
    EXPECT_EQ(placed.placement.flags, 0);
    ASSERT_EQ(placed.polyhedron->sideCount, 6);
    for (int s = 0; s < 6; ++s) {
        const uint16_t* loop = placed.polyhedron->sides[s].loop;
        // The class isn't kept in the figure, so the loop's direction stands in for it: a loop
        // starting 5, 2 must be coloured 254, one starting 2, 5 keeps the default 219.
        EXPECT_EQ(placed.sideColour(s), loop[0] > loop[1] ? 254 : 219) << s;
    }

    BODY empty;
    EXPECT_EQ(ShowRecognizedBody(empty), nullptr);
}

}  // namespace recognized_bodies_test
