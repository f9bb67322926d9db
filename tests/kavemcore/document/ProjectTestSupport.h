#pragma once
// A small stored figure type for the tests of project commands, queued
// loads and the Save & Load panel, and a fixture that runs the engine on
// the test thread with the type registered.

#include "../mainlib/ConsoleTestSupport.h"

#include "document/TypeRegistry.h"
#include "document/SystemRegistry.h"
#include "document/VersionObjects.h"
#include "document/Project.h"
#include "mainlib/Stream.h"
#include "document/DeleteObjects.h"
#include "mainlib/Events.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace project_test {

enum : int { PIECE = 0x0A20 };

// A figure with a value and a name; links itself to the figures root when
// it awakes. A value of -1 makes its read throw.
class Piece : public OBJECT {
public:
    Piece() = default;
    Piece(int value, const char* name) : value(value), name(name ? name : "") {}
    int getType() const override { return PIECE; }
    const char* getName() const override { return name.empty() ? nullptr : name.c_str(); }
    int getSize(STREAM& s) override { return 4 + s.sizeofString(getName()); }
    void write(STREAM& s) override
    {
        WriteI32(s, value);
        s.writeString(getName());
    }
    void read(STREAM& s) override
    {
        value = ReadI32(s);
        if (value == -1)
            ThrowStreamError();
        char* text = nullptr;
        s.readString(text);
        name = text ? text : "";
        delete[] text;
    }
    void awake() override { LinkObjects(&FiguresRoot, this); }

    int value = 0;
    std::string name;
};

inline OBJECT* NewPiece()
{
    return new Piece;
}

inline Piece* AddPiece(int value, const char* name)
{
    auto* piece = new Piece(value, name);
    LinkObjects(&FiguresRoot, piece);
    return piece;
}

// The values of the pieces on the figures root, sorted.
inline std::vector<int> PieceValues()
{
    std::vector<int> values;
    LINK_LOCK lock;
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (auto* piece = dynamic_cast<Piece*>(l->target()))
            values.push_back(piece->value);
    std::sort(values.begin(), values.end());
    return values;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Console fixture with the piece type registered and the loaded event
// counted; the project is emptied at the end.
class ProjectTest : public console_test::ConsoleTest {
protected:
    void SetUp() override
    {
        console_test::ConsoleTest::SetUp();
        ClearObjectTypes();
        CreateProgramVersions();
        RegisterModuleObjectTypes();
        RegisterObjectType(&NewPiece, PIECE, "Piece", 1);
        loadedEvents = 0;
        AddEventListener(EVENT_PROJECT_LOADED, this, &OnLoaded);
    }
    void TearDown() override
    {
        RemoveEventListener(EVENT_PROJECT_LOADED, this);
        ClearProject();
        DeleteObject(&FiguresRoot);
        ClearObjectTypes();
        console_test::ConsoleTest::TearDown();
    }
    // The current project saved to a new file of the temporary folder.
    std::string save(const std::string& name)
    {
        const std::string path = tmp.file(name);
        EXPECT_TRUE(SaveProject(path.c_str(), 0, 0));
        return path;
    }
    static void OnLoaded(void* key, void*) { ++static_cast<ProjectTest*>(key)->loadedEvents; }

    int loadedEvents = 0;
    vt_test::TempFolder tmp;
};

}  // namespace project_test
