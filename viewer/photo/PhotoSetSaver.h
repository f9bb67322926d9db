#pragma once
// Photo sets as wholes: a set written into a new folder named after it,
// and the names sets may take.

#include <string>

class CPhotoCollection;
class IVitrelModel;

enum : int { PHOTO_SET_FORMAT_JPEG = 0, PHOTO_SET_FORMAT_BMP = 1 };

// Whether the extension (".jpg", ".jps" for JPEG, ".bmp" for BMP; any
// case) suits the format.
bool ExtensionSuitsFormat(const std::string& extension, int format);
// False when a set of the model already has the name (without regard to
// case).
bool IsSetNameFree(const std::string& name, IVitrelModel& model);
// A set name that is a single folder name: not empty, not "." or "..",
// without "/", "\" or a zero byte.
bool IsSafeSetName(const std::string& name);
// Writes each photo of the set into the new folder "<destination>/<set
// name>": under its own name (its extension changed to the format's when
// it does not suit), or "photo%03d" with its index and the format's
// extension when it has no name, one that is not a plain file name, or
// one equal (without regard to case) to a file written before. JPEG at
// quality 100 (single false writes stereo pairs as ".jps"), BMP for
// format 1, nothing for another format; the wait cursor shows meanwhile.
// False when the folder could not be made (it exists already: with a
// message box), the set's name is not a safe folder name (nothing is
// made) or a photo could not be written (logged; the others are).
bool SaveSetToFolder(const std::string& destination, CPhotoCollection& set, int format, bool single);
