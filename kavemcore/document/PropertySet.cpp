#include "document/PropertySet.h"

#include "glue_vc/Text.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// A real truncated toward zero; false for NaN and values beyond the int
// range.
bool TruncateToInt(double value, int& out)
{
    if (!(value > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
          value < static_cast<double>(std::numeric_limits<int>::max()) + 1.0))
        return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int ConvertPropertyValue(void* destination, int destinationType, const void* source, int sourceType)
{
    if (!destination || !source)
        return 1;
    int i = 0;
    float f = 0;
    double d = 0;
    void* p = nullptr;
    switch (sourceType) {
    case PROPERTY_BOOL:
    case PROPERTY_INT:
        std::memcpy(&i, source, sizeof i);
        break;
    case PROPERTY_FLOAT:
        std::memcpy(&f, source, sizeof f);
        break;
    case PROPERTY_DOUBLE:
        std::memcpy(&d, source, sizeof d);
        break;
    case PROPERTY_POINTER:
    case PROPERTY_TEXT:
        std::memcpy(&p, source, sizeof p);
        break;
    default:
        return 1;
    }
    switch (destinationType) {
    case PROPERTY_BOOL: {
        int out;
        if (sourceType == PROPERTY_BOOL || sourceType == PROPERTY_INT)
            out = i != 0;
        else if (sourceType == PROPERTY_FLOAT)
            out = f != 0.0f;
        else if (sourceType == PROPERTY_DOUBLE)
            out = d != 0.0;
        else
            return 1;
        std::memcpy(destination, &out, sizeof out);
        return 0;
    }
    case PROPERTY_INT: {
        int out;
        if (sourceType == PROPERTY_BOOL)
            out = i != 0;
        else if (sourceType == PROPERTY_INT)
            out = i;
        else if (sourceType == PROPERTY_FLOAT || sourceType == PROPERTY_DOUBLE) {
            if (!TruncateToInt(sourceType == PROPERTY_FLOAT ? f : d, out))
                return 1;
        } else if (sourceType == PROPERTY_POINTER) {
            const intptr_t word = reinterpret_cast<intptr_t>(p);
            if (word < std::numeric_limits<int>::min() || word > std::numeric_limits<int>::max())
                return 1;  // a pointer never passes through an int
            out = static_cast<int>(word);
        } else {
            return 1;
        }
        std::memcpy(destination, &out, sizeof out);
        return 0;
    }
    case PROPERTY_FLOAT: {
        float out;
        if (sourceType == PROPERTY_BOOL)
            out = i ? 1.0f : 0.0f;
        else if (sourceType == PROPERTY_INT)
            out = static_cast<float>(i);
        else if (sourceType == PROPERTY_FLOAT)
            out = f;
        else if (sourceType == PROPERTY_DOUBLE)
            out = static_cast<float>(d);
        else
            return 1;
        std::memcpy(destination, &out, sizeof out);
        return 0;
    }
    case PROPERTY_DOUBLE: {
        double out;
        if (sourceType == PROPERTY_BOOL)
            out = i ? 1.0 : 0.0;
        else if (sourceType == PROPERTY_INT)
            out = i;
        else if (sourceType == PROPERTY_FLOAT)
            out = f;
        else if (sourceType == PROPERTY_DOUBLE)
            out = d;
        else
            return 1;
        std::memcpy(destination, &out, sizeof out);
        return 0;
    }
    case PROPERTY_POINTER:
        if (sourceType == PROPERTY_INT)
            p = reinterpret_cast<void*>(static_cast<intptr_t>(i));
        else if (sourceType != PROPERTY_POINTER)
            return 1;
        std::memcpy(destination, &p, sizeof p);
        return 0;
    case PROPERTY_TEXT:
        if (sourceType != PROPERTY_TEXT)
            return 1;
        std::memcpy(destination, &p, sizeof p);
        return 0;
    default:
        return 1;
    }
}

// ---- CALLBACK_LIST --------------------------------------------------------------------------

CALLBACK_LIST::~CALLBACK_LIST() = default;

int CALLBACK_LIST::release()
{
    return 0;
}

void CALLBACK_LIST::advise(PROPERTY_CALLBACK fn, void* data)
{
    registrations_.push_back({fn, data});
}

void CALLBACK_LIST::unadvise(PROPERTY_CALLBACK fn, void* data)
{
    auto it = std::find_if(registrations_.begin(), registrations_.end(),
                           [&](const Registration& r) { return r.fn == fn && r.data == data; });
    if (it != registrations_.end())
        registrations_.erase(it);
}

void CALLBACK_LIST::notify(int a, int b)
{
    // A callback may unadvise itself: walk a copy.
    const std::vector<Registration> registrations = registrations_;
    for (const Registration& r : registrations)
        if (r.fn)
            r.fn(r.data, a, b);
}

int CALLBACK_LIST::listIds(int*, int* count)
{
    if (count)
        *count = 0;
    return 0;
}

int CALLBACK_LIST::describe(int, int, PROPERTY_DESCRIPTOR*)
{
    return 1;
}

int CALLBACK_LIST::getValue(int, int, void*)
{
    return 1;
}

int CALLBACK_LIST::setValue(int, int, const void*)
{
    return 1;
}

// ---- COUNTED_CALLBACK_LIST ------------------------------------------------------------------

int COUNTED_CALLBACK_LIST::release()
{
    const int count = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

int COUNTED_CALLBACK_LIST::addRef()
{
    return references_.fetch_add(1, std::memory_order_acq_rel) + 1;
}

// ---- FORWARDING_CALLBACK_LIST ---------------------------------------------------------------

FORWARDING_CALLBACK_LIST::FORWARDING_CALLBACK_LIST(COUNTED_CALLBACK_LIST* target) : target_(target)
{
    addRef();
    if (target_)
        target_->addRef();
}

FORWARDING_CALLBACK_LIST::~FORWARDING_CALLBACK_LIST()
{
    if (target_)
        target_->release();
}

void FORWARDING_CALLBACK_LIST::advise(PROPERTY_CALLBACK fn, void* data)
{
    if (target_)
        target_->advise(fn, data);
    else
        CALLBACK_LIST::advise(fn, data);
}

void FORWARDING_CALLBACK_LIST::unadvise(PROPERTY_CALLBACK fn, void* data)
{
    if (target_)
        target_->unadvise(fn, data);
    else
        CALLBACK_LIST::unadvise(fn, data);
}

void FORWARDING_CALLBACK_LIST::notify(int a, int b)
{
    if (target_)
        target_->notify(a, b);
    else
        CALLBACK_LIST::notify(a, b);
}

int FORWARDING_CALLBACK_LIST::listIds(int* ids, int* count)
{
    return target_ ? target_->listIds(ids, count) : CALLBACK_LIST::listIds(ids, count);
}

int FORWARDING_CALLBACK_LIST::describe(int id, int kind, PROPERTY_DESCRIPTOR* out)
{
    return target_ ? target_->describe(id, kind, out) : CALLBACK_LIST::describe(id, kind, out);
}

int FORWARDING_CALLBACK_LIST::getValue(int id, int type, void* out)
{
    return target_ ? target_->getValue(id, type, out) : CALLBACK_LIST::getValue(id, type, out);
}

int FORWARDING_CALLBACK_LIST::setValue(int id, int type, const void* in)
{
    return target_ ? target_->setValue(id, type, in) : CALLBACK_LIST::setValue(id, type, in);
}

// ---- PROPERTY_SET ---------------------------------------------------------------------------

PROPERTY_SET::~PROPERTY_SET()
{
    for (Entry* entry : entries_) {
        delete[] entry->descriptor.name;
        if (entry->descriptor.type == PROPERTY_TEXT)
            delete[] static_cast<char*>(entry->value.p);
        if (entry->object)
            entry->object->release();
        delete entry;
    }
}

PROPERTY_SET::Entry* PROPERTY_SET::find(int id) const
{
    for (Entry* entry : entries_)
        if (entry->descriptor.id == id)
            return entry;
    return nullptr;
}

PROPERTY_SET::Entry& PROPERTY_SET::add(int id, const char* name, int type, int editKind, intptr_t extra)
{
    auto* entry = new Entry;
    entry->descriptor.id = id;
    entry->descriptor.name = StrDup(name);
    entry->descriptor.type = type;
    entry->descriptor.editKind = editKind;
    entry->descriptor.extra = extra;
    entries_.push_back(entry);
    return *entry;
}

int PROPERTY_SET::listIds(int* ids, int* count)
{
    if (!count)
        return 0;
    const int n = std::min<int>(std::max(*count, 0), static_cast<int>(entries_.size()));
    for (int i = 0; i < n && ids; ++i)
        ids[i] = entries_[i]->descriptor.id;
    *count = ids ? n : 0;
    return 0;
}

int PROPERTY_SET::describe(int id, int kind, PROPERTY_DESCRIPTOR* out)
{
    const Entry* entry = find(id);
    if (kind != 1 || !entry || !out)
        return 1;
    *out = entry->descriptor;
    return 0;
}

int PROPERTY_SET::getValue(int id, int type, void* out)
{
    const Entry* entry = find(id);
    if (!entry || entry->descriptor.type == PROPERTY_NONE)
        return 1;
    return ConvertPropertyValue(out, type, &entry->value, entry->descriptor.type);
}

int PROPERTY_SET::setValue(int id, int type, const void* in)
{
    Entry* entry = find(id);
    if (!entry || entry->descriptor.type == PROPERTY_NONE || entry->object)
        return 1;
    if (entry->descriptor.type == PROPERTY_TEXT) {
        if (type != PROPERTY_TEXT || !in)
            return 1;
        char* copy = StrDup(*static_cast<const char* const*>(in));
        delete[] static_cast<char*>(entry->value.p);
        entry->value.p = copy;
    } else if (ConvertPropertyValue(&entry->value, entry->descriptor.type, in, type) != 0) {
        return 1;
    }
    notify(id, 2);
    return 0;
}

void PROPERTY_SET::addBool(int id, const char* name, bool value)
{
    add(id, name, PROPERTY_BOOL, 1, 0).value.i = value ? 1 : 0;
}

void PROPERTY_SET::addInt(int id, const char* name, int value)
{
    add(id, name, PROPERTY_INT, 2, 0).value.i = value;
}

void PROPERTY_SET::addFloat(int id, const char* name, int extra, float value)
{
    add(id, name, PROPERTY_FLOAT, 3, extra).value.f = value;
}

void PROPERTY_SET::addChoice(int id, const char* name, const char* const* texts, int index)
{
    Entry& entry = add(id, name, PROPERTY_INT, 4, 0);
    entry.choices.texts = texts;
    while (texts && texts[entry.choices.count])
        ++entry.choices.count;
    entry.descriptor.extra = reinterpret_cast<intptr_t>(&entry.choices);
    entry.value.i = index;
}

void PROPERTY_SET::addObject(int id, const char* name, CALLBACK_LIST* object)
{
    Entry& entry = add(id, name, PROPERTY_POINTER, 15, 0);
    entry.value.p = object;
    entry.object = object;
}

void PROPERTY_SET::addDouble(int id, const char* name, int precision, double value)
{
    add(id, name, PROPERTY_DOUBLE, 3, precision).value.d = value;
}

void PROPERTY_SET::addPointer(int id, const char* name, void* value)
{
    add(id, name, PROPERTY_POINTER, 2, 0).value.p = value;
}

void PROPERTY_SET::addText(int id, const char* name, const char* text)
{
    add(id, name, PROPERTY_TEXT, 2, 0).value.p = StrDup(text);
}

void PROPERTY_SET::addLabel(int id, const char* text)
{
    add(id, text, PROPERTY_NONE, 17, 0);
}

const char* PROPERTY_SET::nameOf(int id) const
{
    const Entry* entry = find(id);
    return entry ? entry->descriptor.name : nullptr;
}

// ---- CLEANUP_PROPERTY_SET -------------------------------------------------------------------

CLEANUP_PROPERTY_SET::~CLEANUP_PROPERTY_SET()
{
    for (const auto& [fn, data] : cleanups_)
        if (fn)
            fn(data);
}

void CLEANUP_PROPERTY_SET::addCleanup(PROPERTY_CLEANUP fn, void* data)
{
    cleanups_.emplace_back(fn, data);
}
