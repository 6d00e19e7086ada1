// CImageView: the window, the document, the history, the zoom and the painting. Pointer and key input live
// in ImageViewInput.cpp; the selection frame, the objects and the tools in the ImageViewTools and
// ImageViewObjects files.
#include "imageview/ImageView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <utility>

#include <QFont>
#include <QPainter>

#include "imaging/ImageCodec.h"
#include "platform/window/Controls.h"
#include "platform/window/Paint.h"
#include "services/EventListener.h"

namespace {

// The plain background where no tile is chosen: a neutral grey that neither brightens nor darkens a photo.
const QColor kPlainBackground(128, 128, 128);
const QColor kHintColour(235, 235, 235);
// The sharp screen copy follows a zoom step after this pause, so a turn of the wheel makes it once.
constexpr UINT_PTR kScreenCopyTimer = 0x5C01;
// SetTimer with an id already running restarts it, so paints less than 120 ms apart keep pushing
// the copy back.
constexpr UINT kScreenCopyDelayMs = 120;

// With a point whatever the locale, so the page reads it back the same everywhere.
std::string FactorText(double factor) {
    // Six significant digits in general form need at most 13 characters, as in -1.23457e+308, so
    // the conversion cannot run out of room and its error code is not read.
    char text[32];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, factor, std::chars_format::general, 6);
    // to_chars writes no terminating zero, so the string is built from the range. A third becomes
    // "0.333333" and 1.0 becomes "1".
    return std::string(text, end.ptr);
}

const CImageBuffer& EmptyPicture() {
    // A function-local static outlives the call, so OpenedPicture can return a reference to it
    // when there is no opened picture.
    static const CImageBuffer empty;
    return empty;
}

// Posted by the decoding worker when a large JPEG's full picture is ready.
UINT FullPictureMessage() {
    static const UINT message = RegisterWindowMessage("OrvenlyViewFullPicture");
    return message;
}
// FullPictureMessage returns by value; binding the result to a reference extends its life to the
// end of the program and gives the message map a named variable.
const UINT& fullPictureMessage = FullPictureMessage();

}  // namespace

UINT GetViewProgressMessage() {
    static const UINT message = RegisterWindowMessage("OrvenlyViewProgress");
    return message;
}

CImageView::CImageView() {
    // Registered before any window exists, so that a dialog template or Create can name the class.
    // Later views find it registered and return early.
    RegisterWindowClass();
}

CImageView::~CImageView() {
    // Destroyed here, while the members are still alive, because destroying a window can send
    // messages to the handlers of this class.
    if (m_hWnd)
        DestroyWindow();
}

// ---- The window ---------------------------------------------------------------------------------------

bool CImageView::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    // Without this style Windows sends two plain clicks instead of a double-click, and
    // OnLButtonDblClk would not be called.
    info.style = CS_DBLCLKS;
    info.cursor = LoadCursor(nullptr, IDC_ARROW);
    info.background = RGB(kPlainBackground.red(), kPlainBackground.green(), kPlainBackground.blue());
    info.hasBackground = true;
    return ::RegisterWindowClass(info);
}

const MessageMap* CImageView::GetMessageMap() const {
    // Built on the first call and shared by the views; the base class's map is passed in so its
    // own entries stay reachable.
    static const MessageMap map(CWnd::GetMessageMap(),
                                {
                                    on::Registered(fullPictureMessage, &CImageView::OnFullPicture),
                                });
    return &map;
}

LRESULT CImageView::OnFullPicture(WPARAM, LPARAM) {
    // The message carries no data and may arrive after another document was opened, so the
    // document itself is asked whether a full decode has finished.
    if (document.FinishIfDone()) {
        UpdateLayout();  // unchanged unless the full decode failed and the reduced picture stays
        Redraw();
    }
    return 0;
}

BOOL CImageView::Create(CWnd* parent, const RECT& rect, UINT id) {
    return CWnd::Create(kClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id);
}

int CImageView::OnCreate(LPCREATESTRUCT cs) {
    const int result = CWnd::OnCreate(cs);
    // Create leads here, a template's control to PreSubclassWindow, and Prepare may follow either.
    // SetUpWindow can therefore run more than once on a window and must hold only steps that bear
    // repeating.
    SetUpWindow();
    return result;
}

// A template's control becomes this view through DDX_Control.
void CImageView::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    SetUpWindow();
}

void CImageView::Prepare() {
    if (m_hWnd)
        SetUpWindow();
    // Also valid before there is a window: the layout then takes only the picture and the margins,
    // and leaves the client size and scroll bars alone.
    UpdateLayout();
    Redraw();
}

void CImageView::SetUpWindow() {
    DragAcceptFiles(TRUE);
    UpdateLayout();
}

void CImageView::Redraw() {
    if (m_hWnd)
        Invalidate(FALSE);
}

UINT CImageView::OnGetDlgCode() {
    // Inside a dialog the arrow keys would otherwise move the focus between controls and not reach
    // OnKeyDown. Tab is not claimed, so it still leaves the view.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CImageView::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    UpdateLayout();
    Redraw();
}

void CImageView::OnDropFiles(HDROP drop) {
    const std::vector<std::string> files = DragQueryFiles(drop);
    // The names are already copied into `files`, so the handle is released before the listener
    // starts what may be long work.
    DragFinish(drop);
    if (changeListener && !files.empty())
        changeListener->AddFiles(this, files);
}

// ---- Document -----------------------------------------------------------------------------------------

bool CImageView::OpenDocument(const std::string& path, int reserved1, int reserved2, CImageBuffer* image,
                              int width, int height, COLORREF colour) {
    bool opened = true;
    // Cleared before anything is loaded, so that after a failed open, or for a picture without a
    // file, a save cannot go to the previous document's file.
    documentPath.clear();
    canSaveInPlace = false;
    if (!path.empty()) {
        // A large JPEG shows a reduced decode covering the window first; the full one follows from a worker.
        int boxWidth = 0, boxHeight = 0;
        std::function<void()> fullDone;
        // Without a window there is no area to decode for and nobody to notify, so Load gets a 0 x
        // 0 box and an empty callback.
        if (m_hWnd) {
            RECT client;
            GetClientRect(&client);
            boxWidth = client.right - client.left;
            boxHeight = client.bottom - client.top;
            // Captures the window handle and not `this`, because the worker may finish after the
            // view is gone; posting to a destroyed window merely fails. Posting also moves the
            // rest of the work to the window's own thread.
            fullDone = [window = m_hWnd] { ::PostMessage(window, FullPictureMessage()); };
        }
        SendProgress(-1, 0);
        opened = document.Load(path, boxWidth, boxHeight, std::move(fullDone));
        // Sent whether or not the load succeeded, so the progress target always gets an end for
        // its start.
        SendProgress(-1, 1);
        if (opened) {
            documentPath = path;
            canSaveInPlace = true;
        }
    } else if (image && image->IsValid()) {
        document.Take(std::move(*image));
    } else if (width > 0 && height > 0) {
        opened = document.MakeBlank(width, height, colour);
    } else {
        document.Clear();
    }
    // Leaves the caller's buffer empty whether it was taken or was invalid. When a path is given
    // as well, the path wins and the buffer is not touched.
    if (image && path.empty())
        image->Clear();
    // Runs after a failed load too, so no undo step, object or zoom request of the previous
    // document survives.
    NewDocument();
    // Comes last because it passes on documentPath and the metadata, which are settled only once
    // the load has ended.
    SetObjectMetadata(documentPath, GetMetadata());
    return opened;
}

void CImageView::NewDocument() {
    history.Reset();
    // ---- Frame: the frame stays; the new document starts with it unchanged.
    MarkFrameSaved();
    objects.Clear();
    sharedObjects = false;
    tools.Reset(*this);
    screen.Clear();
    // JPEG has no alpha channel, so the screen cache can be told that the picture is opaque
    // without looking at its pixels.
    if (document.jpeg)
        screen.KnowOpaque(document.ScreenPicture());
    // A zoom request still unanswered belongs to the old document; its anchor must not steer the
    // first SetZoom on the new one.
    zoomPending = false;
    wheelRemainder = 0;
    pointerOnPicture = false;
    zoom.ScrollTo(0, 0);
    zoom.SetFit(true);
    UpdateLayout();
    Redraw();
    ReportChange();
}

bool CImageView::HasImage() const {
    return document.HasPicture();
}

bool CImageView::IsModified() const {
    // ---- Frame: a frame chosen since the open or the last save is a change to save.
    return history.IsModified() || FrameChangedSinceSave();
}

bool CImageView::CanSave() const {
    // An untitled picture can be saved even when unmodified, since it has no file yet.
    return HasImage() && (IsModified() || documentPath.empty());
}

bool CImageView::IsJpegDocument() const {
    return HasImage() && document.jpeg;
}

std::int64_t CImageView::GetFileSize() const {
    return document.fileSize;
}

int CImageView::GetResolution() const {
    return document.resolution;
}

void CImageView::SetResolution(int dpi) {
    if (dpi > 0)
        document.resolution = dpi;
}

void CImageView::SetCodec(std::unique_ptr<CImageCodec> codec) {
    document.codec = std::move(codec);
}

// ---- Picture ------------------------------------------------------------------------------------------

const CImageBuffer& CImageView::GetImage() const {
    // The pointer is used without a test, so the document must supply a buffer even when it has no
    // picture; callers such as GetColorAt then check IsValid.
    return *document.Picture();
}

const CImageBuffer& CImageView::Picture() const {
    return *document.Picture();
}

CImageBuffer& CImageView::PictureForPreview() {
    CImageBuffer& picture = document.Writable();
    // The caller goes on to change pixels in place, at the same address, so a screen copy made
    // from this buffer would no longer match it.
    screen.Forget(&picture);
    return picture;
}

const CImageBuffer& CImageView::OpenedPicture() const {
    const CImageBuffer* opened = document.Opened();
    return opened ? *opened : EmptyPicture();
}

void CImageView::SetImage(const CImageBuffer& picture) {
    // No history record and no change report: a dialog can show preview after preview, and the
    // committed picture stays the one that undo returns to.
    document.ShowPreview(picture);
    AfterPictureChange();
}

bool CImageView::CommitImage(CImageBuffer&& picture) {
    // Checked before anything is moved, so a refused picture is still whole in the caller's hands.
    // A view without a committed picture refuses too, as there is no state to step back to.
    if (!picture.IsValid() || !document.Committed()->IsValid())
        return false;
    CommitState(std::make_shared<CImageBuffer>(std::move(picture)));
    return true;
}

void CImageView::CommitPicture(CImageBuffer&& picture) {
    CommitImage(std::move(picture));
}

void CImageView::CommitState(std::shared_ptr<CImageBuffer> picture) {
    // Must come before SetCommitted, which replaces the picture recorded here as the old state.
    // The raw pointer is also read before the next line moves `picture` away.
    history.Record(document.Committed(), objects, picture.get());
    document.SetCommitted(std::move(picture));
    AfterPictureChange();
    ReportChange();
}

void CImageView::AfterPictureChange() {
    UpdateLayout();
    Redraw();
}

bool CImageView::GetImageSize(CSize& out) const {
    if (!HasImage())
        return false;
    out = CSize(GetImage().GetWidth(), GetImage().GetHeight());
    return true;
}

bool CImageView::GetSourceSize(CSize& out) const {
    if (!HasImage())
        return false;
    out = document.sourceSize;
    return true;
}

bool CImageView::RenderSelection(CImageBuffer& out) const {
    CRect frame;
    if (!HasImage() || !GetCropRect(frame))
        return false;
    CImageBuffer rendered;
    // ---- Frame: a selection is a part of the picture, without the frame.
    if (!RenderPicture(rendered, 0, -1) || !rendered.Crop(frame))
        return false;
    // The work is done in a local buffer and swapped in at the end, so a failure leaves `out` as
    // it was.
    out.Swap(rendered);
    return true;
}

bool CImageView::GetColorAt(int x, int y, COLORREF& out) const {
    const CImageBuffer& picture = GetImage();
    if (!picture.IsValid() || x < 0 || y < 0 || x >= picture.GetWidth() || y >= picture.GetHeight())
        return false;
    const std::uint32_t argb = picture.GetPixel(x, y);
    // The pixel is 0xAARRGGBB while a COLORREF holds red in the lowest byte: 0xFF102030 becomes
    // RGB(16, 32, 48), which is 0x00302010. Alpha is dropped.
    out = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    return true;
}

void CImageView::FlipA() {
    TurnPicture(0);
}

void CImageView::FlipB() {
    TurnPicture(1);
}

void CImageView::TurnA() {
    TurnPicture(2);
}

void CImageView::TurnB() {
    TurnPicture(3);
}

// op as CViewObjectLayer::FollowPicture names it: 0 flip A, 1 flip B, 2 turn clockwise, 3 anticlockwise.
void CImageView::TurnPicture(int op) {
    if (!HasImage())
        return;
    const CImageBuffer& source = GetImage();
    // The size before the turn is kept, because FollowPicture places the objects from the old
    // dimensions: a 4000 x 3000 picture is passed as such although it ends up 3000 x 4000.
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    SendProgress(-1, 0);
    // The turn is made on a copy, since the history keeps the present picture for undo and its
    // pixels must not change.
    auto turned = std::make_shared<CImageBuffer>();
    if (!turned->CopyFrom(source)) {
        SendProgress(-1, 1);
        return;
    }
    SendProgress(2, 1);
    switch (op) {
        case 0:
            turned->FlipA();
            break;
        case 1:
            turned->FlipB();
            break;
        case 2:
            turned->Rotate90();
            break;
        default:
            turned->Rotate270();
            break;
    }
    // Recorded before the objects move, so that undo brings back the old picture together with the
    // old object positions.
    history.Record(document.Committed(), objects, turned.get());
    if (!sharedObjects)
        objects.FollowPicture(op, width, height);
    document.SetCommitted(std::move(turned));
    SendProgress(2, 2);
    SendProgress(-1, 1);
    AfterPictureChange();
    ReportChange();
}

// ---- History ------------------------------------------------------------------------------------------

bool CImageView::CanUndo() const {
    return history.CanUndo();
}

bool CImageView::CanRedo() const {
    return history.CanRedo();
}

bool CImageView::StepHistory(bool back) {
    // Tested before the objects are moved out below; returning after that point would lose them.
    if (back ? !history.CanUndo() : !history.CanRedo())
        return false;
    // The present state goes in, and Undo or Redo leaves the state to show in its place. The
    // committed picture is handed over, not a preview that may be on screen.
    ViewState state;
    state.picture = document.Committed();
    state.objects = std::move(objects);
    if (back)
        history.Undo(state);
    else
        history.Redo(state);
    document.SetCommitted(std::move(state.picture));
    objects = std::move(state.objects);
    return true;
}

void CImageView::Undo(int reserved) {
    if (!StepHistory(true))
        return;
    AfterPictureChange();
    ReportChange();
}

void CImageView::Redo() {
    if (!StepHistory(false))
        return;
    AfterPictureChange();
    ReportChange();
}

void CImageView::UndoAll() {
    bool stepped = false;
    // The steps run without layout or report in between, so the page sees one change however many
    // steps were undone.
    while (StepHistory(true))
        stepped = true;
    if (!stepped)
        return;
    AfterPictureChange();
    ReportChange();
}

void CImageView::SetUndoBudget(std::int64_t bytes) {
    const std::size_t steps = history.UndoCount() + history.RedoCount();
    history.SetBudget(bytes, document.Picture().get());
    // A smaller budget can drop steps from either side, so the sum is compared: 5 undo and 2 redo
    // steps cut to 5 in all are reported, while an unchanged 7 is not.
    if (history.UndoCount() + history.RedoCount() != steps)
        ReportChange();
}

void CImageView::RecordStep(bool droppable) {
    // The committed picture is recorded as the old state before a preview takes its place below;
    // the other way round, undo would lead back to the edited picture.
    history.Record(document.Committed(), objects, document.Picture().get(), droppable);
    // The preview shown becomes the picture of the new state.
    if (document.InPreview())
        document.SetCommitted(document.Picture());
}

void CImageView::RecordObjectStep() {
    RecordStep(true);
    ReportChange();
}

void CImageView::DropLastStep() {
    // Takes back a step whose edit came to nothing; the page hears of it only when the history
    // really dropped one.
    if (history.DropLast())
        ReportChange();
}

// ---- Zoom and scrolling -------------------------------------------------------------------------------

void CImageView::UpdateLayout() {
    // Picture, margins and client size go in before the factor is read, because a fitted zoom
    // depends on all three.
    zoom.SetPicture(document.Width(), document.Height());
    // ---- Frame: its edges around the picture take room in the window.
    const RECT margins = FrameMargins();
    zoom.SetMargins(margins.left, margins.top, margins.right, margins.bottom);
    if (m_hWnd) {
        RECT client;
        GetClientRect(&client);
        zoom.SetClient(client.right - client.left, client.bottom - client.top);
    }
    // A copy for the page to read. It is refreshed here, so code that changes the zoom has to come
    // through this method.
    zoomFactor = static_cast<float>(zoom.Factor());
    UpdateScrollBars();
}

// Showing or hiding a bar resizes the client, which comes back here through OnSize; each bar reads the zoom
// afresh, so the second one sees what the first one changed.
void CImageView::UpdateScrollBars() {
    // Limits the re-entry through OnSize: depths 0, 1 and 2 still set the bars, a fourth nested
    // call returns. Without it, a bar that hides and shows in turn could recurse without end.
    if (!m_hWnd || scrollBarDepth > 2)
        return;
    ++scrollBarDepth;
    for (int bar : {SB_HORZ, SB_VERT}) {
        const bool across = bar == SB_HORZ;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // The range includes its last value: an extent of 1000 gives 0 to 999, and with a page of
        // 400 the furthest position is 600. An extent no larger than the page makes Windows hide
        // the bar.
        info.nMax = std::max(0, (across ? zoom.ExtentWidth() : zoom.ExtentHeight()) - 1);
        info.nPage = static_cast<UINT>(std::max(0, across ? zoom.ClientWidth() : zoom.ClientHeight()));
        info.nPos = across ? zoom.ScrollX() : zoom.ScrollY();
        SetScrollInfo(bar, &info, TRUE);
    }
    --scrollBarDepth;
}

void CImageView::ScrollView(int dx, int dy) {
    const int x = zoom.ScrollX();
    const int y = zoom.ScrollY();
    zoom.MoveBy(dx, dy);
    // The position is compared after the move, so a scroll that changes nothing, as at an edge,
    // costs no repaint.
    if (zoom.ScrollX() == x && zoom.ScrollY() == y)
        return;
    if (m_hWnd) {
        SetScrollPos(SB_HORZ, zoom.ScrollX(), TRUE);
        SetScrollPos(SB_VERT, zoom.ScrollY(), TRUE);
    }
    Redraw();
}

void CImageView::ScrollByScreen(int dx, int dy) {
    ScrollView(dx, dy);
}

void CImageView::ApplyZoom(double factor, QPointF anchor) {
    zoom.ZoomAt(CViewZoom::Clamp(factor), anchor);
    UpdateLayout();
    Redraw();
    ReportChange();
}

// A zoom the view itself decides (wheel, keys) goes to the page as an event; the page answers with SetZoom.
void CImageView::RequestZoom(double factor, QPointF anchor) {
    factor = CViewZoom::Clamp(factor);
    // Without this, turning the wheel on at the largest or smallest zoom would send the page an
    // event for each step.
    if (CViewZoom::SameFactor(factor, zoom.Factor()))
        return;
    if (!eventListener) {
        ApplyZoom(factor, anchor);
        return;
    }
    // Set before the event goes out, because the page may call SetZoom from inside its handler.
    zoomPending = true;
    pendingFactor = factor;
    pendingAnchor = anchor;
    SendViewEvent(ViewEvents::kZoom,
                  CViewZoom::PercentText(factor) + ViewEvents::kFieldSeparator + FactorText(factor));
}

void CImageView::SetZoom(float factor) {
    const double clamped = CViewZoom::Clamp(factor);
    // The factor may come back as six-digit text and then as a float, so a third returns as
    // 0.333333; SameFactor is used instead of an exact comparison. A match means this is the
    // answer to the view's own request, and the point under the wheel stays in place.
    const bool anchored = zoomPending && CViewZoom::SameFactor(clamped, pendingFactor);
    // Cleared whether or not it matched, so an anchor serves one answer at most and later calls
    // zoom about the centre.
    zoomPending = false;
    ApplyZoom(clamped, anchored ? pendingAnchor : zoom.ClientCentre());
}

// The argument of the view's zoom event ("<percent>|<factor>"): the page may hand it straight back.
void CImageView::ApplyViewEvent(const std::string& argument) {
    // Searching from the end finds the factor, which is the last field; text without a separator
    // is read whole, so a bare "1.5" works too.
    const std::size_t separator = argument.rfind(ViewEvents::kFieldSeparator);
    const std::string field = separator == std::string::npos ? argument : argument.substr(separator + 1);
    double factor = 0;
    // from_chars ignores the locale, matching the point that FactorText writes, and stops at the
    // first character that is no part of a number.
    const std::from_chars_result read = std::from_chars(field.data(), field.data() + field.size(), factor);
    if (read.ec == std::errc() && factor > 0)
        SetZoom(static_cast<float>(factor));
}

bool CImageView::GetZoomLevels(std::vector<std::string>& names, std::vector<float>& levels) const {
    names.clear();
    levels.clear();
    for (const ZoomLevel& level : CViewZoom::Levels()) {
        // Both lists grow together, so one index names the same level in each.
        names.emplace_back(level.name);
        levels.push_back(static_cast<float>(level.factor));
    }
    return true;
}

void CImageView::SetZoomLevel(float level) {
    zoomPending = false;
    ApplyZoom(level, zoom.ClientCentre());
}

bool CImageView::CanZoomIn() const {
    // At the highest level LevelAbove gives the factor back unchanged, which is how the end of the
    // list shows.
    return HasImage() && CViewZoom::LevelAbove(zoom.Factor()) != zoom.Factor();
}

bool CImageView::CanZoomOut() const {
    return HasImage() && CViewZoom::LevelBelow(zoom.Factor()) != zoom.Factor();
}

void CImageView::ZoomIn() {
    if (CanZoomIn())
        ApplyZoom(CViewZoom::LevelAbove(zoom.Factor()), zoom.ClientCentre());
}

void CImageView::ZoomOut() {
    if (CanZoomOut())
        ApplyZoom(CViewZoom::LevelBelow(zoom.Factor()), zoom.ClientCentre());
}

void CImageView::SetZoomPreset1() {
    SetFitToWindow(true);
}

void CImageView::SetZoomPreset2() {
    zoomPending = false;
    ApplyZoom(1.0, zoom.ClientCentre());
}

bool CImageView::IsZoomPreset1() const {
    return zoom.IsFit();
}

bool CImageView::IsZoomPreset2() const {
    // Can be true together with IsZoomPreset1, when the fitted size happens to be 100%.
    return CViewZoom::SameFactor(zoom.Factor(), 1.0);
}

void CImageView::SetFitToWindow(bool fit) {
    if (fit == zoom.IsFit())
        return;
    zoom.SetFit(fit);
    UpdateLayout();
    Redraw();
    ReportChange();
}

void CImageView::SetBackground(int index) {
    // Stored unchecked; OnPaint tests it against the tiles, so the index and the tiles may be set
    // in either order.
    background = index;
    Redraw();
}

int CImageView::GetBackground() const {
    return background;
}

void CImageView::SetBackgroundTiles(const std::vector<QImage>& tiles) {
    backgroundTiles = tiles;
    Redraw();
}

void CImageView::SetHintText(const std::string& text) {
    hintText = text;
    Redraw();
}

// ---- IViewHost ----------------------------------------------------------------------------------------

CViewObjectLayer& CImageView::Objects() {
    return objects;
}

const ViewTransform& CImageView::Transform() const {
    return zoom.transform;
}

void CImageView::RepaintPicture() {
    // For changes to the pixels themselves: the screen copy was made from the old ones and has to
    // go. RepaintOverlay keeps the copy, which makes it the cheaper call while objects or tool
    // marks move.
    screen.Forget(document.ScreenPicture().get());
    Redraw();
}

void CImageView::RepaintOverlay() {
    Redraw();
}

void CImageView::SendViewEvent(const std::string& name, const std::string& argument) {
    if (eventListener)
        eventListener->OnEvent(this, name, argument);
}

void CImageView::ReportStatus() {
    if (statusListener)
        statusListener->OnViewStatus();
}

void CImageView::ReportChange() {
    if (changeListener)
        changeListener->OnViewChanged();
}

void CImageView::SendProgress(int total, int done) {
    // The target must outlive its use here, but its window may already be closed, hence the test.
    // SendMessage returns only after the target has handled the message, so it can update its
    // display before the work goes on. The total passes through a signed type so that -1 keeps its
    // sign.
    if (progressTarget && IsWindow(progressTarget->GetSafeHwnd()))
        progressTarget->SendMessage(GetViewProgressMessage(), static_cast<WPARAM>(static_cast<LPARAM>(total)),
                                    static_cast<LPARAM>(done));
}

// ---- Painting -----------------------------------------------------------------------------------------

BOOL CImageView::OnEraseBkgnd(CDC* dc) {
    return TRUE;  // OnPaint covers every pixel
}

void CImageView::OnPaint() {
    // Built before any early return, because it marks the window as painted; otherwise Windows
    // would keep asking for the same paint.
    CPaintDC dc(this);
    QImage* surface = dc.GetImage();
    if (!surface || surface->isNull())
        return;
    RECT client;
    GetClientRect(&client);
    QRect area(dc.m_ps.rcPaint.left, dc.m_ps.rcPaint.top, dc.m_ps.rcPaint.right - dc.m_ps.rcPaint.left,
               dc.m_ps.rcPaint.bottom - dc.m_ps.rcPaint.top);
    const QRect clientRect(0, 0, client.right - client.left, client.bottom - client.top);
    // An empty update rectangle is taken as the whole client area.
    area = area.isEmpty() ? clientRect : area.intersected(clientRect);
    QPainter painter(surface);
    painter.setClipRect(area);
    const bool tiled = background >= 0 && background < static_cast<int>(backgroundTiles.size()) &&
                       !backgroundTiles[static_cast<std::size_t>(background)].isNull();
    if (tiled)
        painter.fillRect(area, QBrush(backgroundTiles[static_cast<std::size_t>(background)]));
    else
        painter.fillRect(area, kPlainBackground);
    std::shared_ptr<CImageBuffer> full;
    // Done before the drawing below, which consults the screen cache that Adopt fills.
    if (std::shared_ptr<CImageBuffer> first = document.TakeFirstPicture(full))
        screen.Adopt(full, *first, document.jpeg);
    if (HasImage()) {
        // While the full decode runs, the reduced picture is stretched to the place and size the
        // zoom gives the document. No timer is set here, since OnFullPicture repaints when the
        // decode is done.
        if (document.IsLoading()) {
            const QRect target(static_cast<int>(std::lround(zoom.transform.originX)),
                               static_cast<int>(std::lround(zoom.transform.originY)), zoom.ZoomedWidth(),
                               zoom.ZoomedHeight());
            CViewScreenCache::DrawScaled(painter, *document.ScreenPicture(), document.jpeg, target, area);
        } else if (!screen.Draw(painter, document.ScreenPicture(), zoom.transform, zoom.ZoomedWidth(),
                                zoom.ZoomedHeight(), area, true)) {
            SetTimer(kScreenCopyTimer, kScreenCopyDelayMs);
        }
        // ---- Frame
        PaintFrame(painter, area);
        // Painted after the frame and before the tool overlay, so objects cover the frame and the
        // tools' marks stay on top.
        objects.Paint(painter, Transform());
        tools.PaintOverlay(*this, painter);
    } else if (!hintText.empty()) {
        PaintHint(painter, client);
    }
}

void CImageView::OnTimer(UINT_PTR id) {
    if (id != kScreenCopyTimer) {
        CWnd::OnTimer(id);
        return;
    }
    // A window timer repeats until it is killed, and one copy per pause is enough.
    KillTimer(kScreenCopyTimer);
    // A document opened since the timer was set may still be decoding; the paint after its decode
    // starts the timer again if a copy is needed.
    if (document.IsLoading())
        return;
    screen.Prepare(document.ScreenPicture(), zoom.ZoomedWidth(), zoom.ZoomedHeight());
    Redraw();
}

bool CImageView::IsScreenCopyPending() const {
    return document.IsLoading() ||
           screen.IsPending(document.ScreenPicture(), zoom.ZoomedWidth(), zoom.ZoomedHeight());
}

void CImageView::PaintHint(QPainter& painter, const RECT& client) {
    QFont font("DejaVu Sans");
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(kHintColour);
    // Keeps 20 pixels free on each side: a 400 x 300 client leaves a 360 x 260 box in which the
    // text wraps.
    const QRect box(client.left + 20, client.top + 20, client.right - client.left - 40,
                    client.bottom - client.top - 40);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(hintText));
}
