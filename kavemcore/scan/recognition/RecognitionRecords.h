#pragma once
// The recognition record of a stone (a POLISHED_SUMMARY, the form record
// base files keep) filled from the recognised body, the stone's parameter
// bag and the report bag that hangs off it; its settings written back into
// a stone bag so that a stored record can be recognised again.
//
// Header words: w0 shape code; w1, w2, w3 tolerances 24, 26, 25; w4-w15,
// w24, w25 side counts by facet class; w16-w20, w22, w26-w31, w33, w35-w37
// report values (floats); w21 the report's shape code; w23 the recognition
// variant; w32 option 21; w38-w41 report grades. w34 is not written.

#include "KavemApi.h"
#include "document/ParameterBag.h"
#include "scan/PolishedSummary.h"

#include <string>
#include <vector>

class BODY;
class PROJECTION_SET;

// Fills the record from the body's sides (facet class: the low byte of a
// side's key), the stone bag (shape 0, variant, tolerances, option 21,
// sample model 2) and, when the bag holds one at 34, the report bag. The
// planes go by class 1, 3, 2, 4, 5, 9, 6, 12, 13, then the girdle (8) when
// it has fewer than 20 sides.
KAVEM_API void FillRecordFromStone(BODY& body, PARAMETER_BAG& stone, POLISHED_SUMMARY& record);
// The report values, the report's shape code and, for shapes 1, 4, 5 and 6,
// the fourteen value arrays (emptied for other shapes). Missing values
// give 0.
KAVEM_API void FillRecordFromReport(PARAMETER_BAG& report, POLISHED_SUMMARY& record);
// values := the doubles of ids first .. first + n - 1, 0 for a missing one.
KAVEM_API void ReadParameterBlock(int first, PARAMETER_BAG& report, int n, std::vector<double>& values);
// Tolerances 24, 26, 25, 23 and 36 from the words the record has, the
// shape code, the model as the sample model, the variant (2 for a record
// of fewer than 24 words) and option 21 (0 below 33 words).
KAVEM_API void RefillStoneFromRecord(const POLISHED_SUMMARY& record, PARAMETER_BAG& stone);
// Recognises the stone from the source with the stone bag's settings and
// fills the record from the body; false, the record as it was, when the
// recognition fails.
KAVEM_API bool BuildRecordFromSource(PROJECTION_SET& source, PARAMETER_BAG& stone, POLISHED_SUMMARY& record);

// Reads the record base at path, writes its settings into the bag,
// recognises the stone again from the stored contours and rewrites the
// file with the new record, the contour records as they were read. False,
// the file as it was, when it cannot be read, has no valid contours, the
// recognition fails or the new file cannot be made. The model read from
// the file is the run's sample model; it is freed afterwards and the bag's
// sample model put back as it was.
KAVEM_API bool RefreshRecordBase(const std::string& path, PARAMETER_BAG& settings);

// The pair of bags of a recognition: the report bag with the report's
// arrays declared (pair arrays 4560-4668, int arrays 4671-4697), and the
// stone bag whose parameter 34 holds the report bag. The stone bag goes
// first, then the report bag.
class KAVEM_API RecognitionBagPair {
public:
    RecognitionBagPair();
    RecognitionBagPair(const RecognitionBagPair&) = delete;
    RecognitionBagPair& operator=(const RecognitionBagPair&) = delete;

    PARAMETER_BAG report;
    PARAMETER_BAG stone;
};
using STONE_DESCRIPTOR = RecognitionBagPair;
