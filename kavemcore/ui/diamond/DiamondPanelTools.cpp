// The system menu of the general diamond panel: reports on the entry's
// diamond, the compatibility check, the appraiser's fixed-cut and maximum
// tools, the cutting documentation, and the start shape and appraiser
// parameter sets applied to the working copy.

#include "ui/diamond/GeneralDiamondPanel.h"

#include "Diamond/CompatibilityCheck.h"
#include "Diamond/CuttingDocumentation.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/UserDiamond/GemCadExport.h"
#include "Diamond/VendorParameterList.h"
#include "document/DiamondPrice.h"
#include "appraise/AppraiserAnalyser.h"
#include "appraise/AppraiserParameterReport.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/CuttingPresets.h"
#include "appraise/FixedcutWriter.h"
#include "document/GradingObject.h"
#include "document/ObjectNames.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/diamond/CuttingSamples.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/Menu.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// A menu value packs a set collection and an item into one int: the item sits in the low 12 bits
// and the collection above them. Item 5 of collection 1 is 4096 + 5 = 4101, and
// ApplyPanelStartOrSet gets 1 and 5 back by shifting and masking. AddSetItems and
// ApplyPanelStartOrSet must agree on this layout.
enum : int {
    kCollectionShift = 12,
    kItemMask = 0xFFF,
};

// The appraiser query of each set collection (index 1 to 3).
constexpr int kCollectionKinds[4] = {0, KIND_SET_1, KIND_SET_2, KIND_SET_VORN};

// Null for a missing panel, an empty panel or an entry without a model, so callers need one test.
// The diamond still belongs to the entry; callers must not delete it.
DIAMOND_PRICE* EntryDiamond(GENERAL_DIAMOND_PANEL* panel)
{
    DIAMOND_ENTRY* entry = panel ? panel->shownEntry() : nullptr;
    return entry ? entry->model : nullptr;
}

// The number of quality groups the appraiser gives for d; 0 when it does
// not say.
int QualityGroups(GradingObject* a, DIAMOND_PRICE* d)
{
    // n is passed to info to be filled, and counts only when info reports success. Callers treat 0
    // and 1 alike, as having no sets to offer.
    int n = 0;
    return a && d && a->info(n, KIND_CUT_SELECTION, d) ? n : 0;
}

// The menu hands back the untyped pointer given when the item was added. That must be a
// GENERAL_DIAMOND_PANEL pointer, because the cast here has no way to check it. The same holds for
// the other panel callbacks below.
void AppraiserReportItem(void* panel)
{
    // The diamond and the appraiser are looked up at the click, not when the menu was filled, so
    // the report uses whatever is current then.
    if (DIAMOND_PRICE* d = EntryDiamond(static_cast<GENERAL_DIAMOND_PANEL*>(panel)))
        ReportAppraiserParameters(d, CurrentParameterAppraiser());
}

void ParameterListItem(void* panel)
{
    ReportDiamondParameterList(static_cast<GENERAL_DIAMOND_PANEL*>(panel));
}

void FixedcutItem(void* panel)
{
    ShowDiamondAsFixedcutCommand(static_cast<GENERAL_DIAMOND_PANEL*>(panel));
}

void MaximumItem(void* panel)
{
    FindMaximumCommand(static_cast<GENERAL_DIAMOND_PANEL*>(panel));
}

void DocumentationItem(void* panel)
{
    MakeCuttingDocumentationCommand(static_cast<GENERAL_DIAMOND_PANEL*>(panel));
}

void StartOrSetItem(void* panel, int value)
{
    ApplyPanelStartOrSet(static_cast<GENERAL_DIAMOND_PANEL*>(panel), value);
}

// Unlike the panel callbacks, this one receives the COMPATIBILITY_TEST that FillCompatibilityMenu
// created for the item.
void CompatibilityItem(void* test)
{
    RunCompatibilityTest(static_cast<COMPATIBILITY_TEST*>(test));
}

void FillPanelCompatibilityMenu(MENU* menu, void* panel)
{
    FillCompatibilityMenu(menu, static_cast<GENERAL_DIAMOND_PANEL*>(panel)->shownEntry());
}

MENU_ITEM* AddTool(MENU* menu, MENU_CALLBACK callback, void* panel, const char* text, const char* tip, int flags)
{
    MENU_ITEM* item = menu->addItem(callback, panel, text, flags);
    item->tipText = tip;
    return item;
}

// One value item per set of the open collection.
void AddSetItems(MENU* menu, GENERAL_DIAMOND_PANEL* panel, GradingObject* a, DIAMOND_PRICE* d)
{
    // With one group or none there is nothing to choose between, and no set items appear. This
    // also covers a null appraiser or diamond, so a can be used freely after the test.
    const int groups = QualityGroups(a, d);
    if (groups <= 1)
        return;
    // The table sets the order in the menu, which differs from the collection numbers. The number
    // stored here, not the position, goes into the menu value and picks the query kind.
    static const struct {
        int collection;
        const char* format;
    } kOrder[] = {{2, "Set2.%i"}, {1, "Set1.%i"}, {3, "Vorn.%i"}};
    for (const auto& c : kOrder) {
        FIXED_CUT_QUERY request;
        // Groups count from 0, so the last of 3 groups is 2. ApplySet must ask for the same group,
        // or an item number would point into another list.
        request.group = groups - 1;
        if (!a->queryExtra(&request, kCollectionKinds[c.collection], d))
            continue;
        // The cap keeps the item within its 12 bits. An item 4096 in collection 1 would give 8192,
        // which decodes as collection 2, item 0.
        const int count = request.matchCount < kItemMask ? request.matchCount : kItemMask;
        // Items run from 1, matching the number shown in the text; ApplySet subtracts 1 to get the
        // index.
        for (int i = 1; i <= count; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, c.format, i);
            menu->addValueItem(&StartOrSetItem, panel, (c.collection << kCollectionShift) + i, text, 0)->tipText =
                "Replace the diamond's parameters by this parameter set of the current appraiser";
        }
        // Each query that succeeded is paired with a release using the same request and diamond. A
        // failed query skips this through the continue above.
        a->queryExtra(&request, KIND_SET_RELEASE, d);
    }
}

void ApplyStart(GENERAL_DIAMOND_PANEL* panel, DIAMOND_PRICE* d, DIAMOND_PRICE* w)
{
    // The cutting found by name is owned here and freed on return. A diamond whose cutting name is
    // not found is left as it was.
    std::unique_ptr<DIAMOND_PRICE> s(FindCuttingByName(d->cuttingName()));
    if (!s)
        return;
    // Parameter 1 carries the size. When the diamond can't give it as a parameter, its own size()
    // is used instead.
    double size = 0;
    if (!d->getValue(1, &size))
        size = d->size();
    // The size goes in after the copy, so the start shape's own size can't replace it.
    // Recalculation follows once both are in place, and the commit comes last.
    s->copyCutting(w);
    w->setValue(1, &size);
    w->recalculate();
    panel->commitWorkingCopy();
}

// The query is run again because the menu's request was released when the menu was filled. The set
// is tried on a clone first, so a refused or incorrect set leaves both the diamond and the working
// copy unchanged.
void ApplySet(GENERAL_DIAMOND_PANEL* panel, int collection, int item, DIAMOND_PRICE* d, DIAMOND_PRICE* w)
{
    GradingObject* a = CurrentParameterAppraiser();
    const int groups = QualityGroups(a, d);
    if (groups <= 1)
        return;
    FIXED_CUT_QUERY request;
    request.group = groups - 1;
    if (!a->queryExtra(&request, kCollectionKinds[collection], d))
        return;
    std::unique_ptr<DIAMOND_PRICE> c(d->cloneSelf());
    // The item comes from a menu value and is checked against this fresh query, whose list may
    // have changed since the menu was filled. Item 0 gives index -1 and is refused.
    if (c && item - 1 >= 0 && item - 1 < request.matchCount) {
        request.chosen = item - 1;
        // A set must both apply and leave a correct diamond before anything reaches the working
        // copy.
        if (a->queryExtra(&request, KIND_SET_APPLY, c.get()) && c->isCorrect() == 1) {
            c->copyCutting(w);
            w->recalculate();
            panel->commitWorkingCopy();
        }
    }
    // The clone goes before the request it was filled from is released. The release is reached on
    // the refused paths too, so a successful query is matched however the attempt ends.
    c.reset();
    a->queryExtra(&request, KIND_SET_RELEASE, d);
}

}  // namespace

void GENERAL_DIAMOND_PANEL::fillSystemMenu(MENU* menu)
{
    DIAMOND_ENTRY* shown = shownEntry();
    // Without a model the tools stay in the menu but are disabled. The set items further down are
    // left out instead, since there is no diamond to query them for.
    const int tools = shown && shown->model ? 0 : MENU_ITEM_DISABLED;
    AddTool(menu, &AppraiserReportItem, this, "Diamond appraiser parameters",
            "Print how the current parameter appraiser reads, sets and bounds this diamond's parameters", tools);
    AddTool(menu, &ParameterListItem, this, "Diamond parameter list",
            "Print the parameters of this diamond's cut model and the list its vendor recommends", tools);
    menu->addSubmenu(&FillPanelCompatibilityMenu, this, "Check for compatibility with internal cutting", tools)
        ->tipText = "Test this diamond's cut model against one of the internal cuttings";
    AddTool(menu, &FixedcutItem, this, "Show Current Diamond as Fixedcut",
            "Print this diamond as a fixed-cut record of the current parameter appraiser", tools);
    AddTool(menu, &MaximumItem, this, "Find Maximum For Current Diamond",
            "Search the parameters of this diamond for the best value under the current parameter appraiser", tools);
    AddTool(menu, &DocumentationItem, this, "Make Cutting Documentation",
            "Write the cutting documentation drawing of this diamond into the folder Doc", tools);
    menu->addSeparator();
    // Value 0 decodes to collection 0, item 0, which ApplyPanelStartOrSet takes as the start
    // shape. Set items start at 4097, so they can't collide with it.
    menu->addValueItem(&StartOrSetItem, this, 0, "Start", tools)->tipText =
        "Reset the diamond to its cutting's start shape, keeping its size";
    if (shown && shown->model)
        AddSetItems(menu, this, CurrentParameterAppraiser(), shown->model);
    menu->addSeparator();
    AddPolishedDiamondItems(menu, shown);
    menu->addSeparator();
    DIAMOND_PANEL_BASE::fillSystemMenu(menu);
}

// Splits the menu value and sends it to ApplyStart or ApplySet. The entry's diamond is the source
// that is read, and the panel's working copy receives the result.
void ApplyPanelStartOrSet(GENERAL_DIAMOND_PANEL* panel, int value)
{
    // Four bits can hold up to 15, but kCollectionKinds has entries up to 3; larger numbers are
    // refused below before they are used as an index. For example, 8199 gives collection 2 and
    // item 7.
    const int collection = (value >> kCollectionShift) & 0xF;
    const int item = value & kItemMask;
    DIAMOND_PRICE* d = EntryDiamond(panel);
    DIAMOND_PRICE* w = panel ? panel->workingDiamond : nullptr;
    if (!d || !w || collection > 3)
        return;
    if (collection == 0) {
        if (item == 0)
            ApplyStart(panel, d, w);
        return;
    }
    ApplySet(panel, collection, item, d, w);
}

void ShowDiamondAsFixedcutCommand(GENERAL_DIAMOND_PANEL* panel)
{
    if (DIAMOND_PRICE* d = EntryDiamond(panel))
        ShowDiamondAsFixedcut(d, CurrentParameterAppraiser());
}

void FindMaximumCommand(GENERAL_DIAMOND_PANEL* panel)
{
    if (DIAMOND_PRICE* d = EntryDiamond(panel))
        FindMaximumForDiamond(d, CurrentParameterAppraiser());
}

void MakeCuttingDocumentationCommand(GENERAL_DIAMOND_PANEL* panel)
{
    // The diamond is passed by reference, so the null test has to come before the call.
    if (DIAMOND_PRICE* d = EntryDiamond(panel))
        WriteCuttingDocumentation("Doc", *d);
}

void ReportDiamondParameterList(GENERAL_DIAMOND_PANEL* panel)
{
    PrintModelParameterList(EntryDiamond(panel));
}

void FillCompatibilityMenu(MENU* menu, DIAMOND_ENTRY* entry)
{
    if (!entry)
        return;
    const COMPATIBILITY_CASE_BUILDER* builders = CompatibilityCaseBuilders();
    // One item is made per builder. The test object is created before the item because it supplies
    // both the item's name and its callback argument, and it is registered with the menu since
    // nothing here keeps it.
    for (int i = 0; i < COMPATIBILITY_CASE_COUNT; ++i) {
        COMPATIBILITY_CASE c;
        builders[i](c);
        auto* test = new COMPATIBILITY_TEST(c, entry);
        menu->addDependent(test);
        menu->addItem(&CompatibilityItem, test, GetObjectName(test), 0)->tipText =
            "Check that this diamond's cut model reads, sets and moves its parameters as this internal cutting does";
    }
}

namespace {

void ImportPolishedDiamond(void* entry)
{
    OpenImportCutting(new IMPORT_CUTTING_ACTION(static_cast<DIAMOND_ENTRY*>(entry)));
}

// The file browser of "Polish Diamond Export...": the figure's stone as a
// GemCad design at the chosen path.
class EXPORT_POLISHED_DIAMOND_ACTION final : public FILE_DIALOG_CLIENT {
public:
    // The entry is held through an OBJECT_REF, not a plain pointer, and run() checks it again,
    // because the dialog stays open while the user works.
    explicit EXPORT_POLISHED_DIAMOND_ACTION(DIAMOND_ENTRY* entry) { entry_.set(entry); }

    void setSite(FILE_DIALOG_SITE* site) override { site_ = site; }
    // Needs setSite to have been called, as site_ is null until then.
    void describe() override
    {
        site_->setTitle("Export polished diamond");
        site_->setButtonText("Export");
        site_->setMustExist(false);
        char type[96];
        std::snprintf(type, sizeof type, "GemCad ASCII file (*.asc)\n*.asc\nAsc\n%i\n", IMPORT_KIND_ASC);
        site_->addFileType(type);
        // The figure's name, as one file name.
        const char* own = GetObjectName(entry_.get());
        std::string name = own && *own ? own : "Model";
        // A separator in the name would turn the default into a path: "a/b" is offered as "a_b".
        for (char& c : name)
            if (c == '/' || c == '\\')
                c = '_';
        site_->setDefaultName(name.c_str());
    }
    void run() override
    {
        auto* entry = static_cast<DIAMOND_ENTRY*>(entry_.get());
        std::string path;
        const bool named = site_->getPath(path) && !path.empty();
        // The missing entry is tested first because the next branch reads entry->model. That
        // branch also tries no write when the path is missing or empty.
        if (!entry) {
            ShowMessage("Warning !", "Cannot found source panel for export.", "OK", nullptr, nullptr);
        } else if (!named || !WriteModelGemCad(path.c_str(), entry->model)) {
            ShowMessage("Warning !", "Bad file name or disk error occured.", "OK", nullptr, nullptr);
        } else {
            return;
        }
        // Reached after either warning; a successful export has already returned, so the dialog is
        // refused just on failure.
        site_->refuse();
    }
    // The object deletes itself, so it must be created with new, as ExportPolishedDiamond does.
    void destroy() override { delete this; }
    void cancel() override {}
    void listFilled() override {}
    void selectionChanged() override {}
    void objectClicked() override {}

private:
    FILE_DIALOG_SITE* site_ = nullptr;
    OBJECT_REF entry_{nullptr};
};

void ExportPolishedDiamond(void* entry)
{
    OpenFileDialogForObject(new EXPORT_POLISHED_DIAMOND_ACTION(static_cast<DIAMOND_ENTRY*>(entry)));
}

// An entry whose model builds a stone.
bool Exportable(DIAMOND_ENTRY* entry)
{
    if (!entry || !entry->model)
        return false;
    // The counts are read from a temporary clone, which is freed on return. Four corners and four
    // faces are the least a closed solid can have, as in a tetrahedron.
    const std::unique_ptr<DIAMOND_PRICE> shown(entry->model->cloneSelf());
    return shown && shown->vertexCount >= 4 && shown->sideCount >= 4;
}

}  // namespace

// Both items carry the entry, not the panel. Export needs a model that yields a solid, while
// import needs just an entry because it supplies the model itself.
void AddPolishedDiamondItems(MENU* menu, DIAMOND_ENTRY* entry)
{
    menu->addItem(ExportPolishedDiamond, entry, "Polish Diamond Export...", Exportable(entry) ? 0 : MENU_ITEM_DISABLED)
        ->tipText = "Write this diamond's stone as a GemCad ASCII design (.asc), table up";
    menu->addItem(ImportPolishedDiamond, entry, "Polish Diamond Import...", entry ? 0 : MENU_ITEM_DISABLED)->tipText =
        "Replace this diamond's cut model by one read from a .tsm, .asc or .gvn file";
}
