/*
 * Shows the process-wide appraiser, price list and grade class settings in a block of spins, boxes
 * and two class lists, and writes the user's changes back. The section keeps no copy of the
 * settings: a control's callback casts its void pointer to the section, the handler changes the
 * shared state, and the event raised for that brings back a refresh that rereads it. A refused
 * change raises no event, so its handler refreshes directly to put the old value back. The
 * constructor registers the section for two events and in gSections, and the destructor undoes
 * both before deleting controls.
 */
#include "ui/rough/GradeClassSection.h"
#include "glue_vc/HookTable.h"

#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "document/GradingObject.h"
#include "appraise/ParameterDiscount.h"
#include "Diamond/RoughGroup.h"
#include "glue_vc/Print.h"
#include "mainlib/Events.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/SystemServices.h"
#include "platform/Paths.h"
#include "report/Sounds.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/rough/GradeClasses.h"
#include "ui/diamond/ParameterAppraiserPanel.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"

#include <algorithm>
#include <cstring>

namespace {

// Shared by all sections. While it is null the colour and clarity spins show "n/a" and hold 0.
GRADE_SECTION_CUT_SOURCE gCutSource = nullptr;
// The constructor adds a section and the destructor removes it, so RefreshGradeSectionCuts does
// not reach a deleted one.
std::vector<GRADE_CLASS_SECTION*> gSections;  // the live ones

// Indices into GRADE_CLASS_SECTION::texts, one slot for each spin. A new spin text needs a new
// entry here and a larger array there.
enum : int {
    TEXT_INTERVALS,
    TEXT_APPRAISER,
    TEXT_PRICE_LIST,
    TEXT_CLASS,
    TEXT_COLOUR_1,
    TEXT_COLOUR_2,
    TEXT_CLARITY_1,
    TEXT_CLARITY_2,
};

const char* const kNotAvailable = "n/a";

DIAMOND_PRICE* CutOf(int diamond)
{
    return gCutSource ? gCutSource(diamond) : nullptr;
}

// The callbacks assign the result to a std::string, which must not be given a null pointer.
const char* Or(const char* text)
{
    return text ? text : kNotAvailable;
}

const char* ParameterAppraiserName(int index)
{
    GradingObject* a = ParameterAppraiserAt(index);
    return Or(a ? a->title() : nullptr);
}

// Text callbacks return a pointer into the section's own string, which holds until the same slot
// is written again. Separate slots keep one spin's text from overwriting another's.
const char* IntervalsText(void* data, int value)
{
    auto* s = static_cast<GRADE_CLASS_SECTION*>(data);
    return (s->texts[TEXT_INTERVALS] = ParameterAppraiserName(value)).c_str();
}

const char* AppraiserText(void* data, int value)
{
    auto* s = static_cast<GRADE_CLASS_SECTION*>(data);
    return (s->texts[TEXT_APPRAISER] = ParameterAppraiserName(value)).c_str();
}

const char* PriceListText(void* data, int value)
{
    auto* s = static_cast<GRADE_CLASS_SECTION*>(data);
    DiamondAppraiser* list = DiamondAppraiserAt(value);
    return (s->texts[TEXT_PRICE_LIST] = Or(list ? list->name() : nullptr)).c_str();
}

// The three special choices have fixed words. Other values are one above the appraiser's name
// index, so value 4 shows the name with index 3.
const char* ClassText(void* data, int value)
{
    auto* s = static_cast<GRADE_CLASS_SECTION*>(data);
    const char* shown = nullptr;
    if (value == GRADE_CLASS_FIXED) {
        shown = "Fixed parameters";
    } else if (value == GRADE_CLASS_SELECTED) {
        shown = "Selected";
    } else if (value == GRADE_CLASS_AUTO) {
        shown = "Auto";
    } else {
        shown = Or(GradeClassName(CurrentParameterAppraiser(), value - 1));
    }
    return (s->texts[TEXT_CLASS] = shown).c_str();
}

// The price list's grade text for the cut; "n/a" without either.
const char* GradeText(int grade, int diamond)
{
    DiamondAppraiser* list = CurrentDiamondAppraiser();
    DIAMOND_PRICE* cut = CutOf(diamond);
    const char* text = nullptr;
    if (!list || !cut || !list->gradeText(text, grade, cut)) {
        return kNotAvailable;
    }
    return Or(text);
}

// The spin's own value is ignored: the text is read from the price list and the cut, so a step
// that was refused is never shown as a grade.
template <int Slot, int Grade, int Diamond>
const char* GradeSpinText(void* data, int)
{
    auto* s = static_cast<GRADE_CLASS_SECTION*>(data);
    return (s->texts[Slot] = GradeText(Grade, Diamond)).c_str();
}

// The price list's index of the grade for the cut; 0 when unknown.
int GradeIndex(int grade, int diamond)
{
    DiamondAppraiser* list = CurrentDiamondAppraiser();
    DIAMOND_PRICE* cut = CutOf(diamond);
    int value = 0;
    if (!list || !cut || !list->gradeValue(value, grade, cut)) {
        return 0;
    }
    return value;
}

void SetSpinColours(SPIN_SLIDER* spin, int text, int background)
{
    spin->setColors(text, background, 180, 187);
}

// Enables or disables the field with its bar.
void EnableSpin(SPIN_SLIDER* spin, bool on)
{
    spin->setEnabled(on);
    spin->bar->setEnabled(on);
}

// The range is far wider than any list, so the spin does not limit the choice itself. The change
// handlers clamp, wrap or refuse the value. The callbacks are set before the spin is attached.
SPIN_SLIDER* MakeSpin(EDIT_PANEL* panel, int x, int y, int width, SPIN_TEXT text, GRADE_CLASS_SECTION* section,
                      SLIDER_CALLBACK changed)
{
    auto* spin = new SPIN_SLIDER(panel, x, y, width, 0);
    spin->setRange(-1000000, 1000000);
    spin->setTextCallback(text, section);
    spin->setCallback(changed, section);
    spin->attach();
    return spin;
}

// The toolkit takes plain functions with a void pointer, so each spin gets a small forwarder that
// casts the pointer back to the section given to MakeSpin.
void OnIntervals(void* s)
{
    static_cast<GRADE_CLASS_SECTION*>(s)->intervalsChanged();
}
void OnAppraiser(void* s)
{
    static_cast<GRADE_CLASS_SECTION*>(s)->appraiserChanged();
}
void OnPriceList(void* s)
{
    static_cast<GRADE_CLASS_SECTION*>(s)->priceListChanged();
}
void OnClass(void* s)
{
    static_cast<GRADE_CLASS_SECTION*>(s)->classChanged();
}
// The order here is diamond, then grade, the reverse of GradeSpinText. Both are plain ints, so a
// swap would compile unnoticed.
template <int Diamond, int Grade>
void OnGrade(void* s)
{
    static_cast<GRADE_CLASS_SECTION*>(s)->gradeChanged(Diamond, Grade);
}

// The section argument is not needed, because the option goes to all loaded appraisers.
// AppraisersChanged then refreshes the sections and the diamond entries, so it has to come after
// the setting.
int SafeZoneTicked(void*)
{
    SetSafeZone(true);
    AppraisersChanged();
    return 0;
}
int SafeZoneCleared(void*)
{
    SetSafeZone(false);
    AppraisersChanged();
    return 0;
}
int ExternalSpreadTicked(void*)
{
    SetExternalSpread(true);
    AppraisersChanged();
    return 0;
}
int ExternalSpreadCleared(void*)
{
    SetExternalSpread(false);
    AppraisersChanged();
    return 0;
}

int AppraiserPanelClicked(void*)
{
    OpenParameterAppraiserPanel();
    return 0;
}

// The file is looked up at each click. When it is absent the click only prints an error.
int LimitationsClicked(void*)
{
    const auto file = platform::findDataFile(LIMITATIONS_FILE);
    if (!file) {
        GetErrorPrintFunction()("Cannot find %s\n", LIMITATIONS_FILE);
        return 0;
    }
    ShellOpen(file->c_str());
    return 0;
}

// Serves both ticking and clearing, since firstDiamondBoxesChanged reads the state of all boxes
// anyway.
int FirstBoxChanged(void* s)
{
    static_cast<GRADE_CLASS_SECTION*>(s)->firstDiamondBoxesChanged();
    return 0;
}

// The value is the class number that was given to the radio button when its row was made.
void SecondChosen(void* s, int value)
{
    static_cast<GRADE_CLASS_SECTION*>(s)->secondDiamondChosen(value);
}

// The key is the section itself, as passed to AddEventListener.
void AppraisersEvent(void* key, void*)
{
    static_cast<GRADE_CLASS_SECTION*>(key)->refreshAppraiserSection();
}

void GradeClassEvent(void* key, void*)
{
    static_cast<GRADE_CLASS_SECTION*>(key)->refreshGradeClassSection();
}

// The box's picture state without its callbacks.
void SetChecked(WIDGET* box, bool on)
{
    // The masked flag is turned into a bool before it is compared, since the bit's value need not
    // be 1. A box already in the right state is not redrawn.
    if (((box->flags & WIDGET_PRESSED) != 0) != on) {
        box->setState(on ? WIDGET_PRESSED : 0);
        box->redraw();
    }
}

// The comparison is exact, including case. Empty registry places and appraisers without a title
// are skipped.
bool LoadedAppraiserNamed(const char* name)
{
    for (int i = 0; i < ParameterAppraiserCount(); ++i) {
        GradingObject* a = ParameterAppraiserAt(i);
        if (a && a->title() && std::strcmp(a->title(), name) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Only stores the pointer. Sections already on screen show the new source's cuts at their next
// refresh, which RefreshGradeSectionCuts can start.
void SetGradeSectionCutSource(GRADE_SECTION_CUT_SOURCE source)
{
    gCutSource = source;
}

// The hook's check reports whether a cut source has been set.
const HookEntry kHookGradeSectionCutSource("GradeSectionCutSource", [] { return gCutSource != nullptr; });

GRADE_SECTION_CUT_SOURCE GetGradeSectionCutSource()
{
    return gCutSource;
}

void RefreshGradeSectionCuts()
{
    // Walks a copy, so that gSections may change during a refresh without invalidating the loop.
    for (GRADE_CLASS_SECTION* section : std::vector<GRADE_CLASS_SECTION*>(gSections))
        section->refreshGradeClassSection();
}

// Builds the controls first and refreshes last, because the refresh uses the spins, the boxes and
// both lists without null checks.
GRADE_CLASS_SECTION::GRADE_CLASS_SECTION(EDIT_PANEL* owner) : panel(owner)
{
    DesktopWindow* w = panel->getWindow();
    // The three spin rows are 23 units apart: 252, 275 and 298. Labels sit 2 units lower than
    // their spins.
    const int y0 = GRADE_SECTION_TOP;
    const int y1 = y0 + 23;
    const int y2 = y0 + 46;
    static const char* const kLabels[6] = {"Intervals:", "Appraiser:", "Price list:", "Class:", "Color:", "Clarity:"};
    const int labelX[6] = {8, 8, 8, 256, 256, 256};
    const int labelY[6] = {y0, y1, y2, y0, y1, y2};
    for (int i = 0; i < 6; ++i) {
        labels[i] = new TEXT_LABEL(w, labelX[i], labelY[i] + 2, kLabels[i]);
    }
    intervals = MakeSpin(panel, 76, y0, 154, &IntervalsText, this, &OnIntervals);
    appraiser = MakeSpin(panel, 76, y1, 154, &AppraiserText, this, &OnAppraiser);
    priceList = MakeSpin(panel, 76, y2, 154, &PriceListText, this, &OnPriceList);
    gradeClass = MakeSpin(panel, 308, y0, 180, &ClassText, this, &OnClass);
    colour[0] = MakeSpin(panel, 308, y1, 72, &GradeSpinText<TEXT_COLOUR_1, GRADE_COLOUR, 1>, this, &OnGrade<1, 1>);
    colour[1] = MakeSpin(panel, 416, y1, 72, &GradeSpinText<TEXT_COLOUR_2, GRADE_COLOUR, 2>, this, &OnGrade<2, 1>);
    clarity[0] =
        MakeSpin(panel, 308, y2, 72, &GradeSpinText<TEXT_CLARITY_1, GRADE_CLARITY, 1>, this, &OnGrade<1, 2>);
    clarity[1] =
        MakeSpin(panel, 416, y2, 72, &GradeSpinText<TEXT_CLARITY_2, GRADE_CLARITY, 2>, this, &OnGrade<2, 2>);
    // The second diamond's grades are shown but cannot be stepped. They follow the first diamond
    // through gradeChanged.
    EnableSpin(colour[1], false);
    EnableSpin(clarity[1], false);

    safeZone = new CHECK_BOX(w, 8, GRADE_SECTION_BOXES, &SafeZoneTicked, &SafeZoneCleared, this, "Use Safe Zone");
    appraiserPanelButton = MakeCaptionButton(w, 120, GRADE_SECTION_BOXES - 2, 24, 20, "...",
                                             &AppraiserPanelClicked, this,
                                             "The cells, forbidden values and grid steps of the appraiser");
    externalSpread = new CHECK_BOX(w, 160, GRADE_SECTION_BOXES, &ExternalSpreadTicked, &ExternalSpreadCleared, this,
                                   "Use External Spread");
    // Decided once, at construction. Without the appraiser the pointer stays null, which the
    // destructor's delete accepts.
    if (LoadedAppraiserNamed(LIMITATIONS_APPRAISER)) {
        limitationsButton = MakeCaptionButton(w, 372, GRADE_SECTION_BOXES - 2, 128, 20, "GIA: Limitations",
                                              &LimitationsClicked, this, "The limitations of the appraiser (PDF)");
    }

    firstList = new FRAMED_SCROLL_VIEW(w, 8, GRADE_SECTION_LISTS, 118, 86);
    secondList = new FRAMED_SCROLL_VIEW(w, 128, GRADE_SECTION_LISTS, 118, 86);
    // The lists go on the window before any rows exist, because the row building below checks
    // whether they are attached.
    showClassLists(true);

    AddEventListener(EVENT_APPRAISER_CHANGED, this, &AppraisersEvent);
    AddEventListener(EVENT_GRADE_CLASS_CHANGED, this, &GradeClassEvent);
    gSections.push_back(this);
    refreshAppraiserSection();
}

GRADE_CLASS_SECTION::~GRADE_CLASS_SECTION()
{
    // Listening stops first, so no event can call a refresh on a section whose controls are being
    // deleted.
    RemoveEventListener(EVENT_APPRAISER_CHANGED, this);
    RemoveEventListener(EVENT_GRADE_CLASS_CHANGED, this);
    gSections.erase(std::remove(gSections.begin(), gSections.end(), this), gSections.end());
    // The rows go before the lists, since deleteRows takes each one out of its list.
    deleteRows();
    delete firstList;
    delete secondList;
    delete safeZone;
    delete appraiserPanelButton;
    delete externalSpread;
    delete limitationsButton;
    for (TEXT_LABEL* label : labels) {
        delete label;
    }
    for (SPIN_SLIDER* spin : {intervals, appraiser, priceList, gradeClass, colour[0], colour[1], clarity[0], clarity[1]}) {
        delete spin;
    }
}

// The handler is called from classChanged only, so setting it does not report the class that is
// chosen now.
void GRADE_CLASS_SECTION::setLowerSectionHandler(LOWER_SECTION_HANDLER handler, void* argument)
{
    lowerHandler_ = handler;
    lowerArgument_ = argument;
}

// The frame is a separate widget and has to be attached and detached together with its list.
void GRADE_CLASS_SECTION::showClassLists(bool on)
{
    for (FRAMED_SCROLL_VIEW* list : {firstList, secondList}) {
        if (on) {
            list->attach();
            list->frame()->attach();
        } else {
            list->detach();
            list->frame()->detach();
        }
    }
}

// Each row leaves its list before it is deleted, so the list keeps no pointer to a dead child. The
// vectors are cleared too, because applyRowStates compares their size with the class set.
void GRADE_CLASS_SECTION::deleteRows()
{
    for (CHECK_BOX* box : firstRows) {
        firstList->removeChild(box);
        delete box;
    }
    firstRows.clear();
    for (RADIO_BUTTON* button : secondRows) {
        secondList->removeChild(button);
        delete button;
    }
    secondRows.clear();
}

// Rebuilds the rows from scratch, as another interval appraiser can have other classes. The
// refreshing_ flag makes a nested call of either public refresh return at once, which protects the
// rows while they are being replaced.
void GRADE_CLASS_SECTION::refreshAppraiserSection()
{
    if (refreshing_) {
        return;
    }
    refreshing_ = true;
    deleteRows();
    GradingObject* interval = CurrentParameterAppraiser();
    GRADE_FLAG_TABLE* set = GetGradeClassSet(interval);
    DesktopWindow* w = panel->getWindow();
    int widest = 0;
    // Class 0 gets no row. A set of 5 classes gives rows 1 to 4: "Auto" and the names with index 1
    // to 3.
    const int rows = set ? set->classCount() - 1 : 0;
    for (int i = 1; i <= rows; ++i) {
        const char* label = i == 1 ? "Auto" : Or(GradeClassName(interval, i - 1));
        // Rows 1, 2 and 3 start at 1, 21 and 41 within the list.
        const int top = 1 + GRADE_SECTION_ROW_HEIGHT * (i - 1);
        auto* box = new CHECK_BOX(w, 0, 0, &FirstBoxChanged, &FirstBoxChanged, this, label);
        auto* button = new RADIO_BUTTON(w, &secondGroup, 0, 0, &SecondChosen, this, i, label);
        // The box corners are inclusive, hence the -1: a width of 50 from 2 ends at 51.
        const Gr_box boxAt{2, top, 2 + box->width() - 1, top + box->height() - 1};
        const Gr_box buttonAt{2, top, 2 + button->width() - 1, top + button->height() - 1};
        firstList->addChild(box, &boxAt);
        secondList->addChild(button, &buttonAt);
        // Rows made while the lists are hidden must be taken off the window as well, or they would
        // show without their list.
        if (!firstList->isAttached()) {
            box->detach();
            button->detach();
        }
        firstRows.push_back(box);
        secondRows.push_back(button);
        // Both lists get the same content width, that of the widest row plus a margin of 4.
        widest = std::max({widest, box->width() + 4, button->width() + 4});
    }
    const int height = 2 + GRADE_SECTION_ROW_HEIGHT * rows;
    for (FRAMED_SCROLL_VIEW* list : {firstList, secondList}) {
        list->setContentSize(widest, height);
        if (list->isAttached()) {
            list->layout();
        }
    }
    refreshSpins();
    refreshBoxes();
    refreshGradeSpins();
    // The rows were just created, so their ticks and enabled states have to be set again from the
    // class flags.
    applyRowStates();
    firstList->redrawAll();
    secondList->redrawAll();
    refreshing_ = false;
}

// Keeps the existing rows and updates only what depends on the class and the cuts, which makes it
// the lighter of the two refreshes.
void GRADE_CLASS_SECTION::refreshGradeClassSection()
{
    if (refreshing_) {
        return;
    }
    refreshing_ = true;
    refreshGradeSpins();
    applyRowStates();
    refreshing_ = false;
}

void GRADE_CLASS_SECTION::refreshSpins()
{
    GradingObject* interval = CurrentParameterAppraiser();
    intervals->setValue(CurrentParameterAppraiserIndex());
    SetSpinColours(intervals, HasOptimizationIntervals(interval) ? GRADE_SECTION_TEXT : GRADE_SECTION_WARNING, 180);
    intervals->textBox->redraw();

    appraiser->setValue(IndexOfParameterAppraiser(OptimizationAppraiser()));
    EnableSpin(appraiser, OptimizationAppraiserChoosable());
    appraiser->textBox->redraw();

    DiamondAppraiser* list = CurrentDiamondAppraiser();
    // An index of -1 stands for no price list.
    priceList->setValue(list ? IndexOfDiamondAppraiser(list) : -1);
    int marked = 0;
    // The list is asked without a cut here, so the mark belongs to the list as a whole. A list
    // that does not answer counts as unmarked.
    const bool isMarked = list && list->gradeValue(marked, 37, nullptr) && marked != 0;
    SetSpinColours(priceList, GRADE_SECTION_TEXT, isMarked ? GRADE_SECTION_MARKED : 180);
    priceList->textBox->redraw();
}

void GRADE_CLASS_SECTION::refreshGradeSpins()
{
    const int value = GradeClassValue();
    gradeClass->setValue(value);
    int shade = GRADE_SECTION_WARNING;
    // The variable carries the question in and the answer out: it starts as the class's name index
    // and a successful query replaces it with the colour. For class value 4 the query starts with
    // 3.
    int answer = value - 1;
    if (GradingObject* interval = CurrentParameterAppraiser();
        value >= 2 && interval && interval->query(answer, KIND_COLOUR, nullptr)) {
        shade = answer;
    }
    SetSpinColours(gradeClass, shade, 180);
    gradeClass->textBox->redraw();
    for (int d = 0; d < 2; ++d) {
        // The arrays count from 0, the diamonds from 1.
        colour[d]->setValue(GradeIndex(GRADE_COLOUR, d + 1));
        clarity[d]->setValue(GradeIndex(GRADE_CLARITY, d + 1));
        colour[d]->textBox->redraw();
        clarity[d]->textBox->redraw();
    }
}

void GRADE_CLASS_SECTION::refreshBoxes()
{
    GradingObject* optimisation = OptimizationAppraiser();
    int32_t zone = 0;
    // Whether the option exists and whether it is on are separate facts. An optimisation appraiser
    // that does not answer leaves the box cleared and disabled.
    const bool hasZone = optimisation && optimisation->getOption(&zone, 36);
    SetChecked(safeZone, hasZone && zone != 0);
    safeZone->enable(hasZone);
    // "..." opens only an appraiser that describes its cells.
    appraiserPanelButton->enable(hasZone && ParameterAppraiserDescribed());
    SetChecked(externalSpread, ParameterDiscountSwitch());
}

void GRADE_CLASS_SECTION::applyRowStates()
{
    GRADE_FLAG_TABLE* set = GetGradeClassSet(CurrentParameterAppraiser());
    // The rows may have been built for a set of another size. Their number must be one less than
    // the class count, otherwise the states are left alone until the rows are rebuilt.
    if (!set || set->classCount() != static_cast<int>(firstRows.size()) + 1) {
        return;
    }
    const int v = GradeClassValue();
    for (size_t r = 0; r < firstRows.size(); ++r) {
        const int i = static_cast<int>(r) + 1;
        const int flag = GradeClassFlag(set, i);
        // A single class marks its own row in both lists whatever the flags say: value 3 marks row
        // 3. Under "Selected" the flags decide row by row.
        const bool first = (v > 0 && i == v) || (v == GRADE_CLASS_SELECTED && (flag & GRADE_FIRST_DIAMOND));
        const bool second = (v > 0 && i == v) || (v == GRADE_CLASS_SELECTED && (flag & GRADE_SECOND_DIAMOND));
        SetChecked(firstRows[r], first);
        RADIO_BUTTON* button = secondRows[r];
        // SetChecked changes only the picture, so the group's own selection is updated separately
        // to keep the two in step.
        if (second) {
            secondGroup.select(&button->link);
        } else {
            secondGroup.unselect(&button->link);
        }
        SetChecked(button, second);
        // The rows can be edited only under "Selected". For other choices they merely display the
        // class.
        firstRows[r]->enable(v == GRADE_CLASS_SELECTED);
        button->enable(v == GRADE_CLASS_SELECTED);
    }
}

// On success the appraiser event has already refreshed the section. On failure nothing was raised,
// so the refresh here returns the spin to the current appraiser.
void GRADE_CLASS_SECTION::intervalsChanged()
{
    if (!ChooseIntervalAppraiser(intervals->value)) {
        refreshAppraiserSection();
    }
}

void GRADE_CLASS_SECTION::appraiserChanged()
{
    if (!StepOptimizationAppraiser(appraiser->value)) {
        refreshAppraiserSection();
    }
}

void GRADE_CLASS_SECTION::priceListChanged()
{
    if (!ChoosePriceList(priceList->value)) {
        refreshAppraiserSection();
    }
}

// The value is clamped before it is stored, and the event then writes the clamped value back into
// the spin. The lower section is told before the event goes out.
void GRADE_CLASS_SECTION::classChanged()
{
    const int value = ClampGradeClassValue(gradeClass->value);
    SetGradeClassValue(value);
    if (lowerHandler_) {
        lowerHandler_(lowerArgument_, value == GRADE_CLASS_SELECTED || value == GRADE_CLASS_FIXED);
    }
    RaiseEvent(EVENT_GRADE_CLASS_CHANGED, nullptr);
}

void GRADE_CLASS_SECTION::gradeChanged(int diamond, int grade)
{
    SPIN_SLIDER* spin = grade == GRADE_COLOUR ? colour[diamond - 1] : clarity[diamond - 1];
    const int k = spin->value;
    DiamondAppraiser* list = CurrentDiamondAppraiser();
    DIAMOND_PRICE* cut = CutOf(diamond);
    int count = 0;
    // The order matters: optionCount fills count before k is compared with it, and setGradeValue
    // runs only for a k in range. Grades count from 1, so with 10 options both 0 and 11 are
    // refused.
    bool done = list && cut && list->optionCount(count, grade, cut) && k > 0 && k <= count &&
                list->setGradeValue(k, grade, cut);
    // A change to the first diamond is copied to the second when there is one. The result of that
    // copy does not affect the outcome.
    if (done && diamond == 1) {
        if (DIAMOND_PRICE* other = CutOf(2)) {
            list->setGradeValue(k, grade, other);
        }
    }
    if (!done) {
        PlaySoundSync("System\\Error.wav");
        // Puts the spin back to the grade the price list still holds.
        refreshGradeClassSection();
        return;
    }
    RaiseEvent(EVENT_GRADE_CLASS_CHANGED, nullptr);
}

void GRADE_CLASS_SECTION::firstDiamondBoxesChanged()
{
    GRADE_FLAG_TABLE* set = GetGradeClassSet(CurrentParameterAppraiser());
    for (size_t r = 0; r < firstRows.size(); ++r) {
        const int i = static_cast<int>(r) + 1;
        // Only the first diamond's bit is replaced, so the second diamond's choice in the same
        // flag survives. Without a set the flag reads as 0 and the write is refused.
        const int flag = GradeClassFlag(set, i) & ~GRADE_FIRST_DIAMOND;
        SetGradeClassFlag(set, i, flag | (firstRows[r]->isChecked() ? GRADE_FIRST_DIAMOND : 0));
    }
    RaiseEvent(EVENT_GRADE_CLASS_CHANGED, nullptr);
}

void GRADE_CLASS_SECTION::secondDiamondChosen(int value)
{
    GRADE_FLAG_TABLE* set = GetGradeClassSet(CurrentParameterAppraiser());
    // Runs from class 0, which has no row, so the bit is cleared there too and at most one class
    // keeps it.
    for (int i = 0; set && i < set->classCount(); ++i) {
        SetGradeClassFlag(set, i, (GradeClassFlag(set, i) & ~GRADE_SECOND_DIAMOND) |
                                      (i == value ? GRADE_SECOND_DIAMOND : 0));
    }
    RaiseEvent(EVENT_GRADE_CLASS_CHANGED, nullptr);
}
