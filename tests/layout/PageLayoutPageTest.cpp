// The page-layout page and its dialogs on the offscreen platform: the page-size dialog's bounds and presets,
// the two-number dialog, the zoom and view presets, the page-size menu's ratios, the spacing edit's bounds,
// the style rule, projects opened with their messages, saving the page as a picture, the template names in
// the list, the tab entry, and screenshots of a filled page at a small and a large size.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "common/PageNames.h"
#include "common/WindowText.h"
#include "controls/ControlBitmaps.h"
#include "controls/DocumentSinks.h"
#include "imaging/ImageBuffer.h"
#include "layout/PageLayoutDialogs.h"
#include "layout/PageLayoutPage.h"
#include "layout/PageTemplate.h"
#include "layout/TemplateLibrary.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Monitors.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "shell/MainDlg.h"
#include "tests/support/TempHome.h"

namespace {

// Types into an edit as a user would. The focus has to come first, because the page ignores
// changes to an edit that does not have it. Clearing and typing also make the page see each
// intermediate text, not just the final one.
void Retype(CWnd* edit, const std::string& text) {
    edit->SetFocus();
    edit->SetWindowText("");
    wintest::TypeText(edit, text);
}

// Fixture for the dialogs alone, without a page or templates. The temporary home outlives
// TearDown, so it is still there while the singletons are destroyed.
class PageLayoutDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void TearDown() override {
        // The hook goes before the queue is drained, and the singletons go after it, so late
        // messages find the singletons alive but no hook from the finished test.
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    TempHome home;
};

TEST(PageSizeRuleTest, RatioAndTemplateHeights) {
    // The height is width * second / first, with the fraction dropped: 900 * 16 / 9 = 1600, 1000 *
    // 4 / 3 = 1333.3 becomes 1333, and 700 * 5 / 7 = 500.
    EXPECT_EQ(CPageSizeDlg::RatioHeight(900, 9, 16), 1600);
    EXPECT_EQ(CPageSizeDlg::RatioHeight(1000, 3, 4), 1333);
    EXPECT_EQ(CPageSizeDlg::RatioHeight(700, 7, 5), 500);
    // 590 / 300 * 200 + 20 = 413.3, truncated.
    EXPECT_EQ(CPageSizeDlg::TemplateProportionHeight(610, 300, 200, 10), 413);
    // A width inside the spacing counts as one pixel of page.
    EXPECT_EQ(CPageSizeDlg::TemplateProportionHeight(5, 100, 300, 10), 23);
}

TEST_F(PageLayoutDialogTest, ThePageSizeDialogAcceptsOnlySizesWithinItsBounds) {
    // Spacing 10: 21 .. 4820 pixels.
    const struct Case {
        const char* width;
        const char* height;
        bool accepted;
    } cases[] = {
        {"21", "4820", true}, {"20", "500", false}, {"500", "4821", false}, {"", "500", false}, {"600", "400", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        // The first pair is the template's size and the second the current page's, which is why
        // the width field starts at 320.
        CPageSizeDlg dialog(300, 200, 320, 220, 10, nullptr);
        std::string shown, message;
        bool openAfterOk = false;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::MessageBox) {
                message = request.text;
                return ModalAnswer::Answer(IDOK);
            }
            return ModalAnswer::Driven([&] {
                shown = GetWindowTextStr(dialog.GetDlgItem(CPageSizeDlg::kWidthId));
                Retype(dialog.GetDlgItem(CPageSizeDlg::kWidthId), c.width);
                Retype(dialog.GetDlgItem(CPageSizeDlg::kHeightId), c.height);
                wintest::Click(dialog.GetDlgItem(IDOK));
                // An accepted size has already ended the dialog, so its fields may only be used
                // again after a refusal, which the message gives away.
                if (!message.empty()) {
                    openAfterOk = IsWindow(dialog.GetSafeHwnd()) && dialog.IsWindowVisible();
                    // Valid values that differ from the starting size and from every row, so the
                    // result can only come from this second attempt.
                    Retype(dialog.GetDlgItem(CPageSizeDlg::kWidthId), "30");
                    Retype(dialog.GetDlgItem(CPageSizeDlg::kHeightId), "40");
                    wintest::Click(dialog.GetDlgItem(IDOK));
                }
            });
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(shown, "320");
        // The message must appear exactly when the row is refused, so an accepted size with a
        // needless warning fails too.
        EXPECT_EQ(message.empty(), c.accepted) << message;
        if (!c.accepted) {
            EXPECT_TRUE(openAfterOk);
            EXPECT_NE(message.find("21"), std::string::npos) << message;
            EXPECT_NE(message.find("4820"), std::string::npos) << message;
            EXPECT_EQ(dialog.GetWidth(), 30);
            EXPECT_EQ(dialog.GetHeight(), 40);
        } else {
            // Converting the text is possible only in this branch, because a refused row may be
            // empty and std::stoi would throw.
            EXPECT_EQ(dialog.GetWidth(), std::stoi(c.width));
            EXPECT_EQ(dialog.GetHeight(), std::stoi(c.height));
        }
    }
}

TEST_F(PageLayoutDialogTest, ARatioPresetPutsItsHeightIntoTheDialog) {
    CPageSizeDlg dialog(300, 200, 900, 100, 0, nullptr);
    std::string height;
    ScopedModalHook hook([&](const ModalRequest& request) {
        // The menu is requested while the presets button is being clicked, so this hook is entered
        // again from within the driven steps below.
        if (request.kind == ModalKind::PopupMenu)
            return ModalAnswer::Answer(CPageSizeDlg::kFirstRatioItem + 8);  // 9 : 16
        return ModalAnswer::Driven([&] {
            const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
            std::filesystem::create_directories(shots);
            EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/page-size-dialog.png"));
            wintest::Click(dialog.GetDlgItem(CPageSizeDlg::kRatioPresetsId));
            wintest::RunUntilIdle();
            // Read before OK, so the test can tell a wrong value in the field from a wrong value
            // handed over on closing. The width of 900 gives 900 * 16 / 9 = 1600 in place of the
            // starting 100.
            height = GetWindowTextStr(dialog.GetDlgItem(CPageSizeDlg::kHeightId));
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(height, "1600");
    EXPECT_EQ(dialog.GetHeight(), 1600);
}

TEST_F(PageLayoutDialogTest, TheTwoNumberDialogWantsTwoPositiveNumbers) {
    CTwoNumberDlg dialog(1, 1, nullptr);
    int messages = 0;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::MessageBox) {
            ++messages;
            return ModalAnswer::Answer(IDOK);
        }
        return ModalAnswer::Driven([&] {
            // The second field still holds its starting 1, so the zero alone is the reason for the
            // refusal.
            Retype(dialog.GetDlgItem(CTwoNumberDlg::kFirstId), "0");
            wintest::Click(dialog.GetDlgItem(IDOK));
            Retype(dialog.GetDlgItem(CTwoNumberDlg::kFirstId), "2");
            Retype(dialog.GetDlgItem(CTwoNumberDlg::kSecondId), "3");
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Exactly one message: the first OK is refused and the second passes silently.
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(dialog.GetFirst(), 2);
    EXPECT_EQ(dialog.GetSecond(), 3);
}

TEST(PageLayoutPresetTest, TheCurrentValueJoinsThePresetsInOrder) {
    // 110 has to be inserted between its neighbours 100 and 125, not appended at the end.
    const std::vector<int> zoom = CPageLayoutPage::MakeZoomPresets(110);
    const auto at = std::find(zoom.begin(), zoom.end(), 110);
    ASSERT_NE(at, zoom.end());
    EXPECT_EQ(*std::prev(at), 100);
    EXPECT_EQ(*std::next(at), 125);
    // A current zoom of 400 must yield the same list as 100, which means that neither value adds
    // an entry.
    EXPECT_EQ(CPageLayoutPage::MakeZoomPresets(400), CPageLayoutPage::MakeZoomPresets(100));
    EXPECT_EQ(CPageLayoutPage::MakeZoomPresets(100).size(), 17u);
    const std::vector<int> view = CPageLayoutPage::MakeViewPresets(45);
    // Sorted order and a count of one together cover both a value put in the wrong place and one
    // put in twice.
    EXPECT_TRUE(std::is_sorted(view.begin(), view.end()));
    EXPECT_EQ(std::count(view.begin(), view.end(), 45), 1);
    EXPECT_EQ(CPageLayoutPage::MakeViewPresets(120).size(), 12u);
}

// ---- The page -------------------------------------------------------------------------------------------

constexpr char kFree[] =
    "format=PG1\nname=A free\nstyle=free\nsize=300,200\n"
    "element=Photo Rect 0 0 150 200\nelement=Photo Rect 150 0 150 100\nelement=Text Rect 150 100 150 100\n";
constexpr char kFixed[] = "format=PG1\nname=B fixed\nstyle=fixed\nsize=200,200\nelement=Photo Rect 0 0 200 200\n";

// Fixture for the whole page. The page is created only when a test calls Open, so a test can first
// store the settings that the page reads at start, such as the remembered template.
class PageLayoutPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override {
        // A fixed screen of 1920 x 1200, with 40 pixels kept out of the work area, makes the
        // window sizes independent of the machine running the test.
        SetScreensForTesting({ScreenInfo{RECT{0, 0, 1920, 1200}, RECT{0, 0, 1920, 1160}, true}});
        // The pictures and the template folder are registered before any page exists, since the
        // page builds its controls and its list when it is created.
        ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
        home.Write("templates/free.tpl", kFree);
        home.Write("templates/fixed.tpl", kFixed);
        SetTemplateFolderForTesting(home.Path("templates"));
        QImage image(400, 300, QImage::Format_RGB32);
        // One flat colour, so a check in the rendered page may pick any point the photo covers and
        // need not know how it was scaled.
        image.fill(0xFF3080C0);
        photo = home.Path("photo.png");
        ASSERT_TRUE(image.save(QString::fromStdString(photo), "PNG"));
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{20, 20, 1220, 820},
                                  nullptr, 0));
    }
    void TearDown() override {
        ClearModalHook();
        // A test that never calls Open has no page, as with the one about the tab entry. When
        // there is one, its window goes before the object and before the host.
        if (page && page->GetSafeHwnd())
            page->DestroyWindow();
        page.reset();
        host.DestroyWindow();
        wintest::RunUntilIdle();
        ClearScreensForTesting();
        SetTemplateFolderForTesting("");
        CSingletonRegistry::DestroyAll();
    }
    // Creates, shows, sizes and then activates the page, in that order, so activation already sees
    // the final size. A failed assertion in here only leaves this helper and does not stop the
    // test that called it.
    void Open(int width = 1000, int height = 640) {
        page = std::make_unique<CPageLayoutPage>(nullptr);
        ASSERT_TRUE(page->Create(IDD_PAGE_LAYOUT, &host));
        page->ShowWindow(SW_SHOW);
        Resize(width, height);
        page->OnActivate();
        wintest::RunUntilIdle();
    }
    void Resize(int width, int height) {
        // The host is kept 40 pixels larger than the page in both directions. The position
        // arguments are ignored because of SWP_NOMOVE.
        host.SetWindowPos(nullptr, 0, 0, width + 40, height + 40, SWP_NOMOVE | SWP_NOZORDER);
        page->MoveWindow(0, 0, width, height, TRUE);
        wintest::RunUntilIdle();
    }
    // Looked up by file name each time, so the tests do not rely on the order in which the library
    // lists its templates.
    int Index(const char* file) const { return CTemplateLibrary::GetInstance(true)->FindTemplate(file); }
    bool Enabled(int id) const { return page->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    TempHome home;
    std::string photo;
    CWnd host;
    std::unique_ptr<CPageLayoutPage> page;
};

TEST_F(PageLayoutPageTest, TheFirstTemplateIsChosenAndTheRememberedOneComesBack) {
    // Has to be stored before Open, because the remembered file name decides which template the
    // page starts with.
    CAppSettings::GetInstance(true)->PageLayoutText = "fixed.tpl";
    Open();
    EXPECT_EQ(page->m_templateModel.GetCount(), 2);
    ASSERT_TRUE(page->m_canvas.HasPage());
    EXPECT_EQ(page->m_canvas.GetTemplateIndex(), Index("fixed.tpl"));
    // A fixed-style page leaves spacing and rounding off; a free one turns them on.
    EXPECT_FALSE(Enabled(kPageLayoutSpacingId));
    EXPECT_FALSE(Enabled(kPageLayoutRoundingId));
    EXPECT_TRUE(Enabled(kPageLayoutSaveId));
    // A choice in the list, as the list reports it.
    page->m_templateModel.SelectItem(Index("free.tpl"));
    page->OnEvent(&page->m_templateList, CThumbnailView::kSelectionChanged, "");
    EXPECT_EQ(page->m_canvas.GetTemplateIndex(), Index("free.tpl"));
    EXPECT_TRUE(Enabled(kPageLayoutSpacingId));
    // The choice is remembered by file name, the same form the test stored before opening the
    // page.
    EXPECT_EQ(CAppSettings::GetInstance(true)->PageLayoutText, "free.tpl");
}

TEST_F(PageLayoutPageTest, TypedSpacingIsBoundedAtOnceAndRewrittenOnLeaving) {
    CAppSettings::GetInstance(true)->PageLayoutText = "free.tpl";
    Open();
    // The canvas follows each key: 5 is valid, then 55 is limited to 40. The edit keeps the typed
    // 55, since rewriting it now would change the digits while the user is still typing.
    Retype(&page->m_spacingEdit, "55");
    wintest::RunUntilIdle();
    EXPECT_EQ(page->m_canvas.GetSpacing(), 40);
    // The setting gets the limited value, not the typed one.
    EXPECT_EQ(CAppSettings::GetInstance(true)->PageLayoutValue1, 40);
    EXPECT_EQ(GetWindowTextStr(&page->m_spacingEdit), "55");
    // Taking the focus away is what makes the page replace the typed text with the value in force.
    page->m_canvas.SetFocus();
    wintest::RunUntilIdle();
    EXPECT_EQ(GetWindowTextStr(&page->m_spacingEdit), "40");
    Retype(&page->m_roundingEdit, "300");
    wintest::RunUntilIdle();
    EXPECT_EQ(page->m_canvas.GetRounding(), 256);
    // Text set while the edit has no focus changes nothing.
    page->m_canvas.SetFocus();
    page->m_spacingEdit.SetWindowText("3");
    EXPECT_EQ(page->m_canvas.GetSpacing(), 40);
}

TEST_F(PageLayoutPageTest, ThePageSizeMenuSetsZoomRatioAndCustomSizes) {
    CAppSettings::GetInstance(true)->PageLayoutText = "free.tpl";
    Open();
    const std::vector<int> presets = CPageLayoutPage::MakeZoomPresets(100);
    // Menu items count from 1 while the presets count from 0, hence the added one. The same preset
    // list has to be passed on, because the item number only has meaning against it.
    const int twoHundred = int(std::find(presets.begin(), presets.end(), 200) - presets.begin()) + 1;
    page->RunPageSizeItem(twoHundred, presets);
    EXPECT_DOUBLE_EQ(page->m_canvas.GetZoom(), 2.0);
    page->RunPageSizeItem(CPageLayoutPage::kFirstRatioItem + 1, presets);  // 3 : 2
    // A ratio is given as width to height and the factor is height over width, so 3 : 2 gives 2 /
    // 3 and the custom 2 : 3 further down gives 1.5.
    EXPECT_DOUBLE_EQ(page->m_canvas.GetVerticalFactor(), 2.0 / 3.0);
    {
        ScopedModalHook hook([&](const ModalRequest& request) {
            // The cast picks out the one dialog expected here and leaves other requests to their
            // normal course.
            auto* dialog = dynamic_cast<CTwoNumberDlg*>(request.window);
            if (!dialog)
                return ModalAnswer::Normal();
            // The pointer is captured by value, because the variable belongs to the hook's own
            // call and may be gone when the steps run.
            return ModalAnswer::Driven([dialog] {
                Retype(dialog->GetDlgItem(CTwoNumberDlg::kFirstId), "2");
                Retype(dialog->GetDlgItem(CTwoNumberDlg::kSecondId), "3");
                wintest::Click(dialog->GetDlgItem(IDOK));
            });
        });
        page->RunPageSizeItem(CPageLayoutPage::kCustomRatioItem, presets);
    }
    EXPECT_DOUBLE_EQ(page->m_canvas.GetVerticalFactor(), 1.5);
    {
        ScopedModalHook hook([&](const ModalRequest& request) {
            auto* dialog = dynamic_cast<CPageSizeDlg*>(request.window);
            if (!dialog)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([dialog] {
                Retype(dialog->GetDlgItem(CPageSizeDlg::kWidthId), "600");
                Retype(dialog->GetDlgItem(CPageSizeDlg::kHeightId), "900");
                wintest::Click(dialog->GetDlgItem(IDOK));
            });
        });
        page->RunPageSizeItem(CPageLayoutPage::kCustomSizeItem, presets);
    }
    EXPECT_EQ(page->m_canvas.GetPagePixelSize().cx, 600);
    EXPECT_EQ(page->m_canvas.GetPagePixelSize().cy, 900);
    // The button's caption has to follow a size set through the menu, not only the canvas.
    EXPECT_EQ(GetWindowTextStr(&page->m_sizeButton), "600 x 900");
    // The custom size left both a zoom and a vertical factor behind. The bare template size plus
    // one spacing is reached only if both return to 1.
    page->RunPageSizeItem(CPageLayoutPage::kActualSizeItem, presets);
    const int spacing = page->m_canvas.GetSpacing();
    EXPECT_EQ(page->m_canvas.GetPagePixelSize().cx, 300 + spacing);
    EXPECT_EQ(page->m_canvas.GetPagePixelSize().cy, 200 + spacing);
}

TEST_F(PageLayoutPageTest, AProjectThatCannotBeOpenedSaysWhy) {
    Open();
    // Taken before the loop, so each refusal is compared with the state before the first one.
    const int before = page->m_canvas.GetTemplateIndex();
    const struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"format=ZZ\ntemplate=free.tpl\n", "not a page-layout project"},
        {"format=PG1\ntemplate=removed.tpl\n", "not installed"},
        {"format=PG1\ntemplate=free.tpl\nzoom=nan\n", "damaged"},
    };
    for (const Case& c : cases) {
        const std::string path = home.Write("bad.olp", c.text);
        std::string message;
        // Answers whatever is requested, so any box the page shows is recorded. The message must
        // name both the reason and the file.
        ScopedModalHook hook([&](const ModalRequest& request) {
            message = request.text;
            return ModalAnswer::Answer(IDOK);
        });
        EXPECT_FALSE(page->OpenProject(path));
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_NE(message.find("bad.olp"), std::string::npos) << message;
        EXPECT_EQ(page->m_canvas.GetTemplateIndex(), before);
    }
    // Leaves out zoom and photos, so a project with only some of its keys has to open as well.
    const std::string good =
        home.Write("good.olp", "format=PG1\ntemplate=free.tpl\nspacing=12\nrounding=7\nbackground=1,2,3\n");
    ASSERT_TRUE(page->OpenProject(good));
    EXPECT_EQ(page->m_canvas.GetTemplateIndex(), Index("free.tpl"));
    // After a successful load the page copies the project's values into its edits, its colour
    // button and the stored settings. Otherwise the controls would show values from before the
    // load.
    EXPECT_EQ(GetWindowTextStr(&page->m_spacingEdit), "12");
    EXPECT_EQ(GetWindowTextStr(&page->m_roundingEdit), "7");
    EXPECT_EQ(page->m_colourButton.GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(CAppSettings::GetInstance(true)->PageLayoutValue1, 12);
}

TEST_F(PageLayoutPageTest, SaveAsPictureWritesTheRenderedPage) {
    CAppSettings::GetInstance(true)->PageLayoutText = "free.tpl";
    Open();
    ASSERT_TRUE(page->m_canvas.LoadPhotoIntoCell(page->m_canvas.GetPage()->GetPhotoCell(0), photo));
    const std::string target = home.Path("out.png");
    std::string proposed;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::FileDialog) {
            // Keeps the proposed path for the check below and answers with another one, so the
            // proposal is not needed for the save to succeed.
            proposed = request.text;
            return ModalAnswer::Answer(IDOK, target);
        }
        return ModalAnswer::Answer(IDOK);
    });
    wintest::PressKey('S', wintest::kCtrl, &page->m_canvas);
    // The proposal is in the first photo's folder.
    EXPECT_EQ(proposed.rfind(home.Path(""), 0), 0u) << proposed;
    CImageBuffer saved;
    ASSERT_TRUE(saved.LoadFromFile(target));
    // The file is read back from disk and compared with the canvas. The point (20, 20) lies inside
    // the first cell, which holds the flat-coloured photo.
    EXPECT_EQ(saved.GetWidth(), page->m_canvas.GetPagePixelSize().cx);
    EXPECT_EQ(saved.GetPixel(20, 20) | 0xFF000000u, 0xFF3080C0u);
}

// Stands in for the editor and notes what it is given. It reads the width during the call and
// keeps no pointer to the image, so it makes no demand on the picture's lifetime.
class RecordingSink : public IDocumentSink {
public:
    bool OpenImage(CImageBuffer* image, const std::string& name) override {
        ++opened;
        // A null image is recorded as width 0, which the test can never mistake for a rendered
        // page.
        width = image ? image->GetWidth() : 0;
        givenName = name;
        return true;
    }
    bool OpenFile(const std::string&) override { return false; }
    bool HasImage() override { return false; }
    bool RenderImage(CImageBuffer&) override { return false; }
    int opened = 0;
    int width = 0;
    // A starting text no caller passes, so a name that was really handed over can be told from a
    // call that never came.
    std::string givenName = "unset";
};

TEST_F(PageLayoutPageTest, TheEditorFullScreenAndClipboardGetTheRenderedPage) {
    CAppSettings::GetInstance(true)->PageLayoutText = "free.tpl";
    Open();
    ASSERT_TRUE(page->m_canvas.LoadPhotoIntoCell(page->m_canvas.GetPage()->GetPhotoCell(0), photo));
    const int width = page->m_canvas.GetPagePixelSize().cx;
    RecordingSink sink;
    // The sink is a local object, so the registration is undone straight after the click, before
    // the object can go out of scope.
    SetEditorDocumentSink(&sink);
    wintest::Click(&page->m_editorButton);
    SetEditorDocumentSink(nullptr);
    EXPECT_EQ(sink.opened, 1);
    EXPECT_EQ(sink.width, width);
    EXPECT_EQ(sink.givenName, "");
    // No picture has this width, so the later check also fails when the function is never called.
    int shown = -1;
    // The function refers to a local variable and is therefore replaced right after the click.
    SetPageLayoutShellFunctions({[&](const CImageBuffer& picture) { shown = picture.GetWidth(); }});
    wintest::Click(&page->m_fullScreenButton);
    SetPageLayoutShellFunctions({});
    EXPECT_EQ(shown, width);
    // The clipboard copy is read back into a separate image, and its width and colour show that it
    // is the rendered page and not the single photo of 400 pixels.
    wintest::PressKey('C', wintest::kCtrl, &page->m_canvas);
    CImageBuffer pasted;
    ASSERT_TRUE(pasted.PasteFromClipboard(nullptr));
    EXPECT_EQ(pasted.GetWidth(), width);
    EXPECT_EQ(pasted.GetPixel(20, 20) | 0xFF000000u, 0xFF3080C0u);
}

TEST_F(PageLayoutPageTest, TemplateNamesShowOnTwoLinesCutOnlyBetweenWordsAndWholeInTheTip) {
    const std::string longName = "Four squares with an outer border and a wide margin";
    // Written before Open, so the page lists them together with the fixture's two templates, four
    // in all. One name is the beginning of the other, which is what makes a careless cut visible.
    for (const auto& [file, name] : {std::pair{"four.tpl", std::string("Four squares")}, {"border.tpl", longName}})
        home.Write(std::string("templates/") + file,
                   "format=PG1\nname=" + name + "\nstyle=fixed\nsize=200,200\nelement=Photo Rect 0 0 200 200\n");
    Open();
    CThumbnailView& list = page->m_templateList;
    ASSERT_EQ(page->m_templateModel.GetCount(), 4);
    EXPECT_EQ(list.GetColumns(), 2);
    // Every caption is its name, or the name's first whole words followed by "...".
    std::vector<std::string> captions;
    for (int i = 0; i < page->m_templateModel.GetCount(); ++i) {
        const std::string name = CTemplateLibrary::GetInstance(true)->GetTemplate(i)->GetDisplayName();
        const std::vector<std::string> lines = list.GetCaptionLines(i);
        SCOPED_TRACE(name + ": " + ::testing::PrintToString(lines));
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(lines.size(), 2u);
        std::string shown;
        // The lines are joined with single spaces to give back the running text, since the break
        // between two lines takes the place of a space in the name.
        for (const std::string& line : lines)
            shown += (shown.empty() ? "" : " ") + line;
        if (shown != name) {
            // Guards the subtraction below: with fewer than three characters the unsigned size
            // would wrap around.
            ASSERT_GT(shown.size(), 3u);
            EXPECT_EQ(shown.substr(shown.size() - 3), "...");
            shown.resize(shown.size() - 3);
            EXPECT_EQ(name.rfind(shown, 0), 0u);
            // The character after the kept part must be a space. If "Four squares with an" is
            // shown, 20 characters are kept and position 20 of the name is the space before
            // "outer". A cut inside a word would find a letter here.
            EXPECT_EQ(name[shown.size()], ' ');
        }
        captions.push_back(shown);
    }
    const int four = Index("four.tpl");
    const int border = Index("border.tpl");
    // The dots have been removed from these captions, so a long name cut back to "Four squares"
    // would equal the short one and fail here.
    EXPECT_NE(captions[four], captions[border]);
    // Confirms that the long name really was cut, without which the check of the tip would prove
    // nothing.
    EXPECT_NE(captions[border], longName);
    // The tip over a cut name gives all of it.
    const RECT cell = list.GetCellRect(border);
    wintest::MouseMove(&list, POINT{(cell.left + cell.right) / 2, cell.top + 20});
    // The tip appears after a delay, so the messages are run until it shows, for 3000 milliseconds
    // at most.
    ASSERT_TRUE(wintest::RunUntil([&] { return list.GetTipCtrl().IsTipShown(); }, 3000));
    EXPECT_EQ(list.GetTipCtrl().GetTipText(), longName);
}

TEST_F(PageLayoutPageTest, ThePageIsTheFifthTab) {
    const std::vector<TabPageSlot> tabs = ProgramTabPages();
    const auto at = std::find_if(tabs.begin(), tabs.end(),
                                 [](const TabPageSlot& s) { return s.name == PageLayoutPageName; });
    // Stops here if the page is missing, because the lines below read through the iterator.
    ASSERT_NE(at, tabs.end());
    EXPECT_EQ(at->templateId, IDD_PAGE_LAYOUT);
    EXPECT_EQ(at->pictureFile, "tab-layout.png");
    // Ranks count from 0, so the fifth tab has rank 4.
    EXPECT_EQ(at->memberRank, 4);
}

TEST_F(PageLayoutPageTest, ScreenshotsOfAFilledPageAtASmallAndALargeSize) {
    CAppSettings::GetInstance(true)->PageLayoutText = "free.tpl";
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    Open();
    // Typed into the edits rather than set on the canvas, so the screenshots show controls and
    // page in agreement.
    Retype(&page->m_spacingEdit, "10");
    Retype(&page->m_roundingEdit, "8");
    page->m_canvas.SetBackground(RGB(250, 245, 230));
    ASSERT_TRUE(page->m_canvas.LoadPhotoIntoCell(page->m_canvas.GetPage()->GetPhotoCell(0), photo));
    const struct Shot {
        const char* name;
        int width, height;
    } sizes[] = {{"small", 1000, 640}, {"large", 1920, 1200}};
    for (const Shot& shot : sizes) {
        SCOPED_TRACE(shot.name);
        // The page is sized first and the layout then fitted to a part of it: half the width and
        // two thirds of the height, which gives 500 x 426 for the small size and 960 x 800 for the
        // large one.
        Resize(shot.width, shot.height);
        page->m_canvas.FitPageSize(shot.width / 2, shot.height * 2 / 3);
        // The fit was made directly on the canvas, past the page's own commands, so the page has
        // to be told to bring its controls up to date before the picture is taken.
        page->UpdateControls();
        wintest::RunUntilIdle();
        // Shows that the page really took the requested width, so the stored screenshot is not one
        // of a window held at another size.
        EXPECT_EQ(wintest::Grab(page.get()).width(), shot.width);
        EXPECT_TRUE(wintest::GrabToPng(page.get(), shots + "/page-layout-" + shot.name + ".png"));
    }
}

}  // namespace
