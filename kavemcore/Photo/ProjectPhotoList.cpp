/*
 * Keeps the names of a project's photo files in an ordered list, stores that list in a stream, and
 * registers the object types involved. The list links itself to the process objects when
 * constructed, and GetProjectPhotoList() finds it by that link. AddPhotoToProject() ties the parts
 * together: it updates the photo file registry, then the list, then calls the installed panel
 * refresh. A small record of six integers has its own read and write.
 */
#include "Photo/ProjectPhotoList.h"

#include "Photo/PhotoFileList.h"
#include "Photo/PhotoName.h"
#include "document/Project.h"
#include "document/TypeRegistry.h"
#include "mainlib/Stream.h"

#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr char kListTag[4] = {'P', 'P', 'L', '1'};
constexpr const char* kEmptySlot = "empty";

PHOTO_LIST_REFRESH gRefresh = nullptr;

// getSize() and write() both take their texts from here, so the announced size and the written
// names agree. An entry without a name gives an empty text, which keeps it apart from an empty
// slot.
const char* SlotName(OBJECT* entry)
{
    const char* name = entry ? entry->getName() : nullptr;
    return entry ? (name ? name : "") : kEmptySlot;
}

bool SameName(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

OBJECT* NewPhotoName()
{
    return new PHOTO_NAME(nullptr);
}

// The constructor already links the new list to the process objects, so a list made through the
// type registry can be found by GetProjectPhotoList().
OBJECT* NewPhotoList()
{
    return new PROJECT_PHOTO_LIST;
}

OBJECT* NewIntPairs()
{
    return new INT_PAIRS_RECORD;
}

}  // namespace

PROJECT_PHOTO_LIST::PROJECT_PHOTO_LIST()
{
    LinkObjects(&ProcessObjectsRoot, this);
}

PROJECT_PHOTO_LIST::~PROJECT_PHOTO_LIST()
{
    // An entry goes with its last link, the list's reference; one that
    // something else still links is deleted here.
    std::vector<std::unique_ptr<OBJECT_REF>> held;
    // The references must be taken before clear(): afterwards get() tells which entries survived
    // the loss of the list's link.
    for (int i = 0; i < entries_.getCount(); ++i)
        if (OBJECT* e = entries_.get(i))
            held.push_back(std::make_unique<OBJECT_REF>(e));
    entries_.clear();
    for (auto& ref : held)
        if (OBJECT* still = ref->get())
            delete still;
}

int PROJECT_PHOTO_LIST::getType() const
{
    return PROJECT_PHOTO_LIST_TYPE;
}

const char* PROJECT_PHOTO_LIST::getTypeName() const
{
    return "PROJECT_PHOTO_LIST";
}

int PROJECT_PHOTO_LIST::getSize(STREAM& stream)
{
    // Four bytes of tag and four of count, as write() puts them.
    int size = 8;
    for (int i = 0; i < entries_.getCount(); ++i)
        size += stream.sizeofString(SlotName(entries_.get(i)));
    return size;
}

void PROJECT_PHOTO_LIST::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    const uint32_t n = stream.readCount(4);
    std::vector<std::string> names;
    names.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        char* text = nullptr;
        stream.readString(text);
        // Takes over the text from readString(), so it is freed with delete[] at the end of each
        // turn, even if storing the copy throws.
        const std::unique_ptr<char[]> owned(text);
        names.emplace_back(text ? text : "");
    }
    for (const std::string& name : names)
        entries_.add(new PHOTO_FILE_ENTRY(name.c_str()));
}

void PROJECT_PHOTO_LIST::write(STREAM& stream)
{
    stream.write(kListTag, 4);
    WriteU32(stream, static_cast<uint32_t>(entries_.getCount()));
    for (int i = 0; i < entries_.getCount(); ++i)
        stream.writeString(SlotName(entries_.get(i)));
}

OBJECT* PROJECT_PHOTO_LIST::find(const char* name) const
{
    for (int i = 0; i < entries_.getCount(); ++i)
        if (OBJECT* e = entries_.get(i); e && SameName(e->getName(), name))
            return e;
    return nullptr;
}

void PROJECT_PHOTO_LIST::addName(const char* name)
{
    if (name && !find(name))
        entries_.add(new PHOTO_FILE_ENTRY(name));
}

void PROJECT_PHOTO_LIST::removeName(const char* name)
{
    OBJECT* e = find(name);
    if (!e)
        return;
    // ref outlives the removal and gives null if that was the entry's last link; otherwise the
    // entry is still linked elsewhere and is deleted below.
    OBJECT_REF ref(e);
    entries_.removeObject(e);
    if (OBJECT* still = ref.get())
        delete still;
}

PROJECT_PHOTO_LIST* GetProjectPhotoList()
{
    {
        // The lock covers the lookup only and is gone before the constructor below links a new
        // list.
        LINK_LOCK hold;
        if (OBJECT_LINK* link = ProcessObjectsRoot.findLinkOfType(PROJECT_PHOTO_LIST_TYPE))
            return static_cast<PROJECT_PHOTO_LIST*>(link->target());
    }
    return new PROJECT_PHOTO_LIST;
}

void AddPhotoToProject(const char* name)
{
    if (!name)
        return;
    if (IsPhotoFolderScanned()) {
        bool listed = false;
        {
            LINK_LOCK hold;
            for (OBJECT_LINK* l = PhotoFileRegistry.findLinkOfType(PHOTO_FILE_ENTRY_TYPE); l && !listed;
                 l = PhotoFileRegistry.findNextLinkOfType(PHOTO_FILE_ENTRY_TYPE, l))
                listed = SameName(l->target()->getName(), name);
        }
        // The registry and the project's list get separate entry objects for the same name.
        if (!listed)
            LinkObjects(&PhotoFileRegistry, new PHOTO_FILE_ENTRY(name));
    }
    GetProjectPhotoList()->addName(name);
    RefreshPhotoListPanels();
}

void SetPhotoListRefresh(PHOTO_LIST_REFRESH refresh)
{
    gRefresh = refresh;
}

void RefreshPhotoListPanels()
{
    if (gRefresh)
        gRefresh();
}

INT_PAIRS_RECORD::INT_PAIRS_RECORD() : OBJECT(OBJECT_DELETE_UNLINKED) {}

int INT_PAIRS_RECORD::getType() const
{
    return INT_PAIRS_RECORD_TYPE;
}

int INT_PAIRS_RECORD::getSize(STREAM&)
{
    return 24;
}

void INT_PAIRS_RECORD::read(STREAM& stream)
{
    // Read into a local first, so values_ changes only after all six were read.
    int32_t values[6];
    for (int32_t& v : values)
        v = ReadI32(stream);
    set(values);
}

void INT_PAIRS_RECORD::write(STREAM& stream)
{
    for (int32_t v : values_)
        WriteI32(stream, v);
}

void INT_PAIRS_RECORD::get(int32_t values[6]) const
{
    for (int i = 0; i < 6; ++i)
        values[i] = values_[i];
}

void INT_PAIRS_RECORD::set(const int32_t values[6])
{
    for (int i = 0; i < 6; ++i)
        values_[i] = values[i];
}

void RegisterPhotoListTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterObjectType(&NewPhotoName, PHOTO_NAME_TYPE, "Photo name", 0);
    RegisterObjectType(&NewPhotoList, PROJECT_PHOTO_LIST_TYPE, "Photo list", 0);
    RegisterObjectType(&NewIntPairs, INT_PAIRS_RECORD_TYPE, "INT_PAIRS_RECORD", 0);
}
