/*
 * Pairs numbers with the wizard's texts and file names and answers them by number. The one lookup
 * is built from the table while this library's statics are initialised, and the free functions at
 * the end read nothing else. It keeps the addresses of the strings and copies nothing, so a
 * returned pointer must not be freed and holds as long as the library stays loaded.
 */
#include "ui/station/WizardTexts.h"

#include "mainlib/HashTable.h"

#include <cstdint>

namespace {

// One array behind the ids 6, 10, 12, 16, 18, 21, 25, 35 and 38: a new wording here reaches them
// all, so a different text for one of them needs its own literal in the table.
const char kPixelRatio[] = "Adjustment of the ratio between height and width of pixel.";
// Shared in the same way by the ids 58, 62, 64, 68, 70, 73, 77 and 81.
const char kHolderPlane[] = "Adjustment of the holder plane using brilliant.";

// 39, 152 and 153 are empty lines of the pages that show them. 44 is the
// pyramid failure headline, 45 to 48 its hints.
const WIZARD_TEXT_ENTRY kWizardTexts[] = {
    {1, "System\\WizardError.wav"},
    {5, "Wizard\\TuneIcon.bmp"},
    {2, "Wizard\\PyramidImage.bmp"},
    {3, "Wizard\\PyramidGreenDashedImage.bmp"},
    {4, "Wizard\\DyDxCylinderImage.bmp"},
    {6, kPixelRatio},
    {7, "Select the source of obtaining contours."},
    {8, "Scan new set of contours"},
    {9, "Load a set of contours of the pyramid from file"},
    {29, "Load a set of contours of the cylinder from file"},
    {10, kPixelRatio},
    {11, "Put the pyramid into the scanner."},
    {30, "Put the cylinder into the scanner."},
    {12, kPixelRatio},
    {13, "Set the position of the green and dotted lines in the scene."},
    {33, "Set the position of the green and yellow lines in the scene."},
    {14, "Dotted line should be placed slightly higher"},
    {15, "than holder."},
    {16, kPixelRatio},
    {17, "Set the required number of images."},
    {18, kPixelRatio},
    {19, "Select the file containing the pyramid contours."},
    {32, "Select the file containing the horisontal cylinder contours."},
    {20, "Select the file containing the pyramid contours"},
    {31, "Select the file containing the horisontal cylinder contours"},
    {21, kPixelRatio},
    {22, "Settings of loaded contours differ from the current settings."},
    {23, "Use contours \"as is\"."},
    {24, "To apply the current system settings to contours (recommended)."},
    {25, kPixelRatio},
    {26, "Set the dotted line position in the scene."},
    {34, "Set the yellow line position in the scene."},
    {27, "Dotted line should be placed slightly higher"},
    {28, "than holder."},
    {35, kPixelRatio},
    {36, "Check the pyramid angles."},
    {37, "Check the cylinder diameter."},
    {38, kPixelRatio},
    {39, ""},
    {40, "Calculating pyramid on %i contours..."},
    {41, "The pyramid is built successfully."},
    {42, "The obtained ratio Dy/Dx is higher than previous by %.3f pixel"},
    {43, "and amounts to %.3f pixels. Incline of caliber is %.2f degrees."},
    {44, "The program failed to build pyramid."},
    {45, "Check the position of the dotted line."},
    {46, "Check the correctness of the pyramid angles."},
    {47, "Scan a new set of contours."},
    {48, "Try to start the building of pyramid again."},
    {49, "Wizard\\TuneIcon.bmp"},
    {50, "Wizard\\TuneIcon.bmp"},
    {51, "Adjustment of the holder plane."},
    {52, "Select holder from list or working without holder control."},
    {58, kHolderPlane},
    {59, "Select the source of obtaining contours."},
    {60, "Scan new set of contours"},
    {61, "Load a set of contours of the diamond from file"},
    {62, kHolderPlane},
    {63, "Put into the scanner good cut brilliant."},
    {64, kHolderPlane},
    {65, "Set the position of the green and dotted line in the scene."},
    {66, "Dotted line should be placed through the 'Star'"},
    {67, "facets of the brilliant."},
    {68, kHolderPlane},
    {69, "Set the required number of images."},
    {70, kHolderPlane},
    {71, "Select the file containing the diamond contours."},
    {72, "Select the file containing the diamond contours"},
    {73, kHolderPlane},
    {74, "Settings of loaded contours differ from the current settings."},
    {75, "Use contours \"as is\"."},
    {76, "To apply the current system settings to contours (recommended)."},
    {77, kHolderPlane},
    {78, "Adjust the dotted line position in the scene."},
    {79, "Dotted line should be placed through the 'Star'"},
    {80, "facets of the brilliant."},
    {81, kHolderPlane},
    {82, "The process of searching for the holder plane."},
    {140, "Adjustment of the holder plane height using brilliant."},
    {141, "The process of searching of the holder plane slope."},
    {150, "The results of the search of the holder plane position."},
    {151, "Please confirm to set and use the obtained holder plane position."},
    {152, ""},
    {153, ""},
    {154, "The program failed to find the holder plane slope."},
    {155, "The program failed to find the distance from the holder plane to the center of coordinate system."},
    {156, "Set the obtained holder plane slope."},
    {157, "Set the obtained distance."},
    {WIZARD_TEXTS_END, nullptr},
};

// Made as the library loads, gone as it unloads.
const WIZARD_TEXT_LOOKUP gWizardTexts(kWizardTexts);

}  // namespace

WIZARD_TEXT_LOOKUP::WIZARD_TEXT_LOOKUP(const WIZARD_TEXT_ENTRY* entries) : texts_(std::make_unique<HashTable>())
{
    // Chosen before the first insert, because the keys below are plain numbers and not addresses
    // of key strings.
    texts_->useIntKeys();
    // The id alone ends the walk, not a null text, so an array without the end entry would be read
    // past its last element. The id is widened with its sign before it becomes a key: -1 turns
    // into a key with all bits set.
    for (const WIZARD_TEXT_ENTRY* e = entries; e->id != WIZARD_TEXTS_END; ++e)
        texts_->insert(static_cast<uintptr_t>(static_cast<intptr_t>(e->id)), reinterpret_cast<uintptr_t>(e->text));
}

// Defined here because HashTable is only declared in the header, and unique_ptr needs the full
// type to delete it.
WIZARD_TEXT_LOOKUP::~WIZARD_TEXT_LOOKUP() = default;

const char* WIZARD_TEXT_LOOKUP::text(int id) const
{
    // The id must be widened exactly as in the constructor, or a negative id would miss its entry.
    return reinterpret_cast<const char*>(texts_->lookup(static_cast<uintptr_t>(static_cast<intptr_t>(id))));
}

int WIZARD_TEXT_LOOKUP::count() const
{
    return texts_->getCount();
}

// Some texts are printf formats: 40 takes an int, 42 one double and 43 two doubles. Whoever edits
// them must keep the conversions in step with the arguments passed. Not for use in the constructor
// of a static in another source file, which may run before the lookup is made.
const char* WizardText(int id)
{
    return gWizardTexts.text(id);
}

int WizardTextCount()
{
    return gWizardTexts.count();
}
