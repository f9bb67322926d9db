#pragma once
// The plug-ins' faces of the open document's photo sets: the photo manager
// edits them, the photo collection reads them. A face is bound to the
// document that was open when it was made (its address and serial); once
// another document is open, or none, it answers as without a document.
// No operation throws.

#include "viewer/automation/RefCountImpl.h"
#include "viewer/automation/VitrelPluginContract.h"
#include "viewer/shell/WorkSpaceRef.h"

#include <cstdint>
#include <string>

class CPhotoCollection;
class CVitrelAutomation;
class CVitrelDoc;
class CVitrelModel;
class WorkSpace;

// What both faces share: the binding to their document.
class PhotoFaceBinding {
public:
    PhotoFaceBinding(WorkSpace* workspace, CVitrelDoc* document);
    // The bound document while it is the workspace's open one, else null.
    CVitrelDoc* Document() const;
    CVitrelModel* Model() const;
    bool IsFor(CVitrelDoc* document) const;
    // The set (-1 the current one), or null.
    CPhotoCollection* Set(int set) const;
    // Deselects the current photo and drops the photo of every scene that
    // shows one.
    void ClearScenePhotos() const;
    void Broadcast(int code, intptr_t parameter) const;

protected:
    WorkSpaceRef workspace_;
    CVitrelDoc* document_;
    uint64_t serial_;
};

class CVitrelPhotoManager final : public TVitrelRefCountDelete<IVitrelPhotoManager>, private PhotoFaceBinding {
public:
    CVitrelPhotoManager(WorkSpace* workspace, CVitrelDoc* document) : PhotoFaceBinding(workspace, document) {}

    int GetVersion() override { return 8; }
    int GetSetCount() override;
    int GetCurrentSetIndex() override;
    bool SetCurrentSet(int set) override;
    bool AddSet(int ignored, const char* name) override;
    bool DeleteSet(int set) override;
    const char* GetSetName(int set) override;
    bool SetSetName(int set, const char* name) override;
    void AddFiles(const char* const* paths, int count, int* results) override;
    int AddFile(const char* path) override;
    int ImportFolder(const char* folder) override;
    bool LoadPhotoData(int set, int photo, const void* data, unsigned size) override;
    bool LoadPhotoDataAlt(int set, int photo, const void* data, unsigned size) override;
    bool SetPhotoPose(int set, int photo, const CONFORM* pose, const char* description, const char* second) override;
    bool DeletePhoto(int set, int photo) override;
    int SaveSet(const char* folder, int set, int format) override;
    int AddFileToSet(int set, const char* path) override;
    void AddFilesToSet(int set, const char* const* paths, int count, int* results) override;
    // One result per path: 1 no such set, 2 no path or a file the photo
    // cannot load, 0 loaded and appended.
    virtual void AddPhotoFiles(const char* const* paths, int count, int* results, int set);

    using PhotoFaceBinding::IsFor;
    // The root's row: answers while a document is open, with a face made
    // for it (the one of an earlier document is released).
    static bool Available(CVitrelAutomation* root);

private:
    ~CVitrelPhotoManager() override = default;
    bool LoadData(int set, int photo, const void* data, unsigned size, bool alternative);

    std::string nameText_;  // the text GetSetName hands out
};

class CVitrelPhotoCollection final : public TVitrelRefCountDelete<IVitrelPhotoCollection>, private PhotoFaceBinding {
public:
    CVitrelPhotoCollection(WorkSpace* workspace, CVitrelDoc* document) : PhotoFaceBinding(workspace, document) {}

    int GetVersion() override { return 10; }
    int GetSetCount() override;
    int GetPhotoCount(int set) override;
    IPhotoItem* GetPhoto(int photo, int set) override;
    int GetCurrentSetIndex() override;
    int GetCurrentPhotoIndex() override;
    IPhotoItem* GetCurrentPhoto() override;
    bool SelectPhoto(int photo, int set) override;
    bool SelectPhotoById(const GUID* id) override;
    int GetPhotoIndex(const GUID* id, int set) override;
    GUID* GetPhotoId(GUID* out, int photo, int set) override;
    IPhotoItem* FindPhoto(const GUID* id, int set, int* index) override;

    using PhotoFaceBinding::IsFor;
    static bool Available(CVitrelAutomation* root);
    // Host events 257 to 259 (sets, current set, current photo) redraw
    // the photo lists.
    static void OnHostEvent(IVitrelAuto* face, int code, intptr_t parameter);

private:
    ~CVitrelPhotoCollection() override = default;
    // SelectPhoto; the mode state becomes 2 when it is not, or always.
    bool Select(int photo, int set, bool alwaysSetState);
};

// Installs both faces on the root's rows.
void InstallPhotoAutomation(CVitrelAutomation* root);
// The scene frames' photo list page: a photo list over the frame's
// document while that document is the workspace's open one.
void InstallPhotoListPage();
