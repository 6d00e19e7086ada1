// The text-object dialog on its own, as the batch editor uses it (no view) and with a view that keeps the
// last preview: what OK refuses, the size rule, the enabling of the outline and shadow controls, the tag
// menu, line breaks, the record it builds and a screenshot at its normal size.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "common/WindowText.h"
#include "editor/ObjectDefaults.h"
#include "editor/TextObjectDlg.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Monitors.h"
#include "platform/window/Testing.h"
#include "common/Paths.h"
#include "services/CsvLine.h"
#include "services/KeyValueFile.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

using D = CTextObjectDlg;

// Each test gets a fixed screen and its own home folder, and leaves no singleton behind. Without
// that, the values one test confirms with OK could turn up as the defaults of the next.
class TextObjectDlgTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because a window can only be made after the
    // application exists.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override {
        // One fixed screen of 1920 by 1200, so the results do not depend on the monitors of the
        // machine that runs them.
        SetScreensForTesting({ScreenInfo{RECT{0, 0, 1920, 1200}, RECT{0, 0, 1920, 1160}, true}});
    }
    void TearDown() override {
        // The order matters: the hook goes first, then the waiting messages are handled while the
        // test screen and the singletons still exist, and the singletons are destroyed last.
        ClearModalHook();
        wintest::RunUntilIdle();
        ClearScreensForTesting();
        CSingletonRegistry::DestroyAll();
    }

    // Runs the dialog with `drive`; the messages it showed are kept.
    INT_PTR Run(D& dialog, const std::function<void()>& drive) {
        // Cleared for each run, so a count checked afterwards belongs to that run alone.
        messages.clear();
        // The hook lives until DoModal has returned. It captures by reference, which is fine
        // because `drive` and `dialog` both outlast the call.
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::MessageBox) {
                messages.push_back(request.text);
                // Answered at once, so a refusal shown from inside `drive` does not wait for a
                // user.
                return ModalAnswer::Answer(IDOK);
            }
            // The window is compared too, so only the dialog under test is driven and another
            // dialog opened meanwhile behaves normally.
            if (request.kind == ModalKind::Dialog && request.window == &dialog)
                return ModalAnswer::Driven(drive);
            return ModalAnswer::Normal();
        });
        return dialog.DoModal();
    }

    // Everything but the text and the size keeps the initial values of TextRecord.
    static std::string Record(const std::string& text, int size = 30) {
        TextRecord r;
        r.text = text;
        r.size = size;
        return BuildTextRecord(r);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the singletons are
    // gone before it is.
    TempHome home;
    // The texts of the message boxes of the last Run, in the order shown.
    std::vector<std::string> messages;
};

// Empties the control and then types, so the dialog sees a series of edits as from a user and not
// one finished text.
void Retype(CWnd* control, const std::string& text) {
    control->SetWindowText("");
    wintest::TypeText(control, text);
}

TEST_F(TextObjectDlgTest, BlankTextCannotBeConfirmed) {
    // Nothing at all, spaces only, and a mix of line breaks, a tab and a space: each has to count
    // as blank.
    for (const std::string text : {"", "  ", "\n\t \n"}) {
        D dialog(Record("kept"), nullptr, 0, 0);
        bool stayedOpen = false;
        const INT_PTR result = Run(dialog, [&] {
            dialog.textEdit.SetWindowText(text.c_str());
            wintest::Click(dialog.GetDlgItem(IDOK));
            // Read here, before Cancel closes the window. The handle is tested first, so
            // visibility is asked only of a window that still exists.
            stayedOpen = dialog.GetSafeHwnd() && dialog.IsWindowVisible();
            wintest::Click(dialog.GetDlgItem(IDCANCEL));
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        // One refusal gives exactly one message, and Cancel adds none.
        EXPECT_EQ(messages.size(), 1u);
    }
}

TEST_F(TextObjectDlgTest, OnlySizesFromOneTo1024AreTaken) {
    struct Case {
        const char* typed;
        int size;
    };
    // Each key is an edit: "2000" takes 2, 20 and 200 on the way and refuses the last.
    const Case cases[] = {{"2000", 200}, {"0", 30}, {"1024", 1024}, {"1", 1}, {"64", 64}, {"abc", 30}};
    // A new dialog for each case, so a refused entry falls back to 30 and not to the size of the
    // case before. "0" and "abc" are refused outright and leave 30, while "1024" passes through 1,
    // 10 and 102, all of them allowed.
    for (const Case& c : cases) {
        D dialog(Record("Size", 30), nullptr, 0, 0);
        Run(dialog, [&] {
            Retype(&dialog.sizeList, c.typed);
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
        // Read after the dialog has closed, so the value has to be kept in the object and not only
        // in the control.
        EXPECT_EQ(dialog.GetValues().size, c.size) << c.typed;
    }
    // A size chosen from the list counts at once.
    D dialog(Record("Size", 30), nullptr, 0, 0);
    Run(dialog, [&] {
        // -1 makes the search start at the first entry of the list.
        const int index = dialog.sizeList.FindStringExact(-1, "72");
        ASSERT_GE(index, 0);
        dialog.sizeList.SetCurSel(index);
        // Selecting from code sends no CBN_SELCHANGE, so the notification that a user's choice
        // would cause is sent by hand.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(D::kSizeId, CBN_SELCHANGE), 0);
        EXPECT_EQ(dialog.GetValues().size, 72);
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

TEST_F(TextObjectDlgTest, TheOutlineTurnsTheShadowSoftnessOff) {
    struct Case {
        bool outline, shadow;
        bool widthOn, softnessOn, offsetsOn;
    };
    // All four combinations. The width follows the outline alone and the offsets follow the shadow
    // alone, but the softness needs the shadow on and the outline off. With both on, the last row,
    // the width and the offsets work and the softness does not.
    const Case cases[] = {
        {false, false, false, false, false},
        {true, false, true, false, false},
        {false, true, false, true, true},
        {true, true, true, false, true},
    };
    for (const Case& c : cases) {
        TextRecord r;
        r.outlineOn = c.outline;
        r.shadowOn = c.shadow;
        D dialog(BuildTextRecord(r), nullptr, 0, 0);
        Run(dialog, [&] {
            EXPECT_EQ(dialog.outlineWidthEdit.IsWindowEnabled() != FALSE, c.widthOn);
            EXPECT_EQ(dialog.softnessEdit.IsWindowEnabled() != FALSE, c.softnessOn);
            EXPECT_EQ(dialog.GetDlgItem(D::kSoftnessLabelId)->IsWindowEnabled() != FALSE, c.softnessOn);
            EXPECT_EQ(dialog.shadowDxEdit.IsWindowEnabled() != FALSE, c.offsetsOn);
            // The opacity slider shares the column of the offsets, since it too depends on the
            // shadow alone.
            EXPECT_EQ(dialog.shadowOpacitySlider.IsWindowEnabled() != FALSE, c.offsetsOn);
            // Switching the outline over changes the softness at once.
            wintest::Click(&dialog.outlineCheck);
            // After the click the outline is the opposite of c.outline, so the softness is on when
            // the shadow is on and the outline was on before. From the last row the click turns
            // the outline off and the softness comes on; from the third it does the reverse.
            EXPECT_EQ(dialog.softnessEdit.IsWindowEnabled() != FALSE, c.shadow && c.outline);
            wintest::Click(dialog.GetDlgItem(IDCANCEL));
        });
    }
}

TEST_F(TextObjectDlgTest, TypedNumbersAreClampedToTheirRanges) {
    struct Case {
        int id;
        const char* typed;
        // A pointer to the member, so one loop can check a different field of the record in each
        // row.
        int TextRecord::*field;
        int expected;
    };
    // Too large, too small and in range: 99 comes down to 36, 0 goes up to 1, -50 stops at -20, 7
    // stays as it is and 9 comes down to 5.
    const Case cases[] = {
        {D::kOutlineWidthId, "99", &TextRecord::outlineWidth, 36},
        {D::kOutlineWidthId, "0", &TextRecord::outlineWidth, 1},
        {D::kShadowDxId, "-50", &TextRecord::shadowDx, -20},
        {D::kShadowDyId, "7", &TextRecord::shadowDy, 7},
        {D::kShadowSoftnessId, "9", &TextRecord::shadowSoftness, 5},
    };
    for (const Case& c : cases) {
        TextRecord r;
        // Both are switched on so that the width and offset edits are enabled and take the keys.
        r.outlineOn = true;
        r.shadowOn = true;
        D dialog(BuildTextRecord(r), nullptr, 0, 0);
        Run(dialog, [&] {
            // Softness needs the outline off.
            if (c.id == D::kShadowSoftnessId)
                wintest::Click(&dialog.outlineCheck);
            Retype(dialog.GetDlgItem(c.id), c.typed);
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
        EXPECT_EQ(dialog.GetValues().*c.field, c.expected) << c.typed;
    }
}

TEST_F(TextObjectDlgTest, TheTagMenuHasFourGroupsAndATagGoesAfterTheSelection) {
    int items = 0;
    // Starts with one open group. An empty tag text is a separator and opens the next group, so
    // three separators give four groups.
    std::vector<int> groups{0};
    for (int entry = 1; entry <= D::kTagEntries; ++entry) {
        if (D::GetTagText(entry).empty()) {
            groups.push_back(0);
        } else {
            ++items;
            ++groups.back();
        }
    }
    // 34 tags and 3 separators make 37 entries. That is why 0 and 38, one step outside at either
    // end, must give an empty text below.
    EXPECT_EQ(items, 34);
    EXPECT_EQ(groups, (std::vector<int>{10, 15, 6, 3}));
    EXPECT_TRUE(D::GetTagText(0).empty());
    EXPECT_TRUE(D::GetTagText(38).empty());

    D dialog(Record("ab cd"), nullptr, 0, 0);
    std::vector<std::string> captions;
    // Run has no answer for a popup menu, so this test brings its own hook. Answering 1 picks the
    // first entry, whose text is GetTagText(1).
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::PopupMenu) {
            captions.push_back(request.text);
            return ModalAnswer::Answer(1);
        }
        if (request.kind == ModalKind::Dialog && request.window == &dialog)
            return ModalAnswer::Driven([&] {
                dialog.textEdit.SetFocus();
                // With a selection present, a plain insert would replace "ab". The expected text
                // shows that it stays and that the tag lands between it and " cd".
                dialog.textEdit.SetSel(0, 2);  // "ab" selected
                wintest::Click(&dialog.tagsButton);
                wintest::Click(dialog.GetDlgItem(IDOK));
            });
        return ModalAnswer::Normal();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(captions.size(), 1u);
    EXPECT_EQ(dialog.GetValues().text, "ab" + D::GetTagText(1) + " cd");
}

TEST_F(TextObjectDlgTest, LineBreaksStaySingleLineFeedsHoweverOftenItOpens) {
    std::string record = Record("one\ntwo\n\nfour");
    // Each round opens the record the last one built. If the carriage returns were not taken out
    // again, or a break were doubled, the error would show by the second round.
    for (int round = 0; round < 3; ++round) {
        D dialog(record, nullptr, 0, 0);
        Run(dialog, [&] {
            // A multi-line edit control breaks lines at a carriage return and line feed pair, so
            // each single line feed of the record is shown as two characters.
            EXPECT_EQ(GetWindowTextStr(&dialog.textEdit), "one\r\ntwo\r\n\r\nfour");
            // A change elsewhere, so the record is built again.
            dialog.option1Check.SetFocus();
            wintest::Click(&dialog.option1Check);
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
        record = dialog.BuildRecord();
        TextRecord back;
        ASSERT_TRUE(ParseTextRecord(record, back));
        EXPECT_EQ(back.text, "one\ntwo\n\nfour");
    }
}

TEST_F(TextObjectDlgTest, ATooShortRecordOpensTheDefaultsAndTheKeptFieldsAreWrittenBack) {
    std::vector<std::string> fields;
    // Split into fields so that single positions can be spoiled without going through TextRecord.
    // The dialogs of this test are never shown: the constructor alone reads the record.
    ASSERT_TRUE(SplitCsvLine(Record("kept"), fields));
    fields[9] = "5";
    fields[10] = "0";
    fields[12] = "200";
    fields[24] = "0.1";
    const std::string odd = JoinCsvLine(fields);
    D edited(odd, nullptr, 0, 0);
    EXPECT_FALSE(edited.IsNewObject());
    std::vector<std::string> written;
    ASSERT_TRUE(SplitCsvLine(edited.BuildRecord(), written));
    // 5 in field 9 is written back as 1 and 200 in field 12 as 0, while 0.1 in field 24 passes
    // through untouched.
    EXPECT_EQ(written[9], "1");
    EXPECT_EQ(written[12], "0");
    EXPECT_EQ(written[24], "0.1");
    // The normalised fields differ from the text it was given.
    EXPECT_TRUE(edited.IsChanged());

    // A single missing field is enough: the whole record is dropped and the dialog counts as a new
    // object with the default style.
    fields.pop_back();
    D fresh(JoinCsvLine(fields), nullptr, 0, 0);
    EXPECT_TRUE(fresh.IsNewObject());
    std::string defaults;
    GetDefaultStyleText(defaults, 0);
    EXPECT_EQ(fresh.BuildRecord(), defaults);
    // The defaults differ from the short text that was passed in, so this counts as a change
    // although nobody has edited anything.
    EXPECT_TRUE(fresh.IsChanged());
    D empty("", nullptr, 0, 0);
    EXPECT_TRUE(empty.IsNewObject());
}

TEST_F(TextObjectDlgTest, OkKeepsTheValuesForTheNextNewText) {
    // Each field checked later gets a value of its own, so a default that slipped through would be
    // noticed.
    TextRecord r;
    r.text = "Styled";
    r.face = "DejaVu Serif";
    r.size = 77;
    r.alignment = 2;
    r.style = 3;
    r.outlineOn = true;
    r.outlineWidth = 9;
    r.shadowOn = true;
    r.shadowDx = -4;
    r.sizeInRecord = true;
    r.width = 300;
    r.height = 100;
    r.keptNumber = 4.5f;
    D dialog(BuildTextRecord(r), nullptr, 0, 0);
    // OK with no edit at all still has to store the values.
    Run(dialog, [&] { wintest::Click(dialog.GetDlgItem(IDOK)); });
    ASSERT_TRUE(CObjectDefaults::GetInstance(false));
    // Saved and then destroyed, so the defaults read below have to come back from the file and not
    // from the instance in memory.
    ASSERT_TRUE(CObjectDefaults::GetInstance(false)->Save());
    CSingletonRegistry::DestroyAll();

    std::string defaults;
    GetDefaultStyleText(defaults, 0);
    TextRecord next;
    ASSERT_TRUE(ParseTextRecord(defaults, next));
    EXPECT_EQ(next.text, "Styled");
    EXPECT_EQ(next.size, 77);
    EXPECT_EQ(next.alignment, 2);
    EXPECT_EQ(next.style, 3);
    EXPECT_TRUE(next.outlineOn);
    EXPECT_EQ(next.outlineWidth, 9);
    EXPECT_EQ(next.shadowDx, -4);
    // The box and the kept number belong to the object, not to the next one.
    EXPECT_FALSE(next.sizeInRecord);
    EXPECT_EQ(next.width, 0);
    EXPECT_EQ(next.keptNumber, 0.0f);
}

TEST_F(TextObjectDlgTest, ADamagedDefaultsFileNeverGivesValuesTheDialogRefuses) {
    // The home folder is new for this test, so the folder of the file has to be made before the
    // file can be written.
    platform::MakeFolders(GetFolderPart(CObjectDefaults::GetFilePath()));
    ASSERT_TRUE(
        WriteKeyValueFile(CObjectDefaults::GetFilePath(),
                          {"Text.Size", "Text.Opacity", "Text.Text", "Text.Face", "Text.OutlineStyle"},
                          {"5000", "3", " \n ", "Some Face", "9"}));
    std::string defaults;
    GetDefaultStyleText(defaults, 0);
    TextRecord r;
    ASSERT_TRUE(ParseTextRecord(defaults, r));
    // Numbers are pulled to the nearest end, 5000 to 1024, 3 to 64 and 9 to 2. The blank text
    // gives way to the built-in one, as OK would refuse it, and the face is taken as it stands.
    EXPECT_EQ(r.size, 1024);
    EXPECT_EQ(r.opacity, 64);
    EXPECT_EQ(r.text, TextRecord{}.text);
    EXPECT_EQ(r.face, "Some Face");
    EXPECT_EQ(r.outlineStyle, 2);
}

// A face that is not installed stays the object's face: the list shows it as its text.
TEST_F(TextObjectDlgTest, AFaceThatIsNotInstalledIsKept) {
    TextRecord r;
    r.face = "No Such Face 123";
    D dialog(BuildTextRecord(r), nullptr, 0, 0);
    Run(dialog, [&] {
        EXPECT_EQ(GetWindowTextStr(&dialog.faceList), "No Such Face 123");
        // The list is filled with other faces, so the unknown name is not there merely because the
        // list is empty.
        EXPECT_GT(dialog.faceList.GetCount(), 0);
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_EQ(dialog.GetValues().face, "No Such Face 123");
    // Opening and confirming alone must not count as a change, even when the face is missing from
    // the list.
    EXPECT_FALSE(dialog.IsChanged());
}

// The keyboard alone: the text is selected at the start, typing replaces it, Enter inside it breaks the
// line, Tab leaves it and Enter then confirms.
TEST_F(TextObjectDlgTest, TheTextCanBeTypedAndConfirmedFromTheKeyboard) {
    D dialog(Record("Old words"), nullptr, 0, 0);
    const INT_PTR result = Run(dialog, [&] {
        // Lets the opening messages finish, so the focus and the selection are in place before the
        // first key.
        wintest::RunUntilIdle();
        // Key codes of letters are those of the capitals, so each letter is raised for the code
        // and its case is carried by Shift: "N" goes with Shift, "e" as the E key without it.
        for (char c : std::string("New"))
            wintest::PressKey(static_cast<UINT>(std::toupper(c)),
                              std::isupper(c) ? wintest::kShift : wintest::kNone);
        wintest::PressKey(VK_RETURN);
        // Pressed without Shift, so a small x is expected.
        wintest::PressKey('X');
        wintest::PressKey(VK_TAB);
        wintest::PressKey(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetValues().text, "New\nx");
}

TEST_F(TextObjectDlgTest, ScreenshotAtItsNormalSize) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    // Does nothing if the folder is already there, so repeated runs work.
    std::filesystem::create_directories(shots);
    TextRecord r;
    r.text = "Summer in the hills\nJuly 2026";
    r.outlineOn = true;
    r.shadowOn = true;
    D dialog(BuildTextRecord(r), nullptr, 100, 100);
    Run(dialog, [&] {
        // Painting has to be finished before the picture is taken.
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/text-object-dialog.png"));
        // Every control lies inside the dialog's client area (a combo box's rectangle holds its list).
        RECT client;
        dialog.GetClientRect(&client);
        // Walks the direct children one after another until there is no next window.
        for (CWnd* child = dialog.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            if (dynamic_cast<CComboBox*>(child))
                continue;
            RECT rect;
            child->GetWindowRect(&rect);
            // GetWindowRect gives screen coordinates, which have to be converted before they can
            // be compared with the client area.
            dialog.ScreenToClient(&rect);
            EXPECT_GE(rect.left, 0);
            EXPECT_LE(rect.right, client.right);
            EXPECT_LE(rect.bottom, client.bottom);
        }
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

}  // namespace
