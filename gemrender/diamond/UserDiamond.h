// The renderer's user diamond: a cut model made from any polyhedron. A
// closed convex stone is rebuilt by cutting a box with its facet planes
// (plane mode); any other keeps its vertices and faces (mesh mode). After
// normalisation the origin is at the centroid in x and y and in the middle
// of the girdle in z, and the table faces -z. Stored as the "CUT5" record.
#pragma once

#include "gemrender/diamond/Diamond.h"
#include "gemrender/diamond/StorageDiamondParameters.h"

#include "devoru/Devoru.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gemrender {

struct NamingEntry {
    double azimuthIndex;
    std::string name;
};

struct NamingGroup {
    double tilt;  // radians
    double distance;
    std::vector<NamingEntry> entries;
};

// Only the first seven values are stored in records.
struct FacetNamingFrame {
    double first = 5.0;
    int32_t azimuthCount = 360;
    uint8_t reverse = 0;
    double azimuthOffset = 0.0;
    int32_t value = 1;
    uint8_t flag = 0;
    double last = 2.418;
    std::vector<NamingGroup> groups;
};

enum FacetKind : int32_t { kNoFacet = 0, kGirdleFacet = 1, kCrownFacet = 2, kPavilionFacet = 3 };

struct UserCutModel {
    uint8_t mode = 1;  // 1 plane mode, 0 mesh mode
    double referenceDiameter = 1.0;
    double crownBoundary = 0;
    double pavilionBoundary = 0;
    double crownRatio = 0, pavilionRatio = 0, girdleRatio = 0;  // as built
    double reserved[4] = {0, 0, 0, 0};
    std::vector<DEVORU> vertices;
    std::vector<std::vector<int32_t>> faces;  // closed vertex lists
    std::vector<int32_t> crownFacets, pavilionFacets, girdleFacets;
    std::set<int32_t> crownVertices, pavilionVertices, girdleVertices;
    std::vector<int32_t> facetKinds;
    std::vector<std::string> facetNames;
    FacetNamingFrame naming;
};

class USERDIAMOND : public DIAMOND {
public:
    USERDIAMOND();

    int32_t GetTypeCode() const { return 416; }
    int32_t getType() const override { return GetTypeCode(); }
    const char* GetCutName() const { return "User"; }
    const char* GetClassId() const { return "{5700E079-2E26-4C10-A2D1-9EF40B0B555C}"; }

    // Refuses an empty polyhedron and leaves the model unchanged.
    bool BuildFromPolyhedron(const POLYHEDRON* polyhedron, bool planeMode);
    static bool IsClosedConvex(const POLYHEDRON* polyhedron);
    // The own polyhedron from the model, proportions, stretch and corrections.
    void RebuildPolyhedron();
    bool IsValid() const;

    void CopyCutModelTo(USERDIAMOND& other) const;
    std::unique_ptr<USERDIAMOND> Clone() const;
    std::unique_ptr<USERDIAMOND> CloneRebuilt() const;
    // Only into a user diamond; answers 1 when copied.
    int32_t CopyInto(DIAMOND& other) const;

    // The "CUT5" record and its size.
    uint32_t RecordSize() const;
    void WriteRecord(Archive& archive) const;
    // Any of "CUT1" to "CUT5". On failure answers 0 with the stream's error,
    // sets the state to -1 and keeps the model as it was.
    int32_t ReadRecord(Archive& archive, std::string& error);

    bool GetParameter(int32_t code, double& value);
    // Raises a value below the tolerance to it, also in the caller's variable.
    bool SetParameter(int32_t code, double& value);
    bool GetValue(int32_t code, double& out) override { return GetParameter(code, out); }
    bool SetValue(int32_t code, double value) override { return SetParameter(code, value); }

    // Steps of building, open to the tests.
    void ComputeFacetPlanes(std::vector<PLANE>& planes, const std::vector<DEVORU>& vertices,
                            const std::vector<int32_t>& faceList) const;
    void ClassifyFacets(const std::vector<PLANE>& planes);
    void MeasureHeights();
    void MeasureDiameter(const std::vector<DEVORU>& vertices);
    int32_t FindTableFacet(const std::vector<PLANE>& planes) const;
    void Normalize(const std::vector<PLANE>& planes, bool centre);
    void NameFacets(const std::vector<PLANE>& planes);
    void DeriveFacetKinds();
    void MoveTableToSideZero(POLYHEDRON& polyhedron);

    double stretch = 1.0;
    double spare = 0.0;  // parameter code 69700
    double tolerance = 1e-10;
    double girdleAngleTolerance = 10.0;  // degrees
    double tableAngleTolerance = 5.0;    // degrees
    double minEdgeLength = 1e-6;
    double minFacetArea = 1e-5;
    double proportions[7] = {1.0, 1.0, 1.0, 0, 0, 0, 0};
    CStorageDiamondParameters parameters;
    UserCutModel model;
    std::vector<int32_t> sideKinds;
    std::vector<std::string> sideNames;
    std::vector<int32_t> sideSources;
    std::vector<PLANE> facetPlanes;
    std::vector<double> distanceCorrections, polarCorrections, azimuthCorrections;
    CONFORM placement{SPIN(DEVORU(1, 0, 0), 0.0), DEVORU(0, 0, 0), 1.0};
    int32_t state = 0;

private:
    std::vector<int32_t> allFaces() const;
    void rebuildPlaneMode();
    void rebuildMeshMode();
    void copyDiamondValues(USERDIAMOND& other) const;
};

}  // namespace gemrender
