/*
 * Puts up two panels that cut figures against each other: one tests a pair of bodies, the other
 * cuts a diamond by a model or builds a simple model from the two. A button press posts a call
 * holding a reference to the panel, and the work runs from the main loop. The body test panel owns
 * the bodies it makes from chosen figures and also shows pairs announced by model-pair events.
 * Both panels write themselves to a stream, so getSize, write and read must agree.
 * InstallIntersectPanels registers both types and their menu items.
 */
#include "ui/figures/IntersectPanels.h"

#include "Device/PanelPositions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/FigureCopies.h"
#include "document/TypeRegistry.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/LinkList.h"
#include "mainlib/MainLoop.h"
#include "mainlib/NumberText.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/Stream.h"
#include "scan/ContourModel.h"
#include "scan/FigureIntersection.h"
#include "scan/ScanModels.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <cstring>

namespace {

constexpr char kBodyTestTag[4] = {'B', 'T', 'P', '0'};
// Compared by order in read(), not just for equality, so a section with a higher tag is read in
// the same way as this one.
constexpr char kIntersectTag[4] = {'I', 'P', '0', '2'};
constexpr int kIntersectWidth = 224;
constexpr int kIntersectHeight = 256;
// Length of each of the two sections: the first is 8 bytes of fraction, 4 of check bits and 4 of
// colour, the second is two 8-byte eps values.
constexpr int kIntersectSection = 16;
// Check box bits of the newer "IP02" section.
constexpr int32_t kIntersectTurnBit = 1, kIntersectCentreBit = 2, kIntersectResizeBit = 4, kIntersectTouchingBit = 8;

int IntersectAcceptsFigure(const OBJECT* object) { return IsFigure(object); }

// Runs a posted panel method. The data is a reference, not the panel itself, because the panel may
// be closed before the main loop gets here; when get() gives null, nothing is called.
template <class PANEL_TYPE, void (PANEL_TYPE::*ACTION)()>
void IntersectRunAction(void* data)
{
    if (OBJECT* panel = static_cast<OBJECT_REF*>(data)->get())
        (static_cast<PANEL_TYPE*>(panel)->*ACTION)();
}

template <class PANEL_TYPE, void (PANEL_TYPE::*POST)()>
int IntersectPress(void* panel)
{
    (static_cast<PANEL_TYPE*>(panel)->*POST)();
    return 1;
}

void IntersectSetChecked(TOGGLE_BUTTON* box, bool on)
{
    if (on)
        box->flags |= WIDGET_PRESSED;
    else
        box->flags &= ~WIDGET_PRESSED;
}

// The fraction as a percentage with one decimal, and back.
void IntersectFormatPercent(char* out, double value, int) { FormatNumber(out, value * 100.0, 1); }

// Text that isn't a number returns 0 and leaves *out alone. Otherwise "7.5" gives 0.075, and the
// formatter turns that back into 7.5.
int IntersectParsePercent(double* out, const char* text)
{
    double value = 0;
    if (!ParseNumber(&value, text))
        return 0;
    *out = value / 100.0;
    return 1;
}

void IntersectShowStatus(void* panel, const char* text) { static_cast<INTERSECT_PANEL*>(panel)->setStatus(text); }

// Body test: field F chose an object.
template <int F>
void BodyFieldChosen(void* panel, OBJECT* object)
{
    static_cast<BODY_TEST_PANEL*>(panel)->choose(F, object);
}

void BodyPairShown(void* key, void* argument)
{
    auto* panel = static_cast<BODY_TEST_PANEL*>(key);
    auto* pair = static_cast<LinkList*>(argument);
    if (!pair)
        return;
    // Shows borrowed objects: owned_ isn't changed, so the bodies made by choose() still belong to
    // the panel and the pair does not.
    for (int i = 0; i < 2; ++i)
        panel->fields[i]->select(pair->get(i), false, true);
}

// The builder deletes its pair right after this event: the fields let go.
void BodyPairDone(void* key, void*)
{
    auto* panel = static_cast<BODY_TEST_PANEL*>(key);
    for (OBJECT_COMBO* field : panel->fields)
        field->select(nullptr, false, false);
}

OBJECT* NewBodyTestPanel() { return new BODY_TEST_PANEL; }

OBJECT* NewIntersectPanel() { return new INTERSECT_PANEL; }

void OpenBodyTestItem(void*) { OpenBodyTestPanel(); }

void OpenIntersectItem(void*) { OpenIntersectPanel(); }

}  // namespace

BODY_TEST_PANEL::BODY_TEST_PANEL(int x, int y) : EDIT_PANEL(nullptr, x, y, 256, 104, "Body test") { build(); }

BODY_TEST_PANEL::BODY_TEST_PANEL() : EDIT_PANEL() { build(); }

// Run by both constructors, so a panel made by a registered factory already has the same widgets
// as one opened from the menu when read() comes to fill them.
void BODY_TEST_PANEL::build()
{
    DesktopWindow* w = getWindow();
    for (int i = 0; i < 2; ++i) {
        new TEXT_LABEL2(w, 56, 34 + 20 * i, i == 0 ? "A" : "B");
        fields[i] = new OBJECT_COMBO(this, 64, 32 + 20 * i, 128);
        fields[i]->addFilter(&IntersectAcceptsFigure);
        fields[i]->setSelectCallback(i == 0 ? &BodyFieldChosen<0> : &BodyFieldChosen<1>, this);
        fields[i]->attach();
    }
    button = new BUTTON(w, 64, 72, 128, 20, nullptr, &IntersectPress<BODY_TEST_PANEL, &BODY_TEST_PANEL::postIntersect>,
                        this);
    button->tipText = "Intersect body A with body B into a new fragment figure";
    button->attach();
    AddEventListener(EVENT_MODEL_PAIR, this, &BodyPairShown);
    AddEventListener(EVENT_MODEL_PAIR_DONE, this, &BodyPairDone);
}

BODY_TEST_PANEL::~BODY_TEST_PANEL()
{
    // Listeners go first, so no pair event can reach a panel whose bodies are being deleted.
    RemoveEventListener(EVENT_MODEL_PAIR, this);
    RemoveEventListener(EVENT_MODEL_PAIR_DONE, this);
    for (int i = 0; i < 2; ++i)
        dropOwned(i);
}

void BODY_TEST_PANEL::dropOwned(int field)
{
    // The slot is cleared before the delete. If both slots hold the same body X, dropping field 0
    // only clears it, and dropping field 1 then finds the other slot null and deletes X, so it is
    // freed once.
    OBJECT* body = owned_[field];
    owned_[field] = nullptr;
    if (body && body != owned_[1 - field])
        delete body;
}

int BODY_TEST_PANEL::getType() const { return BODY_TEST_PANEL_TYPE; }

const char* BODY_TEST_PANEL::getTypeName() const { return "Body test"; }

void BODY_TEST_PANEL::choose(int field, OBJECT* object)
{
    if (!IsFigure(object))
        return;
    BODY_OBJECT* body = MakeFigureBody(object);
    if (!body)
        return;
    // The field is pointed at the new body before the old one is deleted, so it doesn't keep a
    // freed object. If no body could be made, the method has already returned and the old body
    // stays owned.
    fields[field]->select(body, true, false);
    dropOwned(field);
    owned_[field] = body;
}

void BODY_TEST_PANEL::postIntersect()
{
    PostCall(&IntersectRunAction<BODY_TEST_PANEL, &BODY_TEST_PANEL::intersect>, nullptr, new OBJECT_REF(this));
}

void BODY_TEST_PANEL::intersect() { IntersectBodyObjects(fields[0]->getObject(), fields[1]->getObject()); }

int BODY_TEST_PANEL::getSize(STREAM& stream)
{
    // The 4 is the tag; the rest is what the two fields save.
    return EDIT_PANEL::getSize(stream) + 4 + fields[0]->historySize(stream) + fields[1]->historySize(stream);
}

void BODY_TEST_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kBodyTestTag, 4);
    fields[0]->save(stream);
    fields[1]->save(stream);
}

void BODY_TEST_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);
    fields[0]->load(stream);
    fields[1]->load(stream);
}

void BODY_TEST_PANEL::awake()
{
    fields[0]->updateText();
    fields[1]->updateText();
    EDIT_PANEL::awake();
}

INTERSECT_PANEL::INTERSECT_PANEL(int x, int y)
        : EDIT_PANEL(nullptr, x, y, kIntersectWidth, kIntersectHeight, "Intersect objects")
{
    build();
}

INTERSECT_PANEL::INTERSECT_PANEL() : EDIT_PANEL() { build(); }

void INTERSECT_PANEL::build()
{
    DesktopWindow* w = getWindow();
    auto field = [&](int y, const char* label) {
        new TEXT_LABEL2(w, 8, y + 2, label);
        auto* combo = new OBJECT_COMBO(this, 72, y, 144);
        combo->addFilter(&IntersectAcceptsFigure);
        combo->attach();
        return combo;
    };
    auto number = [&](int y, const char* label, double value) {
        new TEXT_LABEL2(w, 8, y + 2, label);
        auto* edit = new NUMBER_EDIT(this, 72, y, 144);
        edit->setValue(value);
        edit->attach();
        return edit;
    };
    auto check = [&](int y, const char* text, bool on) {
        auto* box = new CHECK_BOX(w, 8, y, nullptr, nullptr, this, text);
        IntersectSetChecked(box, on);
        box->attach();
        return box;
    };
    model = field(28, "Model");
    diamond = field(48, "Diamond");
    turn = check(70, "Turn diamond", false);
    // The two eps values go only into simple(); options() leaves them out, so they have no effect
    // on intersect().
    epsSelect = number(88, "Eps(sel)", 0.025);
    epsCut = number(108, "Eps(cut)", 0.025);
    centre = check(130, "Get center from Model", false);
    resize = check(150, "Resize diamond per", false);
    fraction = new NUMBER_EDIT(this, 152, 148, 64);
    fraction->setFormatter(&IntersectFormatPercent);
    fraction->setParser(&IntersectParsePercent);
    // A fraction, not a percentage: it shows as 5.0 through the formatter, which is why formatter
    // and parser are set before the value.
    fraction->setValue(0.05);
    fraction->attach();
    touching = check(170, "Touching parts color", true);
    swatch = new COLOR_SWATCH(w, 172, 168, 44, 20);
    swatch->setColor(NearestPaletteIndex(255, 255, 85));
    intersectButton = new BUTTON(w, 8, 206, 104, 20, nullptr,
                                 &IntersectPress<INTERSECT_PANEL, &INTERSECT_PANEL::postIntersect>, this);
    intersectButton->setText("Intersect");
    intersectButton->tipText = "Cut the diamond by the model into a new fragment figure";
    intersectButton->attach();
    simpleButton =
        new BUTTON(w, 112, 206, 104, 20, nullptr, &IntersectPress<INTERSECT_PANEL, &INTERSECT_PANEL::postSimple>, this);
    simpleButton->setText("Simple");
    simpleButton->tipText = "Build a simple model from the medium (Model) and the simple (Diamond) model";
    simpleButton->attach();
    statusLine = new BITMAP_CONTROL(w, 8, 232, 208, 16);
    statusLine->flags |= WIDGET_DISABLED;
    statusLine->setText("");
    statusLine->attach();
}

int INTERSECT_PANEL::getType() const { return INTERSECT_PANEL_TYPE; }

const char* INTERSECT_PANEL::getTypeName() const { return "INTERSECT_PANEL"; }

const char* INTERSECT_PANEL::status() const
{
    const char* text = statusLine->getText();
    return text ? text : "";
}

void INTERSECT_PANEL::setStatus(const char* text)
{
    statusLine->setText(text ? text : "");
    statusLine->redraw();
}

FIGURE_CUT_OPTIONS INTERSECT_PANEL::options() const
{
    FIGURE_CUT_OPTIONS o;
    o.turnDiamond = turn->isChecked();
    o.centerFromModel = centre->isChecked();
    o.resize = resize->isChecked();
    o.touchingColour = touching->isChecked();
    o.fraction = fraction->getValue();
    o.swatch = swatch->getColor();
    return o;
}

void INTERSECT_PANEL::postIntersect()
{
    PostCall(&IntersectRunAction<INTERSECT_PANEL, &INTERSECT_PANEL::intersect>, nullptr, new OBJECT_REF(this));
}

void INTERSECT_PANEL::postSimple()
{
    PostCall(&IntersectRunAction<INTERSECT_PANEL, &INTERSECT_PANEL::simple>, nullptr, new OBJECT_REF(this));
}

void INTERSECT_PANEL::intersect()
{
    OBJECT* a = model->getObject();
    OBJECT* b = diamond->getObject();
    // Without two figures this ends silently, while simple() names the missing one on the status
    // line. Texts sent through IntersectShowStatus last until the cut returns and the line is
    // blanked.
    if (!IsFigure(a) || !IsFigure(b))
        return;
    CutDiamondByModel(static_cast<FIGURE_ENTRY*>(a), static_cast<FIGURE_ENTRY*>(b), options(), &IntersectShowStatus,
                      this);
    setStatus("");
}

void INTERSECT_PANEL::simple()
{
    OBJECT* medium = model->getObject();
    OBJECT* simpleFigure = diamond->getObject();
    if (!IsFigure(medium)) {
        setStatus("Not found 'Medium' model");
        return;
    }
    if (!IsFigure(simpleFigure)) {
        setStatus("Not found 'Simple' model");
        return;
    }
    setStatus("Simple...");
    PLACED_POLYHEDRON* placed =
        BuildSimpleModel(static_cast<FIGURE_ENTRY*>(medium), static_cast<FIGURE_ENTRY*>(simpleFigure),
                         epsSelect->getValue(), epsCut->getValue());
    // No result, no geometry and no sides all count as failure. Whatever part exists is freed
    // here: the polyhedron first, since it is reached through placed, then placed, where deleting
    // null does nothing.
    if (!placed || !placed->polyhedron || placed->polyhedron->sideCount < 1) {
        if (placed)
            delete placed->polyhedron;
        delete placed;
        setStatus("Cannot compute simple!");
        return;
    }
    // The entry starts with a new polyhedron, and ReplaceFragmentModel then gives it the computed
    // one. The figure is announced after that, so listeners see the finished model.
    auto* figure = new POLYHEDRON_ENTRY(new POLYHEDRON);
    ReplaceFragmentModel(*figure, placed);
    AnnounceObjectCreated(figure);
    setStatus("");
}

int INTERSECT_PANEL::getSize(STREAM& stream)
{
    // The 40 is the fixed part of write(): tag 4, flags word 4, fraction 8, check bits 4, colour 4
    // and eps values 16. It must grow with any field added there.
    return EDIT_PANEL::getSize(stream) + stream.sizeofObjectRef(model->getObject()) +
        stream.sizeofObjectRef(diamond->getObject()) + STREAM::sectionSizesLength(2) + 40;
}

void INTERSECT_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kIntersectTag, 4);
    stream.writeObjectRef(model->getObject());
    stream.writeObjectRef(diamond->getObject());
    // Written only to keep its place in the layout: read() discards this word, and the check bits
    // further down carry the state.
    WriteU32(stream, static_cast<uint32_t>(turn->flags));
    const int sizes[2] = {kIntersectSection, kIntersectSection};
    stream.writeSectionSizes(2, sizes);
    const double f = fraction->getValue();
    stream.write(&f, 8);
    const FIGURE_CUT_OPTIONS o = options();
    WriteU32(
        stream,
        static_cast<uint32_t>((o.turnDiamond ? kIntersectTurnBit : 0) | (o.centerFromModel ? kIntersectCentreBit : 0) |
                              (o.resize ? kIntersectResizeBit : 0) | (o.touchingColour ? kIntersectTouchingBit : 0)));
    // Stored as 24 bits of colour, not as a palette index, so the swatch can be matched again
    // under a different palette.
    WriteU32(stream, static_cast<uint32_t>(PaletteColor(o.swatch)) & 0xFFFFFFu);
    const double eps[2] = {epsSelect->getValue(), epsCut->getValue()};
    stream.write(eps, 16);
}

void INTERSECT_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);
    OBJECT* a = nullptr;
    OBJECT* b = nullptr;
    stream.readObjectRef(a);
    stream.readObjectRef(b);
    ReadU32(stream);  // the old flags word
    int count = 0;
    // Starts from the widgets' present values and a count of 0, so a lower tag leaves every
    // setting as it was and only the two object references are restored.
    double f = fraction->getValue();
    uint32_t bits = 0, colour = 0;
    double eps[2] = {epsSelect->getValue(), epsCut->getValue()};
    if (TagValue(tag) >= TagValue(kIntersectTag)) {
        stream.readSectionSizes(count, 2);
        // With two sections, fraction, bits and colour come first and the eps values follow; a
        // lone section holds just the eps values.
        if (count > 1) {
            stream.read(&f, 8);
            bits = ReadU32(stream);
            colour = ReadU32(stream);
        }
        if (count > 0)
            stream.read(eps, 16);
    }
    model->select(IsFigure(a) ? a : nullptr, false, false);
    diamond->select(IsFigure(b) ? b : nullptr, false, false);
    if (count > 1) {
        fraction->setValue(f);
        IntersectSetChecked(turn, bits & kIntersectTurnBit);
        IntersectSetChecked(centre, bits & kIntersectCentreBit);
        IntersectSetChecked(resize, bits & kIntersectResizeBit);
        IntersectSetChecked(touching, bits & kIntersectTouchingBit);
        // Low byte first: 0xFFFF55 splits into 0x55, 0xFF, 0xFF, that is blue 85, green 255 and
        // red 255, the colour build() asks for by default.
        const unsigned char bgr[3] = {static_cast<unsigned char>(colour & 0xFF),
                                      static_cast<unsigned char>((colour >> 8) & 0xFF),
                                      static_cast<unsigned char>((colour >> 16) & 0xFF)};
        swatch->setColor(PaletteIndexOfColor(bgr));
    }
    if (count > 0) {
        epsSelect->setValue(eps[0]);
        epsCut->setValue(eps[1]);
    }
    const DesktopWindow* w = getWindow();
    // The saved position is kept, but the size is set to 224 x 256, so a panel saved at another
    // size still fits the widgets laid out in build().
    setRect(w->left, w->top, kIntersectWidth, kIntersectHeight);
    setTitle(getTitle());
}

void INTERSECT_PANEL::awake()
{
    model->updateText();
    diamond->updateText();
    EDIT_PANEL::awake();
}

INTERSECT_PANEL* OpenIntersectPanel()
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, INTERSECT_PANEL_TYPE);
    // 112 is half of kIntersectWidth and must change with it. A stored x of 400 gives a left edge
    // of 288.
    auto* panel = new INTERSECT_PANEL(x - 112, y - 8);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

BODY_TEST_PANEL* OpenBodyTestPanel()
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, BODY_TEST_PANEL_TYPE);
    auto* panel = new BODY_TEST_PANEL(x, y);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

void InstallIntersectPanels()
{
    static bool installed = false;
    // A second call would register both types again and add the menu items twice.
    if (installed)
        return;
    installed = true;
    RegisterObjectType(&NewBodyTestPanel, BODY_TEST_PANEL_TYPE, "Body test", 0);
    RegisterObjectType(&NewIntersectPanel, INTERSECT_PANEL_TYPE, "Intersect Object", 0);
    AddDesktopOpenItem("Body test", "Intersect two bodies, or follow the pairs a model build intersects",
                       &OpenBodyTestItem);
    AddDesktopOpenItem("Intersect objects", "Cut a diamond figure by a model figure, or build a simple model",
                       &OpenIntersectItem);
}
