#pragma once
// The objects of an outside optimiser's exchange file: GA_DIAMOND (the
// stone's polyhedron in a "CUT2" chunk), GA_OPTIONS (a fixed options
// record), GA_PARAMETER (the parameter tables of a PARAMETER_SOURCE), and
// the run-report options of the scanning station with their
// choice lists. The exchange objects are written, never read back.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "document/OptimiserParameterTables.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CALLBACK_LIST;

enum : int {
    GA_DIAMOND_TYPE = 9985,
    GA_DIAMOND_ENCODED_TYPE = 9995,
    GA_OPTIONS_TYPE = 9996,
    GA_PARAMETER_TYPE = 9997,
    // Raised with a null argument whenever a report option changes.
    EVENT_REPORT_OPTIONS = 0x1F11,
};

struct GA_BONE {
    uint16_t vertex[2];
    uint16_t side[2];
};

class KAVEM_API GA_DIAMOND : public OBJECT {
public:
    explicit GA_DIAMOND(bool encoded = false) : OBJECT(0), encoded_(encoded) {}

    // Takes the polyhedron: vertices (x, y, z), bones, and one loop per
    // side with its first index repeated at the end. Sets the body length.
    void setPolyhedron(std::vector<double> vertices, std::vector<GA_BONE> bones,
                       std::vector<std::vector<uint16_t>> loops);
    bool encoded() const { return encoded_; }
    void setEncoded(bool encoded) { encoded_ = encoded; }
    // The bytes of the "CUT2" chunk after its length word.
    uint32_t bodyLength() const { return bodyLength_; }

    int getType() const override;
    const char* getTypeName() const override;
    // bodyLength + 68.
    int getSize(STREAM& stream) override;
    // Reads nothing.
    void read(STREAM& stream) override;
    // u32 416, u32 1, then the chunk; encoded, all after the two words goes
    // through RecordScrambler.
    void write(STREAM& stream) override;

private:
    void writeBody(STREAM& stream) const;

    std::vector<double> vertices_;
    std::vector<GA_BONE> bones_;
    std::vector<std::vector<uint16_t>> loops_;
    uint32_t bodyLength_ = 0;
    bool encoded_;
};

class KAVEM_API GA_OPTIONS : public OBJECT {
public:
    GA_OPTIONS() : OBJECT(0) {}
    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;  // 32
    void read(STREAM& stream) override;    // nothing
    // Always 1, 28, 0, 0, 304, 304, 0, 0 as u32.
    void write(STREAM& stream) override;
};

// The parameter source of an export, over the settings of the marking
// panel: the second settings object is the pointer value of its setting
// 15. Arrays come from the second object's measured-array request, doubles
// and ints from its typed values; texts 4699-4701 are the panel's text
// settings 29-31, 4702 the name of the object the panel refers to, 4703
// the stone id. The setters keep nothing; those of doubles, ints and
// arrays print a trace through the print routine. The settings objects
// stay the caller's and must outlive the source.
class KAVEM_API MARKING_PARAMETER_SOURCE : public PARAMETER_SOURCE {
public:
    // Null texts: none.
    MARKING_PARAMETER_SOURCE(CALLBACK_LIST* settings, const char* objectName, const char* stoneId);

    bool getDoubleArray(int id, int* count, const double** values) override;
    bool getIntArray(int id, int* count, const int32_t** values) override;
    bool getString(int id, const char** text) override;
    bool getDouble(int id, double* value) override;
    bool getInt(int id, int32_t* value) override;
    void setDoubleArray(int id, const double* values, int count) override;
    void setIntArray(int id, const int32_t* values, int count) override;
    void setString(int id, const char* text) override;
    void setDouble(int id, double value) override;
    void setInt(int id, int32_t value) override;

    CALLBACK_LIST* secondSettings() const { return second_; }

private:
    // The second settings object's measured array of the id.
    template <class T>
    bool array(int id, int* count, const T** values);
    static const char* text(const std::string& s, bool held) { return held ? s.c_str() : nullptr; }

    CALLBACK_LIST* settings_;
    CALLBACK_LIST* second_ = nullptr;
    std::string objectName_;
    std::string stoneId_;
    bool hasObjectName_;
    bool hasStoneId_;
};

// The optimiser parameters: the tables of its source (owned), plain or
// through RecordScrambler when encoded. Without a source it stores nothing.
class KAVEM_API GA_PARAMETER : public OBJECT {
public:
    explicit GA_PARAMETER(std::unique_ptr<PARAMETER_SOURCE> source = nullptr, bool encoded = false);

    PARAMETER_SOURCE* source() const { return source_.get(); }
    bool encoded() const { return encoded_; }

    int getType() const override;
    const char* getTypeName() const override;
    // OptimiserParameterTables::size of the source.
    int getSize(STREAM& stream) override;
    // Hands the stored values to the source's setters.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

private:
    std::unique_ptr<PARAMETER_SOURCE> source_;
    bool encoded_;
};

// Registers the three exchange types as written but not read (no
// factory); answers 1.
KAVEM_API int RegisterOptimiserExchangeTypes();

// The run-report options word: bit 0-2 "Report 1".."Report 3", 3 "View",
// 4 "Print", 5 "Save", 6 "Print report when save", 7 "Pear point is down",
// 9 "GIA heights".
KAVEM_API extern uint32_t REPORT_OPTION_FLAGS;
// The check-box callbacks: set or clear one bit (0..31), then raise
// EVENT_REPORT_OPTIONS. Other bits are ignored.
KAVEM_API void SetReportOption(int bit);
KAVEM_API void ClearReportOption(int bit);

struct REPORT_CHOICE_ENTRY {
    int key;
    std::string first;
    std::string second;
    int value;
};

enum : int {
    REPORT_CHOICE_DEFAULT = 0,  // kinds 2..6 have lists of their own
    REPORT_CHOICE_KINDS = 7,
};

// The list of a kind; kinds other than 2..6 use the default list.
KAVEM_API const std::vector<REPORT_CHOICE_ENTRY>& GetReportChoices(int kind);
// The choice callback: removes the entry of key from the kind's list, then
// appends {key, first, second, value} when value is not 0, and raises
// EVENT_REPORT_OPTIONS. Null texts are empty.
KAVEM_API void ChooseReportOption(int kind, int key, const char* first, const char* second, int value);
// Empties every list.
KAVEM_API void ClearReportChoices();
