#pragma once
// The photo list: the scene frame's second page. Every photo set of the
// open model is a band of thumbnails, two to a row, under the set's name;
// the model's current photo is framed in blue in every band, and a click
// selects the set, then the photo.

#include "devoru/Devoru.h"
#include "viewer/photo/IPhotoItem.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/scrolwin.h>

#include <functional>
#include <memory>
#include <vector>

class CPhotoCollection;
class IVitrelModel;

// The thumbnail layout of a model's sets for a width.
struct PhotoListLayout {
    struct Cell {
        wxRect rect;
        PhotoUuid uuid;
        int index = 0;  // the photo's position in its set
        std::unique_ptr<wxBitmap> thumbnail;
    };
    struct Band {
        CPhotoCollection* set = nullptr;
        int top = 0;
        int bottom = 0;
        int photos = 0;  // the set's photos when laid out (those without pixels get no cell)
        std::vector<Cell> cells;
    };
    std::vector<Band> bands;
    int columns = 0;
    int width = 0;
    int totalHeight = 0;
    bool valid = false;  // false: no model or a width below 100
};

// Lays the sets out for width with columns thumbnails to a row.
PhotoListLayout LayoutPhotoSets(IVitrelModel* model, int columns, int width);

// One refracted drawing of the inclusion overlay: an inclusion (its index)
// seen through a side of the stone in a style (0 other, 1 current).
struct OverlayStroke {
    int inclusion = 0;
    int side = 0;
    int style = 0;
    bool operator==(const OverlayStroke&) const = default;
};
// The overlay's drawings in drawing order: in mode 2 every inclusion of
// kind 2 other than the current one in style 0, then in modes 1 and 2 the
// current one (-1: none) in style 1; each once for every side whose normal
// makes a dot product of 0.17 or more with the view direction.
std::vector<OverlayStroke> PlanInclusionOverlay(int mode, const std::vector<int>& kinds, int current,
                                                const std::vector<DEVORU>& sideNormals, const DEVORU& viewDirection);

// Draws the inclusion overlay of a cell's photo over its thumbnail (cell
// in the picture's coordinates); installed by the program.
using PhotoOverlayPainter = std::function<void(wxMemoryDC& dc, IVitrelModel& model, IPhotoItem& photo, const wxRect& cell)>;
void SetPhotoOverlayPainter(PhotoOverlayPainter painter);

// Lays out and redraws every photo list (the sets or the current photo
// changed). GUI thread.
void RefreshPhotoLists();

class CPhotoListView : public wxScrolledWindow {
public:
    // model answers the open model (null once it is gone); it is asked
    // afresh for every drawing and click.
    CPhotoListView(wxWindow* parent, std::function<IVitrelModel*()> model);
    ~CPhotoListView() override;

    // Makes the layout for the client width (kept while sizes and counts
    // hold) and sets the scroll sizes.
    void UpdateScrollSizes();
    // The picture of the visible part: white, the set names, thumbnails,
    // the blue frame and the lines under the bands.
    wxImage RenderVisible();
    // The click at a client point: selects the cell's set when it is not
    // current, then its photo. False when no cell holds the point.
    bool SelectAt(const wxPoint& client);
    const PhotoListLayout& GetLayout() const { return layout_; }
    // Run on the button-up that follows a double click.
    void SetDoubleClickAction(std::function<void()> action) { doubleClickAction_ = std::move(action); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    // Rebuilds the layout when its width or a set's count changed.
    void EnsureLayout(IVitrelModel* model);
    void MakeThumbnail(CPhotoCollection* set, PhotoListLayout::Cell& cell);

    std::function<IVitrelModel*()> model_;
    std::function<void()> doubleClickAction_;
    bool doubleClicked_ = false;
    PhotoListLayout layout_;
};
