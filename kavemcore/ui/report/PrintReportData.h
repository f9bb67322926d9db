#pragma once
// The report data of the station's diamond reports and of the scene views'
// report export: names and texts from the station's property object, values
// from the bag it names, the model from the object it names.

#include "document/ReportData.h"

class FIGURE_ENTRY;

// Ids of the station's property object.
enum : int {
    PRINT_REPORT_VALUES = 15,  // pointer-sized: the values bag (0: none)
    PRINT_REPORT_EXPERT = 29,
    PRINT_REPORT_DATE = 30,
    PRINT_REPORT_REAL_WEIGHT = 31,
    PRINT_REPORT_MODEL = 32,  // pointer: the model figure
};

class KAVEM_API CReportDataImplPrintReport final : public BAG_REPORT_DATA {
public:
    // properties may be null: then no values, no model, no texts.
    explicit CReportDataImplPrintReport(CALLBACK_LIST* properties);

    // False: no watermark.
    bool GetWatermarkText(const char*& text) override;
    bool GetModelName(const char*& text) override;
    bool GetExpertName(const char*& text) override;
    bool GetReportDate(const char*& text) override;
    bool GetRealWeight(const char*& text) override;
    // The station's current stone id; false when there is none.
    bool GetStoneID(const char*& text) override;
    // The setters print their trace line and store nothing.
    void SetWatermarkText(const char* text) override;
    void SetModelName(const char* text) override;
    void SetExpertName(const char* text) override;
    void SetReportDate(const char* text) override;
    void SetRealWeight(const char* text) override;
    void SetStoneID(const char* text) override;

    // The bag's polyhedron, else a copy of the model's; null without both.
    POLYHEDRON* CreateModelPolyhedron() override;
    void DestroyModelPolyhedron(POLYHEDRON* polyhedron) override;
    // The closed outlines seen through every side facing the view direction
    // (the direction the placement turns onto x), at picture points
    // (x0 + sx * P.y, y0 + sy * P.z) of the placed points P.
    void DrawDiamondRefract(REPORT_PICTURE* device, double xOffset, double yOffset, double xScale, double yScale,
                            POLYHEDRON* diamond, const BASIS& placement) override;
    bool CalcInitialOrientationBasis(BASIS& out) override;

    FIGURE_ENTRY* model() const { return model_; }

private:
    bool text(int id, const char*& out);

    CALLBACK_LIST* properties_;
    FIGURE_ENTRY* model_ = nullptr;
};
