/*
 * Ties scene rows of lights and photo contours to the objects they show. Most callbacks get the
 * row as an untyped pointer, cast it back and call a row method; the two reverts are posted
 * instead, with a reference to the row. A contour's colour is kept as 24-bit RGB in the contour
 * itself, while the row's drawer holds a palette index, so a colour change writes the RGB first
 * and then derives the index from it. Drawing modes sit in two global flag words that all contours
 * share, whereas drawer options belong to the painter of one row.
 */
#include "ui/scene/LightSceneObject.h"

#include "Photo/ScenePanels.h"
#include "devoru/Devoru.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "ui/painters/ContourPainters.h"
#include "ui/painters/FineLight.h"
#include "ui/scene/LightPanel.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Widgets.h"

#include <cstring>

namespace {

constexpr int kContourSceneResolution = 11;
constexpr int kOwnerCurrentColour = 8;
constexpr int kDrawerOptions = 4;

// ---- Light ----

LightSceneObject* LightRow(void* data)
{
    // A static_cast from void* neither checks nor adjusts, so the pointer stored with the callback
    // must have been a LightSceneObject pointer.
    return static_cast<LightSceneObject*>(data);
}

void OpenLightOfRow(void* row)
{
    OpenLightPanel(LightRow(row)->shown);
}

void FillLightMenu(MENU* menu, void* row)
{
    menu->addItem(&OpenLightOfRow, row, "Control panel", 0);
}

// ---- Contour ----

ContourSceneObject* ContourRow(void* data)
{
    return static_cast<ContourSceneObject*>(data);
}

ContourSceneObject* ContourRowOfRef(void* data)
{
    // A dynamic_cast of null gives null, so an empty reference and one to another type end alike,
    // and RevertNow then does nothing.
    return dynamic_cast<ContourSceneObject*>(static_cast<OBJECT_REF*>(data)->get());
}

void RefreshScreenLater()
{
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

void RefreshSceneOf(SCENE_OBJECT* row)
{
    if (SCENE_PANEL* scene = row->getScene())
        scene->refresh();
    RefreshScreenLater();
}

// The motor choice is a template argument, so both reverts share one void* signature and the data
// pointer stays free for the row's reference.
template <bool MOTOR>
void RevertNow(void* data)
{
    if (ContourSceneObject* row = ContourRowOfRef(data))
        row->revertToContourBasis(MOTOR);
}

template <bool MOTOR>
void PostRevert(void* row)
{
    // The call runs after the click has returned, so it carries a reference to the row and not the
    // bare pointer.
    PostCallEx(&RevertNow<MOTOR>, nullptr, new OBJECT_REF(ContourRow(row)), 1);
}

void FillColourMenu(MENU* menu, void* row)
{
    ContourRow(row)->fillColourMenu(menu);
}

void FillDrawingMenu(MENU* menu, void* row)
{
    ContourRow(row)->fillDrawingMenu(menu);
}

const struct {
    const char* text;
    int index;
} kContourColours[] = {{"Set color: green", 210},
                       {"Set color: blue", 201},
                       {"Set color: yellow", 254},
                       {"Set color: magenta", 237}};

// PaletteIndexOfColor gets the bytes lowest first: 0x00FF8000 becomes {0x00, 0x80, 0xFF}, that is
// blue 0, green 128, red 255.
int NearestIndexOf(uint32_t rgb)
{
    const unsigned char bgr[3] = {static_cast<unsigned char>(rgb), static_cast<unsigned char>(rgb >> 8),
                                  static_cast<unsigned char>(rgb >> 16)};
    return PaletteIndexOfColor(bgr);
}

}  // namespace

// ---- Light row ---------------------------------------------------------------------------------

int LightSceneObject::getType() const
{
    return LIGHT_SCENE_OBJECT_TYPE;
}

FINE_LIGHT* LightSceneObject::light() const
{
    // The type test has to come before the unchecked cast. Callers must expect null.
    return IsFineLight(shown) ? static_cast<FINE_LIGHT*>(shown) : nullptr;
}

void LightSceneObject::createControls(OBJECT* host)
{
    SCENE_CONTROL::createControls(host);
    if (panelButton) {
        // The callback has to return an int, so the comma expression calls the void function and
        // then yields 0.
        panelButton->setClickCallback([](void* row) { return OpenLightOfRow(row), 0; }, this);
        panelButton->setContextMenu(&FillLightMenu);
    }
}

bool LightSceneObject::getPlacement(BASIS& out)
{
    // With no light, out keeps what the caller put there; the result speaks of the row and not of
    // out.
    if (FINE_LIGHT* l = light())
        out = l->getPlacement();
    return isCurrent() != 0;
}

void LightSceneObject::applyPlacement(const BASIS* change)
{
    FINE_LIGHT* l = light();
    if (!l)
        return;
    if (change)
        l->moveBy(*change);
    l->setState(change ? LIGHT_STATE_PULSE : 0);
}

SCENE_DRAWER* LightSceneObject::makeDrawer(SCENE_DRAWER* previous)
{
    // A drawer that exists is handed back unchanged, so asking again does not build a second one.
    if (previous)
        return previous;
    FINE_LIGHT* l = light();
    return l ? new PAINTER_DRAWER(new LIGHT_PAINTER(l)) : nullptr;
}

// ---- Contour drawer ----------------------------------------------------------------------------

// The scene's placement and photo resolution, as the contour painter asks.
class CONTOUR_DRAWER::SCENE_PICTURE : public CONTOUR_PICTURE {
public:
    // The scene is held by reference and looked up at each question. Once that gives no scene
    // panel, the answers fall back to null and 0.
    explicit SCENE_PICTURE(SCENE_PANEL* scene) : scene(scene) {}
    const BASIS* placement() override
    {
        SCENE_PANEL* s = AsScenePanel(scene.get());
        return s ? s->getBasis() : nullptr;
    }
    int resolution() override
    {
        SCENE_PANEL* s = AsScenePanel(scene.get());
        int id = 0;
        // getValue answers 0 on success; any other result is treated as resolution 0.
        if (!s || s->getValue(kContourSceneResolution, PROPERTY_INT, &id) != 0)
            return 0;
        return id;
    }
    OBJECT_REF scene;
};

// The base class, and with it the painter, is built before picture_, so the two can be connected
// only in the body. The drawer owns the picture and the painter is handed its address.
CONTOUR_DRAWER::CONTOUR_DRAWER(CONTOUR* contour, SCENE_PANEL* scene)
        : PAINTER_DRAWER(new CONTOUR_PAINTER(contour, 0)), picture_(new SCENE_PICTURE(scene))
{
    auto* p = static_cast<CONTOUR_PAINTER*>(painter.get());
    p->paintFlags = kDrawerOptions;
    p->picture = picture_.get();
}

// Defined here because unique_ptr needs the complete SCENE_PICTURE to delete it, and the header
// only declares that class.
CONTOUR_DRAWER::~CONTOUR_DRAWER() = default;

// Returns a reference into the painter so that toggleDrawerOption can flip bits in place. The cast
// relies on the constructor having made a CONTOUR_PAINTER.
int& CONTOUR_DRAWER::options()
{
    return static_cast<CONTOUR_PAINTER*>(painter.get())->paintFlags;
}

void CONTOUR_DRAWER::setColour(int index)
{
    static_cast<CONTOUR_PAINTER*>(painter.get())->colour = index;
}

int CONTOUR_DRAWER::colour() const
{
    return static_cast<const CONTOUR_PAINTER*>(painter.get())->colour;
}

// ---- Contour row -------------------------------------------------------------------------------

uint32_t ContourColour(const CONTOUR* contour)
{
    uint32_t rgb = 0;
    // Copying bytes avoids any alignment demand on runtime. Four bytes are read and the mask drops
    // the top one; a null contour gives 0, black.
    if (contour)
        std::memcpy(&rgb, contour->runtime, sizeof rgb);
    return rgb & 0xFFFFFFu;
}

void SetContourColour(CONTOUR* contour, uint32_t rgb)
{
    if (!contour)
        return;
    rgb &= 0xFFFFFFu;
    // Three bytes are written, so the fourth run-time byte keeps its value. On a little-endian
    // machine 0x123456 is stored as 56 34 12.
    std::memcpy(contour->runtime, &rgb, 3);
}

int ContourSceneObject::getType() const
{
    return CONTOUR_SCENE_OBJECT_TYPE;
}

CONTOUR* ContourSceneObject::contour() const
{
    return IsContour(shown) ? static_cast<CONTOUR*>(shown) : nullptr;
}

void ContourSceneObject::createControls(OBJECT* host)
{
    SCENE_CONTROL::createControls(host);
    if (panelButton) {
        // The click takes the same posted path as the menu's first revert item.
        panelButton->setClickCallback([](void* row) { return PostRevert<false>(row), 0; }, this);
        panelButton->setContextMenu(&FillColourMenu);
    }
    if (activeToggle)
        activeToggle->setContextMenu(&FillDrawingMenu);
}

SCENE_DRAWER* ContourSceneObject::makeDrawer(SCENE_DRAWER* previous)
{
    if (previous)
        return previous;
    CONTOUR* c = contour();
    if (!c)
        return nullptr;
    // updateDrawerColour works on the drawer field, which this method does not set, so the colour
    // is worked out here on the new object.
    auto* made = new CONTOUR_DRAWER(c, getScene());
    made->setColour(NearestIndexOf(ContourColour(c)));
    if (isCurrent()) {
        int index = made->colour();
        // The owner gets the address of the index and may replace it; if it does not, the
        // contour's own colour stays.
        callBack(&index, kOwnerCurrentColour);
        made->setColour(index);
    }
    return made;
}

void ContourSceneObject::setCurrent(bool on)
{
    // The base class takes the new state first, because updateDrawerColour asks isCurrent().
    SCENE_CONTROL::setCurrent(on);
    updateDrawerColour();
}

void ContourSceneObject::updateDrawerColour()
{
    auto* target = dynamic_cast<CONTOUR_DRAWER*>(drawer);
    if (!target)
        return;
    int index = NearestIndexOf(ContourColour(contour()));
    if (isCurrent())
        callBack(&index, kOwnerCurrentColour);
    // The mask keeps the owner's answer within 0 to 255; 266, for instance, becomes 10.
    target->setColour(index & 255);
}

void ContourSceneObject::fillColourMenu(MENU* menu)
{
    // An entry is emphasised when the contour's RGB maps to exactly its index. If the nearest
    // index is none of the four, no entry stands out.
    const int now = NearestIndexOf(ContourColour(contour()));
    for (const auto& c : kContourColours)
        menu->addValueItem([](void* row, int index) { ContourRow(row)->setContourColour(index); }, this, c.index,
                           c.text, now == c.index ? MENU_ITEM_EMPHASISED : 0);
    menu->addSeparator();
    menu->addItem(&PostRevert<false>, this, "Accuracy revert to contour basis", 0);
    menu->addItem(&PostRevert<true>, this, "Revert to contour basis (motor)", 0);
}

void ContourSceneObject::fillDrawingMenu(MENU* menu)
{
    auto* d = dynamic_cast<CONTOUR_DRAWER*>(drawer);
    // Without a drawer the menu shows what a new one would start with: 4, so "Draw thin point" is
    // emphasised.
    const int options = d ? d->options() : kDrawerOptions;
    static const struct {
        const char* text;
        int bit;
    } kOptions[] = {{"Draw chop contour", 1}, {"BIT1", 2}, {"Draw thin point", 4}};
    for (const auto& o : kOptions)
        menu->addValueItem([](void* row, int bit) { ContourRow(row)->toggleDrawerOption(bit); }, this, o.bit,
                           o.text, (options & o.bit) ? MENU_ITEM_EMPHASISED : 0);
    static const struct {
        const char* text;
        int which;
    } kModes[] = {{"Draw dust & fract", 9},
                  {"Draw broken line", 10},
                  {"Polished model", 23},
                  {"Add cont info uni", DRAWING_MODE_CONTOUR_INFO}};
    for (const auto& m : kModes) {
        // The contour info value is 46, not a bit position in the first word, so it must be
        // singled out before the shift.
        const bool on = m.which == DRAWING_MODE_CONTOUR_INFO ? (SceneDrawFlags2 >> 14) & 1
                                                             : (SceneDrawFlags >> m.which) & 1;
        menu->addValueItem(
            [](void* row, int which) {
                // The mode changes even if this row has no drawer; only the refresh depends on
                // one.
                SetDrawingModeOption(which);
                if (ContourRow(row)->drawer)
                    RefreshSceneOf(ContourRow(row));
            },
            this, m.which, m.text, on ? MENU_ITEM_EMPHASISED : 0);
    }
}

void ContourSceneObject::setContourColour(int paletteIndex)
{
    // The RGB must be stored first, as updateDrawerColour reads it back from the contour to find
    // the index.
    SetContourColour(contour(), static_cast<uint32_t>(PaletteColor(paletteIndex)));
    updateDrawerColour();
    if (flags & SCENE_CONTROL_ACTIVE)
        notifyOwner(nullptr, SCENE_OWNER_STATE);
    RefreshScreenLater();
}

void ContourSceneObject::revertToContourBasis(bool motor)
{
    SCENE_PANEL* scene = getScene();
    BASIS* basis = scene ? scene->getBasis() : nullptr;
    FULL_BASIS* camera = contour() ? contour()->basis() : nullptr;
    if (!basis || !camera)
        return;
    // The inverse is needed because the scene moves against the camera: a placement shifted by +5
    // along x, without rotation, gives a scene basis shifted by -5. Only the CONFORM part is
    // inverted and carried over.
    BASIS placement;
    if (motor)
        placement = camera->placement;
    else
        camera->getTransform(&placement);
    *basis = BASIS(~static_cast<const CONFORM&>(placement), 0);
    scene->refresh();
}

void ContourSceneObject::toggleDrawerOption(int bit)
{
    // Exclusive or flips one bit and leaves the others: options 4 with bit 1 become 5, and the
    // next click makes them 4 again.
    if (auto* d = dynamic_cast<CONTOUR_DRAWER*>(drawer))
        d->options() ^= bit;
    RefreshSceneOf(this);
}

void SetDrawingModeOption(int which)
{
    // Rivals are cleared only when a mode goes on. With contour info on, choosing 9 sets bit 9 and
    // clears bit 14; choosing 9 again clears bit 9 but does not bring 14 back. Bits 9 and 10 may
    // be on together, and an unlisted value changes nothing.
    if (which == 9 || which == 10) {
        SceneDrawFlags ^= 1u << which;
        if (SceneDrawFlags & (1u << which))
            SceneDrawFlags2 &= ~((1u << 13) | (1u << 14));
    } else if (which == DRAWING_MODE_CONTOUR_INFO) {
        SceneDrawFlags2 ^= 1u << 14;
        if (SceneDrawFlags2 & (1u << 14)) {
            SceneDrawFlags &= ~((1u << 9) | (1u << 10));
            SceneDrawFlags2 &= ~(1u << 13);
        }
    } else if (which == 23) {
        SceneDrawFlags ^= 1u << 23;
    }
}

SCENE_OBJECT* NewLightSceneObject()
{
    return new LightSceneObject;
}

SCENE_OBJECT* NewContourSceneObject()
{
    return new ContourSceneObject;
}

void RegisterContourSceneObject()
{
    // The three arguments belong together: the factory's rows answer this type code from getType,
    // and contour() applies the same test before its cast.
    RegisterSceneObjectFactory(&NewContourSceneObject, CONTOUR_SCENE_OBJECT_TYPE, &IsContour);
}

void RegisterLightSceneObject()
{
    RegisterSceneObjectFactory(&NewLightSceneObject, LIGHT_SCENE_OBJECT_TYPE, &IsFineLight);
}
