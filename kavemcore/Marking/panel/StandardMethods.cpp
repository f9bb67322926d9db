/*
 * Loads a methods file into the marking panel: its algorithm list is read, the registered programs
 * are swapped for the file's, and the listed programs are chosen in the selectors. The project
 * directory and the list are both read before any registered program is touched, so a refused file
 * changes nothing. New programs arrive as links on MethodsRoot and are moved from there to the
 * program registry. The console command and the default load settle only the file name and the
 * keep flag, then share one loading path.
 */
#include "Marking/panel/StandardMethods.h"

#include "Diamond/AlgorithmList.h"
#include "Diamond/YearFiles.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessRun.h"
#include "document/DeleteObjects.h"
#include "document/FileHandle.h"
#include "document/OptimizationMethod.h"
#include "document/Project.h"
#include "document/RecordInput.h"
#include "document/TypeRegistry.h"
#include "glue_vc/EngineError.h"
#include "mainlib/Events.h"
#include "mainlib/Stream.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/ObjectCombo.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <unordered_set>

namespace {

// Serves as object name, type name and registry name, so the three cannot drift apart.
constexpr const char* kStandardMethodsListName = "Algorithm list";

// Lists 0 and 1 hold the same five names in a different order, and the order counts: names are
// chosen one after another, so "02. Vorn" comes last for list 0 and "02. Bound Vorn" for list 1.
const char* const kStandardMethodsBuiltin0[] = {"02. Pomarel", "02. Bound Vorn pars free", "02. Vorn pars free",
                                                "02. Bound Vorn", "02. Vorn"};
const char* const kStandardMethodsBuiltin1[] = {"02. Pomarel", "02. Vorn pars free", "02. Bound Vorn pars free",
                                                "02. Vorn", "02. Bound Vorn"};
const char* const kStandardMethodsBuiltin2[] = {"02. Plane"};
const char* const kStandardMethodsBuiltin3[] = {"02. L+D2(Full+H)", "02. L+D2(Circ+H)"};
const char* const kStandardMethodsBuiltin4[] = {"02. D1(Circ+H)", "02. D1(Full)", "02. D1(Full+H)"};
const char* const kStandardMethodsBuiltin5[] = {"02. SL (Circ+H)", "02. SL (Circ)", "02. SL (Full+H) symm",
                                                "02. SL (Circ+H) symm", "02. SL (Full+H)"};
const char* const kStandardMethodsBuiltin6[] = {"02. Complex", "02. Complex 1", "02. Adaptive"};

// N is deduced from the array, so a name can be added to a built-in list without a count to keep
// in step. Earlier contents of the list are replaced.
template <size_t N>
void StandardMethodsFill(std::vector<std::string>& list, const char* const (&names)[N])
{
    list.assign(std::begin(names), std::end(names));
}

// The programs the project reader linked to the methods root.
std::unordered_set<OBJECT*> StandardMethodsOnRoot()
{
    std::unordered_set<OBJECT*> out;
    for (OBJECT_LINK* link = MethodsRoot.firstLink(); link; link = link->next())
        if (OBJECT* target = link->target())
            out.insert(target);
    return out;
}

// Loads the programs of those names from the file and registers them (the
// reader files them as the project's methods: they are the engine's).
void StandardMethodsLoad(const char* file, const std::vector<const char*>& names)
{
    if (names.empty())
        return;
    // The snapshot tells programs that were on the root before from those this load brings; the
    // former stay where they are.
    const std::unordered_set<OBJECT*> before = StandardMethodsOnRoot();
    LoadNamedObjects(file, names.data(), static_cast<int>(names.size()));
    // Collected first and moved afterwards, because unlinking during the walk would change the
    // link list being walked. Objects that are no full optimisation method stay on the root.
    std::vector<OBJECT*> loaded;
    for (OBJECT_LINK* link = MethodsRoot.firstLink(); link; link = link->next())
        if (OBJECT* target = link->target(); target && !before.count(target) && IsFullOptimizationMethod(target))
            loaded.push_back(target);
    for (OBJECT* program : loaded) {
        UnlinkObjects(&MethodsRoot, program);
        RegisterProgram(static_cast<OPTIMIZATION_METHOD*>(program), true);
    }
}

void StandardMethodsChoose(OBJECT_COMBO* combo, OBJECT* program)
{
    // A null combo is allowed, which lets a list drive one selector instead of two.
    if (combo)
        combo->selectByUser(program);
}

OBJECT* CreateMarkingAlgorithmList() { return new MARKING_ALGORITHM_LIST; }

}  // namespace

// ---- The list object ------------------------------------------------------------------------

int MARKING_ALGORITHM_LIST::getType() const { return MARKING_ALGORITHM_LIST_TYPE; }

const char* MARKING_ALGORITHM_LIST::getName() const { return kStandardMethodsListName; }

// Deliberately empty: a name given from outside is dropped and getName keeps its constant.
void MARKING_ALGORITHM_LIST::setName(const char*) {}

const char* MARKING_ALGORITHM_LIST::getTypeName() const { return kStandardMethodsListName; }

// Counts 4 bytes per list for its count and 4 plus the length per name. Seven empty lists give 28;
// two names of 3 and 5 characters add 7 and 9, making 44 before the header. Any change in write
// has to be matched here.
int MARKING_ALGORITHM_LIST::getSize(STREAM&)
{
    int section = 0;
    for (const std::vector<std::string>& list : lists) {
        section += 4;
        for (const std::string& name : list)
            section += 4 + static_cast<int>(name.size());
    }
    return STREAM::sectionSizesLength(1) + section;
}

void MARKING_ALGORITHM_LIST::read(STREAM& stream)
{
    RECORD_INPUT in(stream);
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, 1);
    // Everything is read into local lists and moved over at the end, so an exception halfway
    // leaves the object's lists as they were.
    std::vector<std::string> fresh[MARKING_ALGORITHM_LISTS];
    if (!sizes.empty()) {
        RECORD_INPUT section(in, sizes[0]);
        for (std::vector<std::string>& list : fresh) {
            const uint32_t n = section.count(4);
            for (uint32_t i = 0; i < n; ++i)
                list.push_back(section.text());
        }
        // Bytes of the section after the seventh list are passed over instead of being taken for
        // an error.
        section.skipRest();
    }
    for (int i = 0; i < MARKING_ALGORITHM_LISTS; ++i)
        lists[i] = std::move(fresh[i]);
}

void MARKING_ALGORITHM_LIST::write(STREAM& stream)
{
    // getSize includes the header, while the header itself records the section alone, so its
    // length is taken off again.
    const int section = getSize(stream) - STREAM::sectionSizesLength(1);
    stream.writeSectionSizes(1, &section);
    for (const std::vector<std::string>& list : lists) {
        WriteU32(stream, static_cast<uint32_t>(list.size()));
        for (const std::string& name : list)
            WriteText(stream, name);
    }
}

// Each list is overwritten, so it makes no difference what a failed or empty read left in the
// object.
void FillBuiltinMethodLists(MARKING_ALGORITHM_LIST& list)
{
    StandardMethodsFill(list.lists[0], kStandardMethodsBuiltin0);
    StandardMethodsFill(list.lists[1], kStandardMethodsBuiltin1);
    StandardMethodsFill(list.lists[2], kStandardMethodsBuiltin2);
    StandardMethodsFill(list.lists[3], kStandardMethodsBuiltin3);
    StandardMethodsFill(list.lists[4], kStandardMethodsBuiltin4);
    StandardMethodsFill(list.lists[5], kStandardMethodsBuiltin5);
    StandardMethodsFill(list.lists[6], kStandardMethodsBuiltin6);
}

void RegisterMarkingAlgorithmListType()
{
    RegisterObjectType(&CreateMarkingAlgorithmList, MARKING_ALGORITHM_LIST_TYPE, kStandardMethodsListName, 0);
}

// ---- The files ------------------------------------------------------------------------------

int ListStandardMethodsFiles(std::vector<std::string>& list, bool stopAtFirst, int year)
{
    return ListYearNumberedFiles(list, stopAtFirst, "Method%04i.mmd", "Methods.mmd", year);
}

bool FindStandardMethodsFile(char* buffer, int size, int year)
{
    std::vector<std::string> found;
    // The tests run left to right: front() is reached only when a file was found. A length equal
    // to size is refused too, since the terminator needs a byte: a buffer of 260 takes at most 259
    // characters. On refusal the buffer is not written.
    if (!buffer || size <= 0 || ListStandardMethodsFiles(found, true, year) == 0 ||
        found.front().size() >= static_cast<size_t>(size))
        return false;
    std::memcpy(buffer, found.front().c_str(), found.front().size() + 1);
    return true;
}

// ---- Loading --------------------------------------------------------------------------------

int SelectMethodsInRows(const char* file, const std::vector<std::string>& names, OBJECT_COMBO* first,
                        OBJECT_COMBO* second)
{
    for (const std::string& name : names) {
        FULL_OPTIMIZATION_METHOD* program = FindMethodByName(name.c_str());
        if (!program) {
            // Second chance for a name that is not registered: that single program is loaded and
            // the lookup repeated. If it still fails, the message is printed and the next name is
            // tried.
            StandardMethodsLoad(file, {name.c_str()});
            program = FindMethodByName(name.c_str());
        }
        if (!program) {
            message_printf("Methods '%s' could not read from file '%s'.\n", name.c_str(), file ? file : "");
            continue;
        }
        StandardMethodsChoose(first, program);
        StandardMethodsChoose(second, program);
    }
    // Counts the names asked for, including those that were reported as unreadable.
    return static_cast<int>(names.size());
}

int LoadStandardMethodsFile(MarkingOutPanel* panel, const char* file, bool keepCurrent)
{
    if (!panel || !file)
        return 0;
    // The running programs are not deleted under their workers.
    if (ProcessRunning(panel) || panel->contextRunning()) {
        error_printf("Standard methods could not be loaded: a run of the marking panel is in progress.\n");
        return 0;
    }
    OBJECT_COMBO* program = panel->fieldCombo("optimizeProgram");
    // The name is copied, not the object pointer, because the program chosen now is one of those
    // about to give way.
    std::string remembered;
    if (keepCurrent && program)
        if (OBJECT* current = program->getObject(); current && current->getName())
            remembered = current->getName();

    // The file is read before anything changes: one that is no project, or
    // whose list is damaged, keeps the registered programs.
    {
        // Opened only as a test of the directory; the inner block ends the handle's life before
        // the file is read again by name.
        FileHandle handle(OpenProjectFile(file));
        std::vector<ObjectDirectoryEntry> entries;
        if (handle.fd < 0 || !ReadProjectDirectory(handle.fd, entries, nullptr)) {
            error_printf("Standard methods could not be loaded: '%s' is no readable project file.\n", file);
            return 0;
        }
    }
    MARKING_ALGORITHM_LIST list;
    bool found = false;
    try {
        found = ReadProjectObject(file, &list) != 0;
    } catch (const _ErrorState& error) {
        // Errors of classes 2 and 3 go on to the caller. Any other class is taken as a damaged
        // list, which ends the load with the registered programs still in place.
        const uint32_t kind = error.code & ERROR_CLASS_MASK;
        if (kind == ERROR_CLASS_2 || kind == ERROR_CLASS_3)
            throw;
        error_printf("Standard methods could not be loaded: the algorithm list of '%s' is damaged.\n", file);
        return 0;
    }
    // A project without a list object is accepted; its programs are then looked for under the
    // built-in names.
    if (!found)
        FillBuiltinMethodLists(list);

    // The registered programs give way to the file's.
    auto previous = std::make_unique<OBJECT>();
    // The targets are gathered before any is unlinked, since unlinking alters the list this loop
    // walks.
    std::vector<OBJECT*> registered;
    for (OBJECT_LINK* link = ProgramList().firstLink(); link; link = link->next())
        if (OBJECT* old = link->target())
            registered.push_back(old);
    for (OBJECT* old : registered) {
        UnlinkObjects(&ProgramList(), old);
        LinkObjects(previous.get(), old);
    }
    DeleteObject(previous.get());
    // The pointers refer to the strings inside list, which therefore must not change until the
    // load has returned. A name found in two lists, as "02. Pomarel" is in the built-in ones, is
    // passed twice.
    std::vector<const char*> names;
    for (const std::vector<std::string>& l : list.lists)
        for (const std::string& name : l)
            names.push_back(name.c_str());
    // One load covers all seven lists, so SelectMethodsInRows needs its own load only for names
    // this one did not bring.
    StandardMethodsLoad(file, names);

    // Selector rows per list, -1 for none: list 2 fills selectors 1 and 4, list 4 fills 6 and 7.
    // List 6 has no row at all and goes to the "optimizeProgram" combo.
    static const int kRows[MARKING_ALGORITHM_LISTS][2] = {{0, -1}, {3, -1}, {1, 4}, {2, -1}, {6, 7}, {5, -1}, {-1, -1}};
    for (int i = 0; i < MARKING_ALGORITHM_LISTS; ++i) {
        OBJECT_COMBO* first = i == 6 ? program : panel->programSelector(kRows[i][0]);
        OBJECT_COMBO* second = kRows[i][1] >= 0 ? panel->programSelector(kRows[i][1]) : nullptr;
        SelectMethodsInRows(file, list.lists[i], first, second);
    }
    // Runs after the lists, otherwise their choices would replace the restored one. The old object
    // is gone, so the combo's history is searched by name and the first match is taken.
    if (!remembered.empty() && program)
        for (OBJECT* entry : program->history())
            if (entry && entry->getName() && strcasecmp(entry->getName(), remembered.c_str()) == 0) {
                program->select(entry, false, false);
                break;
            }
    // Reached only after a completed load; the early returns above raise no event and refresh no
    // panel.
    RaiseEvent(0x1F0E, nullptr);
    RefreshAllAlgorithmPanels();
    return 1;
}

int LoadDefaultStandardMethods(MarkingOutPanel* panel)
{
    char file[260];
    // The fallback name is not checked for existence here; LoadStandardMethodsFile reports it if
    // it cannot be read.
    if (!FindStandardMethodsFile(file, sizeof file))
        std::strcpy(file, "Method2002.mmd");
    return LoadStandardMethodsFile(panel, file, false);
}

int LoadStandardMethodsCommand(int argc, char** argv)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel) {
        error_printf("Standard methods could not be loaded: Marking panel is absent.\n");
        return 0;
    }
    // The current program is kept unless told otherwise, unlike in LoadDefaultStandardMethods.
    // When both switches are given, the later one wins.
    bool keepCurrent = true;
    std::string file;
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        if (strcasecmp(argv[i], "/savecurrent") == 0)
            keepCurrent = true;
        else if (strcasecmp(argv[i], "/ignorecurrent") == 0)
            keepCurrent = false;
        else if (strcasecmp(argv[i], "/file") == 0 && i + 1 < argc) {
            // Stepping i past the name keeps it from being read as a switch. A "/file" at the very
            // end has no name and is ignored, as are unknown arguments.
            file = argv[++i];
            named = true;
        }
    }
    if (!named) {
        char found[260];
        file = FindStandardMethodsFile(found, sizeof found) ? found : "Method2002.mmd";
    }
    // Can happen only when "/file" was given an empty name, because the search above yields a name
    // in either case.
    if (file.empty()) {
        error_printf("Standard methods could not be loaded: Unknown file name.\n");
        return 0;
    }
    // The result is not passed on: the command answers 0 whether or not the load succeeded, and
    // failures show only as printed messages.
    LoadStandardMethodsFile(panel, file.c_str(), keepCurrent);
    return 0;
}
