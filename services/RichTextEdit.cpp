// CRichTextEdit: the window class over QTextEdit, RTF in and out, and the selection's formats.
#include "services/RichTextEdit.h"

#include <cmath>

#include <QMimeData>
#include <QStyle>
#include <QTextDocumentFragment>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>

#include "platform/window/ControlsCommon.h"
#include "services/RichTextRtf.h"

namespace {

// A COLORREF holds red in its lowest byte, then green, then blue: 0x0000FF is pure red.
QColor ColorOf(COLORREF c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The inverse of ColorOf for opaque colours; the alpha value is lost.
COLORREF ColorRefOf(const QColor& c) {
    return COLORREF(c.red()) | (COLORREF(c.green()) << 8) | (COLORREF(c.blue()) << 16);
}

// The editor widget: its changes and selection moves go to the parent; only text and formatting are pasted.
class RichTextWidget : public WindowBridge<QTextEdit>, public layer::ControlWidget {
public:
    explicit RichTextWidget(QWidget* parent) : WindowBridge<QTextEdit>(parent) {
        setAcceptRichText(true);
        // Tab moves the focus on instead of typing a tab character.
        setTabChangesFocus(true);
        QObject::connect(this, &QTextEdit::textChanged, this,
                         [this] { layer::NotifyParent(this, EN_CHANGE); });
        QObject::connect(this, &QTextEdit::selectionChanged, this,
                         [this] { layer::NotifyParent(this, CRichTextEdit::kSelectionChanged); });
        // A caret moving without a selection raises only this signal, hence the second connection
        // with the same code. A move that also changes the selection can therefore notify the
        // parent twice.
        QObject::connect(this, &QTextEdit::cursorPositionChanged, this,
                         [this] { layer::NotifyParent(this, CRichTextEdit::kSelectionChanged); });
    }

    LRESULT OnControlMessage(CWnd*, UINT, WPARAM, LPARAM) override { return 0; }
    // Asks the dialog for all keys, so that Enter and the arrow keys reach the editor instead of
    // working the dialog.
    UINT DialogCode() const override { return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return source->hasText() || source->hasHtml();
    }
    void insertFromMimeData(const QMimeData* source) override {
        // Pasted HTML goes through the RTF subset: its formats stay, its pictures and objects do not.
        if (source->hasHtml()) {
            // HTML is preferred when the source also offers plain text. WriteRtf leaves out the
            // object replacement character that stands for a picture in the text, so no trace of
            // it gets into `clean`.
            QTextDocument pasted;
            pasted.setHtml(source->html());
            QTextDocument clean;
            RichTextRtf::ReadRtf(RichTextRtf::WriteRtf(pasted), clean);
            textCursor().insertFragment(QTextDocumentFragment(&clean));
            return;
        }
        textCursor().insertText(source->text());
    }
};

// Runs `visit` over the character formats of the selection (the typing format without one).
template <class Visit>
void ForEachSelectedFormat(const QTextCursor& cursor, Visit visit) {
    if (!cursor.hasSelection()) {
        visit(cursor.charFormat());
        return;
    }
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    QTextDocument* document = cursor.document();
    // The bound is exclusive: a paragraph that starts right where the selection ends is not
    // visited.
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Both ranges are half-open and must share at least one character. A fragment at 4
            // with length 5 ends at 9, so a selection from 9 to 12 does not touch it.
            if (fragment.position() + fragment.length() > start && fragment.position() < end)
                visit(fragment.charFormat());
        }
    }
}

}  // namespace

bool CRichTextEdit::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.style = CS_DBLCLKS;
    info.factory = [](const CREATESTRUCT& cs, QWidget* parent) -> QWidget* {
        auto* edit = new RichTextWidget(parent);
        // Either border style gives a frame. The styles are read only here, when the widget is
        // made.
        edit->setFrameStyle((cs.style & WS_BORDER) || (cs.dwExStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel
                                                                                        : QFrame::NoFrame);
        edit->setVerticalScrollBarPolicy((cs.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
        return edit;
    };
    info.objectFactory = [] { return static_cast<CWnd*>(new CRichTextEdit); };
    info.selfPainting = false;
    return ::RegisterWindowClass(info);
}

QTextEdit* CRichTextEdit::Editor() const {
    // The cast gives null when there is no widget or it is no QTextEdit, so each caller tests the
    // result before using it.
    return qobject_cast<QTextEdit*>(GetWidget());
}

bool CRichTextEdit::LoadRtf(const std::string& rtf) {
    QTextEdit* edit = Editor();
    if (!edit)
        return false;
    QTextDocument* document = edit->document();
    const bool read = RichTextRtf::ReadRtf(rtf, *document);
    // Filling the document can mark it as changed. Clearing the mark here makes IsModified count
    // from this load, also when the read failed and left the document empty.
    document->setModified(false);
    // Typing at the end continues the last run's format.
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    edit->setTextCursor(cursor);
    return read;
}

std::string CRichTextEdit::SaveRtf() const {
    QTextEdit* edit = Editor();
    return edit ? RichTextRtf::WriteRtf(*edit->document()) : std::string();
}

bool CRichTextEdit::IsModified() const {
    QTextEdit* edit = Editor();
    return edit && edit->document()->isModified();
}

CRichTextEdit::CharFormat CRichTextEdit::GetSelectionFormat() const {
    // These defaults are the answer without an editor, and also when no fragment is visited, as
    // with a selection that holds only a paragraph break: size 0 and an empty face.
    CharFormat out;
    QTextEdit* edit = Editor();
    if (!edit)
        return out;
    const QTextCursor cursor = edit->textCursor();
    const QFont base = edit->document()->defaultFont();
    bool first = true;
    ForEachSelectedFormat(cursor, [&](const QTextCharFormat& format) {
        // A run's format may set only some font attributes; the others come from the document's
        // default font.
        const QFont font = format.font().resolve(base);
        const bool bold = font.bold();
        // The first fragment supplies all values. Later ones can only switch styles off, while
        // size, face and colour stay as they are: a bold 12-point run followed by a plain 10-point
        // run reports not bold, size 12.
        if (first) {
            out.bold = bold;
            out.italic = font.italic();
            out.underline = font.underline();
            // Rounded to whole points, so 10.5 is reported as 11. A font sized in pixels has no
            // positive point size and gets the default.
            out.size =
                int(std::lround(font.pointSizeF() > 0 ? font.pointSizeF() : RichTextRtf::kDefaultPointSize));
            out.face = font.family().toStdString();
            // Text without a colour of its own is reported as 0, black.
            out.color =
                format.foreground().style() != Qt::NoBrush ? ColorRefOf(format.foreground().color()) : 0;
            first = false;
            return;
        }
        out.bold = out.bold && bold;
        out.italic = out.italic && font.italic();
        out.underline = out.underline && font.underline();
    });
    return out;
}

int CRichTextEdit::GetParagraphAlignment() const {
    QTextEdit* edit = Editor();
    if (!edit)
        return AlignLeft;
    // The mask removes the vertical flags. There is no value for justified text, which is reported
    // as left.
    const Qt::Alignment align = edit->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    return (align & Qt::AlignHCenter) ? AlignCentre : (align & Qt::AlignRight) ? AlignRight : AlignLeft;
}

namespace {

// Merging changes only the properties set in `format`, so each setter below fills in just its own
// and leaves the others of a mixed selection alone. Without a selection it changes the format for
// the text typed next.
void Merge(QTextEdit* edit, const QTextCharFormat& format) {
    if (edit)
        edit->mergeCurrentCharFormat(format);
}

}  // namespace

void CRichTextEdit::SetSelectionBold(bool on) {
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    Merge(Editor(), format);
}

void CRichTextEdit::SetSelectionItalic(bool on) {
    QTextCharFormat format;
    format.setFontItalic(on);
    Merge(Editor(), format);
}

void CRichTextEdit::SetSelectionUnderline(bool on) {
    QTextCharFormat format;
    format.setFontUnderline(on);
    Merge(Editor(), format);
}

void CRichTextEdit::SetSelectionSize(int points) {
    if (points < 1 || points > RichTextRtf::kMaxPointSize)
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    Merge(Editor(), format);
}

void CRichTextEdit::SetSelectionFace(const std::string& face) {
    if (face.empty())
        return;
    QTextCharFormat format;
    format.setFontFamilies({QString::fromStdString(face)});
    Merge(Editor(), format);
}

void CRichTextEdit::SetSelectionColor(COLORREF colour) {
    QTextCharFormat format;
    // The mask keeps the three colour bytes and drops whatever is in the top one.
    format.setForeground(ColorOf(colour & 0xFFFFFF));
    Merge(Editor(), format);
}

void CRichTextEdit::SetParagraphAlignment(int alignment) {
    QTextEdit* edit = Editor();
    if (!edit)
        return;
    // A value other than AlignCentre and AlignRight gives left.
    edit->setAlignment(alignment == AlignCentre  ? Qt::AlignHCenter
                       : alignment == AlignRight ? Qt::AlignRight
                                                 : Qt::AlignLeft);
}

void CRichTextEdit::SetPaintedBackground(bool on, COLORREF colour) {
    // The choice is stored before the editor is looked up, so the getters answer correctly without
    // a window. It is applied to the widget only when there is one.
    backgroundOn = on;
    background = colour & 0xFFFFFF;
    QTextEdit* edit = Editor();
    if (!edit)
        return;
    QPalette palette = edit->palette();
    // Switching off takes the base colour from the style's standard palette, because the editor's
    // own palette may still hold the painted colour.
    palette.setColor(QPalette::Base,
                     on ? ColorOf(background) : edit->style()->standardPalette().color(QPalette::Base));
    edit->setPalette(palette);
    edit->viewport()->update();
}
