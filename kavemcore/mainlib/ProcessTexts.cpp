/*
 * Keeps named texts in one list shared by the whole file and writes them out as lines for console
 * commands. SetNamedText fills the list and GetNamedText reads it, both through Find, a linear
 * search. OutStatisticCommand builds its lines from the same list, and gChanged decides whether
 * the names go out as well. The clear commands drop the texts or the whole entries.
 */
#include "mainlib/ProcessTexts.h"

#include "mainlib/Console.h"
#include "glue_vc/Text.h"
#include "platform/Paths.h"
#include "glue_vc/Print.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

namespace {

struct NamedText {
    std::unique_ptr<char[]> name;
    std::unique_ptr<char[]> text;
};

// Entries own their strings on the heap, so when the vector grows only pointers move: a text
// handed out earlier stays valid until it is replaced or cleared.
std::vector<NamedText> gTexts;
bool gChanged = false;  // an entry was added since the last ClearStatistic

NamedText* Find(const char* name)
{
    if (!name)
        return nullptr;
    for (NamedText& t : gTexts)
        if (std::strcmp(t.name.get(), name) == 0)
            return &t;
    return nullptr;
}

}  // namespace

const char* SetNamedText(const char* name, const char* text)
{
    if (!name)
        return nullptr;
    // Copied before the old text is freed, so text may be the pointer an earlier call returned for
    // this name.
    std::unique_ptr<char[]> copy(StrDup(text));
    NamedText* entry = Find(name);
    if (!entry) {
        gTexts.push_back(NamedText{std::unique_ptr<char[]>(StrDup(name)), nullptr});
        entry = &gTexts.back();
        gChanged = true;
    }
    entry->text = std::move(copy);
    return entry->text.get();
}

bool GetNamedText(const char* name, const char** text)
{
    const NamedText* entry = Find(name);
    if (!entry)
        return false;
    if (text)
        *text = entry->text.get();
    return true;
}

namespace {

// The file a statistics command appends to.
FILE* OpenStatisticFile(const char* name)
{
    // A name with a drive letter opens no file; the command still prints and answers 0.
    if (platform::hasDriveLetter(name))
        return nullptr;
    return std::fopen(platform::outputFilePath(name).c_str(), "a+");
}

// One line: the title, then separator and item for every entry.
template <class ITEM>
std::string StatisticLine(const char* title, const std::string& separator, ITEM item)
{
    std::string line = title;
    for (const NamedText& t : gTexts)
        line += separator + item(t);
    return line;
}

}  // namespace

int OutStatisticCommand(int argc, char** argv)
{
    const char* fileName = argc > 1 ? argv[1] : nullptr;
    bool print = true;
    std::string separator = " # ";
    // Options start after the file name. A trailing /separator without a text is ignored;
    // otherwise ++i consumes the text so that it is not read as an option.
    for (int i = 2; i < argc; ++i) {
        if (EqualsNoCase(argv[i], "noprint") || EqualsNoCase(argv[i], "/noprint"))
            print = false;
        else if (EqualsNoCase(argv[i], "/separator") && i + 1 < argc)
            separator = argv[++i];
    }
    FILE* file = fileName ? OpenStatisticFile(fileName) : nullptr;
    const PRINT_FUNCTION out = GetPrintFunction();
    // Entries A with text 1 and B without a text give "Value: # 1 # n/a".
    const std::string values =
        StatisticLine("Value:", separator, [](const NamedText& t) { return std::string(t.text ? t.text.get() : "n/a"); });
    if (gChanged) {
        const std::string names =
            StatisticLine("Range:", separator, [](const NamedText& t) { return std::string(t.name.get()); });
        if (file)
            std::fprintf(file, "%s\n", names.c_str());
        if (print)
            out("%s\n", names.c_str());
    }
    if (print)
        out("%s\n", values.c_str());
    if (file) {
        std::fprintf(file, "%s\n", values.c_str());
        std::fclose(file);
    }
    return 0;
}

int ClearStatisticCommand(int, char**)
{
    gChanged = false;
    for (NamedText& t : gTexts)
        t.text.reset();
    return 0;
}

int ClearStatisticHeaderCommand(int, char**)
{
    gTexts.clear();
    return 0;
}

namespace {

CommandBinding gProcessTextsBindings[] = {
    {"stat", &OutStatisticCommand},
    {"OutStatistic", &OutStatisticCommand},
    {"ClearStatistic", &ClearStatisticCommand},
    {"ClearStatisticHeader", &ClearStatisticHeaderCommand},
};

}  // namespace
