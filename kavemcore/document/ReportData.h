#pragma once
// The report-data interface: what report printers and the outside report
// module ask of a diamond report's source. Its operations keep this order:
// report-data objects are handed to the outside module, which calls them
// by slot. Out texts point into text the source owns; callers use them at
// once.

#include "KavemApi.h"

class BASIS;
class CALLBACK_LIST;
class POLYHEDRON;
class REPORT_PICTURE;

class KAVEM_API REPORT_DATA {
public:
    virtual bool GetWatermarkText(const char*& text) = 0;
    virtual void SetWatermarkText(const char* text) = 0;
    virtual bool GetModelName(const char*& text) = 0;
    virtual void SetModelName(const char* text) = 0;
    virtual bool GetExpertName(const char*& text) = 0;
    virtual void SetExpertName(const char* text) = 0;
    virtual bool GetReportDate(const char*& text) = 0;
    virtual void SetReportDate(const char* text) = 0;
    virtual bool GetRealWeight(const char*& text) = 0;
    virtual void SetRealWeight(const char* text) = 0;
    virtual bool GetStoneID(const char*& text) = 0;
    virtual void SetStoneID(const char* text) = 0;

    // Values by parameter id.
    virtual bool getIntArray(int id, const int*& data, int& count) = 0;
    virtual bool getRealArray(int id, const double*& data, int& count) = 0;
    virtual bool getInt(int id, int& value) = 0;
    virtual bool getReal(int id, double& value) = 0;
    virtual void setIntArray(int id, const int* data, int count) = 0;
    virtual void setRealArray(int id, const double* data, int count) = 0;
    virtual void setInt(int id, int value) = 0;
    virtual int setReal(int id, double value) = 0;

    // The model's polyhedron, owned by the caller until handed back to
    // DestroyModelPolyhedron; null when there is none.
    virtual POLYHEDRON* CreateModelPolyhedron() = 0;
    virtual void DestroyModelPolyhedron(POLYHEDRON* polyhedron) = 0;
    // The facet outlines seen through the stone, drawn into the picture.
    virtual void DrawDiamondRefract(REPORT_PICTURE* device, double xOffset, double yOffset, double xScale,
                                    double yScale, POLYHEDRON* diamond, const BASIS& placement) = 0;
    virtual bool CalcInitialOrientationBasis(BASIS& out) = 0;
    // A polyhedron built from the values by id, or null.
    virtual POLYHEDRON* buildPolyhedronFromValues() = 0;
    virtual ~REPORT_DATA() = default;
};

// Ids of the values bag a report-data object reads.
enum : int {
    REPORT_DATA_VERTEX_COUNT = 4527,
    REPORT_DATA_SIDE_COUNT = 4528,
    REPORT_DATA_BONE_COUNT = 4529,
    REPORT_DATA_VERTEX_X = 4573,  // 4574 y, 4575 z: doubles
    REPORT_DATA_SIDE_LOOP_LENGTHS = 4672,
    REPORT_DATA_SIDE_LOOPS = 4673,
    REPORT_DATA_BONE_FIRST = 4674,         // 4675 the second vertex
    REPORT_DATA_BONE_SIDES = 4676,         // 4677 the second side
    REPORT_DATA_ORIENTATION_POINT = 4129,  // 4130, 4131
    REPORT_DATA_ORIENTATION_AXIS = 4132,   // 4133, 4134
    REPORT_DATA_ORIENTATION_ANGLE = 4135,
};

// The values part of a report-data object over a values bag (a property
// object, usually a PARAMETER_BAG; null: every read fails and every write
// does nothing). Arrays travel through ARRAY_REDIRECT_ID.
class KAVEM_API BAG_REPORT_DATA : public REPORT_DATA {
public:
    explicit BAG_REPORT_DATA(CALLBACK_LIST* values) : values_(values) {}

    bool getIntArray(int id, const int*& data, int& count) override;
    bool getRealArray(int id, const double*& data, int& count) override;
    bool getInt(int id, int& value) override;
    bool getReal(int id, double& value) override;
    void setIntArray(int id, const int* data, int count) override;
    void setRealArray(int id, const double* data, int count) override;
    void setInt(int id, int value) override;
    // The bag's answer; 0 without a bag.
    int setReal(int id, double value) override;
    // The polyhedron the bag describes (counts, vertex arrays, side loops
    // and bones); null when a count is not positive or above 65535, an
    // array is missing or short, an index is out of range or a loop runs
    // past the loop array.
    POLYHEDRON* buildPolyhedronFromValues() override;

    CALLBACK_LIST* values() const { return values_; }

protected:
    void setValues(CALLBACK_LIST* values) { values_ = values; }

private:
    bool array(int id, const void*& data, int& count);
    void setArray(int id, const void* data, int count);

    CALLBACK_LIST* values_;
};

// The report data of the recognition's calculation steps: the bag's values
// and a default orientation; the name and text operations and the model
// operations answer nothing and print their trace line.
class KAVEM_API CReportDataImplCalcReport final : public BAG_REPORT_DATA {
public:
    explicit CReportDataImplCalcReport(CALLBACK_LIST* values) : BAG_REPORT_DATA(values) {}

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
    POLYHEDRON* CreateModelPolyhedron() override;
    void DestroyModelPolyhedron(POLYHEDRON* polyhedron) override;
    void DrawDiamondRefract(REPORT_PICTURE* device, double xOffset, double yOffset, double xScale, double yScale,
                            POLYHEDRON* diamond, const BASIS& placement) override;
    // The identity; false.
    bool CalcInitialOrientationBasis(BASIS& out) override;
    // Over a PARAMETER_BAG the array is made there when it is absent.
    void setIntArray(int id, const int* data, int count) override;
};

// The placement that takes the bag's point A to the origin, turns its axis
// B onto (0, 0, -1) and then turns about z by its angle: x -> R2(R1(x + A)).
// False, out the identity, when A or B is missing; false with out = R1(x +
// A) when the angle is missing.
KAVEM_API bool InitialOrientationFromValues(REPORT_DATA& data, BASIS& out);
