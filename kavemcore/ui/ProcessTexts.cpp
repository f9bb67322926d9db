#include "ui/ProcessTexts.h"

#include "mainlib/Text.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct NamedText {
    std::unique_ptr<char[]> name;
    std::unique_ptr<char[]> text;
};

std::vector<NamedText> gTexts;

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
    std::unique_ptr<char[]> copy(StrDup(text));
    NamedText* entry = Find(name);
    if (!entry) {
        gTexts.push_back(NamedText{std::unique_ptr<char[]>(StrDup(name)), nullptr});
        entry = &gTexts.back();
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
