// CFrameStrip: the frame list, painting, the mouse (clicks, bands, drags with auto-scroll), the menus,
// dropped files and the clipboard.
#include "gif/FrameStrip.h"

#include <algorithm>

#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/OffscreenBuffer.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/TextureBrushes.h"
#include "gif/CancelProgressDlg.h"
#include "gif/GifExport.h"
#include "imaging/ImageBuffer.h"
#include "imaging/formats/gif/GifAnimation.h"
#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Application.h"
#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Paint.h"

namespace {

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// GetKeyState sets the high bit of its short result while the key is down, which makes the value
// negative.
bool KeyDown(int vk) {
    return GetKeyState(vk) < 0;
}

// The commands of menu ids 1..12, in id order.
const char* const kCommandNames[] = {
    CFrameStrip::kFrameDelay,         CFrameStrip::kDeleteSelected,
    CFrameStrip::kRemoveAll,          CFrameStrip::kMoveLeft,
    CFrameStrip::kMoveRight,          CFrameStrip::kCopy,
    CFrameStrip::kAddAtEnd,           CFrameStrip::kPasteAtEnd,
    CFrameStrip::kAddBeforeSelection, CFrameStrip::kPasteBeforeSelection,
    CFrameStrip::kRotateRight,        CFrameStrip::kRotateLeft,
};

// Transitions in menu order: none, the four slides, the three fades.
constexpr int kTransitionOrder[CGifFrame::kTransitionCount] = {0, 1, 2, 3, 4, 5, 6, 7};

// The number is part of the text key: 3 looks up "GifMaker.Transition.3".
std::string TransitionText(int value) {
    return Text(("GifMaker.Transition." + std::to_string(value)).c_str());
}

// Case does not matter, because "GIF" and "Gif" are both lowered to "gif" before the comparison.
// The unsigned char parameter matters: tolower is undefined for negative char values, which
// non-ASCII letters can have.
bool IsGifFile(const std::string& path) {
    std::string ext = GetFileExt(path);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == "gif";
}

}  // namespace

CFrameStrip::CFrameStrip() {
    RegisterWindowClass();
    geometry.thumbWidth = 96;
    geometry.thumbHeight = 96;
}

CFrameStrip::~CFrameStrip() {
    if (GetSafeHwnd())
        DestroyWindow();
}

bool CFrameStrip::RegisterWindowClass() {
    // The window class is shared by the strips of the process, so a second strip finds it
    // registered and leaves it as it is.
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.style = CS_DBLCLKS;
    info.background = GetSysColor(COLOR_WINDOW);
    info.hasBackground = true;
    return ::RegisterWindowClass(info);
}

// Sizes below 1 are raised to 1, so the cell geometry is never given an empty or negative
// thumbnail.
void CFrameStrip::SetThumbnailSize(int width, int height) {
    geometry.thumbWidth = std::max(1, width);
    geometry.thumbHeight = std::max(1, height);
    Repaint();
}

// The methods that change the frames ask this first. The export pumps messages while it reads the
// frame list, so a key or menu command can arrive in the middle of it and must not alter that
// list.
bool CFrameStrip::Locked() const {
    return gifmaker::IsExporting();
}

// The background is not erased, since OnPaint copies a finished picture over the whole client
// area; erasing first would only flicker.
void CFrameStrip::Repaint() {
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CFrameStrip::NotifySelection() {
    if (selectionListener)
        selectionListener->OnSelectionChanged(this);
}

// Gives 0 before the window exists, so the scrolling code can be called without one.
int CFrameStrip::ClientWidth() const {
    if (!GetSafeHwnd())
        return 0;
    RECT client{};
    GetClientRect(&client);
    return client.right;
}

// The common end of InsertFrames and DeleteSelected. The scroll bar gets its new range before
// ScrollToSelection sets a position in it.
void CFrameStrip::Finish() {
    ApplySizeMode(settings.GetSizeMode());
    UpdateScrollBar();
    ScrollToSelection();
    Repaint();
}

// ---- Frame list ----------------------------------------------------------------------------------

bool CFrameStrip::InsertFrames(std::vector<std::unique_ptr<CGifFrame>> added, bool append) {
    if (added.empty())
        return false;
    // The place comes from the model and must be asked before anything is inserted; a negative
    // answer means there is none, and the added frames are dropped.
    const int position = model.InsertPosition(append);
    if (position < 0)
        return false;
    const int count = static_cast<int>(added.size());
    // The frame list and the model have to change together, as the model's indices are used
    // directly on `frames`. With position 2 and three added frames, the new ones take 2 to 4 and
    // the old frame 2 becomes frame 5.
    frames.insert(frames.begin() + position, std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    model.Insert(position, count);
    Finish();
    return true;
}

// A file that cannot be loaded is skipped and the rest still go in, so false means that no frame
// was added. Inserting before the selection needs a selection, which is checked before any file is
// read.
bool CFrameStrip::AddFiles(const std::vector<std::string>& paths, bool append) {
    if (Locked() || (!append && !model.HasSelection()))
        return false;
    std::vector<std::unique_ptr<CGifFrame>> added;
    for (const std::string& path : paths) {
        std::vector<std::unique_ptr<CImageBuffer>> pictures;
        if (!LoadImageFrames(path, pictures))
            continue;
        std::vector<int> delays;
        int loops = 0;
        // The timing is also read for a GIF with a single picture, so that its delay is kept. For
        // other files the list stays empty and Load gets 0.
        if (pictures.size() > 1 || IsGifFile(path))
            imaging::ReadGifTiming(path, &delays, &loops);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const CImageBuffer& picture = *pictures[i];
            if (!picture.IsValid() || picture.GetWidth() < 1 || picture.GetHeight() < 1)
                continue;
            auto frame = std::make_unique<CGifFrame>(&settings);
            if (frame->Load(picture, path, i < delays.size() ? delays[i] : 0))
                added.push_back(std::move(frame));
        }
    }
    return InsertFrames(std::move(added), append);
}

// The lists may be shorter than `pictures`: with three pictures and one path, the second and third
// get an empty path, and missing delays are passed as 0.
bool CFrameStrip::AddPictures(std::vector<CImageBuffer> pictures, const std::vector<std::string>& paths,
                              const std::vector<int>& delays, bool append) {
    if (Locked() || (!append && !model.HasSelection()))
        return false;
    std::vector<std::unique_ptr<CGifFrame>> added;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        auto frame = std::make_unique<CGifFrame>(&settings);
        if (frame->Load(pictures[i], i < paths.size() ? paths[i] : std::string(),
                        i < delays.size() ? delays[i] : 0))
            added.push_back(std::move(frame));
    }
    return InsertFrames(std::move(added), append);
}

// A pasted picture takes the same way in as AddPictures, with no path and a delay of 0.
bool CFrameStrip::PasteFrames(bool append) {
    if (Locked() || !(append ? CanPasteAppend() : CanPasteInsert()))
        return false;
    CImageBuffer picture;
    if (!picture.PasteFromClipboard(this) || !picture.IsValid())
        return false;
    std::vector<CImageBuffer> pictures;
    pictures.push_back(std::move(picture));
    return AddPictures(std::move(pictures), {}, {}, append);
}

bool CFrameStrip::DeleteSelected() {
    if (Locked() || !model.HasSelection())
        return false;
    // Each erase moves the later frames down by one, so this loop depends on indices that come
    // highest first. Erasing 1 before 3 would remove the frame that started at 4.
    for (int index : model.TakeSelectedForDeletion())
        frames.erase(frames.begin() + index);
    Finish();
    return true;
}

// With `noRedraw` the scroll bar and the window are left as they are, for a caller that refreshes
// them itself.
void CFrameStrip::RemoveAll(bool noRedraw) {
    if (Locked())
        return;
    frames.clear();
    model.SetCount(0);
    model.ClearSelection();
    scrollX = 0;
    if (!noRedraw) {
        UpdateScrollBar();
        ScrollToSelection();
        Repaint();
    }
}

bool CFrameStrip::MoveSelectedLeft() {
    if (Locked())
        return false;
    // The model moves its own selection and returns the new order of the frames; an empty order
    // means nothing moved. ApplyFrameOrder must then put `frames` into that order, or the
    // selection would point at other frames.
    const std::vector<int> order = model.MoveSelectedLeft();
    if (order.empty())
        return false;
    ApplyFrameOrder(frames, order);
    ApplySizeMode(settings.GetSizeMode());
    ScrollToSelection();
    return true;
}

bool CFrameStrip::MoveSelectedRight() {
    if (Locked())
        return false;
    const std::vector<int> order = model.MoveSelectedRight();
    if (order.empty())
        return false;
    ApplyFrameOrder(frames, order);
    ApplySizeMode(settings.GetSizeMode());
    ScrollToSelection();
    return true;
}

// Only the order changes here. The size mode, the scrolling and the repaint are left to the
// caller, as OnLButtonUp does after a drop.
bool CFrameStrip::MoveSelectionTo(int index) {
    if (Locked())
        return false;
    const std::vector<int> order = model.MoveSelectionTo(index);
    if (order.empty())
        return false;
    ApplyFrameOrder(frames, order);
    return true;
}

bool CFrameStrip::RotateSelected(bool clockwise) {
    if (Locked() || !model.HasSelection())
        return false;
    for (int index : model.GetSelection())
        frames[static_cast<std::size_t>(index)]->Rotate(clockwise);
    // Applying the current mode again recomputes the automatic output size from the turned frames.
    ApplySizeMode(settings.GetSizeMode());
    UpdateScrollBar();
    Repaint();
    return true;
}

// With `selectedOnly` and no selection the loop has nothing to do and no frame changes.
void CFrameStrip::SetTransition(int value, bool selectedOnly) {
    if (Locked())
        return;
    if (selectedOnly) {
        for (int index : model.GetSelection())
            frames[static_cast<std::size_t>(index)]->SetTransition(value);
    } else {
        for (auto& frame : frames)
            frame->SetTransition(value);
    }
}

bool CFrameStrip::SetSelectedDelay(int delay) {
    if (Locked() || !model.HasSelection())
        return false;
    for (int index : model.GetSelection())
        frames[static_cast<std::size_t>(index)]->SetDelay(delay);
    return true;
}

void CFrameStrip::SetAllDelays(int delay) {
    if (Locked())
        return;
    for (auto& frame : frames)
        frame->SetDelay(delay);
}

// Copies one picture, that of the first selected frame, even when several are selected. It only
// reads the frames, so it does not ask Locked.
bool CFrameStrip::CopySelected() {
    const int first = model.GetFirstSelected();
    if (first < 0)
        return false;
    return frames[static_cast<std::size_t>(first)]->CopyToClipboard(AfxGetMainWnd());
}

// Also the way to refresh the automatic size after the frames have changed: callers pass the mode
// that is already set.
void CFrameStrip::ApplySizeMode(int mode) {
    settings.SetSizeMode(mode);
    settings.UpdateAutoSize(frames);
    Repaint();
}

// Asks only when the settings call the output large. No, Cancel and closing the box all give
// false, so the caller goes on only after Yes.
bool CFrameStrip::ConfirmLargeOutput() {
    if (!settings.IsLargeOutput())
        return true;
    const std::string question =
        FormatString(Text("GifMaker.LargeOutput"), settings.GetOutputWidth(), settings.GetOutputHeight());
    return AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES;
}

bool CFrameStrip::ExportGif(const std::string& path) {
    // The Locked test keeps a second export from starting out of a message that the first one
    // pumps.
    if (frames.empty() || Locked())
        return false;
    const int pictures = gifmaker::CountExportPictures(frames);
    CWnd* mainWindow = AfxGetMainWnd();
    // Remembers whether the main window was enabled, so that one which was already disabled for
    // another reason is not enabled at the end.
    const bool disable = mainWindow && IsWindow(mainWindow->GetSafeHwnd()) && mainWindow->IsWindowEnabled();
    if (disable)
        mainWindow->EnableWindow(FALSE);
    // The window is modeless, so Create returns at once and the export below runs while it is
    // open. The export reaches it through IGifExportProgress to move the bar and to learn of a
    // cancel.
    CCancelProgressDlg progress(this);
    progress.Create(CCancelProgressDlg::IDD, this);
    progress.SetTitle(Text("GifMaker.Export.Title"));
    progress.SetMessage(FormatString(Text("GifMaker.Export.Text"), settings.GetOutputWidth(),
                                     settings.GetOutputHeight(), pictures));
    progress.CenterWindow(mainWindow);
    progress.ShowWindow(SW_SHOW);
    gifmaker::GifExportTexts texts;
    texts.saving = Text("GifMaker.Export.Saving");
    std::string failure;
    const bool written = gifmaker::ExportGif(frames, settings, path, &progress, texts, &failure);
    // The main window is enabled before the progress window goes away. In the other order Windows
    // would find it disabled and could activate a window of another program.
    if (disable)
        mainWindow->EnableWindow(TRUE);
    progress.DestroyWindow();
    return written;
}

void CFrameStrip::DrawTransition(CDC* dc, int x, int y, int width, int height, int index, int progress,
                                 int textureIndex) {
    // The brush stays null when there are no textures, and the drawing call is then given null.
    Gdiplus::Brush* texture = nullptr;
    if (CTextureBrushes* textures = CTextureBrushes::GetInstance(true))
        texture = textures->GetBrush(textureIndex);
    gifmaker::DrawTransition(dc, x, y, width, height, frames, index, progress, texture);
}

// ---- Queries --------------------------------------------------------------------------------------

int CFrameStrip::GetFirstSelectedDelay() const {
    // Without a selection the default delay stands in, so the caller has a number to show in
    // either case.
    const int first = model.GetFirstSelected();
    return first < 0 ? settings.GetDefaultDelay() : frames[static_cast<std::size_t>(first)]->GetDelay();
}

// The index is wrapped into the list first, so a caller may step past an end. A negative result of
// the wrap gives the default delay.
int CFrameStrip::GetFrameDelay(int index) const {
    const int i = gifmaker::WrapFrameIndex(index, GetFrameCount());
    return i < 0 ? settings.GetDefaultDelay() : frames[static_cast<std::size_t>(i)]->GetDelay();
}

int CFrameStrip::GetFrameTransition(int index) const {
    const int i = gifmaker::WrapFrameIndex(index, GetFrameCount());
    return i < 0 ? 0 : frames[static_cast<std::size_t>(i)]->GetTransition();
}

std::string CFrameStrip::GetFramePath(int index) const {
    // Unlike the delay and the transition, the path is not wrapped: an index outside the list
    // gives an empty string.
    if (index < 0 || index >= GetFrameCount())
        return {};
    return frames[static_cast<std::size_t>(index)]->GetPath();
}

bool CFrameStrip::AllHaveTransition(int value, bool selectedOnly) const {
    // all_of is true for an empty range, so without this test an empty list or selection would
    // match each transition and the menus would mark all of them.
    if (frames.empty() || (selectedOnly && !model.HasSelection()))
        return false;
    if (selectedOnly)
        return std::all_of(model.GetSelection().begin(), model.GetSelection().end(), [&](int i) {
            return frames[static_cast<std::size_t>(i)]->GetTransition() == value;
        });
    return std::all_of(frames.begin(), frames.end(),
                       [&](const auto& f) { return f->GetTransition() == value; });
}

bool CFrameStrip::CanPasteAppend() const {
    return CanAppend() && CImageBuffer::CanPasteFromClipboard();
}

bool CFrameStrip::CanPasteInsert() const {
    return model.HasSelection() && CImageBuffer::CanPasteFromClipboard();
}

// ---- Selection and scrolling ---------------------------------------------------------------------

void CFrameStrip::SetSelection(const std::vector<int>& indices) {
    // The model is told the current number of frames first, so that the new indices are judged
    // against the real list.
    model.SetCount(GetFrameCount());
    model.SetSelection(indices);
    Repaint();
}

// The shared end of the four single-step selection methods: the view scrolls and repaints only
// when the model reports a change, and that report is passed on.
bool CFrameStrip::ShowMovedSelection(bool moved) {
    if (!moved)
        return false;
    ScrollToSelection();
    Repaint();
    return true;
}

bool CFrameStrip::SelectPrevious() {
    return ShowMovedSelection(model.SelectPrevious());
}

bool CFrameStrip::SelectNext() {
    return ShowMovedSelection(model.SelectNext());
}

bool CFrameStrip::SelectFirst() {
    return ShowMovedSelection(model.SelectFirst());
}

bool CFrameStrip::SelectLast() {
    return ShowMovedSelection(model.SelectLast());
}

bool CFrameStrip::SelectAll() {
    if (!model.SelectAll())
        return false;
    Repaint();
    return true;
}

void CFrameStrip::ScrollToSelection() {
    // The new offset is worked out and stored even without a window; only the scroll bar and the
    // repaint need one.
    const int next = framescroll::ToSelection(scrollX, ClientWidth(), GetContentWidth(),
                                              model.GetFirstSelected(), geometry.CellWidth());
    if (next == scrollX)
        return;
    scrollX = next;
    if (GetSafeHwnd()) {
        SetScrollPos(SB_HORZ, scrollX, TRUE);
        Repaint();
    }
}

void CFrameStrip::UpdateScrollBar() {
    if (!GetSafeHwnd())
        return;
    const int client = ClientWidth();
    const int content = GetContentWidth();
    // A bar is shown only when the content is wider than the client area. The page size gives the
    // thumb its length: a client of 400 over a content of 1000 makes it about 40 percent of the
    // track.
    if (client > 0 && client < content) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = content;
        info.nPage = static_cast<UINT>(client);
        info.nPos = scrollX;
        ShowScrollBar(SB_HORZ, TRUE);
        SetScrollInfo(SB_HORZ, &info, TRUE);
    } else {
        ShowScrollBar(SB_HORZ, FALSE);
    }
}

// `x` counts from the start of the content, so callers add scrollX; `y` is a plain client
// coordinate. With `markOnly` only the delay icon counts, otherwise only the picture area inside
// the thumbnail.
int CFrameStrip::HitTest(int x, int y, bool markOnly) const {
    // Needed before the division, which rounds towards zero: with cells 100 wide, -5 / 100 is 0
    // and would hit the first frame.
    if (x < 0)
        return -1;
    const int column = x / geometry.CellWidth();
    if (column >= GetFrameCount())
        return -1;
    if (markOnly)
        return geometry.OnDelayIcon(x, y) ? column : -1;
    RECT box{};
    if (!gifmaker::GetCanvasBox(settings, geometry.thumbWidth, geometry.thumbHeight, box))
        return -1;
    // Turns the point into thumbnail coordinates, in which the box is given. With cells 100 wide
    // and a margin of 4, x = 215 lies in column 2 and px is 15 - 4 = 11. The right and bottom
    // edges of the box are outside it.
    const int px = x % geometry.CellWidth() - FrameStripGeometry::kMargin;
    const int py = y - FrameStripGeometry::kMargin;
    return px >= box.left && px < box.right && py >= box.top && py < box.bottom ? column : -1;
}

// ---- Painting -------------------------------------------------------------------------------------

void CFrameStrip::DrawDelayIcon(CDC* dc, int x, int y) const {
    // A small clock face, 12 x 12.
    CPen pen(PS_SOLID, 1, RGB(96, 96, 96));
    CBrush face(RGB(255, 255, 255));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&face);
    dc->Ellipse(x, y, x + 12, y + 12);
    // Two hands from the centre at (6, 6), one up towards twelve and one right towards three.
    dc->MoveTo(x + 6, y + 6);
    dc->LineTo(x + 6, y + 2);
    dc->MoveTo(x + 6, y + 6);
    dc->LineTo(x + 9, y + 6);
    // The old objects go back before `face` and `pen` are destroyed, as GDI objects must not be
    // deleted while a device context has them selected.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CFrameStrip::OnPaint() {
    // Made before any return: it marks the window as painted, and without it Windows would send
    // the paint message again and again.
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    COffscreenBuffer buffer;
    // A client area can be 0 wide or high, so the buffer is at least 1 x 1.
    if (!buffer.Create(dc.GetSafeHdc(), std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom)))
        return;
    CDC* target = buffer.GetDC();
    const int m = FrameStripGeometry::kMargin;
    const int cell = geometry.CellWidth();
    const int count = GetFrameCount();
    CFont font;
    const bool haveFont =
        font.CreateFont(13, 0, 0, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Tahoma");
    // Draws just the columns in view, with the end rounded up so that a partly visible frame is
    // included. With cells of 100, scrollX 120 and a client width of 350 the loop runs from 1 to
    // 569 / 100 = 5; column 5 starts at 500, beyond the visible 470, and is clipped.
    for (int column = scrollX / cell; column <= (scrollX + client.right + cell - 1) / cell && column < count;
         ++column) {
        const int x = column * cell - scrollX + m;
        CFrameDrawState state;
        state.selected = model.IsSelected(column);
        state.borderWidth = std::clamp(m, 1, 3);
        frames[static_cast<std::size_t>(column)]->Draw(target, x, m, geometry.thumbWidth,
                                                       geometry.thumbHeight, &state);
        // Without the font the picture is still drawn, but the icon and the label are left out.
        if (!haveFont)
            continue;
        DrawDelayIcon(target, x, geometry.IconTop());
        CFont* oldFont = target->SelectObject(&font);
        target->SetBkMode(TRANSPARENT);
        target->SetTextColor(RGB(96, 96, 96));
        const int delay = frames[static_cast<std::size_t>(column)]->GetDelay();
        // The delay is split into whole units and hundredths: 125 is passed as 1 and 25. Frames
        // are numbered from 1 for the user, so column 0 is shown as 1.
        const std::string label =
            FormatString(Text("GifMaker.Strip.Label"), column + 1, delay / 100, delay % 100) +
            Text("GifMaker.Strip.Unit");
        target->TextOut(x + 18, geometry.LabelTop(), label);
        target->SelectObject(oldFont);
    }
    if (banding) {
        // The band is kept in content coordinates and may be drawn in either direction, hence min
        // and max. A press at 300 with the mouse now at 180 and scrollX 100 gives a rectangle from
        // 80 to 200.
        RECT band{std::min(pressX, bandX) - scrollX, std::min(pressY, bandY),
                  std::max(pressX, bandX) - scrollX, std::max(pressY, bandY)};
        target->DrawFocusRect(&band);
    }
    // The drop mark, a bar 2 pixels wide at the left edge of the cell before which the frames
    // would land. A negative index means there is no place to drop.
    if (dragging && dropIndex >= 0)
        target->FillSolidRect(dropIndex * cell - scrollX, m, 2, geometry.thumbHeight, RGB(0, 0, 0));
    buffer.BlitTo(dc.GetSafeHdc(), 0, 0);
}

void CFrameStrip::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A width of 0, as when the window is minimized, leaves the scroll bar alone.
    if (cx > 0)
        UpdateScrollBar();
    DragAcceptFiles(TRUE);
}

void CFrameStrip::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // Only the new offset is computed by the helper; the position has to be set on the bar here,
    // since Windows does not move the thumb by itself.
    const int next = framescroll::ForScrollCode(scrollX, code, int(pos), ClientWidth(), GetContentWidth(),
                                                geometry.CellWidth());
    if (next != scrollX) {
        scrollX = next;
        SetScrollPos(SB_HORZ, scrollX, TRUE);
        Repaint();
    }
    CWnd::OnHScroll(code, pos, bar);
}

// ---- Mouse and keys -------------------------------------------------------------------------------

void CFrameStrip::BeginBand() {
    banding = true;
    // The selection from before the band has two uses: UpdateBand combines the band with it afresh
    // on each move, so frames the band has left again lose its effect, and CancelMouseAction puts
    // it back.
    savedSelection = model.GetSelection();
    bandX = pressX;
    bandY = pressY;
    // The timer scrolls while the mouse rests near or beyond an edge and sends no moves. The
    // capture keeps the moves and the release coming when the mouse is outside the window.
    SetTimer(kScrollTimer, kScrollMilliseconds);
    SetCapture();
}

void CFrameStrip::BeginDrag() {
    dragging = true;
    // Until a move sets this, the release counts as a plain click.
    moved = false;
    dropIndex = -1;
    SetTimer(kScrollTimer, kScrollMilliseconds);
    SetCapture();
}

void CFrameStrip::EndCapture() {
    // A capture that another window has taken meanwhile is not released.
    if (GetCapture() == this)
        ReleaseCapture();
    KillTimer(kScrollTimer);
}

void CFrameStrip::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    // Stored with the scroll offset added, so the pressed point stays on its frame while the strip
    // scrolls under the mouse. Only x scrolls, so y is kept as it is.
    pressX = point.x + scrollX;
    pressY = point.y;
    const bool control = (flags & MK_CONTROL) != 0 || KeyDown(VK_CONTROL);
    const bool shift = (flags & MK_SHIFT) != 0 || KeyDown(VK_SHIFT);
    const int icon = HitTest(pressX, pressY, true);
    if (icon >= 0) {
        // A frame that is already selected keeps the whole selection, so the menu opened from its
        // icon works on all the selected frames.
        if (!model.IsSelected(icon))
            model.SelectOnly(icon);
        Repaint();
        NotifySelection();
        if (commandListener)
            ShowContextMenu();
        return;
    }
    const int hit = HitTest(pressX, pressY, false);
    if (hit < 0) {
        // The modifier keys are taken at the press and hold for the whole band, even if they are
        // released before the mouse button.
        bandControl = control;
        bandShift = shift;
        BeginBand();
        return;
    }
    if (control) {
        model.ToggleSelection(hit);
    } else if (shift) {
        model.SelectRange(hit);
    } else {
        // Pressing a selected frame keeps the group, so that it can be dragged as a whole. If no
        // drag follows, OnLButtonUp reduces the selection to the frame under the mouse. Presses
        // with Ctrl or Shift only change the selection and start no drag.
        if (!model.IsSelected(hit))
            model.SelectOnly(hit);
        BeginDrag();
    }
    Repaint();
    NotifySelection();
}

void CFrameStrip::OnLButtonDblClk(UINT, CPoint) {
    if (commandListener && model.GetSelection().size() == 1)
        commandListener->OnCommand(this, kFrameDelay, "");
}

void CFrameStrip::OnMouseMove(UINT flags, CPoint point) {
    if (dragging) {
        const int x = point.x + scrollX;
        // One pixel is enough, and the flag stays set when the mouse returns to where it was
        // pressed. As x includes the scroll offset, a strip that has scrolled under the mouse
        // counts as moved too.
        if (x != pressX || point.y != pressY)
            moved = true;
        const int next = model.GetDropIndex(x, geometry);
        // Repaints only when the mark changes its place, not on each mouse move.
        if (next != dropIndex) {
            dropIndex = next;
            Repaint();
        }
        SetCursor(LoadCursor(nullptr, dropIndex < 0 ? IDC_ARROW : IDC_SIZEWE));
    } else if (banding) {
        UpdateBand(point.x, point.y);
    }
    CWnd::OnMouseMove(flags, point);
}

void CFrameStrip::UpdateBand(int x, int y) {
    RECT client{};
    GetClientRect(&client);
    // The capture also reports points outside the window, which are pulled to its edge: with a
    // client width of 500, -40 becomes 0 and 620 becomes 500.
    x = std::clamp<int>(x, 0, std::max<LONG>(0, client.right));
    y = std::clamp<int>(y, 0, std::max<LONG>(0, client.bottom));
    bandX = x + scrollX;
    bandY = y;
    // Only the two x ends choose frames; the height of the band matters for its drawing alone.
    model.ApplyBand(savedSelection, model.GetBandIndices(pressX, bandX, geometry), bandControl, bandShift);
    Repaint();
}

void CFrameStrip::OnLButtonUp(UINT flags, CPoint point) {
    if (dragging) {
        // The drag state is cleared before the drop is carried out, so the repaints that follow no
        // longer show the drop mark.
        EndCapture();
        dragging = false;
        dropIndex = -1;
        if (model.HasSelection()) {
            if (moved) {
                // The order is unchanged, so the listener is not told; the repaint only removes
                // the drop mark.
                if (!MoveSelectionTo(model.GetDropIndex(point.x + scrollX, geometry))) {
                    Repaint();
                    return;
                }
            } else {
                // The mouse did not move, so this was a click: it selects the frame under it
                // alone, or nothing if the point is outside the picture.
                const int hit = HitTest(point.x + scrollX, point.y, false);
                if (hit >= 0)
                    model.SelectOnly(hit);
                else
                    model.ClearSelection();
            }
        }
        ApplySizeMode(settings.GetSizeMode());
        ScrollToSelection();
        NotifySelection();
    } else if (banding) {
        EndCapture();
        // The band is brought to the release point while `banding` is still set; the repaint from
        // ApplySizeMode then clears its outline.
        UpdateBand(point.x, point.y);
        banding = false;
        ApplySizeMode(settings.GetSizeMode());
        ScrollToSelection();
        NotifySelection();
    }
    CWnd::OnLButtonUp(flags, point);
}

// Tells whether there was something to cancel, so that OnKeyDown swallows Esc only then. A drag
// needs no undo, as frames move only at the release, but a band has already changed the selection
// and must restore it.
bool CFrameStrip::CancelMouseAction() {
    if (!dragging && !banding)
        return false;
    EndCapture();
    if (dragging) {
        dragging = false;
        dropIndex = -1;
    } else {
        banding = false;
        model.SetSelection(savedSelection);
        NotifySelection();
    }
    Repaint();
    return true;
}

void CFrameStrip::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    if (vk == VK_ESCAPE && CancelMouseAction())
        return;
    CWnd::OnKeyDown(vk, repeat, flags);
}

void CFrameStrip::OnTimer(UINT_PTR id) {
    if (id != kScrollTimer || !(dragging || banding)) {
        CWnd::OnTimer(id);
        return;
    }
    // A timer message has no mouse position, so the cursor is asked. AutoScroll gets it in client
    // coordinates, without scrollX, because it has to compare it with the visible edges.
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const int next = framescroll::AutoScroll(scrollX, cursor.x, ClientWidth(), GetContentWidth());
    if (next != scrollX) {
        // Only the view moves here; the end of the band and the drop index are worked out again at
        // the next mouse move or at the release.
        scrollX = next;
        UpdateScrollBar();
        Repaint();
    }
}

// ---- Menus, drops -----------------------------------------------------------------------------------

void CFrameStrip::OnContextMenu(CWnd*, CPoint point) {
    if (!commandListener)
        return;
    SetFocus();
    int hit = -1;
    if (point.x == -1 && point.y == -1) {
        // The menu key: the first selected frame, or the first frame.
        hit = model.HasSelection() ? model.GetFirstSelected() : (frames.empty() ? -1 : 0);
    } else {
        POINT p{point.x, point.y};
        ScreenToClient(&p);
        // The icon is tried before the picture, because each test alone covers just its own part
        // of the cell.
        hit = HitTest(p.x + scrollX, p.y, true);
        if (hit < 0)
            hit = HitTest(p.x + scrollX, p.y, false);
    }
    if (hit < 0)
        return;
    // A frame outside the selection becomes the only one selected, while a frame inside it keeps
    // the group for the menu.
    if (!model.IsSelected(hit)) {
        model.SelectOnly(hit);
        Repaint();
        NotifySelection();
    }
    ShowContextMenu();
}

void CFrameStrip::ShowContextMenu() {
    const bool selection = model.HasSelection();
    const bool any = HasFrames();
    CPopupMenuBuilder menu;
    // The ids 1 to 12 are positions in kCommandNames plus one, so a new or moved item must be
    // changed in both places. The key names after the tab are only shown; this menu does not
    // handle the keys.
    menu.AddItem(1, Text("GifMaker.Menu.FrameDelay"));
    menu.AddSeparator();
    menu.AddItem(2, Text("GifMaker.Menu.DeleteSelected") + "\tDelete", selection);
    menu.AddItem(3, Text("GifMaker.Menu.RemoveAll") + "\tCtrl+Delete", any);
    menu.AddItem(4, Text("GifMaker.Menu.MoveLeft") + "\tCtrl+Left", CanMoveLeft());
    menu.AddItem(5, Text("GifMaker.Menu.MoveRight") + "\tCtrl+Right", CanMoveRight());
    menu.AddItem(6, Text("GifMaker.Menu.Copy") + "\tCtrl+C", selection);
    menu.AddSeparator();
    menu.AddItem(7, Text("GifMaker.Menu.AddAtEnd") + "\tInsert", CanAppend());
    menu.AddItem(8, Text("GifMaker.Menu.PasteAtEnd") + "\tCtrl+V", CanPasteAppend());
    menu.AddItem(9, Text("GifMaker.Menu.AddBeforeSelection"), selection);
    menu.AddItem(10, Text("GifMaker.Menu.PasteBeforeSelection"), CanPasteInsert());
    menu.AddSeparator();
    menu.AddItem(11, Text("GifMaker.Menu.RotateRight"), selection);
    menu.AddItem(12, Text("GifMaker.Menu.RotateLeft"), selection);
    menu.AddSeparator();
    // A transition is marked only when all selected frames have it, so a mixed selection shows no
    // mark.
    for (int value : kTransitionOrder)
        menu.AddItem(kFirstTransitionId + value, TransitionText(value), true, AllHaveTransition(value, true));
    RunMenuChoice(menu.TrackAtCursor(this));
}

// The strip does not carry out the command itself but hands it to the listener. An id of 0 or less
// means the menu was closed without a choice.
void CFrameStrip::RunMenuChoice(int id) {
    if (!commandListener || id <= 0)
        return;
    // Id 4 takes entry 3 and sends kMoveLeft, while kFirstTransitionId + 5 sends
    // kSetSelectedTransition with the argument "5".
    if (id >= 1 && id <= 12)
        commandListener->OnCommand(this, kCommandNames[id - 1], "");
    else if (id >= kFirstTransitionId && id < kFirstTransitionId + CGifFrame::kTransitionCount)
        commandListener->OnCommand(this, kSetSelectedTransition, std::to_string(id - kFirstTransitionId));
}

// Here the marks and the command concern all frames, not the selection. The chosen id is returned
// whether or not a listener was there to hear the command.
int CFrameStrip::ShowTransitionMenu(CWnd* anchor) {
    CPopupMenuBuilder menu;
    for (int value : kTransitionOrder)
        menu.AddItem(kFirstTransitionId + value, TransitionText(value), true,
                     AllHaveTransition(value, false));
    const int id = menu.TrackBeside(anchor, this);
    if (id >= kFirstTransitionId && id < kFirstTransitionId + CGifFrame::kTransitionCount && commandListener)
        commandListener->OnCommand(this, kSetAllTransition, std::to_string(id - kFirstTransitionId));
    return id;
}

void CFrameStrip::OnDropFiles(HDROP drop) {
    // The strip does not load dropped files itself; the receiver gets the names and decides where
    // they go. During an export the drop is ignored.
    if (fileReceiver && !Locked()) {
        const std::vector<std::string> names = DragQueryFiles(drop);
        if (!names.empty())
            fileReceiver->AddFiles(this, names);
    }
    // Runs for an ignored drop as well, since it frees the memory Windows set aside for the names;
    // they must be read before it.
    DragFinish(drop);
}
