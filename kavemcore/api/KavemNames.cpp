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

std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

void registerModelName(const char* text) { ModelNames().insert(TextOf(text)); }
void unregisterModelName(const char* text) { ModelNames().erase(TextOf(text)); }
bool isModelNameRegistered(const char* text) { return ModelNames().count(TextOf(text)) != 0; }

NameCheckerImp::NameCheckerImp() = default;
NameCheckerImp::~NameCheckerImp() = default;

bool NameCheckerImp::isFree(const char* text) const
{
    const std::string name = TextOf(text);
    return names_.count(name) == 0 && ModelNames().count(name) == 0;
}

void NameCheckerImp::makeUniqueName(const char* base, String& out)
{
    const std::string prefix = TextOf(base) + " ";
    std::string candidate;
    for (long long number = 1;; ++number) {
        candidate = prefix + std::to_string(number);
        if (isFree(candidate.c_str()))
            break;
    }
    out.initFrom(candidate.c_str());
    names_.insert(candidate);
}

void NameCheckerImp::addName(const char* text) { names_.insert(TextOf(text)); }
void NameCheckerImp::removeName(const char* text) { names_.erase(TextOf(text)); }
bool NameCheckerImp::hasName(const char* text) const { return names_.count(TextOf(text)) != 0; }

void NameCheckerImp::changeName(std::string& current, const char* text)
{
    const std::string name = TextOf(text);
    if (name == current)
        return;
    if (!isFree(name.c_str()))
        throw ErrNameNotUnique();
    names_.insert(name);
    names_.erase(current);
    current = name;
}

template class DevoruIterator<Diamond*>;
template class DevoruIterator<Layer*>;
template class DevoruIterator<Solution*>;
template class DevoruIterator<Inclusion*>;

}  // namespace Kavem
