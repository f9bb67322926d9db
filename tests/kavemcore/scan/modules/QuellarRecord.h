#pragma once
// What the stand-in recognition library is told to do, shared by the
// library and its tests.

#include <cstdint>

enum QUELLAR_MODE : int {
    QUELLAR_MODE_MODEL = 0,   // answers a cube
    QUELLAR_MODE_EMPTY = 1,   // succeeds without a model
    QUELLAR_MODE_THROW = 2,
    QUELLAR_MODE_FAULT = 3,
};

struct QUELLAR_SETUP {
    int mode = QUELLAR_MODE_MODEL;
    // findFractVMKPix: the count it reports and the points it has.
    int32_t pointCount = 3;
    int pointsHeld = 3;
    int calls = 0;
    // The inputs it was given.
    intptr_t first = 0, second = 0, third = 0;
    bool fourthAsked = false;
    int roughCount = 0;
    double holderOffset = 0;
    // makeNonConvexHeart: the inputs it was given.
    int heartCount = 0, heartConstant = 0;
    double heartTolerance = 0;
    int64_t sampleSize = 0;
    bool sampleIsModel = false;
    // makeQuellar: the cube's side keys 6 down to 1 instead of 1 to 6, the
    // side index it picks as parameter 146 (-1 none), and what the
    // environment answered.
    bool reversedKeys = false;
    int pickedSide = -1;
    int64_t environmentSampleSize = -1;
    int environmentShapeClass = -1;
    int environmentVariant = -1;
    // makeNonConvexHeart: the turn it reports, and the sides of the prism
    // it answers (below 3: the cube).
    double turnAngle = -12.5;
    int heartSides = 0;
    bool heartTilted = false;  // the prism turned: (x, y, z) -> (x, -z, y)
    // makeRoughPYH: with readItems, the points of its items (a count of -1
    // for an item whose points are missing) and the last camera distance.
    bool readItems = false;
    int roughPoints = 0;
    double roughDistance = 0;
    // The cube's heights lowered by this much (its z from -drop to 1 - drop).
    double cubeDrop = 0;
};

typedef QUELLAR_SETUP* (*QUELLAR_SETUP_ENTRY)();
