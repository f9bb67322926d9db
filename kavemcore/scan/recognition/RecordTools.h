#pragma once
// The developers' record-base tools: saving a stone's recognition record
// with its contours, opening one to rebuild and show the stone, refreshing
// the record bases of a folder, the two batch tests over folders, and the
// export of scanned contours to contour data files. Everything prints to
// the terminal, one line per message.
//
// The file dialogs and the figure view lie above this area: the workbench
// installs them as hooks at start-up. A dialog gets a RECORD_FILE_ACTION:
// it calls act with the chosen path and deletes the action when it closes.
// Without a dialog hook the action is deleted at once and nothing opens.

#include "Geometry/ContourFile.h"
#include "KavemApi.h"
#include "scan/PolishedSummary.h"
#include "scan/ReconSets.h"

#include <memory>
#include <string>

class BODY;
class FACE_SET;
class LinkList;
class OBJECT;
class PARAMETER_BAG;

// ---- Folder walking -------------------------------------------------------------------

class KAVEM_API FILE_VISITOR {
public:
    virtual ~FILE_VISITOR() = default;
    virtual void visit(const std::string& path) = 0;
    // Visits folder + name for every regular file of the folder whose
    // extension is ext (without regard to case), in name order; the folder
    // text ends with its separator. A path longer than 511 characters is
    // reported and skipped. Answers the number of files visited; 0 for a
    // folder without such files or that cannot be listed.
    int visitFolder(const char* folder, const char* ext);
};

// Refreshes one record base: the path, or "!!!", the path and " error".
class KAVEM_API RefreshVisitor final : public FILE_VISITOR {
public:
    void visit(const std::string& path) override;
};

// The recognition test of one record base: its stone rebuilt from the
// stored contours and settings, the new record compared with the stored.
class KAVEM_API QuellarTestVisitor final : public FILE_VISITOR {
public:
    void visit(const std::string& path) override;
};

// The matching test of one model-pair file: the placement of the first
// model onto the second found again and compared with the stored one.
class KAVEM_API RecognitionTestVisitor final : public FILE_VISITOR {
public:
    void visit(const std::string& path) override;
};

// "refreshRBS start", every "rbs" file of the folder refreshed,
// "refreshRBS finish".
KAVEM_API void RefreshRecordBases(const char* folder);
// "Quellar test start", every "rbs" file replayed, "Quellar test finish",
// "Time = " and the seconds.
KAVEM_API void QuellarTest(const char* folder);
// The same with "Recognition test start" / "... finish" over model pairs.
KAVEM_API void RecognitionTest(const char* folder);

// ---- Dialog actions -------------------------------------------------------------------

class KAVEM_API RECORD_FILE_ACTION {
public:
    virtual ~RECORD_FILE_ACTION() = default;
    virtual void act(const char* path) = 0;
};

// Owns an object given by the workbench; rebuilds and shows the stone of
// the chosen record base.
class KAVEM_API RECORD_BUILD_ACTION final : public RECORD_FILE_ACTION {
public:
    explicit RECORD_BUILD_ACTION(OBJECT* owned) : owned_(owned) {}
    // Deletes the object, then prints "end".
    ~RECORD_BUILD_ACTION() override;
    // "begin"; the record and its contours read and built
    // (BuildAndShowFromRecord), or "read error".
    void act(const char* path) override;

private:
    OBJECT* owned_;
};

// A record and its contours, written as a record base to the chosen path.
class KAVEM_API RECORD_WRITE_ACTION final : public RECORD_FILE_ACTION {
public:
    explicit RECORD_WRITE_ACTION(const PLANE& holder) : contours(0, holder) {}
    // Prints "end".
    ~RECORD_WRITE_ACTION() override;
    // "OK", or "write error".
    void act(const char* path) override;

    POLISHED_SUMMARY record;
    STORED_PROJECTION_SET contours;
};

// A filled contour data record, written to the chosen path.
class KAVEM_API CONTOUR_WRITE_ACTION final : public RECORD_FILE_ACTION {
public:
    // Prints "end".
    ~CONTOUR_WRITE_ACTION() override;
    // Written through a temporary file: "OK"; "write error" when the record
    // cannot be written; "Not open file" when the file cannot be made (the
    // old file then stays as it was).
    void act(const char* path) override;

    CONTOUR_FILE_DATA data;
};

// Owns an object given by the workbench; loading contour data is not built.
class KAVEM_API CONTOUR_LOAD_ACTION final : public RECORD_FILE_ACTION {
public:
    explicit CONTOUR_LOAD_ACTION(OBJECT* owned) : owned_(owned) {}
    // Deletes the object, then prints "end".
    ~CONTOUR_LOAD_ACTION() override;
    // "begin", then "Not work now" when the file opens, else "Not open file".
    void act(const char* path) override;

private:
    OBJECT* owned_;
};

// Who gets the settings a record base gave: the object the load action
// owns and the bag they were loaded into.
typedef void (*RECORD_SETTINGS_SINK)(OBJECT* owned, PARAMETER_BAG& settings);

// Owns a parameter bag and an object given by the workbench; loads the
// chosen record base's settings into the bag and hands both to the sink.
class KAVEM_API RECORD_LOAD_ACTION final : public RECORD_FILE_ACTION {
public:
    RECORD_LOAD_ACTION(PARAMETER_BAG* settings, OBJECT* owned, RECORD_SETTINGS_SINK sink);
    // Deletes the bag and the object, then prints "end".
    ~RECORD_LOAD_ACTION() override;
    // "begin"; the record's settings (RefillStoneFromRecord, no sample
    // model) into the bag, the sink called, "OK"; "read error", the bag as
    // it was, when the file is no record base.
    void act(const char* path) override;

private:
    PARAMETER_BAG* settings_;
    OBJECT* owned_;
    RECORD_SETTINGS_SINK sink_;
};

// ---- Hooks the workbench installs -----------------------------------------------------

// Opens a dialog with the action (which it then owns) and answers it; null
// when none opened (the action is deleted).
typedef void* (*RECORD_DIALOG_OPENER)(RECORD_FILE_ACTION* action);
typedef void (*RECOGNISED_BODY_VIEWER)(BODY& body);

struct RECOGNITION_TOOL_HOOKS {
    RECORD_DIALOG_OPENER saveRecordBase = nullptr;   // "Record Base files", save mode
    RECORD_DIALOG_OPENER openRecordBase = nullptr;   // "Record Base files", existing file
    RECORD_DIALOG_OPENER saveContourData = nullptr;  // "Contour data files", save mode
    RECORD_DIALOG_OPENER loadContourData = nullptr;  // "Contour data files", "Load CND file"
    RECOGNISED_BODY_VIEWER showBody = nullptr;       // a new fragment figure of the body
};
KAVEM_API void SetRecognitionToolHooks(const RECOGNITION_TOOL_HOOKS& hooks);
KAVEM_API const RECOGNITION_TOOL_HOOKS& RecognitionToolHooks();

// The dialogs through the hooks; a null action opens nothing.
KAVEM_API void* OpenRecordBaseSaveDialog(RECORD_FILE_ACTION* action);
KAVEM_API void* OpenRecordBaseOpenDialog(RECORD_FILE_ACTION* action);
KAVEM_API void* SaveContourDataDialog(RECORD_FILE_ACTION* action);
KAVEM_API void* LoadContourDataDialog(RECORD_FILE_ACTION* action);
// The body shown as a new fragment figure; nothing without the hook.
KAVEM_API void ShowBodyAsFragment(BODY& body);

// ---- Tools ----------------------------------------------------------------------------

// The stone's record from the contours (taken over: entries is left empty)
// and the stone bag's holder plane, offered in the record-base save dialog.
// Nothing without a holder plane.
KAVEM_API void SaveStoneRecord(FIXED_ARRAY<PROJECTION_ENTRY>& entries, PARAMETER_BAG& stone);
// The same from a list of contour objects.
KAVEM_API void SaveContourRecord(const LinkList* contours, PARAMETER_BAG& stone);
// The record-base open dialog with a RECORD_BUILD_ACTION owning object;
// null (nothing opened) for a null object.
KAVEM_API void* OpenRecordForBuild(OBJECT* object);
// "building...", the stone rebuilt from the record's settings and the
// contours, shown as a fragment when that succeeds.
KAVEM_API bool BuildAndShowFromRecord(STORED_PROJECTION_SET& contours, const POLISHED_SUMMARY& record);

// The record and the collection of the contours; "No contours", "No table
// plane" or "Building error" and false, the collection as it was.
KAVEM_API bool BuildRecordFromContours(const LinkList* contours, PARAMETER_BAG& stone, RECON_SET& collection,
                                       POLISHED_SUMMARY& record);
// Stone int 4 other than 2: the collection and record exported; 2: the
// outside recognition's record with the contours in model coordinates.
// Either offered in the contour data save dialog.
KAVEM_API void SaveContourData(const LinkList* contours, PARAMETER_BAG& stone);
// The contours in model coordinates with the given holder plane, no words.
KAVEM_API void SaveContourDataWithPlane(const LinkList* contours, const double plane[4]);
// The contours' plain outlines.
KAVEM_API void SaveContourOutlines(const LinkList* contours);
// The record-base open dialog with a RECORD_LOAD_ACTION owning the bag and
// the object; null (nothing opened, both deleted) without a bag.
KAVEM_API void* LoadRecordBase(PARAMETER_BAG* settings, OBJECT* owned, RECORD_SETTINGS_SINK sink);
// The contour data load dialog with a CONTOUR_LOAD_ACTION owning object;
// nothing for null.
KAVEM_API void OpenContourDataForLoad(OBJECT* object);
