/*
 * Keeps a fixed number of indexed int, double and array values, and hands text reads, model and
 * drawing calls to a wrapped REPORT_DATA. The values live in values_, where the tag of a slot
 * tells its type and whether the table must free it. The setters call freeOwned before they store,
 * and the destructor runs it over all slots, so a block made here is deleted once. An index
 * outside the capacity is refused before values_ is asked.
 */
#include "document/ReportValueTable.h"

#include <algorithm>

// A negative capacity becomes 0 for both members, so inRange refuses every index and the
// destructor loop does not run. The wrapped object is not owned: the destructor leaves it alone,
// and it must live as long as calls are passed on to it.
REPORT_VALUE_TABLE::REPORT_VALUE_TABLE(int capacity, REPORT_DATA* wrapped)
    : wrapped_(wrapped), capacity_(std::max(capacity, 0)), values_(std::max(capacity, 0))
{
}

REPORT_VALUE_TABLE::~REPORT_VALUE_TABLE()
{
    for (int i = 0; i < capacity_; ++i) {
        freeOwned(i);
    }
}

// Only the two mutable tags mark blocks made here with new[]; borrowed blocks and scalars fall to
// default. The slot is cleared after the delete, so no dangling pointer stays if the store that
// follows fails. The index must be in range already, as it is not checked here.
void REPORT_VALUE_TABLE::freeOwned(int index)
{
    switch (values_.tagOf(index)) {
    case VALUE_MUTABLE_INT_PTR: {
        int* block = nullptr;
        values_.getMutableIntPtr(index, block);
        delete[] block;
        values_.clear(index);
        break;
    }
    case VALUE_MUTABLE_DOUBLE_PTR: {
        double* block = nullptr;
        values_.getMutableDoublePtr(index, block);
        delete[] block;
        values_.clear(index);
        break;
    }
    default:
        break;
    }
}

// --- passed on, or nothing ----------------------------------------------------------

bool REPORT_VALUE_TABLE::GetWatermarkText(const char*& text)
{
    // The null test comes first, so without a wrapped object the answer is false and text stays as
    // it was.
    return wrapped_ && wrapped_->GetWatermarkText(text);
}

// The text setters drop their argument, so texts of the wrapped object cannot be changed through
// the table.
void REPORT_VALUE_TABLE::SetWatermarkText(const char*) {}

bool REPORT_VALUE_TABLE::GetModelName(const char*& text)
{
    return wrapped_ && wrapped_->GetModelName(text);
}

void REPORT_VALUE_TABLE::SetModelName(const char*) {}

bool REPORT_VALUE_TABLE::GetExpertName(const char*& text)
{
    return wrapped_ && wrapped_->GetExpertName(text);
}

void REPORT_VALUE_TABLE::SetExpertName(const char*) {}

bool REPORT_VALUE_TABLE::GetReportDate(const char*& text)
{
    return wrapped_ && wrapped_->GetReportDate(text);
}

void REPORT_VALUE_TABLE::SetReportDate(const char*) {}

bool REPORT_VALUE_TABLE::GetRealWeight(const char*& text)
{
    return wrapped_ && wrapped_->GetRealWeight(text);
}

void REPORT_VALUE_TABLE::SetRealWeight(const char*) {}

bool REPORT_VALUE_TABLE::GetStoneID(const char*& text)
{
    return wrapped_ && wrapped_->GetStoneID(text);
}

void REPORT_VALUE_TABLE::SetStoneID(const char*) {}

POLYHEDRON* REPORT_VALUE_TABLE::CreateModelPolyhedron()
{
    return wrapped_ ? wrapped_->CreateModelPolyhedron() : nullptr;
}

void REPORT_VALUE_TABLE::DestroyModelPolyhedron(POLYHEDRON* polyhedron)
{
    if (wrapped_) {
        wrapped_->DestroyModelPolyhedron(polyhedron);
    }
}

void REPORT_VALUE_TABLE::DrawDiamondRefract(REPORT_PICTURE* device, double xOffset, double yOffset, double xScale,
                                            double yScale, POLYHEDRON* diamond, const BASIS& placement)
{
    if (wrapped_) {
        wrapped_->DrawDiamondRefract(device, xOffset, yOffset, xScale, yScale, diamond, placement);
    }
}

bool REPORT_VALUE_TABLE::CalcInitialOrientationBasis(BASIS& out)
{
    return wrapped_ && wrapped_->CalcInitialOrientationBasis(out);
}

POLYHEDRON* REPORT_VALUE_TABLE::buildPolyhedronFromValues()
{
    return nullptr;
}

// --- the values ---------------------------------------------------------------------

bool REPORT_VALUE_TABLE::getIntArray(int index, const int*& data, int& count)
{
    const int* block = nullptr;
    if (!inRange(index) || !values_.getIntPtr(index, block) || !block) {
        return false;
    }
    // The block {3, 10, 20, 30} gives count 3 and data at the 10. data points into the block
    // itself, so for an owned slot it is valid only until the slot is overwritten or the table
    // destroyed.
    count = block[0];
    data = block + 1;
    return true;
}

bool REPORT_VALUE_TABLE::getRealArray(int index, const double*& data, int& count)
{
    const double* block = nullptr;
    if (!inRange(index) || !values_.getDoublePtr(index, block) || !block) {
        return false;
    }
    count = static_cast<int>(block[0]);
    data = block + 1;
    return true;
}

bool REPORT_VALUE_TABLE::getInt(int index, int& value)
{
    if (!inRange(index)) {
        return false;
    }
    int i = 0;
    double d = 0;
    // The cast of a double cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (values_.getInt(index, i)) {
        value = i;
        return true;
    }
    if (values_.getDouble(index, d)) {
        value = static_cast<int>(d);
        return true;
    }
    return false;
}

bool REPORT_VALUE_TABLE::getReal(int index, double& value)
{
    if (!inRange(index)) {
        return false;
    }
    int i = 0;
    double d = 0;
    if (values_.getDouble(index, d)) {
        value = d;
        return true;
    }
    if (values_.getInt(index, i)) {
        value = i;
        return true;
    }
    return false;
}

void REPORT_VALUE_TABLE::setIntArray(int index, const int* data, int count)
{
    if (!inRange(index) || count < 0 || (count > 0 && !data)) {
        return;
    }
    // The copy is made before the old block is freed, since data may come from getIntArray and
    // point into this very slot. The count is widened before 1 is added, so the largest int does
    // not overflow. A count of 0 stores a block with just the count.
    int* block = new int[static_cast<size_t>(count) + 1];
    block[0] = count;
    std::copy(data, data + count, block + 1);
    freeOwned(index);
    // A refused store leaves the block without an owner, so it is deleted here.
    if (!values_.setMutableIntPtr(index, block)) {
        delete[] block;
    }
}

void REPORT_VALUE_TABLE::setRealArray(int index, const double* data, int count)
{
    if (!inRange(index) || count < 0 || (count > 0 && !data)) {
        return;
    }
    double* block = new double[static_cast<size_t>(count) + 1];
    // A double holds an int count exactly, so the cast in getRealArray gets the same number back.
    block[0] = count;
    std::copy(data, data + count, block + 1);
    freeOwned(index);
    if (!values_.setMutableDoublePtr(index, block)) {
        delete[] block;
    }
}

void REPORT_VALUE_TABLE::setInt(int index, int value)
{
    if (!inRange(index)) {
        return;
    }
    // An owned block has to go first, as storing over it would lose the pointer needed to delete
    // it.
    freeOwned(index);
    values_.setInt(index, value);
}

int REPORT_VALUE_TABLE::setReal(int index, double value)
{
    if (!inRange(index)) {
        return 0;
    }
    freeOwned(index);
    return values_.setDouble(index, value) ? 1 : 0;
}

REPORT_VALUE_TABLE* NewReportValueTable(int capacity, REPORT_DATA* wrapped)
{
    return new REPORT_VALUE_TABLE(capacity, wrapped);
}

void ReleaseReportValueTable(REPORT_VALUE_TABLE* table)
{
    delete table;
}
