#pragma once
// REPORT_VALUE_TABLE: the report-data object through which report values
// pass to the outside report module in its own numbering. It holds a fixed
// number of indexed values (ints, doubles, and owned copies of int and
// double arrays); the model-name, text and polyhedron operations go
// to the report-data object it wraps (or do nothing, for the text setters
// and the last operation).
//
// An owned array is one block: its count (an int for ints, a double for
// doubles) followed by the values. Overwriting the slot or destroying the
// table frees it.

#include "Geometry/ValueArray.h"
#include "document/ReportData.h"

class KAVEM_API REPORT_VALUE_TABLE final : public REPORT_DATA {
public:
    // capacity indexes (a negative one: none); wrapped may be null, then the
    // passed-on operations answer false, null or 0.
    REPORT_VALUE_TABLE(int capacity, REPORT_DATA* wrapped);
    ~REPORT_VALUE_TABLE() override;
    REPORT_VALUE_TABLE(const REPORT_VALUE_TABLE&) = delete;
    REPORT_VALUE_TABLE& operator=(const REPORT_VALUE_TABLE&) = delete;

    bool GetWatermarkText(const char*& text) override;
    void SetWatermarkText(const char* text) override;
    bool GetModelName(const char*& text) override;
    void SetModelName(const char* text) override;
    bool GetExpertName(const char*& text) override;
    void SetExpertName(const char* text) override;
    bool GetReportDate(const char*& text) override;
    void SetReportDate(const char* text) override;
    bool GetRealWeight(const char*& text) override;
    void SetRealWeight(const char* text) override;
    bool GetStoneID(const char*& text) override;
    void SetStoneID(const char* text) override;

    // Slots of int arrays (owned or borrowed): the ints and their count.
    bool getIntArray(int index, const int*& data, int& count) override;
    // Slots of double arrays: the doubles and their count.
    bool getRealArray(int index, const double*& data, int& count) override;
    // An int slot, or a double slot truncated.
    bool getInt(int index, int& value) override;
    // A double slot, or an int slot converted.
    bool getReal(int index, double& value) override;
    // An owned copy; nothing for a negative index or count, or outside the
    // capacity.
    void setIntArray(int index, const int* data, int count) override;
    void setRealArray(int index, const double* data, int count) override;
    void setInt(int index, int value) override;
    // Answers 1 when stored, else 0.
    int setReal(int index, double value) override;

    POLYHEDRON* CreateModelPolyhedron() override;
    void DestroyModelPolyhedron(POLYHEDRON* polyhedron) override;
    void DrawDiamondRefract(REPORT_PICTURE* device, double xOffset, double yOffset, double xScale, double yScale,
                            POLYHEDRON* diamond, const BASIS& placement) override;
    bool CalcInitialOrientationBasis(BASIS& out) override;
    // Answers null.
    POLYHEDRON* buildPolyhedronFromValues() override;

    int capacity() const { return capacity_; }

private:
    // Frees the owned block of a slot, if any.
    void freeOwned(int index);
    bool inRange(int index) const { return index >= 0 && index < capacity_; }

    REPORT_DATA* wrapped_;
    int capacity_;
    // Tags 11 and 17 hold blocks the table made; 12 and 18 blocks of the
    // same layout that it does not own.
    VALUE_ARRAY values_;
};

KAVEM_API REPORT_VALUE_TABLE* NewReportValueTable(int capacity, REPORT_DATA* wrapped);
// Deletes a non-null table.
KAVEM_API void ReleaseReportValueTable(REPORT_VALUE_TABLE* table);
