#include "appraise/GradeRecords.h"

namespace {

// The value at a 1-based position, 0 while the record holds no values.
int ValueAt(const QUALITY_CODES& record, int position)
{
    return record.values() ? record.values()[position - 1] : 0;
}

}  // namespace

QUALITY_CODES* TextGradeRecord::clone() const
{
    return new TextGradeRecord(*this);
}

int TextGradeRecord::value4() const
{
    return ValueAt(*this, 3);
}

int TextGradeRecord::position(int) const
{
    return 0;
}

QUALITY_CODES* LinkedGradeRecord::clone() const
{
    return new LinkedGradeRecord(*this);
}

int LinkedGradeRecord::value4() const
{
    return ValueAt(*this, 4);
}

int LinkedGradeRecord::position(int) const
{
    return 0;
}

QUALITY_CODES* CcfGradeRecord::clone() const
{
    return new CcfGradeRecord(*this);
}

int CcfGradeRecord::position(int key) const
{
    switch (key) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 5:
        return 3;
    case 3:
        return 4;
    case 4:
        return 5;
    default:
        return 0;
    }
}

QUALITY_CODES* CutGradeRecord::clone() const
{
    return new CutGradeRecord(*this);
}

int CutGradeRecord::position(int key) const
{
    return key == 3 ? 1 : key == 4 ? 2 : 0;
}

QUALITY_CODES* MakeGradeRecord(int type)
{
    switch (type) {
    case GRADE_RECORD_TEXT:
        return new TextGradeRecord;
    case GRADE_RECORD_LINKED:
        return new LinkedGradeRecord;
    case GRADE_RECORD_CCF:
        return new CcfGradeRecord;
    case GRADE_RECORD_CUT:
        return new CutGradeRecord;
    default:
        return nullptr;
    }
}
