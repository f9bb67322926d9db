/*
 * Finds or creates the record a diamond carries for one appraiser, and reads clarity groups from
 * an appraiser's option queries. GradeRecordOf is the common path: it looks the record up by key,
 * and otherwise builds one, fills it, checks its key and attaches it. The text and CCF helpers
 * supply just the fresh values in their type's order, so those arrays and the positions in the
 * record classes must change together. The group helpers work on linked records that they do not
 * attach to a diamond.
 */
#include "appraise/GradeRecords.h"

#include "document/DiamondPrice.h"
#include "document/DiamondAppraiser.h"

namespace {

// The value at a 1-based position, 0 while the record holds no values.
int ValueAt(const QUALITY_CODES& record, int position)
{
    // The position is not checked against count(); position 4, for instance, reads values()[3].
    return record.values() ? record.values()[position - 1] : 0;
}

}  // namespace

QUALITY_CODES* TextGradeRecord::clone() const
{
    return new TextGradeRecord(*this);
}

int TextGradeRecord::value4() const
{
    // The number is third in this layout, so TextGradeRecordOf must put it at values()[2] for the
    // key check in GradeRecordOf to succeed.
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
    // Keys are not stored in rising order: key 5 sits third and pushes 3 and 4 back by one. Key 4
    // thus reads position 5, where CcfGradeRecordOf puts the number. 0 marks a key without a
    // position.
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

QUALITY_CODES* GradeRecordOf(DIAMOND_PRICE* diamond, int key, int type, const int32_t* fresh)
{
    if (!diamond) {
        return nullptr;
    }
    QUALITY_CODES* record = diamond->findValue(key);
    // A record of another type, or one still without values, falls through and is replaced.
    if (record && record->isType(type) && record->values()) {
        return record;
    }
    record = MakeGradeRecord(type);
    if (!record) {
        return nullptr;
    }
    record->setValues(fresh);
    // Checked before attaching, so a record never ends up on the diamond under a number other than
    // the one asked for. It still belongs to this function here and has to be deleted.
    if (record->value4() != key) {
        delete record;
        return nullptr;
    }
    diamond->attachValue(record);
    return record;
}

QUALITY_CODES* TextGradeRecordOf(DIAMOND_PRICE* diamond, int number)
{
    const int32_t fresh[4] = {4, 4, number, 2};
    return GradeRecordOf(diamond, number, GRADE_RECORD_TEXT, fresh);
}

QUALITY_CODES* CcfGradeRecordOf(DIAMOND_PRICE* diamond, int number, int colour, int clarity, int fluorescence)
{
    const int32_t fresh[5] = {colour, clarity, fluorescence, 2, number};
    return GradeRecordOf(diamond, number, GRADE_RECORD_CCF, fresh);
}

// --- Clarity groups.

void AppraiserGroupRange(DiamondAppraiser* appraiser, int& first, int& last)
{
    first = 0;
    int count = 0;
    // Drops whatever a failed query may have left in count.
    if (!appraiser || !appraiser->optionCount(count, GRADE_CLARITY, nullptr)) {
        count = 0;
    }
    last = count;
}

const char* AppraiserGroupName(DiamondAppraiser* appraiser, int group)
{
    const char* name = nullptr;
    if (!appraiser || !appraiser->optionText(name, GRADE_CLARITY, 1.0, group)) {
        return nullptr;
    }
    return name;
}

int AppraiserDefaultGroup(DiamondAppraiser* appraiser)
{
    if (!appraiser) {
        return 0;
    }
    int count = 0;
    if (appraiser->optionCount(count, GRADE_CLARITY_BOUND, nullptr)) {
        return count;
    }
    count = 0;
    if (appraiser->optionCount(count, GRADE_CLARITY, nullptr)) {
        return count;
    }
    return 0;
}

QUALITY_CODES* MakeDefaultGroupRecord(DiamondAppraiser* appraiser)
{
    if (!appraiser) {
        return nullptr;
    }
    const int32_t group = AppraiserDefaultGroup(appraiser);
    // A default group of 6 gives {6, 6, 6, identifier}. The record is returned unattached, so the
    // caller has to take care of it.
    const int32_t values[4] = {group, group, group, DiamondAppraiserId(*appraiser)};
    QUALITY_CODES* record = MakeGradeRecord(GRADE_RECORD_LINKED);
    record->setValues(values);
    return record;
}

int AppraiserGroupValues(DiamondAppraiser*, QUALITY_CODES* record, int& a, int& b, int& c)
{
    if (!record || !record->isType(GRADE_RECORD_LINKED) || !record->values()) {
        return 0;
    }
    const int32_t* v = record->values();
    a = v[0];
    b = v[1];
    c = v[2];
    return 1;
}

void SetGroupRecordValues(QUALITY_CODES* record, int a, int b, int c)
{
    if (!record || !record->isType(GRADE_RECORD_LINKED)) {
        return;
    }
    // Read before setValues, which replaces all four values, the key included.
    const int32_t key = record->values() ? record->values()[3] : 0;
    const int32_t values[4] = {a, b, c, key};
    record->setValues(values);
}
