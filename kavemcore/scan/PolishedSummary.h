#pragma once
// The summary of a recognised polished model (cutting type, facet counts
// by class, measured values, facet planes in class order, fourteen height
// profiles), its file, and its comparison with a saved reference. Every
// difference goes to a receiver: SummaryDiffLog writes text lines,
// SummaryDiffStatistics sets process texts.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <string>
#include <vector>

class PARAMETER_BAG;
class POLYHEDRON;
class TEXT_STREAM;

// Also the recognition record of a record base file (its letter bytes in
// facetClasses).
struct KAVEM_API POLISHED_SUMMARY {
    enum : int {
        VALUE_COUNT = 42,
        ARRAY_COUNT = 14
    };
    union VALUE {
        int32_t i;
        float f;
        uint32_t bits;
    };

    int32_t valueCount = 0;
    VALUE values[VALUE_COUNT] = {};
    std::vector<uint8_t> facetClasses;
    // Grouped by class: Pavilion, Lower, Bezel, Upper, Star, Additional,
    // Table.
    std::vector<PLANE> planes;
    // crnHeightsBezel, pavHeightsCutBezel, girHeightsCutBezel,
    // girAzimuthCutBezel, crnHeightsBone, pavHeightsCutBone,
    // girHeightsCutBone, girAzimuthCutBone, pavHeightsBezel,
    // pavHeightsBone, crnHeightsValley, pavHeightsValley, girHeightsValley,
    // girAzimuthValley.
    std::vector<double> arrays[ARRAY_COUNT];
    // The recognised model, when there is one; not owned.
    POLYHEDRON* model = nullptr;

    POLISHED_SUMMARY() = default;
    // A copy of the first count header words (none for count 0 or less, at
    // most 42).
    POLISHED_SUMMARY(int count, const uint32_t* words);
};

// "Unknown", "CR57", ... for 0 to 12; "..." for any other value.
KAVEM_API const char* CuttingTypeName(int type);

class KAVEM_API SummaryDiffReceiver {
public:
    virtual ~SummaryDiffReceiver() = default;
    virtual void message(const char* text) = 0;
    virtual void cuttingTypeDiffers(const char* before, const char* now) = 0;
    // count: the before summary's valueCount.
    virtual void floatDiffers(int count, const POLISHED_SUMMARY::VALUE* before, const POLISHED_SUMMARY::VALUE* now,
                              double eps, int index, const char* key) = 0;
    virtual void doublePair(double before, double now, const char* label) = 0;
    virtual void intDiffers(int count, const POLISHED_SUMMARY::VALUE* before, const POLISHED_SUMMARY::VALUE* now,
                            int index, const char* key) = 0;
    virtual void planeSlopeDiffers(double delta, double before, double now, const char* className) = 0;
    virtual void planeAzimuthDiffers(double delta, double before, double now, const char* className) = 0;
    virtual void planeDistanceDiffers(double delta, const char* className) = 0;
    virtual void facetClassDiffers(int before, int now) = 0;
};

// Text lines on a stream (the terminal by default), each item followed by
// a blank; significantOnly hides small plane differences.
class KAVEM_API SummaryDiffLog : public SummaryDiffReceiver {
public:
    explicit SummaryDiffLog(int significantOnly);
    SummaryDiffLog(int significantOnly, TEXT_STREAM& out);

    void message(const char* text) override;
    void cuttingTypeDiffers(const char* before, const char* now) override;
    void floatDiffers(int count, const POLISHED_SUMMARY::VALUE* before, const POLISHED_SUMMARY::VALUE* now, double eps,
                      int index, const char* key) override;
    void doublePair(double before, double now, const char* label) override;
    void intDiffers(int count, const POLISHED_SUMMARY::VALUE* before, const POLISHED_SUMMARY::VALUE* now, int index,
                    const char* key) override;
    void planeSlopeDiffers(double delta, double before, double now, const char* className) override;
    void planeAzimuthDiffers(double delta, double before, double now, const char* className) override;
    void planeDistanceDiffers(double delta, const char* className) override;
    // The codes as hex digits 0-F ('?' for others), never as raw bytes.
    void facetClassDiffers(int before, int now) override;

    int significantOnly;

private:
    TEXT_STREAM& out_;
};

// Value differences as named process texts; the largest plane deviations
// and their error flags are set when the receiver is destroyed.
class KAVEM_API SummaryDiffStatistics : public SummaryDiffReceiver {
public:
    SummaryDiffStatistics() = default;
    ~SummaryDiffStatistics() override;

    void message(const char*) override {}
    void cuttingTypeDiffers(const char*, const char*) override {}
    void floatDiffers(int count, const POLISHED_SUMMARY::VALUE* before, const POLISHED_SUMMARY::VALUE* now, double eps,
                      int index, const char* key) override;
    void doublePair(double, double, const char*) override {}
    void intDiffers(int count, const POLISHED_SUMMARY::VALUE* before, const POLISHED_SUMMARY::VALUE* now, int index,
                    const char* key) override;
    void planeSlopeDiffers(double delta, double before, double now, const char* className) override;
    void planeAzimuthDiffers(double delta, double before, double now, const char* className) override;
    void planeDistanceDiffers(double delta, const char* className) override;
    void facetClassDiffers(int, int) override {}

    double maxSlope = 0, maxAzimuth = 0, maxDistance = 0;
};

// The summary of a model from the recognition's bag: class codes (int
// array 4671), cutting type (4531, 1 when absent), counts by class and the
// planes in class order. False, the summary untouched, when the class
// array is missing or not one code per model side.
KAVEM_API bool FillSummaryFromModel(const POLYHEDRON& model, PARAMETER_BAG& bag, POLISHED_SUMMARY& summary);

// flags bit 0: compare the fourteen profiles as well (types 1, 4, 5, 6).
KAVEM_API void CompareSummaries(const POLISHED_SUMMARY& before, const POLISHED_SUMMARY& now, const DEVORU& axis,
                                int flags, SummaryDiffReceiver& receiver);
KAVEM_API void CompareValueArrays(const double* before, int beforeCount, const double* now, int nowCount,
                                  const char* label, SummaryDiffReceiver& receiver);

// The older file form: "PSUM", version 1, then every field with its count.
// A parse reads it or a record base (the summary's records, without the
// model); it changes summary only when the whole input is good; false with
// the reason otherwise.
KAVEM_API std::vector<uint8_t> SerializePolishedSummary(const POLISHED_SUMMARY& summary);
KAVEM_API bool ParsePolishedSummary(const uint8_t* data, size_t size, POLISHED_SUMMARY& summary, std::string* error);
// Whole files: written as a record base without contours, through a
// temporary file and a rename; read in either form.
KAVEM_API bool WritePolishedSummary(const std::string& path, const POLISHED_SUMMARY& summary, std::string* error);
// missing (when given) is set when the file does not exist.
KAVEM_API bool ReadPolishedSummary(const std::string& path, POLISHED_SUMMARY& summary, std::string* error,
                                   bool* missing = nullptr);

enum SUMMARY_COMPARE_RESULT : int {
    SUMMARY_COMPARED = 0,
    SUMMARY_SAVED = 1,   // no reference yet: the current summary was written
    SUMMARY_FAILED = -1  // the reference could not be read, or not written
};

// Compares the model's summary with the one saved in the file (statistics
// texts, then "ModelBuildingTime" from the double parameter 4510, then the
// six deviation texts), or saves it there when there is none yet. A file
// that is there but cannot be read is left alone and reported.
KAVEM_API SUMMARY_COMPARE_RESULT CompareWithSavedSummary(const POLYHEDRON& model, PARAMETER_BAG& bag,
                                                         const std::string& path, std::string* error);
