#pragma once
// The report-data interface: what report printers and the outside report
// module ask of a diamond report's source. Its operations keep this order:
// report-data objects are handed to the outside module, which calls them
// by slot. Out texts point into text the source owns; callers use them at
// once.

#include "KavemApi.h"

class BASIS;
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
