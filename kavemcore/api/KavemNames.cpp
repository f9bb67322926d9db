// The name checker, the model-name registry and the iterator instances.

#include "api/KavemNames.h"

#include <algorithm>
#include <string>

namespace Kavem {

namespace {

std::set<std::string>& ModelNames()
{
    static std::set<std::string> names;
    return names;
}

// Per base, a number below which every "<base> <n>" is registered.
std::unordered_map<std::string, long long>& ModelNameHints()
{
    static std::unordered_map<std::string, long long> hints;
    return hints;
}

std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }

// A name as "<base> <n>" with n spelt as makeUniqueName spells it (digits,
// no leading zero): the base's hint drops to n, which is free again.
void LowerHint(std::unordered_map<std::string, long long>& hints, const std::string& name)
{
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
    const auto hint = hints.find(name.substr(0, space));
    if (hint != hints.end() && number < hint->second)
        hint->second = number;
}

// Moves the hint past the numbers of the set.
void AdvanceHint(long long& hint, const std::string& prefix, const std::set<std::string>& names)
{
    if (hint < 1)
        hint = 1;
    while (names.count(prefix + std::to_string(hint)))
        ++hint;
}

}  // namespace

void registerModelName(const char* text) { ModelNames().insert(TextOf(text)); }
void unregisterModelName(const char* text)
{
    const std::string name = TextOf(text);
    if (ModelNames().erase(name))
        LowerHint(ModelNameHints(), name);
}
bool isModelNameRegistered(const char* text) { return ModelNames().count(TextOf(text)) != 0; }

NameCheckerImp::NameCheckerImp() = default;
NameCheckerImp::~NameCheckerImp() = default;

bool NameCheckerImp::isFree(const char* text) const
{
    const std::string name = TextOf(text);
    return names_.count(name) == 0 && ModelNames().count(name) == 0;
}

// The lowest free number. Every number below the checker's hint is its
// own, every one below the registry's is registered: the search starts at
// the larger.
void NameCheckerImp::makeUniqueName(const char* base, String& out)
{
    const std::string text = TextOf(base);
    const std::string prefix = text + " ";
    long long& own = nextNumber_[text];
    long long& registered = ModelNameHints()[text];
    AdvanceHint(own, prefix, names_);
    AdvanceHint(registered, prefix, ModelNames());
    std::string candidate;
    for (long long number = std::max(own, registered);; ++number) {
        candidate = prefix + std::to_string(number);
        if (isFree(candidate.c_str()))
            break;
    }
    out.initFrom(candidate.c_str());
    names_.insert(candidate);
}

void NameCheckerImp::addName(const char* text) { names_.insert(TextOf(text)); }
void NameCheckerImp::removeName(const char* text)
{
    const std::string name = TextOf(text);
    if (names_.erase(name))
        LowerHint(nextNumber_, name);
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
        LowerHint(nextNumber_, current);
    current = name;
}

template class DevoruIterator<Diamond*>;
template class DevoruIterator<Layer*>;
template class DevoruIterator<Solution*>;
template class DevoruIterator<Inclusion*>;

}  // namespace Kavem
