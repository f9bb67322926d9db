#pragma once
// MARKING: one solution for a rough stone: the planned diamonds (stored
// diamonds), the sawing layers between them and, per layer, the indices
// of the two diamonds it separates. Record "MA02" (older tags read).
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class DIAMOND_STORAGE;
class OBJECT_LAYER;

enum : int {
    MARKING_TYPE = 0x1A00,
    DIAMOND_BOUNDARY_TYPE = 1327,
    MARKING_BOUNDARY_TYPE = 1328,
};

// Flag bits of MARKING::flags kept for the marking-out panel.
enum : uint32_t {
    MARKING_RELEASED = 0x1,
    MARKING_COLOUR_CODE_MASK = 0xE,     // bits 1-3: colour code 0-7
    MARKING_EXPLICIT_COLOUR = 0x10,     // bit 4
    MARKING_PALETTE_INDEX_MASK = 0x1FE0,  // bits 5-12: palette index
};

// Told of every stored diamond and layer that enters or leaves a marking.
class KAVEM_API MARKING_OWNER {
public:
    virtual void diamondAdded(DIAMOND_STORAGE* diamond) = 0;
    virtual void diamondRemoved(DIAMOND_STORAGE* diamond) = 0;
    virtual void layerAdded(OBJECT_LAYER* layer) = 0;
    virtual void layerRemoved(OBJECT_LAYER* layer) = 0;

protected:
    ~MARKING_OWNER() = default;
};

class KAVEM_API MARKING : public OBJECT {
public:
    MARKING();
    // Deletes the stored diamonds and layers it holds.
    ~MARKING() override;

    int getType() const override;
    // Null when the name is empty.
    const char* getName() const override;
    void setName(const char* name) override;
    int getSize(STREAM& stream) override;
    // Reads "MA02" or an older record; a short read throws the stream
    // error and leaves the marking as it was. Diamonds and layers named by
    // reference (older records) are the project directory's: the marking
    // takes copies of them when it awakes.
    void read(STREAM& stream) override;
    void awake() override;
    void write(STREAM& stream) override;
    const char* getTypeName() const override;

    // A stored diamond is appended (the marking owns it: it must be no
    // other object's) and the owner
    // told; other objects are ignored.
    void addDiamond(OBJECT* object);
    // A layer is appended with the pair (-1, -1) and the owner told; other
    // objects are ignored.
    void addLayer(OBJECT* object);
    DIAMOND_STORAGE* getDiamond(int index) const;
    OBJECT_LAYER* getLayer(int index) const;
    int diamondCount() const { return static_cast<int>(diamonds_.size()); }
    int layerCount() const { return static_cast<int>(layers_.size()); }
    // The diamonds of the layer: -1 for none or for an index that names
    // no diamond; both -1 for a layer index out of range.
    void getLayerData(int layer, int& first, int& second) const;
    // Ignored for a layer index out of range.
    void setLayerData(int layer, int16_t first, int16_t second);
    // Removes the layer (not deleted: the caller's from then on) and its
    // pair; the owner is told. Ignored out of range.
    void removeLayer(int index);
    // Tells the owner of every element, then deletes them all with the
    // objects that depend on them.
    void clear();

    int getNumber() const { return number_; }
    void setNumber(int number) { number_ = number; }
    // Null or empty clears it.
    void setAlgorithmName(const char* name);
    // False when there is none; otherwise the text (the marking's).
    bool getAlgorithmName(const char*& out) const;
    void setOwner(MARKING_OWNER* owner) { owner_ = owner; }
    MARKING_OWNER* getOwner() const { return owner_; }

    double totalMass() const;
    double totalPrice() const;
    // The sum of the diamonds' exact masses (the masses of their placed
    // geometry): the last ordering key of markings, under both names.
    double totalGeometricMass() const;
    double totalThirdValue() const { return totalGeometricMass(); }

    // The destination is cleared and receives clones of the diamonds and
    // layers, the pairs, the number, the name and the algorithm name; its
    // flags and owner stay.
    void copyTo(MARKING& destination) const;
    MARKING* clone() const;
    // The name becomes the description of precision 2 (DescribeMarking).
    void updateName();

    uint32_t flags = 0;

private:
    MARKING_OWNER* owner_ = nullptr;
    std::vector<DIAMOND_STORAGE*> diamonds_;
    std::vector<OBJECT_LAYER*> layers_;
    std::vector<uint32_t> pairs_;
    std::vector<OBJECT*> referenced_;  // read by reference, not owned
    int32_t number_ = -1;
    std::string algorithm_;
    std::string name_;
};

// Ranks two solutions: the sign of totalPrice (a) - totalPrice (b) when it
// is beyond 1e-6, else that of the totalThirdValue difference beyond 1e-6,
// else 0. A null marking counts as totals of 0.
KAVEM_API int CompareMarkings(const MARKING* a, const MARKING* b);
// The marking panel's solution order: total price, then total mass, then
// geometric mass, each larger first (-1 when a orders first). Objects that
// are not markings order after markings; two of them are equal.
KAVEM_API int CompareSolutions(OBJECT* a, OBJECT* b);

KAVEM_API int IsMarking(const OBJECT* object);
KAVEM_API int IsDiamondBoundary(const OBJECT* object);
KAVEM_API int IsMarkingBoundary(const OBJECT* object);
// Markings alive in the process.
KAVEM_API int LiveMarkingCount();
// Registers type 0x1A00 ("Marking") with a factory of empty markings.
KAVEM_API void RegisterMarkingType();

// The display palette index of a marking's colour (explicit index, else
// the colour code's table entry); -1 when it has none.
KAVEM_API int MarkingColourIndex(uint32_t flags);
// use: the nearest palette index of the red-low colour becomes the
// explicit colour; otherwise every colour bit is cleared.
KAVEM_API uint32_t SetMarkingColour(uint32_t flags, bool use, uint32_t colour);
