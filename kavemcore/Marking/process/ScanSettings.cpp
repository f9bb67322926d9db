/*
 * Gathers process values, panel fields and zoom system values into the records that describe a
 * scan and a model build, and implements the level deviation values that go with the latter. Reads
 * pass through small helpers that put a default in place of a list, value or field that does not
 * answer. FillModelBuildSettings gets its level deviation object from MakeLevelDeviationValues,
 * completes it and hands it to the record. In that object, setting value 3 picks a level and
 * recalculates the two current deviations. In the property calls here 0 means success.
 */
#include "Marking/process/ScanSettings.h"

#include "Marking/solution/MarkingHost.h"
#include "ui/toolkit/NamedPanel.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/programs/StepMethods.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Device/StationTables.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "scan/ModelBuildSettings.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace {

int ScanSettingsInt(COUNTED_CALLBACK_LIST* values, int id, int fallback)
{
    int v = fallback;
    // The default is put back after a failed read, so whatever the call left in v does not get
    // through. ScanSettingsDouble does the same.
    if (!values || values->getValue(id, PROPERTY_INT, &v) != 0)
        v = fallback;
    return v;
}

double ScanSettingsDouble(COUNTED_CALLBACK_LIST* values, int id, double fallback)
{
    double v = fallback;
    if (!values || values->getValue(id, PROPERTY_DOUBLE, &v) != 0)
        v = fallback;
    return v;
}

int ScanSettingsField(MARKING_HOST* panel, const char* name)
{
    // A field that exists but is not an INT_SLIDER counts as 0, just like one that is not found.
    auto* f = dynamic_cast<INT_SLIDER*>(panel->hostPanel()->findValueField(name));
    return f ? f->getValue() : 0;
}

double ScanSettingsReal(MARKING_HOST* panel, const char* name)
{
    auto* f = dynamic_cast<NUMBER_EDIT*>(panel->hostPanel()->findValueField(name));
    return f ? f->getValue() : 0.0;
}

bool ScanSettingsChecked(MARKING_HOST* panel, const char* name)
{
    auto* w = dynamic_cast<WIDGET*>(panel->hostPanel()->findControl(name));
    // Bit 0 of the state is the checked mark; the other bits are ignored.
    return w && (w->getState() & 1);
}

COUNTED_CALLBACK_LIST* ScanSettingsValues(MARKING_HOST* panel, COUNTED_CALLBACK_LIST* values)
{
    // The caller's list wins over the panel's. The result may still be null, which the value
    // helpers accept.
    return values ? values : panel->processValues();
}

// A model field's name: the default when it holds an object, else its
// text when that has a character above blank.
std::string ScanSettingsModelName(MARKING_HOST* panel, const char* field, const char* fallback)
{
    if (panel->getFieldObject(field))
        return fallback;
    return DupNameOrDefault(panel->fieldText(field).c_str(), fallback);
}

}  // namespace

int ZoomSystemInt(int id)
{
    // A result of 0 can mean a real zero, no zoom system or a failed read; callers cannot tell
    // them apart. The reference taken for the read is given back before returning.
    int v = 0;
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (!zoom)
        return 0;
    if (zoom->getValue(id, PROPERTY_INT, &v) != 0)
        v = 0;
    zoom->release();
    return v;
}

double ScanOverlapAngle()
{
    const ZOOM_ENTRY* zoom = GetCurrentZoomEntry();
    // The angle is in radians and shrinks as the base grows: a base of 40 gives pi / 4, a base of
    // 400 about 0.0997.
    return zoom ? std::atan2(40.0, zoom->cameraBase) : 0.0;
}

void FillScanSettings(PhotoParameters& record, MARKING_HOST* panel, int options, COUNTED_CALLBACK_LIST* values)
{
    if (!panel)
        return;
    // This has to come before the lambda, which copies the pointer when it is created.
    values = ScanSettingsValues(panel, values);
    const auto set = [values](int id) { return ScanSettingsInt(values, id, 0) != 0; };
    record.photoCount = ScanSettingsField(panel, "photoCount");
    record.contourCount = ScanSettingsField(panel, "contourCount");
    record.setContourName(panel->fieldText("contourObject").c_str());
    GetFrame1Pixels(&record.frameLeft, &record.frameTop, &record.frameRight, &record.frameBottom);
    record.contourLevel = ScanSettingsField(panel, "contourLevel");
    record.captureMode = ScanSettingsInt(values, 5, 4);
    record.reference.set(panel->backgroundImage());

    const int kind = ScanSettingsInt(values, 100, 0);
    uint32_t flags = 0;
    flags |= set(80) ? 0x1u : 0;
    flags |= set(95) ? 0x4u : 0;
    flags |= set(101) ? 0x8u : 0;
    // All three conditions stand before the question mark: the bit needs kind 2, value 103 zero or
    // unreadable, and value 102 set.
    flags |= kind == 2 && ScanSettingsInt(values, 103, 0) == 0 && set(102) ? 0x10u : 0;
    flags |= ZoomSystemInt(98) ? 0x20u : 0;
    flags |= ScanSettingsChecked(panel, "usePhotoLoad") ? 0x2000u : 0;
    flags |= ScanSettingsChecked(panel, "usePhotoSave") ? 0x4000u : 0;
    flags |= ZoomSystemInt(99) ? 0x8000u : 0;
    flags |= set(105) ? 0x10000u : 0;
    flags |= kind == 3 ? 0x60000u : 0;
    // Bits are only added, so flags the caller has already put into the record stay.
    record.flags |= flags;

    // The positions of the turn and the angle they cover.
    const bool callerTurn = (options & SCAN_SETTINGS_CALLER_TURN) != 0;
    // When the caller sets the turn, its option replaces value 75, and the count is not doubled
    // below.
    bool full = callerTurn ? (options & SCAN_SETTINGS_FULL_TURN) != 0 : set(75);
    // The count is meant for half a turn. Doubling it for a full one keeps the step: 100 over pi
    // and 200 over 2 pi are both pi / 100.
    int n = ScanSettingsInt(values, 114, 100);
    if (!callerTurn && full)
        n *= 2;
    switch (ScanSettingsInt(values, 116, 0)) {
    case 1:
        n *= 2;
        break;
    case 2:
        // Integer division: 101 becomes 50.
        n /= 2;
        break;
    case 3:
        n *= 4;
        break;
    default:
        break;
    }
    constexpr double pi = std::numbers::pi;
    double range = pi;
    // Looked at after the doubling, so this box alone widens the range to a full turn without
    // adding positions.
    if (ScanSettingsChecked(panel, "useContourUst"))
        full = true;
    if (full)
        range = 2 * pi;
    // Half a turn is extended by the overlap angle unless value 83 is set; n > 0 guards the
    // division.
    if (!full && n > 0 && !set(83)) {
        const double step = pi / n;
        // The extension is rounded to whole steps and the range rebuilt from them, so the step
        // stays the same. With n = 100 and a base of 400, (0.0997 + pi) / 0.0314 is about 103.17,
        // which gives 103 positions over 185.4 degrees.
        n = static_cast<int>(std::floor((ScanOverlapAngle() + pi) / step + 0.5));
        range = n * step;
    }
    // Kind 3 uses fixed numbers, and the count and range worked out above have no effect on it.
    if (kind == 3) {
        record.frameCount = 40;
        record.sweepAngle = 18;
    } else {
        record.frameCount = n;
        // Radians to degrees: a range of pi is stored as 180.
        record.sweepAngle = range * 57.29577951308232;
    }
}

void FillModelBuildSettings(MODEL_BUILD_SETTINGS& record, MARKING_HOST* panel, bool plain,
                            COUNTED_CALLBACK_LIST* values)
{
    if (!panel)
        return;
    values = ScanSettingsValues(panel, values);
    const auto set = [values](int id) { return ScanSettingsInt(values, id, 0) != 0; };
    // Gives 1 to 4: 1 with neither value set, 2 with only 74, 3 with only 75, 4 with both.
    record.modelKind = (set(74) ? 2 : 1) + (set(75) ? 2 : 0);
    record.modelPrecision = ScanSettingsDouble(values, 61, 4.0);
    record.simpleName = ScanSettingsModelName(panel, "simpleObject", "Simple");
    record.middleName = ScanSettingsModelName(panel, "modelObject", "Middle");
    record.complexName = ScanSettingsModelName(panel, "model3Object", "Complex");

    // The corrector field supplies the starting bits, and everything below is ORed onto them. A
    // plain build starts from 0.
    uint32_t flags = plain ? 0 : static_cast<uint32_t>(ScanSettingsField(panel, "modelCorrector"));
    // The mask keeps each value within two bits, so a 5 counts as 1 and cannot spill into the bits
    // above its place.
    const auto bits = [values](int id) { return static_cast<uint32_t>(ScanSettingsInt(values, id, 0)) & 3; };
    flags |= bits(51) << MODEL_BUILD_SETTINGS::MODEL_LEFT_SHIFT;
    flags |= bits(52) << MODEL_BUILD_SETTINGS::MODEL_TOP_SHIFT;
    const bool smooth = set(55);
    // This test and the next are exact opposites, so one of the two flags is added and not both.
    // Rough needs a plain build with value 55 off.
    if (smooth || !plain)
        flags |= MODEL_BUILD_SETTINGS::MODEL_SMOOTH;
    if (!smooth && plain)
        flags |= MODEL_BUILD_SETTINGS::MODEL_PLAIN_ROUGH;
    if (set(62) && !plain)
        flags |= MODEL_BUILD_SETTINGS::MODEL_THREE_MODELS;
    flags |= bits(53) << MODEL_BUILD_SETTINGS::MODEL_RIGHT_SHIFT;
    flags |= bits(54) << MODEL_BUILD_SETTINGS::MODEL_BOTTOM_SHIFT;
    if (set(91))
        flags |= MODEL_BUILD_SETTINGS::MODEL_CHANGE_SIMPLE;
    if (set(92))
        flags |= MODEL_BUILD_SETTINGS::MODEL_CHANGE_COMPLEX;
    // Three bits, 0 to 7; 2 stands in when value 136 does not answer.
    flags |= (static_cast<uint32_t>(ScanSettingsInt(values, 136, 2)) & 7)
        << MODEL_BUILD_SETTINGS::MODEL_SCAN_MODE_SHIFT;
    if (set(93))
        flags |= MODEL_BUILD_SETTINGS::MODEL_CASCADE;
    // Assigned, not ORed as in FillScanSettings: flags set in the record earlier are lost.
    record.flags = flags;

    record.simpleSize = ScanSettingsField(panel, "modelSimpleSize");
    record.modelHeight = ScanSettingsReal(panel, "modelHeight");
    record.modelWidth = ScanSettingsReal(panel, "modelWidth");
    record.modelPosX = ScanSettingsReal(panel, "modelPosX");
    record.modelPosY = ScanSettingsReal(panel, "modelPosY");
    record.mediumCount = ScanSettingsDouble(values, 60, 0.1);
    record.mediumPrecision = ScanSettingsDouble(values, 59, 4.0);
    record.simplePrecision = ScanSettingsDouble(values, 1, 4.0);

    // The object arrives with one reference already counted. Values 29 and 30 are added before the
    // record gets it.
    LEVEL_DEVIATION_VALUES* levels = MakeLevelDeviationValues(values);
    int left = 0, top = 0, right = 0, bottom = 0;
    GetFrame3Pixels(&left, &top, &right, &bottom);
    // Only the bottom edge is used; a bottom of 480 gives 31.
    const int32_t height = 511 - bottom;
    levels->setValue(29, PROPERTY_INT, &height);
    // Value 30 is option bit 2, which MakeLevelDeviationValues leaves clear, so it is set from the
    // panel here.
    const int32_t convex = ScanSettingsChecked(panel, "useConvexMethods") ? 1 : 0;
    levels->setValue(30, PROPERTY_BOOL, &convex);
    record.setLevelDeviation(levels);
}

int GetModelBuildSettings(MODEL_BUILD_SETTINGS& record)
{
    MARKING_HOST* panel = GetMarkingHost();
    if (!panel)
        return 0;
    // The values default to the panel's own process values. Without a marking host the record is
    // left untouched and the answer is 0.
    FillModelBuildSettings(record, panel, false);
    return 1;
}

// ---- Level deviation values ---------------------------------------------------------------

namespace {

// Only ids 1 to 12 are listed. The others that getValue knows, such as 29 or 53, have to be asked
// for by number.
constexpr int kLevelDeviationIds[] = {3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Option bit of an id (bits 0-5 and 8); -1 for none.
int LevelDeviationBit(int id)
{
    // Bits 6 and 7 have no id of their own because together they hold value 55 as a number from 0
    // to 2.
    switch (id) {
    case 12:
        return 0;
    case 28:
        return 1;
    case 30:
        return 2;
    case 50:
        return 3;
    case 51:
        return 4;
    case 52:
        return 5;
    case 91:
        return 8;
    default:
        return -1;
    }
}

}  // namespace

int LEVEL_DEVIATION_VALUES::listIds(int* ids, int* count)
{
    return ListValueIds(kLevelDeviationIds, static_cast<int>(std::size(kLevelDeviationIds)), true, ids, count);
}

int LEVEL_DEVIATION_VALUES::describe(int id, int kind, PROPERTY_DESCRIPTOR* out)
{
    // Ids that can be read but have no descriptor, such as 4, also answer 1.
    if (kind != 1 || !out)
        return 1;
    switch (id) {
    case 1:
        *out = {1, "Deviation (max), mm", PROPERTY_FLOAT, 3, 3};
        return 0;
    case 2:
        *out = {2, "Deviation (vol), mm", PROPERTY_FLOAT, 3, 3};
        return 0;
    case 3:
        *out = {3, "Current level", PROPERTY_INT, 2, 0};
        return 0;
    case 12:
        *out = {12, "Юстировка системы", PROPERTY_BOOL, 1, 0};
        return 0;
    default:
        return 1;
    }
}

int LEVEL_DEVIATION_VALUES::getValue(int id, int type, void* out)
{
    // The conversion's own answer is returned, so a type it cannot deliver is reported to the
    // caller as a failure.
    const auto real = [&](double v) { return ConvertPropertyValue(out, type, &v, PROPERTY_DOUBLE); };
    const auto whole = [&](int32_t v) { return ConvertPropertyValue(out, type, &v, PROPERTY_INT); };
    // Option ids are settled here first, which is why the switch has no cases for them.
    if (const int bit = LevelDeviationBit(id); bit >= 0) {
        const int32_t on = (options >> bit) & 1;
        return ConvertPropertyValue(out, type, &on, PROPERTY_BOOL);
    }
    switch (id) {
    case 1:
        return real(deviationMax);
    case 2:
        return real(deviationVol);
    case 3:
        return whole(level);
    case 4:
        return whole(firstLevel);
    case 5:
        return real(firstMax);
    case 6:
        return real(firstVol);
    case 7:
        return whole(lastLevel);
    case 8:
        return real(lastMax);
    case 9:
        return real(lastVol);
    case 10:
        return real(convex);
    case 11:
        return real(magnifier);
    case 29:
        return whole(extra29);
    case 53:
        return whole(cuttingType);
    case 54: {
        void* p = reinterpret_cast<void*>(object54);
        return ConvertPropertyValue(out, type, &p, PROPERTY_POINTER);
    }
    case 55:
        return whole(static_cast<int32_t>((options >> 6) & 3));
    case 56:
        return whole(reportType);
    default:
        return 1;
    }
}

int LEVEL_DEVIATION_VALUES::setValue(int id, int type, const void* in)
{
    if (!in)
        return 1;
    int32_t v = 0;
    if (id == 54) {
        void* p = nullptr;
        if (ConvertPropertyValue(&p, PROPERTY_POINTER, in, type) != 0)
            return 1;
        // The pointer is kept as a plain integer and no reference is taken on it here.
        object54 = reinterpret_cast<intptr_t>(p);
    } else if (const int bit = LevelDeviationBit(id); bit >= 0 && id != 12) {
        if (ConvertPropertyValue(&v, PROPERTY_BOOL, in, type) != 0)
            return 1;
        options = v ? options | (1u << bit) : options & ~(1u << bit);
    } else {
        if (ConvertPropertyValue(&v, PROPERTY_INT, in, type) != 0)
            return 1;
        switch (id) {
        case 3:
            setLevel(v);
            // The level decides values 1 and 2, so their listeners are told as well, after
            // setLevel has stored the new numbers. Value 3 itself is announced at the end.
            notify(1, 2);
            notify(2, 2);
            break;
        case 4:
            // Only the bound changes here and in case 7; the current deviations stay as they are
            // until a level is set again.
            firstLevel = v;
            break;
        case 7:
            lastLevel = v;
            break;
        case 29:
            extra29 = v;
            break;
        case 53:
            cuttingType = v;
            break;
        case 55:
            // Two bits could hold a 3, but it is refused. Both bits are cleared before the new
            // number goes in, so 1 gives 0x40 and 2 gives 0x80.
            if (v < 0 || v > 2)
                return 1;
            options = (options & ~0xC0u) | static_cast<uint32_t>(v) << 6;
            break;
        case 56:
            reportType = v;
            break;
        default:
            return 1;
        }
    }
    // Reached only after a successful change; a failed conversion or a refused id returns earlier
    // and nobody is notified.
    notify(id, 2);
    return 0;
}

void LEVEL_DEVIATION_VALUES::setLevel(int value)
{
    level = value;
    // The first level is the upper bound and the last level the lower one, both included. Outside
    // them the deviations are 0.
    if (value < lastLevel || value > firstLevel) {
        deviationMax = deviationVol = 0;
    } else if (lastLevel != firstLevel) {
        // Linear between the bounds: with first level 100 at 0.02 and last level 20 at 0.10, level
        // 60 gives t = -40 / -80 = 0.5 and a maximum of 0.06. The cast keeps the division from
        // being a whole-number one.
        const double t = static_cast<double>(value - firstLevel) / (lastLevel - firstLevel);
        deviationMax = firstMax + t * (lastMax - firstMax);
        deviationVol = firstVol + t * (lastVol - firstVol);
    } else {
        // With equal bounds the division above would be by zero, so the last level's numbers are
        // taken.
        deviationMax = lastMax;
        deviationVol = lastVol;
    }
}

// A null list is accepted and leaves the defaults. The caller receives the object with one
// reference and has to account for it.
LEVEL_DEVIATION_VALUES* MakeLevelDeviationValues(COUNTED_CALLBACK_LIST* values)
{
    auto* d = new LEVEL_DEVIATION_VALUES;
    d->addRef();
    // Unlike ScanSettingsInt this tells an unreadable value from a zero, which the choice on value
    // 75 below needs.
    const auto readable = [values](int id, int& out) {
        return values && values->getValue(id, PROPERTY_INT, &out) == 0;
    };
    const auto on = [&](int id) {
        int v = 0;
        return readable(id, v) && v != 0;
    };
    d->firstLevel = ScanSettingsInt(values, 66, 0);
    d->firstMax = ScanSettingsDouble(values, 67, 0);
    d->firstVol = ScanSettingsDouble(values, 68, 0);
    d->lastLevel = ScanSettingsInt(values, 63, 0);
    d->lastMax = ScanSettingsDouble(values, 64, 0);
    d->lastVol = ScanSettingsDouble(values, 65, 0);
    d->convex = ScanSettingsDouble(values, 69, 0.1);
    d->magnifier = ScanSettingsDouble(values, 70, 1.01);
    uint32_t options = 0;
    options |= on(71) ? 1u : 0;
    options |= on(73) ? 2u : 0;
    options |= on(95) ? 8u : 0;
    options |= on(96) ? 0x10u : 0;
    options |= on(98) ? 0x20u : 0;
    if (on(117)) {
        int full = 0;
        // Fills the two bits of value 55: it reads 1 when value 75 is set or unreadable, 2 when 75
        // is a readable zero, and 0 when 117 is off.
        options |= (!readable(75, full) || full) ? 0x40u : 0x80u;
    }
    // Taken from the zoom system and not from the list, so it can be set even when values is null.
    options |= ZoomSystemInt(135) ? 0x100u : 0;
    d->options = options;
    d->cuttingType = ScanSettingsInt(values, 112, 1);
    void* object = nullptr;
    if (!values || values->getValue(119, PROPERTY_POINTER, &object) != 0)
        object = nullptr;
    d->object54 = reinterpret_cast<intptr_t>(object);
    d->reportType = ScanSettingsInt(values, 113, 0);
    const int32_t zero = 0;
    // Goes through setValue so that the deviations are calculated too, and therefore has to follow
    // the loading of both bounds. With bounds 100 and 20, level 0 lies outside and both deviations
    // start at 0.
    d->setValue(3, PROPERTY_INT, &zero);
    return d;
}
