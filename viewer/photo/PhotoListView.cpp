/*
 * Shows a model's photo collections as stacked bands of thumbnails in two columns, with scrolling
 * and selection by click. Painting, hit testing and scroll sizing share one cached layout in
 * unscrolled coordinates, and they call EnsureLayout first so that it matches the current width
 * and collections. Thumbnails live in the layout's cells: they are made when a cell comes into
 * view and dropped when it leaves. Live views register in a static list, which is how
 * RefreshPhotoLists reaches them. What is drawn over a photo comes from a painter installed
 * through SetPhotoOverlayPainter.
 */
#include "viewer/photo/PhotoListView.h"

#include "viewer/automation/VitrelModelFace.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/photo/Stretch.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int COLUMNS = 2;
constexpr int MIN_WIDTH = 100;
constexpr int BAND_TITLE = 45;
constexpr int FRAME = 5;

// The live photo lists (GUI thread only).
std::vector<CPhotoListView*>& LiveLists()
{
    // A function-local static is built on first use, so the registry does not depend on the
    // initialisation order of other statics.
    static std::vector<CPhotoListView*> lists;
    return lists;
}

// A top-down image of a photo stretched to width x height; an empty image
// when the photo gives no pixels.
wxImage Thumbnail(IPhotoItem& photo, int width, int height)
{
    const int w = photo.GetWidth();
    const int h = photo.GetHeight();
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0)
        return {};
    // Rows are padded to 4 bytes: a photo 5 pixels wide has 15 bytes of pixels per row but takes
    // (120 + 31) / 32 * 4 = 16.
    std::vector<uint8_t> bits(DibRowBytes(w, 24) * uint64_t(h));
    if (!photo.GetBits24(bits.data()))
        return {};
    const std::vector<uint8_t> small = StretchArea24(bits.data(), w, h, width, height);
    const uint64_t row = DibRowBytes(width, 24);
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = small.data() + row * uint64_t(height - 1 - y);  // bottom-up rows
        // The DIB stores blue, green, red while wxImage wants red, green, blue, so the outer two
        // bytes swap. The image's own rows have no padding, hence the plain 3 * (y * width + x).
        for (int x = 0; x < width; ++x) {
            unsigned char* to = rgb + 3 * (size_t(y) * width + x);
            to[0] = from[3 * x + 2];
            to[1] = from[3 * x + 1];
            to[2] = from[3 * x];
        }
    }
    return image;
}

}  // namespace

// Mode 1 plans only the current inclusion; mode 2 first adds the others of kind 2. With kinds {2,
// 1, 2} and current 0, mode 2 gives strokes for inclusion 2 in style 0, then for inclusion 0 in
// style 1. The current one comes last, whatever its kind, and an index out of range such as -1
// adds none.
std::vector<OverlayStroke> PlanInclusionOverlay(int mode, const std::vector<int>& kinds, int current,
                                                const std::vector<DEVORU>& sideNormals, const DEVORU& viewDirection)
{
    std::vector<OverlayStroke> strokes;
    if (mode != 1 && mode != 2)
        return strokes;
    // One stroke for each side whose normal passes the threshold against the view direction; the
    // remaining sides are left out, so an inclusion may get no stroke at all.
    auto through = [&](int inclusion, int style) {
        for (size_t side = 0; side < sideNormals.size(); ++side)
            if ((sideNormals[side] | viewDirection) >= 0.17)
                strokes.push_back({inclusion, static_cast<int>(side), style});
    };
    if (mode == 2)
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == 2 && static_cast<int>(i) != current)
                through(static_cast<int>(i), 0);
    if (current >= 0 && current < static_cast<int>(kinds.size()))
        through(current, 1);
    return strokes;
}

namespace {

PhotoOverlayPainter& OverlayPainter()
{
    // Starts out empty; RenderVisible tests it before each use, so having no painter simply means
    // no overlay.
    static PhotoOverlayPainter painter;
    return painter;
}

}  // namespace

void SetPhotoOverlayPainter(PhotoOverlayPainter painter)
{
    OverlayPainter() = std::move(painter);
}

// Worked example: at width 430 with 2 columns, 400 pixels are available, 200 per column. An 800 x
// 600 photo gets factor 0.25 and a 200 x 150 cell; columns start at 10 and 220. A band with one
// such row has its cells at y = 45, its bottom at 205, and the next band's top is 210. A null
// model or a width below the minimum returns a layout with valid still false.
PhotoListLayout LayoutPhotoSets(IVitrelModel* model, int columns, int width)
{
    PhotoListLayout layout;
    layout.columns = columns;
    layout.width = width;
    if (!model || width < MIN_WIDTH || columns <= 0)
        return layout;
    layout.valid = true;
    const int available = width - 10 * columns - 10;
    int y = 0;
    const int sets = model->GetPhotoCollectionCount();
    for (int s = 0; s < sets; ++s) {
        PhotoListLayout::Band band;
        band.set = model->GetPhotoCollection(s);
        band.top = y + 5;
        y += BAND_TITLE;
        const int count = band.set ? band.set->GetCount() : 0;
        band.photos = count;
        int tallest = 0;
        for (int j = 0; j < count; ++j) {
            IPhotoItem* photo = band.set->GetPhoto(j);
            const int w = photo ? photo->GetWidth() : 0;
            const int h = photo ? photo->GetHeight() : 0;
            // A photo without a size gets no cell but still uses up its column, so a cell's place
            // in the vector can differ from its photo's index. That is why the index is stored in
            // the cell.
            if (w > 0 && h > 0) {
                const double factor = double(available) / columns / w;
                PhotoListLayout::Cell cell;
                const int left = (width - 10) / columns * (j % columns) + 10;
                cell.rect = wxRect(left, y, static_cast<int>(w * factor), static_cast<int>(h * factor));
                cell.uuid = band.set->GetUuidAt(j);
                cell.index = j;
                tallest = std::max(tallest, cell.rect.height);
                band.cells.push_back(std::move(cell));
            }
            // A row ends at the last column or at the last photo, so a partly filled row also
            // advances y. The tallest cell sets the row height, which keeps the next row clear of
            // mixed picture formats.
            if (j % columns == columns - 1 || j == count - 1) {
                y += tallest + 10;
                tallest = 0;
            }
        }
        band.bottom = y;
        layout.bands.push_back(std::move(band));
    }
    layout.totalHeight = y + 5;
    return layout;
}

CPhotoListView::CPhotoListView(wxWindow* parent, std::function<IVitrelModel*()> model)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxFULL_REPAINT_ON_RESIZE),
      model_(std::move(model))
{
    LiveLists().push_back(this);
    // wxAutoBufferedPaintDC in OnPaint requires this style; it also stops the system from erasing
    // the background before each paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPhotoListView::OnPaint, this);
    Bind(wxEVT_SIZE, &CPhotoListView::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CPhotoListView::OnLeftDown, this);
    // wxWidgets sends this event in place of the second button press. It is only remembered here,
    // and the action runs on the release that follows.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        doubleClicked_ = true;
        event.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        if (!doubleClicked_)
            return;
        // Cleared before the action runs, so a release handled during the action, for instance
        // from a dialog it opens, does not start it again.
        doubleClicked_ = false;
        if (doubleClickAction_)
            doubleClickAction_();
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown())
            UpdateScrollSizes();
        event.Skip();
    });
}

CPhotoListView::~CPhotoListView()
{
    // Without this, RefreshPhotoLists would call into a destroyed window.
    auto& lists = LiveLists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

void RefreshPhotoLists()
{
    // Iterates over a copy, so a view registering or leaving during the loop does not invalidate
    // the iteration.
    for (CPhotoListView* list : std::vector<CPhotoListView*>(LiveLists())) {
        list->UpdateScrollSizes();
        list->Refresh();
    }
}

void CPhotoListView::EnsureLayout(IVitrelModel* model)
{
    const int width = GetClientSize().GetWidth();
    // The cached layout is kept only if the width, the collections and their order, the photo
    // counts and the cells' uuids all still match. Replacing it also discards the thumbnails held
    // in its cells, so a needless rebuild would mean scaling the visible photos again.
    bool keep = layout_.valid && model && layout_.width == width && layout_.columns == COLUMNS &&
                static_cast<int>(layout_.bands.size()) == model->GetPhotoCollectionCount();
    for (size_t s = 0; keep && s < layout_.bands.size(); ++s) {
        const PhotoListLayout::Band& band = layout_.bands[s];
        keep = band.set == model->GetPhotoCollection(static_cast<int>(s)) && band.set &&
               band.photos == band.set->GetCount();
        for (size_t c = 0; keep && c < band.cells.size(); ++c)
            keep = band.set->GetUuidAt(band.cells[c].index) == band.cells[c].uuid;
    }
    if (!keep)
        layout_ = LayoutPhotoSets(model, COLUMNS, width);
}

void CPhotoListView::UpdateScrollSizes()
{
    EnsureLayout(model_ ? model_() : nullptr);
    const int total = layout_.valid ? std::max(layout_.totalHeight, 1) : 100;
    const int clientHeight = GetClientSize().GetHeight();
    SetVirtualSize(GetClientSize().GetWidth(), total);
    // One scroll step is a fifth of the visible height, 120 pixels for a 600-pixel window, and at
    // least 1 because a rate of 0 turns scrolling off. The horizontal rate is 0 for that very
    // reason.
    SetScrollRate(0, std::max(1, clientHeight / 5));
}

void CPhotoListView::MakeThumbnail(CPhotoCollection* set, PhotoListLayout::Cell& cell)
{
    // Cells below 10 x 10 pixels get none.
    if (cell.thumbnail || !set || cell.rect.width < 10 || cell.rect.height < 10)
        return;
    IPhotoItem* photo = set->GetPhoto(cell.index);
    if (!photo)
        return;
    // The reference keeps the photo alive while its pixels are read and scaled; it must be
    // released on the way out whether or not an image resulted.
    photo->AddRef();
    const wxImage image = Thumbnail(*photo, cell.rect.width, cell.rect.height);
    photo->Release();
    // When no image results the cell stays without a thumbnail, so the next paint tries again.
    if (image.IsOk())
        cell.thumbnail = std::make_unique<wxBitmap>(image, 24);
}

wxImage CPhotoListView::RenderVisible()
{
    IVitrelModel* model = model_ ? model_() : nullptr;
    EnsureLayout(model);
    const wxSize client = GetClientSize();
    const int width = std::max(client.GetWidth(), 1);
    const int height = std::max(client.GetHeight(), 1);
    wxBitmap picture(width, height, 24);
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    int scrollX = 0;
    int scrollY = 0;
    // Gives the scroll offset: cell rectangles are in unscrolled coordinates, and drawing
    // subtracts this offset from them.
    CalcUnscrolledPosition(0, 0, &scrollX, &scrollY);
    const wxRect visible(scrollX, scrollY, width, height);
    if (model && layout_.valid) {
        dc.SetFont(wxFont(wxFontInfo(wxSize(0, 30)).FaceName("ZZZ").Weight(wxFONTWEIGHT_THIN)));
        dc.SetTextForeground(*wxBLACK);
        dc.SetTextBackground(*wxWHITE);
        const int current = model->GetActivePhotoIndex();
        for (PhotoListLayout::Band& band : layout_.bands) {
            const bool bandVisible = band.bottom >= visible.GetTop() && band.top <= visible.GetBottom();
            for (PhotoListLayout::Cell& cell : band.cells) {
                // Cells of bands out of view are still visited, so that their bitmaps are freed
                // and memory follows what is on screen, not the size of the collections.
                if (!bandVisible || !cell.rect.Intersects(visible)) {
                    cell.thumbnail.reset();
                    continue;
                }
                MakeThumbnail(band.set, cell);
                const wxRect at = cell.rect;
                if (cell.index == current) {
                    dc.SetPen(*wxTRANSPARENT_PEN);
                    dc.SetBrush(wxBrush(wxColour(0, 0, 255)));
                    // A filled rectangle reaching 5 pixels beyond the cell on each side, so a 200
                    // x 150 cell gets 210 x 160. It must come before the thumbnail, which covers
                    // the middle and leaves a border.
                    dc.DrawRectangle(at.x - FRAME - scrollX, at.y - FRAME - scrollY, at.width + 2 * FRAME,
                                     at.height + 2 * FRAME);
                }
                if (cell.thumbnail) {
                    dc.SetClippingRegion(at.x - scrollX, at.y - scrollY, at.width, at.height);
                    dc.DrawBitmap(*cell.thumbnail, at.x - scrollX, at.y - scrollY);
                    dc.DestroyClippingRegion();
                }
                if (OverlayPainter() && band.set)
                    if (IPhotoItem* photo = band.set->GetPhoto(cell.index)) {
                        // Held while drawn: the cache may evict what nobody holds.
                        photo->AddRef();
                        if (photo->HasPosition())
                            OverlayPainter()(dc, *model, *photo,
                                             wxRect(at.x - scrollX, at.y - scrollY, at.width, at.height));
                        photo->Release();
                    }
            }
            if (!bandVisible)
                continue;
            dc.DrawText(wxString::FromUTF8(band.set ? band.set->GetName() : std::string()), 10, band.top - scrollY);
            dc.SetPen(*wxBLACK_PEN);
            dc.DrawLine(10, band.bottom - scrollY, width - 10, band.bottom - scrollY);
        }
    }
    // The bitmap has to be deselected from the memory DC before it is converted.
    dc.SelectObject(wxNullBitmap);
    return picture.ConvertToImage();
}

void CPhotoListView::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxImage image = RenderVisible();
    // The picture already has the scroll offset applied, so it goes to the window's corner and the
    // DC is not prepared for scrolling.
    dc.DrawBitmap(wxBitmap(image, 24), 0, 0);
}

void CPhotoListView::OnSize(wxSizeEvent& event)
{
    if (event.GetSize().GetWidth() > 0 && event.GetSize().GetHeight() > 0)
        UpdateScrollSizes();
    event.Skip();
}

bool CPhotoListView::SelectAt(const wxPoint& client)
{
    IVitrelModel* model = model_ ? model_() : nullptr;
    EnsureLayout(model);
    if (!model || !layout_.valid)
        return false;
    // The click is moved into the layout's unscrolled coordinates, where the cell rectangles are.
    const wxPoint logical = CalcUnscrolledPosition(client);
    for (size_t s = 0; s < layout_.bands.size(); ++s)
        for (const PhotoListLayout::Cell& cell : layout_.bands[s].cells) {
            const wxRect& r = cell.rect;
            // Edges included.
            if (logical.x < r.x || logical.x > r.x + r.width || logical.y < r.y || logical.y > r.y + r.height)
                continue;
            // The collection is switched before the photo is chosen, and only when it differs from
            // the active one.
            if (model->GetActivePhotoCollectionIndex() != static_cast<int>(s))
                model->SetActivePhotoCollection(layout_.bands[s].set);
            model->SetActivePhotoByKey(cell.uuid);
            Refresh();
            return true;
        }
    return false;
}

void CPhotoListView::OnLeftDown(wxMouseEvent& event)
{
    SelectAt(event.GetPosition());
    // Skipping lets the default handling of the press go on, such as giving the window the focus.
    event.Skip();
}
