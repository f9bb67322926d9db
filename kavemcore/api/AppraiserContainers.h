#pragma once
// Exported appraiser interfaces for host programs: grade data kept per
// appraiser (IAppraiserData in an IAppraiserDataContainer) and the snapshot
// containers of the diamond and the parameter appraisers. Every object starts with count 1;
// Release at zero frees it.

#include "KavemApi.h"
#include "api/KavemObjects.h"

#include <cstdint>

class GradingObject;

namespace Kavem {

KAVEM_API extern const GUID IID_IAppraiserDataContainer;  // {C428D946-A48E-4915-A8B1-A7B7915493B5}

// Grade keys.
enum : int {
    APPRAISER_KEY_NONE = 0x10000,
    APPRAISER_KEY_NUMBER = 0x10001,
    APPRAISER_KEY_CLARITY = 0x10002,
    APPRAISER_KEY_COLOUR = 0x10003,
    APPRAISER_KEY_FLUORESCENCE = 0x10004,
};

// A fixed set of integer grade values by key.
class KAVEM_API IAppraiserData : public KavemObject {
public:
    // False for a key this data does not hold.
    virtual bool set(int value, int key) = 0;
    virtual bool get(int* value, int key) const = 0;
    // A new data object with the same values (count 1).
    virtual IAppraiserData* clone() const = 0;
    virtual int count() const = 0;
    virtual bool keyAt(int position, int* key) const = 0;
    // -1 for a foreign key.
    virtual int positionOf(int key) const = 0;

    // Two values (number, clarity) or four (number to fluorescence), all 0.
    static IAppraiserData* MakeData(bool fourValues);

protected:
    IAppraiserData() = default;
};

// One diamond appraiser as the container hands it out; getName gives its
// title.
class KAVEM_API IAppraiser : public KavemObject {
public:
    virtual int number() const = 0;
    // 0: a copy of the two-value data (number, default clarity); 1: of the
    // four-value data; otherwise null. The caller releases it.
    virtual IAppraiserData* data(int which) const = 0;
    // Colour and clarity (and fluorescence when offered).
    virtual int gradeKeyCount() const = 0;
    // 0 colour, 1 clarity, 2 fluorescence when offered; else
    // APPRAISER_KEY_NONE.
    virtual int gradeKeyAt(int position) const = 0;
    // The number of grades of a grade key; false when not answered.
    virtual bool optionCount(int* count, int key) const = 0;
    // The name of grade index of a grade key at 1 carat.
    virtual bool optionText(String& text, int key, int index) const = 0;

protected:
    IAppraiser() = default;
};

// A snapshot of the loaded diamond appraisers, taken when it is made.
class KAVEM_API IAppraiserContainer : public KavemObject {
public:
    virtual int count() const = 0;
    // No reference added; null out of range.
    virtual IAppraiser* get(int index) const = 0;
    // The current appraiser with a reference added, or null.
    virtual IAppraiser* current() const = 0;
    // Records index and makes that appraiser the registry's current one;
    // answers it (no reference added), null out of range.
    virtual IAppraiser* setCurrent(int index) = 0;
    // setCurrent at the position of that interface; null when foreign.
    virtual IAppraiser* select(const IAppraiser* appraiser) = 0;

    static IAppraiserContainer* MakeContainer();
    // Runs "LoadCCFAppraiser <path>" on the engine's console; nothing for
    // a null path.
    static void LoadAppraiser(const char* path);

protected:
    IAppraiserContainer() = default;
};

// Grade data kept per appraiser number; each entry holds one reference.
class KAVEM_API IAppraiserDataContainer : public KavemObject {
public:
    // The data stored for an appraiser number, or null (no reference added).
    virtual IAppraiserData* get(int number) const = 0;
    // False when data for the same number (its key 0x10001) is present;
    // otherwise stores it and adds a reference.
    virtual bool add(IAppraiserData* data) = 0;
    // Removes the entry of the data's number and releases it.
    virtual void remove(IAppraiserData* data) = 0;

    // get(the appraiser's number); null for a null appraiser.
    IAppraiserData* operator[](const IAppraiser* appraiser) const;

    // A new empty container (count 1).
    static IAppraiserDataContainer* MakeContainer();

protected:
    IAppraiserDataContainer() = default;
};

// One parameter appraiser; getName gives its name.
class KAVEM_API IParameterAppraiser : public KavemObject {
public:
    virtual int number() const = 0;
    virtual GradingObject* appraiser() const = 0;

protected:
    IParameterAppraiser() = default;
};

// A snapshot of the loaded parameter appraisers, taken when it is made.
class KAVEM_API IParameterAppraiserContainer : public KavemObject {
public:
    virtual int count() const = 0;
    // No reference added; null out of range.
    virtual IParameterAppraiser* get(int index) const = 0;
    // The current parameter appraiser with a reference added, or null.
    virtual IParameterAppraiser* current() const = 0;

    static IParameterAppraiserContainer* MakeContainer();

protected:
    IParameterAppraiserContainer() = default;
};

}  // namespace Kavem
