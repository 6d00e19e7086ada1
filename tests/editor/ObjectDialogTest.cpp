// The object-property protocol seen from the page: which kinds open which dialog and where, the live preview,
// the restore when the dialog's window goes (edit mode) or the new object dropped (new mode), and the one
// commit of OK after a change. A view that holds one object's record stands in for the real one.
#include "tests/editor/EditorTestSupport.h"

#include "common/WindowText.h"
#include "editor/ObjectDefaults.h"
#include "editor/ShapeObjectDlg.h"
#include "editor/TextObjectDlg.h"
#include "imaging/ImageBuffer.h"
#include "services/CsvLine.h"

namespace {

// One selected object (or the object being made) as a record; every record call is kept.
class ObjectView : public RecordingView {
public:
    // The kind the record belongs to. Calls made for another kind are turned away.
    int kind = ObjectKind::kText;
    std::string record;
    // True while a new object is being made, from BeginNewTextObject until it is committed or
    // cancelled. Record calls then work without a selected object.
    bool editing = false;
    // Previews and commits are kept in separate lists, so a test can tell a live change from a
    // final one.
    std::vector<std::string> previews;
    std::vector<std::string> commits;

    int GetSelectedObjectKind() const override { return kind; }
    bool GetSelectedObject(std::string& out, int asKind) const override {
        // The record is given out only if there is an object, selected or in the making, and the
        // caller names its kind. Otherwise out is left as it was.
        if ((!selectedObject && !editing) || asKind != kind)
            return false;
        out = record;
        return true;
    }
    void UpdateSelectedObject(int asKind, const std::string& line) override {
        if ((!selectedObject && !editing) || asKind != kind)
            return;
        previews.push_back(line);
        // The preview becomes the current record, so a dialog that is cancelled has to send the
        // first record again to bring it back.
        record = line;
    }
    // The final change of an existing object. It takes no kind and does not check for a selection.
    void SetSelectedObjectRecord(const std::string& line) override {
        commits.push_back(line);
        record = line;
    }
    void BeginNewTextObject(const std::string& line) override {
        // The call is noted through the base class, and the new-object test looks for it as the
        // first entry in calls.
        RecordingView::BeginNewTextObject(line);
        editing = true;
        kind = ObjectKind::kText;
        record = line;
    }
    void CommitNewObject(const std::string& line) override {
        // The new object ends up in the same commits list as a change to an existing one, so tests
        // count both alike.
        RecordingView::CommitNewObject(line);
        editing = false;
        commits.push_back(line);
    }
    void CancelNewObject() override {
        // Noted here by hand, so a test can ask whether the new object was dropped.
        calls.push_back("CancelNewObject");
        editing = false;
    }
};

// Sets up an editor page around an ObjectView and runs the page's commands against it.
// OpenWithObject has to come first, because RunWith calls the command on the current page and the
// checks read what the view has collected.
class ObjectDialogTest : public EditorPageTest {
protected:
    // Can be called again within a test for a new page and view. An empty record stands for
    // nothing selected.
    void OpenWithObject(int kind, const std::string& record) {
        page = std::make_unique<CEditorPage>(nullptr, [this] {
            auto made = std::make_unique<ObjectView>();
            // The page will own the view, so its plain address is taken before the pointer is
            // moved away. It is good only as long as that view lives.
            objects = made.get();
            view = made.get();
            return std::unique_ptr<CImageView>(std::move(made));
        });
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        Resize(1100, 700);
        objects->hasImage = true;
        objects->imageSize = CSize(640, 480);
        objects->selectedObject = !record.empty();
        objects->kind = kind;
        objects->record = record;
        // Drops the calls made while the page was being set up, so a test finds its own command's
        // call first.
        objects->calls.clear();
    }
    // Runs the page's command with `drive` acting on the dialog the command opens; the dialog's class name
    // and its window rectangle are kept.
    template <class Dialog>
    void RunWith(void (CEditorPage::*command)(), std::function<void(Dialog&)> drive) {
        // Stays empty if the command opens no dialog. A dialog of the wanted class makes it
        // "match", one of another class "other".
        opened.clear();
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            // Also accepts classes derived from Dialog, so a test that asks for CObjectDialog
            // takes whichever object dialog opens.
            auto* dialog = dynamic_cast<Dialog*>(request.window);
            opened = dialog ? "match" : "other";
            // A dialog of another class is cancelled without running drive, and the test sees
            // "other".
            if (!dialog)
                return ModalAnswer::Answer(IDCANCEL);
            // The pointer is captured by value because it is a local of the hook, which has
            // returned by the time the driver runs.
            return ModalAnswer::Driven([&, dialog] {
                // Taken before drive, which as a rule closes the dialog.
                dialog->GetWindowRect(&dialogRect);
                drive(*dialog);
            });
        });
        (page.get()->*command)();
    }

    // The comma and the quotes in the text must come through building and parsing a record
    // unchanged.
    static TextRecord SomeText() {
        TextRecord r;
        r.text = "Hello, \"world\"";
        r.size = 40;
        r.color = 0x0000FF;
        return r;
    }

    // Belongs to the page, not to the fixture. It stays null in the tests that use the program's
    // own view.
    ObjectView* objects = nullptr;
    std::string opened;
    RECT dialogRect{};
};

// Types into the text box as a person does, Enter for each line break; the old text is cleared first.
void TypeText(CTextObjectDlg& dialog, const std::string& text) {
    dialog.textEdit.SetWindowText("");
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        // For "Line one\nline two" the break is at 8, so "Line one" is typed, then Enter, and
        // start becomes 9. With no further break the length is far too big, and substr cuts it to
        // the rest of the text.
        wintest::TypeText(&dialog.textEdit, text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        wintest::PressKey(VK_RETURN, wintest::kNone, &dialog.textEdit);
        start = end + 1;
    }
}

void Press(CDialog& dialog, int id) {
    wintest::Click(dialog.GetDlgItem(id));
}

// Cancel puts the old record back by way of one more preview. Nothing is committed, so the history
// has no part in it.
TEST_F(ObjectDialogTest, CancelAfterALiveChangeShowsTheFirstRecordAgainAndCommitsNothing) {
    const std::string first = BuildTextRecord(SomeText());
    OpenWithObject(ObjectKind::kText, first);
    std::size_t previewsWhileOpen = 0;
    RunWith<CTextObjectDlg>(&CEditorPage::OnObjectProperties, [&](CTextObjectDlg& dialog) {
        TypeText(dialog, "Changed");
        // Counted before Cancel, because the restore adds a preview. The one at this count minus
        // one is thus the last made by typing.
        previewsWhileOpen = objects->previews.size();
        EXPECT_NE(objects->record, first);
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(opened, "match");
    EXPECT_GT(previewsWhileOpen, 0u);
    TextRecord shown;
    ASSERT_TRUE(ParseTextRecord(objects->previews.at(previewsWhileOpen - 1), shown));
    EXPECT_EQ(shown.text, "Changed");
    EXPECT_EQ(objects->record, first);
    // The restored record is the same string as the first, not merely one with equal values.
    EXPECT_EQ(objects->previews.back(), first);
    EXPECT_TRUE(objects->commits.empty());
}

// OK commits only if something was changed. Both a text and a shape record must come out exactly
// as they went in.
TEST_F(ObjectDialogTest, OkWithoutAChangeCommitsNothing) {
    struct Case {
        int kind;
        std::string record;
    };
    ShapeRecord shape;
    shape.shapeType = 1;
    shape.keptNumber = 0.5f;
    const Case cases[] = {{ObjectKind::kText, BuildTextRecord(SomeText())},
                          {ObjectKind::kShape, BuildShapeRecord(shape)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        OpenWithObject(c.kind, c.record);
        // Asked for by the common base class, so the same call serves the text and the shape
        // dialog.
        RunWith<CObjectDialog>(&CEditorPage::OnObjectProperties,
                               [&](CObjectDialog& dialog) { Press(dialog, IDOK); });
        EXPECT_EQ(opened, "match");
        EXPECT_TRUE(objects->commits.empty());
        EXPECT_EQ(objects->record, c.record);
        // Closes this page's window before the next round puts a new page in its place.
        page->DestroyWindow();
    }
}

// Text, size and colour all change, and the typing alone makes many previews, yet OK makes a
// single commit that holds all three.
TEST_F(ObjectDialogTest, OkAfterAChangeCommitsTheNewRecordOnce) {
    OpenWithObject(ObjectKind::kText, BuildTextRecord(SomeText()));
    RunWith<CTextObjectDlg>(&CEditorPage::OnObjectProperties, [&](CTextObjectDlg& dialog) {
        TypeText(dialog, "Line one\nline two");
        dialog.sizeList.SetWindowText("");
        wintest::TypeText(&dialog.sizeList, "72");
        dialog.colorButton.SetColor(0x00FF00);
        // SetColor changes the button from the program's side, so the dialog is told by the
        // message the button sends for a changed colour.
        dialog.SendMessage(GetColorButtonChangedMessage(), CTextObjectDlg::kColorId, 0x00FF00);
        Press(dialog, IDOK);
    });
    ASSERT_EQ(objects->commits.size(), 1u);
    TextRecord committed;
    ASSERT_TRUE(ParseTextRecord(objects->commits[0], committed));
    EXPECT_EQ(committed.text, "Line one\nline two");
    EXPECT_EQ(committed.size, 72);
    EXPECT_EQ(committed.color, 0x00FF00u);
    // The face was not touched, so it must still be the one the record began with.
    EXPECT_EQ(committed.face, SomeText().face);
}

TEST_F(ObjectDialogTest, ShapeChangesPreviewAndCancelRestoresExactly) {
    ShapeRecord shape;
    shape.opacity = 200;
    shape.keptNumber = 2.25f;
    // This number and the -9 below are not edited here. They have to survive when the dialog
    // builds a new record for the changed opacity.
    shape.kept[1] = -9;
    const std::string first = BuildShapeRecord(shape);
    OpenWithObject(ObjectKind::kShape, first);
    RunWith<CShapeObjectDlg>(&CEditorPage::OnObjectProperties, [&](CShapeObjectDlg& dialog) {
        dialog.opacityEdit.SetWindowText("");
        wintest::TypeText(&dialog.opacityEdit, "100");
        ShapeRecord shown;
        // Read while the dialog is open, so this is the preview and not a committed value.
        ASSERT_TRUE(ParseShapeRecord(objects->record, shown));
        EXPECT_EQ(shown.opacity, 100);
        EXPECT_EQ(shown.kept[1], -9);
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(objects->record, first);
    EXPECT_TRUE(objects->commits.empty());
}

// Six kinds open a dialog, and kinds 6 and 7 open none although an object is selected. Text-like
// kinds and symbols open below the page, shapes and pictures do not.
TEST_F(ObjectDialogTest, TheKindDecidesTheDialogAndWhereItOpens) {
    struct Case {
        int kind;
        const char* opened;  // "" for no dialog
        bool belowPage;
    };
    const Case cases[] = {
        {ObjectKind::kText, "match", true}, {ObjectKind::kShape, "match", false},
        {ObjectKind::kPicture, "match", false},  {ObjectKind::kRichText, "match", true},
        {ObjectKind::kShapeText, "match", true}, {ObjectKind::kSymbol, "match", true},
        {6, "", false},                     {7, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Shapes get a shape record. The other kinds here all start from a default text record.
        OpenWithObject(c.kind, c.kind == ObjectKind::kShape ? BuildShapeRecord(ShapeRecord{})
                                                            : BuildTextRecord(TextRecord{}));
        // The page's own answer about the kind must agree with what the command then does.
        EXPECT_EQ(CEditorPage::HasObjectDialog(c.kind), *c.opened != '\0');
        RunWith<CObjectDialog>(&CEditorPage::OnObjectProperties,
                               [&](CObjectDialog& dialog) { Press(dialog, IDCANCEL); });
        EXPECT_EQ(opened, c.opened);
        if (*c.opened) {
            CPoint expected;
            page->GetDialogPosition(expected, c.belowPage);
            // The dialog moves onto the monitor from there, so its corner is at most as far right and down.
            EXPECT_LE(dialogRect.left, expected.x);
            EXPECT_LE(dialogRect.top, expected.y);
            if (!c.belowPage) {
                // Not opened below the page, the dialog has room where it was asked to open, so
                // its corner is exactly there.
                EXPECT_EQ(dialogRect.left, expected.x);
                EXPECT_EQ(dialogRect.top, expected.y);
            }
        }
        EXPECT_TRUE(objects->commits.empty());
        page->DestroyWindow();
    }
}

TEST_F(ObjectDialogTest, NothingSelectedOpensNothing) {
    // With the empty record the view gives out no object, and the command ends before any dialog.
    OpenWithObject(ObjectKind::kText, "");
    RunWith<CObjectDialog>(&CEditorPage::OnObjectProperties, [](CObjectDialog&) {});
    EXPECT_EQ(opened, "");
    EXPECT_TRUE(objects->commits.empty());
}

TEST_F(ObjectDialogTest, TheAKeyOpensTheDialogOnlyOnTheObjectsTab) {
    OpenWithObject(ObjectKind::kText, BuildTextRecord(SomeText()));
    for (int tab : {CEditorPage::HomeTab, CEditorPage::ObjectsTab}) {
        SCOPED_TRACE(tab);
        page->toolTabs.SetCurSel(tab);
        opened.clear();
        // Uses its own hook because a key opens the dialog here, where RunWith calls a command.
        // Any modal window is cancelled at once.
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::Dialog)
                opened = dynamic_cast<CTextObjectDlg*>(request.window) ? "match" : "other";
            return ModalAnswer::Answer(IDCANCEL);
        });
        // Sent to the view, as when the picture has the focus.
        wintest::PressKey('A', wintest::kNone, objects);
        EXPECT_EQ(opened, tab == CEditorPage::ObjectsTab ? "match" : "");
    }
}

TEST_F(ObjectDialogTest, TheViewsObjectPropertiesEventOpensTheDialog) {
    OpenWithObject(ObjectKind::kShape, BuildShapeRecord(ShapeRecord{}));
    opened.clear();
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::Dialog)
            opened = dynamic_cast<CShapeObjectDlg*>(request.window) ? "match" : "other";
        return ModalAnswer::Answer(IDCANCEL);
    });
    // Plays the view's part: the event comes with the page's own view as its source, and the page
    // opens the dialog for the selected object.
    page->OnEvent(page->viewObject.get(), ViewEvents::kObjectProperties, "");
    EXPECT_EQ(opened, "match");
}

// The view starts a new object before the dialog is driven. OK commits it once, Cancel drops it
// and commits nothing.
TEST_F(ObjectDialogTest, ANewTextObjectShowsWhileTheDialogRunsAndJoinsOnlyOnOk) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        OpenWithObject(ObjectKind::kText, "");
        std::string shownAtStart;
        RunWith<CTextObjectDlg>(&CEditorPage::OnNewTextObject, [&](CTextObjectDlg& dialog) {
            EXPECT_TRUE(dialog.IsNewObject());
            // The view's record was empty before the command, so what is found here was put there
            // by BeginNewTextObject.
            shownAtStart = objects->record;
            TypeText(dialog, "Fresh");
            Press(dialog, ok ? IDOK : IDCANCEL);
        });
        std::string defaults;
        ASSERT_TRUE(objects->calls.size() >= 1);
        // A search from the back limited to position 0 is a test for the beginning of the string.
        EXPECT_EQ(objects->calls.front().rfind("BeginNewTextObject(", 0), 0u);
        TextRecord start;
        // The object starts from a complete record that can be parsed, not from an empty line.
        ASSERT_TRUE(ParseTextRecord(shownAtStart, start));
        if (ok) {
            ASSERT_EQ(objects->commits.size(), 1u);
            TextRecord made;
            ASSERT_TRUE(ParseTextRecord(objects->commits[0], made));
            EXPECT_EQ(made.text, "Fresh");
            EXPECT_FALSE(objects->Has("CancelNewObject"));
        } else {
            EXPECT_TRUE(objects->commits.empty());
            EXPECT_TRUE(objects->Has("CancelNewObject"));
        }
        // A new object is never "restored" to the empty record it started from.
        for (const std::string& preview : objects->previews)
            EXPECT_FALSE(preview.empty());
        page->DestroyWindow();
    }
}

// OK keeps the text and the style as defaults for the next new object. The second dialog is
// cancelled, and the kept shadow is still on after that.
TEST_F(ObjectDialogTest, TheNextNewTextStartsFromTheLastOne) {
    OpenWithObject(ObjectKind::kText, "");
    RunWith<CTextObjectDlg>(&CEditorPage::OnNewTextObject, [&](CTextObjectDlg& dialog) {
        TypeText(dialog, "Remembered");
        wintest::Click(&dialog.shadowCheck);
        Press(dialog, IDOK);
    });
    RunWith<CTextObjectDlg>(&CEditorPage::OnNewTextObject, [&](CTextObjectDlg& dialog) {
        EXPECT_EQ(GetWindowTextStr(&dialog.textEdit), "Remembered");
        EXPECT_EQ(dialog.shadowCheck.GetCheck(), BST_CHECKED);
        Press(dialog, IDCANCEL);
    });
    EXPECT_TRUE(CObjectDefaults::GetInstance(false)->text.shadowOn);
}

// The whole road with the program's own view: each OK that changes something is one undo step, Cancel and
// an unchanged OK leave the history alone, and a click-placed text starts from the last committed values.
TEST_F(ObjectDialogTest, WithTheViewEachChangeIsOneUndoStep) {
    // Without a factory the page makes its own view, so the undo steps counted here are real ones.
    page = std::make_unique<CEditorPage>(nullptr);
    ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
    page->ShowWindow(SW_SHOW);
    Resize(1100, 700);
    CImageBuffer photo;
    ASSERT_TRUE(photo.Create(320, 240));
    photo.Fill(0xFF808080);
    page->OpenImage(&photo, "");
    CImageView& real = *page->viewObject;
    ASSERT_TRUE(real.HasImage());
    // Gives "-" if no text object is selected or its record cannot be parsed, so a check fails
    // with a readable value.
    auto shownText = [&] {
        std::string record;
        TextRecord r;
        return real.GetSelectedObject(record, ObjectKind::kText) && ParseTextRecord(record, r)
                   ? r.text
                   : std::string("-");
    };
    auto write = [&](const std::string& text, int button) {
        // Text and button are copied, because the function returned here runs after write has
        // ended.
        return [&, text, button](CTextObjectDlg& dialog) {
            // An empty text leaves the box alone, which gives the case of an OK without a change.
            if (!text.empty())
                TypeText(dialog, text);
            Press(dialog, button);
        };
    };

    RunWith<CTextObjectDlg>(&CEditorPage::OnNewTextObject, write("First", IDOK));
    ASSERT_EQ(real.ObjectLayer().Count(), 1);
    EXPECT_EQ(shownText(), "First");
    TextRecord next;
    // The view's own default for new text must follow the commit, since a text placed by a click
    // starts from it.
    ASSERT_TRUE(ParseTextRecord(real.DefaultStyleText(), next));
    EXPECT_EQ(next.text, "First");

    RunWith<CTextObjectDlg>(&CEditorPage::OnObjectProperties, write("Second", IDCANCEL));
    EXPECT_EQ(shownText(), "First");
    RunWith<CTextObjectDlg>(&CEditorPage::OnObjectProperties, write("", IDOK));
    RunWith<CTextObjectDlg>(&CEditorPage::OnObjectProperties, write("Third", IDOK));
    EXPECT_EQ(shownText(), "Third");

    // One undo goes from "Third" straight to "First", so neither the cancelled "Second" nor the
    // unchanged OK left a step.
    real.Undo(0);
    EXPECT_EQ(shownText(), "First");
    real.Undo(0);
    EXPECT_EQ(real.ObjectLayer().Count(), 0);
    // The second undo took the new object away. Nothing is left after it, so opening the picture
    // is not a step either.
    EXPECT_FALSE(real.CanUndo());
}

// The box presets with the program's own view: a box from the picture lies on it, a typed width holds, and
// the fitted preset lets the box follow the text again.
TEST_F(ObjectDialogTest, TheBoxPresetsSizeTheTextFromThePicture) {
    page = std::make_unique<CEditorPage>(nullptr);
    ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
    page->ShowWindow(SW_SHOW);
    Resize(1100, 700);
    CImageBuffer photo;
    ASSERT_TRUE(photo.Create(400, 300));
    photo.Fill(0xFF808080);
    page->OpenImage(&photo, "");
    CImageView& real = *page->viewObject;
    auto choose = [](CTextObjectDlg& dialog, int preset) {
        // Setting the selection from the program sends no change notice, so the next line sends
        // the one a person's choice would cause.
        dialog.boxPresetList.SetCurSel(preset);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CTextObjectDlg::kBoxPresetId, CBN_SELCHANGE), 0);
    };
    // Asks the layer anew on each call, so the result follows the latest commit.
    auto rect = [&] { return real.ObjectLayer().At(0).rect; };

    RunWith<CTextObjectDlg>(&CEditorPage::OnNewTextObject, [&](CTextObjectDlg& dialog) {
        choose(dialog, 4);
        // The preset fills in the width of the 400 x 300 picture while the dialog is open. After
        // OK the box covers the picture from corner to corner.
        EXPECT_EQ(GetWindowInt(&dialog.boxWidthEdit), 400);
        Press(dialog, IDOK);
    });
    ASSERT_EQ(real.ObjectLayer().Count(), 1);
    EXPECT_EQ(rect(), QRectF(0, 0, 400, 300));

    RunWith<CTextObjectDlg>(&CEditorPage::OnObjectProperties, [&](CTextObjectDlg& dialog) {
        // Opened again, the dialog finds the same preset for the stored box.
        EXPECT_EQ(dialog.boxPresetList.GetCurSel(), 4);
        dialog.boxWidthEdit.SetWindowText("");
        wintest::TypeText(&dialog.boxWidthEdit, "150");
        // A typed width no longer fits the picture preset, so the list moves to entry 1 by itself.
        // The height stays at 300.
        EXPECT_EQ(dialog.boxPresetList.GetCurSel(), 1);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(rect().size(), QSizeF(150, 300));

    // Copied now, because the next OK changes the rectangle and the old size is needed for the
    // comparison.
    QSizeF held = rect().size();
    RunWith<CTextObjectDlg>(&CEditorPage::OnObjectProperties, [&](CTextObjectDlg& dialog) {
        choose(dialog, 0);
        Press(dialog, IDOK);
    });
    TextRecord fitted;
    std::string record;
    ASSERT_TRUE(real.GetSelectedObject(record, ObjectKind::kText));
    ASSERT_TRUE(ParseTextRecord(record, fitted));
    // The fitted preset takes the size out of the record. The box is then as large as the text
    // measures, not the 150 x 300 held before.
    EXPECT_FALSE(fitted.sizeInRecord);
    EXPECT_NE(rect().size(), held);
    EXPECT_EQ(rect().size(), MeasureText(fitted));
}

}  // namespace
