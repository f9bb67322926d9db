/*
 * Turns the marking panel's fields, check boxes and process values, plus the zoom system's values,
 * into two plain records. Small readers at the top turn a missing or refused value into a
 * fallback, so the two fill functions read without checks of their own. Both leave the record
 * untouched without a panel, and settle which value list to use before reading by id. The scan
 * record's flags are added to those already there; the model record's flags are replaced.
 */
#include "Marking/ScanSettings.h"

#include "Marking/MarkingOutPanel.h"
#include "Marking/ProcessPage.h"
#include "Marking/ProcessValues.h"
#include "Marking/StepMethods.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Device/StationTables.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "scan/ModelBuildSettings.h"
#include "ui/NumberEdit.h"
#include "ui/ValueFields.h"
#include "ui/Widgets.h"

#include <cmath>
#include <numbers>

namespace {

int ScanSettingsInt(COUNTED_CALLBACK_LIST* values, int id, int fallback)
{
    int v = fallback;
    // An answer other than 0 means the read failed; v is then set back, so the fallback holds
    // whatever the call left in it.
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

int ScanSettingsField(MarkingOutPanel* panel, const char* name)
{
    auto* f = dynamic_cast<INT_SLIDER*>(panel->findValueField(name));
    return f ? f->getValue() : 0;
}

double ScanSettingsReal(MarkingOutPanel* panel, const char* name)
{
    auto* f = dynamic_cast<NUMBER_EDIT*>(panel->findValueField(name));
    return f ? f->getValue() : 0.0;
}

bool ScanSettingsChecked(MarkingOutPanel* panel, const char* name)
{
    auto* w = dynamic_cast<WIDGET*>(panel->findControl(name));
    return w && (w->getState() & 1);
}

COUNTED_CALLBACK_LIST* ScanSettingsValues(MarkingOutPanel* panel, COUNTED_CALLBACK_LIST* values)
{
    // A given list replaces the panel's process values whole: an id it refuses gets the fallback,
    // not the panel's value.
    return values ? values : panel->processValues();
}

// A model field's name: the default when it holds an object, else its
// text when that has a character above blank.
std::string ScanSettingsModelName(MarkingOutPanel* panel, const char* field, const char* fallback)
{
    // The object wins over the text: with an object in "simpleObject" the answer is "Simple", and
    // the text is not read.
    if (panel->getFieldObject(field))
        return fallback;
    return DupNameOrDefault(panel->fieldText(field).c_str(), fallback);
}

}  // namespace

int ZoomSystemInt(int id)
{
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
    return zoom ? std::atan2(40.0, zoom->cameraBase) : 0.0;
}

void FillScanSettings(PhotoParameters& record, MarkingOutPanel* panel, int options, COUNTED_CALLBACK_LIST* values)
{
    if (!panel)
        return;
    values = ScanSettingsValues(panel, values);
    // Copies the pointer, so it has to follow the line that picks the list; made earlier it could
    // hold the caller's null.
    const auto set = [values](int id) { return ScanSettingsInt(values, id, 0) != 0; };
    record.photoCount = ScanSettingsField(panel, "photoCount");
    record.contourCount = ScanSettingsField(panel, "contourCount");
    record.setContourName(panel->fieldText("contourObject").c_str());
    GetFrame1Pixels(&record.frameLeft, &record.frameTop, &record.frameRight, &record.frameBottom);
    record.contourLevel = ScanSettingsField(panel, "contourLevel");
    record.captureMode = ScanSettingsInt(values, 5, 4);
    record.reference.set(ProcessPageOf(panel)->background);

    const int kind = ScanSettingsInt(values, 100, 0);
    uint32_t flags = 0;
    flags |= set(80) ? 0x1u : 0;
    flags |= set(95) ? 0x4u : 0;
    flags |= set(101) ? 0x8u : 0;
    // Needs all three: kind 2, value 103 at 0 or unreadable, and value 102 not 0.
    flags |= kind == 2 && ScanSettingsInt(values, 103, 0) == 0 && set(102) ? 0x10u : 0;
    flags |= ZoomSystemInt(98) ? 0x20u : 0;
    flags |= ScanSettingsChecked(panel, "usePhotoLoad") ? 0x2000u : 0;
    flags |= ScanSettingsChecked(panel, "usePhotoSave") ? 0x4000u : 0;
    flags |= ZoomSystemInt(99) ? 0x8000u : 0;
    flags |= set(105) ? 0x10000u : 0;
    flags |= kind == 3 ? 0x60000u : 0;
    // Only adds bits: those already in the record stay, even when their setting is now off.
    record.flags |= flags;

    // The positions of the turn and the angle they cover.
    const bool callerTurn = (options & SCAN_SETTINGS_CALLER_TURN) != 0;
    bool full = callerTurn ? (options & SCAN_SETTINGS_FULL_TURN) != 0 : set(75);
    int n = ScanSettingsInt(values, 114, 100);
    // Only a full turn chosen by value 75 doubles the count, so 100 becomes 200 and the step stays
    // 1.8 degrees; a caller's full turn keeps the count as read.
    if (!callerTurn && full)
        n *= 2;
    switch (ScanSettingsInt(values, 116, 0)) {
    case 1:
        n *= 2;
        break;
    case 2:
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
    // Widens the turn after the count is settled, so 100 positions of a half turn now cover 360
    // degrees at 3.6 each.
    if (ScanSettingsChecked(panel, "useContourUst"))
        full = true;
    if (full)
        range = 2 * pi;
    // A half turn is lengthened by the overlap angle at an unchanged step, rounded to whole
    // positions. With n 100 and a camera base of 400 the step is 1.8 degrees and the overlap 5.71:
    // 185.71 / 1.8 rounds to 103 positions, a range of 185.4 degrees. The test n > 0 keeps the
    // division valid.
    if (!full && n > 0 && !set(83)) {
        const double step = pi / n;
        n = static_cast<int>(std::floor((ScanOverlapAngle() + pi) / step + 0.5));
        range = n * step;
    }
    // Kind 3 uses a fixed pair and drops the count and range worked out above.
    if (kind == 3) {
        record.frameCount = 40;
        record.sweepAngle = 18;
    } else {
        record.frameCount = n;
        record.sweepAngle = range * 57.29577951308232;
    }
}

void FillModelBuildSettings(MODEL_BUILD_SETTINGS& record, MarkingOutPanel* panel, bool plain,
                            COUNTED_CALLBACK_LIST* values)
{
    if (!panel)
        return;
    values = ScanSettingsValues(panel, values);
    const auto set = [values](int id) { return ScanSettingsInt(values, id, 0) != 0; };
    // Gives 1 to 4: value 74 adds 1 and value 75 adds 2, so both set give 4.
    record.modelKind = (set(74) ? 2 : 1) + (set(75) ? 2 : 0);
    record.modelPrecision = ScanSettingsDouble(values, 61, 4.0);
    record.simpleName = ScanSettingsModelName(panel, "simpleObject", "Simple");
    record.middleName = ScanSettingsModelName(panel, "modelObject", "Middle");
    record.complexName = ScanSettingsModelName(panel, "model3Object", "Complex");

    uint32_t flags = plain ? 0 : static_cast<uint32_t>(ScanSettingsField(panel, "modelCorrector"));
    // The mask keeps each value within two bits, so 5 is stored as 1 and cannot spill into other
    // flags.
    const auto bits = [values](int id) { return static_cast<uint32_t>(ScanSettingsInt(values, id, 0)) & 3; };
    flags |= bits(51) << MODEL_BUILD_SETTINGS::MODEL_LEFT_SHIFT;
    flags |= bits(52) << MODEL_BUILD_SETTINGS::MODEL_TOP_SHIFT;
    const bool smooth = set(55);
    if (smooth || !plain)
        flags |= MODEL_BUILD_SETTINGS::MODEL_SMOOTH;
    // Added in exactly the case where the smooth flag is not: plain, with value 55 at 0 or
    // unreadable.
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
    // Three bits wide; an unreadable value 136 counts as 2, not as 0 like the other flag values.
    flags |= (static_cast<uint32_t>(ScanSettingsInt(values, 136, 2)) & 7)
        << MODEL_BUILD_SETTINGS::MODEL_SCAN_MODE_SHIFT;
    if (set(93))
        flags |= MODEL_BUILD_SETTINGS::MODEL_CASCADE;
    record.flags = flags;

    record.simpleSize = ScanSettingsField(panel, "modelSimpleSize");
    record.modelHeight = ScanSettingsReal(panel, "modelHeight");
    record.modelWidth = ScanSettingsReal(panel, "modelWidth");
    record.modelPosX = ScanSettingsReal(panel, "modelPosX");
    record.modelPosY = ScanSettingsReal(panel, "modelPosY");
    record.mediumCount = ScanSettingsDouble(values, 60, 0.1);
    record.mediumPrecision = ScanSettingsDouble(values, 59, 4.0);
    record.simplePrecision = ScanSettingsDouble(values, 1, 4.0);
}

int GetModelBuildSettings(MODEL_BUILD_SETTINGS& record)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        return 0;
    FillModelBuildSettings(record, panel, false);
    return 1;
}
