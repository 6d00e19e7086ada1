// The editor page's tests: a view that records the page's calls and answers with the state a test sets,
// and a fixture that makes the page on a host window over it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/AppSettings.h"
// ---- Frames: the recorder names the view's frame by its catalogue name.
#include "controls/FrameCatalog.h"
#include "editor/EditorPage.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Monitors.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

// Records each call as its name with the arguments that matter ("ZoomIn", "SetDrawTool2(-1)") and answers
// the queries from its public fields.
// The answers of the recording view's queries.
struct RecordingViewState {
    // The path the object tags were last given (SetObjectMetadata).
    std::string objectTagPath;
    // OpenDocument overwrites this, so a test that needs another value sets it after opening. It
    // is the result of all three size queries and one of the two conditions for RenderToImage.
    bool hasImage = false;
    bool modified = false;
    bool canSave = false;
    bool canUndo = false;
    bool canRedo = false;
    bool canZoomIn = false;
    bool canZoomOut = false;
    bool preset1 = false;
    bool preset2 = false;
    bool selectionFrame = false;
    bool selectedObject = false;
    bool canDelete = false;
    bool objectCommand2 = false;
    bool objectCommand3 = false;
    bool objectCommand4 = false;
    bool objectCommand9 = false;
    bool usesColor = false;
    bool usesLineOptions = false;
    bool usesSecondColor = false;
    bool usesPattern = false;
    bool usesSecondValue = false;
    bool modeZeroWithoutImage = false;
    bool frameCommand = false;
    bool hasPointer = false;
    // Copied out even while hasPointer is false; a caller has to go by the return value, not by
    // the point it gets.
    CPoint pointer{0, 0};
    bool hasSelectionSize = false;
    CSize selectionSize{0, 0};
    // OpenDocument fills this only from a picture handed over in memory. After opening a path or a
    // blank page it keeps its earlier value, so a test that depends on the size sets it itself.
    CSize imageSize{0, 0};
    std::int64_t fileSize = 0;
    // SetDrawTool2 only records its argument and does not store it here; a test sets this field to
    // say which kind the page should find.
    int drawTool2Kind = 0;
    // Follows SetBackground, so what the page sets is what GetBackground then answers; -1 until
    // the first such call.
    int backgroundIndex = -1;
};

// Most commands only append to `calls` and leave the answers alone: after ZoomIn, canZoomIn is
// still what the test set. The exceptions that also change state are OpenDocument, SetZoom,
// SetBackground, SetObjectMetadata, SetFrame and SetFrameSize. The answers sit in a base struct of
// their own so that ResetState can replace them in one assignment.
class RecordingView : public CImageView, public RecordingViewState {
public:
    // In the order the page made the calls. Nothing in this class empties the list, not even
    // ResetState, so a test clears it just before the action it wants to observe.
    std::vector<std::string> calls;
    // Back to a view without a picture in object selection, the start's mode.
    void ResetState() {
        // Assigns only the RecordingViewState part, which puts each answer back to the initialiser
        // in its declaration, including fields added later. `calls`, `loadable` and `renders` are
        // members of this class and keep their values.
        static_cast<RecordingViewState&>(*this) = RecordingViewState();
        // From here on the members belong to CImageView, so the assignment above does not reach
        // them and they have to be reset one by one.
        mode = 5;
        modeKind = modeVariant = mode8Kind = drawStyle = 0;
        mode8Flag = true;
        zoomFactor = 1.0f;
        documentPath.clear();
    }
    // Files that give a picture when opened; any other path gives none.
    std::set<std::string> loadable;
    // False makes RenderToImage fail although there is a picture, for testing how the page handles
    // a failed render. The attempt is still recorded.
    bool renders = true;

    // Compares whole strings, so the arguments must be spelled exactly as recorded:
    // "SetToolOpacity(100)" is found, "SetToolOpacity" is not.
    bool Has(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // For calls that must happen once, or must not be repeated, where Has would be satisfied by
    // the first of several.
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    // Leaves no entry in `calls`, so tests that compare the whole list are not affected by it;
    // objectTagPath is the way to check it.
    void SetObjectMetadata(const std::string& path, const CImageSaveExtras* metadata) override {
        objectTagPath = path;
        CImageView::SetObjectMetadata(path, metadata);
    }
    // Takes one of three ways: a valid image in memory wins over the path, then a path is looked
    // up in `loadable`, and with neither a positive width and height make a blank page. Only the
    // path is recorded, so all openings without one read "OpenDocument()".
    bool OpenDocument(const std::string& path, int, int, CImageBuffer* image, int width, int height,
                      COLORREF) override {
        calls.push_back("OpenDocument(" + path + ")");
        documentPath = path;
        // Only the path branch can set this again. A picture that comes from memory stays without
        // in-place saving even when a path is given with it.
        canSaveInPlace = false;
        if (image && image->IsValid()) {
            // The size has to be read before Clear empties the buffer. The caller's image is used
            // up by the call, so a test that wants to open it twice must fill it again.
            imageSize = CSize(image->GetWidth(), image->GetHeight());
            image->Clear();
            hasImage = true;
        } else if (!path.empty()) {
            // A path missing from `loadable` stands for a file that cannot be shown: the call
            // returns false, yet documentPath already names that file.
            hasImage = loadable.count(path) > 0;
            canSaveInPlace = hasImage;
        } else {
            // Both sides must be positive: 200 x 100 gives a page, while 0 x 0 or 200 x 0 leaves
            // the view empty.
            hasImage = width > 0 && height > 0;
        }
        // Cleared on failure too. canSave, canUndo and the other answers keep what the test set
        // before opening.
        modified = false;
        return hasImage;
    }
    bool HasImage() const override { return hasImage; }
    bool IsModified() const override { return modified; }
    bool CanSave() const override { return canSave; }
    std::int64_t GetFileSize() const override { return fileSize; }
    void SetCodec(std::unique_ptr<CImageCodec>) override { calls.push_back("SetCodec"); }
    bool GetImageSize(CSize& out) const override {
        // Written whether or not there is a picture; the return value alone tells if the size
        // counts.
        out = imageSize;
        return hasImage;
    }
    bool GetSourceSize(CSize& out) const override {
        out = imageSize;
        return hasImage;
    }
    bool RenderToImage(CImageBuffer& out, int extend, int colour) const override {
        // The base declares this const and `calls` is an ordinary member, hence the cast. It is
        // valid because the fixture creates the view as a non-const object. The entry is made
        // before the checks below, so a refused render is visible in the list as well.
        const_cast<RecordingView*>(this)->calls.push_back("RenderToImage(" + std::to_string(extend) + "," +
                                                          std::to_string(colour) + ")");
        if (!hasImage || !renders)
            return false;
        // A test may set hasImage and leave imageSize at 0 x 0; the lower bound then yields a 1 x
        // 1 image instead of an empty one. The type is spelled out because `cx` need not be an
        // int, and std::max cannot deduce from two different types.
        out.Create(std::max<int>(1, imageSize.cx), std::max<int>(1, imageSize.cy));
        return true;
    }
    bool RenderSelection(CImageBuffer& out) const override {
        const_cast<RecordingView*>(this)->calls.push_back("RenderSelection");
        // A fixed 4 x 4 result that depends neither on hasImage nor on selectionSize, so a test
        // can recognise the selection by its size.
        out.Create(4, 4);
        return true;
    }
    void FlipA() override { calls.push_back("FlipA"); }
    void FlipB() override { calls.push_back("FlipB"); }
    void TurnA() override { calls.push_back("TurnA"); }
    void TurnB() override { calls.push_back("TurnB"); }
    bool CanUndo() const override { return canUndo; }
    bool CanRedo() const override { return canRedo; }
    void Undo(int reserved) override { calls.push_back("Undo(" + std::to_string(reserved) + ")"); }
    void Redo() override { calls.push_back("Redo"); }
    void UndoAll() override { calls.push_back("UndoAll"); }
    void SetUndoBudget(std::int64_t bytes) override {
        calls.push_back("SetUndoBudget(" + std::to_string(bytes) + ")");
    }
    void SetZoom(float factor) override {
        // The factor is stored but not written into the entry, which avoids comparing floats as
        // text; a test checks it through zoomFactor.
        zoomFactor = factor;
        calls.push_back("SetZoom");
    }
    void ApplyViewEvent(const std::string& argument) override {
        calls.push_back("ApplyViewEvent(" + argument + ")");
    }
    bool CanZoomIn() const override { return canZoomIn; }
    bool CanZoomOut() const override { return canZoomOut; }
    void ZoomIn() override { calls.push_back("ZoomIn"); }
    void ZoomOut() override { calls.push_back("ZoomOut"); }
    void SetZoomPreset1() override { calls.push_back("SetZoomPreset1"); }
    void SetZoomPreset2() override { calls.push_back("SetZoomPreset2"); }
    bool IsZoomPreset1() const override { return preset1; }
    bool IsZoomPreset2() const override { return preset2; }
    void SetBackground(int index) override {
        backgroundIndex = index;
        calls.push_back("SetBackground(" + std::to_string(index) + ")");
    }
    int GetBackground() const override { return backgroundIndex; }
    bool GetPointerPosition(CPoint& out) const override {
        out = pointer;
        return hasPointer;
    }
    bool GetSelectionSize(CSize& out) const override {
        out = selectionSize;
        return hasSelectionSize;
    }
    bool HasSelectionFrame() const override { return selectionFrame; }
    void Crop() override { calls.push_back("Crop"); }
    void SelectionCommand2() override { calls.push_back("SelectionCommand2"); }
    void ClearSelection(bool all) override {
        calls.push_back(std::string("ClearSelection(") + (all ? "1" : "0") + ")");
    }
    void ObjectSelectCommand() override { calls.push_back("ObjectSelectCommand"); }
    void SetCropColor(COLORREF colour) override {
        // Colours of type COLORREF are recorded in decimal with red in the lowest byte: RGB(1, 2,
        // 3) is 1 + 2 * 256 + 3 * 65536, giving "SetCropColor(197121)". SetDrawColor writes
        // hexadecimal instead.
        calls.push_back("SetCropColor(" + std::to_string(colour) + ")");
    }
    void SetCropPresetFlag(bool on) override {
        calls.push_back(std::string("SetCropPresetFlag(") + (on ? "1" : "0") + ")");
    }
    void SetCropSize(int w, int h, bool pixel, int v3, int v4) override {
        calls.push_back("SetCropSize(" + std::to_string(w) + "," + std::to_string(h) + "," +
                        (pixel ? "1" : "0") + "," + std::to_string(v3) + "," + std::to_string(v4) + ")");
    }
    void SetCropOption(bool on) override {
        calls.push_back(std::string("SetCropOption(") + (on ? "1" : "0") + ")");
    }
    bool HasSelectedObject() const override { return selectedObject; }
    bool CanDeleteSelection() const override { return canDelete; }
    void DeleteObject() override { calls.push_back("DeleteObject"); }
    bool CanRunObjectCommand2() const override { return objectCommand2; }
    bool CanRunObjectCommand3() const override { return objectCommand3; }
    bool CanRunObjectCommand4() const override { return objectCommand4; }
    bool CanRunObjectCommand9() const override { return objectCommand9; }
    void ObjectCommand2() override { calls.push_back("ObjectCommand2"); }
    void ObjectCommand3() override { calls.push_back("ObjectCommand3"); }
    void ObjectCommand4() override { calls.push_back("ObjectCommand4"); }
    void BeginNewTextObject(const std::string& record) override {
        calls.push_back("BeginNewTextObject(" + record + ")");
    }
    void CommitNewObject(const std::string& record) override {
        calls.push_back("CommitNewObject(" + record + ")");
    }
    // The same text for whatever number is asked, so the record the page builds from it can be
    // predicted.
    void GetDefaultStyleText(std::string& out, int) const override { out = "2,Text"; }
    void SetDrawTool0() override { calls.push_back("SetDrawTool0"); }
    void SetDrawTool1(int n) override { calls.push_back("SetDrawTool1(" + std::to_string(n) + ")"); }
    void SetDrawTool2(int kind) override { calls.push_back("SetDrawTool2(" + std::to_string(kind) + ")"); }
    void SetDrawTool3(int n) override { calls.push_back("SetDrawTool3(" + std::to_string(n) + ")"); }
    void SetDrawTool4(int n) override { calls.push_back("SetDrawTool4(" + std::to_string(n) + ")"); }
    void SetShapeTool(int number, int n) override {
        calls.push_back("SetShapeTool(" + std::to_string(number) + "," + std::to_string(n) + ")");
    }
    void EndDrawTool() override { calls.push_back("EndDrawTool"); }
    void DrawCommandA() override { calls.push_back("DrawCommandA"); }
    void DrawCommandB() override { calls.push_back("DrawCommandB"); }
    void DrawCommandC() override { calls.push_back("DrawCommandC"); }
    void SetDrawStyle(int style) override { calls.push_back("SetDrawStyle(" + std::to_string(style) + ")"); }
    int GetDrawTool2Kind() const override { return drawTool2Kind; }
    void SetCountMode(int kind) override { calls.push_back("SetCountMode(" + std::to_string(kind) + ")"); }
    void SetCountValue(bool variant) override {
        calls.push_back(std::string("SetCountValue(") + (variant ? "1" : "0") + ")");
    }
    void SetCornerCount(int count) override {
        // Does not touch the view's own cornerCount, which therefore stays at the value a test
        // gave it.
        calls.push_back("SetCornerCount(" + std::to_string(count) + ")");
    }
    void SetDrawColor(std::uint32_t argb) override {
        char text[32];
        // Eight digits with alpha first, so 0xFF123456 becomes "SetDrawColor(FF123456)". That is
        // 22 characters and the terminator, within the 32 of the buffer.
        std::snprintf(text, sizeof text, "SetDrawColor(%08X)", static_cast<unsigned>(argb));
        calls.push_back(text);
    }
    void SetObjectColor(COLORREF colour) override {
        calls.push_back("SetObjectColor(" + std::to_string(colour) + ")");
    }
    void SetObjectSecondColor(COLORREF colour) override {
        calls.push_back("SetObjectSecondColor(" + std::to_string(colour) + ")");
    }
    void SetSecondColorOn(bool on) override {
        calls.push_back(std::string("SetSecondColorOn(") + (on ? "1" : "0") + ")");
    }
    void SetToolOpacity(int opacity) override {
        calls.push_back("SetToolOpacity(" + std::to_string(opacity) + ")");
    }
    void SetToolFlag(bool on) override {
        calls.push_back(std::string("SetToolFlag(") + (on ? "1" : "0") + ")");
    }
    void SetToolValue1(int value) override {
        calls.push_back("SetToolValue1(" + std::to_string(value) + ")");
    }
    void SetToolValue2(int value) override {
        calls.push_back("SetToolValue2(" + std::to_string(value) + ")");
    }
    void SetLineStyle(int index) override { calls.push_back("SetLineStyle(" + std::to_string(index) + ")"); }
    void SetPatternStyle(int index) override {
        calls.push_back("SetPatternStyle(" + std::to_string(index) + ")");
    }
    void StartColorPick() override { calls.push_back("StartColorPick"); }
    bool ToolUsesColor() const override { return usesColor; }
    bool ToolUsesLineOptions() const override { return usesLineOptions; }
    bool ToolUsesSecondColor() const override { return usesSecondColor; }
    bool ToolUsesPattern() const override { return usesPattern; }
    bool ToolUsesSecondValue() const override { return usesSecondValue; }
    bool CanUseModeZeroWithoutImage() const override { return modeZeroWithoutImage; }
    bool CanUseFrameCommand() const override { return frameCommand; }
    // Not passed on to CImageView, so a key leaves a trace but has no effect in the view. The code
    // is decimal: VK_RIGHT is "Key(39)".
    void OnKeyDown(UINT vk, UINT, UINT) override { calls.push_back("Key(" + std::to_string(vk) + ")"); }
    // ---- Frames: recorded, then kept by the view itself ("SetFrame()" for the no-frame entry).
    void SetFrame(const CFrameCatalogItem* item) override {
        // A null item reads "SetFrame(null)", which keeps it apart from an item with an empty
        // path.
        calls.push_back("SetFrame(" + (item ? item->path : std::string("null")) + ")");
        CImageView::SetFrame(item);
    }
    // The framed picture is as large as the picture here; the real view's frames are tested with the view.
    bool GetFramedSize(CSize& out) const override {
        out = imageSize;
        return hasImage;
    }
    void SetFrameSize(int size) override {
        calls.push_back("SetFrameSize(" + std::to_string(size) + ")");
        CImageView::SetFrameSize(size);
    }
};

// The page on a plain host window, with the recording view in place of its own.
class EditorPageTest : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture, as derived fixtures inherit it. The
    // application has to exist before SetUp creates the first window.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override {
        // One fixed screen of 1920 x 1200, with 40 pixels at the bottom outside the work area,
        // keeps positions independent of the machine that runs the tests. The host window below
        // fits inside it.
        SetScreensForTesting({ScreenInfo{RECT{0, 0, 1920, 1200}, RECT{0, 0, 1920, 1160}, true}});
        CAppSettings::GetInstance(true);
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // is why TearDown must cope with a page that was never made.
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  RECT{20, 20, 1220, 820}, nullptr, 0));
    }
    // Goes from the inside out: the page's window before its parent, and the singletons last, so
    // that settings are still there while windows are being destroyed and pending messages are
    // handled.
    void TearDown() override {
        ClearModalHook();
        // A test may end before it makes the page, or destroy the window itself; both cases are
        // skipped here.
        if (page && page->GetSafeHwnd())
            page->DestroyWindow();
        // The page owns the view, so `view` dangles from here on and must not be used in the rest
        // of the clean-up.
        page.reset();
        host.DestroyWindow();
        // A quit message left in the queue would end the next test's message loop at once.
        wintest::ClearQuitMessage();
        wintest::RunUntilIdle();
        ClearScreensForTesting();
        CSingletonRegistry::DestroyAll();
    }
    // Makes the page at `width` x `height`; the view's calls of the set-up are forgotten.
    void Open(int width = 1100, int height = 700) {
        // The page takes the view from this factory and owns it; the fixture keeps only a plain
        // pointer to read the calls. `view` is therefore valid as long as this page lives, and a
        // second Open makes it point to the new page's view.
        page = std::make_unique<CEditorPage>(nullptr, [this] {
            auto made = std::make_unique<RecordingView>();
            view = made.get();
            return std::unique_ptr<CImageView>(std::move(made));
        });
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        Resize(width, height);
        view->calls.clear();
    }
    void Resize(int width, int height) {
        // The host's size includes its frame and caption, so it gets 40 pixels more each way to
        // leave room for the page: 1600 x 1000 needs a host of 1640 x 1040. The two zeros are
        // ignored because of SWP_NOMOVE.
        host.SetWindowPos(nullptr, 0, 0, width + 40, height + 40, SWP_NOMOVE | SWP_NOZORDER);
        page->MoveWindow(0, 0, width, height, TRUE);
        wintest::RunUntilIdle();
    }
    // In the page's client coordinates, so results can be compared with the width and height given
    // to Resize. An unknown id gives an empty rectangle at 0, 0.
    RECT At(int id) const {
        RECT r{};
        if (CWnd* control = page->GetDlgItem(id)) {
            control->GetWindowRect(&r);
            page->ScreenToClient(&r);
        }
        return r;
    }
    // The id must belong to an existing control; the pointer is used without a check, here and in
    // Shown.
    bool Enabled(int id) const { return page->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Reads the control's own style bit. IsWindowVisible would also require each parent to be
    // visible and so would mix the state of the panel into the answer.
    bool Shown(int id) const { return (page->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
    // Also false when the control is missing or is not a CSkinButton, since the cast then gives
    // null.
    bool Checked(int id) const {
        auto* button = dynamic_cast<CSkinButton*>(page->GetDlgItem(id));
        return button && button->IsChecked();
    }

    // Declared first, so it is constructed before the other members and outlives them, and it is
    // in place before a derived fixture's members are initialised.
    TempHome home;
    CWnd host;
    std::unique_ptr<CEditorPage> page;
    RecordingView* view = nullptr;
};
