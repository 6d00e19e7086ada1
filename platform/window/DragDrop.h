// Drag and drop: files dropped from other programs on a window that accepts them (DragAcceptFiles, then
// WM_DROPFILES read with DragQueryFile), and data exchanged by dragging, as the platform's OLE does it: a
// data source offered with COleDataSource::DoDragDrop (Qt's drag in a nested loop), and drop targets that
// windows register, answering the effect for the key state and point.
//
// Formats travel as on the clipboard: CF_HDROP as text/uri-list, registered formats as
// application/x-orvenly-<name>. The modal hook answers a drag (ModalKind::DragDrop): DropOn(target, point,
// keys) delivers it to a window through Qt's drop events, as a person's drop would arrive.
#pragma once

#include "platform/window/Application.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Wnd.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDropEvent;
class QMimeData;

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000u;
// The Alt key in a drag's key state (beside MK_SHIFT, MK_CONTROL and the buttons).
constexpr DWORD MK_ALT = 0x0020;

// The data of a drag as a target reads it. Valid during the target's call only.
class COleDataObject {
public:
    COleDataObject() = default;
    explicit COleDataObject(const QMimeData* mime) : mime_(mime) {}
    void Attach(const QMimeData* mime) { mime_ = mime; }
    BOOL IsDataAvailable(CLIPFORMAT format) const;
    // A new global block with the data (a DROPFILES block for CF_HDROP); the caller frees it. Null when
    // absent.
    HGLOBAL GetGlobalData(CLIPFORMAT format) const;
    std::optional<QByteArray> GetData(CLIPFORMAT format) const;
    // The local files of the file list, in order.
    std::vector<std::string> GetFiles() const;
    const QMimeData* GetMimeData() const { return mime_; }

private:
    const QMimeData* mime_ = nullptr;
};

// The data a drag offers. CacheGlobalData takes the block (CF_HDROP, CF_TEXT, CF_UNICODETEXT, CF_DIB or a
// registered format) and frees it with the source.
class COleDataSource {
public:
    COleDataSource() = default;
    ~COleDataSource();
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // False (and the block still the caller's) for an unknown handle or format, or a malformed block.
    BOOL CacheGlobalData(CLIPFORMAT format, HGLOBAL block);
    void CacheFiles(const std::vector<std::string>& paths);
    void CacheData(CLIPFORMAT format, const QByteArray& bytes);
    void Empty();
    // Runs the drag until the drop or the cancel; returns the effect the target chose (DROPEFFECT_NONE when
    // cancelled or refused). `source` is the window the drag starts from (the main window when null).
    DROPEFFECT DoDragDrop(DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          CWnd* source = nullptr);
    // The data as a new QMimeData (the caller owns it).
    QMimeData* MakeMimeData() const;

private:
    std::optional<std::vector<std::string>> files_;
    std::optional<std::string> text_;
    std::optional<QImage> image_;
    std::map<CLIPFORMAT, QByteArray> data_;
    std::vector<HGLOBAL> blocks_;
};

// What a registered window answers during a drag. The point is in the window's client coordinates; the key
// state holds MK_CONTROL, MK_SHIFT, MK_ALT and the mouse buttons. DragEnter and DragOver return the effect
// (DROPEFFECT_NONE refuses); Drop receives the effect DragOver last returned and returns whether it took the
// data.
class IDropTargetHandler {
public:
    virtual ~IDropTargetHandler() = default;
    virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
        return OnDragOver(window, data, keyState, point);
    }
    virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) = 0;
    virtual void OnDragLeave(CWnd* window) {}
    virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) = 0;
};

// Binds a window to a handler: from Register on the window receives drags (whatever DragAcceptFiles says)
// until Revoke, the object's end or the window's destruction.
class COleDropTarget {
public:
    COleDropTarget() = default;
    ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;
    BOOL Register(CWnd* window, IDropTargetHandler* handler);
    void Revoke();
    CWnd* GetWindow() const { return window_; }

private:
    CWnd* window_ = nullptr;
    QObject* filter_ = nullptr;
};

// The effect a file manager chooses for a key state among the allowed ones: Ctrl copies, Shift moves,
// Ctrl+Shift links, nothing held moves (copies when move is not allowed); Alt refuses.
DROPEFFECT StandardDropEffect(DWORD keyState, DROPEFFECT allowed);

// The hook's answer to a drag: drops it on `target` at a client point with the key state.
ModalAnswer DropOn(CWnd* target, POINT point, DWORD keyState);
// What a drag being answered carries (for hooks that look at it); null outside a drag.
const COleDataSource* CurrentDragSource();

namespace layer {
// Whether a drop target is registered for the window (its widget then accepts drops).
bool HasDropTarget(const CWnd* window);
// WM_DROPFILES for a drop of local files on a window that accepts files. The layer frees the drop block after
// the message unless the handler called DragFinish.
void DeliverDroppedFiles(CWnd* window, const QDropEvent* event);
// The key state of a drop event (MK_ flags).
DWORD KeyStateOfDrop(const QDropEvent* event);
}  // namespace layer
