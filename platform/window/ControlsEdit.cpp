// The multi-line edit (ES_MULTILINE) over QPlainTextEdit, and the RICHEDIT class, which for now is the same
// plain multi-line edit. Texts and character positions are the platform's: lines end in CR LF, which count
// as two characters.
#include "platform/window/ControlsCommon.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>

#include <algorithm>

namespace layer {
namespace {

// Qt holds the text with one '\n' for a line break, while the messages speak of CR LF. Text
// crosses through ToPlatform and FromPlatform, positions through ToPlatformPos and
// FromPlatformPos; mixing the two counts puts a position off by one for each preceding line.
class MultiLineEdit : public WindowBridge<QPlainTextEdit>, public ControlWidget {
public:
    explicit MultiLineEdit(QWidget* parent) : WindowBridge<QPlainTextEdit>(parent) {
        // Typing, pasting, undo and the editing messages all arrive here, so they need not notify
        // the parent themselves. EN_UPDATE goes before EN_CHANGE.
        QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
            if (silent_ > 0)
                return;
            NotifyParent(this, EN_UPDATE);
            NotifyParent(this, EN_CHANGE);
        });
    }

    // Derives the widget's settings from the style bits alone, so it can run at creation and again
    // after a style change. Either horizontal scrolling style turns wrapping off; otherwise lines
    // wrap at the widget's width.
    void Apply(DWORD style) {
        setReadOnly((style & ES_READONLY) != 0);
        setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap
                                                                : QPlainTextEdit::WidgetWidth);
        setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }

    // ---- ControlWidget ----
    bool HasWindowText() const override { return true; }
    std::string WindowText() const override { return ToPlatform(toPlainText()).toStdString(); }
    // Without `notify` the silent_ count is raised around setPlainText, because the textChanged
    // handler runs inside that call and would otherwise tell the parent of a change it did not ask
    // to hear about.
    void SetWindowTextOf(const std::string& text, bool notify) override {
        if (!notify)
            ++silent_;
        const bool same = toPlainText() == FromPlatform(QString::fromStdString(text));
        setPlainText(FromPlatform(QString::fromStdString(text)));
        if (!notify)
            --silent_;
        else if (same) {
            NotifyParent(this, EN_UPDATE);
            NotifyParent(this, EN_CHANGE);
        }
    }
    UINT DialogCode() const override {
        UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Enter belongs to the edit only with ES_WANTRETURN; otherwise it presses the dialog's button.
        if (ControlStyleOf(this) & ES_WANTRETURN)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    void StyleChanged(DWORD, DWORD newStyle) override { Apply(newStyle); }
    LRESULT OnControlMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Checks the limit before the base class inserts anything. With a limit of 10 and a length of
    // 9, a letter makes 10 and is let through, while Enter makes 11 and is refused with
    // EN_MAXTEXT. A selection skips the check, since typing replaces it, and keys without
    // printable text, such as the arrows and Backspace, pass as well.
    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        const bool typing = enter || (!e->text().isEmpty() && e->text()[0].isPrint());
        if (typing && !isReadOnly() && !textCursor().hasSelection()) {
            const int added = enter ? 2 : 1;
            if (PlatformLength() + added > static_cast<int>(limit_)) {
                NotifyParent(this, EN_MAXTEXT);
                return;
            }
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        QPlainTextEdit::focusInEvent(e);
        NotifyParent(this, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QPlainTextEdit::focusOutEvent(e);
        NotifyParent(this, EN_KILLFOCUS);
    }

private:
    static QString ToPlatform(const QString& q) {
        QString out = q;
        out.replace(QChar('\n'), QStringLiteral("\r\n"));
        return out;
    }
    static QString FromPlatform(QString q) {
        // CR LF must be folded before the lone CR: in the other order "a\r\nb" would become
        // "a\n\nb", with one line too many.
        q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        q.replace(QChar('\r'), QChar('\n'));
        return q;
    }
    // Converts the whole text on each call, so the cost grows with the document.
    int PlatformLength() const { return static_cast<int>(ToPlatform(toPlainText()).size()); }
    // Qt position <-> platform position (each line break counts two).
    int ToPlatformPos(int qpos) const {
        // The block number equals the number of line breaks before the position, and each of them
        // adds one. In "ab\ncd" the 'c' is at 3 for Qt, in block 1, and so at 4 for the platform.
        const QTextBlock block = document()->findBlock(qpos);
        return qpos + std::max(0, block.blockNumber());
    }
    // Walks the blocks until one contains the position, clamping what lies outside the text. For
    // "ab\r\ncd", 2 gives 2 (the end of the first line), 3 falls between CR and LF and also gives
    // 2, 4 gives 3 (the 'c'), and 99 gives 5, the end of the text.
    int FromPlatformPos(int pos) const {
        pos = std::max(0, pos);
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
            const int start = ToPlatformPos(b.position());
            // QTextBlock::length() counts the block's separator, so one is taken off to reach the
            // end of the visible line.
            const int end = start + b.length() - 1;  // before the line break
            if (pos <= end || !b.next().isValid())
                return b.position() + std::min(pos - start, b.length() - 1);
            if (pos < end + 2)
                return b.position() + b.length() - 1;  // inside a CR LF: its start
        }
        return 0;
    }
    int LineOfChar(int pos) const { return document()->findBlock(FromPlatformPos(pos)).blockNumber(); }
    QString LineText(int line) const { return document()->findBlockByNumber(line).text(); }

    // A count and not a flag, so that nested silent changes do not switch the notifications back
    // on too early.
    int silent_ = 0;
    // Counted in platform characters, so a line break uses up two.
    UINT limit_ = 0x7FFFFFFE;
};

LRESULT MultiLineEdit::OnControlMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) {
    // textCursor() returns a copy. Moving it has no effect until setTextCursor hands it back, but
    // an edit made through it, as in WM_CLEAR, changes the document at once.
    QTextCursor cursor = textCursor();
    switch (message) {
        case EM_GETSEL: {
            const DWORD start = static_cast<DWORD>(ToPlatformPos(cursor.selectionStart()));
            const DWORD end = static_cast<DWORD>(ToPlatformPos(cursor.selectionEnd()));
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = end;
            // The packed result has room for 16 bits per position; the pointers receive the full
            // values, so a caller with a long text needs those.
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
        }
        case EM_SETSEL: {
            const int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
            int end = static_cast<int>(lParam);
            // A negative start drops the selection and leaves the caret where it is.
            if (start < 0) {
                cursor.clearSelection();
                setTextCursor(cursor);
                return 0;
            }
            const int length = PlatformLength();
            // A negative end means the end of the text, so 0 and -1 select everything.
            if (end < 0 || end > length)
                end = length;
            // The first call sets the anchor and the second moves the caret, which therefore ends
            // up at `end`. An `end` below `start` selects backwards.
            cursor.setPosition(FromPlatformPos(std::min(start, length)));
            cursor.setPosition(FromPlatformPos(end), QTextCursor::KeepAnchor);
            setTextCursor(cursor);
            return 0;
        }
        case EM_REPLACESEL:
            // Inserting replaces the current selection, so a null or empty text simply deletes it.
            insertPlainText(
                FromPlatform(QString::fromStdString(lParam ? reinterpret_cast<const char*>(lParam) : "")));
            return 0;
        case EM_SCROLLCARET:
            ensureCursorVisible();
            return TRUE;
        case EM_LIMITTEXT:
            // Zero restores the largest limit instead of forbidding input.
            limit_ = wParam ? static_cast<UINT>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
            return 0;
        case EM_GETLIMITTEXT:
            return limit_;
        case EM_GETMODIFY:
            return document()->isModified() ? TRUE : FALSE;
        case EM_SETMODIFY:
            document()->setModified(wParam != 0);
            return 0;
        case EM_SETREADONLY:
            // Goes through the window style because Apply derives the read-only state from
            // ES_READONLY; a state set on the widget alone would be lost at the next style change.
            window->ModifyStyle(wParam ? 0 : ES_READONLY, wParam ? ES_READONLY : 0);
            return TRUE;
        case EM_GETLINECOUNT:
            return document()->blockCount();
        case EM_LINEINDEX: {
            const int line = static_cast<int>(static_cast<std::intptr_t>(wParam));
            // A negative index asks for the line that holds the caret.
            const int n = line < 0 ? cursor.block().blockNumber() : line;
            const QTextBlock b = document()->findBlockByNumber(n);
            return b.isValid() ? ToPlatformPos(b.position()) : -1;
        }
        case EM_LINEFROMCHAR: {
            const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
            return index < 0 ? cursor.block().blockNumber() : LineOfChar(index);
        }
        case EM_LINELENGTH: {
            // The parameter is a character position, not a line number; the answer is the length
            // of the line around it.
            const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
            const int line = index < 0 ? cursor.block().blockNumber() : LineOfChar(index);
            return static_cast<LRESULT>(LineText(line).toStdString().size());
        }
        case EM_GETLINE: {
            const int line = static_cast<int>(wParam);
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (!buffer || line < 0 || line >= document()->blockCount())
                return 0;
            // The caller passes the buffer's size in its first WORD, so it has to be read before
            // the text is copied over it.
            const WORD room = *reinterpret_cast<WORD*>(buffer);
            const std::string text = LineText(line).toStdString();
            const std::size_t n = std::min<std::size_t>(text.size(), room);
            std::copy_n(text.data(), n, buffer);  // not terminated, as on the platform
            return static_cast<LRESULT>(n);
        }
        case EM_GETFIRSTVISIBLELINE:
            return firstVisibleBlock().blockNumber();
        case EM_LINESCROLL:
            // The vertical bar of a QPlainTextEdit counts lines, so lParam is added as it is. The
            // horizontal bar counts pixels, and one column is taken as 8 of them.
            verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(lParam));
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(wParam) * 8);
            return TRUE;
        case EM_CANUNDO:
            return document()->isUndoAvailable() ? TRUE : FALSE;
        case EM_UNDO:
        case WM_UNDO:
            if (!document()->isUndoAvailable())
                return FALSE;
            undo();
            return TRUE;
        case WM_CLEAR:
            cursor.removeSelectedText();
            return 0;
        case WM_COPY:
            copy();
            return 0;
        case WM_CUT:
            cut();
            return 0;
        case WM_PASTE:
            paste();
            return 0;
        default:
            return 0;
    }
}

}  // namespace

QWidget* MakeMultiLineEdit(const CREATESTRUCT& cs, QWidget* parent) {
    auto* edit = new MultiLineEdit(parent);
    edit->setFrameStyle((cs.style & WS_BORDER) || (cs.dwExStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel
                                                                                    : QFrame::NoFrame);
    // Tab moves on to the next control, as a dialog expects, instead of inserting a tab character.
    edit->setTabChangesFocus(true);
    edit->Apply(static_cast<DWORD>(cs.style));
    return edit;
}

// Registers the same factory under four class names. The window object made for them is a CEdit,
// so its text and selection calls reach MultiLineEdit as messages.
std::vector<WindowClassInfo> RichEditClasses() {
    std::vector<WindowClassInfo> list;
    for (const char* name : {"RICHEDIT", "RichEdit20A", "RichEdit20W", "RICHEDIT50W"}) {
        WindowClassInfo info;
        info.name = name;
        info.style = CS_DBLCLKS;
        info.factory = [](const CREATESTRUCT& cs, QWidget* parent) {
            // The creation data is const, so the multi-line bit is added to a local copy.
            CREATESTRUCT multi = cs;
            multi.style |= static_cast<LONG>(ES_MULTILINE);
            return MakeMultiLineEdit(multi, parent);
        };
        info.objectFactory = [] { return static_cast<CWnd*>(new CEdit); };
        info.selfPainting = false;
        list.push_back(info);
    }
    return list;
}

}  // namespace layer
