/*
 * Keeps the script's named value lists in one hash table and implements the commands that fill,
 * step through, test and run them. The table is made on demand, and some commands behave
 * differently while it does not exist yet. A list's cursor is never moved past its count, and a
 * list counts as existing for scripts only while the cursor stands on a value. Replacing or
 * extending a list copies the incoming words before the old array is given up, because those words
 * may come from the same list. The common commands are kept apart in a plain string array.
 */
#include "mainlib/ValueLists.h"

#include "glue_vc/Version.h"
#include "mainlib/Console.h"
#include "mainlib/HashTable.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "mainlib/NumberText.h"
#include "glue_vc/Print.h"
#include "mainlib/ProcessTexts.h"
#include "mainlib/Timers.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- The store -------------------------------------------------------------------

void FreeValues(VALUE_LIST* list)
{
    // The texts are separate allocations, so they go before the array that points at them. The
    // cursor is left as it was; a caller that keeps the list has to set it.
    for (int i = 0; i < list->count; ++i)
        delete[] list->values[i];
    list->values.reset();
    list->count = 0;
}

// Made on first use; the lists are freed when the library unloads.
class ValueStore {
public:
    ValueStore() = default;
    ValueStore(const ValueStore&) = delete;
    ValueStore& operator=(const ValueStore&) = delete;
    ~ValueStore() { clear(); }

    // Frees every list; the store no longer exists.
    void clear()
    {
        if (!table_)
            return;
        // The keys are the lists' own name texts, so they dangle once the lists are deleted. The
        // table must not be searched between this walk and its own deletion.
        table_->forEach(
            [](uintptr_t, uintptr_t value, void*) {
                VALUE_LIST* list = reinterpret_cast<VALUE_LIST*>(value);
                FreeValues(list);
                delete list;
            },
            nullptr);
        delete table_;
        table_ = nullptr;
    }

    bool exists() const { return table_ != nullptr; }

    void create()
    {
        if (table_)
            return;
        table_ = new HashTable;
        // Must come before the first insert, so that a list set as "Stone" is found as "STONE".
        table_->useNoCaseKeys();
    }

    VALUE_LIST* find(const char* name) const
    {
        if (!table_ || !name)
            return nullptr;
        // A missing key comes back as 0, which becomes the null pointer callers test for.
        return reinterpret_cast<VALUE_LIST*>(table_->lookup(reinterpret_cast<uintptr_t>(name)));
    }

    // The named list, made empty when missing; the store must exist.
    VALUE_LIST* obtain(const char* name)
    {
        if (VALUE_LIST* list = find(name))
            return list;
        // The list stays owned here until the table holds it, so an exception on the way frees it.
        std::unique_ptr<VALUE_LIST> list(new VALUE_LIST{});
        list->name.reset(StrDup(name));
        // The key is the list's own copy of the name, since the caller's text may be gone after
        // the command. The name must therefore stay unchanged as long as the entry exists.
        table_->insert(reinterpret_cast<uintptr_t>(list->name.get()), reinterpret_cast<uintptr_t>(list.get()));
        return list.release();
    }

private:
    // Null means that no store exists, which is not the same as an empty store: ValueAddFor and
    // ValueAddIfExist do nothing in the first case.
    HashTable* table_ = nullptr;
};

ValueStore gStore;

// The common commands.
StringArray gCommonCommands;

bool HasCurrent(const VALUE_LIST* list)
{
    // With 3 values, cursors 0 to 2 have a current value and 3 means exhausted. An empty list
    // fails too, as 0 < 0 is false.
    return list && list->index < list->count;
}

// Copies of the words, made before any list changes (a word may point into
// the list being changed).
std::vector<std::unique_ptr<char[]>> CopyWords(int count, const char* const* words)
{
    std::vector<std::unique_ptr<char[]>> copies;
    // A count of zero or below reserves nothing and skips the loop, giving an empty result.
    copies.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i)
        copies.emplace_back(StrDup(words[i]));
    return copies;
}

// Appends copies of the words behind the list's values; the cursor stays.
void AppendValues(VALUE_LIST* list, int count, const char* const* words)
{
    if (count <= 0)
        return;
    auto copies = CopyWords(count, words);
    // Only the pointers move to the larger array; the old texts keep their addresses. Adding 3
    // words to a list of 2 fills slots 0 and 1 with old texts and 2 to 4 with new ones. If the
    // list was exhausted at cursor 2, the first added word becomes its current value.
    char** values = new char*[static_cast<size_t>(list->count) + static_cast<size_t>(count)];
    for (int i = 0; i < list->count; ++i)
        values[i] = list->values[i];
    for (int i = 0; i < count; ++i)
        values[list->count + i] = copies[static_cast<size_t>(i)].release();
    list->values.reset(values);
    list->count += count;
}

// `ValueAdd`: a missing list is made with the words, an existing one gets
// them appended. The store must exist.
void AddValues(const char* name, int count, const char* const* words)
{
    if (VALUE_LIST* list = gStore.find(name))
        AppendValues(list, count, words);
    else
        SetValueList(name, count, words);
}

// The most values ValueAddFor makes in one list.
constexpr int kMaxListValues = 1000000;

// Leading digits with an optional sign, through the engine's checked
// reader; a word without digits reads as 0. A value beyond the int range
// is refused: false, with an error line naming the command.
bool ReadInt(const char* command, const char* word, long long& value)
{
    int v = 0;
    // A zero answer from the reader is split into two cases by looking for a digit behind blanks
    // and signs: "abc" has none and reads as 0, while "-99999999999" has one and is refused.
    if (!word || ParseInteger(&v, word) == 0) {
        const char* p = word ? word : "";
        while (*p == ' ' || *p == '\t' || *p == '-' || *p == '+')
            ++p;
        if (*p >= '0' && *p <= '9') {
            error_printf("%s: %s is beyond the integer range\n", command, p);
            return false;
        }
        v = 0;
    }
    value = v;
    return true;
}

std::string FormatInt(long long v)
{
    // The longest long long takes 20 characters with its sign, so 24 leaves room for the
    // terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%lld", v);
    return text;
}

// The current value made into a file-name fragment: an extension among the
// last four characters is cut (not a dot at the very start), then path
// and word separators become '_'.
std::string FileFragment(const char* value)
{
    std::string text(value);
    const size_t n = text.size();
    // Only the last four characters are searched, from the back. "stone.abc" has its dot at index
    // 5, the first one looked at, and becomes "stone"; in "a.jpeg" the dot at index 1 lies before
    // the range, so the result is "a_jpeg".
    const size_t from = n > 4 ? n - 4 : 0;
    for (size_t k = n; k > from; --k) {
        if (text[k - 1] == '.') {
            if (k - 1 != 0)
                text.resize(k - 1);
            break;
        }
    }
    for (char& c : text)
        if (c == '\\' || c == '.' || c == '-' || c == '/' || c == ' ' || c == ':')
            c = '_';
    return text;
}

// Two 10 MB blocks, taken and given back: where the address space has room.
std::string MemoryProbe()
{
    constexpr size_t kBlock = 10u * 1048576u;
    void* first = std::malloc(kBlock);
    void* second = std::malloc(kBlock);
    // From the lower block's start to the higher block's end.
    const uint64_t a = reinterpret_cast<uintptr_t>(first);
    const uint64_t b = reinterpret_cast<uintptr_t>(second);
    const uint64_t low = std::min(a, b) / 1048576u;
    // The block size is added so that the range covers the higher block too: blocks at 100 MB and
    // 120 MB give "100-130". A failed allocation counts as address 0.
    const uint64_t high = (std::max(a, b) + kBlock) / 1048576u;
    std::free(second);
    std::free(first);
    char text[48];
    std::snprintf(text, sizeof text, "%llu-%llu", static_cast<unsigned long long>(low),
                  static_cast<unsigned long long>(high));
    return text;
}

// ---- Commands ------------------------------------------------------------------------

int ValueSetCommand(int argc, char** argv)
{
    // The store is made even if a -copy source turns out to be missing, so that commands which
    // need a store work from here on.
    gStore.create();
    if (argc >= 4 && EqualsNoCase(argv[2], "-p")) {
        const char* value = GetScriptValue(argv[3]);
        // The value goes through the command line again, so it is split into words like typed text
        // instead of being stored as one value. The line is a copy, so a list may be set from its
        // own current value.
        std::string line = std::string("ValueSet ") + argv[1] + " " + (value ? value : "");
        RunCommandLine(line.c_str(), 0);
        return 0;
    }
    if (argc >= 4 && EqualsNoCase(argv[2], "-copy")) {
        // Copies from the source's cursor on: 5 values with the cursor at 2 give 3, and an
        // exhausted source empties the target. A missing source leaves the target alone.
        if (const VALUE_LIST* source = gStore.find(argv[3]))
            SetValueList(argv[1], source->count - source->index, source->values.get() + source->index);
        return 0;
    }
    SetValueList(argv[1], argc - 2, argv + 2);
    return 0;
}

int ValueAddCommand(int argc, char** argv)
{
    gStore.create();
    AddValues(argv[1], argc - 2, argv + 2);
    return 0;
}

int ValueExistCommand(int argc, char** argv)
{
    gStore.create();
    // An exhausted list is treated like a missing one, which lets a script loop end when ValueNext
    // has passed the last value.
    if (HasCurrent(gStore.find(argv[1])))
        RunCommandLine(argv[2], 0);
    else if (argc >= 4)
        RunCommandLine(argv[3], 0);
    return 0;
}

int ValueAddIfExistCommand(int argc, char** argv)
{
    // The condition is the list in the first argument; the words go to the list in the second.
    if (!gStore.exists() || !HasCurrent(gStore.find(argv[1])))
        return 0;
    AddValues(argv[2], argc - 3, argv + 3);
    return 0;
}

int ValueAddForCommand(int argc, char** argv)
{
    // Unlike ValueAdd, this command does not make the store, though it does make a missing list in
    // an existing one.
    if (!gStore.exists())
        return 0;
    long long from = 0, to = 0, step = 0;
    if (!ReadInt("ValueAddFor", argv[2], from) || !ReadInt("ValueAddFor", argv[3], to) ||
        (argc >= 5 && !ReadInt("ValueAddFor", argv[4], step)))
        return 0;
    // A step that is left out, is 0 or has no digits counts as 1. Counting down therefore needs an
    // explicit negative step.
    if (step == 0)
        step = 1;
    if (from == to)
        return 0;
    if ((to > from) != (step > 0)) {
        GetPrintFunction()("ValueAddFor: step %lld never reaches %lld from %lld\n", step, to, from);
        return 0;
    }
    // Up to TO, which is not added; a step that jumps over it stops there.
    const long long count = ((to > from ? to - from : from - to) + (step > 0 ? step : -step) - 1) /
                            (step > 0 ? step : -step);
    const VALUE_LIST* held = gStore.find(argv[1]);
    // The count is rounded up: from 1 to 10 by 4 gives (9 + 4 - 1) / 4 = 3, the values 1, 5 and 9.
    // Values already passed by the cursor count towards the limit, which is tested before any
    // memory is reserved for the new ones.
    if (count + (held ? held->count : 0) > kMaxListValues) {
        error_printf("ValueAddFor: %lld values are more than a list holds (%i)\n", count, kMaxListValues);
        return 0;
    }
    std::vector<std::string> values;
    values.reserve(static_cast<size_t>(count));
    // The counter is wider than int, so the last step may go past the int range without overflow.
    for (long long v = from; step > 0 ? v < to : v > to; v += step)
        values.push_back(FormatInt(v));
    // These pointers refer to the strings above, so they are taken only after that vector is
    // complete, and it must not change until AddValues has copied the words.
    std::vector<const char*> words;
    words.reserve(values.size());
    for (const std::string& v : values)
        words.push_back(v.c_str());
    AddValues(argv[1], static_cast<int>(words.size()), words.data());
    return 0;
}

int ValueNextCommand(int, char** argv)
{
    gStore.create();
    VALUE_LIST* list = gStore.find(argv[1]);
    // An exhausted list stays at its count, so repeated calls do no harm and values added later
    // become current.
    if (HasCurrent(list))
        ++list->index;
    return 0;
}

int RunCommandsCommand(int, char** argv)
{
    const VALUE_LIST* list = gStore.find(argv[1]);
    if (!list)
        return 0;
    // The values as they are now: the commands may change the list.
    std::vector<std::string> commands(list->values.get() + list->index, list->values.get() + list->count);
    // Runs from the cursor to the end without moving the cursor, so a second call runs the same
    // commands again unless they changed the list.
    for (const std::string& command : commands)
        RunCommandLine(command.c_str(), 0);
    return 0;
}

int ValueMakeCommand(int argc, char** argv)
{
    gStore.create();
    std::string text;
    // Tells "nothing was added" from "an empty text was added". The first leaves the list empty,
    // so ValueExist takes its other branch; the second makes one empty value, which does count as
    // existing.
    bool appended = false;
    auto append = [&](const std::string& part) {
        text += part;
        appended = true;
    };
    for (int i = 2; i < argc; ++i) {
        const char* item = argv[i];
        // Items that take the next word; as the last word they are literal.
        const bool hasOperand = i + 1 < argc;
        if (hasOperand && EqualsNoCase(item, "-p")) {
            // The operand is consumed even when that list has no current value, so its name never
            // ends up in the text.
            if (const char* value = GetScriptValue(argv[++i]))
                append(value);
        } else if (hasOperand && EqualsNoCase(item, "-text")) {
            append(argv[++i]);
        } else if (hasOperand && EqualsNoCase(item, "-word")) {
            append(std::string(" ") + argv[++i]);
        } else if (hasOperand && EqualsNoCase(item, "-i")) {
            const VALUE_LIST* list = gStore.find(argv[++i]);
            // The position is counted from 1: cursor 0 adds "1". An exhausted list adds nothing.
            if (HasCurrent(list))
                append(FormatInt(list->index + 1LL));
        } else if (hasOperand && EqualsNoCase(item, "-p_file")) {
            if (const char* value = GetScriptValue(argv[++i]))
                append(FileFragment(value));
        } else if (hasOperand && EqualsNoCase(item, "-counter")) {
            int count = 0;
            append(FindTimerCount(&count, argv[++i]) ? FormatInt(count) : std::string("n/a"));
        } else if (hasOperand && EqualsNoCase(item, "-statvalue")) {
            const char* value = nullptr;
            if (GetNamedText(argv[++i], &value) && value)
                append(value);
        } else if (EqualsNoCase(item, "-b") || EqualsNoCase(item, "-e")) {
            // Both words add the same quote mark, one for the beginning and one for the end of a
            // quoted part.
            append("\"");
        } else if (EqualsNoCase(item, "-version")) {
            append(KAVEM_VERSION_WORDS);
        } else if (EqualsNoCase(item, "-program")) {
            // The date on which this source was compiled, not the current day.
            append(__DATE__);
        } else if (EqualsNoCase(item, "-date") || EqualsNoCase(item, "-time")) {
            int minute = 0, hour = 0, day = 0, month = 0, year = 0;
            GetLocalDateTime(&minute, &hour, &day, &month, &year);
            char part[48];
            // The date is padded, as in 2020.03.07, but the hour is not, as in 9:05.
            if (EqualsNoCase(item, "-date"))
                std::snprintf(part, sizeof part, "%04i.%02i.%02i", year, month, day);
            else
                std::snprintf(part, sizeof part, "%i:%02i", hour, minute);
            append(part);
        } else if (EqualsNoCase(item, "-space")) {
            append(" ");
        } else if (EqualsNoCase(item, "-memoryinfo")) {
            append(MemoryProbe());
        } else {
            append(item);
        }
    }
    if (appended) {
        const char* value = text.c_str();
        // All parts together form a single value, even when they contain blanks.
        SetValueList(argv[1], 1, &value);
    } else {
        SetValueList(argv[1], 0, nullptr);
    }
    return 0;
}

int CommonCommandCommand(int argc, char** argv)
{
    // Without an argument the command runs the list, just as with "run".
    if (argc < 2 || EqualsNoCase(argv[1], "run")) {
        // The list as it is now: the commands may change it.
        std::vector<std::string> commands;
        for (int i = 0; i < gCommonCommands.getCount(); ++i)
            commands.emplace_back(gCommonCommands.getString(i));
        for (const std::string& command : commands) {
            GetPrintFunction()("Common: <%s>\n", command.c_str());
            RunCommandLine(command.c_str(), 0);
        }
    } else if (EqualsNoCase(argv[1], "clear")) {
        while (gCommonCommands.getCount() > 0)
            gCommonCommands.removeLastString();
    } else if (EqualsNoCase(argv[1], "add")) {
        if (argc >= 3)
            gCommonCommands.addCopy(argv[2]);
    }
    return 0;
}

CommandBinding gValueListsBindings[] = {
    {"CommonCommand", &CommonCommandCommand},
    {"ValueSet", &ValueSetCommand},
    {"ValueAdd", &ValueAddCommand},
    {"ValueExist", &ValueExistCommand},
    {"ValueAddIfExist", &ValueAddIfExistCommand},
    {"ValueAddFor", &ValueAddForCommand},
    {"ValueNext", &ValueNextCommand},
    {"ValueMake", &ValueMakeCommand},
    {"RunCommands", &RunCommandsCommand},
};

}  // namespace

const char* GetScriptValue(const char* name)
{
    const VALUE_LIST* list = gStore.find(name);
    return HasCurrent(list) ? list->values[list->index] : nullptr;
}

void SetValueList(const char* name, int count, const char* const* words)
{
    if (!name)
        return;
    // The copies come first because the words may belong to this very list, as when a list is
    // copied onto itself; FreeValues would otherwise destroy them before they are read.
    auto copies = CopyWords(count, words);
    gStore.create();
    VALUE_LIST* list = gStore.obtain(name);
    char** values = copies.empty() ? nullptr : new char*[copies.size()];
    for (size_t i = 0; i < copies.size(); ++i)
        values[i] = copies[i].release();
    FreeValues(list);
    list->values.reset(values);
    list->count = static_cast<int>(copies.size());
    // The old cursor could lie beyond the new, shorter list.
    list->index = 0;
}

void ClearValueLists()
{
    // Pointers obtained from GetScriptValue are invalid after this.
    gStore.clear();
    while (gCommonCommands.getCount() > 0)
        gCommonCommands.removeLastString();
}
