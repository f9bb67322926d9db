/*
 * Stores typed values as heap entries in a vector, searched linearly by id. An entry's kind
 * decides which value types it accepts and gives out; scalars are converted on the way in and out,
 * while arrays and texts need their own type. Ints and doubles create their entry on the first
 * set, but arrays and texts must be declared beforehand. The set bit separates a declared entry
 * from one that holds a value.
 */
#include "document/ParameterBag.h"

#include <cstring>

PARAMETER_BAG::~PARAMETER_BAG()
{
    for (PARAMETER_ENTRY* e : entries_)
        delete e;
}

PARAMETER_ENTRY* PARAMETER_BAG::find(int id) const
{
    for (PARAMETER_ENTRY* e : entries_)
        if (e->id == id)
            return e;
    return nullptr;
}

PARAMETER_ENTRY* PARAMETER_BAG::addEntry(int id, int flags)
{
    // Refusing a present id keeps ids unique, which find relies on when it stops at the first
    // match.
    if (find(id))
        return nullptr;
    PARAMETER_ENTRY* e = new PARAMETER_ENTRY;
    e->id = id;
    e->flags = flags;
    entries_.push_back(e);
    return e;
}

// The shift leaves bit 0 clear, so the entry starts declared but unset: PAIR_ARRAY gives 2 << 1 =
// 4, and kind() reads back (4 >> 1) & 7 = 2. An id already present keeps its old kind.
void PARAMETER_BAG::addPairArray(int id) { addEntry(id, PARAMETER_ENTRY::PAIR_ARRAY << 1); }

void PARAMETER_BAG::addIntArray(int id) { addEntry(id, PARAMETER_ENTRY::INT_ARRAY << 1); }

void PARAMETER_BAG::addString(int id) { addEntry(id, PARAMETER_ENTRY::STRING << 1); }

void PARAMETER_BAG::clearAllSetFlags()
{
    // Just the set bit goes; kind and stored value stay, and the next successful set makes the
    // entry readable again.
    for (PARAMETER_ENTRY* e : entries_)
        e->flags &= ~1;
}

void PARAMETER_BAG::clearSetFlag(int id)
{
    if (PARAMETER_ENTRY* e = find(id))
        e->flags &= ~1;
}

bool PARAMETER_BAG::setAddress(int id, void* address)
{
    PARAMETER_ENTRY* e = find(id);
    if (!e)
        e = addEntry(id, PARAMETER_ENTRY::ADDRESS << 1);
    const int kind = e->kind();
    if (kind != PARAMETER_ENTRY::ADDRESS && kind != PARAMETER_ENTRY::INTEGER && kind != PARAMETER_ENTRY::REAL)
        return false;
    // Rewriting the flags turns a scalar entry into an address entry. Its number is lost, since
    // the union shares the storage.
    e->flags = (PARAMETER_ENTRY::ADDRESS << 1) | 1;
    e->value.address = address;
    return true;
}

bool PARAMETER_BAG::getAddress(int id, void** out) const
{
    const PARAMETER_ENTRY* e = find(id);
    if (!out || !e || !e->isSet() || e->kind() != PARAMETER_ENTRY::ADDRESS)
        return false;
    *out = e->value.address;
    return true;
}

int PARAMETER_BAG::listIds(int* ids, int* count)
{
    // On entry *count is the room in ids, on return the number written: room for 2 in a bag of 5
    // gives the first 2. Ids that are declared but unset are listed too.
    int n = 0;
    for (const PARAMETER_ENTRY* e : entries_) {
        if (n >= *count)
            break;
        ids[n++] = e->id;
    }
    *count = n;
    return 0;
}

namespace {

// Elements are counted in int32 units, so a pair array of 6 stored ints reports a count of 3.
int ParameterElementWidth(int kind) { return kind == PARAMETER_ENTRY::PAIR_ARRAY ? 2 : 1; }

bool IsParameterArrayKind(int kind)
{
    return kind == PARAMETER_ENTRY::PAIR_ARRAY || kind == PARAMETER_ENTRY::INT_ARRAY;
}

}  // namespace

int PARAMETER_BAG::getValue(int id, int type, void* out)
{
    if (!out)
        return 1;
    if (id == ARRAY_REDIRECT_ID && type == PROPERTY_POINTER) {
        const int target = static_cast<PARAMETER_ARRAY*>(out)->id;
        // A descriptor that names the redirect id itself is not followed, which would recurse
        // without end.
        if (target != ARRAY_REDIRECT_ID)
            return getValue(target, type, out);
    }
    for (PARAMETER_ENTRY* e : entries_) {
        if (e->id != id || !e->isSet())
            continue;
        const int kind = e->kind();
        // A descriptor never takes a scalar: the conversion would write a
        // pointer over its id.
        if (kind == PARAMETER_ENTRY::INTEGER && type != PROPERTY_POINTER) {
            if (ConvertPropertyValue(out, type, &e->value.i, PROPERTY_INT) == 0)
                return 0;
        } else if (kind == PARAMETER_ENTRY::REAL && type != PROPERTY_POINTER) {
            if (ConvertPropertyValue(out, type, &e->value.d, PROPERTY_DOUBLE) == 0)
                return 0;
        } else if (IsParameterArrayKind(kind) && type == PROPERTY_POINTER) {
            PARAMETER_ARRAY* a = static_cast<PARAMETER_ARRAY*>(out);
            if (a->id == e->id) {
                a->count = static_cast<int32_t>(e->elements.size() / ParameterElementWidth(kind));
                // The caller gets the bag's own buffer, so the pointer holds until the array is
                // set again or the bag is destroyed.
                a->data = e->elements.data();
                return 0;
            }
        } else if (kind == PARAMETER_ENTRY::STRING && type == PROPERTY_TEXT && e->capacity > 0) {
            *static_cast<const char**>(out) = e->text.c_str();
            return 0;
        }
    }
    return 1;
}

int PARAMETER_BAG::setValue(int id, int type, const void* in)
{
    if (!in)
        return 1;
    PARAMETER_ENTRY* e = find(id);
    if (!e) {
        if (type == PROPERTY_BOOL || type == PROPERTY_INT)
            e = addEntry(id, PARAMETER_ENTRY::INTEGER << 1);
        else if (type == PROPERTY_DOUBLE)
            e = addEntry(id, PARAMETER_ENTRY::REAL << 1);
    }
    if (e) {
        const int kind = e->kind();
        if (kind == PARAMETER_ENTRY::INTEGER && type != PROPERTY_POINTER) {
            if (ConvertPropertyValue(&e->value.i, PROPERTY_INT, in, type) == 0) {
                e->flags |= 1;
                return 0;
            }
        } else if (kind == PARAMETER_ENTRY::REAL && type != PROPERTY_POINTER) {
            if (ConvertPropertyValue(&e->value.d, PROPERTY_DOUBLE, in, type) == 0) {
                e->flags |= 1;
                return 0;
            }
        } else if (IsParameterArrayKind(kind) && type == PROPERTY_POINTER) {
            const PARAMETER_ARRAY* a = static_cast<const PARAMETER_ARRAY*>(in);
            if (a->id == e->id && a->count >= 0 && (a->data || a->count == 0)) {
                const size_t n = static_cast<size_t>(a->count) * ParameterElementWidth(kind);
                const int32_t* data = static_cast<const int32_t*>(a->data);
                e->elements.assign(data, data + n);
                e->flags |= 1;
                return 0;
            }
        } else if (kind == PARAMETER_ENTRY::STRING && type == PROPERTY_TEXT) {
            const char* text = *static_cast<const char* const*>(in);
            const size_t length = text ? std::strlen(text) : 0;
            // The limit keeps the casts of the length to int32_t from overflowing.
            if (length > 0x7FFFFFF0u)
                return 1;
            // Capacity grows with the longest text and stays when a shorter one follows: after
            // lengths 6 and 2 it is still 6. An empty text puts it back to 0.
            if (static_cast<int32_t>(length) > e->capacity) {
                e->text.assign(text, length);
                e->capacity = static_cast<int32_t>(length);
            } else if (length > 0) {
                e->text.assign(text, length);
            } else {
                e->text.clear();
                e->capacity = 0;
            }
            e->flags |= 1;
            // Sent after text and flag are in place, so a listener that reads the id back gets the
            // new text. Scalars and arrays are stored without a notification.
            notify(id, 2);
            return 0;
        }
    }
    if (id == ARRAY_REDIRECT_ID && type == PROPERTY_POINTER) {
        const int target = static_cast<const PARAMETER_ARRAY*>(in)->id;
        if (target != ARRAY_REDIRECT_ID)
            return setValue(target, type, in);
    }
    return 1;
}
