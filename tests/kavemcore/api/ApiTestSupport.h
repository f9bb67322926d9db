#pragma once
// Small helpers the engine API tests share: names and iterator contents of
// API objects, a tetrahedron, and a watcher that sees an object go.

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/KavemNames.h"
#include "mainlib/Object.h"
#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace api_test {

// The folder where the engine looks for its data files, whatever the
// environment (the test's own or none).
inline std::filesystem::path DataFolder()
{
    return platform::dataDir();
}

template <class T>
std::string NameOf(const T& object)
{
    Kavem::String text;
    object.getName(text);
    return static_cast<const char*>(text);
}

// Everything the iterator yields; the iterator is released.
template <class T>
std::vector<T> Items(Kavem::OneWayIterator<T>* iterator)
{
    std::vector<T> items;
    while (iterator->hasNext())
        items.push_back(iterator->next());
    iterator->Release();
    return items;
}

// A tetrahedron on the unit axes (scaled by size), its sides closed loops.
inline POLYHEDRON* MakeTetrahedron(double size = 1.0)
{
    static const uint16_t loops[] = {0, 2, 1, 0, 0, 1, 3, 0, 0, 3, 2, 0, 1, 2, 3, 1, 0xFFFF};
    auto* polyhedron = new POLYHEDRON(loops);
    polyhedron->vertices[0] = DEVORU(0, 0, 0);
    polyhedron->vertices[1] = DEVORU(size, 0, 0);
    polyhedron->vertices[2] = DEVORU(0, size, 0);
    polyhedron->vertices[3] = DEVORU(0, 0, size);
    polyhedron->computeSidePlanes();
    return polyhedron;
}

// Sees whether an object still exists: the link to it goes with it.
class Watcher : public OBJECT {
public:
    explicit Watcher(OBJECT* watched) { LinkObjects(this, watched); }
    bool alive() const { return firstLink() != nullptr; }
};

}  // namespace api_test
