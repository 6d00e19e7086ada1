// The batch editor page's commands: the aspect presets, the preset files and the open-folder choice on their
// own, then the commands through the real page with the modal hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include "batch/BatchEditorCommandParts.h"
#include "batch/BatchEditorPage.h"
#include "batch/BatchProgressDlg.h"
#include "batch/BatchSaveOptionsDlg.h"
#include "common/AppSettings.h"
#include "common/Files.h"
#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/ControlBitmaps.h"
#include "controls/FavoriteFrames.h"
#include "controls/FrameCatalog.h"
#include "controls/ImageSource.h"
#include "controls/PhotoOpenDlg.h"
#include "controls/TextureBrushes.h"
#include "controls/SizePresets.h"
#include "editor/BackgroundMenu.h"
#include "editor/CropDlg.h"
#include "editor/MarginsDlg.h"
#include "editor/TextObjectDlg.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Menu.h"
#include "platform/window/Monitors.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/batch/BatchTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

// The window-free pieces read the program folder's language file.
class BatchEditorCommandParts : public ::testing::Test {
protected:
    // Runs once ahead of the suite's first test, so the executable path is in place before a test
    // asks for the translation table. The path names a program in ORVENLY_BIN_DIR, and its folder
    // is the one searched for the language file.
    static void SetUpTestSuite() {
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    // Destroys the singletons the tests created, such as the translation table, so the next suite
    // in the same process does not inherit them.
    static void TearDownTestSuite() { CSingletonRegistry::DestroyAll(); }
};

// ---- Aspect presets -------------------------------------------------------------------------------------

TEST_F(BatchEditorCommandParts, AspectPresetHeightRoundsToTheNearestPixel) {
    // The id counts from 1, as in the menu, so 0 and kAspectPresetCount + 1 are the nearest ids
    // outside the table. Both are expected to give -1, which keeps a bad id apart from the valid
    // height 0 of a width of 0.
    struct Case {
        const char* name;
        int id;
        int width;
        int height;
    };
    // The height is the width times the height part over the width part, rounded to nearest. For
    // 3:2, 101 * 2 / 3 = 67.33 gives 67; for 4:3, 801 * 3 / 4 = 600.75 gives 601, where cutting
    // off the fraction would give 600. The portrait preset makes the height the larger side: 400 *
    // 3 / 2 = 600.
    const Case cases[] = {
        {"square", 1, 640, 640},
        {"4:3", 3, 800, 600},
        {"3:2 rounds down", 5, 101, 67},
        {"4:3 rounds up", 3, 801, 601},
        {"golden ratio", 7, 1618, 1000},
        {"portrait 2:3", 17, 400, 600},
        {"paper", 23, 2970, 2100},
        {"width 0 gives 0", 3, 0, 0},
        {"an id below the table", 0, 800, -1},
        {"an id past the table", kAspectPresetCount + 1, 800, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AspectPresetHeight(c.id, c.width), c.height);
    }
}

TEST_F(BatchEditorCommandParts, EveryAspectPresetHasATextAndPositiveParts) {
    const CTranslationTable* table = CTranslationTable::GetInstance(true);
    std::vector<std::string> texts;
    for (const AspectPreset& preset : kAspectPresets) {
        SCOPED_TRACE(preset.nameKey);
        // The width part is the divisor when a height is worked out from a width, so a zero here
        // would break the calculation for that preset.
        EXPECT_GT(preset.widthPart, 0);
        EXPECT_GT(preset.heightPart, 0);
        const std::string text = table->GetText(preset.nameKey);
        EXPECT_EQ(text.find("[["), std::string::npos) << text;
        // The count is taken before this text is added to the list, so it covers the earlier
        // presets alone; adding first would make each text match itself. Two presets with the same
        // text could not be told apart in the menu.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 0) << "twice in the menu: " << text;
        texts.push_back(text);
    }
}

// ---- Preset files ---------------------------------------------------------------------------------------

TEST_F(BatchEditorCommandParts, PresetFilesAreThePlainPresetFilesSortedByTitle) {
    TempHome home;
    const std::string folder = home.Path("presets");
    // The names are written out of title order and with both spellings of the extension. The three
    // files after them are near misses: a different extension, a hidden file, and a folder whose
    // name ends like a preset.
    home.Write("presets/beach.batch", "a");
    home.Write("presets/Autumn.BATCH", "b");
    home.Write("presets/city.batch", "c");
    home.Write("presets/notes.txt", "d");
    home.Write("presets/.hidden.batch", "e");
    std::filesystem::create_directories(folder + "/folder.batch");

    const std::vector<PresetFile> files = ListPresetFiles(folder);
    // Titles and paths are collected into two parallel lists, so a failure shows whether the
    // naming or the file lookup went wrong.
    std::vector<std::string> titles, paths;
    for (const PresetFile& file : files) {
        titles.push_back(file.title);
        paths.push_back(file.path);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Autumn", "beach", "city"}));
    // The path is the file as stored, so a preset saved elsewhere with an upper-case extension still loads.
    EXPECT_EQ(paths, (std::vector<std::string>{folder + "/Autumn.BATCH", folder + "/beach.batch",
                                               folder + "/city.batch"}));
    // A folder that does not exist counts as one without presets and gives an empty list, not an
    // error. That is the state before a first preset has been saved.
    EXPECT_TRUE(ListPresetFiles(home.Path("missing")).empty());
    EXPECT_EQ(PresetExtension(), "batch");
}

// ---- The open-folder choice -----------------------------------------------------------------------------

TEST_F(BatchEditorCommandParts, OutputFolderChoiceFollowsTheFolderMode) {
    // The subfolder name is passed in, so the expected paths do not depend on the language's own
    // name for it.
    const std::string sub = "Out";
    struct Case {
        const char* name;
        int mode;
        const char* selected;
        const char* first;
        const char* chosen;
        const char* folder;
    };
    // Modes 0 and 1 take the folder of a file and append the subfolder: /b/two.jpg with Out gives
    // /b/Out. The other modes return the chosen folder as it is, without the subfolder. An empty
    // result means there is no folder to offer, as when modes 0 and 1 have no file to start from.
    const Case cases[] = {
        {"mode 0: the first file's folder", 0, "/b/two.jpg", "/a/one.jpg", "/chosen", "/a/Out"},
        {"mode 0 without files", 0, "", "", "/chosen", ""},
        {"mode 1: the selected file's folder", 1, "/b/two.jpg", "/a/one.jpg", "/chosen", "/b/Out"},
        {"mode 1 without a selection: as mode 0", 1, "", "/a/one.jpg", "/chosen", "/a/Out"},
        {"mode 1 without files", 1, "", "", "/chosen", ""},
        {"mode 2: the chosen folder", 2, "/b/two.jpg", "/a/one.jpg", "/chosen", "/chosen"},
        {"another mode: the chosen folder", 7, "", "", "/chosen", "/chosen"},
        {"mode 2 without a chosen folder", 2, "/b/two.jpg", "/a/one.jpg", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetOutputFolderChoice(c.mode, c.selected, c.first, c.chosen, sub), c.folder);
    }
}

// ---- The commands through the page ---------------------------------------------------------------------

// One item of a popup menu as the hook sees it.
struct MenuRow {
    // A separator reads as id 0 with an empty text, enabled and unchecked, so expected rows spell
    // it {0, "", true, false}.
    UINT id;
    std::string text;
    bool enabled;
    bool checked;
    // Lets whole menus be compared as vectors, so a missing, extra or misplaced row fails as well
    // as a wrong one.
    bool operator==(const MenuRow&) const = default;
};

// The test library finds this through the argument's namespace and prints rows readably in a
// failed comparison instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const MenuRow& row) {
    return out << "{" << row.id << ", \"" << row.text << "\", " << row.enabled << ", " << row.checked << "}";
}

// Turns the popup menu behind a modal request into plain rows. It is called inside the hook, while
// the menu exists; the rows are copies, so tests can compare them after the menu is gone.
std::vector<MenuRow> ReadMenu(const ModalRequest& request) {
    auto menu = static_cast<HMENU>(const_cast<void*>(request.object));
    std::vector<MenuRow> rows;
    // Items are addressed by position because separators share the id 0 and could not be looked up
    // by command.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT id = GetMenuItemID(menu, i);
        char text[256] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // Either of the two flags makes an item unavailable, so a row counts as enabled when both
        // are clear.
        rows.push_back({id, text, !(state & (MF_GRAYED | MF_DISABLED)), (state & MF_CHECKED) != 0});
    }
    return rows;
}

// Expected texts come from the same table the page uses, so the tests do not depend on the wording
// of the translation.
std::string T(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// Adds to the page fixture what command tests need: opening the real page, pressing its buttons,
// making photos and presets, and recording what would be launched. A test installs a modal hook
// before it clicks, because the menu or dialog is answered while the click is still being handled.
class BatchEditorCommandsTest : public batchtest::BatchPageTest {
protected:
    using P = CBatchEditorPage;

    void SetUp() override {
        // The launcher is replaced before the page or its base fixture can run, so no test opens a
        // real file manager. Returning true tells the caller that the launch worked.
        platform::SetProcessLauncher([this](const std::vector<std::string>& argv) {
            // The last argument is the one kept, which for the open-folder command is the folder,
            // so the tests need not know the name of the program that opens it.
            launched.push_back(argv.empty() ? std::string() : argv.back());
            return true;
        });
        BatchPageTest::SetUp();
    }
    // Undoes the process-wide hooks before the base fixture takes the page down. The launcher
    // holds a pointer to this fixture and must not outlive it, and a photo-open runner left behind
    // would answer dialogs in later tests.
    void TearDown() override {
        ClearModalHook();
        SetPhotoOpenRunner(nullptr);
        platform::SetProcessLauncher({});
        BatchPageTest::TearDown();
    }

    // Settings that the page reads as it opens, such as the panel's folder, have to be set before
    // this call. A failed assertion here leaves this function alone, not the test that called it.
    void Open() {
        page = std::make_unique<CBatchEditorPage>();
        ASSERT_TRUE(page->Create(IDD_BATCH_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        // The host is made larger than the page's 1100 by 760, so the page fits inside it and its
        // controls can be laid out in full.
        host.SetWindowPos(nullptr, 0, 0, 1140, 800, SWP_NOMOVE | SWP_NOZORDER);
        page->MoveWindow(0, 0, 1100, 760, TRUE);
        wintest::RunUntilIdle();
        // Activation comes last, once the window has its size and the pending messages have been
        // handled.
        page->OnActivate();
    }
    // Sends the message a pressed button would send and returns after its handler has finished,
    // including any menu or dialog the handler opened. It does not toggle a check box; a test sets
    // the check state first and then calls this.
    void Click(int id) {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(id)));
        wintest::RunUntilIdle();
    }
    std::string TextOf(int id) const { return GetWindowTextStr(page->GetDlgItem(id)); }

    // A plain photo of one colour.
    std::string Photo(const std::string& name, int width, int height, std::uint32_t argb) {
        // The colour is 0xAARRGGBB. The tests use png names when they compare pixels, since that
        // format keeps the colours exact.
        CImageBuffer picture(width, height);
        picture.Fill(argb);
        const std::string path = folder + "/" + name;
        // This has to be an expectation, not an assertion, because an assertion cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(picture.SaveToFile(path));
        return path;
    }
    // Adds the photos and waits until the first one's preview is on the view.
    void ShowPhotos(const std::vector<std::string>& paths) {
        page->AddFiles(paths);
        // All three conditions are needed. An image alone could be an older preview, and with a
        // request still pending the computation may not have started, so a check for running work
        // would pass too early.
        ASSERT_TRUE(wintest::RunUntil(
            [&] { return page->m_view.HasImage() && !page->IsPreviewComputing() && !page->m_previewPending; },
            5000));
    }
    // Empties the file list, answering its question.
    void EmptyList() {
        // The hook ends with this function, so a hook the test installs afterwards sees its own
        // questions and not this one.
        ScopedModalHook yes([](const ModalRequest& request) {
            return request.kind == ModalKind::MessageBox ? ModalAnswer::Answer(IDYES) : ModalAnswer::Normal();
        });
        page->ClearFiles();
        wintest::RunUntilIdle();
    }
    std::string PresetsFolder() const { return CProcessingRecord::GetPresetsFolder(); }
    // The name includes the extension. The other values keep their defaults, so the width tells
    // which preset was loaded. The folder may have been deleted beforehand, so saving has to be
    // able to create it.
    void WritePreset(const std::string& name, int width) {
        CProcessingRecord record;
        record.m_resizeWidth = width;
        ASSERT_TRUE(record.Save(JoinPath(PresetsFolder(), name)));
    }

    // One entry for each launch, holding its last argument.
    std::vector<std::string> launched;
};

// ---- Presets

TEST_F(BatchEditorCommandsTest, ThePresetsMenuListsThePresetsAndChecksTheCurrentOne) {
    struct Case {
        const char* name;
        std::vector<const char*> files;
        const char* current;
        std::vector<MenuRow> rows;  // the open-folder item (2) after a separator (0)
    };
    const std::string none = T("BatchCommands.Presets.None");
    const std::string open = T("BatchCommands.Presets.OpenFolder");
    // Preset commands count up from 100 in title order, not in the order the files were written:
    // sea.batch is written first, yet Hills gets 100 and sea 101. Without presets, id 100 is a
    // disabled placeholder and the folder item is disabled too.
    const Case cases[] = {
        {"no presets", {}, "", {{100, none, false, false}, {0, "", true, false}, {2, open, false, false}}},
        {"two presets, none current",
         {"sea.batch", "Hills.batch"},
         "",
         {{100, "Hills", true, false},
          {101, "sea", true, false},
          {0, "", true, false},
          {2, open, true, false}}},
        {"the current preset checked",
         {"sea.batch", "Hills.batch"},
         "sea",
         {{100, "Hills", true, false},
          {101, "sea", true, true},
          {0, "", true, false},
          {2, open, true, false}}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder itself is removed, not just its files, so the case without presets runs with
        // no folder and the open-folder item has nothing to open.
        std::filesystem::remove_all(PresetsFolder());
        for (const char* file : c.files)
            WritePreset(file, 500);
        // The name is set without loading anything, which shows that the check mark follows the
        // stored name.
        page->m_presetName = c.current;
        std::vector<MenuRow> rows;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            rows = ReadMenu(request);
            // An answer of 0 is a menu closed without a choice. The current name has to survive
            // that, as checked after the click.
            return ModalAnswer::Answer(0);
        });
        Click(P::kPresetsMenuId);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(page->m_presetName, c.current);
    }
}

TEST_F(BatchEditorCommandsTest, ChoosingAPresetLoadsItAndShowsItsNameEvenWhenItDoesNotLoad) {
    Open();
    // In title order gone takes id 100 and wide takes 101. The two widths differ from each other,
    // so the record shows which file it was filled from.
    WritePreset("wide.batch", 1234);
    WritePreset("gone.batch", 777);
    struct Case {
        const char* name;
        int item;
        bool removeFirst;  // the file disappears while the menu is open
        int width;         // the record's width afterwards
    };
    // The order matters. The first case leaves 1234 in the record, and the second expects that
    // value to stay because its file cannot be read; 777 appearing would mean the file was loaded
    // after all.
    const Case cases[] = {
        {"a preset that loads", 101, false, 1234},
        {"a preset that no longer loads", 100, true, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            // The hook runs after the menu was built from the existing files, so deleting the file
            // here gives a menu item whose file has gone by the time it is chosen.
            if (c.removeFirst)
                std::filesystem::remove(JoinPath(PresetsFolder(), "gone.batch"));
            return ModalAnswer::Answer(c.item);
        });
        Click(P::kPresetsMenuId);
        const char* title = c.item == 100 ? "gone" : "wide";
        // The name changes in both cases, while the record changes only with a file that loads.
        // The name on the page can therefore differ from the preset the values came from.
        EXPECT_EQ(page->m_presetName, title);
        EXPECT_EQ(TextOf(P::kPresetNameId), title);
        EXPECT_EQ(page->m_record.m_resizeWidth, c.width);
        EXPECT_EQ(TextOf(P::kWidthId), std::to_string(c.width));
    }
}

TEST_F(BatchEditorCommandsTest, SavingAPresetWritesTheFileAndTakesItsNameAndCancelWritesNothing) {
    Open();
    // The width goes into the edit box and the test does not copy it to the record. Saving has to
    // read the controls first, or the file would hold the old width.
    SetWindowTextStr(page->GetDlgItem(P::kWidthId), "640");
    const std::string path = JoinPath(PresetsFolder(), "Holiday.batch");
    {
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            CWnd* dialog = request.window;
            // A driven answer works the real dialog while it is open, so its own handling of the
            // name and of OK takes part in the test.
            return ModalAnswer::Driven([dialog] {
                CWnd* edit = dialog->GetDlgItem(CFileNameDlg::kNameEditId);
                // Clears any name the dialog proposes; otherwise the typed text could be joined to
                // it and a different file would be written.
                edit->SetWindowText("");
                wintest::TypeText(edit, "Holiday");
                wintest::Click(dialog->GetDlgItem(IDOK));
            });
        });
        Click(P::kSavePresetId);
    }
    ASSERT_TRUE(FileExists(path));
    EXPECT_EQ(page->m_presetName, "Holiday");
    EXPECT_EQ(TextOf(P::kPresetNameId), "Holiday");
    // The file holds the width typed a moment ago.
    CProcessingRecord saved;
    ASSERT_TRUE(saved.Load(path));
    EXPECT_EQ(saved.m_resizeWidth, 640);

    // The first save's file is removed, so finding a file at this path after the cancelled dialog
    // would mean that cancelling had written it.
    std::filesystem::remove(path);
    ScopedModalHook hook([&](const ModalRequest& request) {
        return request.kind == ModalKind::Dialog ? ModalAnswer::Answer(IDCANCEL) : ModalAnswer::Normal();
    });
    Click(P::kSavePresetId);
    EXPECT_FALSE(FileExists(path));
    // Cancelling keeps the name from the earlier save.
    EXPECT_EQ(page->m_presetName, "Holiday");
}

TEST_F(BatchEditorCommandsTest, ResetAsksAndOnlyYesPutsTheDefaultsBack) {
    Open();
    // No keeps the 900 set below and Yes brings back the default width, 400. Both rounds set up
    // their values anew, since Yes changes the record.
    for (const auto& [answer, width] : {std::pair{IDNO, 900}, std::pair{IDYES, 400}}) {
        SCOPED_TRACE(answer);
        page->m_record.m_resizeWidth = 900;
        page->m_presetName = "Mine";
        // Puts 900 into the edit box as well, so the later check of its text proves that Yes
        // refreshes the control and that No leaves it alone.
        page->RecordToControls();
        std::string asked;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::MessageBox)
                return ModalAnswer::Normal();
            asked = request.text;
            return ModalAnswer::Answer(answer);
        });
        Click(P::kResetRecordId);
        EXPECT_EQ(asked, T("BatchCommands.Reset.Ask"));
        EXPECT_EQ(page->m_record.m_resizeWidth, width);
        EXPECT_EQ(TextOf(P::kWidthId), std::to_string(width));
        // The preset name stays after either answer: a reset concerns the values and not the name
        // shown with them.
        EXPECT_EQ(page->m_presetName, "Mine");
    }
}

// ---- Margins and sizes

TEST_F(BatchEditorCommandsTest, MarginsOkCopiesTheTenValuesBackAndCancelKeepsThem) {
    Open();
    // The sides, the single margin, the radius, the line width and the two colours all have
    // different values, so two fields swapped on the way back would be noticed.
    MarginValues chosen;
    chosen.colour1 = RGB(10, 20, 30);
    chosen.radius = 12;
    chosen.sameForAll = false;
    chosen.single = 5;
    chosen.left = 1;
    chosen.top = 2;
    chosen.right = 3;
    chosen.bottom = 4;
    chosen.lineWidth = 6;
    chosen.colour2 = RGB(200, 100, 50);
    const MarginValues before = page->m_record.GetMarginValues();
    // If the defaults equalled these values, the cancelled round could not show that nothing was
    // copied.
    ASSERT_FALSE(before == chosen);
    // Cancel comes first because both rounds expect the dialog to open with the original values.
    // After OK the record holds the chosen ones, and that check would fail.
    for (const auto& [button, expected] : {std::pair{IDCANCEL, before}, std::pair{IDOK, chosen}}) {
        SCOPED_TRACE(button);
        MarginValues shown;
        ScopedModalHook hook([&, button = button](const ModalRequest& request) {
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            auto* dialog = dynamic_cast<CMarginsDlg*>(request.window);
            return ModalAnswer::Driven([&, dialog, button] {
                // An assertion inside the driven function ends that function only. It keeps a
                // dialog of another type from being used through a null pointer.
                ASSERT_TRUE(dialog);
                // The values are read before they are replaced, which records what the page handed
                // to the dialog.
                shown = dialog->GetValues();
                dialog->SetValues(chosen);
                wintest::Click(dialog->GetDlgItem(button));
            });
        });
        Click(P::kMarginsDialogId);
        EXPECT_TRUE(shown == before);
        EXPECT_TRUE(page->m_record.GetMarginValues() == expected);
    }
}

TEST_F(BatchEditorCommandsTest, ACustomSizeSwitchesToTheLongSideModeAndFillsTheLongSide) {
    struct Case {
        const char* name;
        bool portrait;
        int mode;
        int longSide;
        int checked;  // the size the menu shows checked, 0 for none
    };
    // A negative last value marks the case where long-side mode is already on. The long side is
    // then set to the first menu size, and that item has to be checked. The other two cases hold a
    // 400 in a different mode and expect no check at all.
    const Case cases[] = {
        {"main set from width", false, kResizeWidth, 400, 0},
        {"main set already long side", false, kResizeLongSideShrink, 0, -1},
        {"portrait set from height", true, kResizeHeight, 400, 0},
    };
    Open();
    // The third size is chosen, so in the case that starts from the first size the choice still
    // changes something.
    const int chosenId = kSizePresetFirstId + 2;
    const int size = GetSizePresetValue(chosenId);
    ASSERT_GT(size, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->m_record.m_portraitRules = c.portrait;
        // These refer to the record's own fields for the orientation under test. The checks after
        // ControlsToRecord therefore read the updated record through them.
        int& mode = c.portrait ? page->m_record.m_portraitResizeMode : page->m_record.m_resizeMode;
        int& longSide = c.portrait ? page->m_record.m_portraitLongSide : page->m_record.m_longSide;
        mode = c.mode;
        // With the long side mode already on, the menu checks the current long side.
        longSide = c.checked < 0 ? GetSizePresetValue(kSizePresetFirstId) : c.longSide;
        // The order matters: the controls take the record's values first, and then the page shows
        // or hides its rows to match them.
        page->RecordToControls();
        page->UpdateControls();
        std::vector<UINT> checked;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            for (const MenuRow& row : ReadMenu(request))
                if (row.checked)
                    checked.push_back(row.id);
            // The checks were collected before this answer, so they describe the menu as it opened
            // and not the result of the choice.
            return ModalAnswer::Answer(chosenId);
        });
        Click(c.portrait ? P::kPortraitCustomSizeId : P::kCustomSizeId);
        EXPECT_EQ(checked, c.checked < 0 ? std::vector<UINT>{kSizePresetFirstId} : std::vector<UINT>{});
        EXPECT_EQ(TextOf(c.portrait ? P::kPortraitLongSideId : P::kLongSideId), std::to_string(size));
        // Choosing a size also has to request a new preview, since the change comes from a menu
        // and not from typing.
        EXPECT_TRUE(page->m_previewPending);
        page->ControlsToRecord();
        EXPECT_EQ(mode, kResizeLongSideShrink);
        EXPECT_EQ(longSide, size);
        // The long-side row shows now.
        EXPECT_TRUE(
            page->GetDlgItem(c.portrait ? P::kPortraitLongSideId : P::kLongSideId)->IsWindowVisible());
    }
}

TEST_F(BatchEditorCommandsTest, AnAspectPresetSetsTheHeightFromTheWidthAndLeavesTheMode) {
    struct Case {
        const char* name;
        bool portrait;
        const char* width;
        int id;
        const char* heightText;
        int recordHeight;
    };
    // The height follows from the width in the edit box: 800 * 3 / 4 = 600, and for the portrait
    // preset 400 * 3 / 2 = 600. A width of 0 shows a height of 0, but the record keeps its 400. An
    // id of 0 means the menu was closed, so both stay at 400.
    const Case cases[] = {
        {"4:3 of 800", false, "800", 3, "600", 600},
        {"a width of 0 keeps the record's height", false, "0", 3, "0", 400},
        {"portrait 2:3 of 400", true, "400", 17, "600", 600},
        {"closed without a choice", false, "800", 0, "400", 400},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->m_record.m_portraitRules = c.portrait;
        // Both orientations start in box mode with a height of 400, so a result left at 400 shows
        // that nothing was changed.
        page->m_record.m_resizeMode = page->m_record.m_portraitResizeMode = kResizeToBox;
        page->m_record.m_resizeHeight = page->m_record.m_portraitHeight = 400;
        page->RecordToControls();
        page->UpdateControls();
        // Typed after the controls were filled, so the width exists in the edit box and not yet in
        // the record; the command has to use the box.
        SetWindowTextStr(page->GetDlgItem(c.portrait ? P::kPortraitWidthId : P::kWidthId), c.width);
        std::size_t items = 0;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            // Separators have id 0 and are left out, so the count can be compared with the size of
            // the preset table.
            for (const MenuRow& row : ReadMenu(request))
                items += row.id != 0 ? 1 : 0;
            return ModalAnswer::Answer(c.id);
        });
        Click(c.portrait ? P::kPortraitAspectPresetId : P::kAspectPresetId);
        EXPECT_EQ(items, static_cast<std::size_t>(kAspectPresetCount));
        EXPECT_EQ(TextOf(c.portrait ? P::kPortraitHeightId : P::kHeightId), c.heightText);
        page->ControlsToRecord();
        EXPECT_EQ(c.portrait ? page->m_record.m_portraitHeight : page->m_record.m_resizeHeight,
                  c.recordHeight);
        // Unlike the custom size command, this one changes the height and leaves the resize mode
        // alone.
        EXPECT_EQ(c.portrait ? page->m_record.m_portraitResizeMode : page->m_record.m_resizeMode,
                  kResizeToBox);
    }
}

TEST_F(BatchEditorCommandsTest, AFavouriteFrameSelectsItsCatalogueEntryAndTheMenuChecksTheCurrentFrame) {
    Open();
    const CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    ASSERT_TRUE(catalog);
    int frame = -1;
    // Finds the first entry of the frame kind. The search begins at 1 because entry 0 of the list
    // stands for no frame, as the last case shows.
    for (int i = 1; i < catalog->GetCount() && frame < 0; ++i)
        if (catalog->GetItem(i)->kind == CFrameCatalogItem::Frame)
            frame = i;
    ASSERT_GT(frame, 0);
    // A favourite is stored by the path of its catalogue entry. With a single favourite, its
    // command is the first in the range.
    CFavoriteFrames::GetInstance(true)->names = {catalog->GetItem(frame)->path};
    struct Case {
        const char* name;
        int answer;
        UINT checked;  // the frame item checked in the menu
        int selected;  // the frame list afterwards
    };
    // The cases build on each other: each starts with the frame the previous one left. The checked
    // item is the state before the answer, and the selected row is the state after it, so the
    // dismissed case sees the favourite checked and keeps it.
    const Case cases[] = {
        {"a favourite over no frame", kFirstFavoriteFrameCommand, kNoFrameCommand, frame},
        {"dismissed", 0, kFirstFavoriteFrameCommand, frame},
        {"no frame over the favourite", kNoFrameCommand, kFirstFavoriteFrameCommand, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UINT> checked;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            for (const MenuRow& row : ReadMenu(request))
                if (row.checked)
                    checked.push_back(row.id);
            return ModalAnswer::Answer(c.answer);
        });
        Click(P::kFavouriteFramesId);
        EXPECT_EQ(checked, std::vector<UINT>{c.checked});
        EXPECT_EQ(page->m_frameList.GetCurSel(), c.selected);
        page->ControlsToRecord();
        // Row 0 becomes a null frame in the record, while another row becomes a pointer to the
        // catalogue's own entry.
        EXPECT_EQ(page->m_record.m_frameItem, c.selected ? catalog->GetItem(frame) : nullptr);
    }
}

// ---- Slots and the picture menu

TEST_F(BatchEditorCommandsTest, APictureSlotChoosesItsPictureAndUncheckingHidesItWithoutLosingThePath) {
    Open();
    // A white photo under a red stamp makes one pixel enough to tell whether the slot's picture is
    // drawn.
    ShowPhotos({Photo("white.png", 40, 30, 0xFFFFFFFF)});
    const std::string stamp = Photo("stamp.png", 10, 10, 0xFFFF0000);
    // The name looks like a picture but the content is text, so the choice passes the dialog and
    // fails on loading.
    const std::string broken = home.Write("photos/broken.png", "not a picture");
    // The file the photo-open dialog hands back.
    static std::string chosen;
    chosen = broken;
    // The runner stands in for the photo-open dialog. It captures nothing and reads the static
    // string instead, so the test can change the file it returns without installing it again.
    SetPhotoOpenRunner([](std::string&, bool, std::vector<std::string>& paths) -> INT_PTR {
        paths = {chosen};
        return IDOK;
    });
    CAppSettings::GetInstance(true)->OpenPhotoFolder = folder;
    // The slot first opens a menu of picture sources, and the answer here takes the file entry,
    // which leads on to the runner above.
    ScopedModalHook hook([&](const ModalRequest& request) {
        return request.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(kImageSourceFileCommand)
                                                    : ModalAnswer::Normal();
    });
    const auto corner = [&] {
        // Renders what the view shows, objects included, and reads a pixel near the top left,
        // where the stamp lies when it is shown. An invalid rendering gives 0, which matches
        // neither white nor red and so fails the comparison.
        CImageBuffer rendered;
        EXPECT_TRUE(page->m_view.RenderToImage(rendered, 0, -1));
        return rendered.IsValid() ? rendered.GetPixel(2, 2) : 0u;
    };
    CPictureObject& object = *page->m_record.m_pictureObjects[1];
    // The slots' option page.
    page->m_optionTabs.SetCurSel(2);
    // The page keeps its own number for the current tab, so it is set together with the control
    // before the visible controls are updated.
    page->m_currentTab = 2;
    page->UpdateControls();

    // A file that does not load changes nothing; the choose button then asks again.
    page->m_pictureSlotChecks[1].SetCheck(BST_CHECKED);
    Click(P::kPictureSlot1Id);
    // The failed load must leave no path behind. A stored one would make the slot look filled
    // although it has no image.
    EXPECT_EQ(page->m_record.GetSlotImagePath(1), "");
    EXPECT_FALSE(object.HasImage());
    EXPECT_EQ(corner(), 0xFFFFFFFFu);
    chosen = stamp;
    Click(P::kPictureChoose1Id);
    EXPECT_EQ(page->m_record.GetSlotImagePath(1), stamp);
    EXPECT_TRUE(object.IsEnabled());
    // The slot's object becomes the selected one in the view, so the user can move or resize it
    // right away.
    EXPECT_EQ(page->m_view.GetSelectedObjects(), std::vector<const CViewObject*>{&object});
    EXPECT_EQ(TextOf(P::kPictureName1Id), "stamp.png");
    EXPECT_EQ(corner(), 0xFFFF0000u);

    page->m_pictureSlotChecks[1].SetCheck(BST_UNCHECKED);
    Click(P::kPictureSlot1Id);
    EXPECT_FALSE(object.IsEnabled());
    // Switching the slot off disables the object and drops the selection but keeps the path, which
    // is what lets the slot come back later without a dialog.
    EXPECT_EQ(page->m_record.GetSlotImagePath(1), stamp);
    EXPECT_TRUE(page->m_view.GetSelectedObjects().empty());
    EXPECT_EQ(corner(), 0xFFFFFFFFu);

    // Checked again, the slot takes its picture back without asking.
    SetPhotoOpenRunner([](std::string&, bool, std::vector<std::string>&) -> INT_PTR {
        ADD_FAILURE() << "asked again";
        return IDCANCEL;
    });
    page->m_pictureSlotChecks[1].SetCheck(BST_CHECKED);
    Click(P::kPictureSlot1Id);
    EXPECT_TRUE(object.IsEnabled());
    EXPECT_EQ(corner(), 0xFFFF0000u);
}

TEST_F(BatchEditorCommandsTest, CopyPutsThePictureWithItsObjectsOnTheClipboard) {
    Open();
    // Nothing to copy without a picture.
    QGuiApplication::clipboard()->clear();
    page->OnPageCommand(P::kCopyResultCommand);
    EXPECT_FALSE(CImageBuffer::CanPasteFromClipboard());

    ShowPhotos({Photo("white.png", 40, 30, 0xFFFFFFFF)});
    CImageBuffer red(10, 10);
    red.Fill(0xFFFF0000);
    CPictureObject& object = *page->m_record.m_pictureObjects[0];
    // The object is filled directly instead of through the slot's button, so this test depends on
    // copying alone. The view has to be refreshed afterwards, because such a change does not go
    // through the page.
    object.SetImage(red);
    object.rect = QRectF(0, 0, 10, 10);
    object.SetEnabled(true);
    page->m_view.Refresh();
    page->OnPageCommand(P::kCopyResultCommand);
    CImageBuffer pasted;
    ASSERT_TRUE(pasted.PasteFromClipboard(page.get()));
    // The copy has the size of the picture, 40 by 30, and not that of the view that displays it.
    EXPECT_EQ(pasted.GetWidth(), 40);
    EXPECT_EQ(pasted.GetHeight(), 30);
    // The object covers x and y from 0 up to 10, so (5, 5) lies inside it and is red, while (30,
    // 20) lies outside and shows the white photo.
    EXPECT_EQ(pasted.GetPixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(pasted.GetPixel(30, 20), 0xFFFFFFFFu);
}

TEST_F(BatchEditorCommandsTest, TheEditButtonsChangeTheSlotObjectThroughItsDialog) {
    Open();
    ShowPhotos({Photo("white.png", 40, 30, 0xFFFFFFFF)});
    CImageBuffer red(10, 10);
    red.Fill(0xFFFF0000);
    // The picture and the text use different slot numbers, 2 and 3, so a button wired to the wrong
    // slot would change a different object and be caught.
    CPictureObject& picture = *page->m_record.m_pictureObjects[2];
    picture.SetImage(red);
    picture.rect = QRectF(0, 0, 10, 10);
    picture.SetEnabled(true);
    CTextObject& text = *page->m_record.m_textObjects[3];
    text.SetText("Before");
    text.SetEnabled(true);
    page->m_view.Refresh();
    struct Case {
        const char* name;
        int button;
        int edit;  // the dialog's control typed into
        const char* typed;
        int result;
        std::function<bool()> changed;
    };
    // For each object the cancelled case comes before the accepted one. After OK the object
    // already holds the typed value, and a cancelled edit could no longer be told from one that
    // was applied.
    const Case cases[] = {
        {"picture, cancelled", P::kPictureEdit2Id, CCropDlg::kLevelEditId, "100", IDCANCEL,
         [&] { return picture.GetLevel() == 100; }},
        {"picture level", P::kPictureEdit2Id, CCropDlg::kLevelEditId, "100", IDOK,
         [&] { return picture.GetLevel() == 100; }},
        {"text, cancelled", P::kTextEdit3Id, CTextObjectDlg::kTextId, "After", IDCANCEL,
         [&] { return text.GetText() == "After"; }},
        {"text", P::kTextEdit3Id, CTextObjectDlg::kTextId, "After", IDOK,
         [&] { return text.GetText() == "After"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            CWnd* dialog = request.window;
            return ModalAnswer::Driven([&c, dialog] {
                CWnd* edit = dialog->GetDlgItem(c.edit);
                edit->SetFocus();
                // The old content is cleared first, so the typed text replaces it instead of being
                // added to it.
                edit->SetWindowText("");
                wintest::TypeText(edit, c.typed);
                // The result doubles as the id of the dialog's button, so OK and Cancel take the
                // same path through the dialog.
                wintest::Click(dialog->GetDlgItem(c.result));
            });
        });
        Click(c.button);
        // The typed value has to reach the object exactly when OK was pressed.
        EXPECT_EQ(c.changed(), c.result == IDOK);
    }
}

TEST_F(BatchEditorCommandsTest, ThePictureMenuNeedsAPictureForCopyAndFullScreen) {
    std::vector<CSize> shownFullScreen;
    // Full screen is replaced by a function that records the picture's size, so no window opens.
    // It refers to the local list and is therefore taken out again at the end of the test.
    SetBatchShellFunctions({[&](const CImageBuffer& picture) {
        shownFullScreen.push_back(CSize(picture.GetWidth(), picture.GetHeight()));
    }});
    Open();
    // Opens the picture menu, gives the answer and returns which rows were enabled, in menu order:
    // copy, full screen, information. An answer of 0 closes the menu without a choice.
    const auto run = [&](int answer) {
        std::vector<MenuRow> rows;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            rows = ReadMenu(request);
            return ModalAnswer::Answer(answer);
        });
        Click(P::kPictureMenuId);
        std::vector<bool> enabled;
        for (const MenuRow& row : rows)
            enabled.push_back(row.enabled);
        return enabled;
    };
    EXPECT_EQ(run(0), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(shownFullScreen.empty());

    ShowPhotos({Photo("white.png", 40, 30, 0xFFFFFFFF)});
    EXPECT_EQ(run(2), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(shownFullScreen, std::vector<CSize>{CSize(40, 30)});
    // Once full screen returns, the keyboard focus has to be on the view and not on the menu
    // button.
    EXPECT_EQ(CWnd::GetFocus(), &page->m_view);

    // The information window opens at the page's top right with the selected file, and closes again.
    run(3);
    ASSERT_TRUE(page->m_infoWindow.GetSafeHwnd());
    EXPECT_EQ(page->m_infoWindow.GetPath(), folder + "/white.png");
    RECT pageRect{}, info{};
    page->GetWindowRect(&pageRect);
    page->m_infoWindow.GetWindowRect(&info);
    // Right edges and top edges are compared in screen coordinates, which holds whatever size the
    // information window has.
    EXPECT_EQ(info.right, pageRect.right);
    EXPECT_EQ(info.top, pageRect.top);
    // The same command closes the window when it is open, so a second choice removes it instead of
    // opening another.
    run(3);
    EXPECT_FALSE(page->m_infoWindow.GetSafeHwnd());
    SetBatchShellFunctions({});
}

TEST_F(BatchEditorCommandsTest, TheBackgroundIsKeptForThisPageWithMinusOneForTheReference) {
    ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
    const int count = CTextureBrushes::GetInstance(true)->GetCount();
    // With fewer than two backgrounds there would be no index besides the reference one, and half
    // of the test would have nothing to choose.
    ASSERT_GE(count, 2);
    const int reference = CBackgroundMenu::kReferenceIndex;
    const int other = reference == 0 ? 1 : 0;
    Open();
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // A marker value in the neighbouring setting, checked after each choice to show that this page
    // writes its own setting and leaves that one alone.
    settings->EditorBackground = 7;
    // An ordinary background is stored by its index. The reference one is stored as -1, although
    // the view still reports the real index.
    for (const auto& [index, stored] : {std::pair{other, other}, std::pair{reference, -1}}) {
        SCOPED_TRACE(index);
        ScopedModalHook hook([&, index = index](const ModalRequest& request) {
            return request.kind == ModalKind::PopupMenu
                       ? ModalAnswer::Answer(CBackgroundMenu::kFirstId + index)
                       : ModalAnswer::Normal();
        });
        Click(P::kBackgroundId);
        EXPECT_EQ(page->m_view.GetBackground(), index);
        EXPECT_EQ(settings->BatchEditorBackground, stored);
        EXPECT_EQ(settings->EditorBackground, 7) << "another page's setting";
    }
}

// ---- Adding files

TEST_F(BatchEditorCommandsTest, TheRemoveButtonsTakeTheSelectedFilesOrAllAfterAsking) {
    Open();
    // These files do not exist. The list takes paths without needing the pictures, which is enough
    // for testing removal.
    page->AddFiles({folder + "/a.jpg", folder + "/b.jpg", folder + "/c.jpg"});
    // Adding may have selected a row, so the selection is cleared to make the middle file the one
    // that is removed.
    ListClearSelection(&page->m_fileList);
    ListSelectItem(&page->m_fileList, 1);
    Click(P::kRemoveSelectedId);
    ASSERT_EQ(page->m_items.size(), 2u);
    // With b.jpg gone, c.jpg moves up from position 2 to position 1, which proves that the right
    // file was taken out.
    EXPECT_EQ(page->m_items[1]->path, folder + "/c.jpg");
    // No comes first, because Yes empties the list and would leave nothing for a second question.
    for (const auto& [answer, left] : {std::pair{IDNO, 2u}, std::pair{IDYES, 0u}}) {
        int asked = 0;
        ScopedModalHook hook([&, answer = answer](const ModalRequest& request) {
            if (request.kind != ModalKind::MessageBox)
                return ModalAnswer::Normal();
            ++asked;
            return ModalAnswer::Answer(answer);
        });
        Click(P::kRemoveAllId);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(page->m_items.size(), left);
    }
}

TEST_F(BatchEditorCommandsTest, AddFilesAsksTheChosenDialogInItsFolderAndKeepsTheFolderItEndedIn) {
    const std::string panel = home.Path("panel");
    const std::string last = home.Path("last");
    const std::string ended = home.Path("ended");
    for (const std::string& made : {panel, last, ended})
        std::filesystem::create_directories(made);
    const std::string a = Photo("a.png", 8, 8, 0xFF00FF00);
    const std::string b = Photo("b.png", 8, 8, 0xFF0000FF);
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Set before the page opens, so the folder panel starts here. Each case later sets the same
    // setting to another folder, which separates the panel's folder from the last one used.
    settings->BatchEditorFolder = panel;
    Open();
    struct Case {
        const char* name;
        bool system;
        bool ok;
        std::string start;      // where the dialog starts
        std::string endFolder;  // the last folder afterwards
    };
    // After the system dialog the folder of the picked files is remembered, and after the
    // program's own dialog the folder it reports, even when it was cancelled. The start and end
    // folders differ, so an unchanged setting does not pass.
    const Case cases[] = {
        {"the system dialog starts in the panel's folder", true, true, panel, folder},
        {"the program's dialog starts in the last folder", false, true, last, ended},
        {"a cancelled dialog still leaves its folder", false, false, last, ended},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty list, so the expected count is just what the dialog
        // added: two files, or none after a cancel.
        EmptyList();
        settings->UseSystemFileDialog = c.system;
        settings->BatchEditorFolder = last;
        std::string start;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::FileDialog) {
                const auto* dialog = static_cast<const CFileDialog*>(request.object);
                start = dialog->m_ofn.lpstrInitialDir ? dialog->m_ofn.lpstrInitialDir : "";
                // Several chosen files are handed over as one text with a line break between the
                // paths.
                return ModalAnswer::Answer(c.ok ? IDOK : IDCANCEL, a + "\n" + b);
            }
            auto* dialog = dynamic_cast<CPhotoOpenDlg*>(request.window);
            if (request.kind != ModalKind::Dialog || !dialog)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&, dialog] {
                start = dialog->initialFolder;
                if (c.ok)
                    dialog->result = {a, b};
                // Set on both ways out, since the page is expected to keep the folder even when no
                // file was chosen.
                dialog->resultFolder = ended;
                dialog->EndDialog(c.ok ? IDOK : IDCANCEL);
            });
        });
        Click(P::kAddFilesId);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(page->m_items.size(), c.ok ? 2u : 0u);
        EXPECT_EQ(settings->BatchEditorFolder, c.endFolder);
        // The focus goes to the file list after a cancelled dialog as well.
        EXPECT_EQ(CWnd::GetFocus(), &page->m_fileList);
    }
}

// ---- Folders

TEST_F(BatchEditorCommandsTest, TheOpenFolderChoiceOffersTheOutputFolderOfTheFolderMode) {
    const std::string panel = home.Path("panel");
    const std::string other = home.Path("other");
    const std::string chosen = home.Path("chosen");
    for (const std::string& made : {panel, other, chosen})
        std::filesystem::create_directories(made);
    const std::string sub = GetBatchOutputSubfolderName();
    struct Case {
        const char* name;
        int mode;
        bool files;
        std::string outputFolder;  // the chosen output folder of the settings
        int answer;                // of the menu; -1: no menu expected
        std::string launched;      // the folder opened, empty for none
        std::string message;       // a part of the message shown, empty for none
    };
    // The first file lies in one folder and the selected second file in another, so modes 0 and 1
    // lead to different subfolders. Neither subfolder exists, so a message naming the path appears
    // and nothing is launched. The menu is skipped when there is no output folder to offer or when
    // it is the panel's own folder.
    const Case cases[] = {
        {"mode 0 without files: the panel's folder at once", 0, false, chosen, -1, panel, ""},
        {"mode 2 with the panel's own folder: no menu", 2, true, panel, -1, panel, ""},
        {"mode 2, the panel's folder chosen", 2, true, chosen, 1, panel, ""},
        {"mode 2, the output folder chosen", 2, true, chosen, 2, chosen, ""},
        {"mode 0, an output folder not made yet", 0, true, chosen, 2, "", JoinPath(other, sub)},
        {"mode 1 takes the selected file's folder", 1, true, chosen, 2, "", JoinPath(folder, sub)},
        {"a dismissed menu opens nothing", 2, true, chosen, 0, "", ""},
    };
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->BatchEditorFolder = panel;
    Open();
    std::string panelFolder;
    page->m_panel.GetCurrentFolder(panelFolder);
    // The cases rely on the panel showing this folder; without the check, a wrong start would
    // appear as confusing failures in all of them.
    ASSERT_EQ(panelFolder, panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyList();
        if (c.files) {
            page->AddFiles({JoinPath(other, "first.jpg"), JoinPath(folder, "second.jpg")});
            // Selects the second file alone, so the first file and the selected file differ.
            ListClearSelection(&page->m_fileList);
            ListSelectItem(&page->m_fileList, 1);
            wintest::RunUntilIdle();
        }
        settings->BatchSaveChoice2A = c.mode;
        settings->OutputFolder = c.outputFolder;
        // Launches from the previous case are dropped, or an expected empty list would still
        // contain them.
        launched.clear();
        bool menu = false;
        std::string message;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::PopupMenu) {
                menu = true;
                return ModalAnswer::Answer(c.answer);
            }
            if (request.kind == ModalKind::MessageBox) {
                message = request.text;
                return ModalAnswer::Answer(IDOK);
            }
            return ModalAnswer::Normal();
        });
        page->OnPageCommand(P::kOpenFolderCommand);
        // Checks that a menu appeared exactly when the case has an answer for it; a menu left out
        // or shown needlessly both fail.
        EXPECT_EQ(menu, c.answer >= 0);
        EXPECT_EQ(launched,
                  c.launched.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.launched});
        if (c.message.empty()) {
            EXPECT_TRUE(message.empty()) << message;
        } else {
            // Only the path is looked for, because the rest of the message depends on the
            // language.
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

// ---- Running

TEST_F(BatchEditorCommandsTest, TheRunButtonsRunOverEveryFileOrTheSelectedOneOnly) {
    const std::string out = home.Path("out");
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Mode 2 writes straight into the chosen folder, so the results can be read from one place
    // without a subfolder.
    settings->BatchSaveChoice2A = 2;
    settings->OutputFolder = out;
    settings->BatchSaveChoice2B = 0;
    settings->BatchSaveChoice5 = 0;
    Open();
    ShowPhotos({Photo("a.png", 20, 10, 0xFF00FF00), Photo("b.png", 20, 10, 0xFF0000FF)});
    struct Case {
        const char* name;
        int button;
        int selectedRow;
        std::vector<std::string> written;
    };
    // The second file is selected in both cases. Running all has to ignore that selection, and
    // running the selected one has to skip the first file.
    const Case cases[] = {
        {"run all", P::kRunAllId, 1, {"a.png", "b.png"}},
        {"run the selected file", P::kRunSelectedId, 1, {"b.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves no output from the previous case, which would otherwise be counted as written by
        // this one and could collide with the new files.
        std::filesystem::remove_all(out);
        ListClearSelection(&page->m_fileList);
        ListSelectItem(&page->m_fileList, c.selectedRow);
        // The selection starts a preview of its own. The run waits until the second file's preview
        // is finished, so the button is not pressed while the page is still switching files.
        ASSERT_TRUE(wintest::RunUntil(
            [&] { return page->m_previewPath == page->m_items[1]->path && !page->IsPreviewComputing(); },
            5000));
        int saveOptions = 0;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::Dialog && dynamic_cast<CBatchSaveOptionsDlg*>(request.window)) {
                ++saveOptions;
                return ModalAnswer::Answer(IDOK);
            }
            // Message boxes are confirmed, while other windows run normally so that the batch can
            // do its work and finish.
            return request.kind == ModalKind::MessageBox ? ModalAnswer::Answer(IDOK) : ModalAnswer::Normal();
        });
        Click(c.button);
        EXPECT_EQ(saveOptions, 1);
        std::vector<std::string> written;
        // The output folder is missing if nothing was written, and listing a missing folder would
        // throw; the comparison then reports an empty list instead.
        if (std::filesystem::exists(out))
            for (const auto& entry : std::filesystem::directory_iterator(out))
                written.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.written);
    }
}

// ---- Screenshots

TEST_F(BatchEditorCommandsTest, ScreenshotsOfThePresetsAndAspectMenus) {
    // The pictures go into a folder beside the program's own, created below if it is not there
    // yet.
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    Open();
    WritePreset("Holiday prints.batch", 500);
    WritePreset("Web 1920.batch", 500);
    page->m_presetName = "Web 1920";
    // Box mode uses both width and height, which is the setting in which an aspect preset is
    // useful.
    page->m_record.m_resizeMode = kResizeToBox;
    page->RecordToControls();
    page->UpdateControls();
    for (const auto& [button, file] : {std::pair{P::kPresetsMenuId, "batch-presets-menu.png"},
                                       std::pair{P::kAspectPresetId, "batch-aspect-menu.png"}}) {
        SCOPED_TRACE(file);
        bool saved = false;
        ScopedModalHook hook([&, file = file](const ModalRequest& request) {
            if (request.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&, file] {
                // The menu is the one small window shown above the host.
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (widget->isVisible() && widget->width() < 400)
                        saved = widget->grab().save(QString::fromStdString(shots + "/" + file));
            });
        });
        Click(button);
        // Stays false if no menu was found or the file could not be written, so a missing
        // screenshot fails the test. The look of the picture is not compared.
        EXPECT_TRUE(saved);
    }
}

}  // namespace
