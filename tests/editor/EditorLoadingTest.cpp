// How pictures reach the editor: dropped and handed files, images handed over with a name, the question
// before unsaved changes are replaced, and the one message for a file that gives no picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/AppSettings.h"
#include "common/PageNames.h"
#include "controls/DocumentSinks.h"
#include "editor/ObjectDefaults.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

// Answers every message box with `answer` and counts them.
class MessageBoxes {
public:
    // The hook's lambda captures this, so the object has to stay where it was built: a moved or
    // copied one would leave the hook writing into the wrong texts. A test makes it as a local,
    // and the answers end with that scope.
    explicit MessageBoxes(int answer = IDOK)
        : hook([this, answer](const ModalRequest& request) {
              // Other modals run as usual, so the size of texts counts message boxes alone.
              if (request.kind != ModalKind::MessageBox)
                  return ModalAnswer::Normal();
              texts.push_back(request.text);
              return ModalAnswer::Answer(answer);
          }) {}
    std::vector<std::string> texts;

private:
    // Declared after texts, so the list exists before the hook can fire and outlives it on
    // destruction.
    ScopedModalHook hook;
};

CImageBuffer Picture(int width, int height) {
    CImageBuffer picture;
    picture.Create(width, height);
    picture.Fill(0xFF336699);
    return picture;
}

TEST_F(EditorPageTest, AddFilesOpensOnlyTheFirstFile) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> opened;
    };
    // An empty first entry ends the matter: the second file is not tried in its place. For three
    // files the expected list starts with a call on an empty path, then the first file.
    const Case cases[] = {
        {"empty list", {}, {}},
        {"empty first entry", {"", "/photos/b.jpg"}, {}},
        {"three files",
         {"/photos/a.jpg", "/photos/b.jpg", "/photos/c.jpg"},
         {"OpenDocument()", "OpenDocument(/photos/a.jpg)"}},
    };
    Open();
    // Each of the three would load, so a missing call for b.jpg or c.jpg means it was not tried,
    // not that it failed.
    view->loadable = {"/photos/a.jpg", "/photos/b.jpg", "/photos/c.jpg"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ResetState();
        view->calls.clear();
        page->AddFiles(nullptr, c.files);
        std::vector<std::string> opened;
        // The rfind with position 0 is a prefix test. It keeps the call with an empty path as well
        // as the one with a file, in their order, and drops other view calls.
        for (const std::string& call : view->calls)
            if (call.rfind("OpenDocument", 0) == 0)
                opened.push_back(call);
        EXPECT_EQ(opened, c.opened);
    }
    // Files dropped on the view take the same road.
    view->ResetState();
    view->calls.clear();
    // The list is out of alphabetical order on purpose of the check: c.jpg wins because it stands
    // first, not by its name.
    static_cast<IViewChangeListener*>(page.get())->AddFiles(nullptr, {"/photos/c.jpg", "/photos/a.jpg"});
    EXPECT_EQ(view->documentPath, "/photos/c.jpg");
}

TEST_F(EditorPageTest, OpenFileOfTheOpenFileDoesNothing) {
    Open();
    view->loadable = {"/photos/a.jpg"};
    MessageBoxes boxes;
    EXPECT_TRUE(page->OpenFile("/photos/a.jpg"));
    ASSERT_TRUE(view->hasImage);
    // Drops the record of the first open, so the check below speaks of the second call only.
    view->calls.clear();
    // True is also the result when the file is already open and nothing is loaded again.
    EXPECT_TRUE(page->OpenFile("/photos/a.jpg"));
    EXPECT_FALSE(view->Has("OpenDocument(/photos/a.jpg)"));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(EditorPageTest, AFileWithoutAPictureShowsOneMessage) {
    Open();
    MessageBoxes boxes;
    // The path is not put into the view's loadable list. OpenFile still returns true, so its
    // result does not tell whether a picture arrived; hasImage does.
    EXPECT_TRUE(page->OpenFile("/photos/broken.jpg"));
    EXPECT_FALSE(view->hasImage);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("broken.jpg"), std::string::npos);
    // The message names the file without its folder.
    EXPECT_EQ(boxes.texts[0].find("/photos"), std::string::npos);
}

TEST_F(EditorPageTest, OpenImageNamesTheDocumentOnlyWhenItHasNoPath) {
    struct Case {
        const char* name;
        std::string givenName;
        std::string documentPath;
    };
    const std::string folder = home.Path("Pictures/trip");
    std::filesystem::create_directories(folder);
    // Set before the page is opened and activated, since the side panel takes its starting folder
    // from here.
    CAppSettings::GetInstance(true)->SetLastFolder(EditorPageName, folder);
    const Case cases[] = {
        {"a bare name joins the panel's folder", "capture.png", folder + "/capture.png"},
        {"a name with a folder is the path", "/srv/shots/capture.png", "/srv/shots/capture.png"},
        {"no name leaves it untitled", "", ""},
    };
    Open();
    page->OnActivate();
    // The panel may reach its folder only after messages have run. Without this wait the bare name
    // could be joined to some other folder.
    ASSERT_TRUE(wintest::RunUntil([&] {
        std::string current;
        page->sidePanel.GetCurrentFolder(current);
        return current == folder;
    }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ResetState();
        // Made anew for each case, because a successful OpenImage empties the caller's buffer, as
        // the IsValid check below shows.
        CImageBuffer image = Picture(30, 20);
        EXPECT_TRUE(page->OpenImage(&image, c.givenName));
        EXPECT_FALSE(image.IsValid());
        EXPECT_TRUE(view->hasImage);
        EXPECT_EQ(view->documentPath, c.documentPath);
        EXPECT_EQ(view->objectTagPath, c.documentPath);
        // Holds for the cases with a path too: a name alone does not make the picture one that can
        // be saved over its file.
        EXPECT_FALSE(view->canSaveInPlace);
    }
}

TEST_F(EditorPageTest, UnsavedChangesAreKeptUnlessTheUserDiscardsThem) {
    struct Case {
        int answer;
        bool replaced;
    };
    // No discards the changes, Cancel keeps them (Yes saves: tests/editor/EditorSaveTest.cpp).
    const Case cases[] = {{IDNO, true}, {IDCANCEL, false}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        view->ResetState();
        view->hasImage = true;
        view->modified = true;
        view->documentPath = "/photos/edited.jpg";
        // Built inside the loop, so each case starts with no recorded texts and its own answer.
        MessageBoxes boxes(c.answer);
        CImageBuffer image = Picture(8, 8);
        page->OpenImage(&image, "");
        // Counted here, before OpenFile and CanClose below, which can put the question again.
        EXPECT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(image.IsValid(), !c.replaced);  // a kept document leaves the caller its picture
        EXPECT_EQ(view->documentPath, c.replaced ? "" : "/photos/edited.jpg");
        // A file handed in asks the same question.
        view->modified = true;
        view->loadable = {"/photos/new.jpg"};
        page->OpenFile("/photos/new.jpg");
        EXPECT_EQ(view->documentPath == "/photos/new.jpg", c.replaced);
        // After No the page may close. After Cancel the edited document is still open and
        // modified, so the expected value is false.
        EXPECT_EQ(page->CanClose(), c.answer == IDNO || !view->modified);
    }
}

TEST_F(EditorPageTest, AnEmptyImageOpensNothing) {
    Open();
    MessageBoxes boxes;
    CImageBuffer empty;
    EXPECT_TRUE(page->OpenImage(&empty, "name.png"));
    // The log is not cleared after Open(), so this also relies on opening an empty page leaving no
    // recorded call.
    EXPECT_TRUE(view->calls.empty());
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(page->CanClose());
}

TEST_F(EditorPageTest, TheDocumentSinkLivesWithThePageWindow) {
    Open();
    // The cast matters: the page has several bases, and its IDocumentSink part can lie at another
    // address than the page itself.
    EXPECT_EQ(GetEditorDocumentSink(), static_cast<IDocumentSink*>(page.get()));
    EXPECT_FALSE(page->HasImage());
    CImageBuffer out;
    EXPECT_FALSE(page->RenderImage(out));
    view->hasImage = true;
    view->imageSize = CSize(5, 4);
    EXPECT_TRUE(page->RenderImage(out));
    EXPECT_TRUE(view->Has("RenderToImage(0,-1)"));
    // Only the window goes here. The page object is still alive, so the sink has to be withdrawn
    // with the window and not by the destructor.
    page->DestroyWindow();
    EXPECT_EQ(GetEditorDocumentSink(), nullptr);
}

TEST_F(EditorPageTest, NewTextObjectCommitsTheDefaultRecord) {
    Open();
    view->hasImage = true;
    view->mode = 8;
    // The text dialog is confirmed as it opens.
    ScopedModalHook hook([](const ModalRequest& request) {
        return request.kind == ModalKind::Dialog ? ModalAnswer::Answer(IDOK) : ModalAnswer::Normal();
    });
    page->OnNewTextObject();
    std::string record;
    GetDefaultStyleText(record, 0);
    // Built from the default record itself, so other default values do not break the test.
    const std::vector<std::string> expected = {"ClearSelection(1)", "BeginNewTextObject(" + record + ")",
                                               "CommitNewObject(" + record + ")"};
    // Guards the begin() + 3 below, which would run past the end of a shorter list.
    ASSERT_GE(view->calls.size(), expected.size());
    // Only the first three calls are fixed; whatever the view is asked afterwards is left open.
    EXPECT_EQ(std::vector<std::string>(view->calls.begin(), view->calls.begin() + 3), expected);
}

}  // namespace
