// The save-as prompt: the extension rules and the questions that follow the dialog, driven by the modal hook
// in a private home; the JPEG quality question with its clamp, its switch and its size estimate.
#include "ControlsTestSupport.h"

#include "../support/TempHome.h"

#include "common/AppSettings.h"
#include "controls/JpegQualityDlg.h"
#include "controls/SaveAsPrompt.h"
#include "platform/system/FileSystem.h"
#include "platform/window/ControlsRange.h"
#include "services/SingletonRegistry.h"

#include <deque>
#include <memory>

namespace {

// Answers the prompt's windows in order and records what they were asked.
struct Script {
    // What the user picks in one showing of the file dialog: the path as typed, before the
    // prompt's extension rules, and the position in the type list.
    struct Choice {
        std::string path;  // "" cancels the dialog
        int filterIndex = 0;
    };
    // Both queues are used up front to back. A window that finds its queue empty fails the test,
    // and tests check for leftovers themselves to catch a question that was never asked.
    std::deque<Choice> choices;
    std::deque<int> boxAnswers;
    // One answer serves every quality question, unlike the queues above.
    int qualityAnswer = IDOK;

    // The two lists grow together, one entry for each file dialog, so the same index in both means
    // the same showing.
    std::vector<std::string> initialNames;
    std::vector<DWORD> initialIndices;
    std::vector<std::string> boxTexts;
    int qualityAsked = 0;

    // The body of the modal hook: it records the request first and then decides the answer, so a
    // window that ends in a failure is on record too.
    ModalAnswer Answer(const ModalRequest& r) {
        switch (r.kind) {
            case ModalKind::FileDialog: {
                initialNames.push_back(r.text);
                // Read while the dialog is opening, so this is the position the prompt preselected
                // and not the one the script is about to choose.
                initialIndices.push_back(static_cast<const CFileDialog*>(r.object)->m_ofn.nFilterIndex);
                if (choices.empty()) {
                    ADD_FAILURE() << "the save dialog was shown once too often";
                    // Cancel lets the prompt end. Another answer could send it back to the dialog
                    // again and again.
                    return ModalAnswer::Answer(IDCANCEL);
                }
                // Copied before the pop, because front() only refers to the element that
                // pop_front() destroys.
                const Choice c = choices.front();
                choices.pop_front();
                return c.path.empty() ? ModalAnswer::Answer(IDCANCEL)
                                      : ModalAnswer::Answer(IDOK, c.path, c.filterIndex);
            }
            case ModalKind::MessageBox: {
                boxTexts.push_back(r.text);
                if (boxAnswers.empty()) {
                    ADD_FAILURE() << "unexpected question: " << r.text;
                    return ModalAnswer::Answer(IDCANCEL);
                }
                const int a = boxAnswers.front();
                boxAnswers.pop_front();
                return ModalAnswer::Answer(a);
            }
            case ModalKind::Dialog:
                // The quality question is an ordinary dialog to the hook, so its class tells it
                // apart. Other dialogs run as usual and are not counted.
                if (dynamic_cast<CJpegQualityDlg*>(r.window)) {
                    ++qualityAsked;
                    return ModalAnswer::Answer(qualityAnswer);
                }
                return ModalAnswer::Normal();
            default:
                return ModalAnswer::Normal();
        }
    }
};

class SaveAsPromptTest : public ControlTest {
protected:
    void SetUp() override {
        CSingletonRegistry::DestroyAll();  // texts of earlier tests are not this test's
        folder = home.Path("out");
        platform::MakeFolders(folder);
        // 85 lies inside the 70 to 100 range of the quality question, so accepting it leaves the
        // stored value alone.
        CAppSettings::GetInstance(true)->JpegQuality = 85;
        SetAskJpegQuality(true);
    }
    void TearDown() override {
        // The switch outlives a test, and the last case of the quality test leaves it off. Without
        // this reset, later tests would never see the question.
        SetAskJpegQuality(true);
        CSingletonRegistry::DestroyAll();
        // This override hides the base class's version, so the base cleanup has to be called,
        // after this class's own.
        ControlTest::TearDown();
    }
    // "{d}" stands for the test's folder.
    std::string P(const std::string& text) const {
        // Replaces every marker, three characters long each. The loop ends because the folder's
        // own path holds no marker. An empty text stays empty, so a scripted cancel passes through
        // unchanged.
        std::string out = text;
        for (std::size_t at; (at = out.find("{d}")) != std::string::npos;)
            out.replace(at, 3, folder);
        return out;
    }
    TempHome home;
    std::string folder;
};

// Lets one table drive all three entry points.
enum class Entry { Image, Gif, Layout };

// The path goes in as the proposal and comes out as the chosen name.
bool RunEntry(Entry entry, std::string& path) {
    switch (entry) {
        case Entry::Image:
            return PromptSaveImagePath(path, nullptr, nullptr);
        case Entry::Gif:
            return PromptSaveGifPath(path);
        case Entry::Layout:
            return PromptSaveLayoutPath(path);
    }
    // Reached only by a value outside the enumeration; the three cases above all return.
    return false;
}

TEST_F(SaveAsPromptTest, TheChosenNameGetsAProperExtension) {
    // The opening position comes from the proposal's extension: .jpg and .jpeg give 1, .bmp 2,
    // .png 4 and .tiff 5, while .txt or none falls back to 1. The position chosen in the dialog
    // then decides the extension to add: "holiday" at 1 becomes holiday.jpg, but holiday.jpeg if
    // the proposal was itself a .jpeg. The GIF and layout prompts pass 0, as their extension is
    // forced.
    const struct Case {
        const char* what;
        Entry entry;
        const char* proposed;
        const char* typed;
        int filterIndex;
        const char* expected;
        const char* initialName;
        DWORD initialIndex;  // the dialog's position when it opened
        int qualityAsked;
    } cases[] = {
        {"a JPEG proposal keeps its own JPEG extension", Entry::Image, "{d}/x.jpeg", "{d}/holiday", 1,
         "{d}/holiday.jpeg", "{d}/x", 1, 1},
        {"another proposal gives the type's own extension", Entry::Image, "{d}/x.png", "{d}/holiday", 1,
         "{d}/holiday.jpg", "{d}/x", 4, 1},
        {"a saveable extension stays whatever the position", Entry::Image, "{d}/x.jpg", "{d}/a.gif", 1,
         "{d}/a.gif", "{d}/x", 1, 0},
        {"a saveable JPEG extension in any case asks the quality", Entry::Image, "{d}/x", "{d}/a.JPG", 4,
         "{d}/a.JPG", "{d}/x", 1, 1},
        {"a foreign extension is kept and the type's appended", Entry::Image, "{d}/x.txt", "{d}/a.txt", 4,
         "{d}/a.txt.png", "{d}/x", 1, 0},
        {"the proposal's TIFF extension under the TIFF position", Entry::Image, "{d}/x.tiff", "{d}/b", 5,
         "{d}/b.tiff", "{d}/x", 5, 0},
        {"a trailing dot gives no double dot", Entry::Image, "{d}/x.bmp", "{d}/c.", 2, "{d}/c.bmp", "{d}/x",
         2, 0},
        {"a forced extension is appended to another one", Entry::Gif, "{d}/x.gif", "{d}/a.png", 0,
         "{d}/a.png.gif", "{d}/x", 1, 0},
        {"a forced extension matches in any case", Entry::Gif, "{d}/x.gif", "{d}/a.GIF", 0, "{d}/a.GIF",
         "{d}/x", 1, 0},
        {"the project extension is forced on a layout", Entry::Layout, "{d}/page.olp", "{d}/page", 0,
         "{d}/page.olp", "{d}/page", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script script;
        // One choice only: a rule that sent the prompt back to the dialog would find the queue
        // empty and fail.
        script.choices.push_back({P(c.typed), c.filterIndex});
        // The hook refers to this round's script and ends with the round, so answers and records
        // never mix between cases.
        ScopedModalHook hook([&](const ModalRequest& r) { return script.Answer(r); });
        std::string path = P(c.proposed);
        EXPECT_TRUE(RunEntry(c.entry, path));
        EXPECT_EQ(path, P(c.expected));
        // Stops the test here if no dialog came up, since the next lines read the first entry.
        ASSERT_EQ(script.initialNames.size(), 1u);
        EXPECT_EQ(script.initialNames[0], P(c.initialName))
            << "the dialog starts at the proposal without its extension";
        EXPECT_EQ(script.initialIndices[0], c.initialIndex);
        // The question follows the final name: it comes for .jpg, .jpeg and .JPG and for nothing
        // else in the table.
        EXPECT_EQ(script.qualityAsked, c.qualityAsked);
        // None of these names exists in the private folder, so there is nothing to ask about
        // replacing.
        EXPECT_TRUE(script.boxTexts.empty());
    }
}

// The dialog asks about the typed name only; a name the rules made that exists is asked about afterwards.
TEST_F(SaveAsPromptTest, AMadeNameThatExistsIsNeverReplacedWithoutAsking) {
    // One file is met only after the prompt has added .jpg to "holiday"; the other is named in
    // full by the user.
    home.Write("out/holiday.jpg", "old picture");
    home.Write("out/typed.jpg", "old picture");
    // In the second case "holiday" becomes holiday.jpg, which exists; No opens the dialog again,
    // and "other" becomes other.jpg, which is free, so no second question follows. In the third,
    // the cancel returns false but the path keeps the refused holiday.jpg.
    const struct Case {
        const char* what;
        std::vector<Script::Choice> choices;
        std::deque<int> boxAnswers;
        bool chosen;
        const char* expected;
        std::size_t dialogs;
    } cases[] = {
        {"yes replaces the made name", {{"{d}/holiday", 1}}, {IDYES}, true, "{d}/holiday.jpg", 1},
        {"no goes back to the dialog",
         {{"{d}/holiday", 1}, {"{d}/other", 1}},
         {IDNO},
         true,
         "{d}/other.jpg",
         2},
        {"no, then cancel, saves nothing",
         {{"{d}/holiday", 1}, {"", 0}},
         {IDNO},
         false,
         "{d}/holiday.jpg",
         2},
        {"a typed name that exists is asked once, by the dialog",
         {{"{d}/typed.jpg", 1}},
         {IDYES},
         true,
         "{d}/typed.jpg",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script script;
        // The table is built with the folder marker in its paths, so each choice is expanded here.
        for (const Script::Choice& choice : c.choices)
            script.choices.push_back({P(choice.path), choice.filterIndex});
        script.boxAnswers = c.boxAnswers;
        ScopedModalHook hook([&](const ModalRequest& r) { return script.Answer(r); });
        // The .jpg proposal makes .jpg the extension that is added at position 1.
        std::string path = P("{d}/x.jpg");
        EXPECT_EQ(PromptSaveImagePath(path, nullptr, nullptr), c.chosen);
        EXPECT_EQ(path, P(c.expected));
        EXPECT_EQ(script.initialNames.size(), c.dialogs);
        // Every case asks exactly once, whether the dialog or the prompt does the asking. The
        // assertion also guards the read of the first text below.
        ASSERT_EQ(script.boxTexts.size(), 1u) << "one question each time";
        EXPECT_NE(script.boxTexts[0].find("already exists"), std::string::npos) << script.boxTexts[0];
        // An answer left over would mean that an expected question was skipped.
        EXPECT_TRUE(script.boxAnswers.empty());
        // The second dialog opens with the full refused name, extension included, while the first
        // one opens with the extension removed.
        if (c.dialogs == 2) {
            EXPECT_EQ(script.initialNames[1], P("{d}/holiday.jpg")) << "the refused name is offered again";
            EXPECT_EQ(script.initialIndices[1], 1u);
        }
    }
    // The prompt only settles on a name. Even after the Yes of the first case the file must hold
    // its old content, as writing is up to the caller.
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(home.Path("out/holiday.jpg"), &bytes, 100));
    EXPECT_EQ(bytes, "old picture");
}

TEST_F(SaveAsPromptTest, ReadOnlyTargetsAndLaterCancelsKeepTheDialogsPath) {
    // Home of the read-only cases: a .png, so no quality question gets in between.
    const std::string target = home.Write("out/locked.png", "picture");
    // The first three cases answer two boxes in turn: the dialog's replace question, then the
    // read-only one. The last types a new .jpg, which raises no box at all and goes straight to
    // the quality question; the locked file is not touched and stays read-only.
    const struct Case {
        const char* what;
        std::deque<int> boxAnswers;  // the dialog's own replace question, then the read-only one
        int qualityAnswer;
        const char* typed;
        int result;
        bool writableAfter;
    } cases[] = {
        {"yes makes it writable", {IDYES, IDYES}, IDOK, "{d}/locked.png", kSavePromptChosen, true},
        {"no goes on with the file read-only",
         {IDYES, IDNO},
         IDOK,
         "{d}/locked.png",
         kSavePromptChosen,
         false},
        {"cancel stops", {IDYES, IDCANCEL}, IDOK, "{d}/locked.png", kSavePromptCancelled, false},
        {"a cancelled quality question stops", {}, IDCANCEL, "{d}/new.jpg", kSavePromptCancelled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Repeated for each case, because the first one makes the file writable.
        ASSERT_TRUE(platform::SetPathWritable(target, false));
        Script script;
        // The typed names already have a saveable extension, so position 4 adds nothing.
        script.choices.push_back({P(c.typed), 4});
        script.boxAnswers = c.boxAnswers;
        script.qualityAnswer = c.qualityAnswer;
        ScopedModalHook hook([&](const ModalRequest& r) { return script.Answer(r); });
        // The class is used directly here because Run returns the result code, where the entry
        // points reduce it to true or false.
        CSaveAsPrompt prompt("", "");
        std::string path = P("{d}/proposal.png");
        EXPECT_EQ(prompt.Run(path), c.result);
        EXPECT_EQ(path, P(c.typed)) << "the path is the dialog's even after a later cancel";
        // Read back from the file system, so this checks the file itself and not only what the
        // prompt reported.
        platform::PathStatus status;
        ASSERT_TRUE(platform::GetPathStatus(target, &status));
        EXPECT_EQ(status.writable, c.writableAfter);
        EXPECT_TRUE(script.boxAnswers.empty());
    }
}

TEST_F(SaveAsPromptTest, EntryPointsReportCancelAtTheDialog) {
    Script script;
    // An empty path is the script's sign for cancelling the dialog.
    script.choices.push_back({"", 0});
    ScopedModalHook hook([&](const ModalRequest& r) { return script.Answer(r); });
    std::string path = P("{d}/x.jpg");
    bool cancelled = false;
    EXPECT_FALSE(PromptSaveImagePathEx(path, cancelled, nullptr, nullptr));
    EXPECT_TRUE(cancelled);
    // A cancel in the dialog returns the proposal whole. The name the dialog opened with, without
    // its extension, must not leak into the caller's path.
    EXPECT_EQ(path, P("{d}/x.jpg"));
}

TEST_F(SaveAsPromptTest, QualityQuestionClampsAndStoresTheAnswer) {
    // Asking clamps the stored value to 70 at the lower end and 100 at the upper, so 50 becomes 70
    // and 120 becomes 100 on OK. With the switch off the call succeeds at once, shows nothing and
    // leaves even 50 as it is. Cancel is the one way to get false here.
    const struct Case {
        int stored;
        bool ask;
        int answer;
        bool result;
        int storedAfter;
        int asked;
    } cases[] = {
        {50, true, IDOK, true, 70, 1},      {120, true, IDOK, true, 100, 1}, {85, true, IDOK, true, 85, 1},
        {85, true, IDCANCEL, false, 85, 1}, {50, false, IDOK, true, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "stored " << c.stored << " ask " << c.ask << " answer " << c.answer);
        // The setting is both input and output: the question starts from it and OK writes it back.
        CAppSettings::GetInstance(true)->JpegQuality = c.stored;
        SetAskJpegQuality(c.ask);
        Script script;
        script.qualityAnswer = c.answer;
        ScopedModalHook hook([&](const ModalRequest& r) { return script.Answer(r); });
        EXPECT_EQ(AskJpegQuality(nullptr, nullptr), c.result);
        EXPECT_EQ(CAppSettings::GetInstance(true)->JpegQuality, c.storedAfter);
        EXPECT_EQ(script.qualityAsked, c.asked);
    }
}

// Large pictures are estimated only on request; the estimate follows the slider at the end of a change.
TEST_F(SaveAsPromptTest, QualityDialogEstimatesSmallPicturesAtOnceAndLargeOnesOnRequest) {
    // The two sizes sit on either side of the limit: 2560 x 1919 is 4912640 pixels and is
    // estimated at once, 2560 x 1920 is 4915200 and waits for the button.
    const struct Case {
        int width, height;
        bool automatic;
    } cases[] = {{2560, 1919, true}, {2560, 1920, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Declared before the dialog, which holds a pointer to it, so the picture is destroyed
        // after the dialog.
        Gdiplus::Bitmap picture(c.width, c.height, Gdiplus::PixelFormat32bppARGB);
        CJpegQualityDlg dlg(80, &picture, nullptr, nullptr);
        // Filled while the dialog is open and checked after DoModal, when its controls are gone.
        std::string sizeBefore, sizeAfter, number;
        bool buttonShown = false, labelShown = false;
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            // The steps run while the dialog is up, as a user would act on it.
            return ModalAnswer::Driven([&] {
                CWnd* button = dlg.GetDlgItem(CJpegQualityDlg::kEstimateButtonId);
                CWnd* label = dlg.GetDlgItem(CJpegQualityDlg::kSizeLabelId);
                // Both visibilities are taken before the click, since the click brings up the
                // label that was hidden for the large picture.
                buttonShown = button->IsWindowVisible();
                labelShown = label->IsWindowVisible();
                sizeBefore = label->GetWindowText();
                // Only the large picture has the button showing. The click also turns the
                // automatic estimate on, so from here both cases behave alike and the slider
                // updates the size in each.
                if (buttonShown)
                    wintest::Click(button);
                auto* slider = static_cast<CSliderCtrl*>(dlg.GetDlgItem(CJpegQualityDlg::kSliderId));
                EXPECT_EQ(slider->GetPos(), 80);
                // One press moves the slider by one step, from 80 to 81, which the number label
                // and the dialog's result must both show.
                wintest::PressKey(VK_RIGHT, wintest::kNone, slider);
                number = dlg.GetDlgItem(CJpegQualityDlg::kQualityLabelId)->GetWindowText();
                sizeAfter = label->GetWindowText();
                EXPECT_TRUE(label->IsWindowVisible());
                // Closes the dialog with OK, which the test expects from DoModal.
                wintest::PressKey(VK_RETURN);
            });
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.IsAutoEstimate(), true) << "true after the request at the latest";
        EXPECT_EQ(buttonShown, !c.automatic);
        EXPECT_EQ(labelShown, c.automatic);
        EXPECT_EQ(sizeBefore.empty(), !c.automatic);
        EXPECT_FALSE(sizeAfter.empty());
        EXPECT_NE(sizeAfter.find('B'), std::string::npos) << sizeAfter;
        EXPECT_EQ(number, "81");
        // The quality is kept in the dialog object, so it can be read after the window has closed.
        EXPECT_EQ(dlg.GetQuality(), 81);
    }
}

}  // namespace
