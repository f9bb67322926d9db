#pragma once
// The engine's side of the polished-stone recognition by the outside
// library: the run parameters' access, the tolerance table, the two
// objects the library talks to while makeQuellar runs, and the tidying of
// the recognised body (tall girdle sides, the table, class order).

#include "KavemApi.h"
#include "Geometry/base/GrowableArray.h"
#include "scan/recognition/QuellarContract.h"

#include <vector>

class BODY;
class BODY_SIDE;
class FACE_SET;
class LIST_ITEM;
class PARAMETER_BAG;
class PROJECTION_SET;

// Run parameters read and written here and by the run.
enum : int {
    RECOGNITION_SHAPE = 0,
    RECOGNITION_FACE_CLASSES = 3,  // int array, one class per sample face
    RECOGNITION_VARIANT = 4,
    RECOGNITION_DONE = 37,
    RECOGNITION_PICKED_SIDES = 146,  // 146-153
    RECOGNITION_SEGMENT_VALUES = 153,  // + segment number 1-4
    RECOGNITION_SEGMENT_INTS = 157,    // + segment number 1-4
};

// True when found (the bag's get answered 0); the result untouched
// otherwise.
KAVEM_API bool GetIntParameter(PARAMETER_BAG& bag, int& result, int id);
KAVEM_API bool GetDoubleParameter(PARAMETER_BAG& bag, double& result, int id);
// True when the bag accepted the value.
KAVEM_API bool SetIntParameter(PARAMETER_BAG& bag, int value, int id);
KAVEM_API bool SetDoubleParameter(PARAMETER_BAG& bag, double value, int id);
KAVEM_API bool SetRecognitionVariant(PARAMETER_BAG& bag, int value);

// Tolerances by kind: 0-5 parameters 23-27 and 36 (defaults 0.01, 0.005,
// 0.01, 1e-6, 0.02, 0.01), 7 no parameter (0.001), others 0. Kind 5
// without parameter 36 falls back to the scale tolerance of parameter 23.
KAVEM_API double GetTolerance(PARAMETER_BAG& bag, int kind);
// Stores the tolerance of kinds 0-5; others are ignored.
KAVEM_API void SetTolerance(PARAMETER_BAG& bag, int kind, double value);

// The shape class of a shape code (parameter 0).
KAVEM_API int RecognitionShapeClass(int shape);
// The shape class of the bag's parameter 0 (absent: 1).
KAVEM_API int RecognitionShapeClassOf(PARAMETER_BAG& bag);
// 4 while the station setting "AutoAlignment" is on; else parameter 4
// when it is 1, 2 or 3; else 0.
KAVEM_API int RecognitionVariant(PARAMETER_BAG& bag);
// The facet option of slot 0-16 for the shape class: the table default
// overridden by the slot's parameter; slot 16 without parameter 22 is the
// station setting "PostProcessVers".
KAVEM_API int RecognitionOption(PARAMETER_BAG& bag, int shapeClass, int slot);

// What makeQuellar asks about the stone.
class KAVEM_API RecognitionEnvironment final : public QUELLAR_ENVIRONMENT {
public:
    RecognitionEnvironment(PARAMETER_BAG& params, int shapeClass);

    int constant0() override { return 1; }
    int constant1() override { return 2; }
    int constant2() override { return 3; }
    int constant3() override { return 4; }
    int constant4() override { return 5; }
    int constant5() override { return 6; }
    int constant6() override { return 7; }
    int constant7() override { return 8; }
    int constant8() override { return 9; }
    int constant9() override { return 10; }
    int constant10() override { return 11; }
    int constant11() override { return 0; }
    int constant12() override { return 12; }
    int constant13() override { return 13; }
    int option0() override { return option(0); }
    int option1() override { return option(1); }
    int option2() override { return option(2); }
    int option3() override { return option(3); }
    int option4() override { return option(4); }
    int option5() override { return option(5); }
    int option6() override { return option(6); }
    int girdleType() override;
    int option7() override { return option(7); }
    int option8() override { return option(8); }
    int option9() override { return option(9); }
    int option10() override { return option(10); }
    int option11() override { return option(11); }
    int option12() override { return option(12); }
    int option13() override { return option(13); }
    int option14() override { return option(14); }
    int option15() override { return option(15); }
    int option16() override { return option(16); }
    // Kind 6 the station setting "ReconModelEps", 7 "ReconGirdleEps",
    // others GetTolerance.
    double tolerance(int kind) override;
    int variant() override;
    const void* sampleData() override;
    int64_t sampleSize() override;
    int shapeClass() override { return shapeClass_; }
    int gradeC(double tolerance, double value) override;
    int gradeA(double tolerance, double value) override;
    int reserved39(int, int) override { return 0; }

    // The sample model; empty when there is none.
    CHAR_BUFFER bytes;
    int64_t length = 0;

private:
    int option(int slot);

    int shapeClass_;
    PARAMETER_BAG& params_;
};

// Where makeQuellar stores its results: parameters of the bag, and the
// segments it registers.
class KAVEM_API RecognitionCallbacks final : public QUELLAR_CALLBACKS {
public:
    explicit RecognitionCallbacks(PARAMETER_BAG& params) : params_(params) {}

    // The first segment of a matching angle (within pi/2, folded once by
    // pi) whose height range the record's points i and j overlap; else a
    // new one, numbered from 1, whose first four set parameters 154-157
    // (lo, hi as a double) and 158-161 (the record's value).
    int registerSegment(const QUELLAR_SEGMENT* record, int i, int j, uint32_t lo, uint32_t hi) override;
    // Parameter 37 = 1.
    void markDone() override;
    void setInt(int id, int value) override;
    // The double whose low and high words are lo and hi.
    void setDouble(int id, uint32_t lo, uint32_t hi) override;

    struct SEGMENT {
        double angle;
        double firstHeight, secondHeight;
        uint32_t lo, hi;
        int number;
    };
    const std::vector<SEGMENT>& segments() const { return segments_; }

private:
    PARAMETER_BAG& params_;
    std::vector<SEGMENT> segments_;
};

// The double whose low and high 32-bit words are lo and hi.
double DoubleFromWords(uint32_t lo, uint32_t hi);

// Facet classes of a sample by the faces' normals: rising faces 1, steep
// ones 8, falling ones 2, flat ones kept; a brilliant's 24 rising and 32
// falling faces get 3 and 1 (by height of the normal), 5, 2 and 4 (in face
// order).
KAVEM_API void ClassifySampleFaces(FACE_SET& faces);
// Sides of class 10 with more than two bones whose vertices span more
// than fraction of the body's height become class 9.
KAVEM_API void MarkTallGirdleSides(BODY& body, double fraction);
// Unless a side's key is 6: the downward side of the largest area times
// -normal z, and its neighbours within 0.999 of its normal, become class 6.
KAVEM_API void MarkTableSides(BODY& body);
// Class order, then sub-key order; true keeps a before b.
KAVEM_API bool CompareSideClass(const LIST_ITEM* a, const LIST_ITEM* b);

// The sample model of parameter 2 into the environment's bytes as
// POLYHED1: turned upside down when its largest upward face is larger than
// its largest downward one, each face's class from the int array of
// parameter 3 when it has one per face, else ClassifySampleFaces. False,
// the bytes left empty, without a sample or when it cannot be written.
KAVEM_API bool PrepareRecognitionSample(PARAMETER_BAG& bag, RecognitionEnvironment& env);
// The tidying of a recognised body: MarkTallGirdleSides (0.1 of the
// height for shape 15, else 0.13), MarkTableSides, the facet classes of
// its shape, then the sides sorted by CompareSideClass with the picked
// sides of parameters 146-153 (side indices) renumbered; a pick that is
// absent, negative or not below the side count stays as it is.
KAVEM_API void TidyRecognisedBody(PARAMETER_BAG& bag, BODY& body);

// Prepares the sample, calls makeQuellar with the projections, the
// environment and the callbacks, and tidies the recognised body unless the
// shape class is 11 or 19, or 0 without a sample. False when the library
// did not recognise the stone.
KAVEM_API bool CallQuellarRecognition(PROJECTION_SET& projections, PARAMETER_BAG& bag, BODY& result);
