/*
 * Turns the current state of a marking panel into a reference-counted property set and passes it
 * synchronously to one installed action. That action is the shared state: installing or removing
 * it reconnects the report button of the open marking panels, which is enabled only while an
 * action exists. A click or a direct call builds the set, runs the action and then drops the
 * reference taken by the build. Arrays made for the set are registered with it as cleanups, so
 * they live as long as it does.
 */
#include "Marking/panel/MarkingRoughReport.h"

#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessValues.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "glue_vc/PtrArray.h"
#include "ui/toolkit/Widgets.h"

#include <string>
#include <vector>

namespace {

ROUGH_REPORT_ACTION g_roughReportAction = nullptr;

void RoughReportFreeArray(void* data)
{
    delete static_cast<PtrArray*>(data);
}

// The array holds clones made for the report, so they are deleted with it. Arrays of document
// objects go to RoughReportFreeArray instead, which leaves their elements alone.
void RoughReportFreeClones(void* data)
{
    auto* array = static_cast<PtrArray*>(data);
    for (int i = 0; i < array->getCount(); ++i)
        delete static_cast<MARKING*>(array->get(i));
    delete array;
}

// Appends to the array without clearing it, so several figures can be gathered by repeated calls;
// a null figure adds nothing.
void RoughReportLinked(PtrArray* out, OBJECT* figure, int (*test)(const OBJECT*))
{
    if (!figure)
        return;
    // Oldest link first.
    OBJECT_LINK* last = nullptr;
    for (OBJECT_LINK* l = figure->firstLink(); l; l = l->next())
        last = l;
    for (OBJECT_LINK* l = last; l; l = l->previous())
        if (OBJECT* o = l->target(); test(o))
            out->add(o);
}

int RoughReportButton(void* argument)
{
    // The report is built for the current marking panel, so a click from a different one is
    // ignored rather than reporting the wrong stone.
    if (static_cast<MarkingOutPanel*>(argument) == GetMarkingPanel())
        ShowMarkingRoughReport(true, nullptr);
    return 0;
}

}  // namespace

ROUGH_REPORT_ACTION SetRoughReportAction(ROUGH_REPORT_ACTION action)
{
    ROUGH_REPORT_ACTION old = g_roughReportAction;
    g_roughReportAction = action;
    // The open panels' buttons follow.
    std::vector<MarkingOutPanel*> panels;
    {
        // The list is only walked under the lock; the buttons are touched after it is released.
        LINK_LOCK hold;
        for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
            if (IsMarkingPanel(l->target()))
                panels.push_back(static_cast<MarkingOutPanel*>(l->target()));
    }
    for (MarkingOutPanel* panel : panels)
        ConnectMarkingReportButton(panel);
    return old;
}

bool RoughReportAvailable()
{
    return g_roughReportAction != nullptr;
}

CLEANUP_PROPERTY_SET* BuildMarkingRoughReportSet(MarkingOutPanel* panel, bool preview, const char* templateName)
{
    if (!panel)
        return nullptr;
    auto* set = new CLEANUP_PROPERTY_SET;
    set->addRef();
    set->addBool(0, "Preview", preview);
    OBJECT* rough = nullptr;
    // The first field that holds a figure wins, in this order: with figures in both modelObject
    // and simpleObject, the one in modelObject is reported.
    for (const char* name : {"model3Object", "modelObject", "simpleObject"})
        if (OBJECT* o = panel->getFieldObject(name); !rough && IsFigure(o))
            rough = o;
    set->addPointer(1, "Rough model", rough);
    MARKING* marking = panel->markingModel() ? panel->markingModel()->getMarking(false) : nullptr;
    set->addPointer(2, "Marking", marking);
    if (marking)
        set->addOwnedObject(marking);
    if (templateName)
        set->addText(4, "Template", templateName);
    int type = 0;
    // getValue answers 0 on success; without process values or a stored type the report gets type
    // 0.
    if (PROCESS_VALUES* values = panel->processValues(); !values || values->getValue(137, PROPERTY_INT, &type) != 0)
        type = 0;
    set->addInt(9, "Rough Model Type", type);

    auto* clones = new PtrArray;
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    // Cloned so that the report keeps its own solutions even if the list changes while the set is
    // still referenced.
    for (MARKING* m : selected)
        clones->add(m->clone());
    set->addPointer(8, "Marking Array", clones);
    set->addCleanup(&RoughReportFreeClones, clones);

    auto* defects = new PtrArray;
    for (const char* name : {"simpleObject", "modelObject", "model3Object"})
        if (OBJECT* o = panel->getFieldObject(name); IsFigure(o))
            RoughReportLinked(defects, o, &IsGroupDefect);
    // These are the document's own objects, not copies: the cleanup frees just the array.
    set->addPointer(7, "Group defect array", defects);
    set->addCleanup(&RoughReportFreeArray, defects);

    auto* inclusions = new PtrArray;
    // Inclusions are looked up among the links of the figures root, not of the stone's figures as
    // the defects are.
    RoughReportLinked(inclusions, &FiguresRoot, &IsInclusion3D);
    set->addPointer(10, "Vitrel inclusion array", inclusions);
    set->addCleanup(&RoughReportFreeArray, inclusions);

    std::string source, file, model;
    double coincidence = 0, convex = 0, weight = 0;
    if (panel->getRecognitionImport(&source, &file, &model, &coincidence, &convex, &weight)) {
        set->addText(13, "Rec.SourceModel", source.c_str());
        set->addText(12, "Rec.ImportFile", file.c_str());
        set->addText(14, "Rec.ImportModel", model.c_str());
        set->addDouble(15, "Rec.Coinside", 5, coincidence);
        set->addDouble(16, "Rec.ConvexCoinside", 5, convex);
        set->addDouble(17, "Rec.WeightDifference", 5, weight);
    }
    double value = 0;
    int32_t a = 0, b = 0, c = 0;
    if (panel->getRecognitionResult(&value, &a, &b, &c)) {
        set->addDouble(18, "Res.Primary1", 5, a);
        set->addDouble(19, "Res.Primary2", 5, b);
        set->addDouble(20, "Res.Primary3", 5, c);
    }
    return set;
}

int ShowMarkingRoughReport(bool preview, const char* templateName)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        return 0;
    CLEANUP_PROPERTY_SET* set = BuildMarkingRoughReportSet(panel, preview, templateName);
    if (g_roughReportAction)
        g_roughReportAction(set);
    // Drops the build's reference; an action that needs the set after returning must hold a
    // reference of its own.
    set->release();
    return 1;
}

void ConnectMarkingReportButton(MarkingOutPanel* panel)
{
    // A null panel, or one without this control, is left as it is.
    auto* button = panel ? dynamic_cast<BITMAP_CONTROL*>(panel->findControl("#stripReport")) : nullptr;
    if (!button)
        return;
    button->clickCallback = &RoughReportButton;
    button->argument = panel;
    button->enable(RoughReportAvailable());
}
