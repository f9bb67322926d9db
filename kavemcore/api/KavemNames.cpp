// The name checker, the model-name registry and the iterator instances.

#include "api/KavemNames.h"

#include <string>

namespace Kavem {

namespace {

std::set<std::string>& ModelNames()
{
    static std::set<std::string> names;
    return names;
}

// Counts the names the registry has lost: a lost name may free a number
// below a checker's hint.
unsigned long long gModelNamesFreed = 0;

std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

void registerModelName(const char* text) { ModelNames().insert(TextOf(text)); }
void unregisterModelName(const char* text)
{
    if (ModelNames().erase(TextOf(text)))
        ++gModelNamesFreed;
}
bool isModelNameRegistered(const char* text) { return ModelNames().count(TextOf(text)) != 0; }

NameCheckerImp::NameCheckerImp() = default;
NameCheckerImp::~NameCheckerImp() = default;

bool NameCheckerImp::isFree(const char* text) const
{
    const std::string name = TextOf(text);
    return names_.count(name) == 0 && ModelNames().count(name) == 0;
}

// The lowest free number, searched from the base's hint: every number below
// it was taken when the hint was set and no name has left since.
void NameCheckerImp::makeUniqueName(const char* base, String& out)
{
    if (hintsEpoch_ != gModelNamesFreed) {
        nextNumber_.clear();
        hintsEpoch_ = gModelNamesFreed;
    }
    const std::string text = TextOf(base);
    const std::string prefix = text + " ";
    long long& next = nextNumber_[text];
    if (next < 1)
        next = 1;
    std::string candidate;
    for (;; ++next) {
        candidate = prefix + std::to_string(next);
        if (isFree(candidate.c_str()))
            break;
    }
    out.initFrom(candidate.c_str());
    names_.insert(candidate);
    ++next;
}

void NameCheckerImp::forgetName(const std::string& name)
{
    // "<base> <n>" with n as makeUniqueName spells it: digits, no leading zero.
    const size_t space = name.rfind(' ');
    if (space == std::string::npos || space + 1 >= name.size() || name.size() - space - 1 > 18 ||
        name[space + 1] == '0')
        return;
    long long number = 0;
    for (size_t i = space + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return;
        number = number * 10 + (name[i] - '0');
    }
    const auto hint = nextNumber_.find(name.substr(0, space));
    if (hint != nextNumber_.end() && number < hint->second)
        hint->second = number;
}

void NameCheckerImp::addName(const char* text) { names_.insert(TextOf(text)); }
void NameCheckerImp::removeName(const char* text)
{
    const std::string name = TextOf(text);
    if (names_.erase(name))
        forgetName(name);
}
bool NameCheckerImp::hasName(const char* text) const { return names_.count(TextOf(text)) != 0; }

void NameCheckerImp::changeName(std::string& current, const char* text)
{
    const std::string name = TextOf(text);
    if (name == current)
        return;
    if (!isFree(name.c_str()))
        throw ErrNameNotUnique();
    names_.insert(name);
    if (names_.erase(current))
        forgetName(current);
    current = name;
}

template class DevoruIterator<Diamond*>;
template class DevoruIterator<Layer*>;
template class DevoruIterator<Solution*>;
template class DevoruIterator<Inclusion*>;

}  // namespace Kavem
