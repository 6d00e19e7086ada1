// The editor's document menu (its items and their enabling for each state, and what each item does), the
// zoom menu of the zoom label, a new blank picture, and pictures added to the picture as objects from a
// file, the clipboard and the clip art.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "common/AppSettings.h"
#include "common/Text.h"
#include "common/WindowText.h"
#include "controls/ClipArtDlg.h"
#include "controls/DocumentSinks.h"
#include "controls/ImageSource.h"
#include "editor/NewImageDlg.h"
#include "platform/system/ProcessRun.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Menu.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using P = CEditorPage;

// The recording view with the zoom levels and the picture objects these commands use.
class DocumentView : public RecordingView {
public:
    // GetZoomLevels returns this flag but fills both lists either way, so a caller that looked at
    // the lists instead of the answer would still open a zoom menu and fail the test.
    bool hasLevels = true;
    // The names and the levels go in pairs by index, and the menu ids are that index plus one:
    // "200%" is at index 2 and shows as item 3.
    std::vector<std::string> levelNames = {"50%", "100%", "200%"};
    std::vector<float> levels = {0.5f, 1.0f, 2.0f};

    bool GetZoomLevels(std::vector<std::string>& names, std::vector<float>& out) const override {
        names = levelNames;
        out = levels;
        return hasLevels;
    }
    // std::to_string writes a float with six decimals, so the level 2.0 is recorded as
    // "SetZoomLevel(2.000000)". The factor is stored as well, because the page's zoom label is
    // expected to read "200" after the choice.
    void SetZoomLevel(float level) override {
        calls.push_back("SetZoomLevel(" + std::to_string(level) + ")");
        zoomFactor = level;
    }
    // The call is recorded before the answer is worked out, so a refused picture leaves its trace
    // too. No object is made here; the tests that look at real objects open the page with its own
    // view.
    bool AddPictureObject(const CImageBuffer& picture, int reserved) override {
        calls.push_back("AddPictureObject(" + std::to_string(picture.GetWidth()) + "x" +
                        std::to_string(picture.GetHeight()) + "," + std::to_string(reserved) + ")");
        return hasImage && picture.IsValid();
    }
};

// The print page's side of the hand-off.
class RecordingPrintSink : public IPrintSink {
public:
    // One entry for each picture handed over, as name and size, for example "beach.jpg 30x20".
    std::vector<std::string> images;
    bool AddImage(const CImageBuffer& image, const std::string& name) override {
        images.push_back(name + " " + std::to_string(image.GetWidth()) + "x" +
                         std::to_string(image.GetHeight()));
        return true;
    }
    bool AddFiles(const std::vector<std::string>&) override { return true; }
};

// A menu as text: one line per item ("id caption [greyed] [checked]"), "-" for separators, submenu items
// indented by two spaces.
std::string DescribeMenu(HMENU menu, const std::string& indent = "") {
    // Walks the menu by position, because separators and submenus have no command id to look them
    // up by. The result is compared as a whole text, so a changed order, caption or state shows up
    // in the same comparison.
    std::string out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            out += indent + "-\n";
            continue;
        }
        // Room for 255 characters and the closing zero; a longer caption would be cut off in the
        // description.
        char text[256] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        HMENU sub = GetSubMenu(menu, i);
        // A submenu gets "> " where an ordinary item has its id, since opening it sends no command
        // of its own.
        out += indent + (sub ? std::string("> ") : std::to_string(GetMenuItemID(menu, i)) + " ") + text;
        // The state is written on the item's own line, ahead of the rows of its submenu. A greyed
        // submenu therefore reads "> caption [greyed]" followed by rows that carry only their own
        // states.
        if (state & MF_GRAYED)
            out += " [greyed]";
        if (state & MF_CHECKED)
            out += " [checked]";
        out += "\n";
        if (sub)
            out += DescribeMenu(sub, indent + "  ");
    }
    return out;
}

// Valid only for a request of the kind PopupMenu, whose object is the menu handle. The request
// holds it as a pointer to const, which has to be cast away because the menu functions take a
// plain HMENU.
HMENU MenuOf(const ModalRequest& request) {
    return static_cast<HMENU>(const_cast<void*>(request.object));
}

// The tests give each picture a size of its own, such as 7x5 beside a view of 30x20, so that the
// size alone tells which picture arrived.
QImage RedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    return picture;
}

class EditorDocumentMenuTest : public EditorPageTest {
protected:
    // Opens the page with a recording view made by the factory. The page takes ownership, while
    // docView and view keep plain pointers to the same object, which are good only as long as the
    // page lives.
    void OpenPage() {
        page = std::make_unique<CEditorPage>(nullptr, [this] {
            auto made = std::make_unique<DocumentView>();
            docView = made.get();
            view = made.get();
            return std::unique_ptr<CImageView>(std::move(made));
        });
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        Resize(1100, 700);
        // Creating, showing and sizing the page may already have called the view; clearing here
        // lets a test compare the whole list with what its own action did.
        view->calls.clear();
    }
    // The page with its own view, holding a plain grey picture.
    void OpenRealPage(int width = 400, int height = 300) {
        // Without a factory the page makes its own view, so the checks read real sizes, colours
        // and objects instead of recorded calls.
        page = std::make_unique<CEditorPage>(nullptr);
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        Resize(1100, 700);
        // The grey differs from the colours the tests ask for later, so a leftover of this picture
        // can't pass for a new one.
        page->NewBlankImage(width, height, RGB(128, 128, 128));
        ASSERT_TRUE(page->view.HasImage());
    }
    // These hooks are global and refer to sinks and lambdas local to a test body, which have ended
    // by now. They are cleared before the base class takes the page down, so that nothing can call
    // into them.
    void TearDown() override {
        SetPrintPageSink(nullptr);
        SetEditorShellFunctions({});
        SetPhotoOpenRunner(nullptr);
        platform::SetProcessRunner({});
        EditorPageTest::TearDown();
    }
    // Sends the page what a clicked button would send: the id in the low word, the notification in
    // the high word and the button's handle as lParam. SendMessage returns only after the command
    // is handled, so any menu or dialog has come and gone by then. The message goes to the page
    // itself, so a disabled button doesn't stop it.
    void Click(int id) {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(id)));
    }
    // The same object as view, typed so that a test can reach hasLevels.
    DocumentView* docView = nullptr;
};

TEST_F(EditorDocumentMenuTest, TheDocumentMenuOffersWhatTheStateAllows) {
    // The %s takes " [greyed]" or nothing. Only the submenu's own line changes; its four rows read
    // the same in both states.
    const std::string wallpaper =
        "> Set as the desktop background%s\n"
        "  8 Fit to the screen\n  9 Centred\n  10 Stretched\n  11 Tiled\n";
    const std::string saveOn = "5 Save with options...\tCtrl+S\n";
    const std::string saveOff = "5 Save with options...\tCtrl+S [greyed]\n";
    // The flags act separately. canSave alone decides item 5, as the first case shows with saving
    // enabled and no picture. Item 4 is left out altogether without a print page, but with one and
    // no picture it is there and greyed.
    const struct Case {
        const char* name;
        bool hasImage, clipboardImage, canSave, printPage;
        std::string menu;
    } cases[] = {
        {"no picture, nothing to paste", false, false, true, false,
         "1 New picture...\n2 Copy\tCtrl+C [greyed]\n3 Paste as a new picture\tCtrl+V [greyed]\n" + saveOn + "-\n"
         "6 Show full screen\tAlt+Enter [greyed]\n" +
             FormatString(wallpaper, " [greyed]") + "7 Picture information\tCtrl+E\n"},
        {"no picture, a picture to paste", false, true, false, false,
         "1 New picture...\n2 Copy\tCtrl+C [greyed]\n3 Paste as a new picture\tCtrl+V\n" + saveOff + "-\n"
         "6 Show full screen\tAlt+Enter [greyed]\n" +
             FormatString(wallpaper, " [greyed]") + "7 Picture information\tCtrl+E\n"},
        {"a picture", true, false, false, false,
         "1 New picture...\n2 Copy\tCtrl+C\n3 Paste as a new picture\tCtrl+V [greyed]\n" + saveOff + "-\n"
         "6 Show full screen\tAlt+Enter\n" +
             FormatString(wallpaper, "") + "7 Picture information\tCtrl+E\n"},
        {"a picture while a print page takes pictures", true, true, false, true,
         "1 New picture...\n2 Copy\tCtrl+C\n3 Paste as a new picture\tCtrl+V\n4 Print\n" + saveOff + "-\n"
         "6 Show full screen\tAlt+Enter\n" +
             FormatString(wallpaper, "") + "7 Picture information\tCtrl+E\n"},
        {"no picture while a print page takes pictures", false, false, false, true,
         "1 New picture...\n2 Copy\tCtrl+C [greyed]\n3 Paste as a new picture\tCtrl+V [greyed]\n4 Print "
         "[greyed]\n" + saveOff + "-\n"
         "6 Show full screen\tAlt+Enter [greyed]\n" +
             FormatString(wallpaper, " [greyed]") + "7 Picture information\tCtrl+E\n"},
    };
    OpenPage();
    RecordingPrintSink sink;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One page serves all the cases, so the view is put back first and nothing is carried over
        // from the case before.
        view->ResetState();
        view->hasImage = c.hasImage;
        view->canSave = c.canSave;
        // Text replaces the picture of an earlier case; leaving the clipboard alone would keep
        // item 3 enabled in a case that wants it greyed.
        ASSERT_TRUE(c.clipboardImage ? SetClipboardImage(RedPicture(4, 3)) : SetClipboardText("no picture"));
        SetPrintPageSink(c.printPage ? &sink : nullptr);
        std::vector<std::string> menus;
        // Answering the menu with 0 closes it without a choice. The hook lives for one round, so
        // it writes into this round's list only.
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            menus.push_back(DescribeMenu(MenuOf(request)));
            return ModalAnswer::Answer(0);
        });
        // The focus starts on the tabs so that finding it on the view afterwards proves the
        // command moved it there.
        page->toolTabs.SetFocus();
        Click(P::kDocumentMenuId);
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0], c.menu);
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get()) << "the view has the focus after a dismissal";
        // Building the menu and dismissing it must leave no recorded call on the view.
        EXPECT_TRUE(view->calls.empty());
    }
}

TEST_F(EditorDocumentMenuTest, TheButtonsOfTheseCommandsFollowThePicture) {
    OpenPage();
    for (bool hasImage : {false, true}) {
        SCOPED_TRACE(hasImage);
        view->hasImage = hasImage;
        // The enabling is worked out anew from the view's state by this call; setting hasImage
        // alone doesn't touch the buttons.
        page->Refresh();
        // Enabled in both rounds, since a new picture can be made, and a copied one pasted, with
        // nothing open.
        EXPECT_TRUE(Enabled(P::kDocumentMenuId));
        EXPECT_EQ(Enabled(P::kObject2Id), hasImage) << "picture from a file or the clipboard";
        EXPECT_EQ(Enabled(P::kObject6Id), hasImage) << "clip art";
        EXPECT_EQ(Enabled(P::kZoomTextId), hasImage);
        EXPECT_EQ(Enabled(P::kObject4Id), hasImage) << "symbol";
    }
}

TEST_F(EditorDocumentMenuTest, EachItemRunsItsCommand) {
    OpenPage();
    RecordingPrintSink sink;
    std::vector<std::string> shownFullScreen;
    // Only the second function, the one for full screen, is given. It notes the size of the
    // picture it receives, which tells the rendered 30x20 picture from the 7x5 one on the
    // clipboard.
    SetEditorShellFunctions({{}, [&](const CImageBuffer& picture) {
                                 shownFullScreen.push_back(std::to_string(picture.GetWidth()) + "x" +
                                                           std::to_string(picture.GetHeight()));
                             }});
    // The calls must match exactly and in order, and check then looks at the effect outside the
    // view. Both run after the menu has closed.
    const struct Case {
        const char* name;
        int item;
        std::vector<std::string> calls;
        std::function<void()> check;
    } cases[] = {
        {"copy puts the rendered picture on the clipboard",
         2,
         {"RenderToImage(0,-1)"},
         [&] {
             // The clipboard held a 7x5 picture before the click, so a size of 30x20 proves that
             // the copy replaced it.
             const QImage copied = GetClipboardImage();
             EXPECT_EQ(copied.size(), QSize(30, 20));
         }},
        {"paste as new opens the clipboard's picture",
         3,
         {"OpenDocument()", "OpenDocument()", "EndDrawTool"},
         [&] {
             // The view began at 30x20 with a file path. After the paste it has the clipboard's
             // size and no path, so the new picture isn't tied to beach.jpg.
             EXPECT_EQ(view->imageSize, CSize(7, 5));
             EXPECT_TRUE(view->documentPath.empty());
         }},
        {"print hands the rendered picture to the print page by its file name",
         4,
         {"RenderToImage(0,-1)"},
         [&] { EXPECT_EQ(sink.images, std::vector<std::string>{"beach.jpg 30x20"}); }},
        {"full screen shows the rendered picture",
         6,
         {"RenderToImage(0,-1)"},
         [&] { EXPECT_EQ(shownFullScreen, std::vector<std::string>{"30x20"}); }},
        {"picture information opens its window", 7, {}, [&] { EXPECT_TRUE(page->IsImageInfoShown()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ResetState();
        view->hasImage = true;
        view->imageSize = CSize(30, 20);
        view->documentPath = "/photos/beach.jpg";
        // Set again in every round because the copy case overwrites the clipboard, and the paste
        // case after it needs the 7x5 picture.
        ASSERT_TRUE(SetClipboardImage(RedPicture(7, 5)));
        SetPrintPageSink(&sink);
        ScopedModalHook hook([&](const ModalRequest& request) {
            return request.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(c.item) : ModalAnswer::Normal();
        });
        // Cleared last, so that the setup above can't add to the calls compared below.
        view->calls.clear();
        Click(P::kDocumentMenuId);
        EXPECT_EQ(view->calls, c.calls);
        c.check();
        // Holds for the information window as well: it opens, yet the view has the focus.
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
}

TEST_F(EditorDocumentMenuTest, PrintAndPasteEndSilentlyWithoutTheirPicture) {
    OpenPage();
    RecordingPrintSink sink;
    SetPrintPageSink(&sink);
    view->hasImage = true;
    // Makes the view's rendering fail while it still has a picture and a print page is there to
    // take it.
    view->renders = false;
    int boxes = 0;
    ScopedModalHook hook([&](const ModalRequest& request) {
        // The comparison adds 1 for a message box and 0 for anything else, so the final count
        // covers all three attempts.
        boxes += request.kind == ModalKind::MessageBox;
        return ModalAnswer::Normal();
    });
    // The handlers are called directly, because the menu would not offer them here: Print is
    // missing without a print page, and Paste is greyed without a picture on the clipboard.
    page->OnPrintDocument();
    EXPECT_TRUE(sink.images.empty()) << "a failed render hands nothing over";
    SetPrintPageSink(nullptr);
    view->renders = true;
    page->OnPrintDocument();
    // The count covers both calls. The one rendering is the failed attempt from before; the second
    // call stopped at the missing print page.
    EXPECT_EQ(view->Count("RenderToImage(0,-1)"), 1) << "without a print page nothing is rendered";
    ASSERT_TRUE(SetClipboardText("no picture"));
    view->calls.clear();
    page->PasteAsNewImage();
    EXPECT_TRUE(view->calls.empty());
    EXPECT_EQ(boxes, 0);
}

TEST_F(EditorDocumentMenuTest, TheWallpaperIsSetInItsFormOnlyAfterAYes) {
    home.Set("XDG_CURRENT_DESKTOP", "GNOME");
    std::vector<std::string> options;
    // Takes the place of starting a program and keeps the argument that follows "picture-options".
    // The bound i + 1 < size keeps the look at the next argument inside the list and also holds
    // for an empty one, where size - 1 would wrap round.
    platform::SetProcessRunner([&](const std::vector<std::string>& argv, int) {
        for (std::size_t i = 0; i + 1 < argv.size(); ++i)
            if (argv[i] == "picture-options")
                options.push_back(argv[i + 1]);
        platform::ProcessResult result;
        // Reports a program that ran to its end with exit code 0, so the page sees the desktop
        // accept the setting.
        result.started = result.finished = true;
        result.exitCode = 0;
        return result;
    });
    // Larger than the screen, so that the fitting form shows.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    OpenPage();
    // Items 8 and 9 both set 'centered', so the option can't tell them apart; fitted does, through
    // the size of the written file. The single quotes are part of the argument.
    const struct Case {
        int item;
        int answer;
        const char* option;  // null: nothing set
        bool fitted;
    } cases[] = {
        {8, IDYES, "'centered'", true},    {9, IDYES, "'centered'", false}, {10, IDYES, "'stretched'", false},
        {11, IDYES, "'wallpaper'", false}, {11, IDNO, nullptr, false},      {8, IDCANCEL, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " answered " + std::to_string(c.answer));
        view->ResetState();
        view->hasImage = true;
        // Larger than the screen in both directions: on a screen of 800x600 the picture is
        // 840x630, which the fitting form has to shrink and the others keep.
        view->imageSize = CSize(screen.width() + 40, screen.height() + 30);
        // Removes the file of the round before; otherwise a refused round would still find one and
        // a failed write could go unnoticed.
        platform::RemovePath(CImageBuffer::GetWallpaperFilePath());
        options.clear();
        std::vector<std::string> questions;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::PopupMenu)
                return ModalAnswer::Answer(c.item);
            if (request.kind == ModalKind::MessageBox) {
                questions.push_back(request.text);
                return ModalAnswer::Answer(c.answer);
            }
            return ModalAnswer::Normal();
        });
        view->calls.clear();
        Click(P::kDocumentMenuId);
        // Asked exactly once in each round, also when the answer is No or Cancel.
        EXPECT_EQ(questions, std::vector<std::string>{"Make this picture the desktop background?"});
        if (!c.option) {
            EXPECT_TRUE(options.empty());
            // The question comes before the rendering, so a refusal costs no work and leaves no
            // file.
            EXPECT_TRUE(view->calls.empty()) << "nothing is rendered";
            EXPECT_FALSE(platform::PathExists(CImageBuffer::GetWallpaperFilePath()));
            continue;
        }
        EXPECT_EQ(options, std::vector<std::string>{c.option});
        CImageBuffer written;
        // Reads back the file the desktop is pointed at, since the arguments alone don't show
        // whether the picture was shrunk.
        ASSERT_TRUE(written.LoadFromFile(CImageBuffer::GetWallpaperFilePath(), nullptr, 1));
        if (c.fitted) {
            EXPECT_LE(written.GetWidth(), screen.width());
            EXPECT_LE(written.GetHeight(), screen.height());
        } else {
            // The forms other than fitting write the picture at its full width, here the screen's
            // plus 40.
            EXPECT_EQ(written.GetWidth(), screen.width() + 40);
        }
    }
}

TEST_F(EditorDocumentMenuTest, TheWallpaperSaysSoWhenTheDesktopRefusesIt) {
    home.Set("XDG_CURRENT_DESKTOP", "");
    home.Set("DESKTOP_SESSION", "");
    OpenPage();
    view->hasImage = true;
    view->imageSize = CSize(20, 10);
    std::vector<std::string> boxes;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::MessageBox)
            return ModalAnswer::Normal();
        boxes.push_back(request.text);
        // The text is added first, so the size is 1 at the question, which gets Yes, and 2 at the
        // message after it, which gets OK.
        return ModalAnswer::Answer(boxes.size() == 1 ? IDYES : IDOK);
    });
    page->OnWallpaper(0, false);
    // Must stop the test when it fails, since the next line reads the second box.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find("could not be set"), std::string::npos) << boxes[1];
}

TEST_F(EditorDocumentMenuTest, ANewPictureTakesTheDialogsSizeAfterTheSaveCheck) {
    OpenPage();
    // discardAnswer goes to the save check, where No drops the changes and Cancel stops the new
    // picture. Without changes it is IDCANCEL, so a check that asked needlessly would stop the
    // picture and fail the case.
    const struct Case {
        const char* name;
        bool modified;
        int discardAnswer;
        INT_PTR dialogEnd;
        bool opened;
    } cases[] = {
        {"nothing to lose", false, IDCANCEL, IDOK, true},
        {"changes discarded", true, IDNO, IDOK, true},
        // The dialog's values are kept even when the save check stops the new picture.
        {"changes kept", true, IDCANCEL, IDOK, false},
        {"the dialog cancelled", false, IDCANCEL, IDCANCEL, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAppSettings* settings = CAppSettings::GetInstance(true);
        // Put back to 640 in each round, so that a later value can only come from this round's
        // dialog.
        settings->NewImageWidth = 640;
        view->ResetState();
        view->modified = c.modified;
        // Runs through 100, 101, 102 and 103, never 640 and never the width of an earlier round.
        const int width = 100 + round++;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::PopupMenu)
                return ModalAnswer::Answer(1);
            if (request.kind == ModalKind::MessageBox)
                return ModalAnswer::Answer(c.discardAnswer);
            // The cast also gives null when the request has another window or none, and both then
            // get the normal course.
            auto* dialog = dynamic_cast<CNewImageDlg*>(request.window);
            if (request.kind != ModalKind::Dialog || !dialog)
                return ModalAnswer::Normal();
            // dialog is captured by value because it is a local of the hook, which may have
            // returned by the time these steps run.
            return ModalAnswer::Driven([&, dialog] {
                EXPECT_EQ(dialog->GetParent(), &host) << "the dialog belongs to the page's window";
                CWnd* field = dialog->GetDlgItem(CNewImageDlg::kWidthId);
                // The field opens with a width in it; emptying it first makes the typed digits the
                // whole value.
                field->SetWindowText("");
                wintest::TypeText(field, std::to_string(width));
                wintest::PressKey(c.dialogEnd == IDOK ? VK_RETURN : VK_ESCAPE);
            });
        });
        view->calls.clear();
        Click(P::kDocumentMenuId);
        // Opening a new picture records this call twice, as it does for a pasted one; a stopped
        // one records none.
        EXPECT_EQ(view->Count("OpenDocument()"), c.opened ? 2 : 0);
        EXPECT_EQ(view->hasImage, c.opened);
        // The width depends on how the dialog ended, not on whether a picture opened: in the third
        // round 102 is stored although the save check stopped the picture.
        EXPECT_EQ(settings->NewImageWidth, c.dialogEnd == IDOK ? width : 640);
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
}

TEST_F(EditorDocumentMenuTest, ANewPictureHasTheSizeAndColourAsked) {
    OpenRealPage();
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Set before the dialog opens, which offers them as its starting values; pressing Enter then
    // accepts them untouched.
    settings->NewImageWidth = 321;
    settings->NewImageHeight = 123;
    settings->NewImageColor = RGB(0, 128, 255);
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::MessageBox)
            return ModalAnswer::Answer(IDYES);
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven([] { wintest::PressKey(VK_RETURN); });
    });
    page->OnNewImage();
    CSize size;
    ASSERT_TRUE(page->view.GetImageSize(size));
    EXPECT_EQ(size, CSize(321, 123));
    COLORREF colour = 0;
    // The point lies well inside 321x123. The page began with grey there, so blue shows that the
    // new picture is on view.
    ASSERT_TRUE(page->view.GetColorAt(5, 5, colour));
    EXPECT_EQ(colour, RGB(0, 128, 255));
}

TEST_F(EditorDocumentMenuTest, TheZoomMenuChecksTheExactLevelAndZoomsToTheChoice) {
    OpenPage();
    const struct Case {
        const char* name;
        float factor;
        int answer;
        std::vector<UINT> checked;
        std::vector<std::string> calls;
        const char* zoomText;  // after the choice; null: unchanged
    } cases[] = {
        {"the current level is checked", 1.0f, 0, {2}, {}, nullptr},
        {"a factor between levels checks none", 1.0001f, 0, {}, {}, nullptr},
        {"a fit factor checks none", 0.4321f, 0, {}, {}, nullptr},
        {"a choice zooms to its level", 0.5f, 3, {1}, {"SetZoomLevel(2.000000)"}, "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ResetState();
        view->hasImage = true;
        view->zoomFactor = c.factor;
        // Brings the label in line with the factor just set, so that the text kept below is the
        // one a dismissal must leave.
        page->Refresh();
        const std::string textBefore = GetWindowTextStr(&page->zoomText);
        std::vector<std::string> menus;
        std::vector<UINT> checked;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            menus.push_back(DescribeMenu(MenuOf(request)));
            // Looks the items up by command id, so the checked list holds ids counted from 1.
            for (UINT id = 1; id <= 3; ++id)
                if (GetMenuState(MenuOf(request), id, MF_BYCOMMAND) & MF_CHECKED)
                    checked.push_back(id);
            return ModalAnswer::Answer(c.answer);
        });
        page->toolTabs.SetFocus();
        view->calls.clear();
        // A mouse click on the label itself rather than a command to the page, so the label's own
        // handling is covered too.
        wintest::Click(&page->zoomText);
        ASSERT_EQ(menus.size(), 1u) << "a click on the zoom label opens the menu";
        EXPECT_NE(menus[0].find("3 200%"), std::string::npos) << menus[0];
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(view->calls, c.calls);
        if (c.zoomText) {
            EXPECT_EQ(GetWindowTextStr(&page->zoomText), c.zoomText);
            EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
        } else {
            EXPECT_EQ(GetWindowTextStr(&page->zoomText), textBefore);
            // Unlike the document menu, which gives the view the focus even when dismissed, this
            // one moves it only after a choice.
            EXPECT_EQ(CWnd::GetFocus(), &page->toolTabs) << "a dismissal leaves the focus";
        }
    }
}

TEST_F(EditorDocumentMenuTest, TheZoomMenuNeedsLevelsAndAPicture) {
    OpenPage();
    int menus = 0;
    ScopedModalHook hook([&](const ModalRequest& request) {
        menus += request.kind == ModalKind::PopupMenu;
        return ModalAnswer::Answer(0);
    });
    view->hasImage = true;
    docView->hasLevels = false;
    // Called directly with a picture present, so the missing levels are the only reason for no
    // menu.
    page->OnZoomMenu();
    EXPECT_EQ(menus, 0);
    docView->hasLevels = true;
    view->hasImage = false;
    // Refresh disables the label once the picture is gone; the click that follows then has to go
    // nowhere.
    page->Refresh();
    wintest::Click(&page->zoomText);
    EXPECT_EQ(menus, 0) << "the label is disabled without a picture";
}

TEST_F(EditorDocumentMenuTest, EveryLevelOfTheViewIsCheckedOnceChosen) {
    OpenRealPage();
    std::vector<std::string> names;
    std::vector<float> levels;
    ASSERT_TRUE(page->view.GetZoomLevels(names, levels));
    ASSERT_FALSE(levels.empty());
    for (std::size_t k = 0; k < levels.size(); ++k) {
        SCOPED_TRACE(names[k]);
        std::vector<UINT> checked;
        // The hook holds this by reference, so one hook serves both openings: the first takes
        // level k, the second is dismissed with 0.
        int answer = static_cast<int>(k) + 1;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            // Drops what the first opening showed, which is still the level from before the
            // choice.
            checked.clear();
            for (UINT id = 1; id <= levels.size(); ++id)
                if (GetMenuState(MenuOf(request), id, MF_BYCOMMAND) & MF_CHECKED)
                    checked.push_back(id);
            return ModalAnswer::Answer(answer);
        });
        page->OnZoomMenu();
        answer = 0;
        page->OnZoomMenu();
        // Exactly one check, on the level just chosen. Because the menu compares exactly, this
        // also proves that the view keeps each level unchanged, without rounding on the way.
        EXPECT_EQ(checked, std::vector<UINT>{static_cast<UINT>(k + 1)});
    }
}

// ---- Pictures as objects --------------------------------------------------------------------------------

std::string chosenPhoto;
// A free function can't carry the path with it, so the test leaves it in chosenPhoto before the
// click.
INT_PTR ChoosePhoto(std::string&, bool, std::vector<std::string>& paths) {
    paths = {chosenPhoto};
    return IDOK;
}

TEST_F(EditorDocumentMenuTest, APictureFileBecomesASelectedPictureObject) {
    CImageBuffer photo;
    ASSERT_TRUE(photo.Create(80, 60));
    chosenPhoto = home.Path("photos/flower.png");
    // The folder has to exist before the picture can be saved into it.
    platform::MakeFolders(home.Path("photos"));
    ASSERT_TRUE(photo.SaveToFile(chosenPhoto));
    SetPhotoOpenRunner(&ChoosePhoto);
    OpenRealPage(400, 300);
    ScopedModalHook hook([](const ModalRequest& request) {
        return request.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(kImageSourceFileCommand)
                                                    : ModalAnswer::Normal();
    });
    Click(P::kObject2Id);
    const CViewObjectLayer& objects = page->view.ObjectLayer();
    ASSERT_EQ(objects.Count(), 1);
    EXPECT_TRUE(page->view.HasSelectedObject());
    EXPECT_EQ(page->view.GetSelectedObjectKind(), 1);
    std::string record;
    ASSERT_TRUE(page->view.GetSelectedObject(record, 1));
    // The commas on both sides make the match exact; a width of 180 or a height of 600 would not
    // pass.
    EXPECT_NE(record.find(",80,60,"), std::string::npos) << record;
    EXPECT_TRUE(page->view.CanUndo()) << "one step to undo";
    EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
}

TEST_F(EditorDocumentMenuTest, TheAddedPictureComesFromTheChosenSource) {
    // The name ends like a picture's, so the file gets past a look at its extension and fails only
    // when it is read.
    const std::string notAPicture = home.Write("photos/notes.png", "not a picture");
    OpenPage();
    const struct Case {
        const char* name;
        int mode;
        int menuAnswer;
        std::string photo;
        bool clipboardTaken;  // someone else holds the clipboard open
        std::vector<std::string> calls;
        const char* message;  // part of the message shown; null for none
    } cases[] = {
        {"nothing chosen", 5, 0, "", false, {}, nullptr},
        {"a new object ends the other modes' selection first",
         4,
         0,
         "",
         false,
         {"ClearSelection(1)"},
         nullptr},
        {"the clipboard's picture",
         5,
         kImageSourceClipboardCommand,
         "",
         false,
         {"AddPictureObject(9x4,0)"},
         nullptr},
        {"a clipboard held by another adds nothing", 5, kImageSourceClipboardCommand, "", true, {}, nullptr},
        {"a file that is no picture is named",
         5,
         kImageSourceFileCommand,
         notAPicture,
         false,
         {},
         "notes.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ResetState();
        view->hasImage = true;
        view->mode = c.mode;
        chosenPhoto = c.photo;
        SetPhotoOpenRunner(&ChoosePhoto);
        // Done before the host opens the clipboard, so that in the held case a picture is there
        // and only the holder keeps the page from it.
        ASSERT_TRUE(SetClipboardImage(RedPicture(9, 4)));
        if (c.clipboardTaken) {
            ASSERT_TRUE(OpenClipboard(&host));
        }
        std::vector<std::string> messages;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::MessageBox) {
                messages.push_back(request.text);
                return ModalAnswer::Answer(IDOK);
            }
            return request.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(c.menuAnswer)
                                                        : ModalAnswer::Normal();
        });
        view->calls.clear();
        Click(P::kObject2Id);
        EXPECT_EQ(view->calls, c.calls);
        // Nobody may hold the clipboard after the page has read it, and a holder from before must
        // keep it: the page closes only what it opened itself.
        EXPECT_EQ(GetOpenClipboardWindow(), c.clipboardTaken ? &host : nullptr)
            << "the page closes what it opened";
        // Lets go of the clipboard so that the next round can put its picture there.
        if (c.clipboardTaken)
            CloseClipboard();
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

TEST_F(EditorDocumentMenuTest, AClipArtPictureIsAddedFromThePicker) {
    OpenPage();
    view->hasImage = true;
    // Cancel goes first, so its check for an empty list can't be met by an object that OK added.
    for (INT_PTR end : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(end);
        std::string picked;
        // -1 says that the dialog was given no background, or that the steps below never ran;
        // either way the later check fails.
        int background = -1;
        ScopedModalHook hook([&](const ModalRequest& request) {
            auto* dialog = dynamic_cast<CClipArtDlg*>(request.window);
            if (request.kind != ModalKind::Dialog || !dialog)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&, dialog] {
                background = dialog->useBackgroundColor ? static_cast<int>(dialog->backgroundColor) : -1;
                // The pictures are listed in the background, so the steps wait for the first one.
                // A failure here leaves only this lambda, but then picked stays empty and the test
                // stops at the check after the click.
                ASSERT_TRUE(wintest::RunUntil([&] { return dialog->model.GetCount() > 0; }));
                dialog->thumbnailView.AddToSelection(0);
                // Taken before the click, which closes the dialog.
                picked = dialog->model.GetPath(0);
                wintest::Click(dialog->GetDlgItem(static_cast<int>(end)));
            });
        });
        view->calls.clear();
        Click(P::kObject6Id);
        EXPECT_EQ(background, static_cast<int>(CClipArtDlg::kCallerBackground));
        ASSERT_FALSE(picked.empty());
        if (end == IDCANCEL) {
            EXPECT_TRUE(view->calls.empty());
            continue;
        }
        // The expected size is read from the picked file itself, so the test doesn't depend on
        // which clip art comes first.
        CImageBuffer expected;
        ASSERT_TRUE(expected.LoadFromFile(picked, nullptr, 1));
        // The object is added before the selection call, in contrast to the file and clipboard
        // source, where leaving another mode clears the selection first.
        EXPECT_EQ(view->calls,
                  (std::vector<std::string>{"AddPictureObject(" + std::to_string(expected.GetWidth()) + "x" +
                                                std::to_string(expected.GetHeight()) + ",0)",
                                            "ClearSelection(0)"}));
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
}

}  // namespace
