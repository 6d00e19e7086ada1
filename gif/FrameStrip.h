// CFrameStrip: the strip of frame thumbnails across the top of the GIF maker page. It owns the frames in
// their playing order and the output settings, paints each frame as a thumbnail of the output canvas with
// its delay label, and takes clicks (Ctrl, Shift), rubber bands, drags that reorder, its context and
// transition menus, dropped files and the clipboard. Menu choices go to the command listener by name; the
// page decides what they do and calls back into the strip. While an export runs nothing changes the frames.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/TabPage.h"
#include "gif/FrameStripModel.h"
#include "gif/GifCompositor.h"
#include "gif/GifFrame.h"
#include "gif/GifOutputSettings.h"
#include "platform/window/Wnd.h"

class CFrameStrip;
class CImageBuffer;

class IFrameStripSelectionListener {
public:
    virtual ~IFrameStripSelectionListener() = default;
    virtual void OnSelectionChanged(CFrameStrip* strip) = 0;
};

class IFrameStripCommandListener {
public:
    virtual ~IFrameStripCommandListener() = default;
    virtual void OnCommand(CFrameStrip* sender, const std::string& name, const std::string& argument) = 0;
};

class CFrameStrip : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyFrameStrip";
    // Commands reported to the listener; the transition commands carry the transition number.
    static constexpr char kFrameDelay[] = "FrameDelay";
    static constexpr char kDeleteSelected[] = "DeleteSelected";
    static constexpr char kRemoveAll[] = "RemoveAll";
    static constexpr char kMoveLeft[] = "MoveLeft";
    static constexpr char kMoveRight[] = "MoveRight";
    static constexpr char kCopy[] = "Copy";
    static constexpr char kAddAtEnd[] = "AddAtEnd";
    static constexpr char kPasteAtEnd[] = "PasteAtEnd";
    static constexpr char kAddBeforeSelection[] = "AddBeforeSelection";
    static constexpr char kPasteBeforeSelection[] = "PasteBeforeSelection";
    static constexpr char kRotateLeft[] = "RotateLeft";
    static constexpr char kRotateRight[] = "RotateRight";
    static constexpr char kSetSelectedTransition[] = "SetSelectedTransition";
    static constexpr char kSetAllTransition[] = "SetAllTransition";
    // Menu ids: 1..12 the commands above in order, then the eight transitions.
    static constexpr int kFirstTransitionId = 100;
    static constexpr UINT_PTR kScrollTimer = 1;
    static constexpr UINT kScrollMilliseconds = 100;

    CFrameStrip();
    ~CFrameStrip() override;
    static bool RegisterWindowClass();

    CGifOutputSettings& GetSettings() { return settings; }
    const CGifOutputSettings& GetSettings() const { return settings; }
    const std::vector<std::unique_ptr<CGifFrame>>& GetFrames() const { return frames; }
    const CFrameStripModel& GetModel() const { return model; }
    const FrameStripGeometry& GetGeometry() const { return geometry; }
    void SetThumbnailSize(int width, int height);
    int GetScrollX() const { return scrollX; }

    void SetSelectionListener(IFrameStripSelectionListener* value) { selectionListener = value; }
    void SetCommandListener(IFrameStripCommandListener* value) { commandListener = value; }
    void SetFileReceiver(ITabPage* value) { fileReceiver = value; }

    // Frame list. Each returns false when it did nothing.
    bool AddFiles(const std::vector<std::string>& paths, bool append);
    // Decoded pictures as new frames (the clipboard, tests); delays of 0 take the default delay.
    bool AddPictures(std::vector<CImageBuffer> pictures, const std::vector<std::string>& paths,
                     const std::vector<int>& delays, bool append);
    bool PasteFrames(bool append);
    bool DeleteSelected();
    void RemoveAll(bool noRedraw);
    bool MoveSelectedLeft();
    bool MoveSelectedRight();
    bool MoveSelectionTo(int dropIndex);
    bool RotateSelected(bool clockwise);
    void SetTransition(int value, bool selectedOnly);
    bool SetSelectedDelay(int delay);
    void SetAllDelays(int delay);
    bool CopySelected();

    // The output size: the mode stored, the automatic size recomputed from the frames, a repaint.
    void ApplySizeMode(int mode);
    // The large-output question; true when the output is small or the user answers Yes.
    bool ConfirmLargeOutput();
    // Writes the frames as an animated GIF with the progress window; the main window is disabled meanwhile.
    bool ExportGif(const std::string& path);
    // Fills the rectangle with texture `textureIndex` and draws frame `index` at transition progress.
    void DrawTransition(CDC* dc, int x, int y, int width, int height, int index, int progress,
                        int textureIndex);

    // Queries.
    bool HasFrames() const { return !frames.empty(); }
    int GetFrameCount() const { return static_cast<int>(frames.size()); }
    bool HasSelection() const { return model.HasSelection(); }
    bool IsSelected(int index) const { return model.IsSelected(index); }
    int GetFirstSelected() const { return model.GetFirstSelected(); }
    int GetFirstSelectedDelay() const;
    int GetFrameDelay(int index) const;
    int GetFrameTransition(int index) const;
    std::string GetFramePath(int index) const;
    bool AllHaveTransition(int value, bool selectedOnly) const;
    bool CanMoveLeft() const { return model.CanMoveLeft(); }
    bool CanMoveRight() const { return model.CanMoveRight(); }
    bool CanAppend() const { return true; }
    bool CanPasteAppend() const;
    bool CanPasteInsert() const;
    int GetContentWidth() const { return geometry.ContentWidth(GetFrameCount()); }

    // Selection (the page's keys).
    void SetSelection(const std::vector<int>& indices);
    bool SelectPrevious();
    bool SelectNext();
    bool SelectFirst();
    bool SelectLast();
    bool SelectAll();
    void ScrollToSelection();
    void UpdateScrollBar();

    // The frame under a content point (the delay icon only with markOnly), or -1.
    int HitTest(int x, int y, bool markOnly) const;

    // Esc: ends a running drag, or a rubber band with the selection it started from; false when none ran.
    bool CancelMouseAction();

    int ShowTransitionMenu(CWnd* anchor);
    void ShowContextMenu();

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd* window, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnDropFiles(HDROP drop) override;

private:
    // After every change of the frame list: the automatic size, the scroll bar, the selection in view.
    void Finish();
    bool InsertFrames(std::vector<std::unique_ptr<CGifFrame>> added, bool append);
    bool Locked() const;
    void NotifySelection();
    void Repaint();
    // After a selection key: shows the selection and repaints when it moved; returns whether it did.
    bool ShowMovedSelection(bool moved);
    int ClientWidth() const;
    void BeginBand();
    void BeginDrag();
    void UpdateBand(int x, int y);
    void EndCapture();
    void RunMenuChoice(int id);
    void DrawDelayIcon(CDC* dc, int x, int y) const;

    CGifOutputSettings settings;
    std::vector<std::unique_ptr<CGifFrame>> frames;
    CFrameStripModel model;
    FrameStripGeometry geometry;
    int scrollX = 0;
    int pressX = 0;
    int pressY = 0;
    bool dragging = false;
    bool moved = false;
    int dropIndex = -1;
    bool banding = false;
    int bandX = 0;
    int bandY = 0;
    bool bandControl = false;
    bool bandShift = false;
    std::vector<int> savedSelection;
    IFrameStripSelectionListener* selectionListener = nullptr;
    IFrameStripCommandListener* commandListener = nullptr;
    ITabPage* fileReceiver = nullptr;
};
