/*
 * Keeps object references and their values in two parallel lists and stores them as one record.
 * Entry i of one list belongs to entry i of the other, so each addition or removal must touch both
 * at the same place. Writing and reading follow the same order: tag, name, count, then reference
 * and value per entry.
 */
#include "document/Bag.h"

#include "document/Project.h"
#include "mainlib/Stream.h"
#include "glue_vc/Text.h"

BAG::BAG() = default;

BAG::~BAG()
{
    delete[] name_;
}

int BAG::getType() const
{
    return BAG_TYPE;
}

const char* BAG::getName() const
{
    return name_;
}

void BAG::setName(const char* name)
{
    // Copied before the old name is freed, so passing the bag's own getName() works.
    char* copy = name ? StrDup(name) : nullptr;
    delete[] name_;
    name_ = copy;
}

const char* BAG::getTypeName() const
{
    return "BAG";
}

int BAG::getSize(STREAM& stream)
{
    // The 8 bytes are the tag and the count; the 4 per entry are its value.
    int size = stream.sizeofString(name_) + 8;
    for (int i = 0; i < count(); ++i)
        size += stream.sizeofObjectRef(object(i)) + 4;
    return size;
}

void BAG::write(STREAM& stream)
{
    stream.write("OBB0", 4);
    stream.writeString(name_);
    WriteU32(stream, static_cast<uint32_t>(count()));
    for (int i = 0; i < count(); ++i) {
        stream.writeObjectRef(object(i));
        WriteU32(stream, values_[i]);
    }
}

void BAG::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    char* text = nullptr;
    stream.readString(text);
    delete[] name_;
    name_ = text;
    // The size of a null reference plus 4 for the value is given as the room one entry needs,
    // against which the count is checked.
    const uint32_t n = stream.readCount(static_cast<uint32_t>(stream.sizeofObjectRef(nullptr)) + 4);
    for (uint32_t i = 0; i < n; ++i) {
        OBJECT* target = nullptr;
        stream.readObjectRef(target);
        const uint32_t value = ReadU32(stream);
        add(target, value);
    }
}

void BAG::add(OBJECT* object, uint32_t value)
{
    references_.add(object);
    values_.push_back(value);
}

void BAG::insert(OBJECT* object, uint32_t value, int index)
{
    // The list answers the position it really used, so the value lands beside its reference even
    // when index was clamped.
    const int at = references_.insert(object, index);
    values_.insert(values_.begin() + at, value);
}

int BAG::removeObject(OBJECT* object)
{
    for (int i = 0; i < count();) {
        // After a removal the next entry slides into place i, so i must not advance. A null object
        // also matches entries whose target was deleted.
        if (references_.get(i) == object)
            removeAt(i);
        else
            ++i;
    }
    return count();
}

uint32_t BAG::removeAt(int index)
{
    if (index < 0 || index >= count())
        return 0;
    references_.removeAt(index);
    const uint32_t value = values_[index];
    values_.erase(values_.begin() + index);
    return value;
}

void BAG::clear()
{
    references_.clear();
    values_.clear();
}

OBJECT* BAG::object(int index) const
{
    return references_.get(index);
}

uint32_t BAG::value(int index) const
{
    return index >= 0 && index < count() ? values_[index] : 0;
}

void BAG::setValue(int index, uint32_t value)
{
    if (index >= 0 && index < count())
        values_[index] = value;
}

int BAG::count() const
{
    return static_cast<int>(values_.size());
}

int IsBag(const OBJECT* object)
{
    return object && object->getType() == BAG_TYPE ? 1 : 0;
}

OBJECT* NewRootBag()
{
    auto* bag = new BAG();
    LinkObjects(&FiguresRoot, bag);
    return bag;
}

INCLUSION_PANEL_DATA::~INCLUSION_PANEL_DATA()
{
    // Members are destroyed in reverse order of declaration, which would otherwise release shared
    // ahead of objects.
    objects.clear();  // before the shared items are released
}

int INCLUSION_PANEL_DATA::getType() const
{
    return INCLUSION_PANEL_DATA_TYPE;
}
