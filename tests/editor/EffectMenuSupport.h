// The filter and adjust menus' tests: a recording view that also records the commits and one-click effects
// (each as its name, its values and the size of the picture handed over), a reader of a popup menu's
// layout, and a fixture that answers the menu and drives the dialog the chosen entry opens.
#pragma once

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <typeinfo>

#include "effects/SliderFilterDlg.h"
#include "platform/window/Input.h"
#include "platform/window/Menu.h"
#include "tests/editor/EditorTestSupport.h"

// Replaces the picture-changing calls of the view with text records, so a test can compare what a
// dialog or menu entry handed over without running the change. The records go into the same list
// as those of the base class, in the order the calls came.
class EffectsView : public RecordingView {
public:
    // The fixture fills this before use. GetImage returns a reference to it, so it has to live as
    // long as the view.
    CImageBuffer picture;

    const CImageBuffer& GetImage() const override { return picture; }
    // Ignores the new picture, so the source stays as the fixture prepared it.
    void SetImage(const CImageBuffer&) override {}

    // Writes the name, the values in brackets and, if a picture is given, its size. For example,
    // CommitFilter12 with 2.5, 1 and a 20 by 10 picture becomes "CommitFilter12(2.5,1) 20x10".
    // Without values the brackets stay empty.
    bool Record(const std::string& name, const std::vector<double>& values, const CImageBuffer* image) {
        std::string call = name + "(";
        for (std::size_t i = 0; i < values.size(); ++i) {
            char text[32];
            // %g keeps six significant digits and drops trailing zeros, so a float 0.1 reads "0.1"
            // despite its rounding error. Larger whole numbers, from seven digits on, would lose
            // digits.
            std::snprintf(text, sizeof text, "%s%g", i ? "," : "", values[i]);
            call += text;
        }
        call += ")";
        // A null picture means that the call hands none over, and the size is left out.
        if (image)
            call += " " + std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight());
        calls.push_back(call);
        // Tells the caller that the change succeeded, so it goes on as after a real commit.
        return true;
    }
    bool CommitFilter11(float a, CImageBuffer&& r) override { return Record("CommitFilter11", {a}, &r); }
    // Whole numbers need the cast, because a braced list of doubles does not accept a narrowing
    // int. A float widens without one. The picture is just measured, never moved from, so the
    // caller's buffer keeps its content.
    bool CommitFilter12(float a, int m, CImageBuffer&& r) override {
        return Record("CommitFilter12", {a, double(m)}, &r);
    }
    bool CommitFilter32(int v, CImageBuffer&& r) override {
        return Record("CommitFilter32", {double(v)}, &r);
    }
    bool CommitFilter33(int v, CImageBuffer&& r) override {
        return Record("CommitFilter33", {double(v)}, &r);
    }
    bool CommitFilter34(int v, CImageBuffer&& r) override {
        return Record("CommitFilter34", {double(v)}, &r);
    }
    bool CommitFilter35(CImageBuffer&& r) override { return Record("CommitFilter35", {}, &r); }
    bool CommitFilter37(int v, CImageBuffer&& r) override {
        return Record("CommitFilter37", {double(v)}, &r);
    }
    bool CommitFilter38(int v, CImageBuffer&& r) override {
        return Record("CommitFilter38", {double(v)}, &r);
    }
    bool CommitFilter39(int v, int k, CImageBuffer&& r) override {
        return Record("CommitFilter39", {double(v), double(k)}, &r);
    }
    bool CommitFilter40(int v, CImageBuffer&& r) override {
        return Record("CommitFilter40", {double(v)}, &r);
    }
    bool CommitFilter42(CImageBuffer&& r) override { return Record("CommitFilter42", {}, &r); }
    bool CommitFilter49(int v, CImageBuffer&& r) override {
        return Record("CommitFilter49", {double(v)}, &r);
    }
    bool CommitFilter50(int v, CImageBuffer&& r) override {
        return Record("CommitFilter50", {double(v)}, &r);
    }
    bool CommitFilter52(int a, int b, CImageBuffer&& r) override {
        return Record("CommitFilter52", {double(a), double(b)}, &r);
    }
    // Flags are recorded as 1 or 0, so true with 7 starts as "CommitFilter53(1,7)".
    bool CommitFilter53(bool row, int v, CImageBuffer&& r) override {
        return Record("CommitFilter53", {row ? 1.0 : 0.0, double(v)}, &r);
    }
    bool CommitFilter57(int v, CImageBuffer&& r) override {
        return Record("CommitFilter57", {double(v)}, &r);
    }
    bool CommitFilter58(int m, int f, float a, CImageBuffer&& r) override {
        return Record("CommitFilter58", {double(m), double(f), a}, &r);
    }
    bool CommitFilter60(int v, CImageBuffer&& r) override {
        return Record("CommitFilter60", {double(v)}, &r);
    }
    bool CommitFilter61(int v, CImageBuffer&& r) override {
        return Record("CommitFilter61", {double(v)}, &r);
    }
    bool CommitFilter62(int a, int b, CImageBuffer&& r) override {
        return Record("CommitFilter62", {double(a), double(b)}, &r);
    }
    bool ApplyEffectPreset(int variant, int group, CImageBuffer&& r) override {
        return Record("ApplyEffectPreset", {double(variant), double(group)}, &r);
    }
    // The group comes first here, while ApplyEffectPreset takes the variant first. The records
    // keep each method's own order, so expected texts must follow it too.
    bool ApplyFilter64(int group, int variant) override {
        return Record("ApplyFilter64", {double(group), double(variant)}, nullptr);
    }
    bool ApplyAdjustVariant(int variant) override {
        return Record("ApplyAdjustVariant", {double(variant)}, nullptr);
    }
    bool ApplyGroupedAdjust(int group, int strength, bool second) override {
        return Record("ApplyGroupedAdjust", {double(group), double(strength), second ? 1.0 : 0.0}, nullptr);
    }
    bool ApplyAdjust133() override { return Record("ApplyAdjust133", {}, nullptr); }
    bool ApplyAdjust134() override { return Record("ApplyAdjust134", {}, nullptr); }
    bool ApplyAdjust135() override { return Record("ApplyAdjust135", {}, nullptr); }
    bool PictureCommand5() override { return Record("PictureCommand5", {}, nullptr); }
    bool ApplyLevelEffectA(float s) override { return Record("ApplyLevelEffectA", {s}, nullptr); }
    bool ApplyLevelEffectB(float s) override { return Record("ApplyLevelEffectB", {s}, nullptr); }
    // The picture passed here is left out of the record, so no size follows the values.
    bool ApplyAmountEffect(int amount, bool first, CImageBuffer&) override {
        return Record("ApplyAmountEffect", {double(amount), first ? 1.0 : 0.0}, nullptr);
    }
    bool QuickAdjustA(int b, int c) override {
        return Record("QuickAdjustA", {double(b), double(c)}, nullptr);
    }
    bool QuickAdjustB(int b, int c) override {
        return Record("QuickAdjustB", {double(b), double(c)}, nullptr);
    }
    // Keeps just the file name, so the expected text does not depend on the folder: "a/b/leaf.png"
    // gives "ApplyPictureFile[leaf.png]". Without a slash, find_last_of returns npos, npos + 1
    // wraps to 0 and the whole path is kept.
    bool ApplyPictureFile(const std::string& path, int opacity, int mode, CImageBuffer&& r) override {
        const std::size_t slash = path.find_last_of('/');
        return Record("ApplyPictureFile[" + path.substr(slash + 1) + "]", {double(opacity), double(mode)},
                      &r);
    }
    bool ApplyJobResult1(CImageBuffer&& image) override { return Record("ApplyJobResult1", {}, &image); }
    bool ApplyJobResult8(int reserved, CImageBuffer&& image) override {
        return Record("ApplyJobResult8", {double(reserved)}, &image);
    }
    bool CommitRotated(float angle, CImageBuffer&& turned) override {
        return Record("CommitRotated", {angle}, &turned);
    }
    // ---- The tone, curves, tint and colour commits
    bool CommitToneAdjust(bool mode, int a1, int a2, int a3, double f1, double f2, int p1, int p2, int s1,
                          int s2, int s3, int s4, CImageBuffer&& r) override {
        return Record("CommitToneAdjust",
                      {mode ? 1.0 : 0.0, double(a1), double(a2), double(a3), f1, f2, double(p1), double(p2),
                       double(s1), double(s2), double(s3), double(s4)},
                      &r);
    }
    bool CommitHueTint(int hue, int saturation, float strength, int mode, CImageBuffer&& r) override {
        return Record("CommitHueTint", {double(hue), double(saturation), strength, double(mode)}, &r);
    }
    bool ShiftChannels(int s1, int s2, int s3, CImageBuffer&& r) override {
        return Record("ShiftChannels", {double(s1), double(s2), double(s3)}, &r);
    }
    bool ApplyCurves(CImageBuffer&& r) override { return Record("ApplyCurves", {}, &r); }
    bool CommitChannelOffset(int o1, int o2, int o3, CImageBuffer&& r) override {
        return Record("CommitChannelOffset", {double(o1), double(o2), double(o3)}, &r);
    }
    bool CommitFactor(double factor, CImageBuffer&& r) override { return Record("CommitFactor", {factor}, &r); }
    // The colour goes into the name as eight hex digits, because %g would round it: 0xFF808080
    // would read 4.28661e+09.
    bool ApplyEffect266(int level, std::uint32_t argb, CImageBuffer&& r) override {
        char colour[16];
        std::snprintf(colour, sizeof colour, "%08X", argb);
        return Record(std::string("ApplyEffect266[") + colour + "]", {double(level)}, &r);
    }

    // ---- The preset, region, point, choice, colour, overlay and option commits
    static std::string Hex(std::uint32_t argb) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "[%08X]", argb);
        return colour;
    }
    bool CommitPresetFilter(CImageBuffer&& r) override { return Record("CommitPresetFilter", {}, &r); }
    bool CommitFilter7(float cx, float cy, float a, float b, int reserved, CImageBuffer&& r) override {
        return Record("CommitFilter7", {cx, cy, a, b, double(reserved)}, &r);
    }
    bool CommitFilter8(int mode, std::uint32_t argb, float amount, int width, CImageBuffer&& r) override {
        return Record("CommitFilter8" + Hex(argb), {double(mode), amount, double(width)}, &r);
    }
    bool CommitFilter9(CImageBuffer&& r) override { return Record("CommitFilter9", {}, &r); }
    bool ApplyEffectList(int variant, int parameter, CImageBuffer&& r) override {
        return Record("ApplyEffectList", {double(variant), double(parameter)}, &r);
    }
    bool CommitFilter41(int s1, int s2, int a, int b, CImageBuffer&& r) override {
        return Record("CommitFilter41", {double(s1), double(s2), double(a), double(b)}, &r);
    }
    bool CommitFilter45(int s, int a, int b, CImageBuffer&& r) override {
        return Record("CommitFilter45", {double(s), double(a), double(b)}, &r);
    }
    bool CommitFilter46(CImageBuffer&& r) override { return Record("CommitFilter46", {}, &r); }
    bool CommitFilter55(int mode, float amount, std::uint32_t argb, CImageBuffer&& r) override {
        return Record("CommitFilter55" + Hex(argb), {double(mode), amount}, &r);
    }
    // The second value comes before the first in this signature, and the record follows the
    // signature, not the numbering. The choice comes last, after the colour has gone into the
    // name.
    bool CommitFilter56(int v2, int v1, int v3, int v4, std::uint32_t argb, int choice,
                        CImageBuffer&& r) override {
        return Record("CommitFilter56" + Hex(argb),
                      {double(v2), double(v1), double(v3), double(v4), double(choice)}, &r);
    }
    bool CommitFilter59(int v, int choice, CImageBuffer&& r) override {
        return Record("CommitFilter59", {double(v), double(choice)}, &r);
    }
    bool CommitFilter70(float v1, float v2, float v3, std::uint32_t argb, CImageBuffer&& r) override {
        return Record("CommitFilter70" + Hex(argb), {v1, v2, v3}, &r);
    }
    bool CommitOverlay(CImageBuffer&& r) override { return Record("CommitOverlay", {}, &r); }
    // The options vary in number, so they follow the two fixed values. Options 1 and 0 with value
    // 5 and flag 1 begin as "CommitFilter74(5,1,1,0)".
    bool CommitFilter74(const std::vector<int>& options, int value, int flag, CImageBuffer&& r) override {
        std::vector<double> values = {double(value), double(flag)};
        for (int option : options)
            values.push_back(option);
        return Record("CommitFilter74", values, &r);
    }
    bool ApplyFilter74Preset(int index) override {
        return Record("ApplyFilter74Preset", {double(index)}, nullptr);
    }
    bool ApplyEffect336(float first, float second, CImageBuffer&& r) override {
        return Record("ApplyEffect336", {first, second}, &r);
    }
    bool ApplyEffect338(int type, int value, float strength, int amount, CImageBuffer&& r) override {
        return Record("ApplyEffect338", {double(type), double(value), strength, double(amount)}, &r);
    }

    // The calls that are commits or effects (the page's refresh queries left out).
    std::vector<std::string> Changes() const {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.rfind("Commit", 0) == 0 || call.rfind("Apply", 0) == 0 || call.rfind("Quick", 0) == 0 ||
                call.rfind("PictureCommand", 0) == 0 || call.rfind("ShiftChannels", 0) == 0)
                found.push_back(call);
        return found;
    }
};

// A popup menu as text: ids, "|" for a separator, "[Title: ...]" for a submenu.
inline std::string DescribeMenu(HMENU menu) {
    std::string text;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (!text.empty())
            text += " ";
        // Submenus have to be tested first. On Windows, the state of a submenu item carries its
        // item count in the high byte, so eight entries would look like MF_SEPARATOR, and
        // GetMenuItemID gives -1 for it.
        if (HMENU sub = GetSubMenu(menu, i)) {
            char title[128] = {};
            // Read by position, since a submenu entry has no command id to look it up by. The
            // zeroed buffer leaves the title empty if nothing is copied.
            GetMenuString(menu, i, title, sizeof title, MF_BYPOSITION);
            text += std::string("[") + title + ": " + DescribeMenu(sub) + "]";
        } else if (GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR) {
            text += "|";
        } else {
            text += std::to_string(GetMenuItemID(menu, i));
        }
    }
    return text;
}

// The caption of the item with that id anywhere in the menu; empty when there is none.
inline std::string MenuCaption(HMENU menu, UINT id) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            const std::string found = MenuCaption(sub, id);
            if (!found.empty())
                return found;
        } else if (GetMenuItemID(menu, i) == id) {
            char text[256] = {};
            GetMenuString(menu, i, text, sizeof text, MF_BYPOSITION);
            return text;
        }
    }
    return {};
}

// A test calls OpenEffects once, then Choose for each menu entry, and compares the view's records
// with the expected ones. Choose also leaves the menu's layout, the chosen caption and the
// dialog's type in the members below.
class EffectMenuTest : public EditorPageTest {
protected:
    void OpenEffects() {
        // Both pointers refer to the same object: one gives access to the effect records and the
        // picture, the other serves the helpers of the base fixture. The page owns the object.
        page = std::make_unique<CEditorPage>(nullptr, [this] {
            auto made = std::make_unique<EffectsView>();
            effects = made.get();
            view = made.get();
            return std::unique_ptr<CImageView>(std::move(made));
        });
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        Resize(1100, 700);
        // The view needs its picture before the refresh below, so that the page updates itself for
        // a loaded picture. The size given here matches the buffer's, 20 by 10.
        view->hasImage = true;
        view->imageSize = CSize(20, 10);
        effects->picture = CImageBuffer(20, 10);
        effects->picture.Fill(0xFF808080);
        page->Refresh();
        // Opening and refreshing also make calls on the view. They are dropped, so a test starts
        // with an empty list.
        view->calls.clear();
    }
    void Press(int id) {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(id)));
    }
    // Presses the button, reads the menu it shows into `layout` and chooses `answer`; a dialog that opens is
    // handed to `drive` (null: cancelled), and its type kept in `dialogType`.
    void Choose(int button, int answer, const std::function<void(CDialog&)>& drive = {}) {
        // Reset first, so that null afterwards means no dialog opened in this call, not that an
        // earlier type was kept.
        dialogType = nullptr;
        // Serves both steps of one press: first the popup menu, then the dialog that the chosen
        // entry may open. Both run inside Press, so the hook and everything it captures by
        // reference are still alive.
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::PopupMenu) {
                HMENU menu = static_cast<HMENU>(const_cast<void*>(request.object));
                layout = DescribeMenu(menu);
                captions.clear();
                // An answer of 0 closes the menu without a choice, and the caption then stays
                // empty.
                if (answer)
                    captions = MenuCaption(menu, answer);
                return ModalAnswer::Answer(answer);
            }
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            // Dereferencing the pointer gives the type of the actual dialog, not of its base
            // class. Type information lives until the program ends, so the pointer stays valid
            // after the dialog is gone.
            dialogType = &typeid(*request.window);
            auto* dialog = dynamic_cast<CDialog*>(request.window);
            // A window that is not a CDialog is cancelled as well, since there is nothing to hand
            // to the driver.
            if (!drive || !dialog)
                return ModalAnswer::Answer(IDCANCEL);
            // The dialog pointer is copied because it is local to this handler, which returns
            // before the driver runs. The driver itself belongs to Choose and can be captured by
            // reference.
            return ModalAnswer::Driven([&, dialog] { drive(*dialog); });
        });
        Press(button);
    }

    // Not owned, and null until OpenEffects has run. It is valid as long as the page that holds
    // the view.
    EffectsView* effects = nullptr;
    std::string layout;
    std::string captions;
    const std::type_info* dialogType = nullptr;
};

// Hovers the item at `position` of the open `menu` (a submenu item opens its submenu), then saves the host
// and every menu at their places on the screen, in the order they stack, as `path`. Returns the number of
// menus shown; `saved` tells whether the file was written.
inline int HoverAndShootMenus(HMENU menu, UINT position, const std::string& path, bool& saved) {
    saved = false;
    RECT r{};
    if (!GetMenuItemRect(nullptr, menu, position, &r))
        return 0;
    CWnd* window = GetMenuWindow(menu);
    if (!window)
        return 0;
    // Aims at the middle of the item. The rectangle is in screen coordinates and the mouse helper
    // takes the window's own, so the point is converted first.
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    window->ScreenToClient(&p);
    wintest::MouseMove(window, p);
    // Lets the hover take effect, so that an opened submenu is already visible when the windows
    // are collected.
    wintest::RunUntilIdle();
    QRect area;
    std::vector<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) {
            shown.push_back(widget);
            area |= widget->geometry();
        }
    // The image covers the rectangle around all visible windows. A new QImage has undefined
    // content, so the gaps between the windows are filled with grey.
    QImage screen(area.size(), QImage::Format_ARGB32);
    screen.fill(Qt::darkGray);
    QPainter painter(&screen);
    // Larger windows are painted first, so the host lies below its menus. Windows of equal area
    // keep their listed order.
    std::stable_sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) {
        return a->width() * a->height() > b->width() * b->height();
    });
    // Moves each window from screen to image coordinates: with the area starting at (100, 80), a
    // menu at (150, 120) is drawn at (50, 40).
    for (QWidget* widget : shown)
        painter.drawPixmap(widget->geometry().topLeft() - area.topLeft(), widget->grab());
    painter.end();
    saved = screen.save(QString::fromStdString(path));
    // The host is among the windows shown, so one is taken off to count the menus.
    return int(shown.size()) - 1;
}

// Pumps the messages until the dialog's preview job, if any, has ended and its done message was handled
// (the dialog's buttons are disabled meanwhile).
inline void WaitForPreview(CSliderFilterDlg& dialog) {
    // The limit of five seconds keeps a job that never ends from hanging the test run. The
    // function then returns without reporting it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (dialog.jobRunner.IsRunning() && std::chrono::steady_clock::now() < until)
        wintest::RunUntilIdle();
    // Runs once more after the loop, because the job may stop before its done message has been
    // handled. It also handles waiting messages when no job was running.
    wintest::RunUntilIdle();
}

// Clicks the button once the dialog takes input, then waits for the job an OK may start.
inline void ClickAndWait(CSliderFilterDlg& dialog, int button) {
    WaitForPreview(dialog);
    wintest::Click(dialog.GetDlgItem(button));
    WaitForPreview(dialog);
}

// Clears the old text first, so the typed text replaces it instead of adding to it. The new text
// goes in as key input, which takes the path of a real user's typing.
inline void TypeInto(CWnd* edit, const std::string& text) {
    edit->SetFocus();
    edit->SetWindowText("");
    wintest::TypeText(edit, text);
}
