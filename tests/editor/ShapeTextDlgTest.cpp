// The shape-text dialog driven on the offscreen platform with a view that keeps the records it is given:
// the anchor radios and an anchor outside them, sizes the text dialog would refuse, the shape colour switch,
// the live preview and the restore of an edited object; and the page's new-shape-text and new-symbol commands.
#include "tests/editor/EditorTestSupport.h"

#include <filesystem>

#include <QImage>
#include <QPainter>

#include "common/WindowText.h"
#include "editor/ObjectDefaults.h"
#include "editor/ShapeTextDlg.h"
#include "editor/SymbolObjectDlg.h"
#include "editor/TextShapeLibrary.h"
#include "services/ColorButton.h"

namespace {

// Keeps only records sent for the shape-text kind, in arrival order, so back() is the latest
// preview or the restored record. Updates of another kind leave the list unchanged.
class ShapeTextView : public CImageView {
public:
    std::vector<std::string> updates;
    void UpdateSelectedObject(int kind, const std::string& record) override {
        if (kind == ObjectKind::kShapeText)
            updates.push_back(record);
    }
};

class ShapeTextDlgTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, because the dialogs need the application object and
    // the path of the executable before one of them is built.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    // The order matters: the hook goes first so that nothing drained afterwards is answered by it,
    // pending messages run next while the singletons still live, and the singletons go last.
    // Destroying them keeps defaults stored by an OK in one test from becoming the starting values
    // of the next. The home member is destroyed only after TearDown, so the temporary home
    // outlives the singletons.
    void TearDown() override {
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    TempHome home;
};

// Runs the dialog modally and executes drive inside its message loop, so the controls exist while
// drive uses them. The hook lives until DoModal has returned. Modals other than dialogs get the
// normal answer, so a test that expects a message box installs its own hook within drive.
INT_PTR RunDialog(CDialog& dialog, const std::function<void()>& drive) {
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven(drive);
    });
    return dialog.DoModal();
}

// An anchor of 5 has a radio button, the shape colour is set but switched off, and keptNumber is a
// value that the tests never touch through a control, which shows whether the dialog carries it
// through unchanged.
ShapeTextRecord Sample() {
    ShapeTextRecord r;
    r.shape = 2;
    r.anchor = 5;
    r.text = "Line one\nline two";
    r.size = 36;
    r.shapeColorOn = false;
    r.shapeColor = 0x123456;
    r.keptNumber = 0.75f;
    return r;
}

// Clears the field before typing, because otherwise the typed characters would join the old
// content: typing 2000 into a field showing 36 must end as 2000.
void Retype(CWnd* edit, const std::string& text) {
    edit->SetFocus();
    edit->SetWindowText("");
    wintest::TypeText(edit, text);
}

// Follows one edit through its whole life: the record fills the controls, each change reaches the
// view as a full record, and OK ends the dialog with the new values kept in it while the view gets
// the first record back.
TEST_F(ShapeTextDlgTest, AnEditedShapeTextPreviewsEachChangeAndIsPutBackAtTheEnd) {
    const std::string first = BuildShapeTextRecord(Sample());
    ShapeTextView view;
    CShapeTextDlg dialog(first, &view, 10, 10);
    EXPECT_FALSE(dialog.IsNewObject());
    const INT_PTR result = RunDialog(dialog, [&] {
        EXPECT_EQ(dialog.shapeList.GetCurSel(), 2);
        EXPECT_EQ(dialog.anchorRadios[5].GetCheck(), BST_CHECKED);
        // The record separates lines with a single newline, while the edit control needs a
        // carriage return before it. The parsed preview further down has the plain newline again,
        // so the conversion is covered in both directions.
        EXPECT_EQ(GetWindowTextStr(&dialog.textEdit), "Line one\r\nline two");
        EXPECT_FALSE(dialog.shapeColorButton.IsWindowEnabled());
        wintest::Click(&dialog.anchorRadios[1]);
        wintest::Click(&dialog.shapeColorCheck);
        EXPECT_TRUE(dialog.shapeColorButton.IsWindowEnabled());
        dialog.shapeList.SetCurSel(0);
        // SetCurSel changes the selection without notifying the parent, as with a Windows combo
        // box, so the selection message is sent by hand. Without it the dialog would not learn of
        // shape 0.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CShapeTextDlg::kShapeListId, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(dialog.shapeList.m_hWnd));
        Retype(&dialog.sizeList, "2000");
        // A failed ASSERT leaves only this lambda, not the test, so the checks after RunDialog
        // still run. This one guards the call to back() below, which needs a non-empty list.
        ASSERT_FALSE(view.updates.empty());
        ShapeTextRecord shown;
        ASSERT_TRUE(ParseShapeTextRecord(view.updates.back(), shown));
        EXPECT_EQ(shown.anchor, 1);
        EXPECT_TRUE(shown.shapeColorOn);
        EXPECT_EQ(shown.shapeColor, 0x123456u) << "the colour stays while switched off";
        EXPECT_EQ(shown.shape, 0);
        EXPECT_EQ(shown.size, 2000) << "no upper bound";
        EXPECT_EQ(shown.text, "Line one\nline two");
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_FLOAT_EQ(dialog.GetValues().keptNumber, 0.75f);
    // Even after OK the view's last record is the original one. The edited values are read from
    // the dialog through GetValues, and OK also stores them as the defaults checked next.
    EXPECT_EQ(view.updates.back(), first);
    const ShapeTextRecord& stored = CObjectDefaults::GetInstance(true)->shapeText;
    EXPECT_EQ(stored.shape, 0);
    EXPECT_EQ(stored.anchor, 1);
    EXPECT_EQ(stored.size, 2000);
}

// Shows that the size is checked and the text is not: size 0 brings one message and leaves the
// window open, then size 12 with the text still empty is taken.
TEST_F(ShapeTextDlgTest, ASizeBelowOneKeepsTheDialogOpenAndAnEmptyTextIsAccepted) {
    ShapeTextRecord r = Sample();
    r.anchor = 8;
    ShapeTextView view;
    CShapeTextDlg dialog(BuildShapeTextRecord(r), &view, 10, 10);
    int messages = 0;
    const INT_PTR result = RunDialog(dialog, [&] {
        // Anchor 8 matches no radio, so none is checked, and as the test clicks none, the value 8
        // must come through OK untouched.
        for (const CButton& radio : dialog.anchorRadios)
            EXPECT_EQ(radio.GetCheck(), BST_UNCHECKED);
        Retype(&dialog.textEdit, "");
        Retype(&dialog.sizeList, "0");
        {
            // The hook of RunDialog gives message boxes the normal answer and does not count them,
            // so this inner one answers and counts them instead. Its block covers only the first
            // click on OK, the one that is refused.
            ScopedModalHook messageHook([&](const ModalRequest& request) {
                if (request.kind != ModalKind::MessageBox)
                    return ModalAnswer::Normal();
                ++messages;
                return ModalAnswer::Answer(IDOK);
            });
            wintest::Click(dialog.GetDlgItem(IDOK));
        }
        EXPECT_EQ(messages, 1);
        EXPECT_TRUE(dialog.IsWindowVisible());
        Retype(&dialog.sizeList, "12");
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetValues().text, "");
    EXPECT_EQ(dialog.GetValues().anchor, 8) << "an anchor outside the radios is kept";
}

// An empty record marks a new object. Cancel then leaves the typed text as the view's last record,
// whereas an edited object would have its first record sent once more at the end.
TEST_F(ShapeTextDlgTest, ANewShapeTextStartsFromTheDefaultsAndIsNotPutBack) {
    ShapeTextView view;
    CShapeTextDlg dialog("", &view, 10, 10);
    EXPECT_TRUE(dialog.IsNewObject());
    std::string defaults;
    GetDefaultShapeTextRecord(defaults);
    // Compared before DoModal, so the record comes from the values set up by the constructor and
    // not from controls.
    EXPECT_EQ(dialog.BuildRecord(), defaults);
    RunDialog(dialog, [&] {
        Retype(&dialog.textEdit, "Hello");
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
    ASSERT_FALSE(view.updates.empty());
    ShapeTextRecord last;
    ASSERT_TRUE(ParseShapeTextRecord(view.updates.back(), last));
    EXPECT_EQ(last.text, "Hello");
}

TEST_F(ShapeTextDlgTest, ScreenshotOfTheDialog) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    CShapeTextDlg dialog(BuildShapeTextRecord(Sample()), nullptr, 10, 10);
    RunDialog(dialog, [&] {
        // Lets pending painting finish before the window is grabbed; Escape then closes it, since
        // the drive has to end the dialog itself.
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/editor-shape-text.png"));
        wintest::PressKey(VK_ESCAPE);
    });
    // The shape list's pictures side by side on its grey.
    const CTextShapeLibrary* library = CTextShapeLibrary::GetInstance(true);
    // Each picture gets its own width plus 4 pixels, so picture i starts at i times that step and
    // the last one also has a gap at its right.
    QImage strip(library->GetCount() * (CTextShapeLibrary::kPictureWidth + 4), CTextShapeLibrary::kPictureHeight,
                 QImage::Format_ARGB32);
    strip.fill(qRgb(0xC4, 0xC4, 0xC4));
    {
        // The inner block destroys the painter before the image is saved, as a QPainter must
        // finish with its QImage before the image is used elsewhere.
        QPainter painter(&strip);
        for (int i = 0; i < library->GetCount(); ++i)
            painter.drawImage(i * (CTextShapeLibrary::kPictureWidth + 4), 0,
                              library->GetItemOrNull(i)->WrapAsQImage());
    }
    EXPECT_TRUE(strip.save(QString::fromStdString(shots + "/editor-text-shapes.png")));
}

// ---- The page's commands

class NewObjectView : public RecordingView {
public:
    // Adds the call to the same list as the base class, with the record in brackets, so a test can
    // look for the name and opening bracket without knowing the record.
    void BeginNewShapeText(const std::string& record) override {
        calls.push_back("BeginNewShapeText(" + record + ")");
    }
    void BeginNewSymbol(const std::string& record) override { calls.push_back("BeginNewSymbol(" + record + ")"); }
    void CommitNewSymbol(const std::string& record) override { calls.push_back("CommitNewSymbol(" + record + ")"); }
    void CancelNewObject() override { calls.push_back("CancelNewObject"); }
};

class NewShapeObjectsTest : public EditorPageTest {
protected:
    // Builds a new page around a recording view. The raw pointers are taken before the move hands
    // the view to the page, which owns it from then on. The calls are cleared last, so anything
    // recorded during creation does not count as an effect of the command under test.
    void OpenPage() {
        page = std::make_unique<CEditorPage>(nullptr, [this] {
            auto made = std::make_unique<NewObjectView>();
            objects = made.get();
            view = made.get();
            return std::unique_ptr<CImageView>(std::move(made));
        });
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        objects->hasImage = true;
        objects->imageSize = CSize(640, 480);
        objects->calls.clear();
    }
    // Runs a page command that opens a modal dialog, checks that the dialog has the expected type,
    // and clicks the button whose control id is answer. The command returns only when that dialog
    // has closed, so the recorded calls are complete afterwards.
    template <class Dialog>
    void Run(void (CEditorPage::*command)(), int answer) {
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            EXPECT_NE(dynamic_cast<Dialog*>(request.window), nullptr);
            // The request is captured by copy because the drive runs after this callback has
            // returned, when its reference parameter can no longer be relied on. The answer stays
            // a reference, as Run is still on the stack.
            return ModalAnswer::Driven([&, request] { wintest::Click(request.window->GetDlgItem(answer)); });
        });
        (page.get()->*command)();
    }
    // Searching backwards from position 0 can match only at the start of the string. With the
    // bracket in the prefix, "BeginNewSymbol(" finds that call with whatever record, but not a
    // longer method name.
    bool Called(const std::string& prefix) const {
        for (const std::string& call : objects->calls)
            if (call.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    // Does not own the view; each OpenPage points it at the new page's view.
    NewObjectView* objects = nullptr;
};

TEST_F(NewShapeObjectsTest, OkKeepsTheNewObjectAndCancelDropsIt) {
    struct Case {
        void (CEditorPage::*command)();
        const char* begin;
        const char* commit;
    };
    // The two commands commit differently: a shape text goes through the general CommitNewObject,
    // a symbol through its own CommitNewSymbol.
    const Case cases[] = {
        {&CEditorPage::OnNewShapeText, "BeginNewShapeText(", "CommitNewObject("},
        {&CEditorPage::OnAddSymbol, "BeginNewSymbol(", "CommitNewSymbol("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.begin);
        // Each command is run once per answer on a fresh page, four runs in all, so a commit from
        // the OK run cannot be mistaken for one in the Cancel run. The commit and the cancel call
        // must exclude each other.
        for (int answer : {IDOK, IDCANCEL}) {
            OpenPage();
            // The dialog type is a template argument and must be fixed at compile time, so the
            // command pointer from the table is compared to choose between two instantiations.
            if (c.command == &CEditorPage::OnNewShapeText)
                Run<CShapeTextDlg>(c.command, answer);
            else
                Run<CSymbolObjectDlg>(c.command, answer);
            EXPECT_TRUE(Called(c.begin));
            EXPECT_EQ(Called(c.commit), answer == IDOK);
            EXPECT_EQ(Called("CancelNewObject"), answer == IDCANCEL);
            page->DestroyWindow();
        }
    }
    EXPECT_GT(CTextShapeLibrary::GetInstance(true)->GetCount(), 0);
}

}  // namespace
