/*
 * Tunes one motor by editing its property set and, from two of the pages, by moving it and reading
 * its encoder. An edited field writes to the set; a change the set announces reaches
 * MotorTuneHeard, and the page's update puts the stored value into its fields. update is also
 * called directly when a write is refused, so the field falls back to what is stored. An answer to
 * a question comes back as a callback, carried by a QuestionCall that lives until the box closes.
 * OpenMotorTunePanel builds the panel first and then announces the ids, which fills the fields.
 */
#include "ui/station/MotorTunePanel.h"

#include "Device/MotorDriver.h"
#include "Device/MotorTune.h"
#include "Device/MotorValues.h"
#include "Device/PanelPositions.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <mutex>

namespace {

// floor (x + 0.5), as the driver's steps.
int MotorTuneSteps(double x)
{
    // Halves go up for both signs: 2.5 gives 3 and -2.5 gives -2. The limits of 2,000,000,000 keep
    // the conversion to int in range, where a larger double would be undefined behaviour.
    const double r = std::floor(x + 0.5);
    return r > 2e9 ? 2000000000 : r < -2e9 ? -2000000000 : static_cast<int>(r);
}

// B (id 4): 1 when unreadable or nearly 0.
double MotorTuneStepDegrees(PROPERTY_SET* values)
{
    const double b = MotorValueDouble(values, TMJ_ConverterB, 1.0);
    return std::fabs(b) < 1e-6 ? 1.0 : b;
}

bool MotorTuneWrite(PROPERTY_SET* values, int id, double value)
{
    // The type the set itself reports wins over the id's usual one, so an id held as an integer
    // gets 12.6 as 13 and one held as a double gets it unrounded.
    int type = MotorValueType(id);
    PROPERTY_DESCRIPTOR d;
    if (values && values->describe(id, 1, &d) == 0)
        type = d.type;
    return type == PROPERTY_INT ? SetMotorValueInt(values, id, MotorTuneSteps(value))
                                : SetMotorValueDouble(values, id, value);
}

void MotorTuneHeard(void* page, int id, int kind)
{
    if (kind == 2)
        static_cast<MOTOR_TUNE_PAGE*>(page)->update(id);
}

void BoundChanged(void* argument)
{
    auto* b = static_cast<MOTOR_TUNE_PAGE::BINDING*>(argument);
    if (!MotorTuneWrite(b->page->values, b->id, b->field->getValue()))
        b->page->update(b->id);
}

// "Number of steps for encoder": id 16, and id 14 per degree with its sign.
void EncoderCountsChanged(MOTOR_TUNE_PAGE* page, NUMBER_EDIT* field)
{
    const double x = field->getValue();
    PROPERTY_SET* values = page->values;
    // Written as a negated >= so that NaN is turned away together with 0 and negative counts.
    if (!(x >= 1e-6) || !MotorTuneWrite(values, TMJ_MSCConverterD, x)) {
        page->update(TMJ_MSCConverterD);
        return;
    }
    // Id 14 keeps its sign, which stands for the direction quarterTest found: with -5 stored,
    // entering 2048 gives -2048 / 360, about -5.689.
    const double old = MotorValueDouble(values, TMJ_MSCConverterB, 1.0);
    SetMotorValueDouble(values, TMJ_MSCConverterB, (old < 0 ? -x : x) / 360);
}

// What one question box carries. The shared link stands in for a panel pointer, because the box
// can still be open when the panel goes.
struct QuestionCall {
    std::shared_ptr<TUNE_LINK> link;
    void (*first)(MOTOR_TUNE_PANEL*);
    void (*second)(MOTOR_TUNE_PANEL*);
};

// A null answer means the button has nothing to do, as with "OK" after the quarter test. call is
// not deleted here but by the box's closeCallback.
void RunAnswer(QuestionCall* call, void (*answer)(MOTOR_TUNE_PANEL*))
{
    if (answer)
        WithTunePanel(*call->link, [answer](TUNE_PANEL* p) { answer(static_cast<MOTOR_TUNE_PANEL*>(p)); });
}

const char kRotateQuestion[] = "For finding zero-position of encoder you need\nrotate on 360 degrees at least one "
                               "time.\nPlease, select rotation angle.\n";
const char kClockwiseQuestion[] = "Rotate motor in clockwise direction.\nPress 'OK' if motor was rotated in clockwise "
                                  "direction.\nPress 'Revert' for changing 'Converter' and 'WorkArea' parameters "
                                  "and try again.\n\n";

const char* const kStepModes[] = {"Step", "Halfstep", "MicroStep", "Reserved", nullptr};
const char* const kCheckPoints[] = {"Left", "Right", nullptr};

}  // namespace

PROPERTY_SET* StandbyMotorValues()
{
    // One set for the whole process, made on first use; panels opened without a set share it, so
    // what is entered in one is there in the next. The extra reference keeps the count above 0
    // when the last panel releases its own.
    static std::once_flag made;
    static PROPERTY_SET* standby = nullptr;
    std::call_once(made, [] {
        standby = new PROPERTY_SET();
        standby->addRef();  // the process's
        standby->addInt(TMJ_MotorId, "TMJ_MotorId", 0);
        standby->addDouble(TMJ_ConverterA, "TMJ_ConverterA", 3, 0.0);
        standby->addDouble(TMJ_ConverterB, "TMJ_ConverterB", 3, 0.0);
        standby->addDouble(TMJ_ConverterC, "TMJ_ConverterC", 3, 0.0);
        standby->addInt(TMJ_WorkAreaFrom, "TMJ_WorkAreaFrom", 0);
        standby->addInt(TMJ_WorkAreaCenter, "TMJ_WorkAreaCenter", 0);
        standby->addInt(TMJ_WorkAreaTo, "TMJ_WorkAreaTo", 0);
        standby->addInt(TMJ_MSCConverterD, "TMJ_MSCConverterD", 2048);
    });
    return standby;
}

// ---- The page ------------------------------------------------------------

MOTOR_TUNE_PAGE::MOTOR_TUNE_PAGE(MOTOR_TUNE_PANEL* panel, PROPERTY_SET* values) : panel(panel), values(values)
{
    // The page holds its own reference and is called back by address, so the destructor first ends
    // the notices and then releases: a set outliving the page would otherwise call into freed
    // memory.
    values->addRef();
    values->advise(&MotorTuneHeard, this);
}

MOTOR_TUNE_PAGE::~MOTOR_TUNE_PAGE()
{
    values->unadvise(&MotorTuneHeard, this);
    values->release();
}

void MOTOR_TUNE_PAGE::update(int id)
{
    for (const auto& b : bindings_)
        if (b->id == id)
            show(b->field, id);
}

NUMBER_EDIT* MOTOR_TUNE_PAGE::addField(const char* name, int x, int y, int decimals, void (*changed)(void*),
                                       void* argument)
{
    auto* field = new NUMBER_EDIT(panel, x, y, 64);
    field->setDecimals(decimals);
    if (changed)
        field->setChangeCallback(changed, argument);
    field->attach();
    panel->addValueField(field, name);
    return field;
}

NUMBER_EDIT* MOTOR_TUNE_PAGE::addBoundField(const char* name, int x, int y, int decimals, int id)
{
    // Bindings are allocated one by one because the field's callback keeps the address of its
    // BINDING; stored by value, they would move when the vector grows. The field is null until
    // addField returns, which show allows for.
    bindings_.push_back(std::make_unique<BINDING>(BINDING{this, nullptr, id}));
    BINDING* b = bindings_.back().get();
    b->field = addField(name, x, y, decimals, &BoundChanged, b);
    return b->field;
}

NUMBER_EDIT* MOTOR_TUNE_PAGE::addCountsField(const char* name, int x, int y)
{
    bindings_.push_back(std::make_unique<BINDING>(BINDING{this, nullptr, TMJ_MSCConverterD}));
    BINDING* b = bindings_.back().get();
    b->field = addField(
        name, x, y, 0,
        [](void* argument) {
            auto* bound = static_cast<BINDING*>(argument);
            EncoderCountsChanged(bound->page, bound->field);
        },
        b);
    return b->field;
}

void MOTOR_TUNE_PAGE::addLabel(const char* name, const char* text, int x, int y)
{
    auto* label = new TEXT_LABEL(panel->getWindow(), x, y, text);
    label->attach();
    panel->addControl(label, name);
}

BUTTON* MOTOR_TUNE_PAGE::addButton(const char* name, const char* text, int x, int y, int width, int height,
                                   int (*click)(void*))
{
    auto* b = new BUTTON(panel->getWindow(), x, y, width, height, nullptr, click, this);
    b->setText(text);
    b->attach();
    panel->addControl(b, name);
    return b;
}

CHECK_BOX* MOTOR_TUNE_PAGE::addCheckBox(const char* name, const char* text, int x, int y)
{
    auto* c = new CHECK_BOX(panel->getWindow(), x, y, nullptr, nullptr, this, text);
    c->attach();
    panel->addControl(c, name);
    return c;
}

void MOTOR_TUNE_PAGE::show(NUMBER_EDIT* field, int id)
{
    if (field)
        field->setValue(MotorValueDouble(values, id, 0.0));
}

int MOTOR_TUNE_PAGE::motorId() { return MotorValueInt(values, TMJ_MotorId, 0); }

// ---- Start ---------------------------------------------------------------

MOTOR_START_PAGE::MOTOR_START_PAGE(MOTOR_TUNE_PANEL* panel, PROPERTY_SET* values) : MOTOR_TUNE_PAGE(panel, values)
{
    addLabel("start_s_MotorN", "Number of steps for motor", 8, 30);
    motorSteps = addField(
        "start_MotorN", 264, 28, 0,
        [](void* p) {
            auto* page = static_cast<MOTOR_START_PAGE*>(p);
            // The field shows steps per turn while the set stores degrees per step, so 400 is
            // written as 360 / 400 = 0.9. The sign of the stored B is kept: -1.8 with 400 entered
            // becomes -0.9.
            const double x = page->motorSteps->getValue();
            const double b = MotorValueDouble(page->values, TMJ_ConverterB, 1.0);
            if (!(x >= 1e-6) || !SetMotorValueDouble(page->values, TMJ_ConverterB, (b >= 0 ? 360 : -360) / x))
                page->update(TMJ_ConverterB);
        },
        this);
    addLabel("start_s_EncoderN", "Number of steps for encoder", 8, 52);
    encoderSteps = addCountsField("start_EncoderN", 264, 50);
    auto* image = new BITMAP_CONTROL(panel->getWindow(), 8, 72, 200, 144);
    image->flags |= WIDGET_IGNORE_PRESS;
    if (panel->picture)
        image->setPictureFile(panel->picture, 0, 0, 0);
    image->attach();
    panel->addControl(image, "start_Image");
    addLabel("start_s_mesage1", "Rotate in", 272, 76);
    addLabel("start_s_mesage2", "clockwise", 272, 96);
    addLabel("start_s_mesage3", "direction", 272, 116);
    addButton("start_Rotate", "Rotate", 216, 142, 112, 48, [](void* p) {
        static_cast<MOTOR_START_PAGE*>(p)->onRotate();
        return 1;
    });
}

void MOTOR_START_PAGE::update(int id)
{
    if (id == TMJ_ConverterB) {
        const double b = MotorValueDouble(values, TMJ_ConverterB, 0.0);
        // The inverse of the edit, without the sign: -0.9 shows as 400. A B near 0 shows 360,
        // which agrees with the 1 degree per step MotorTuneStepDegrees uses in that case.
        motorSteps->setValue(std::fabs(b) < 1e-6 ? 360.0 : 360.0 / std::fabs(b));
    } else {
        MOTOR_TUNE_PAGE::update(id);
    }
}

void MOTOR_START_PAGE::onRotate()
{
    // turned is set by the whole turn alone, so after "Run 90" the question comes again, and after
    // "Run 360" a press goes straight to the quarter test.
    if (turned) {
        quarterTest();
        return;
    }
    panel->ask(
        kRotateQuestion, "Run 360", [](MOTOR_TUNE_PANEL* p) { p->start->runWholeTurn(); }, "Run 90",
        [](MOTOR_TUNE_PANEL* p) { p->start->quarterTest(); });
}

void MOTOR_START_PAGE::runWholeTurn()
{
    turned = true;
    DriverStep(motorId(), MotorTuneSteps(panel->sign * 360 / MotorTuneStepDegrees(values)), true);
    quarterTest();
}

// Finds the encoder's direction: turns the motor 90 degrees in four moves, lets each vote by
// whether the count rose or fell, and stores the counts per degree with the resulting sign.
void MOTOR_START_PAGE::quarterTest()
{
    const int id = motorId();
    const double b = MotorTuneStepDegrees(values);
    int n = MotorValueInt(values, TMJ_MSCConverterD, 360);
    if (n < 1)
        n = 360;
    const int steps = MotorTuneSteps(panel->sign * 90 / b);
    // Integer division drops the rest, so the fourth move makes it up: 101 steps run as 25, 25, 25
    // and 26, and the sum is exact for negative steps as well.
    const int quarter = steps / 4;
    int count = 0;
    int last = DriverEncoder(id);
    for (int move : {quarter, quarter, quarter, steps - 3 * quarter}) {
        DriverStep(id, move, true);
        const int now = DriverEncoder(id);
        // Four small moves rather than one, so that a count wrapping round within the turn spoils
        // one vote: three against one still gives 2. An unchanged reading counts as a rise.
        count += now < last ? -1 : 1;
        last = now;
    }
    const double perDegree = n / 360.0;
    // Positive when degrees and count run the same way. For the axis, sign -1 with four falling
    // readings gives -90 x -4 = 360, so 2048 counts per turn are stored as about 5.689; rising
    // readings would store -5.689.
    SetMotorValueDouble(values, TMJ_MSCConverterB, panel->sign * 90.0 * count >= 0 ? perDegree : -perDegree);
    panel->ask(kClockwiseQuestion, "OK", nullptr, "Revert", [](MOTOR_TUNE_PANEL* p) { p->start->revert(); });
}

// Used when the motor turned the wrong way: reversing B makes the same degrees take steps of the
// other sign, and quarterTest then repeats the turn and the question.
void MOTOR_START_PAGE::revert()
{
    const double a = MotorValueDouble(values, TMJ_ConverterA, 0.0);
    const double b = MotorValueDouble(values, TMJ_ConverterB, 1.0);
    const double c = MotorValueDouble(values, TMJ_ConverterC, 0.0);
    SetMotorValueDouble(values, TMJ_ConverterA, -a);
    SetMotorValueDouble(values, TMJ_ConverterB, -b);
    SetMotorValueDouble(values, TMJ_ConverterC, -c);
    // All three are read before the first of them is written, because the ends change places as
    // well as signs. 100 to 300 becomes -300 to -100; with A and C 0 and B going from 0.9 to -0.9,
    // both mean 90 to 270 degrees.
    const double from = MotorValueDouble(values, TMJ_WorkAreaFrom, 0.0);
    const double center = MotorValueDouble(values, TMJ_WorkAreaCenter, 0.0);
    const double to = MotorValueDouble(values, TMJ_WorkAreaTo, 0.0);
    MotorTuneWrite(values, TMJ_WorkAreaFrom, -to);
    MotorTuneWrite(values, TMJ_WorkAreaCenter, -center);
    MotorTuneWrite(values, TMJ_WorkAreaTo, -from);
    quarterTest();
}

// ---- Position ------------------------------------------------------------

double ZeroPositionTurn(double zero, double current)
{
    // The turn is taken the short way round: zero 100 and current 250 give t = -350, and t + 360 =
    // 10 is smaller. One turn at most is added or taken off, so the result lies within 180 degrees
    // either way only for t within 540. On a tie t stays, as with -180.
    const double t = -(zero + current);
    double turn = std::fabs(t - 360) < std::fabs(t) ? t - 360 : t;
    if (std::fabs(t + 360) < std::fabs(turn))
        turn = t + 360;
    return turn;
}

MOTOR_POSITION_PAGE::MOTOR_POSITION_PAGE(MOTOR_TUNE_PANEL* panel, PROPERTY_SET* values) : MOTOR_TUNE_PAGE(panel, values)
{
    addLabel("scr_s_Zero", "Target zero position of encoder", 8, 30);
    zero = addBoundField("scr_Zero", 264, 28, 3, TMJ_ZeroPosition);
    addLabel("scr_s_ZeroGo", "Rotate motor to screw position", 8, 52);
    addButton("scr_ZeroGo", "Go", 264, 50, 64, 20, [](void* p) {
        static_cast<MOTOR_POSITION_PAGE*>(p)->goToZero();
        return 1;
    });
    addLabel("scr_s_Minimum", "Min-max value of motor", 8, 96);
    minimum = addField(
        "scr_Miminum", 200, 94, 3, [](void* p) { static_cast<MOTOR_POSITION_PAGE*>(p)->limitChanged(false); }, this);
    maximum = addField(
        "scr_Maxinum", 264, 94, 3, [](void* p) { static_cast<MOTOR_POSITION_PAGE*>(p)->limitChanged(true); }, this);
    addLabel("scr_s_Watershed", "Watershed postion", 8, 140);
    watershed = addBoundField("scr_Watershed", 264, 138, 3, TMJ_Watershed);
    addLabel("scr_s_Set0", "Set current position as 0-position", 8, 162);
    addButton("scr_Set0", "Set", 264, 160, 64, 20, [](void* p) {
        SetEncoderZero(static_cast<MOTOR_POSITION_PAGE*>(p)->values);
        return 1;
    });
    addLabel("scr_s_Encoder", "Current encoder value", 8, 206);
    addButton("btn_Update", "Update", 200, 204, 56, 20, [](void* p) {
        static_cast<MOTOR_POSITION_PAGE*>(p)->readEncoder();
        return 1;
    });
    encoder = addField("scr_Encoder", 264, 204, 0, nullptr, nullptr);
    panel->listenToPositions();
    readEncoder();
}

void MOTOR_POSITION_PAGE::update(int id)
{
    MOTOR_TUNE_PAGE::update(id);
    if (id == TMJ_ConverterA || id == TMJ_ConverterB || id == TMJ_ConverterC || id == TMJ_WorkAreaFrom ||
        id == TMJ_WorkAreaTo)
        showLimits();
}

void MOTOR_POSITION_PAGE::showLimits()
{
    const double a = MotorValueDouble(values, TMJ_ConverterA, 0.0);
    const double b = MotorTuneStepDegrees(values);
    const double c = MotorValueDouble(values, TMJ_ConverterC, 0.0);
    const double lo = (MotorValueDouble(values, TMJ_WorkAreaFrom, 0.0) + a) * b + c;
    const double hi = (MotorValueDouble(values, TMJ_WorkAreaTo, 0.0) + a) * b + c;
    // A negative B reverses the order: steps 100 to 300 at -0.9 are -90 and -270, so the end of
    // the work area gives the minimum.
    minimum->setValue(b >= 0 ? lo : hi);
    maximum->setValue(b >= 0 ? hi : lo);
}

void MOTOR_POSITION_PAGE::limitChanged(bool upper)
{
    const double a = MotorValueDouble(values, TMJ_ConverterA, 0.0);
    const double b = MotorTuneStepDegrees(values);
    const double c = MotorValueDouble(values, TMJ_ConverterC, 0.0);
    const double x = (upper ? maximum : minimum)->getValue();
    // The inverse of showLimits, with the same exchange: at B = -0.9 the maximum belongs to the
    // start of the work area, so entering -45 stores 50 there when A and C are 0. Steps are whole,
    // so 100 degrees at 0.9 is stored as 111, that is 99.9.
    const int id = upper == (b >= 0) ? TMJ_WorkAreaTo : TMJ_WorkAreaFrom;
    if (!SetMotorValueInt(values, id, MotorTuneSteps((x - c) / b - a)))
        showLimits();
}

void MOTOR_POSITION_PAGE::goToZero()
{
    const int id = motorId();
    const double b = MotorTuneStepDegrees(values);
    double e = MotorValueDouble(values, TMJ_MSCConverterB, 1.0);
    if (std::fabs(e) < 1e-6)
        e = 1.0;
    // A count of 512 at 5.689 per degree is 90 degrees. With 30 in the zero field the turn is -120
    // degrees, and at 0.9 per step the motor gets -133 steps.
    const double current = DriverEncoder(id) / e;
    DriverStep(id, MotorTuneSteps(ZeroPositionTurn(zero->getValue(), current) / b), true);
}

void MOTOR_POSITION_PAGE::readEncoder() { encoder->setValue(DriverEncoder(motorId())); }

// ---- Motor ---------------------------------------------------------------

MOTOR_DRIVER_PAGE::MOTOR_DRIVER_PAGE(MOTOR_TUNE_PANEL* panel, PROPERTY_SET* values) : MOTOR_TUNE_PAGE(panel, values)
{
    addLabel("det_s_MotorId", "MotorId", 26, 30);
    motorIdSlider = new INT_SLIDER(panel, 136, 28, 32, 0);
    motorIdSlider->setStandardHeight();
    // The slider is not a NUMBER_EDIT and so cannot go into a BINDING; its write is done here and
    // its refresh in update.
    motorIdSlider->setCallback(
        [](void* p) {
            auto* page = static_cast<MOTOR_DRIVER_PAGE*>(p);
            if (!SetMotorValueInt(page->values, TMJ_MotorId, page->motorIdSlider->getValue()))
                page->update(TMJ_MotorId);
        },
        this);
    motorIdSlider->attach();
    panel->addValueField(motorIdSlider, "det_MotorId");
    addLabel("det_s_Converter", "Converter", 26, 52);
    addBoundField("det_ConverterA", 136, 50, 3, TMJ_ConverterA);
    addBoundField("det_ConverterB", 200, 50, 7, TMJ_ConverterB);
    addBoundField("det_ConverterC", 264, 50, 3, TMJ_ConverterC);
    addCheckBox("det_ex_WorkArea", "WorkArea", 8, 74);
    addBoundField("det_WorkAreaFrom", 136, 72, 0, TMJ_WorkAreaFrom);
    addBoundField("det_WorkAreaCenter", 200, 72, 0, TMJ_WorkAreaCenter);
    addBoundField("det_WorkAreaTo", 264, 72, 0, TMJ_WorkAreaTo);
    // Shown only: nothing reads or writes them.
    addCheckBox("det_ex_CheckPointLevel", "CheckPointLevel", 8, 118);
    auto* level = new INT_SLIDER(panel, 136, 116, 64, 0);
    level->setRange(0, 10);
    level->attach();
    panel->addValueField(level, "det_CheckPointLevel");
    addCheckBox("det_ex_PhotoPause", "PhotoPause", 8, 140);
    addField("det_PhotoPause", 136, 138, 0, nullptr, nullptr);
    addCheckBox("det_ex_Frequence", "Frequency\"", 8, 162);
    addField("det_Frequence", 136, 160, 0, nullptr, nullptr);
    addCheckBox("det_ex_StepMode", "StepMode", 8, 184);
    auto* mode = new LIST_SLIDER(panel, 136, 182, 112, 0);
    mode->setItems(kStepModes, 0, 3);
    mode->attach();
    panel->addValueField(mode, "det_StepMode");
    addCheckBox("det_ex_CheckPoint", "CheckPoint", 8, 206);
    auto* point = new LIST_SLIDER(panel, 136, 204, 112, 0);
    point->setItems(kCheckPoints, 0, 1);
    point->attach();
    panel->addValueField(point, "det_CheckPoint");
}

void MOTOR_DRIVER_PAGE::update(int id)
{
    MOTOR_TUNE_PAGE::update(id);
    if (id == TMJ_MotorId)
        motorIdSlider->setValue(MotorValueInt(values, TMJ_MotorId, 0));
}

// ---- Encoder -------------------------------------------------------------

MOTOR_ENCODER_PAGE::MOTOR_ENCODER_PAGE(MOTOR_TUNE_PANEL* panel, PROPERTY_SET* values) : MOTOR_TUNE_PAGE(panel, values)
{
    addCheckBox("enc_ex_EncoderIndex", "Encoder\"", 8, 30);
    auto* index = new INT_SLIDER(panel, 136, 28, 64, 0);
    index->setRange(0, 10);
    index->attach();
    panel->addValueField(index, "enc_EncoderIndex");
    addCheckBox("enc_ex_MSCConverter", "MSCConverter", 8, 52);
    addBoundField("enc_MSCConverterA", 136, 50, 3, TMJ_MSCConverterA);
    addBoundField("enc_MSCConverterB", 200, 50, 7, TMJ_MSCConverterB);
    addBoundField("enc_MSCConverterC", 264, 50, 0, TMJ_MSCConverterC);
    countsPerTurn = addCountsField("enc_MSCConverterD", 264, 70);
    addCheckBox("enc_ex_MSCStep", "MSCStep", 8, 94);
    addBoundField("enc_MSCStepA", 136, 92, 0, TMJ_MSCStepA);
    addBoundField("enc_MSCStepB", 200, 92, 3, TMJ_MSCStepB);
    addBoundField("enc_MSCStepC", 264, 92, 3, TMJ_MSCStepC);
    addBoundField("enc_MSCStepMod", 200, 112, 0, TMJ_MSCStepMod);
    addBoundField("enc_MSCStepD", 264, 112, 0, TMJ_MSCStepD);
    addCheckBox("enc_ex_MSCDeviation", "MSCDeviation", 8, 158);
    addField("enc_MSCDeviation", 136, 156, 0, nullptr, nullptr);
}

// ---- The panel -----------------------------------------------------------

MOTOR_TUNE_PANEL::MOTOR_TUNE_PANEL(int motor, PROPERTY_SET* given)
        : motor(motor), sign(motor == 1 ? -1 : 1), message(motor == 1       ? "Tune Axis"
                                                               : motor == 2 ? "Tune Jigsaw"
                                                                            : ""),
          picture(motor == 1       ? "Wizard\\TuneAxis_Clockwise.bmp"
                      : motor == 2 ? "Wizard\\TuneCramp_Clockwise.bmp"
                                   : nullptr),
          values(given ? given : StandbyMotorValues())
{
    // The destructor releases once in either case. A given set brings the reference for that; the
    // standby set belongs to the process, so one is added here.
    if (!given)
        values->addRef();
    createTabBar(8, 228, 324);
    selectPage(addPage("Start"));
    start = new MOTOR_START_PAGE(this, values);
    selectPage(addPage("Position"));
    position = new MOTOR_POSITION_PAGE(this, values);
    selectPage(addPage("Motor"));
    driverPage = new MOTOR_DRIVER_PAGE(this, values);
    selectPage(addPage("Encoder"));
    encoderPage = new MOTOR_ENCODER_PAGE(this, values);
    showPage(1);
}

MOTOR_TUNE_PANEL::~MOTOR_TUNE_PANEL()
{
    delete start;
    delete position;
    delete driverPage;
    delete encoderPage;
    values->release();
}

void MOTOR_TUNE_PANEL::onPositionsChanged() { position->readEncoder(); }

void MOTOR_TUNE_PANEL::ask(const char* text, const char* first, void (*onFirst)(MOTOR_TUNE_PANEL*), const char* second,
                           void (*onSecond)(MOTOR_TUNE_PANEL*))
{
    // One allocation serves both buttons and the closing. The box frees it once closeCallback is
    // set; if no box came up nothing else would, so it is deleted here.
    auto* call = new QuestionCall{link, onFirst, onSecond};
    MESSAGE_BOX* box = ShowQuestionBox(
        message, text, first,
        [](void* c) { RunAnswer(static_cast<QuestionCall*>(c), static_cast<QuestionCall*>(c)->first); }, call, second,
        [](void* c) { RunAnswer(static_cast<QuestionCall*>(c), static_cast<QuestionCall*>(c)->second); }, call);
    if (!box) {
        delete call;
        return;
    }
    box->closeCallback = [](void* c) { delete static_cast<QuestionCall*>(c); };
    box->closeArgument = call;
}

int OpenMotorTunePanel(int motor)
{
    auto* panel = new MOTOR_TUNE_PANEL(motor, EngineMotorValues(motor));
    // The constructors leave the bound fields unfilled, so the ids are announced once the pages
    // listen. The notice goes through the set, and so to any other listener it has.
    for (int id = 1; id <= TMJ_VALUE_COUNT; ++id)
        panel->values->notify(id, 2);
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    // The stored x is 128 from the left edge, not the middle of the 340 wide panel: 640 spans 512
    // to 852.
    panel->setRect(x - 128, y - 8, 340, 256);
    panel->setTitle(motor == 1 ? "Tune motor: Axis" : motor == 2 ? "Tune motor: Jigsaw" : "");
    RepaintDesktop();
    panel->show(1);
    return 1;
}

void InstallMotorTunePanels()
{
    SetWorkspaceAction(
        "Tune motor: Axis...", [] { OpenMotorTunePanel(1); },
        "Tune the axis motor: its steps, direction, work area and encoder");
    SetWorkspaceAction(
        "Tune motor: Jigsaw...", [] { OpenMotorTunePanel(2); },
        "Tune the jigsaw motor: its steps, direction, work area and encoder");
}
