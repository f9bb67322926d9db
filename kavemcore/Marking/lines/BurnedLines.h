#pragma once
// The burned-lines object (type code 1323): the preview's line sets with
// their row states, the darkness index and the marking whose layers cut
// them, stored alone in a project file with the extension .bdl.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "glue_vc/PtrArray.h"

#include <cstdint>
#include <vector>

class MARKING;
class PREVIEW_LINE_SET;
class STREAM;

enum : int { BURNED_LINES_TYPE = 1323 };

// The browser filter of burned-lines files.
KAVEM_API extern const char* const kBurnedLinesFilter;

class KAVEM_API BURNED_LINES : public OBJECT {
public:
    // Empty lists, darkness -1, no marking. With owns the sets and the
    // marking are freed with the object.
    explicit BURNED_LINES(int owns = 1);
    ~BURNED_LINES() override;
    BURNED_LINES(const BURNED_LINES&) = delete;
    BURNED_LINES& operator=(const BURNED_LINES&) = delete;

    int getType() const override;
    // 8 + the section: 8 + per set (name + 8 + 100 per piece) + 4 + the
    // marking's stored size.
    int getSize(STREAM& stream) override;
    // A short or damaged record throws the stream error and leaves the
    // object as it was.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    // Appends the sets (PREVIEW_LINE_SET pointers) and their states in
    // order; sets the darkness.
    void setContent(const PtrArray& sets, const std::vector<uint32_t>& states, int darkness);
    void getContent(PtrArray& sets, std::vector<uint32_t>& states, int& darkness) const;
    void setMarking(MARKING* marking) { marking_ = marking; }
    MARKING* getMarking() const { return marking_; }
    int setCount() const { return sets_.getCount(); }
    PREVIEW_LINE_SET* set(int i) const { return static_cast<PREVIEW_LINE_SET*>(sets_.get(i)); }
    uint32_t state(int i) const { return states_[static_cast<size_t>(i)]; }
    int darkness() const { return darkness_; }

private:
    void freeContent();

    PtrArray sets_;
    std::vector<uint32_t> states_;
    int owns_;
    int darkness_ = -1;
    MARKING* marking_ = nullptr;
};

// Writes the object as a project file; false (the old file kept) when the
// writer failed.
KAVEM_API bool WriteBurnedLinesFile(BURNED_LINES& lines, const char* path);
// Reads the file's burned-lines record into lines; false, with the line
// "Load burned lines: cannot read <path>: <why>" printed, when the file is
// no project, holds no such record or a damaged one.
KAVEM_API bool ReadBurnedLinesFile(const char* path, BURNED_LINES& lines);

KAVEM_API void RegisterBurnedLinesType();
