/*
 * Mirrors one settings key in memory as named, typed entries. Open picks the key and has Refresh
 * pass the stored values through the entries' setters; a later call of the same setter goes on to
 * write the value to the key. The kLoading flag in the shared flags tells these two directions
 * apart, so it stays set for as long as Refresh reads.
 */
#include "radiel/core/Registry.h"

#include <strings.h>

namespace radiel {

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

void CRegEntry::store()
{
    modified = true;
    // Without the kLoading test, Refresh would write each value straight back to the key it came
    // from.
    if (!owner || name.empty() || (owner->flags & CRegistry::kLoading))
        return;
    // With kOpenPerAccess a closed key still takes the write; otherwise the new value stays in the
    // entry alone.
    if (!owner->open_ && !(owner->flags & CRegistry::kOpenPerAccess))
        return;
    platform::RegValue v;
    switch (type) {
    case String:
        v.type = platform::RegType::String;
        v.text = text;
        break;
    case Binary:
        v.type = platform::RegType::Binary;
        v.bytes = bytes;
        break;
    case Number:
        v.type = platform::RegType::Dword;
        v.dword = number;
        break;
    case Strings:
        v.type = platform::RegType::MultiString;
        v.strings = strings;
        break;
    default: return;
    }
    owner->store().setValue(owner->subKey, name, v);
}

void CRegEntry::SetString(const std::string& value)
{
    text = value.substr(0, kMaxRegValue - 1);
    type = String;
    store();
}

void CRegEntry::SetNumber(uint32_t value)
{
    number = value;
    type = Number;
    store();
}

void CRegEntry::SetBytes(const std::vector<uint8_t>& value)
{
    // The entry keeps its former value and type here, and modified is not set.
    if (value.empty())
        return;
    bytes = value;
    type = Binary;
    store();
}

void CRegEntry::SetStrings(const std::vector<std::string>& value)
{
    strings = value;
    type = Strings;
    store();
}

std::string CRegEntry::AsText()
{
    // Refresh may append to the owner's list while this entry is in use; that is harmless because
    // the list holds pointers, so the entry itself does not move.
    if (owner && (owner->flags & CRegistry::kRefreshOnRead) && !(owner->flags & CRegistry::kLoading))
        owner->Refresh();
    switch (type) {
    case Number: return std::to_string(number);
    case Binary: return std::string(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), kMaxRegValue - 1));
    case Strings: {
        std::string out;
        for (const std::string& s : strings) {
            // Each string costs its length plus a zero. Two strings of 1023 characters fill the
            // 2048 bytes exactly; one more, even an empty one, ends the list.
            if (out.size() + s.size() + 1 > kMaxRegValue)
                break;
            out += s;
            out += '\0';
        }
        return out;
    }
    case String: return text;
    default: return std::string();
    }
}

bool CRegistry::Open(const std::string& keyPath, platform::RegRoot newRoot, uint32_t, bool keep)
{
    if (!keep) {
        // Reopening the same path keeps the entries, and with them the references Entry gave out.
        // A different path destroys them.
        if (!subKey.empty() && !sameName(subKey, keyPath))
            entries.clear();
        subKey = keyPath;
        root = newRoot;
    }
    open_ = false;
    if (subKey.empty())
        return false;
    if (flags & kCreate)
        open_ = store().createKey(subKey);
    else
        open_ = store().keyExists(subKey);
    if (!open_)
        return false;
    if (!keep)
        Refresh();
    return true;
}

bool CRegistry::Refresh()
{
    if (subKey.empty() || !store().keyExists(subKey))
        return false;
    const int32_t saved = flags;
    flags = (flags | kLoading) & ~kOpenPerAccess;
    for (const std::string& name : store().valueNames(subKey)) {
        const auto value = store().getValue(subKey, name);
        if (!value || name.size() >= kMaxRegName)
            continue;
        switch (value->type) {
        case platform::RegType::String:
            if (value->text.size() < kMaxRegValue)
                Entry(name).SetString(value->text);
            break;
        case platform::RegType::Binary:
            if (value->bytes.size() <= kMaxRegValue)
                Entry(name).SetBytes(value->bytes);
            break;
        case platform::RegType::Dword: Entry(name).SetNumber(value->dword); break;
        case platform::RegType::MultiString: {
            // Starts at 1 for the zero that ends the whole list: "ab" and "c" come to 1 + 3 + 2 =
            // 6.
            size_t total = 1;
            for (const std::string& s : value->strings)
                total += s.size() + 1;
            if (total <= kMaxRegValue)
                Entry(name).SetStrings(value->strings);
            break;
        }
        }
    }
    flags = saved;
    return true;
}

CRegEntry& CRegistry::Entry(const std::string& name)
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (sameName((*it)->name, name))
            return **it;
    entries.push_back(std::make_unique<CRegEntry>(this, name.substr(0, kMaxRegValue)));
    return *entries.back();
}

}  // namespace radiel
