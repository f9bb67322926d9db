#pragma once
// PROCESS_VALUES: the numbered settings of the marking panel's process
// (steps, model precisions, contour selection, scanner and laser options,
// file name patterns, holder kind, counters), read and written by id and
// type with listeners told (id, 2) after every accepted change. Stored as
// the 128-byte record "MUI2" and a block of 23 sections.
// PROCESS_VALUES_VIEW adds the three value groups 76-78.
// Main thread only.

#include "KavemApi.h"
#include "document/PropertySet.h"

#include <cstdint>
#include <memory>

class OBJECT;
class STREAM;
struct PROCESS_VALUES_STATE;

class KAVEM_API PROCESS_VALUES : public COUNTED_CALLBACK_LIST {
public:
    // The defaults (reset).
    PROCESS_VALUES();
    // Releases the photo series, the process object and the references.
    ~PROCESS_VALUES() override;

    // The display list (without 55, 76, 77, 78), up to *count ids.
    int listIds(int* ids, int* count) override;
    // Mode 1 fills out and answers 0; other modes and unknown ids answer 1.
    int describe(int id, int mode, PROPERTY_DESCRIPTOR* out) override;
    // 0 on success; 1 for an unknown id or a failed conversion.
    int getValue(int id, int type, void* out) override;
    // 0 when accepted (listeners told); 1 when refused, nothing changed.
    int setValue(int id, int type, const void* in) override;

    // The defaults, then setValue(5, int, 5).
    void reset();
    // setValue(5, int, current 5), then every algorithm panel refreshed.
    void refresh();

    // With part 0 the 128-byte record "MUI2", with part 1 the block of 23
    // sections.
    int recordSize(STREAM& stream, int part);
    // A bad record throws the stream error and changes nothing.
    void readRecord(STREAM& stream, int part);
    void writeRecord(STREAM& stream, int part);

    // The process object (id 157), owned; null when none.
    OBJECT* processObject() const;

private:
    int setOwn(int id, int type, const void* in, int* notifyIds, int& notifyCount);
    std::unique_ptr<PROCESS_VALUES_STATE> s_;
};

// Forwards to its values; getValue of 76, 77, 78 answers a value group
// (a new counted object, one reference the caller's) and listIds gives
// the display list with 55, 76, 77, 78.
class KAVEM_API PROCESS_VALUES_VIEW : public FORWARDING_CALLBACK_LIST {
public:
    explicit PROCESS_VALUES_VIEW(PROCESS_VALUES* values) : FORWARDING_CALLBACK_LIST(values) {}
    int listIds(int* ids, int* count) override;
    int getValue(int id, int type, void* out) override;
};

// A forwarder to the same values that lists only its ids.
class KAVEM_API PROCESS_VALUE_GROUP : public FORWARDING_CALLBACK_LIST {
public:
    PROCESS_VALUE_GROUP(COUNTED_CALLBACK_LIST* values, const int* ids, int count);
    int listIds(int* ids, int* count) override;

private:
    const int* ids_;
    int count_;
};

// Ids of the groups a view answers.
enum : int {
    PROCESS_GROUP_SIMPLE_MODEL = 76,
    PROCESS_GROUP_DRAW_LINE = 77,
    PROCESS_GROUP_AXIS = 78,
};

// The record tags, compared as little-endian integers.
enum : int32_t {
    PROCESS_VALUES_TAG_MUI1 = 0x3149554D,
    PROCESS_VALUES_TAG_MUI2 = 0x3249554D,
};

// Writes up to *count ids of the list (without groups, not 55, 76, 77 and
// 78), *count = the number written; 0, or 1 without count.
KAVEM_API int ListValueIds(const int* list, int n, bool withGroups, int* ids, int* count);
