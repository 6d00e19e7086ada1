// The editor's margins, plain-margins, frame-line and merge commands with a recording view: the dialog's
// values committed through one view call with the colours the view draws with (0xFFRRGGBB; the frame line's
// alpha from its opacity), nothing on Cancel or without an effect, the merge question only when objects
// reach beyond the edges, and the buttons that start them; and the margins road on the page's own view.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/AppSettings.h"
#include "editor/FrameLineDlg.h"
#include "editor/MarginsDlg.h"
#include "editor/MergeObjectsDlg.h"
#include "editor/SimpleMarginsDlg.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using P = CEditorPage;

// Prints a colour as eight hex digits, alpha first, padded with zeros so that a low alpha stays
// visible: 0x0A102030 gives "0A102030". Sixteen characters hold the digits and the terminator.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

// The recording view with a picture for the dialogs' previews and the decoration calls recorded.
class DecorateView : public RecordingView {
public:
    // What GetImage() hands out. SetImage() doesn't write to it, so it keeps the size OpenFake()
    // gave it however many previews the page sends.
    CImageBuffer picture;
    // The four values each copied out unchanged by the getters below; the merge test sets them to
    // stage objects that reach past an edge.
    int overhang[4] = {};
    int allowance[4] = {};

    const CImageBuffer& GetImage() const override { return picture; }
    // Records only the size, which is enough to tell a 35x21 preview from the 20x10 picture being
    // put back.
    void SetImage(const CImageBuffer& shown) override {
        calls.push_back("SetImage(" + std::to_string(shown.GetWidth()) + "x" +
                        std::to_string(shown.GetHeight()) + ")");
    }
    // The margins are written in RECT order: left, top, right, bottom. The finished image arrives
    // as an rvalue, and only its size goes into the text, so an expected string also checks the
    // dimensions the page worked out.
    bool AddMargins(const RECT& m, int lineWidth, std::uint32_t argb1, int radius, std::uint32_t argb2,
                    CImageBuffer&& result) override {
        calls.push_back("AddMargins(" + std::to_string(m.left) + "," + std::to_string(m.top) + "," +
                        std::to_string(m.right) + "," + std::to_string(m.bottom) + "," +
                        std::to_string(lineWidth) + "," + Hex(argb1) + "," + std::to_string(radius) + "," +
                        Hex(argb2) + ") result " + std::to_string(result.GetWidth()) + "x" +
                        std::to_string(result.GetHeight()));
        return true;
    }
    bool DrawFrameLine(int width, int distance, int cornerX, int cornerY, std::uint32_t argb,
                       const float* pattern, int patternLength, CImageBuffer&& result) override {
        std::string dashes;
        // Dash lengths are cut to whole numbers and joined with spaces. A pattern length of 0
        // leaves the brackets empty.
        for (int i = 0; i < patternLength; ++i)
            dashes += (i ? " " : "") + std::to_string(static_cast<int>(pattern[i]));
        calls.push_back("DrawFrameLine(" + std::to_string(width) + "," + std::to_string(distance) + "," +
                        std::to_string(cornerX) + "," + std::to_string(cornerY) + "," + Hex(argb) + ",[" +
                        dashes + "]) result " + std::to_string(result.GetWidth()) + "x" +
                        std::to_string(result.GetHeight()));
        return true;
    }
    void MergeObjects(bool grow, std::uint32_t argb) override {
        calls.push_back(std::string("MergeObjects(") + (grow ? "1" : "0") + "," + Hex(argb) + ")");
    }
    void GetObjectOverhang(int out[4]) const override { std::copy(overhang, overhang + 4, out); }
    void GetOverhangAllowance(int out[4]) const override { std::copy(allowance, allowance + 4, out); }

    // The calls that start with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> found;
        // rfind() with position 0 can match only at the very start, so a call that merely contains
        // the prefix further on is not picked up.
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }
};

// Tests set the settings first, then call OpenFake(), then start a command through Run() or their
// own modal hook, and last compare the recorded call texts. The settings come first so that they
// are already in place when a dialog reads them.
class EditorDecorateTest : public EditorPageTest {
protected:
    void OpenFake() {
        page = std::make_unique<CEditorPage>(nullptr, [this] {
            // The raw pointers are taken before the unique_ptr is moved out; afterwards `made` is
            // empty. The page side owns the view, so both pointers hold only as long as this page
            // does.
            auto made = std::make_unique<DecorateView>();
            decorateView = made.get();
            view = made.get();
            return std::unique_ptr<CImageView>(std::move(made));
        });
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        Resize(1100, 700);
        // The view reports a picture of the same size as the one it hands out. Refresh() has to
        // follow so that the page sees it, and the log is cleared last so that a test finds only
        // the calls its own command made.
        view->hasImage = true;
        view->imageSize = CSize(20, 10);
        decorateView->picture = CImageBuffer(20, 10);
        decorateView->picture.Fill(0xFF808080);
        page->Refresh();
        view->calls.clear();
    }
    // Sends the button's click notification straight to the page. SendMessage returns after the
    // handler has finished, modal dialog included, so results can be checked on the next line.
    void Press(int id) {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(id)));
    }
    // Runs `command` with the dialog it opens driven by `drive` (the dialog as a CDialog).
    template <class Dialog>
    void Run(const std::function<void()>& command, const std::function<void(Dialog&)>& drive) {
        // The hook lives until Run() returns, so it covers everything the command opens. Requests
        // other than dialogs get the normal answer.
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            // Accepts classes derived from Dialog too; Run<CMarginsDlg> therefore also serves
            // CSimpleMarginsDlg. A dialog of another type fails the expectation and is cancelled,
            // so the command can still end.
            auto* dialog = dynamic_cast<Dialog*>(request.window);
            EXPECT_NE(dialog, nullptr);
            ++dialogs;
            if (!dialog)
                return ModalAnswer::Answer(IDCANCEL);
            // `dialog` is captured by value because it is a local of this hook call, which may be
            // over when the driver runs. `drive` belongs to Run(), which is still on the stack.
            return ModalAnswer::Driven([&, dialog] { drive(*dialog); });
        });
        command();
    }
    // The same object as `view`, typed so that tests can reach the picture, the overhang values
    // and Calls().
    DecorateView* decorateView = nullptr;
    // Counts dialogs across calls; tests that loop over cases reset it for each case.
    int dialogs = 0;
};

// Empties the edit before typing, so the result is exactly `text` and not a mix with the value the
// dialog loaded.
void Retype(CWnd* edit, const std::string& text) {
    edit->SetFocus();
    edit->SetWindowText("");
    wintest::TypeText(edit, text);
}

TEST_F(EditorDecorateTest, MarginsCommitTheTypedValuesAfterThePictureIsBack) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->MarginColor = RGB(0x11, 0x22, 0x33);
    settings->MarginLineColor = RGB(0x44, 0x55, 0x66);
    // With uniform margins off the four separate edits count; the other tests turn it on and type
    // into singleEdit instead.
    settings->MarginUniform = false;
    OpenFake();
    Run<CMarginsDlg>([&] { Press(P::kHomeButton2Id); },
                     [](CMarginsDlg& dialog) {
                         // Each field gets a different number, so two swapped values would show in
                         // the recorded call.
                         Retype(&dialog.topEdit, "5");
                         Retype(&dialog.bottomEdit, "6");
                         Retype(&dialog.leftEdit, "7");
                         Retype(&dialog.rightEdit, "8");
                         Retype(&dialog.lineWidthEdit, "2");
                         Retype(&dialog.radiusEdit, "3");
                         wintest::Click(dialog.GetDlgItem(IDOK));
                     });
    // Typed as top 5, bottom 6, left 7, right 8, the margins come out in RECT order as 7,5,8,6.
    // The result is 20+7+8 = 35 wide and 10+5+6 = 21 high; the line width of 2 adds nothing to the
    // size.
    EXPECT_EQ(decorateView->Calls("AddMargins"),
              (std::vector<std::string>{"AddMargins(7,5,8,6,2,FF112233,3,FF445566) result 35x21"}));
    ASSERT_GE(view->calls.size(), 2u);
    const auto commit =
        std::find(view->calls.begin(), view->calls.end(), decorateView->Calls("AddMargins")[0]);
    // Looking at the call before the commit is valid only if the commit isn't the first entry.
    ASSERT_NE(commit, view->calls.begin());
    EXPECT_EQ(*(commit - 1), "SetImage(20x10)") << "the view has its picture back before the commit";
    // 5 was typed only for the top margin, so this also shows which setting that edit is stored
    // in.
    EXPECT_EQ(settings->MarginValue2, 5) << "the editor's dialog keeps its values";
    EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
}

// Covers the ways a command can end without a commit. Each row names the dialog's button, the
// number typed, the button that ends it and the view call that must be absent.
TEST_F(EditorDecorateTest, CancelOrNoEffectCommitsNothing) {
    const struct Case {
        const char* name;
        int button;  // 0: the plain-margins command, which no button starts
        const char* typed;
        int end;
        const char* call;
    } cases[] = {
        {"margins cancelled", P::kHomeButton2Id, "9", IDCANCEL, "AddMargins"},
        {"margins without an effect", P::kHomeButton2Id, "0", IDOK, "AddMargins"},
        {"plain margins cancelled", 0, "9", IDCANCEL, "AddMargins"},
        {"plain margins all 0", 0, "0", IDOK, "AddMargins"},
        {"frame line cancelled", P::kHomeButton3Id, "4", IDCANCEL, "DrawFrameLine"},
    };
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Both margin dialogs then read singleEdit. Line width and radius are 0 as well, so typing 0
    // leaves the margins dialog with nothing at all to draw.
    settings->MarginUniform = settings->Dialog302Flag = true;
    settings->MarginLineWidth = settings->MarginRadius = 0;
    OpenFake();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->calls.clear();
        dialogs = 0;
        const auto command = [&] { c.button ? Press(c.button) : page->OnSimpleMargins(); };
        if (c.button == P::kHomeButton3Id) {
            Run<CFrameLineDlg>(command, [&](CFrameLineDlg& dialog) {
                Retype(&dialog.widthEdit, c.typed);
                wintest::Click(dialog.GetDlgItem(c.end));
            });
        } else {
            // The plain-margins rows come through here too, since their dialog derives from
            // CMarginsDlg.
            Run<CMarginsDlg>(command, [&](CMarginsDlg& dialog) {
                Retype(&dialog.singleEdit, c.typed);
                wintest::Click(dialog.GetDlgItem(c.end));
            });
        }
        // Proves that the dialog really opened; without this, a command that did nothing would
        // pass the empty-call check below.
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(decorateView->Calls(c.call).empty());
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
}

TEST_F(EditorDecorateTest, PlainMarginsCommitOneColourWithoutLineOrCorners) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->Dialog302Color = RGB(0xAA, 0xBB, 0xCC);
    settings->Dialog302Flag = true;
    // Deliberately not 0: the commit must still carry line width 0 and radius 0, which shows that
    // the plain dialog ignores these two settings.
    settings->MarginLineWidth = 5;
    settings->MarginRadius = 5;
    OpenFake();
    Run<CMarginsDlg>([&] { page->OnSimpleMargins(); },
                     [](CMarginsDlg& dialog) {
                         EXPECT_NE(dynamic_cast<CSimpleMarginsDlg*>(&dialog), nullptr);
                         Retype(&dialog.singleEdit, "4");
                         wintest::Click(dialog.GetDlgItem(IDOK));
                     });
    // 4 on every side gives 20+8 = 28 by 10+8 = 18. The line colour is opaque white, though with a
    // width of 0 no line is asked for.
    EXPECT_EQ(decorateView->Calls("AddMargins"),
              (std::vector<std::string>{"AddMargins(4,4,4,4,0,FFAABBCC,0,FFFFFFFF) result 28x18"}));
}

// The margins button's main part opens the margins dialog; its drop-down part offers both dialogs.
TEST_F(EditorDecorateTest, TheMarginsDropDownOffersTheMarginsAndThePlainMargins) {
    struct Case {
        const char* name;
        bool dropDown;
        int menuAnswer;  // the item chosen; 0 dismisses the menu
        int menus, dialogs;
        bool plain;
    };
    const Case cases[] = {
        {"main part", false, 0, 0, 1, false},
        {"margins item", true, 1, 1, 1, false},
        {"plain margins item", true, 2, 1, 1, true},
        {"menu dismissed", true, 0, 1, 0, false},
    };
    OpenFake();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int menus = 0;
        dialogs = 0;
        bool plain = false;
        // One hook answers both stages: the popup menu gets the row's item, and a dialog that
        // follows is noted by type and cancelled. Run() isn't used because a dismissed menu opens
        // no dialog.
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::PopupMenu) {
                ++menus;
                return ModalAnswer::Answer(c.menuAnswer);
            }
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            ++dialogs;
            plain = dynamic_cast<CSimpleMarginsDlg*>(request.window) != nullptr;
            return ModalAnswer::Answer(IDCANCEL);
        });
        // Sets the state a press on the arrow part would leave, so that the same click
        // notification takes the menu road.
        page->homeButton2.dropDownPressed = c.dropDown;
        Press(P::kHomeButton2Id);
        EXPECT_EQ(menus, c.menus);
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(plain, c.plain);
        // The handler must clear the flag, or the next click on the main part would open the menu
        // again.
        EXPECT_FALSE(page->homeButton2.dropDownPressed);
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
}

TEST_F(EditorDecorateTest, TheFrameLineCarriesItsOpacityAsAlphaAndItsPattern) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->LineStyleColor = RGB(0x10, 0x20, 0x30);
    settings->LineStyleValue1 = 3;
    settings->LineStyleValue2 = 4;
    settings->LineStyleValue3 = 5;
    // An opacity of 128 is 0x80, the leading byte of the 80102030 expected below.
    settings->LineStyleValue4 = 128;
    settings->LineStyleValue5 = 1;
    OpenFake();
    Run<CFrameLineDlg>([&] { Press(P::kHomeButton3Id); },
                       [](CFrameLineDlg& dialog) {
                           // One typed number serves both corner radii, hence 6,6 in the call.
                           Retype(&dialog.cornerEdit, "6");
                           wintest::Click(dialog.GetDlgItem(IDOK));
                       });
    // The expected dashes are built from the dialog's own pattern 1, the one chosen by
    // LineStyleValue5, and formatted just as the view records them.
    std::string dashes;
    for (float dash : CFrameLineDlg::DashPattern(1))
        dashes += (dashes.empty() ? "" : " ") + std::to_string(static_cast<int>(dash));
    // The result keeps the picture's 20x10: a frame line, unlike margins, doesn't enlarge it.
    EXPECT_EQ(decorateView->Calls("DrawFrameLine"),
              (std::vector<std::string>{"DrawFrameLine(3,4,6,6,80102030,[" + dashes + "]) result 20x10"}));
}

TEST_F(EditorDecorateTest, MergeAsksOnlyWhenObjectsReachBeyondTheEdges) {
    // With no overhang there is no question, and the merge keeps the size with opaque white. An
    // overhang of 6 against an allowance of 2 asks and offers a colour. An overhang of 2 against 5
    // still asks, but the colour button is disabled and the stored colour is used. A null `call`
    // means that no merge may happen.
    const struct Case {
        const char* name;
        int overhang[4];
        int allowance[4];
        bool asks;
        bool growEnabled, colourEnabled;
        int choose;  // radio clicked before OK, or IDCANCEL
        const char* call;
        bool storesColour;
    } cases[] = {
        {"nothing beyond the edges",
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         false,
         false,
         false,
         0,
         "MergeObjects(0,FFFFFFFF)",
         false},
        {"beyond the allowance: grow",
         {0, 0, 6, 0},
         {0, 0, 2, 0},
         true,
         true,
         true,
         CMergeObjectsDlg::kGrowId,
         "MergeObjects(1,FF1E140A)",
         true},
        {"beyond the allowance: keep size",
         {3, 0, 0, 0},
         {0, 0, 0, 0},
         true,
         true,
         true,
         CMergeObjectsDlg::kKeepSizeId,
         "MergeObjects(0,FF1E140A)",
         true},
        {"within the allowance",
         {0, 2, 0, 0},
         {0, 5, 0, 0},
         true,
         true,
         false,
         CMergeObjectsDlg::kGrowId,
         "MergeObjects(1,FF010203)",
         false},
        {"cancelled", {0, 0, 0, 9}, {0, 0, 0, 0}, true, true, true, IDCANCEL, nullptr, false},
    };
    CAppSettings* settings = CAppSettings::GetInstance(true);
    OpenFake();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, because a row that ends in OK may have stored the picked colour.
        settings->SaveChoiceColor = RGB(1, 2, 3);
        std::copy(c.overhang, c.overhang + 4, decorateView->overhang);
        std::copy(c.allowance, c.allowance + 4, decorateView->allowance);
        view->calls.clear();
        dialogs = 0;
        // Stay false when no dialog opens, which is what the row without a question expects.
        bool growEnabled = false, colourEnabled = false;
        ScopedModalHook hook([&](const ModalRequest& request) {
            // Clicking the colour button inside the driver raises a second modal request, answered
            // by this same hook. RGB(30, 20, 10) reaches the view as FF1E140A.
            if (request.kind == ModalKind::ColorDialog)
                return ModalAnswer::Answer(IDOK, "", static_cast<INT_PTR>(RGB(30, 20, 10)));
            auto* dialog = dynamic_cast<CMergeObjectsDlg*>(request.window);
            if (request.kind != ModalKind::Dialog || !dialog)
                return ModalAnswer::Normal();
            ++dialogs;
            return ModalAnswer::Driven([&, dialog] {
                // Read while the dialog is open, since its controls can't be asked once it has
                // closed.
                growEnabled = dialog->growRadio.IsWindowEnabled();
                colourEnabled = dialog->colourButton.IsWindowEnabled();
                // The colour is picked before the Cancel branch on purpose: the cancelled row then
                // proves that a picked colour isn't stored without OK.
                if (colourEnabled)
                    wintest::Click(&dialog->colourButton);
                if (c.choose == IDCANCEL) {
                    wintest::Click(dialog->GetDlgItem(IDCANCEL));
                    return;
                }
                wintest::Click(dialog->GetDlgItem(c.choose));
                wintest::Click(dialog->GetDlgItem(IDOK));
            });
        });
        Press(P::kObjectWideId);
        EXPECT_EQ(dialogs, c.asks ? 1 : 0);
        EXPECT_EQ(growEnabled, c.growEnabled);
        EXPECT_EQ(colourEnabled, c.colourEnabled);
        EXPECT_EQ(decorateView->Calls("MergeObjects"),
                  c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(settings->SaveChoiceColor, c.storesColour ? RGB(30, 20, 10) : RGB(1, 2, 3));
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
}

// The page with its own view: the road from the button to the picture, as a person takes it.
TEST_F(EditorDecorateTest, MarginsThroughThePageGrowTheRealPictureOnlyOnOk) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->MarginUniform = true;
    settings->MarginLineWidth = settings->MarginRadius = 0;
    settings->MarginColor = RGB(0, 0, 255);
    // No view factory is passed, so the page makes its own view and real pixels and undo steps can
    // be checked.
    page = std::make_unique<CEditorPage>(nullptr);
    ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
    page->ShowWindow(SW_SHOW);
    Resize(1100, 700);
    page->NewBlankImage(60, 40, RGB(255, 255, 255));
    CImageView& real = *page->viewObject;
    // Asks the view afresh on each call, so it follows previews, commits and undo.
    const auto size = [&] { return CSize(real.GetImage().GetWidth(), real.GetImage().GetHeight()); };
    // Cancel has to come first: it leaves 60x40 and no undo step, the state the OK round starts
    // from.
    for (int end : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(end == IDOK ? "OK" : "Cancel");
        CSize previewed;
        Run<CMarginsDlg>([&] { wintest::Click(page->GetDlgItem(P::kHomeButton2Id)); },
                         [&](CMarginsDlg& dialog) {
                             Retype(&dialog.singleEdit, "10");
                             // Taken while the dialog is still open, to show that the view already
                             // displays the preview: 60+2*10 = 80 by 40+2*10 = 60, whichever
                             // button ends it.
                             previewed = size();
                             wintest::Click(dialog.GetDlgItem(end));
                         });
        EXPECT_EQ(previewed, CSize(80, 60));
        EXPECT_EQ(size(), end == IDOK ? CSize(80, 60) : CSize(60, 40));
        EXPECT_EQ(real.CanUndo(), end == IDOK);
    }
    // RGB(0, 0, 255) must come out as blue, 0xFF0000FF; swapped channels would give red. With
    // margins of 10, pixel (10, 10) is the old picture's top left corner and still white.
    EXPECT_EQ(real.GetImage().GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(real.GetImage().GetPixel(10, 10), 0xFFFFFFFFu);
    real.Undo(0);
    EXPECT_EQ(size(), CSize(60, 40));
    // A single undo brings back 60x40 and empties the history, so neither the previews nor the
    // cancelled round left a step behind.
    EXPECT_FALSE(real.CanUndo()) << "one step";
}

TEST_F(EditorDecorateTest, TheButtonsFollowThePictureAndTheObjects) {
    OpenFake();
    view->hasImage = false;
    // The merge button follows this flag; the margins and frame-line buttons need only a picture.
    // Refresh() is called after each change because that is when the page updates its buttons.
    view->objectCommand9 = false;
    page->Refresh();
    EXPECT_FALSE(Enabled(P::kHomeButton2Id));
    EXPECT_FALSE(Enabled(P::kHomeButton3Id));
    EXPECT_FALSE(Enabled(P::kObjectWideId));
    view->hasImage = true;
    page->Refresh();
    EXPECT_TRUE(Enabled(P::kHomeButton2Id));
    EXPECT_TRUE(Enabled(P::kHomeButton3Id));
    EXPECT_FALSE(Enabled(P::kObjectWideId)) << "no objects to merge";
    view->objectCommand9 = true;
    page->Refresh();
    EXPECT_TRUE(Enabled(P::kObjectWideId));
}

}  // namespace
