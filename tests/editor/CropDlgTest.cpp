// The picture-object dialog: the level box's accepted values, the 13- and 14-field records and the ones it
// cannot read, the live preview and the restore when it closes, the presets, typed sizes and the resize
// dialog, the one commit through the page, and a screenshot.
#include "tests/editor/EditorTestSupport.h"

#include <filesystem>

#include "common/WindowText.h"
#include "editor/CropDlg.h"
#include "editor/ResizeDlg.h"
#include "imaging/ImageBuffer.h"

namespace {

using D = CCropDlg;

// A 200 x 100 picture with one selected picture object made from an 8 x 4 picture; every record is kept.
class PictureView : public RecordingView {
public:
    // Stands in for the object itself: the dialog's updates overwrite it, so reading it shows what
    // the object holds at that moment. Each test fills it with the record it also gives to the
    // dialog.
    std::string record;
    // The accepted lines in the order they came. An empty list proves that nothing was sent, and
    // the first entry shows the first preview.
    std::vector<std::string> updates;
    PictureView() {
        hasImage = true;
        imageSize = CSize(200, 100);
        selectedObject = true;
    }
    int GetSelectedObjectKind() const override { return ObjectKind::kPicture; }
    bool GetSelectedObject(std::string& out, int kind) const override {
        out = record;
        return kind == ObjectKind::kPicture;
    }
    // Another kind is dropped without a trace, so a line sent under a wrong kind shows up as a
    // missing update.
    void UpdateSelectedObject(int kind, const std::string& line) override {
        if (kind != ObjectKind::kPicture)
            return;
        updates.push_back(line);
        record = line;
    }
    // Differs on purpose from the 40 x 20 rectangle in the record, so the resize test can tell the
    // source picture's size from the displayed size.
    bool GetCropSourceSize(CSize& out) const override {
        out = CSize(8, 4);
        return true;
    }
};

// A failed parse is reported but does not stop the test; the caller then compares whatever the
// parser left in the result.
PictureRecord Values(const std::string& line) {
    PictureRecord r;
    EXPECT_TRUE(ParsePictureRecord(line, r)) << line;
    return r;
}

// Left, top, right and bottom come first, then width and height: 50 - 10 = 40 and 40 - 20 = 20.
// The eighth field is the level, 200. The eleventh keeps preset placement with the record, and the
// last three are the preset and its two values.
constexpr const char* kRecord = "10,20,50,40,40,20,0,200,0,0,0,0,0,0";

class CropDlgTest : public EditorPageTest {
protected:
    // Shows the dialog modally and runs the drive function inside it, returning what DoModal
    // returns. The hook has to outlive DoModal, because a resize dialog opened from within asks it
    // too. Without a resize function that nested dialog is answered with Cancel.
    INT_PTR Run(D& dialog, const std::function<void()>& drive,
                const std::function<void(CResizeDlg&)>& resize = nullptr) {
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            // The nested dialog is recognised before the general answer, otherwise the outer drive
            // function would run again for it. The pointer is captured by value because it is
            // local to this hook call.
            if (auto* nested = dynamic_cast<CResizeDlg*>(request.window))
                return resize ? ModalAnswer::Driven([&, nested] { resize(*nested); })
                              : ModalAnswer::Answer(IDCANCEL);
            return ModalAnswer::Driven(drive);
        });
        return dialog.DoModal();
    }
    // Typed text arrives key by key, so the dialog also sees the beginnings: 128 passes through 1
    // and 12. The values used for the level box have no beginning inside 64 to 255, so only the
    // full number can take effect.
    static void Retype(CWnd* edit, const std::string& text) {
        edit->SetFocus();
        edit->SetWindowText("");
        wintest::TypeText(edit, text);
    }
    // Setting the selection from code sends no CBN_SELCHANGE, so the notification a user's choice
    // would cause is sent by hand.
    static void Choose(D& dialog, int preset) {
        dialog.presetList.SetCurSel(preset);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(D::kPresetId, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(&dialog.presetList));
    }
};

TEST_F(CropDlgTest, TheLevelBoxTakesOnly64To255) {
    struct Case {
        const char* typed;
        int level;
    };
    // 63 and 64 sit on both sides of the lower limit, and 255 is the upper one. A refused number
    // leaves the level at the record's 200, so 300 is neither cut to 255 nor stored.
    const Case cases[] = {{"300", 200}, {"20", 200}, {"63", 200}, {"64", 64}, {"255", 255}, {"100", 100}};
    for (const Case& c : cases) {
        PictureView view;
        view.record = kRecord;
        D dialog(kRecord, &view, 0, 0);
        int slider = 0;
        Run(dialog, [&] {
            Retype(&dialog.levelEdit, c.typed);
            // Read before the click on OK, because the slider's window is gone once DoModal
            // returns.
            slider = dialog.levelSlider.GetPos();
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
        EXPECT_EQ(dialog.GetValues().level, c.level) << c.typed;
        EXPECT_EQ(slider, c.level) << c.typed;
        // A refused entry must not count as a change, although the box was cleared and typed into.
        EXPECT_EQ(dialog.IsModified(), c.level != 200) << c.typed;
        if (c.level != 200) {
            // Guards the call to front below, which is undefined on an empty vector.
            ASSERT_FALSE(view.updates.empty());
            EXPECT_EQ(Values(view.updates.front()).level, c.level) << "shown at once: " << c.typed;
        }
    }
}

// Runs each record through OK and checks three things apart: whether it counts as modified, what
// would be built from it, and what the view holds afterwards.
TEST_F(CropDlgTest, RecordsOfThirteenAndFourteenFieldsAndTheOnesItCannotRead) {
    struct Case {
        const char* record;
        bool modified;      // after OK without a change
        const char* built;  // what the opener would commit
        bool controlsOn;
    };
    // The short form shows where the extra field goes: a 0 is put in after the level, so 200,1,0
    // becomes 200,0,1,0. The first unreadable record has 12 fields, one less than the short form.
    const Case cases[] = {
        {kRecord, false, kRecord, true},
        // The short form gains flag B and so always counts as modified.
        {"10,20,50,40,40,20,0,200,1,0,0,0,0", true, "10,20,50,40,40,20,0,200,0,1,0,0,0,0", true},
        // Preset placement kept with the record: its fields stay.
        {"10,20,50,40,40,20,0,200,0,0,1,4,7,9", false, "10,20,50,40,40,20,0,200,0,0,1,4,7,9", true},
        // Unreadable: the object keeps its record and nothing counts as a change.
        {"10,20,50,40,40,20,0,200,0,0,0,0", false, "10,20,50,40,40,20,0,200,0,0,0,0", false},
        {"", false, "", false},
        {"0 0 8 4 100", false, "0 0 8 4 100", false},
    };
    for (const Case& c : cases) {
        PictureView view;
        view.record = c.record;
        D dialog(c.record, &view, 0, 0);
        bool levelOn = false;
        EXPECT_EQ(Run(dialog,
                      [&] {
                          levelOn = dialog.levelEdit.IsWindowEnabled() != FALSE;
                          // Typing into a disabled box must not reach the record either.
                          dialog.levelEdit.SetWindowText("100");
                          // A readable record goes to 100 and back to 200, so at OK its level is
                          // the original one and the modified flag depends on the record's form
                          // alone. For an unreadable record 100 stays in the box and must be
                          // ignored.
                          if (c.controlsOn)
                              dialog.levelEdit.SetWindowText("200");
                          wintest::Click(dialog.GetDlgItem(IDOK));
                      }),
                  IDOK);
        EXPECT_EQ(dialog.IsModified(), c.modified) << c.record;
        EXPECT_EQ(dialog.BuildRecord(), c.built) << c.record;
        EXPECT_EQ(levelOn, c.controlsOn) << c.record;
        // Holds for the short form too: the view gets back the 13-field text as it was, not the
        // 14-field text that BuildRecord returns.
        EXPECT_EQ(view.record, c.record) << "the object is as it was when the window went: " << c.record;
        if (!c.controlsOn) {
            // Sending the original record back is allowed here, so the loop accepts an empty list
            // as well as repeats of that record.
            for (const std::string& update : view.updates) {
                EXPECT_EQ(update, c.record) << "nothing else was sent";
            }
        }
    }
}

TEST_F(CropDlgTest, ChangesShowAtOnceAndTheObjectIsPutBackWhenTheWindowGoes) {
    // Both endings restore the object, because the dialog only previews; keeping the result is
    // left to its opener.
    for (const int ending : {IDOK, IDCANCEL}) {
        PictureView view;
        view.record = kRecord;
        D dialog(kRecord, &view, 0, 0);
        std::string shown;
        EXPECT_EQ(Run(dialog,
                      [&] {
                          EXPECT_TRUE(view.updates.empty()) << "nothing is sent while the dialog fills";
                          dialog.levelSlider.SetPos(90);
                          // SetPos moves the slider without telling the parent, so the message for
                          // the end of a drag is sent by hand.
                          dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                                             reinterpret_cast<LPARAM>(&dialog.levelSlider));
                          EXPECT_EQ(GetWindowInt(&dialog.levelEdit), 90);
                          EXPECT_EQ(Values(view.record).level, 90) << "a released slider shows at once";
                          Retype(&dialog.levelEdit, "128");
                          // Copied before the click, since closing the dialog puts the old record
                          // back into the view.
                          shown = view.record;
                          wintest::Click(dialog.GetDlgItem(ending));
                      }),
                  ending);
        EXPECT_EQ(Values(shown).level, 128);
        EXPECT_EQ(view.record, kRecord) << "restored after " << ending;
        // The edited level stays readable after Cancel as well, so FormatSettings alone does not
        // tell whether the user agreed.
        EXPECT_EQ(Values(dialog.FormatSettings()).level, 128);
    }
}

// The eleventh field decides the outcome. At 0 a preset or a typed size is worked into the
// rectangle and the stored preset stays 0; at 1 the rectangle stays and the preset with its values
// is stored.
TEST_F(CropDlgTest, PresetsAndTypedSizesMoveTheRectangleUnlessThePresetTravelsWithTheRecord) {
    struct Case {
        const char* record;
        std::function<void(D&)> act;
        CRect rect;
        int preset;  // as the record stores it
        int value1, value2;
    };
    // Preset 4 covers the whole 200 x 100 picture. Preset 3 makes the 40 x 20 rectangle 100 x 50,
    // with 50 left free on either side and row 30 still in the middle, as 5 to 55 and 20 to 40
    // share it. A typed width of 60 moves only the right edge, 10 + 60 = 70.
    const Case cases[] = {
        {kRecord, [](D& d) { Choose(d, 4); }, CRect(0, 0, 200, 100), 0, 0, 0},
        {kRecord, [](D& d) { Choose(d, 3); }, CRect(50, 5, 150, 55), 0, 0, 0},
        // A typed width takes the width-and-height preset with both boxes.
        {kRecord, [](D& d) { Retype(&d.value1Edit, "60"); }, CRect(10, 20, 70, 40), 0, 0, 0},
        {kRecord,
         [](D& d) {
             // With preset 1 the second box is the height: 30 moves the bottom edge to 20 + 30 =
             // 50 and the width of 40 stays.
             Choose(d, 1);
             Retype(&d.value2Edit, "30");
         },
         CRect(10, 20, 50, 50), 0, 0, 0},
        // With preset placement the rectangle stays and the preset is stored.
        {"10,20,50,40,40,20,0,200,0,0,1,0,0,0", [](D& d) { Choose(d, 4); }, CRect(10, 20, 50, 40), 4, 0, 0},
        {"10,20,50,40,40,20,0,200,0,0,1,1,0,0", [](D& d) { Retype(&d.value1Edit, "60"); },
         CRect(10, 20, 50, 40), 1, 60, 0},
    };
    for (const Case& c : cases) {
        PictureView view;
        view.record = c.record;
        D dialog(c.record, &view, 0, 0);
        Run(dialog, [&] {
            c.act(dialog);
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
        const PictureRecord r = Values(dialog.FormatSettings());
        const std::string at = std::string(c.record) + " -> " + dialog.FormatSettings();
        EXPECT_EQ(CRect(r.left, r.top, r.right, r.bottom), c.rect) << at;
        // The record stores the size next to the edges, so both have to change together.
        EXPECT_EQ(r.width, c.rect.Width()) << at;
        EXPECT_EQ(r.height, c.rect.Height()) << at;
        EXPECT_EQ(r.presetIndex, c.preset) << at;
        EXPECT_EQ(r.presetValue1, c.value1) << at;
        EXPECT_EQ(r.presetValue2, c.value2) << at;
    }
}

TEST_F(CropDlgTest, TheBoxesShowTheSizeThePresetGivesAndTheResizeDialogSetsANewOne) {
    PictureView view;
    view.record = kRecord;
    D dialog(kRecord, &view, 0, 0);
    int startWidth = 0, startNewWidth = 0, startNewHeight = 0;
    Run(
        dialog,
        [&] {
            EXPECT_EQ(GetWindowInt(&dialog.value1Edit), 40);
            EXPECT_EQ(GetWindowInt(&dialog.value2Edit), 20);
            // The click returns only after the nested dialog has closed, so the new size is in
            // place before OK is clicked.
            wintest::Click(&dialog.resizeButton);
            wintest::Click(dialog.GetDlgItem(IDOK));
        },
        [&](CResizeDlg& resize) {
            startWidth = resize.currentWidth;
            startNewWidth = resize.newWidth;
            startNewHeight = resize.newHeight;
            // SetCheck sends no BN_CLICKED, hence the message below. The lock is released before
            // typing because 25 x 15 does not keep the 2 to 1 shape of 40 x 20.
            resize.lockCheck.SetCheck(BST_UNCHECKED);
            resize.SendMessage(WM_COMMAND, MAKEWPARAM(CResizeDlg::kLockId, BN_CLICKED),
                               reinterpret_cast<LPARAM>(&resize.lockCheck));
            Retype(&resize.newWidthEdit, "25");
            Retype(&resize.newHeightEdit, "15");
            wintest::Click(resize.GetDlgItem(IDOK));
        });
    EXPECT_EQ(startWidth, 8) << "the object's own picture";
    EXPECT_EQ(startNewWidth, 40);
    EXPECT_EQ(startNewHeight, 20);
    // The upper left corner stays at 10,20, so the right edge is 10 + 25 = 35 and the bottom 20 +
    // 15 = 35.
    EXPECT_EQ(dialog.FormatSettings(), "10,20,35,35,25,15,0,200,0,0,0,0,0,0");
}

// Through the page and the real view: OK after a change is one step, Cancel and OK without one are none.
TEST_F(CropDlgTest, ThePageCommitsAChangedRecordOnce) {
    // No view factory is passed, unlike in the tests with a recording view, because the undo
    // history is part of what is checked.
    page = std::make_unique<CEditorPage>(nullptr);
    ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
    page->ShowWindow(SW_SHOW);
    Resize(1100, 700);
    page->NewBlankImage(200, 100, RGB(128, 128, 128));
    CImageBuffer sticker(8, 4);
    sticker.Fill(0xFFFF0000);
    ASSERT_TRUE(page->view.AddPictureObject(sticker, 0));
    // OnObjectProperties works on the selected object, so the new picture object has to be the
    // selection before the loop starts.
    ASSERT_EQ(page->view.GetSelectedObjectKind(), ObjectKind::kPicture);

    struct Case {
        const char* typed;
        int ending;
        bool committed;
    };
    // The committing row is last. The two before it must leave the record alone, once in spite of
    // a preview and once without typing at all.
    const Case cases[] = {{"100", IDCANCEL, false}, {nullptr, IDOK, false}, {"100", IDOK, true}};
    for (const Case& c : cases) {
        std::string current;
        ASSERT_TRUE(page->view.GetSelectedObject(current, ObjectKind::kPicture));
        ScopedModalHook hook([&](const ModalRequest& request) {
            auto* dialog = dynamic_cast<D*>(request.window);
            if (request.kind != ModalKind::Dialog || !dialog)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&, dialog] {
                if (c.typed)
                    Retype(&dialog->levelEdit, c.typed);
                wintest::Click(dialog->GetDlgItem(c.ending));
            });
        });
        page->OnObjectProperties();
        std::string after;
        ASSERT_TRUE(page->view.GetSelectedObject(after, ObjectKind::kPicture));
        // The whole text is compared, so a mere change of form after an untouched OK would fail as
        // well.
        EXPECT_EQ(after != current, c.committed) << (c.typed ? c.typed : "-") << " " << c.ending;
        if (c.committed) {
            EXPECT_EQ(Values(after).level, 100);
            EXPECT_TRUE(page->view.CanUndo());
            // A single undo must give back the exact old record. If a preview or the restore on
            // closing had made its own history step, one call would not reach it.
            page->view.Undo(0);
            std::string undone;
            ASSERT_TRUE(page->view.GetSelectedObject(undone, ObjectKind::kPicture));
            EXPECT_EQ(undone, current) << "one step takes it back";
        }
    }
}

TEST_F(CropDlgTest, Screenshot) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    PictureView view;
    view.record = kRecord;
    D dialog(kRecord, &view, 0, 0);
    // The picture is taken from inside the drive function because the dialog's window exists only
    // while DoModal runs.
    Run(dialog, [&] { EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/editor-picture-object.png")); });
}

}  // namespace
