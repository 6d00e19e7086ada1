/*
 * Carries data between a drag source and the windows registered as drop targets, and hands dropped
 * files over as WM_DROPFILES. A source's cached data becomes a QMimeData, which travels through a
 * QDrag or, when the modal hook drives the drag, through the events DropOn sends. On the receiving
 * side an event filter for each registered window turns Qt events into handler calls and remembers
 * the last effect, which decides the drop. DoDragDrop and DropOn meet through currentDrag, so the
 * latter's function does nothing outside a driven drag. Blocks of dropped files stay in a live set
 * until DragFinish.
 */
#include "platform/window/DragDrop.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <cstring>
#include <set>

namespace {

Qt::DropActions QtActionsOf(DROPEFFECT effects) {
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

// With several bits set, move wins over copy and copy over link: an effect of 3 gives MoveAction.
Qt::DropAction QtActionOf(DROPEFFECT effect) {
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

DROPEFFECT EffectsOf(Qt::DropActions actions) {
    DROPEFFECT e = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction)
        e |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction)
        e |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction)
        e |= DROPEFFECT_LINK;
    return e;
}

// One effect, the strongest the handler named among the allowed ones.
DROPEFFECT SingleEffect(DROPEFFECT effect, DROPEFFECT allowed) {
    const DROPEFFECT e = effect & allowed;
    // The order decides: an answer of 7 with 5 allowed leaves copy and link, and copy is returned.
    for (DROPEFFECT one : {DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_LINK})
        if (e & one)
            return one;
    return DROPEFFECT_NONE;
}

class TargetFilter;
// Holds one filter at most for a window and owns none of them; the filters enter and remove
// themselves.
std::map<const CWnd*, TargetFilter*>& Targets() {
    static std::map<const CWnd*, TargetFilter*> targets;
    return targets;
}

// The registered window's drag events, handed to its handler.
class TargetFilter : public QObject {
public:
    // The widget is the filter's parent, so the filter is deleted with it at the latest, and the
    // destructor then clears the registry entry.
    TargetFilter(CWnd* window, IDropTargetHandler* handler, QWidget* widget)
        : QObject(widget), window_(window), handler_(handler) {
        Targets()[window] = this;
    }
    ~TargetFilter() override {
        // The comparison keeps an entry that belongs to another filter under the same window
        // pointer.
        auto it = Targets().find(window_);
        if (it != Targets().end() && it->second == this)
            Targets().erase(it);
    }

protected:
    bool eventFilter(QObject* object, QEvent* e) override {
        switch (e->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event
                // types.
                auto* de = static_cast<QDragMoveEvent*>(e);
                // Only wraps the event's mime pointer, so a handler must copy what it wants to
                // keep beyond the call.
                COleDataObject data(de->mimeData());
                const DWORD keys = layer::KeyStateOfDrop(de);
                const CPoint point(de->position().toPoint().x(), de->position().toPoint().y());
                const DROPEFFECT allowed = EffectsOf(de->possibleActions());
                const DROPEFFECT answer = e->type() == QEvent::DragEnter
                                              ? handler_->OnDragEnter(window_, &data, keys, point)
                                              : handler_->OnDragOver(window_, &data, keys, point);
                // Cuts the handler's answer down to one effect the source offers; an answer
                // outside the offer becomes a refusal.
                last_ = SingleEffect(answer, allowed);
                if (last_ != DROPEFFECT_NONE) {
                    de->setDropAction(QtActionOf(last_));
                    de->accept();
                } else {
                    de->ignore();
                }
                // Enter must be accepted for moves to follow; a refusal there still lets later moves ask.
                if (e->type() == QEvent::DragEnter)
                    de->accept();
                // Returning true keeps the widget's own drag handling from seeing the event.
                return true;
            }
            case QEvent::DragLeave:
                last_ = DROPEFFECT_NONE;
                handler_->OnDragLeave(window_);
                return true;
            case QEvent::Drop: {
                auto* de = static_cast<QDropEvent*>(e);
                // The drop uses the effect of the latest enter or move and does not ask the
                // handler again. The member is reset before any handler call, so the next drag
                // starts from a refusal.
                const DROPEFFECT effect = last_;
                last_ = DROPEFFECT_NONE;
                // A drop after a refusal reaches the handler as a leave, which lets it end
                // whatever it began on enter.
                if (effect == DROPEFFECT_NONE) {
                    handler_->OnDragLeave(window_);
                    de->ignore();
                    return true;
                }
                COleDataObject data(de->mimeData());
                const CPoint point(de->position().toPoint().x(), de->position().toPoint().y());
                if (handler_->OnDrop(window_, &data, effect, point)) {
                    de->setDropAction(QtActionOf(effect));
                    de->accept();
                } else {
                    de->ignore();
                }
                return true;
            }
            default:
                return QObject::eventFilter(object, e);
        }
    }

private:
    CWnd* window_;
    // Not owned: the handler has to outlive the registration.
    IDropTargetHandler* handler_;
    // The single effect from the last enter or move; DROPEFFECT_NONE between drags.
    DROPEFFECT last_ = DROPEFFECT_NONE;
};

// Lives on DoDragDrop's stack while the hook drives a drag. DropOn's function reads the source and
// the allowed effects and writes the result, which stays DROPEFFECT_NONE if no drop is accepted.
struct DragContext {
    const COleDataSource* source = nullptr;
    DROPEFFECT allowed = DROPEFFECT_NONE;
    DROPEFFECT result = DROPEFFECT_NONE;
};
// Set only for drags the hook drives; a drag run by QDrag leaves it as it was.
DragContext* currentDrag = nullptr;

// Drop blocks handed to WM_DROPFILES and not finished yet.
std::set<const DropFiles*>& LiveDrops() {
    static std::set<const DropFiles*> drops;
    return drops;
}

// The handle is a pointer to the block's contents, so the block is looked up first to learn its
// size. An unknown pointer gives an empty list.
std::vector<std::string> FilesOfHandle(HDROP drop) {
    HGLOBAL block = GlobalHandle(drop);
    if (!block)
        return {};
    return layer::FilesOfDropBlock(drop, GlobalSize(block));
}

}  // namespace

// ---- Data object --------------------------------------------------------------------------------

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const {
    const std::vector<UINT> formats = layer::FormatsOfMimeData(mime_);
    return std::find(formats.begin(), formats.end(), format) != formats.end() ? TRUE : FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) const {
    return layer::GlobalDataOfMime(mime_, format);
}

std::optional<QByteArray> COleDataObject::GetData(CLIPFORMAT format) const {
    // The block is a temporary one, freed below once its bytes are out, so the caller has no
    // handle to release.
    HGLOBAL block = GetGlobalData(format);
    if (!block)
        return std::nullopt;
    std::optional<QByteArray> bytes = layer::BytesOfGlobalBlock(block);
    GlobalFree(block);
    return bytes;
}

std::vector<std::string> COleDataObject::GetFiles() const {
    return layer::FilesOfMimeData(mime_);
}

// ---- Data source --------------------------------------------------------------------------------

COleDataSource::~COleDataSource() {
    Empty();
}

void COleDataSource::Empty() {
    for (HGLOBAL b : blocks_)
        GlobalFree(b);
    blocks_.clear();
    files_.reset();
    text_.reset();
    image_.reset();
    data_.clear();
}

BOOL COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL block) {
    const std::optional<QByteArray> bytes = layer::BytesOfGlobalBlock(block);
    if (!bytes)
        return FALSE;
    // The contents are parsed out now and a drag later reads only the parsed values; the block
    // itself is kept just to be freed by Empty.
    layer::ExchangeData parsed;
    if (!parsed.Accept(format, *bytes))
        return FALSE;
    // Only the parts found in this block are replaced, so a source can offer files, text, an image
    // and registered formats together.
    if (parsed.files)
        files_ = parsed.files;
    if (parsed.text)
        text_ = parsed.text;
    if (parsed.image)
        image_ = parsed.image;
    for (auto& [f, b] : parsed.privateData)
        data_[f] = b;
    // Ownership passes here, after both checks, so a failed call leaves the block with the caller.
    blocks_.push_back(block);
    return TRUE;
}

void COleDataSource::CacheFiles(const std::vector<std::string>& paths) {
    files_ = paths;
}

void COleDataSource::CacheData(CLIPFORMAT format, const QByteArray& bytes) {
    // A format without a MIME name could not travel in a QMimeData and is dropped without notice.
    if (!layer::MimeTypeOfFormat(format).empty())
        data_[format] = bytes;
}

QMimeData* COleDataSource::MakeMimeData() const {
    layer::ExchangeData d;
    d.files = files_;
    d.text = text_;
    d.image = image_;
    d.privateData = data_;
    return d.ToMimeData();
}

DROPEFFECT COleDataSource::DoDragDrop(DROPEFFECT allowed, CWnd* source) {
    // Flags such as DROPEFFECT_SCROLL are no action a drag can end with; if nothing else was
    // passed, no drag starts.
    allowed &= DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    if (allowed == DROPEFFECT_NONE)
        return DROPEFFECT_NONE;
    if (!source)
        source = AfxGetMainWnd();
    ModalRequest request;
    request.kind = ModalKind::DragDrop;
    request.window = source;
    request.type = allowed;
    request.object = this;
    const ModalAnswer answer = AskModalHook(request);
    // The hook's result is held to the allowed effects, just as a real target's would be.
    if (answer.action == ModalAnswer::Action::AnswerNow)
        return SingleEffect(static_cast<DROPEFFECT>(answer.result), allowed);
    if (answer.action == ModalAnswer::Action::Drive) {
        // Must be in place before the hook's function runs, because DropOn finds the drag through
        // currentDrag.
        DragContext context{this, allowed, DROPEFFECT_NONE};
        // Kept so that a drag started from within another one hands the outer context back when it
        // ends.
        DragContext* outer = currentDrag;
        currentDrag = &context;
        if (answer.drive)
            answer.drive();
        currentDrag = outer;
        return context.result;
    }
    QWidget* widget = source && IsWindow(source) ? source->GetWidget() : nullptr;
    if (!widget)
        return DROPEFFECT_NONE;
    auto* drag = new QDrag(widget);
    drag->setMimeData(MakeMimeData());
    const Qt::DropAction preferred = (allowed & DROPEFFECT_MOVE) ? Qt::MoveAction : QtActionOf(allowed);
    // Blocks in a nested event loop until the drop or the cancel.
    const Qt::DropAction done = drag->exec(QtActionsOf(allowed), preferred);
    drag->deleteLater();
    // A cancelled drag returns IgnoreAction, which maps to no effect bit and so to
    // DROPEFFECT_NONE.
    return SingleEffect(EffectsOf(done), allowed);
}

const COleDataSource* CurrentDragSource() {
    return currentDrag ? currentDrag->source : nullptr;
}

ModalAnswer DropOn(CWnd* target, POINT point, DWORD keyState) {
    // Nothing is sent here: DoDragDrop runs this function later. The arguments are therefore
    // captured by value, and the window is checked when the function runs.
    return ModalAnswer::Driven([target, point, keyState] {
        DragContext* context = currentDrag;
        if (!context || !IsWindow(target) || !target->GetWidget())
            return;
        QWidget* widget = target->GetWidget();
        // Has to live to the end of the function, as each event below holds only a bare pointer to
        // it.
        std::unique_ptr<QMimeData> mime(context->source->MakeMimeData());
        const Qt::DropActions actions = QtActionsOf(context->allowed);
        Qt::KeyboardModifiers modifiers;
        if (keyState & MK_CONTROL)
            modifiers |= Qt::ControlModifier;
        if (keyState & MK_SHIFT)
            modifiers |= Qt::ShiftModifier;
        if (keyState & MK_ALT)
            modifiers |= Qt::AltModifier;
        const Qt::MouseButtons buttons = Qt::LeftButton;
        const QPoint at(point.x, point.y);
        QDragEnterEvent enter(at, actions, mime.get(), buttons, modifiers);
        QApplication::sendEvent(widget, &enter);
        // An enter that is not accepted ends the drag with no leave event, and the result stays
        // DROPEFFECT_NONE.
        if (!enter.isAccepted())
            return;
        QDragMoveEvent move(at, actions, mime.get(), buttons, modifiers);
        // Each event starts with the action the one before it settled on, so the target's choice
        // carries through to the drop.
        move.setDropAction(enter.dropAction());
        QApplication::sendEvent(widget, &move);
        if (!move.isAccepted()) {
            // The target has accepted the enter, so it is told that the drag is over.
            QDragLeaveEvent leave;
            QApplication::sendEvent(widget, &leave);
            return;
        }
        QDropEvent drop(QPointF(at), actions, mime.get(), buttons, modifiers);
        drop.setDropAction(move.dropAction());
        QApplication::sendEvent(widget, &drop);
        if (drop.isAccepted())
            context->result = SingleEffect(EffectsOf(drop.dropAction()), context->allowed);
    });
}

DROPEFFECT StandardDropEffect(DWORD keyState, DROPEFFECT allowed) {
    if (keyState & MK_ALT)
        return DROPEFFECT_NONE;
    const bool ctrl = keyState & MK_CONTROL, shift = keyState & MK_SHIFT;
    // Also the answer for Shift alone, which is why no branch below names it.
    DROPEFFECT wanted = DROPEFFECT_MOVE;
    if (ctrl && shift)
        wanted = DROPEFFECT_LINK;
    else if (ctrl)
        wanted = DROPEFFECT_COPY;
    if (allowed & wanted)
        return wanted;
    // Only a drag with no keys held falls back. With copy and link allowed, no key gives copy, but
    // Shift asks for a move and gets DROPEFFECT_NONE.
    if (!ctrl && !shift && (allowed & DROPEFFECT_COPY))
        return DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
}

// ---- Drop target --------------------------------------------------------------------------------

COleDropTarget::~COleDropTarget() {
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* window, IDropTargetHandler* handler) {
    // Checked before Revoke, so a failed call leaves the earlier registration working. A window
    // that already has a target is refused, even when this object holds it; revoke it first.
    if (!window || !handler || !IsWindow(window) || !window->GetWidget() || layer::HasDropTarget(window))
        return FALSE;
    Revoke();
    QWidget* widget = window->GetWidget();
    // Owned by the widget; filter_ only remembers which filter is this object's.
    auto* filter = new TargetFilter(window, handler, widget);
    widget->installEventFilter(filter);
    widget->setAcceptDrops(true);
    window_ = window;
    filter_ = filter;
    return TRUE;
}

void COleDropTarget::Revoke() {
    if (!window_)
        return;
    // The window may be gone by now, so its pointer serves only as a key until the registry
    // confirms the filter. A destroyed widget has deleted the filter already, and only the members
    // are cleared.
    auto it = Targets().find(window_);
    if (it != Targets().end() && it->second == filter_) {
        delete it->second;  // removes itself from the map and from the widget's filters
        // Drops stay enabled if the window accepts files through its extended style.
        if (IsWindow(window_) && window_->GetWidget())
            window_->GetWidget()->setAcceptDrops((window_->GetExStyle() & WS_EX_ACCEPTFILES) != 0);
    }
    window_ = nullptr;
    filter_ = nullptr;
}

namespace layer {

bool HasDropTarget(const CWnd* window) {
    return Targets().count(window) != 0;
}

DWORD KeyStateOfDrop(const QDropEvent* event) {
    DWORD keys = 0;
    const Qt::KeyboardModifiers m = event->modifiers();
    if (m & Qt::ControlModifier)
        keys |= MK_CONTROL;
    if (m & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (m & Qt::AltModifier)
        keys |= MK_ALT;
    const Qt::MouseButtons b = event->buttons();
    if (b & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (b & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (b & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    return keys;
}

void DeliverDroppedFiles(CWnd* window, const QDropEvent* event) {
    const QPoint p = event->position().toPoint();
    HGLOBAL block = MakeDropFilesBlock(FilesOfMimeData(event->mimeData()), POINT{p.x(), p.y()});
    if (!block)
        return;
    // The locked address serves as the handle; the query functions and DragFinish find the block
    // from it.
    auto* drop = static_cast<HDROP>(GlobalLock(block));
    // Entered before the message goes out, because DragFinish frees only drops in this set and the
    // handler may call it.
    LiveDrops().insert(drop);
    ::SendMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    // The handler may have finished it already (and the default handling does).
    DragFinish(drop);
}

}  // namespace layer

// ---- WM_DROPFILES -------------------------------------------------------------------------------

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    // The block is parsed anew on each call; DragQueryFiles gets the whole list in one pass.
    const std::vector<std::string> files = FilesOfHandle(drop);
    // This index asks for the number of files.
    if (index == 0xFFFFFFFF)
        return static_cast<UINT>(files.size());
    if (index >= files.size())
        return 0;
    const std::string& file = files[index];
    // The length leaves out the terminator, so the caller's buffer needs one byte more.
    if (!buffer || size == 0)
        return static_cast<UINT>(file.size());
    // Cuts a long path to fit: with size 5, a path of 9 bytes gives 4 bytes and the terminator,
    // and the result is 4.
    const std::size_t n = std::min<std::size_t>(file.size(), size - 1);
    file.copy(buffer, n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

std::vector<std::string> DragQueryFiles(HDROP drop) {
    return FilesOfHandle(drop);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    if (!point || !GlobalHandle(drop))
        return FALSE;
    *point = drop->pt;
    // The point is written in both cases; FALSE says that it lies outside the client area.
    return drop->fNC ? FALSE : TRUE;
}

void DragFinish(HDROP drop) {
    // The erase succeeds once for a delivered drop, so a second call with the same handle frees
    // nothing.
    if (LiveDrops().erase(drop))
        GlobalFree(GlobalHandle(drop));
}
