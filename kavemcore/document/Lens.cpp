/*
 * Keeps a lens's settings, stores them as one record and tells the linked panels when the
 * magnification changes. Each lens links itself to a global anchor on construction, and the panel
 * layer supplies the refresh function through a hook, so this code needs no knowledge of panels
 * beyond their type.
 */
#include "document/Lens.h"
#include "glue_vc/HookTable.h"

#include "document/StreamFields.h"
#include "document/TypeRegistry.h"

#include <vector>

// Constructed during static initialisation; a static lens in another source file could be built
// before it, so lenses are to be created later.
OBJECT GlobalObjectAnchor;

namespace {

constexpr char kTag[4] = {'L', 'N', 'S', '1'};
LENS_PANEL_REFRESH gRefresh = nullptr;

OBJECT* NewLens()
{
    return new OBJECT_LENS;
}

}  // namespace

OBJECT_LENS::OBJECT_LENS() : OBJECT(0)
{
    LinkObjects(&GlobalObjectAnchor, this);
}

int OBJECT_LENS::getType() const
{
    return OBJECT_LENS_TYPE;
}

const char* OBJECT_LENS::getName() const
{
    return name.c_str();
}

void OBJECT_LENS::setName(const char* text)
{
    // Null becomes an empty name, as std::string cannot be assigned a null pointer.
    name = text ? text : "";
}

int OBJECT_LENS::getSize(STREAM& stream)
{
    // Tag 4, name, five doubles 40, colour 4; keep in step with write.
    return 4 + stream.sizeofString(name.c_str()) + 40 + 4;
}

void OBJECT_LENS::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    char* text = nullptr;
    stream.readString(text);
    std::string newName = text ? text : "";
    delete[] text;
    double values[5];
    for (double& v : values)
        v = ReadF64(stream);
    const int32_t newColour = static_cast<int32_t>(ReadU32(stream));
    // The stream throws on short input, so fields are assigned only after the last read.
    name = std::move(newName);
    magnification = values[0];
    fractionX = values[1];
    fractionY = values[2];
    positionX = values[3];
    positionY = values[4];
    colour = newColour;
}

void OBJECT_LENS::write(STREAM& stream)
{
    stream.write(kTag, 4);
    stream.writeString(name.c_str());
    for (double v : {magnification, fractionX, fractionY, positionX, positionY})
        WriteF64(stream, v);
    WriteU32(stream, static_cast<uint32_t>(colour));
}

const char* OBJECT_LENS::getTypeName() const
{
    return "OBJECT_LENS";
}

void OBJECT_LENS::scale(double factor)
{
    magnification *= factor;
    if (factor == 1.0 || !gRefresh)
        return;
    // Targets are collected under the link lock and refreshed after its release, so a refresh may
    // change links without disturbing the walk.
    std::vector<OBJECT*> panels;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = findLinkOfType(LENS_PANEL_TYPE); l; l = findNextLinkOfType(LENS_PANEL_TYPE, l))
            panels.push_back(l->target());
    }
    for (OBJECT* panel : panels)
        gRefresh(panel);
}

int IsLens(const OBJECT* object)
{
    return object && object->getType() == OBJECT_LENS_TYPE ? 1 : 0;
}

void SetLensPanelRefresh(LENS_PANEL_REFRESH refresh)
{
    gRefresh = refresh;
}

// The lambda looks at gRefresh when called, so a hook set later is still seen.
const HookEntry kHookLensPanelRefresh("LensPanelRefresh", [] { return gRefresh != nullptr; });

void RegisterLensType()
{
    RegisterObjectType(&NewLens, OBJECT_LENS_TYPE, "OBJECT_LENS", 0);
}
