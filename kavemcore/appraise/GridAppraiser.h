#pragma once
// The grid appraiser: grades a cut diamond by the lattice cell that holds
// its vector of grid parameters (sample points per cutting, diameter range
// and quality, snapped to cells when loaded), and single parameters by
// mass-dependent intervals, the spread (87) as a penalty on the whole
// grade.

#include "KavemApi.h"
#include "document/GradingObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct GridQualityGrid {
    int quality = 0;
    std::vector<std::vector<double>> points;  // one coordinate per grid parameter
    std::vector<std::string> lines;           // per point, with line information only
};

struct GridDiameterRange {
    struct Cell {
        int quality;
        double distance;  // of the point that set it from the cell's centre
    };
    double low = 0;
    double high = 0;
    std::vector<GridQualityGrid> qualityGrids;
    std::vector<int> minIndex, maxIndex, count;
    std::map<std::vector<int>, Cell> cells;
};

struct GridInterval {
    int param;      // index into intervalParams
    int massRange;  // index into massRanges
    int quality;
    double low;
    double high;
};

struct GridCutRecord {
    std::string name;
    std::vector<int> gridParams;
    std::vector<double> steps;    // half a cell per parameter
    std::vector<double> offsets;  // the lattice origin per parameter
    std::vector<double> ranges;   // tolerances of range mode
    std::vector<GridDiameterRange> diameterRanges;
    std::vector<int> intervalParams;
    std::vector<std::pair<double, double>> massRanges;  // carats
    std::vector<GridInterval> intervals;
};

// The record of the neighbour-point kinds: the pairs {quality grid,
// point} are the appraiser's (kind 21 frees them).
struct GRID_NEIGHBOUR_QUERY {
    int32_t maxQuality;
    double threshold;
    int32_t current;
    int32_t count;
    int32_t quality;
    int32_t* pairs;
};

// A cut record of the grid appraiser as a panel sees it. Accessors answer
// 0 for a negative or too large index, 1 otherwise; a range argument is
// checked against the number of diameter ranges (mass ranges for the
// interval accessors) only: the data are the record's.
class KAVEM_API GridRecordDescription {
public:
    virtual const char* name() = 0;
    virtual int diameterRangeCount() = 0;
    // 0: the ranges are diameters in millimetres, not masses.
    virtual int rangesInCarats() = 0;
    virtual int diameterRange(double& low, double& high, int index) = 0;
    virtual int gridParamCount(int range) = 0;
    virtual int gridParam(int& id, int index, int range) = 0;
    virtual int gridRangeAndStep(double& tolerance, double& step, int index, int range) = 0;
    // 1: every tolerance may be changed.
    virtual int gridRangeEditable(int index, int range) = 0;
    virtual int setGridRange(double tolerance, int index, int range) = 0;
    virtual int massRangeCount() = 0;
    virtual int one() = 0;
    virtual int massRange(double& low, double& high, int index) = 0;
    virtual int intervalParamCount(int massRange) = 0;
    virtual int intervalParam(int& id, int index, int massRange) = 0;
    // Print "Not implemented yet.\n" and answer 0.
    virtual int notImplemented1(int a) = 0;
    virtual int notImplemented3(int a, int b, int c) = 0;
    virtual int notImplemented4(int a, int b, int c, int d) = 0;

protected:
    ~GridRecordDescription() = default;
};

// The description of a grid appraiser's lattice (queryExtra kind 35).
class KAVEM_API GridDescription {
public:
    virtual const char* title() = 0;
    virtual int cutRecordCount() = 0;
    // Null outside 0 .. count - 1; owned by the appraiser.
    virtual GridRecordDescription* cutRecord(int i) = 0;
    virtual void reserved() = 0;

protected:
    ~GridDescription() = default;
};

class KAVEM_API GridAppraiser : public GradingObject {
public:
    // A label of a parameter graded by string values: its interval and
    // middle value.
    struct Label {
        std::string text;
        double low, high, middle;
    };
    struct Quality {
        std::string name;
        unsigned char colour;
        double value;
    };

    // id = serial | 0x20000; no qualities until a "[quality]" section.
    GridAppraiser(int serial, const char* title);
    ~GridAppraiser() override;

    int valueText(const char*& out, int kind, DIAMOND_PRICE* diamond) override;
    int query(int& inout, int kind, DIAMOND_PRICE* diamond) override;
    // Kinds 20-23 with a GRID_NEIGHBOUR_QUERY record; kind 35 stores the
    // appraiser's GridDescription into the GridDescription* record (no
    // diamond needed).
    int queryExtra(void* record, int kind, DIAMOND_PRICE* diamond) override;
    int assign(int value, int kind, DIAMOND_PRICE* diamond) override;
    int info(int& inout, int kind, DIAMOND_PRICE* diamond) override;
    int text(const char*& out, int kind, double mass, int value) override;
    double qualityValue(int index) override;
    int id() override { return id_; }
    const char* title() override { return title_.c_str(); }
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return defaultTable_.get(); }
    void* reservedA() override { return nullptr; }
    int reservedB() override { return 1; }
    QUALITY_BOUNDS_TABLE* entryFor(DIAMOND_PRICE*) override { return nullptr; }
    // 32: {id, use}; 33: the use of 87; 36: range mode.
    bool setOption(intptr_t value, int code) override;
    bool getOption(void* out, int code) override;

    // --- Set-up (the loader's).
    void setQualities(std::vector<Quality> qualities) { qualities_ = std::move(qualities); }
    // The record of that name (case-sensitive), appended when new.
    GridCutRecord& record(const std::string& name);
    std::vector<GridCutRecord>& records() { return records_; }
    // Replaces the parameter's labels.
    void setStringValues(int id, std::vector<Label> labels);
    // The parameter's labels; null when it has none.
    const std::vector<Label>* stringValues(int id) const;
    int errorLimit = 5;
    // Snaps every point to its cell (offsets, index ranges, cells) and
    // reports inconsistent data; never fails.
    void buildLattice();

    // --- Reading.
    int qualityCount() const { return static_cast<int>(qualities_.size()); }
    int rangeMode() const { return rangeMode_; }
    bool excluded(int id) const;
    // The grid grade (exact, or range mode); false when it cannot be had.
    bool gridGrade(int& quality, DIAMOND_PRICE* diamond, bool range);
    // The interval grade of one parameter; false when it cannot be had.
    bool intervalGrade(int& quality, int id, DIAMOND_PRICE* diamond);

private:
    struct Located {
        GridCutRecord* record = nullptr;
        GridDiameterRange* range = nullptr;
        std::vector<double> values;
    };
    bool locate(Located& out, DIAMOND_PRICE* diamond);
    // The interval grade b of the record: 0 when one parameter grades 0
    // or none can.
    int recordIntervalGrade(GridCutRecord& record, DIAMOND_PRICE* diamond);
    int cellGrade(const Located& at, bool range) const;
    // The nearest point of the quality grid; -1 when it has none.
    int nearestPoint(const Located& at, int grid) const;
    int direction(int& inout, DIAMOND_PRICE* diamond);
    int improve(DIAMOND_PRICE* diamond);

    int id_;
    std::string title_;
    std::vector<Quality> qualities_;
    std::vector<GridCutRecord> records_;
    std::vector<std::pair<int, std::vector<Label>>> stringValues_;
    std::vector<int> excluded_;
    std::unique_ptr<QUALITY_BOUNDS_TABLE> defaultTable_;
    int rangeMode_ = 1;
    std::string text_;
    class Description;
    std::unique_ptr<Description> description_;
};
