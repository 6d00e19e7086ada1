// The rich-text dialog on the offscreen platform: typing and formatting a selection, the toolbar that follows
// the selection, the size rule, alignment, the background colours and what OK and Cancel keep; from the page,
// a new rich-text object added once on OK and a selected one changed once; and a screenshot.
#include "tests/editor/EditorTestSupport.h"

#include <filesystem>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>

#include "common/WindowText.h"
#include "editor/ObjectDefaults.h"
#include "editor/RichTextDlg.h"
#include "services/RichTextRtf.h"

namespace {

using D = CRichTextDlg;

// Every run as "(B text:size)" (bold) or "(- text:size)", neighbours alike joined, each paragraph's alignment
// as [l], [c] or [r].
std::string Runs(const std::string& rtf) {
    // The RTF is read back into a document, so tests compare text and formatting and don't depend
    // on how the writer words its control codes.
    QTextDocument document;
    RichTextRtf::ReadRtf(rtf, document);
    std::string out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The mask drops the vertical flags. Whatever is neither centred nor right, justified text
        // included, counts as [l].
        const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        out += (a & Qt::AlignHCenter) ? "[c]" : (a & Qt::AlignRight) ? "[r]" : "[l]";
        // The key is the two-character weight mark followed by the size, such as "B 20". Flushing
        // splits it again, so the text "bold" under that key is written as "(B bold:20)".
        std::string key, text;
        auto flush = [&] {
            // The key is empty before the first run of a paragraph, so nothing is written then and
            // an empty paragraph leaves just its alignment.
            if (!key.empty())
                out += "(" + key.substr(0, 2) + text + ":" + key.substr(2) + ")";
            text.clear();
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Only weight and size make up the key, with the size cut to whole points. A run that
            // differs in font, colour or underline alone is joined to its neighbour, so such
            // formats have to be checked on the document itself.
            const std::string now = std::string(f.fontWeight() > QFont::Normal ? "B " : "- ") +
                                    std::to_string(int(f.fontPointSize()));
            if (now != key) {
                flush();
                key = now;
            }
            text += it.fragment().text().toStdString();
        }
        // The last run has no later change that would write it out.
        flush();
    }
    return out;
}

// A record that can't be parsed fails the test without stopping it, so the comparison that follows
// may report a second failure.
std::string RtfOf(const std::string& record) {
    RichTextRecord r;
    EXPECT_TRUE(ParseRichTextRecord(record, r)) << record;
    return r.richText;
}

// The 3 and 0.5 are values the dialog doesn't edit; they are there so that a test can check that
// they come back unchanged.
std::string Record(const std::string& rtf) {
    return BuildRichTextRecord(RichTextRecord{rtf, 3, 0.5f});
}

// Selects characters from..to of the edit's plain text.
void Select(D& dialog, int from, int to) {
    // Positions count characters from 0, and a paragraph end takes one. Equal ends place a bare
    // caret. The idle run at the end lets the toolbar catch up with the new selection before a
    // test looks at it.
    QTextEdit* edit = dialog.richEdit.Editor();
    QTextCursor cursor(edit->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    wintest::RunUntilIdle();
}

// Selects the whole text, so typing replaces it.
void SelectAll(D& dialog) {
    QTextEdit* edit = dialog.richEdit.Editor();
    QTextCursor cursor(edit->document());
    cursor.select(QTextCursor::Document);
    edit->setTextCursor(cursor);
    wintest::RunUntilIdle();
}

// RTF sizes are half points, so \fs40 is 20 points. In the plain text "plain" is 0 to 5, "bold" 6
// to 10 and "second" 11 to 17; the tests below select by these positions. The closing \par ends
// the second paragraph and does not add a third.
const std::string kTwoWords =
    "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs40 plain {\\b bold}\\par second\\par}";

class RichTextDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override {
        // A fixed screen with a work area 40 pixels shorter than its full height, so that the
        // dialog's placement doesn't depend on the machine running the test.
        SetScreensForTesting({ScreenInfo{RECT{0, 0, 1920, 1200}, RECT{0, 0, 1920, 1160}, true}});
    }
    // Pending events run while the screens and singletons are still in place; both are global
    // state and would otherwise reach the next test.
    void TearDown() override {
        ClearModalHook();
        wintest::RunUntilIdle();
        ClearScreensForTesting();
        CSingletonRegistry::DestroyAll();
    }
    INT_PTR Run(D& dialog, const std::function<void()>& drive) {
        // The window is compared as well as the kind, so a further dialog opened from this one
        // would not start `drive` a second time. The idle run lets the dialog settle before the
        // driver reads its toolbar.
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::Dialog && request.window == &dialog)
                return ModalAnswer::Driven([&] {
                    wintest::RunUntilIdle();
                    drive();
                });
            return ModalAnswer::Normal();
        });
        return dialog.DoModal();
    }

    TempHome home;
};

TEST_F(RichTextDlgTest, TypedTextWithABoldWordComesBackFromTheRecord) {
    // An empty record means a new object, which starts from the default record and its text; that
    // is why the driver selects everything before typing.
    D dialog("", nullptr, 0, 0);
    EXPECT_TRUE(dialog.IsNewObject());
    bool boldShown = false;
    const INT_PTR result = Run(dialog, [&] {
        SelectAll(dialog);
        wintest::TypeText(&dialog.richEdit, "Hello world");
        // "Hello " takes positions 0 to 6, so this selects just "world".
        Select(dialog, 6, 11);
        wintest::Click(&dialog.styleButtons[0]);
        boldShown = dialog.styleButtons[0].IsChecked();
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(boldShown);
    // The default record's size (48 points) carries over to what is typed.
    EXPECT_EQ(Runs(RtfOf(dialog.BuildRecord())), "[l](- Hello :48)(B world:48)");
    EXPECT_TRUE(dialog.IsChanged());
    // OK also makes the new text the default for the next rich-text object.
    EXPECT_EQ(CObjectDefaults::GetInstance(true)->richText, RtfOf(dialog.BuildRecord()));
}

TEST_F(RichTextDlgTest, ToolbarFollowsTheSelectionAndTogglesAMixedOneToBold) {
    D dialog(Record(kTwoWords), nullptr, 0, 0);
    EXPECT_FALSE(dialog.IsNewObject());
    Run(dialog, [&] {
        Select(dialog, 6, 10);
        EXPECT_TRUE(dialog.styleButtons[0].IsChecked()) << "the bold word";
        EXPECT_EQ(GetWindowTextStr(&dialog.sizeList), "20");
        // Covers the plain and the bold word. Bold shows as off for such a mix, so the click turns
        // it on for the whole selection instead of taking it away from the bold part.
        Select(dialog, 0, 10);
        EXPECT_FALSE(dialog.styleButtons[0].IsChecked()) << "a mixed selection is not all bold";
        wintest::Click(&dialog.styleButtons[0]);
        EXPECT_TRUE(dialog.styleButtons[0].IsChecked());
        // The second paragraph centred; the first keeps its alignment.
        Select(dialog, 12, 12);
        // Only a caret stands in "second", yet the whole paragraph is centred, as alignment
        // belongs to the paragraph and needs no selected text.
        wintest::Click(&dialog.alignButtons[1]);
        EXPECT_TRUE(dialog.alignButtons[1].IsChecked());
        EXPECT_FALSE(dialog.alignButtons[0].IsChecked());
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    // Both words now share weight and size, so they appear as one run.
    EXPECT_EQ(Runs(RtfOf(dialog.BuildRecord())), "[l](B plain bold:20)[c](- second:20)");
    // The kept values go back as they came.
    RichTextRecord r;
    ASSERT_TRUE(ParseRichTextRecord(dialog.BuildRecord(), r));
    EXPECT_EQ(r.keptValue, 3);
    EXPECT_FLOAT_EQ(r.keptNumber, 0.5f);
}

TEST_F(RichTextDlgTest, SizeBoxAppliesOneTo256AndRefusesMore) {
    // Only the selected word may change: 1 and 256 are the accepted ends, while 0 and 300 leave it
    // at 20 instead of moving it to the nearest limit.
    struct Case {
        const char* typed;
        const char* runs;
    };
    const Case cases[] = {
        {"256", "[l](- plain :20)(B bold:256)[l](- second:20)"},
        {"300", "[l](- plain :20)(B bold:20)[l](- second:20)"},
        {"0", "[l](- plain :20)(B bold:20)[l](- second:20)"},
        {"1", "[l](- plain :20)(B bold:1)[l](- second:20)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        D dialog(Record(kTwoWords), nullptr, 0, 0);
        Run(dialog, [&] {
            Select(dialog, 6, 10);
            dialog.sizeList.SetWindowText("");
            wintest::TypeText(&dialog.sizeList, c.typed);
            // No Enter is pressed in the size box, so a typed size has to take effect without it.
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
        EXPECT_EQ(Runs(RtfOf(dialog.BuildRecord())), c.runs);
    }
}

TEST_F(RichTextDlgTest, BackgroundIsRememberedEvenOnCancelWhileTheTextIsNot) {
    CObjectDefaults* defaults = CObjectDefaults::GetInstance(true);
    // -7 gives 2, the remainder of 7 / 5 without its sign. A modulo that wraps upwards would give
    // 3, so changing the formula would change the colour picked for stored negative values.
    defaults->colorIndex = -7;  // any stored integer picks one of the five
    // A copy, so that it still holds the text from before the dialog when the defaults are
    // compared at the end.
    const std::string storedText = defaults->richText;
    {
        D dialog(Record(kTwoWords), nullptr, 0, 0);
        EXPECT_EQ(dialog.GetBackgroundIndex(), 2);
        const INT_PTR result = Run(dialog, [&] {
            EXPECT_EQ(dialog.richEdit.GetBackgroundColor(), D::GetBackgroundColor(2));
            // Each click moves one colour on: from 2 to 3, 4, 0 and then 1.
            for (int i = 0; i < 4; ++i)
                wintest::Click(dialog.GetDlgItem(D::kBackgroundId));
            EXPECT_EQ(dialog.richEdit.GetBackgroundColor(), D::GetBackgroundColor(1))
                << "it wraps after five";
            SelectAll(dialog);
            wintest::TypeText(&dialog.richEdit, "dropped");
            wintest::Click(dialog.GetDlgItem(IDCANCEL));
        });
        EXPECT_EQ(result, IDCANCEL);
        // After Cancel the dialog gives back the record it was opened with, not the typed
        // "dropped".
        EXPECT_EQ(dialog.BuildRecord(), Record(kTwoWords));
        EXPECT_FALSE(dialog.IsChanged());
    }
    EXPECT_EQ(defaults->colorIndex, 1);
    EXPECT_EQ(defaults->richText, storedText);
    // A second dialog proves that the index is read from the defaults again, and not just stored
    // there.
    D next("", nullptr, 0, 0);
    EXPECT_EQ(next.GetBackgroundIndex(), 1);
}

TEST_F(RichTextDlgTest, ScreenshotAtItsNormalSize) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    D dialog(
        Record(
            "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 DejaVu Serif;}}{\\colortbl;\\red200\\green0\\blue0;}"
            "\\pard\\qc\\f1\\fs48\\b Summer in the hills\\par\\pard\\qc\\f0\\fs28\\b0\\i July \\cf1 "
            "2026\\par}"),
        nullptr, 100, 100);
    Run(dialog, [&] {
        // A selection inside the title, so that the picture shows the toolbar for centred bold
        // text at 24 points (\fs48).
        Select(dialog, 2, 8);
        EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/rich-text-dialog.png"));
        RECT client;
        dialog.GetClientRect(&client);
        // Walks the dialog's direct children and checks that none is cut off at the left, right or
        // bottom edge. Their rectangles come in screen coordinates and must be converted before
        // they can be compared with the client area.
        for (CWnd* child = dialog.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            if (dynamic_cast<CComboBox*>(child))
                continue;
            RECT rect;
            child->GetWindowRect(&rect);
            dialog.ScreenToClient(&rect);
            EXPECT_GE(rect.left, 0);
            EXPECT_LE(rect.right, client.right);
            EXPECT_LE(rect.bottom, client.bottom);
        }
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

// A view that keeps one selected rich-text object's record and records the rich-text calls.
class RichTextView : public RecordingView {
public:
    std::string record;
    // New objects and changes to the selected one go into separate lists, so a test can tell which
    // of the two the page asked for and how often.
    std::vector<std::string> added, commits;

    int GetSelectedObjectKind() const override { return selectedObject ? ObjectKind::kRichText : 0; }
    bool HasSelectedObject() const override { return selectedObject; }
    // Fails for another kind as well as for no selection, and leaves `out` untouched then.
    bool GetSelectedObject(std::string& out, int kind) const override {
        if (!selectedObject || kind != ObjectKind::kRichText)
            return false;
        out = record;
        return true;
    }
    // Only the call's name is kept, which is enough for a test to show that no preview was sent.
    void UpdateSelectedObject(int, const std::string&) override { calls.push_back("UpdateSelectedObject"); }
    void SetSelectedObjectRecord(const std::string& line) override { commits.push_back(line); }
    // Reports success, so the page goes on as if the view had taken the object.
    bool AddRichTextObject(const std::string& line) override {
        added.push_back(line);
        return true;
    }
};

class RichTextPageTest : public EditorPageTest {
protected:
    // Call this first in each test, as `richView` is null until the page has made its view. A
    // failed ASSERT in here leaves only this helper, not the test that called it.
    void OpenRichTextPage() {
        page = std::make_unique<CEditorPage>(nullptr, [this] {
            auto made = std::make_unique<RichTextView>();
            // Both plain pointers are taken before the move hands the view over; they don't own it
            // and are valid only as long as the view lives.
            richView = made.get();
            view = made.get();
            return std::unique_ptr<CImageView>(std::move(made));
        });
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        Resize(1100, 700);
        richView->hasImage = true;
        richView->imageSize = CSize(640, 480);
    }
    // Runs `command` with `drive` on the rich-text dialog it opens; false when it opened none.
    bool RunWith(void (CEditorPage::*command)(), const std::function<void(D&)>& drive) {
        bool opened = false;
        ScopedModalHook hook([&](const ModalRequest& request) {
            auto* dialog = request.kind == ModalKind::Dialog ? dynamic_cast<D*>(request.window) : nullptr;
            if (!dialog)
                return ModalAnswer::Normal();
            opened = true;
            // `dialog` is captured by value because it is a local of the hook, which has returned
            // by the time the driver runs. The outer names may be references, as they live until
            // the command ends.
            return ModalAnswer::Driven([&, dialog] {
                wintest::RunUntilIdle();
                drive(*dialog);
            });
        });
        (page.get()->*command)();
        return opened;
    }
    RichTextView* richView = nullptr;
};

TEST_F(RichTextPageTest, NewRichTextIsAddedOnceOnOkOnly) {
    OpenRichTextPage();
    EXPECT_TRUE(CEditorPage::IsCommandBuilt(CEditorPage::kObject5Id));
    // Cancel comes first on the same page, so the single entry counted later can only come from
    // the OK.
    ASSERT_TRUE(
        RunWith(&CEditorPage::OnNewRichText, [](D& dialog) { wintest::Click(dialog.GetDlgItem(IDCANCEL)); }));
    EXPECT_TRUE(richView->added.empty());

    ASSERT_TRUE(RunWith(&CEditorPage::OnNewRichText, [](D& dialog) {
        SelectAll(dialog);
        wintest::TypeText(&dialog.richEdit, "Hi there");
        // Positions 3 to 8 are "there", the part that comes back bold.
        Select(dialog, 3, 8);
        wintest::Click(&dialog.styleButtons[0]);
        wintest::Click(dialog.GetDlgItem(IDOK));
    }));
    ASSERT_EQ(richView->added.size(), 1u);
    EXPECT_EQ(Runs(RtfOf(richView->added[0])), "[l](- Hi :48)(B there:48)");
    EXPECT_FALSE(richView->Has("UpdateSelectedObject")) << "no preview while the dialog is open";
}

TEST_F(RichTextPageTest, SelectedRichTextIsChangedOnceAndOnlyWhenSomethingChanged) {
    OpenRichTextPage();
    richView->selectedObject = true;
    richView->record = Record(kTwoWords);
    ASSERT_TRUE(RunWith(&CEditorPage::OnObjectProperties, [](D& dialog) {
        EXPECT_FALSE(dialog.IsNewObject());
        // OK without an edit must not commit, since that would record a change where nothing
        // differs.
        wintest::Click(dialog.GetDlgItem(IDOK));
    }));
    EXPECT_TRUE(richView->commits.empty()) << "nothing changed";

    ASSERT_TRUE(RunWith(&CEditorPage::OnObjectProperties, [](D& dialog) {
        Select(dialog, 0, 5);
        // Button 2 underlines the selected "plain". Runs doesn't show underlining, so the first
        // fragment of the committed text is checked directly below.
        wintest::Click(&dialog.styleButtons[2]);
        wintest::Click(dialog.GetDlgItem(IDOK));
    }));
    ASSERT_EQ(richView->commits.size(), 1u);
    QTextDocument document;
    RichTextRtf::ReadRtf(RtfOf(richView->commits[0]), document);
    EXPECT_TRUE(document.begin().begin().fragment().charFormat().fontUnderline());
    EXPECT_TRUE(richView->added.empty());
}

}  // namespace
