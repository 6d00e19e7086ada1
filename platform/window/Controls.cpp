// The window-class registry and the first standard controls. A class is a name, its class style and two
// factories: one for the widget of a new window, one for the C++ object of a window the layer makes on its
// own (a template's control). Controls tell their parent what happened with WM_COMMAND notifications.
#include "platform/window/Controls.h"

#include "platform/window/ControlsCommon.h"
#include "platform/window/WindowSystem.h"

#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>
#include <cctype>
#include <deque>
#include <type_traits>

namespace {

// Lowers one byte at a time. The cast to unsigned char matters because tolower is undefined for
// negative values, which bytes above 127 become where char is signed. FindWindowClass lowers both
// sides with it, so "BUTTON" and "Button" meet at "button".
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Gives null both when there is no window system and when the widget is not attached to a window,
// so callers must test the result.
CWnd* WindowOf(const QWidget* widget) {
    layer::WindowSystem* system = layer::WindowSystem::Get();
    return system ? system->WindowOfWidget(widget) : nullptr;
}

// Reads the style from the window at each call instead of caching it in the widget, so a changed
// style takes effect at the next event. A widget without a window reads as 0, which has no notify
// bits set.
DWORD StyleOf(const QWidget* widget) {
    CWnd* w = WindowOf(widget);
    return w ? w->GetStyle() : 0;
}

// The button types are numbers in the low bits, not separate flags, so they must be masked and
// compared for equality. BS_AUTORADIOBUTTON is 9, which also contains the bit of BS_DEFPUSHBUTTON
// (1), and a plain bit test would confuse the two.
DWORD ButtonType(DWORD style) {
    return style & BS_TYPEMASK;
}
bool IsAutoType(DWORD type) {
    return type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}
bool IsRadioType(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}
bool IsCheckType(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

// The text a static shows: '&' marks a mnemonic unless SS_NOPREFIX, "&&" is one '&'.
QString StaticDisplayText(const std::string& text, DWORD style) {
    const QString q = QString::fromStdString(text);
    if (style & SS_NOPREFIX)
        return q;
    QString out;
    for (int i = 0; i < q.size(); ++i) {
        if (q[i] == '&' && i + 1 < q.size()) {
            ++i;
            out += q[i];
        } else if (q[i] != '&') {
            out += q[i];
        }
    }
    return out;
}

// The picture a button or static shows: the handle the program gave (returned by GetBitmap), shown as a copy.
CBitmap* PictureOf(const QWidget* widget) {
    return reinterpret_cast<CBitmap*>(widget->property("layerPicture").value<quintptr>());
}
// A null bitmap, or one without an image, gives a null pixmap, which is how setting a null picture
// clears the shown one. As the pixmap is a copy, drawing into the bitmap later shows up after the
// picture is set again.
QPixmap PixmapOf(CBitmap* bitmap) {
    const QImage* image = bitmap ? bitmap->GetImage() : nullptr;
    return image ? QPixmap::fromImage(*image) : QPixmap();
}
// Stores the bare pointer and takes no ownership. The previous pointer goes back to the caller, so
// the bitmap must live as long as a getter may still hand it out.
CBitmap* SetPicture(QWidget* widget, CBitmap* bitmap) {
    CBitmap* previous = PictureOf(widget);
    widget->setProperty("layerPicture", QVariant::fromValue(reinterpret_cast<quintptr>(bitmap)));
    return previous;
}

// ---- Widgets ------------------------------------------------------------------------------------

template <class Q>
class ButtonWidget : public WindowBridge<Q> {
public:
    explicit ButtonWidget(QWidget* parent) : WindowBridge<Q>(parent) {
        // Qt emits clicked for the mouse, the keyboard and click(), but not for setChecked(). So
        // BM_CLICK reaches the parent as BN_CLICKED while BM_SETCHECK changes the mark silently.
        QObject::connect(this, &QAbstractButton::clicked, this,
                         [this] { layer::NotifyParent(this, BN_CLICKED); });
    }

protected:
    // The whole rectangle answers the mouse, as the platform's buttons do.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
    void paintEvent(QPaintEvent* e) override {
        if (ButtonType(StyleOf(this)) == BS_OWNERDRAW)
            layer::BridgePaint(this, e, [this](QPaintEvent*) { layer::PaintOwnerDrawnButton(this); });
        else
            WindowBridge<Q>::paintEvent(e);
    }
    // Qt calls this during a click, before it emits clicked, so a BN_CLICKED handler that asks for
    // the check state already sees the new one.
    void nextCheckState() override {
        const DWORD type = ButtonType(StyleOf(this));
        // The types that are not automatic keep their state on a click: the parent gets BN_CLICKED
        // and decides itself whether to send BM_SETCHECK.
        if (!IsAutoType(type))
            return;
        if (type == BS_AUTORADIOBUTTON) {
            // Sets rather than toggles, so clicking a radio button that is already on leaves it
            // on.
            this->setChecked(true);
            CWnd* self = WindowOf(this);
            CWnd* parent = self ? self->GetParent() : nullptr;
            if (!parent)
                return;
            // An automatic radio button clears the others of its group.
            for (CWnd* other = parent->GetNextDlgGroupItem(self); other && other != self;
                 other = parent->GetNextDlgGroupItem(other)) {
                if (ButtonType(other->GetStyle()) == BS_AUTORADIOBUTTON)
                    other->SendMessage(BM_SETCHECK, BST_UNCHECKED);
            }
            return;
        }
        // An automatic three-state box goes from cleared to checked to indeterminate, as the platform's.
        if constexpr (std::is_base_of_v<QCheckBox, Q>) {
            if (type == BS_AUTO3STATE) {
                const Qt::CheckState state = this->checkState();
                this->setCheckState(state == Qt::Unchecked ? Qt::Checked
                                    : state == Qt::Checked ? Qt::PartiallyChecked
                                                           : Qt::Unchecked);
                return;
            }
        }
        Q::nextCheckState();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Q::mouseDoubleClickEvent(e);
        const DWORD style = StyleOf(this);
        const DWORD type = ButtonType(style);
        // Radio buttons and owner-drawn buttons report a double click without being asked; the
        // other types need BS_NOTIFY.
        if ((style & BS_NOTIFY) || IsRadioType(type) || type == BS_OWNERDRAW)
            layer::NotifyParent(this, BN_DOUBLECLICKED);
    }
    void focusInEvent(QFocusEvent* e) override {
        Q::focusInEvent(e);
        if (StyleOf(this) & BS_NOTIFY)
            layer::NotifyParent(this, BN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override {
        Q::focusOutEvent(e);
        if (StyleOf(this) & BS_NOTIFY)
            layer::NotifyParent(this, BN_KILLFOCUS);
    }
};

class GroupBoxWidget : public WindowBridge<QGroupBox> {
public:
    using WindowBridge<QGroupBox>::WindowBridge;
};

class EditWidget : public WindowBridge<QLineEdit> {
public:
    explicit EditWidget(QWidget* parent) : WindowBridge<QLineEdit>(parent) {
        // Programmatic changes notify too, as the platform's edit does.
        QObject::connect(this, &QLineEdit::textChanged, this, [this] {
            layer::NotifyParent(this, EN_UPDATE);
            if (WindowOf(this))
                layer::NotifyParent(this, EN_CHANGE);
        });
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Typing past the limit is refused with EN_MAXTEXT, as the platform's edit does.
        if (!e->text().isEmpty() && e->text()[0].isPrint() && !hasSelectedText() &&
            text().size() >= maxLength()) {
            layer::NotifyParent(this, EN_MAXTEXT);
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        layer::NotifyParent(this, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        layer::NotifyParent(this, EN_KILLFOCUS);
    }
};

// Declared ahead because StaticWidget's painting calls it. The body stands in a later unnamed
// namespace, which is the same namespace within one source file.
void PaintOwnerDrawnStatic(QWidget* widget);

class StaticWidget : public WindowBridge<QLabel> {
public:
    using WindowBridge<QLabel>::WindowBridge;
    // The text as the program set it, with its '&' marks. QLabel holds the stripped form, from
    // which the original cannot be rebuilt, so GetWidgetText answers from here and a change of
    // SS_NOPREFIX can derive the display text afresh.
    std::string text;

protected:
    void paintEvent(QPaintEvent* e) override {
        const DWORD type = StyleOf(this) & SS_TYPEMASK;
        // The static types are exclusive numbers under SS_TYPEMASK. Owner-drawn and
        // filled-rectangle statics replace the label's painting entirely; the remaining types use
        // QLabel's, which also draws the frame chosen in ApplyStaticStyle.
        if (type == SS_OWNERDRAW) {
            layer::BridgePaint(this, e, [this](QPaintEvent*) { PaintOwnerDrawnStatic(this); });
            return;
        }
        if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
            layer::BridgePaint(this, e, [this](QPaintEvent*) {
                QPainter painter(this);
                const DWORD t = StyleOf(this) & SS_TYPEMASK;
                painter.fillRect(rect(), t == SS_BLACKRECT  ? Qt::black
                                         : t == SS_GRAYRECT ? Qt::gray
                                                            : Qt::white);
            });
            return;
        }
        WindowBridge<QLabel>::paintEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && (StyleOf(this) & SS_NOTIFY))
            layer::NotifyParent(this, STN_CLICKED);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QLabel::mouseDoubleClickEvent(e);
        if (StyleOf(this) & SS_NOTIFY)
            layer::NotifyParent(this, STN_DBLCLK);
    }
};

// Sets each property both ways, on or off, so it can run again after a style change and not just
// at creation.
void ApplyEditStyle(QLineEdit* edit, DWORD style) {
    edit->setReadOnly((style & ES_READONLY) != 0);
    edit->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    Qt::Alignment align = Qt::AlignLeft;
    // The low two bits hold the alignment as a number, with left as 0, so they are compared as a
    // whole.
    if ((style & 3) == ES_CENTER)
        align = Qt::AlignHCenter;
    if ((style & 3) == ES_RIGHT)
        align = Qt::AlignRight;
    edit->setAlignment(align | Qt::AlignVCenter);
    // The validator filters what the user enters and lets an empty box through. An existing one is
    // kept, so repeated style changes do not pile up objects. When ES_NUMBER goes away the edit
    // must let go of the validator before it is deleted, or it would hold a dangling pointer.
    if (style & ES_NUMBER) {
        if (!edit->validator())
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    } else if (edit->validator()) {
        const QValidator* v = edit->validator();
        edit->setValidator(nullptr);
        delete v;
    }
}

// Derives frame, alignment, wrapping and content from the style alone, so it may be repeated at
// will. STM_SETIMAGE also calls it to bring a newly stored picture onto the label.
void ApplyStaticStyle(StaticWidget* label, DWORD style) {
    const DWORD type = style & SS_TYPEMASK;
    label->setFrameStyle(QFrame::NoFrame);
    if (type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME)
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
    if (type == SS_ETCHEDHORZ)
        label->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    if (type == SS_ETCHEDVERT)
        label->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    if (type == SS_ETCHEDFRAME)
        label->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Tested last, so SS_SUNKEN replaces whatever frame the type chose above.
    if (style & SS_SUNKEN)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Qt::Alignment align = Qt::AlignLeft;
    if (type == SS_CENTER)
        align = Qt::AlignHCenter;
    if (type == SS_RIGHT)
        align = Qt::AlignRight;
    align |= (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    label->setAlignment(align);
    label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    // Returns before setText, because a QLabel shows either a pixmap or a text and setting the
    // text would drop the picture. At creation no picture is stored yet, so the label starts with
    // a null pixmap.
    if (type == SS_BITMAP || type == SS_ICON) {
        // A picture static shows its picture at the top left, or centred with SS_CENTERIMAGE.
        label->setAlignment((style & SS_CENTERIMAGE) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        label->setPixmap(PixmapOf(PictureOf(label)));
        return;
    }
    label->setText(StaticDisplayText(label->text, style));
}

QWidget* MakeButton(const CREATESTRUCT& cs, QWidget* parent) {
    const DWORD type = ButtonType(static_cast<DWORD>(cs.style));
    QWidget* w = nullptr;
    // This test must come before the plain check and radio branches, which would otherwise catch
    // the push-like ones. Being checkable is what later separates such a button from a true push
    // button in IsPushButtonWidget and DialogCodeOfWidget.
    if ((IsCheckType(type) || IsRadioType(type)) && (cs.style & BS_PUSHLIKE)) {
        // A check box or radio button that looks like a push button, down while checked.
        auto* push = new ButtonWidget<QPushButton>(parent);
        push->setAutoDefault(false);
        push->setCheckable(true);
        w = push;
    } else if (IsCheckType(type)) {
        auto* box = new ButtonWidget<QCheckBox>(parent);
        // The tristate flag is set for the non-automatic type too, since BM_SETCHECK accepts
        // BST_INDETERMINATE only on a tristate box.
        box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        w = box;
    } else if (IsRadioType(type)) {
        auto* radio = new ButtonWidget<QRadioButton>(parent);
        // Qt would by default make all radio buttons under one parent exclusive, which would merge
        // separate groups of a dialog. ButtonWidget::nextCheckState clears the others by dialog
        // group instead.
        radio->setAutoExclusive(false);
        w = radio;
    } else if (type == BS_GROUPBOX) {
        w = new GroupBoxWidget(parent);
    } else {
        // Owner-drawn buttons are made here as well. Auto-default is off because Qt would
        // otherwise move the default mark to whichever button of a dialog gets the focus; here
        // BS_DEFPUSHBUTTON decides.
        auto* push = new ButtonWidget<QPushButton>(parent);
        push->setAutoDefault(false);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        w = push;
    }
    return w;
}

QWidget* MakeEdit(const CREATESTRUCT& cs, QWidget* parent) {
    // The multi-line edit is a different widget made elsewhere, so the EditWidget code applies to
    // single-line edits alone.
    if (cs.style & ES_MULTILINE)
        return layer::MakeMultiLineEdit(cs, parent);
    auto* edit = new EditWidget(parent);
    edit->setFrame((cs.style & WS_BORDER) || (cs.dwExStyle & WS_EX_CLIENTEDGE));
    ApplyEditStyle(edit, static_cast<DWORD>(cs.style));
    return edit;
}

QWidget* MakeStatic(const CREATESTRUCT& cs, QWidget* parent) {
    auto* label = new StaticWidget(parent);
    // Without this QLabel guesses the format, and a text such as "<b>x</b>" would be shown as
    // markup instead of literally.
    label->setTextFormat(Qt::PlainText);
    ApplyStaticStyle(label, static_cast<DWORD>(cs.style));
    return label;
}

// Built on first use, which spares other code any order of static initialisation. A deque is used
// because FindWindowClass hands out pointers to its elements, and push_back on a deque leaves them
// valid where a vector could move them. The family functions must not look up or register classes,
// since that would re-enter this static's initialisation.
std::deque<WindowClassInfo>& Classes() {
    static std::deque<WindowClassInfo> classes = [] {
        std::deque<WindowClassInfo> list;
        WindowClassInfo plain;
        // The class with the empty name can be found by FindWindowClass(""), but
        // IsWindowClassRegistered does not report it and RegisterWindowClass refuses to add
        // another.
        plain.name = "";
        list.push_back(plain);
        WindowClassInfo dialog;
        dialog.name = kDialogClassName;
        dialog.style = CS_DBLCLKS;
        list.push_back(dialog);
        WindowClassInfo button;
        button.name = "Button";
        button.style = CS_DBLCLKS;
        button.factory = MakeButton;
        button.objectFactory = [] { return static_cast<CWnd*>(new CButton); };
        button.selfPainting = false;
        list.push_back(button);
        WindowClassInfo edit;
        edit.name = "Edit";
        edit.style = CS_DBLCLKS;
        edit.factory = MakeEdit;
        edit.objectFactory = [] { return static_cast<CWnd*>(new CEdit); };
        edit.selfPainting = false;
        list.push_back(edit);
        WindowClassInfo label;
        label.name = "Static";
        label.factory = MakeStatic;
        label.objectFactory = [] { return static_cast<CWnd*>(new CStatic); };
        label.selfPainting = false;
        list.push_back(label);
        for (auto family :
             {layer::ComboClasses, layer::RangeClasses, layer::RichEditClasses, layer::TreeClasses,
              layer::ListViewClasses, layer::TabClasses, layer::ToolTipClasses}) {
            for (WindowClassInfo& info : family())
                list.push_back(std::move(info));
        }
        return list;
    }();
    return classes;
}

}  // namespace

// ---- Registry -----------------------------------------------------------------------------------

bool RegisterWindowClass(const WindowClassInfo& info) {
    if (info.name.empty() || FindWindowClass(info.name))
        return false;
    Classes().push_back(info);
    return true;
}

bool RegisterWindowClass(const std::string& name, WindowFactory factory, UINT classStyle) {
    WindowClassInfo info;
    info.name = name;
    info.style = classStyle;
    info.factory = std::move(factory);
    return RegisterWindowClass(info);
}

// The pointer stays valid while the program runs, as the code here adds classes but removes none.
// An unknown name gives null.
const WindowClassInfo* FindWindowClass(const std::string& name) {
    const std::string key = Lower(name);
    for (const WindowClassInfo& info : Classes()) {
        if (Lower(info.name) == key)
            return &info;
    }
    return nullptr;
}

bool IsWindowClassRegistered(const std::string& name) {
    return !name.empty() && FindWindowClass(name) != nullptr;
}

// ---- What the layer asks of widgets by kind -----------------------------------------------------

namespace layer {

// Sends synchronously: the parent's handler has finished when this returns, and it may have
// changed or destroyed the control. The control id goes in the low word and the code in the high
// word, so id 5 with code 2 gives 0x00020005; lParam carries the window object. Without a window,
// a handle or a parent the notification is dropped.
void NotifyParent(QWidget* control, UINT code) {
    CWnd* w = WindowOf(control);
    if (!w || !w->m_hWnd)
        return;
    CWnd* parent = w->GetParent();
    if (!parent)
        return;
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(w->GetDlgCtrlID(), static_cast<int>(code)),
                        reinterpret_cast<LPARAM>(w));
}

// The order of the tests matters. Controls that manage their own text come first, and the layer's
// own edit and static come before the general Qt types, because they need notification and raw
// text handled. A widget of no known kind takes the text as its window title.
void SetWidgetText(QWidget* widget, const std::string& text, bool notify) {
    if (auto* control = dynamic_cast<ControlWidget*>(widget)) {
        if (control->HasWindowText()) {
            control->SetWindowTextOf(text, notify);
            return;
        }
    }
    const QString q = QString::fromStdString(text);
    if (auto* edit = dynamic_cast<EditWidget*>(widget)) {
        // Compared before setText, since afterwards the two would be equal in either case. A real
        // change notifies through textChanged, and Qt emits nothing for an identical text, so the
        // calls below fill that gap without notifying twice.
        const bool same = edit->text() == q;
        if (!notify) {
            // Blocking the signals holds back textChanged, and with it EN_UPDATE and EN_CHANGE,
            // until the end of this block.
            const QSignalBlocker blocker(edit);
            edit->setText(q);
            return;
        }
        edit->setText(q);
        // The platform's edit notifies even when the text does not change.
        if (same) {
            NotifyParent(edit, EN_UPDATE);
            NotifyParent(edit, EN_CHANGE);
        }
    } else if (auto* label = dynamic_cast<StaticWidget*>(widget)) {
        label->text = text;
        label->setText(StaticDisplayText(text, StyleOf(label)));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(q);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(q);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(q);
    } else {
        widget->setWindowTitle(q);
    }
}

// The counterpart of SetWidgetText, testing the kinds in matching order. Buttons and group boxes
// return their '&' marks because Qt keeps them in the text; a static needs its saved raw text for
// that.
std::string GetWidgetText(const QWidget* widget) {
    if (auto* control = dynamic_cast<const ControlWidget*>(widget); control && control->HasWindowText())
        return control->WindowText();
    if (auto* label = dynamic_cast<const StaticWidget*>(widget))
        return label->text;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().toStdString();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title().toStdString();
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->text().toStdString();
    return widget->windowTitle().toStdString();
}

bool IsPushButtonWidget(const QWidget* widget) {
    auto* push = qobject_cast<const QPushButton*>(widget);
    return push && !push->isCheckable();
}

// Specific kinds must be tested before QAbstractButton, which also matches push and radio buttons.
// A push-like check box is excluded from the first button test by being checkable and reports
// plain DLGC_BUTTON, so it is not taken for a possible default button. An edit asks for characters
// and arrow keys, which dialog navigation would otherwise use.
UINT DialogCodeOfWidget(const QWidget* widget) {
    if (auto* control = dynamic_cast<const ControlWidget*>(widget))
        return control->DialogCode();
    if (auto* push = qobject_cast<const QPushButton*>(widget); push && !push->isCheckable())
        return DLGC_BUTTON | (push->isDefault() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    if (qobject_cast<const QRadioButton*>(widget))
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (qobject_cast<const QAbstractButton*>(widget))
        return DLGC_BUTTON;
    if (qobject_cast<const QLineEdit*>(widget))
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (qobject_cast<const QLabel*>(widget) || qobject_cast<const QGroupBox*>(widget))
        return DLGC_STATIC;
    return 0;
}

// Brings the existing widget in line with a new style; the widget's class was settled at creation
// and stays. Painting and clicks read the button type live, so for a changed type a repaint is
// enough. The QPushButton test includes push-like check boxes, whose type is not BS_DEFPUSHBUTTON,
// so they get no default mark.
void ApplyStyle(CWnd* window, QWidget* widget, DWORD oldStyle, DWORD newStyle) {
    if (auto* control = dynamic_cast<ControlWidget*>(widget)) {
        control->StyleChanged(oldStyle, newStyle);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        ApplyEditStyle(edit, newStyle);
    if (auto* label = dynamic_cast<StaticWidget*>(widget))
        ApplyStaticStyle(label, newStyle);
    if (auto* push = qobject_cast<QPushButton*>(widget))
        push->setDefault(ButtonType(newStyle) == BS_DEFPUSHBUTTON);
    if (ButtonType(oldStyle) != ButtonType(newStyle))
        widget->update();
}

// Translates a control message into calls on the Qt widget. A ControlWidget answers for itself;
// the others are handled here by kind, and a message without a case returns 0.
LRESULT ControlMessage(CWnd* window, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto* control = dynamic_cast<ControlWidget*>(widget))
        return control->OnControlMessage(window, message, wParam, lParam);
    if (auto* label = dynamic_cast<StaticWidget*>(widget)) {
        switch (message) {
            case STM_SETIMAGE:
            case STM_SETICON: {
                // The two messages carry the handle in different parameters: STM_SETICON in
                // wParam, STM_SETIMAGE in lParam. It must be stored before ApplyStaticStyle runs,
                // which reads it back from the widget. A static whose type is neither SS_BITMAP
                // nor SS_ICON keeps the handle without showing it.
                CBitmap* previous =
                    SetPicture(label, reinterpret_cast<CBitmap*>(message == STM_SETICON ? wParam : lParam));
                ApplyStaticStyle(label, window->GetStyle());
                return reinterpret_cast<LRESULT>(previous);
            }
            case STM_GETIMAGE:
            case STM_GETICON:
                return reinterpret_cast<LRESULT>(PictureOf(label));
            default:
                return 0;
        }
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        auto* box = qobject_cast<QCheckBox*>(widget);
        switch (message) {
            case BM_SETIMAGE: {
                CBitmap* previous = SetPicture(button, reinterpret_cast<CBitmap*>(lParam));
                const QPixmap pixmap = PixmapOf(reinterpret_cast<CBitmap*>(lParam));
                button->setIcon(QIcon(pixmap));
                // The icon size follows the picture, since Qt would otherwise scale a larger one
                // down to the style's icon size.
                button->setIconSize(pixmap.size());
                return reinterpret_cast<LRESULT>(previous);
            }
            case BM_GETIMAGE:
                return reinterpret_cast<LRESULT>(PictureOf(button));
            case BM_GETCHECK:
                // Must come before the isChecked test, because Qt counts a partly checked box as
                // checked and it would be reported as BST_CHECKED.
                if (box && box->checkState() == Qt::PartiallyChecked)
                    return BST_INDETERMINATE;
                return button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
            case BM_SETCHECK:
                // On a button without a third state BST_INDETERMINATE reaches the branch below,
                // where it differs from BST_CHECKED and so clears the mark.
                if (box && wParam == BST_INDETERMINATE && box->isTristate()) {
                    box->setCheckState(Qt::PartiallyChecked);
                } else if (button->isCheckable()) {
                    button->setChecked(wParam == BST_CHECKED);
                }
                return 0;
            case BM_GETSTATE: {
                // Starts from the check state and adds the bits for pressed and focused: a checked
                // button that is held down and has the focus gives 1 | 4 | 8 = 13.
                LRESULT state = ControlMessage(window, widget, BM_GETCHECK, 0, 0);
                if (button->isDown())
                    state |= BST_PUSHED;
                if (button->hasFocus())
                    state |= BST_FOCUS;
                return state;
            }
            case BM_SETSTATE:
                button->setDown(wParam != 0);
                return 0;
            case BM_CLICK:
                // Runs the whole click, including nextCheckState and BN_CLICKED. Qt ignores it on
                // a disabled button.
                button->click();
                return 0;
            case BM_SETSTYLE:
                window->ModifyStyle(BS_TYPEMASK, static_cast<DWORD>(wParam) & BS_TYPEMASK);
                return 0;
            default:
                return 0;
        }
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        switch (message) {
            case EM_GETSEL: {
                // Without a selection both ends are the cursor position. With "ell" selected in
                // "hello" they are 1 and 4, packed as 0x00040001. The packed result has 16 bits
                // for each end, so larger positions come through intact only by the two pointers,
                // either of which may be null.
                const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
                const int end = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
                if (wParam)
                    *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
                if (lParam)
                    *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
                return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
            }
            case EM_SETSEL: {
                const int length = static_cast<int>(edit->text().size());
                int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
                int end = static_cast<int>(lParam);
                // A negative start removes the selection. A negative end means the end of the
                // text, so 0 and -1 on "hello" call setSelection(0, 5) and select everything. With
                // the end before the start the length is negative: 3 and 1 give -2, which Qt
                // selects backwards, leaving the cursor at 1.
                if (start < 0) {
                    edit->deselect();
                    return 0;
                }
                if (end < 0 || end > length)
                    end = length;
                start = std::min(start, length);
                edit->setSelection(start, end - start);
                return 0;
            }
            case EM_REPLACESEL:
                // insert replaces the selection or, without one, inserts at the cursor, and it
                // obeys the validator and the length limit. A null text counts as empty and so
                // deletes the selection. wParam, the undo flag, is not used here.
                edit->insert(QString::fromStdString(lParam ? reinterpret_cast<const char*>(lParam) : ""));
                return 0;
            case EM_LIMITTEXT:
                // Zero asks for the default limit of 32767. Larger values are capped at the
                // greatest int before the cast, which would otherwise turn them negative.
                edit->setMaxLength(wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)) : 32767);
                return 0;
            case EM_GETLIMITTEXT:
                return edit->maxLength();
            case EM_GETLINECOUNT:
                return 1;
            case EM_LINELENGTH:
                return static_cast<LRESULT>(edit->text().toStdString().size());
            case EM_CANUNDO:
                return edit->isUndoAvailable() ? TRUE : FALSE;
            case EM_UNDO:
            case WM_UNDO:
                if (!edit->isUndoAvailable())
                    return FALSE;
                edit->undo();
                return TRUE;
            case WM_CLEAR:
                edit->del();
                return 0;
            case WM_COPY:
                edit->copy();
                return 0;
            case WM_CUT:
                edit->cut();
                return 0;
            case WM_PASTE:
                edit->paste();
                return 0;
            case EM_GETMODIFY:
                return edit->isModified() ? TRUE : FALSE;
            case EM_SETMODIFY:
                edit->setModified(wParam != 0);
                return 0;
            case EM_SETREADONLY:
                // Changes the window's style rather than the widget directly, so that the style
                // bit and the edit do not drift apart; ApplyEditStyle derives setReadOnly from
                // that bit.
                window->ModifyStyle(wParam ? 0 : ES_READONLY, wParam ? ES_READONLY : 0);
                return TRUE;
            default:
                return 0;
        }
    }
    return 0;
}

// Turns a key message back into a Qt key event, so that the widget's own key handling runs. The
// modifiers come from the current key state, as the message does not carry them, except that a
// WM_SYSKEY message implies Alt.
void SynthesizeKey(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const UINT vk = static_cast<UINT>(wParam);
    Qt::KeyboardModifiers mods;
    if (GetKeyState(VK_SHIFT) < 0)
        mods |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0)
        mods |= Qt::ControlModifier;
    if (GetKeyState(VK_MENU) < 0 || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP)
        mods |= Qt::AltModifier;
    if (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE)
        mods |= Qt::KeypadModifier;
    QString text;
    // Virtual keys for letters are the capital codes, so without Shift 'A' (0x41) becomes 0x41 -
    // 0x41 + 0x61 = 'a'.
    if (vk >= 'A' && vk <= 'Z')
        text = QChar((mods & Qt::ShiftModifier) ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9')
        text = QChar(vk);
    if (vk == VK_SPACE)
        text = " ";
    // A key held with Ctrl or Alt is a command, and leaving the text in would let an edit type the
    // letter as well.
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        text.clear();
    // Bit 30 of lParam says that the key was already down before the message, which for a press
    // means auto-repeat.
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, QtKeyFromVirtualKey(vk), mods, text,
                    ((static_cast<DWORD>(lParam) >> 30) & 1) && press, 1);
    WindowSystem* system = WindowSystem::Get();
    if (!system)
        return;
    // A composite widget hands its focus to an inner one, and that inner widget is the one that
    // has to get the key.
    QWidget* to = widget->focusProxy() ? widget->focusProxy() : widget;
    // A counter rather than a flag, because handling the key may synthesize another one; the inner
    // call then leaves the outer count standing. It must go down again right after sendEvent.
    ++system->passThrough;
    QCoreApplication::sendEvent(to, &event);
    --system->passThrough;
}

// Describes the button's state in a DRAWITEMSTRUCT and has it drawn into the window's backing
// image. The structure and the device context live on this stack frame, so a WM_DRAWITEM handler
// must not keep pointers to them. Without a parent to ask, the button object draws itself, which
// needs the window to be a CButton.
void PaintOwnerDrawnButton(QWidget* widget) {
    CWnd* button = WindowOf(widget);
    auto* qbutton = qobject_cast<QAbstractButton*>(widget);
    if (!button || !qbutton)
        return;
    CWnd* owner = button->GetParent();
    QImage& image = button->BackingImage();
    CDC dc(&image);
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(button->GetDlgCtrlID());
    item.itemAction = ODA_DRAWENTIRE;
    if (qbutton->isDown())
        item.itemState |= ODS_SELECTED;
    if (!qbutton->isEnabled())
        item.itemState |= ODS_DISABLED;
    if (qbutton->hasFocus())
        item.itemState |= ODS_FOCUS;
    if (qbutton->isCheckable() && qbutton->isChecked())
        item.itemState |= ODS_CHECKED;
    if (auto* push = qobject_cast<QPushButton*>(widget); push && push->isDefault())
        item.itemState |= ODS_DEFAULT;
    item.hwndItem = button;
    item.hDC = &dc;
    item.rcItem = RECT{0, 0, widget->width(), widget->height()};
    if (owner)
        owner->SendMessage(WM_DRAWITEM, static_cast<WPARAM>(item.CtlID), reinterpret_cast<LPARAM>(&item));
    else
        static_cast<CButton*>(button)->DrawItem(&item);
    MarkDrawnThroughDC(button);
}

}  // namespace layer

namespace {
// An owner-drawn static asks its owner to draw it, as an owner-drawn button does.
void PaintOwnerDrawnStatic(QWidget* widget) {
    CWnd* label = WindowOf(widget);
    if (!label)
        return;
    QImage& image = label->BackingImage();
    CDC dc(&image);
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_STATIC;
    item.CtlID = static_cast<UINT>(label->GetDlgCtrlID());
    item.itemAction = ODA_DRAWENTIRE;
    if (!widget->isEnabled())
        item.itemState |= ODS_DISABLED;
    item.hwndItem = label;
    item.hDC = &dc;
    item.rcItem = RECT{0, 0, widget->width(), widget->height()};
    if (CWnd* owner = label->GetParent())
        owner->SendMessage(WM_DRAWITEM, static_cast<WPARAM>(item.CtlID), reinterpret_cast<LPARAM>(&item));
    else
        static_cast<CStatic*>(label)->DrawItem(&item);
    layer::MarkDrawnThroughDC(label);
}
}  // namespace

// ---- CButton ------------------------------------------------------------------------------------

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("BUTTON", caption, style, rect, parent, id);
}

int CButton::GetCheck() const {
    // The cast is needed because SendMessage is not const. The getters go through messages like
    // the setters, so code that handles the message in the window sees both.
    return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK));
}
void CButton::SetCheck(int check) {
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}
UINT CButton::GetState() const {
    return static_cast<UINT>(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE));
}
void CButton::SetState(BOOL highlight) {
    SendMessage(BM_SETSTATE, highlight ? TRUE : FALSE);
}
void CButton::SetButtonStyle(UINT style, BOOL redraw) {
    // Replaces the whole low word, which holds the button's own style bits, and leaves the general
    // window styles in the high word: 0x50010009 with style 3 becomes 0x50010003. BM_SETSTYLE
    // changes just the type bits.
    ModifyStyle(0xFFFF, style & 0xFFFF);
    if (redraw)
        Invalidate();
}
void CButton::Click() {
    SendMessage(BM_CLICK);
}
// Returns the bitmap shown before, or null. The button does not own either one, so the caller
// decides when to free them.
CBitmap* CButton::SetBitmap(CBitmap* bitmap) {
    return reinterpret_cast<CBitmap*>(
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
CBitmap* CButton::GetBitmap() const {
    return reinterpret_cast<CBitmap*>(const_cast<CButton*>(this)->SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
}

// Lets the button draw itself when its parent passes WM_DRAWITEM back to it. TRUE tells the parent
// that the message is dealt with; result may be null when the caller has no use for the answer.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (result)
            *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ---- CEdit --------------------------------------------------------------------------------------

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("EDIT", "", style, rect, parent, id);
}

// The start goes through a signed pointer-sized integer so that -1 survives the trip through the
// unsigned WPARAM. The unnamed third parameter has no effect.
void CEdit::SetSel(int start, int end, BOOL) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(start)), static_cast<LPARAM>(end));
}
// Asks through the two pointers, so positions above 65535 arrive whole; the overload without
// parameters returns them packed in 16 bits each.
void CEdit::GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    const_cast<CEdit*>(this)->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s),
                                          reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}
DWORD CEdit::GetSel() const {
    return static_cast<DWORD>(const_cast<CEdit*>(this)->SendMessage(EM_GETSEL));
}
void CEdit::ReplaceSel(const std::string& text, BOOL canUndo) {
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text.c_str()));
}
void CEdit::SetLimitText(UINT max) {
    SendMessage(EM_LIMITTEXT, max);
}
UINT CEdit::GetLimitText() const {
    return static_cast<UINT>(const_cast<CEdit*>(this)->SendMessage(EM_GETLIMITTEXT));
}
BOOL CEdit::CanUndo() const {
    return static_cast<BOOL>(const_cast<CEdit*>(this)->SendMessage(EM_CANUNDO));
}
int CEdit::GetLineCount() const {
    return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_GETLINECOUNT));
}
// A single-line edit has no case for this message or for EM_LINEFROMCHAR and answers 0, which fits
// its only line.
int CEdit::LineIndex(int line) const {
    return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line)));
}
int CEdit::LineFromChar(int index) const {
    return static_cast<int>(
        const_cast<CEdit*>(this)->SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(index)));
}
int CEdit::LineLength(int index) const {
    return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_LINELENGTH, static_cast<WPARAM>(index)));
}
int CEdit::GetLine(int line, LPSTR buffer, int maxLength) const {
    if (!buffer || maxLength <= 0)
        return 0;
    // The platform's convention: the buffer's first word carries its size.
    std::vector<char> room(static_cast<std::size_t>(std::max(maxLength, 2)));
    *reinterpret_cast<WORD*>(room.data()) = static_cast<WORD>(maxLength);
    const int n = static_cast<int>(const_cast<CEdit*>(this)->SendMessage(
        EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(room.data())));
    std::copy_n(room.data(), std::min(n, maxLength), buffer);
    return n;
}
int CEdit::GetFirstVisibleLine() const {
    return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_GETFIRSTVISIBLELINE));
}
void CEdit::LineScroll(int lines, int chars) {
    // The message takes its parameters in the opposite order to this method: characters in wParam,
    // lines in lParam.
    SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), static_cast<LPARAM>(lines));
}
BOOL CEdit::SetReadOnly(BOOL readOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly));
}
BOOL CEdit::GetModify() const {
    return static_cast<BOOL>(const_cast<CEdit*>(this)->SendMessage(EM_GETMODIFY));
}
void CEdit::SetModify(BOOL modified) {
    SendMessage(EM_SETMODIFY, modified);
}

BOOL CEdit::Undo() {
    return static_cast<BOOL>(SendMessage(EM_UNDO));
}
void CEdit::Clear() {
    SendMessage(WM_CLEAR);
}
void CEdit::Copy() {
    SendMessage(WM_COPY);
}
void CEdit::Cut() {
    SendMessage(WM_CUT);
}
void CEdit::Paste() {
    SendMessage(WM_PASTE);
}

// ---- CStatic ------------------------------------------------------------------------------------

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("STATIC", text, style, rect, parent, id);
}
// The picture shows only on a static of type SS_BITMAP or SS_ICON. The previous handle is returned
// and, as with the button, ownership stays with the caller.
CBitmap* CStatic::SetBitmap(CBitmap* bitmap) {
    return reinterpret_cast<CBitmap*>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
CBitmap* CStatic::GetBitmap() const {
    return reinterpret_cast<CBitmap*>(const_cast<CStatic*>(this)->SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
}
// The static's counterpart of CButton::OnChildNotify: a WM_DRAWITEM passed back by the parent ends
// in DrawItem, and other messages go to the base class.
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (result)
            *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}
