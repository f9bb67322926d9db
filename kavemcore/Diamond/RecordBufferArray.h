/*
 * Collects records through the write interface and serves them through the read interface, both
 * from one vector in the order they were added. Because that vector holds the records by value, a
 * pointer from record, or from a record's data, is good only until the next add, which may move
 * them.
 */
#pragma once
// RECORD_BUFFER_ARRAY: calculator-compatible records kept as copies, both
// a sink and a read-only sequence.

#include "KavemApi.h"
#include "document/CalculatorRecordArrays.h"

#include <vector>

class KAVEM_API RECORD_BUFFER_ARRAY : public ITessimorCompatibleRecordArray_Read,
                                      public ITessimorCompatibleRecordArray_Write {
public:
    RECORD_BUFFER_ARRAY() = default;
    virtual ~RECORD_BUFFER_ARRAY() = default;

    bool add(int kind, int length, const void* data) override;
    int count() override;
    CALCULATOR_RECORD* record(int index) override;

private:
    class Record : public CALCULATOR_RECORD {
    public:
        Record(int kind, const void* data, int length);
        virtual ~Record() = default;
        int kind() const override { return kind_; }
        int length() const override { return static_cast<int>(bytes_.size()); }
        const void* data() const override { return bytes_.data(); }

    private:
        int kind_;
        std::vector<unsigned char> bytes_;
    };
    std::vector<Record> records_;
};
