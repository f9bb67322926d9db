/*
 * Grades, renames and sorts the inclusions in the marking panel's environment bag by their
 * clarity. Every step turns a clarity text into an index with FindClarityIndex(), where a lower
 * index is a better grade, and compares those numbers. MarkInclusionsCommand() parses its options,
 * then renames, sorts, marks and reports in that fixed order, whatever the order of the options.
 * The status is kept twice, as the inclusion's colour and in the low two bits of its bag value,
 * and the two are written together. Without a panel, a bag or a current appraiser nothing is
 * changed.
 */
#include "Marking/inclusions/InclusionTools.h"

#include "Marking/solution/MarkingHost.h"
#include "ui/toolkit/ListControl.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "document/Bag.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/ObjectNames.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/Lines.h"
#include "mainlib/MainLoop.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/ObjectEvents.h"

#include <algorithm>
#include <random>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Gives null for a missing panel and for a field that holds something other than a bag; callers
// take null as nothing to do.
BAG* InclusionToolsBag(MARKING_HOST* panel)
{
    if (!panel)
        return nullptr;
    OBJECT* held = panel->getFieldObject("environObject");
    return IsBag(held) ? static_cast<BAG*>(held) : nullptr;
}

// An empty grade text is turned into null, so callers have one test for "no clarity". The text is
// borrowed from the inclusion and is not to be freed.
const char* InclusionToolsClarity(OBJECT* object)
{
    if (!IsInclusion3D(object))
        return nullptr;
    const char* grade = static_cast<INCLUSION_3D*>(object)->gradeText();
    return grade && *grade ? grade : nullptr;
}

std::vector<std::string> InclusionToolsWords(const char* text)
{
    std::vector<std::string> out;
    if (!text)
        return out;
    // The split works on a private, writable copy. The words are copied into out before that
    // buffer goes, and only the array of pointers is freed.
    std::string copy(text);
    int count = 0;
    char** words = nullptr;
    SplitCommandLine(copy.data(), count, words);
    for (int i = 0; i < count; ++i)
        out.emplace_back(words[i]);
    delete[] words;
    return out;
}

// The panel must not be null; both callers have already found a bag through it.
void InclusionToolsRedraw(MARKING_HOST* panel)
{
    WAKEUP_EVENTS[WAKE_INPUT].SetEvent();
    panel->refreshEnvironmentList();
    if (LIST_CONTROL* list = panel->environmentList())
        list->redrawRows();
}

}  // namespace

// Leaves index untouched on failure, so callers set their own default first. Positions without a
// name are skipped and do not end the search.
bool FindClarityIndex(DiamondAppraiser* appraiser, const char* name, int& index)
{
    if (!appraiser || !name)
        return false;
    int first = 0, last = 0;
    AppraiserGroupRange(appraiser, first, last);
    for (int i = 1; i <= last; ++i)
        if (const char* grade = AppraiserGroupName(appraiser, i); grade && strcasecmp(grade, name) == 0) {
            index = i;
            return true;
        }
    return false;
}

bool ResolveClarityLimit(int& index, DiamondAppraiser* appraiser, const char* name)
{
    if (!name)
        return false;
    int first = 0, last = 0;
    AppraiserGroupRange(appraiser, first, last);
    if (strcasecmp(name, "begin") == 0) {
        index = 0;
        return true;
    }
    if (strcasecmp(name, "end") == 0) {
        // One past the last grade: with 11 grades "end" gives 12, so every real index lies below
        // it, just as every one lies above the 0 of "begin".
        index = last + 1;
        return true;
    }
    return FindClarityIndex(appraiser, name, index);
}

void RenameInclusions(MARKING_HOST* panel)
{
    BAG* bag = InclusionToolsBag(panel);
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    if (!bag || !appraiser)
        return;
    for (int i = 0; i < bag->count(); ++i) {
        OBJECT* o = bag->object(i);
        const char* clarity = InclusionToolsClarity(o);
        if (!clarity)
            continue;
        const std::string old = GetObjectName(o) ? GetObjectName(o) : "";
        const std::vector<std::string> words = InclusionToolsWords(old.c_str());
        // A name of a single word has no further grade words to remove.
        if (words.size() < 2)
            continue;
        if (strcasecmp(words[0].c_str(), clarity) != 0) {
            message_printf("Inclusion <%s> could not be rename. First word <%s> is not clarity estimation <%s>.\n",
                           old.c_str(), words[0].c_str(), clarity);
            continue;
        }
        std::string name = clarity;
        size_t k = 1;
        // Skips grade words only up to the first other word. If VS2 and SI1 are grades, an
        // inclusion of clarity VS1 named "VS1 VS2 SI1 feather" becomes "VS1 feather", while "VS1
        // feather SI1" keeps its last word.
        for (int index = 0; k < words.size() && FindClarityIndex(appraiser, words[k].c_str(), index);)
            ++k;
        for (; k < words.size(); ++k)
            name += " " + words[k];
        // Case is ignored, so a name that differs from the new one only in case is left as it is.
        if (strcasecmp(name.c_str(), old.c_str()) != 0) {
            GetPrintFunction()("Rename <%s> to <%s>\n", old.c_str(), name.c_str());
            SetObjectName(o, name.c_str());
        }
    }
}

void SortInclusions(MARKING_HOST* panel)
{
    BAG* bag = InclusionToolsBag(panel);
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    if (!bag || !appraiser)
        return;
    // Sort keys are gathered once per object, so the comparison needs no further lookups. An empty
    // name counts as unnamed, like a missing one.
    struct Entry {
        OBJECT* object;
        uint32_t flags;
        int clarity;
        std::string name;
        bool named;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < bag->count(); ++i) {
        OBJECT* o = bag->object(i);
        int index = -1;
        if (const char* c = InclusionToolsClarity(o); !c || !FindClarityIndex(appraiser, c, index))
            index = -1;
        const char* n = o ? GetObjectName(o) : nullptr;
        entries.push_back({o, bag->value(i), index, n ? n : "", n && *n});
    }
    // Equal entries keep their order in the bag because the sort is stable, so sorting again
    // changes nothing.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.clarity != b.clarity)
            return a.clarity < b.clarity;
        if (a.named != b.named)
            return !a.named;
        return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    // Each object is kept alive by its new entry before its old one goes.
    const int old = bag->count();
    for (const Entry& e : entries)
        bag->add(e.object, e.flags);
    // The bag now holds the old order followed by the new one. Removing the front entry as often
    // as there were old entries leaves just the sorted half: 3 entries grow to 6 and shrink back
    // to 3.
    for (int i = 0; i < old; ++i)
        bag->removeAt(0);
    InclusionToolsRedraw(panel);
}

int MarkInclusionsCommand(int argc, char** argv)
{
    MARKING_HOST* panel = GetMarkingHost();
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    if (!appraiser || !panel || !InclusionToolsBag(panel))
        return 0;
    const char* green = nullptr;
    const char* yellow = nullptr;
    bool sort = false, rename = false, info = false, mark = true;
    // Starts at 1 because argv[0] is the command's own name. Options are read left to right and
    // later ones win, so /status red after /green replaces both limits. An option that needs a
    // value but comes last is ignored, as is unknown text.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasNext = i + 1 < argc;
        if (strcasecmp(a, "/sort") == 0) {
            sort = true;
        } else if (strcasecmp(a, "/rename") == 0) {
            rename = true;
        } else if (strcasecmp(a, "/SetAlgorithmInfo") == 0) {
            info = true;
        } else if (strcasecmp(a, "/green") == 0 && hasNext) {
            green = argv[++i];
        } else if (strcasecmp(a, "/yellow") == 0 && hasNext) {
            yellow = argv[++i];
        } else if (strcasecmp(a, "/status") == 0 && hasNext) {
            const char* s = argv[++i];
            // The presets work through the limits alone. With both at "begin" every grade is past
            // the yellow limit and turns red; with both at "end" every grade is green; "begin"
            // with "end" leaves them all yellow. "default" turns marking off and keeps the present
            // status.
            if (strcasecmp(s, "red") == 0)
                green = yellow = "begin";
            else if (strcasecmp(s, "green") == 0)
                green = yellow = "end";
            else if (strcasecmp(s, "yellow") == 0)
                green = "begin", yellow = "end";
            else if (strcasecmp(s, "standard") == 0)
                green = "VVS2", yellow = "SI3";
            else if (strcasecmp(s, "default") == 0)
                mark = false;
        }
    }
    // Renaming comes first because the sort uses names to order inclusions of equal clarity. Both
    // run before the limits are resolved, so an unknown limit name stops the marking but not these
    // two steps.
    if (rename)
        RenameInclusions(panel);
    if (sort)
        SortInclusions(panel);
    int greenLimit = 0, yellowLimit = 0;
    if (!ResolveClarityLimit(greenLimit, appraiser, green ? green : "VVS2") ||
        !ResolveClarityLimit(yellowLimit, appraiser, yellow ? yellow : "SI3"))
        return 0;
    BAG* bag = InclusionToolsBag(panel);
    for (int i = 0; mark && i < bag->count(); ++i) {
        OBJECT* o = bag->object(i);
        int c = 0;
        const char* clarity = InclusionToolsClarity(o);
        if (!clarity || !FindClarityIndex(appraiser, clarity, c))
            continue;
        // Both limits are inclusive, and green is tested first. If the green limit is 5 and the
        // yellow limit 10, index 5 gives 2 (green), 6 to 10 give 0 (yellow) and 11 gives 1 (red).
        const uint32_t state = c <= greenLimit ? 2 : c > yellowLimit ? 1 : 0;
        SetInclusionColorCode(static_cast<INCLUSION_3D*>(o), state);
        // Replaces the two status bits and keeps the other flags: 0x13 with state 2 becomes 0x12.
        bag->setValue(i, (bag->value(i) & ~3u) | state);
        RaiseObjectChanged(o);
    }
    if (info) {
        int models = 0, points = 0;
        for (int i = 0; i < bag->count(); ++i) {
            OBJECT* o = bag->object(i);
            // Counts yellow and red inclusions (0 and 1) and skips green ones. This runs after
            // marking, so it sees the new status.
            if (!IsInclusion3D(o) || (bag->value(i) & 3) > 1)
                continue;
            IInclusion* tree = static_cast<INCLUSION_3D*>(o)->geometry();
            if (!tree)
                continue;
            PtrArray nodes;
            models += CollectTreeNodes(tree, &IsConvexBodyNode, nodes);
            for (int k = 0; k < nodes.getCount(); ++k)
                if (POLYHEDRON* p = InclusionPolyhedron(static_cast<IInclusion*>(nodes.get(k))))
                    points += p->vertexCount;
        }
        message_printf("Algorithm Set use %i convex models with %i points\n", models, points);
    }
    InclusionToolsRedraw(panel);
    return 0;
}

namespace {

CommandBinding gMarkInclusionsBinding("MarkInclusions", &MarkInclusionsCommand);

}  // namespace

// With a count of 1 the option loop has nothing to read, so the limits fall back to VVS2 and SI3.
// The name is a local array because argv needs writable text.
void MarkInclusionsDefault()
{
    char name[] = "MarkInclusions";
    char* argv[] = {name, nullptr};
    MarkInclusionsCommand(1, argv);
}

// Sorting comes last, so it orders by the new names and its redraw shows the result of all three
// steps. The marking step finds its panel through GetMarkingHost(), not through the argument.
void RenameMarkSortInclusions(MARKING_HOST* panel)
{
    RenameInclusions(panel);
    MarkInclusionsDefault();
    SortInclusions(panel);
}

void SetInclusionColorCode(INCLUSION_3D* inclusion, uint32_t code)
{
    if (!inclusion)
        return;
    // Bytes blue, green, red, spare.
    static const uint32_t kColours[3] = {0x00FFFF00u, 0x00FF0000u, 0x0000FF00u};
    // Code 3 must be handled before the table is read, which has entries for 0 to 2 only. The
    // generator is seeded once and kept between calls; the mask leaves the spare byte zero.
    if ((code & 3) == 3) {
        static std::minstd_rand generator(std::random_device{}());
        inclusion->setColour1(static_cast<uint32_t>(generator()) & 0x00FFFFFFu);
        return;
    }
    // Higher bits are ignored, so a whole bag value can be passed: 6 & 3 is 2, which gives green.
    inclusion->setColour1(kColours[code & 3]);
}
