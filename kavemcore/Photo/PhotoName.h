#pragma once
// PHOTO_NAME: the name of a photo file kept as an object of its own and
// linked to what it names (an image, a scene's holder). Stored in projects
// as record "FN01"; it goes with its last link.

#include "KavemApi.h"
#include "Photo/PhotoFileList.h"

enum : int {
    PHOTO_NAME_TYPE = 1285,
};

class KAVEM_API PHOTO_NAME : public PHOTO_FILE_ENTRY {
public:
    // Keeps a copy of name (null: none).
    explicit PHOTO_NAME(const char* name);

    int getType() const override;
    // "FN01" and the name as a stream text.
    int getSize(STREAM& stream) override;
    // The tag is not checked; a missing text gives an empty name.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // A name that a loaded project left without a link is deleted later.
    void awake() override;
};
