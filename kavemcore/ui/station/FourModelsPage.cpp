/*
 * Lets the user name up to four scanned figures and derives the holder plane's slope, distance or
 * both from them. The form's fields feed models and the two check values; buttonFlags offers Next
 * once enough figures are there, and runStep runs the matching search and writes what it finds
 * into the plane record.
 */
#include "ui/station/FourModelsPage.h"

#include "document/Figures.h"
#include "scan/HolderPlaneFit.h"
#include "ui/station/WizardTexts.h"


FOUR_MODELS_PAGE::FOUR_MODELS_PAGE(PLANE_RESULT_RECORD* plane, const WIZARD_TEXT_LOOKUP* texts)
    : SETTINGS_FORM_STEP(texts ? texts->text(51) : WizardText(51),
                         "Put from 1 to 4 scanned models from Figures panel.", "Wizard\\I4Models.bmp"),
      plane(plane)
{
    // The picture given to the base stays when the text table has none.
    if (const char* icon = texts ? texts->text(50) : WizardText(50))
        header.picture = icon;
    static const char* const kLabels[FOUR_MODELS] = {"Model at 0:", "Model at 90:", "Model at 180:", "Model at 270:"};
    for (int k = 0; k < FOUR_MODELS; ++k)
        addObjectEntry(kLabels[k], &models[k], &IsFigure);
    addCheckEntry("Find slope", &findSlope, 1);
    addCheckEntry("Find distanse", &findDistance, 1);
}

FORM_ITEM* FOUR_MODELS_PAGE::addCheckEntry(const char* label, INT_VALUE* value, int initial)
{
    if (value)
        value->set(initial);
    return addItem(FORM_CHECK, label, nullptr, value);
}

FORM_ITEM* FOUR_MODELS_PAGE::addObjectEntry(const char* label, OBJECT_VALUE* value,
                                            int (*filter)(const OBJECT* object))
{
    FORM_ITEM* item = addItem(FORM_OBJECT, label, nullptr, value);
    item->filter = filter;
    return item;
}

void FOUR_MODELS_PAGE::chosenModels(const PLACED_POLYHEDRON* out[FOUR_MODELS])
{
    for (int k = 0; k < FOUR_MODELS; ++k) {
        OBJECT* object = models[k].get();
        // Empty fields stay as null in their place and are not closed up, because the index tells
        // the holder angle: entry 2 is the model at 180.
        out[k] = IsFigure(object) ? static_cast<FIGURE_ENTRY*>(object)->placed : nullptr;
    }
}

int FOUR_MODELS_PAGE::figureCount()
{
    int n = 0;
    for (FIGURE_REF_VALUE& m : models)
        n += IsFigure(m.get()) ? 1 : 0;
    return n;
}

int FOUR_MODELS_PAGE::buttonFlags()
{
    const int figures = figureCount();
    // One figure is enough for the distance alone but not once the slope is asked for. With both
    // boxes off, Next needs no figure.
    const bool next = findSlope.get() ? figures >= 2 : (!findDistance.get() || figures >= 1);
    return next ? 0xFC : 0xDC;
}

WIZARD_STEP* FOUR_MODELS_PAGE::runStep()
{
    if (isShown())
        readBack();
    const PLACED_POLYHEDRON* placed[FOUR_MODELS];
    chosenModels(placed);
    if (plane) {
        // Cleared before the search, so that one which fails leaves the plane's earlier values
        // unmarked as found.
        plane->update(0, PLANE_NORMAL_SET | PLANE_DISTANCE_SET);
        double n[3], d = 0;
        plane->getPlane(n, &d);
        PLANE current(DEVORU(n[0], n[1], n[2]), d);
        const bool slope = findSlope.get() != 0, distance = findDistance.get() != 0;
        if (slope && distance) {
            if (FindHolderPlaneFromModels(placed, current)) {
                const double found[3] = {current.normal.x, current.normal.y, current.normal.z};
                plane->setPlane(found, current.d);
            }
        } else if (slope) {
            if (FindHolderSlope(placed, current)) {
                const double found[3] = {current.normal.x, current.normal.y, current.normal.z};
                // Only the normal is taken over here; the record keeps its distance.
                plane->setNormal(found);
            }
        } else if (distance) {
            double found = 0;
            if (FindHolderDistance(placed, current, found))
                plane->setDistance(found);
        }
    }
    return SETTINGS_FORM_STEP::runStep();
}
