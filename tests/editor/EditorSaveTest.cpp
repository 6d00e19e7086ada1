// The editor's saves over a temporary folder with the real view, every prompt answered through the modal
// hook: the overhang, read-only and JPEG quality questions, saving under a new name, the output folder, the
// file times, a failing disk, metadata, the selection, the unsaved-changes question on open and close, and
// the save-options command.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>

#include <exiv2/exiv2.hpp>

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "controls/JpegQualityDlg.h"
#include "controls/SaveAsPrompt.h"
#include "editor/SaveOptionsDlg.h"
#include "editor/YesNoChoiceDlg.h"
#include "imaging/ImageError.h"
#include "imaging/ImageLoadOptions.h"
#include "platform/system/FileSystem.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

// Reads the whole content unconverted, so two calls can be compared to tell if a file was
// rewritten. A file that cannot be opened yields an empty string, not an error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The result is in nanoseconds, to match the value the time test sets; -1 stands for times that
// could not be read.
std::int64_t ModificationTime(const std::string& path) {
    platform::PathTimes times;
    return platform::GetPathTimes(path, &times) ? times.modification : -1;
}

// Answers the windows of one save in order and records what was asked.
struct Script {
    // The value doubles as the id of the button clicked in the question, so it must name a control
    // there.
    int overhang = IDYES;  // IDYES, IDNO or IDCANCEL in the overhang question
    COLORREF overhangColour = RGB(0, 0, 255);
    int quality = IDOK;  // the JPEG quality dialog's end
    // Answers for message boxes, taken from the front. Once the queue is empty a box gets IDOK, so
    // a box that was not planned for does not block the test but still shows up in boxTexts.
    std::deque<int> boxes;
    std::deque<std::string> files;  // "" cancels the save dialog
    // Must be set before a save-options dialog appears, because calling an empty std::function
    // throws.
    std::function<void(CSaveOptionsDlg&)> options;

    // What was shown, in order: the message box texts and the paths offered by the file dialogs.
    // The counters below cover two dialogs that are recognised by their type.
    std::vector<std::string> boxTexts;
    std::vector<std::string> proposed;
    int overhangAsked = 0;
    int qualityAsked = 0;

    // The kind of window picks the queue. For a dialog the type of the window object decides, and
    // one that is not recognised runs normally.
    ModalAnswer Answer(const ModalRequest& r) {
        switch (r.kind) {
            case ModalKind::MessageBox:
                boxTexts.push_back(r.text);
                if (boxes.empty())
                    return ModalAnswer::Answer(IDOK);
                {
                    const int answer = boxes.front();
                    boxes.pop_front();
                    return ModalAnswer::Answer(answer);
                }
            case ModalKind::FileDialog:
                proposed.push_back(r.text);
                // An empty queue and a "" entry both cancel, but the entry is used up. With {"",
                // target} the first save is cancelled and the second one gets target.
                if (files.empty() || files.front().empty()) {
                    if (!files.empty())
                        files.pop_front();
                    return ModalAnswer::Answer(IDCANCEL);
                } else {
                    const std::string path = files.front();
                    files.pop_front();
                    return ModalAnswer::Answer(IDOK, path, 0);
                }
            case ModalKind::Dialog:
                if (dynamic_cast<CJpegQualityDlg*>(r.window)) {
                    ++qualityAsked;
                    return ModalAnswer::Answer(quality);
                }
                if (auto* choice = dynamic_cast<CYesNoChoiceDlg*>(r.window)) {
                    ++overhangAsked;
                    // The dialog is worked the way a user would: the colour, its change message,
                    // then the button. The message is sent by hand with the colour as its LPARAM,
                    // and the click comes last because it answers the question.
                    return ModalAnswer::Driven([this, choice] {
                        choice->colorButton.SetColor(overhangColour);
                        choice->SendMessage(GetColorButtonChangedMessage(), CYesNoChoiceDlg::kColorId,
                                            static_cast<LPARAM>(overhangColour));
                        wintest::Click(choice->GetDlgItem(overhang));
                    });
                }
                if (auto* dialog = dynamic_cast<CSaveOptionsDlg*>(r.window)) {
                    return ModalAnswer::Driven([this, dialog] { options(*dialog); });
                }
                return ModalAnswer::Normal();
            default:
                return ModalAnswer::Normal();
        }
    }
    // Looks for a part of the text in whichever box it appeared, so neither the order of the boxes
    // nor the full wording matters.
    bool Asked(const std::string& part) const {
        for (const std::string& text : boxTexts)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// Hosts a CEditorPage with its own view, not a recording one, and works on real files. A test
// opens a photo, changes it, installs the script with Answer(), runs a save command and then
// checks the disk, the view and the script's records. The hook answers from the member script, so
// the reference that Answer() returns can still be filled after the hook is in place.
class EditorSaveTest : public EditorPageTest {
protected:
    void SetUp() override {
        EditorPageTest::SetUp();
        folder = home.Path("photos");
        platform::MakeFolders(folder);
        CAppSettings* s = CAppSettings::GetInstance(true);
        s->SaveOptionA = true;
        s->SaveOptionB = true;
        s->SaveOptionC = false;
        s->SaveOptionD = true;
        // 88 is the quality expected after a JPEG save. White differs from the script's blue, so a
        // newly stored colour can be noticed.
        s->JpegQuality = 88;
        s->SaveChoiceColor = RGB(255, 255, 255);
        page = std::make_unique<CEditorPage>(nullptr);
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        Resize(1100, 700);
    }
    void TearDown() override {
        // The write failure and the quality question are settings outside the fixture, so they are
        // put back here even when a test stopped at a failed ASSERT. Passing -1 switches the
        // failure off.
        platform::testing::FailAtomicWritesAfter(-1);
        SetAskJpegQuality(true);
        EditorPageTest::TearDown();
    }
    CImageView& View() { return page->view; }
    Script& Answer() {
        // The assignment builds the new hook before it drops an old one, so the loops reset hook
        // at the end of a round and have one in place at a time.
        hook = std::make_unique<ScopedModalHook>([this](const ModalRequest& r) { return script.Answer(r); });
        return script;
    }

    // A 20 x 20 grey picture in the folder, opened in the editor; with an orientation, a JPEG with a camera
    // model and that orientation tag.
    std::string OpenPhoto(const std::string& name, int orientation = 0) {
        // 20 wide and 10 high: the widths expected by the tests start from this, and with
        // orientation 6 the picture opens as 10 by 20.
        CImageBuffer picture(20, 10);
        picture.Fill(0xFF808080);
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(picture.SaveToFile(path, 0, 95));
        if (orientation > 0) {
            // The tags go into the finished JPEG, before the editor loads it. Orientation is a
            // 16-bit value in Exif, hence the std::uint16_t: Exiv2 picks the stored type from the
            // C++ type.
            auto image = Exiv2::ImageFactory::open(path);
            image->readMetadata();
            image->exifData()["Exif.Image.Model"] = "Test Camera";
            image->exifData()["Exif.Image.Orientation"] = std::uint16_t(orientation);
            image->writeMetadata();
        }
        page->LoadFile(path);
        EXPECT_TRUE(View().canSaveInPlace);
        return path;
    }
    // A change: a green 4 x 4 picture object, reaching `beyond` pixels past the right edge.
    void AddObject(int beyond) {
        // In a picture 20 wide the centred object ends at (20 + 4) / 2 = 12. The offset 20 - 12 +
        // beyond moves that edge to 20 + beyond: 23 for 3, and 18, still inside, for -2.
        CImageBuffer object(4, 4);
        object.Fill(0xFF00FF00);
        ASSERT_TRUE(View().AddPictureObject(object, 0));
        CSize size;
        View().GetImageSize(size);
        // Centred first: its right edge at (width + 4) / 2.
        View().Objects().Offset(size.cx - (size.cx + 4) / 2 + beyond, 0);
        ASSERT_TRUE(View().IsModified());
    }

    std::string folder;
    Script script;
    std::unique_ptr<ScopedModalHook> hook;
};

TEST_F(EditorSaveTest, SavingInPlaceFollowsTheAnswersOfItsQuestions) {
    const struct Case {
        const char* name;
        const char* file;
        // Pixels past the right edge; with zero or less no overhang question is expected.
        int beyond;
        int overhang;
        bool readOnly;
        int readOnlyAnswer;
        int quality;
        bool written;
        int width;  // of the written file
        bool failureShown;
    } cases[] = {
        {"objects inside: no question", "a.png", -2, IDCANCEL, false, 0, IDOK, true, 20, false},
        {"beyond, enlarged", "b.png", 3, IDYES, false, 0, IDOK, true, 23, false},
        {"beyond, cut off", "c.png", 3, IDNO, false, 0, IDOK, true, 20, false},
        {"beyond, cancelled", "d.png", 3, IDCANCEL, false, 0, IDOK, false, 0, false},
        {"read-only, made writable", "e.png", 0, 0, true, IDYES, IDOK, true, 20, false},
        {"read-only, kept", "f.png", 0, 0, true, IDNO, IDOK, false, 0, true},
        {"read-only, cancelled", "g.png", 0, 0, true, IDCANCEL, IDOK, false, 0, false},
        {"a JPEG at the chosen quality", "h.jpg", 0, 0, false, 0, IDOK, true, 20, false},
        {"the JPEG quality cancelled", "i.jpg", 0, 0, false, 0, IDCANCEL, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = OpenPhoto(c.file);
        AddObject(c.beyond);
        // The file turns read-only after it was opened for saving in place, so it is the save that
        // has to ask.
        if (c.readOnly)
            platform::SetPathWritable(path, false);
        const std::string before = ReadBytes(path);
        script = Script();
        Script& s = Answer();
        s.overhang = c.overhang;
        s.quality = c.quality;
        // One planned answer for the read-only question. After IDNO the save fails, and its
        // message box then finds the queue empty and gets IDOK.
        if (c.readOnly)
            s.boxes.push_back(c.readOnlyAnswer);
        page->OnSave();
        hook.reset();

        EXPECT_EQ(s.overhangAsked, c.beyond > 0 ? 1 : 0);
        EXPECT_EQ(s.qualityAsked, std::string(c.file).ends_with(".jpg") ? 1 : 0);
        // The added object changes the picture, so a completed save gives different bytes and a
        // stopped one leaves them equal.
        EXPECT_EQ(ReadBytes(path) != before, c.written);
        EXPECT_EQ(View().IsModified(), !c.written);
        EXPECT_EQ(s.Asked("could not be saved"), c.failureShown);
        if (c.failureShown) {
            EXPECT_TRUE(s.Asked(path)) << "the message names the file";
        }
        if (c.written) {
            CImageBuffer written;
            ASSERT_TRUE(written.LoadFromFile(path));
            EXPECT_EQ(written.GetWidth(), c.width);
            if (c.width > 20) {
                // Enlarging by 3 adds columns 20 to 22. Pixel (22, 0) lies in the last of them and
                // above the object, which covers rows 3 to 6, so it shows the fill: RGB(0, 0, 255)
                // reads back as alpha FF, red 0, green 0, blue FF.
                EXPECT_EQ(written.GetPixel(22, 0), 0xFF0000FFu) << "the added area has the chosen colour";
                EXPECT_EQ(CAppSettings::GetInstance(true)->SaveChoiceColor, RGB(0, 0, 255));
            }
        }
        if (c.quality == IDOK && c.written && std::string(c.file).ends_with(".jpg")) {
            // The quality dialog was confirmed without a change, so the value is the one from
            // SetUp.
            EXPECT_EQ(View().jpegQuality, 88);
        }
        platform::SetPathWritable(path, true);
    }
}

TEST_F(EditorSaveTest, AFailingDiskLeavesTheOriginalWholeAndSaysWhy) {
    const std::string path = OpenPhoto("photo.png");
    View().TurnA();
    const std::string before = ReadBytes(path);
    Script& s = Answer();
    // Writes break off early from here until -1 is passed. That happens directly after the save,
    // so the checks run with normal disk behaviour.
    platform::testing::FailAtomicWritesAfter(8);
    page->OnSave();
    platform::testing::FailAtomicWritesAfter(-1);
    EXPECT_EQ(ReadBytes(path), before);
    // The picture stays modified after the failure, so the change is not taken for saved and
    // another attempt is possible.
    EXPECT_TRUE(View().IsModified());
    ASSERT_EQ(s.boxTexts.size(), 1u);
    EXPECT_NE(s.boxTexts[0].find(path), std::string::npos);
    EXPECT_FALSE(LastImageError().empty());
    EXPECT_NE(s.boxTexts[0].find(LastImageError()), std::string::npos) << "the cause is named";
}

TEST_F(EditorSaveTest, AnUntitledPictureIsSavedUnderANewName) {
    page->NewBlankImage(12, 8, RGB(10, 20, 30));
    ASSERT_FALSE(View().canSaveInPlace);
    View().TurnA();
    const std::string target = folder + "/new.png";
    Script& s = Answer();
    // First a cancelled dialog, then a chosen path: the first OnSave must end without a file or a
    // message.
    s.files = {"", target};
    page->OnSave();  // cancelled in the dialog
    EXPECT_FALSE(platform::PathExists(target));
    EXPECT_TRUE(s.boxTexts.empty());
    page->OnSave();
    ASSERT_EQ(s.proposed.size(), 2u);
    std::string panelFolder;
    page->sidePanel.GetCurrentFolder(panelFolder);
    EXPECT_EQ(s.proposed[0], JoinPath(panelFolder, "picture")) << "the default name in the panel's folder";
    EXPECT_TRUE(platform::PathExists(target));
    // The untitled picture has become the saved file, so a further save can go in place.
    EXPECT_EQ(View().documentPath, target);
    EXPECT_TRUE(View().canSaveInPlace);
    EXPECT_FALSE(View().IsModified());
}

TEST_F(EditorSaveTest, TheOutputFolderIsCheckedAndAnotherFileIsNotReplacedUnasked) {
    // One document serves all the cases. It gains a turn per round and, since writing a copy does
    // not count as saving it, stays modified throughout.
    const std::string source = OpenPhoto("photo.png");
    const std::string output = home.Path("output");
    const std::string target = output + "/photo.png";
    CAppSettings* settings = CAppSettings::GetInstance(true);
    const struct Case {
        const char* name;
        std::string folder;
        bool otherThere;
        int replaceAnswer;
        bool written;
        const char* message;
    } cases[] = {
        {"no output folder", "", false, 0, false, "does not exist"},
        {"a missing folder", home.Path("missing"), false, 0, false, "does not exist"},
        {"another picture kept", output, true, IDNO, false, "already exists"},
        {"another picture replaced", output, true, IDYES, true, "already exists"},
        {"a new file", output, false, 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the round before may have left, so otherThere alone decides if the target
        // exists when the save starts.
        platform::RemovePath(target);
        platform::MakeFolders(output);
        // The other "picture" is plain text that no image loader accepts, so loading the target
        // later succeeds just when the editor has replaced it.
        if (c.otherThere)
            home.Write("output/photo.png", "another picture");
        settings->OutputFolder = c.folder;
        View().TurnA();
        const std::string sourceBefore = ReadBytes(source);
        script = Script();
        Script& s = Answer();
        // 0 stands for no planned answer; the message about a missing folder then gets the default
        // IDOK.
        if (c.replaceAnswer)
            s.boxes.push_back(c.replaceAnswer);
        page->OnSaveToOutputFolder();
        hook.reset();
        if (c.message) {
            EXPECT_TRUE(s.Asked(c.message));
        } else {
            EXPECT_TRUE(s.boxTexts.empty());
        }
        CImageBuffer written;
        EXPECT_EQ(written.LoadFromFile(target), c.written);
        if (c.otherThere && !c.written) {
            EXPECT_EQ(ReadBytes(target), "another picture");
        }
        EXPECT_EQ(ReadBytes(source), sourceBefore) << "the source is not written";
        EXPECT_EQ(View().documentPath, source) << "the editor stays on the source";
        EXPECT_TRUE(View().IsModified()) << "the copy does not save the source's changes";
    }
}

TEST_F(EditorSaveTest, TheSourcesTimesAreCopiedWhenTheSettingSays) {
    // Seconds to nanoseconds. The cast comes first so that the product is computed in 64 bits.
    const std::int64_t old = std::int64_t(978307200) * 1000000000;  // 2001-01-01
    const std::string output = home.Path("output");
    platform::MakeFolders(output);
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->OutputFolder = output;
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        settings->SaveOptionC = keep;
        const std::string path = OpenPhoto(keep ? "kept.png" : "new.png");
        // The file is back-dated before the saves, so a kept time can be told from the time of
        // writing.
        ASSERT_TRUE(platform::SetPathTimes(path, &old, &old));
        View().TurnA();
        Answer();
        // The copy is written first, while the source still carries the old time. With the setting
        // off, OnSave gives the source a new one.
        page->OnSaveToOutputFolder();
        page->OnSave();
        hook.reset();
        EXPECT_EQ(ModificationTime(output + "/" + GetFileNamePart(path)) == old, keep);
        EXPECT_EQ(ModificationTime(path) == old, keep);
        EXPECT_FALSE(View().IsModified());
    }
}

TEST_F(EditorSaveTest, MetadataTravelsOnlyWhenKeptAndStandsUpright) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "dropped");
        CAppSettings::GetInstance(true)->SaveOptionB = keep;
        // Orientation 6 makes the 20 by 10 picture open as 10 by 20, and TurnA brings it back to
        // 20 by 10.
        OpenPhoto("turned.jpg", 6);
        View().TurnA();
        const std::string target = folder + (keep ? "/kept.jpg" : "/dropped.jpg");
        Script& s = Answer();
        s.files = {target};
        page->OnSaveAs();
        hook.reset();
        auto image = Exiv2::ImageFactory::open(target);
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Model")) != exif.end(), keep);
        const auto orientation = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (keep) {
            ASSERT_NE(orientation, exif.end());
            // The saved pixels are already upright, so the tag must say 1; a surviving 6 would
            // make programs that honour it turn the picture once more.
            EXPECT_EQ(orientation->toLong(), 1);
        }
        CImageBuffer written;
        ASSERT_TRUE(written.LoadFromFile(target));
        EXPECT_EQ(written.GetWidth(), 20) << "opened upright (10 x 20), then turned";
        EXPECT_EQ(written.GetHeight(), 10);
    }
}

TEST_F(EditorSaveTest, TheSelectionIsSavedAloneWithMetadataOnlyWhenKept) {
    CAppSettings::GetInstance(true)->SaveOptionB = false;
    // Orientation 1 turns nothing but brings in the camera model, whose absence from part.jpg
    // shows that the metadata was dropped.
    const std::string source = OpenPhoto("photo.jpg", 1);
    Script& s = Answer();
    page->OnSaveSelectionAs();  // no frame: a message, no prompt
    EXPECT_TRUE(s.Asked("no frame"));
    EXPECT_TRUE(s.proposed.empty());

    View().SelectionCommand2();
    ASSERT_TRUE(View().HasSelectionFrame());
    const std::string target = folder + "/part.jpg";
    // The script is kept from the refused attempt, so the single proposal counted below belongs to
    // this second call.
    s.files = {target};
    page->OnSaveSelectionAs();
    ASSERT_EQ(s.proposed.size(), 1u);
    EXPECT_TRUE(s.proposed[0].ends_with("/photo-selection")) << s.proposed[0];
    auto image = Exiv2::ImageFactory::open(target);
    image->readMetadata();
    EXPECT_EQ(image->exifData().findKey(Exiv2::ExifKey("Exif.Image.Model")), image->exifData().end());
    EXPECT_EQ(View().documentPath, source);
}

TEST_F(EditorSaveTest, TheUnsavedChangesQuestionSavesDiscardsOrKeeps) {
    const struct Case {
        const char* name;
        int answer;
        bool failingDisk;
        bool goesOn;
        bool written;
    } cases[] = {
        {"yes saves, then goes on", IDYES, false, true, true},
        {"yes with a failed save stops", IDYES, true, false, false},
        {"no discards", IDNO, false, true, false},
        {"cancel keeps", IDCANCEL, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string other = folder + "/other.png";
        CImageBuffer(4, 4).SaveToFile(other);
        const std::string path = OpenPhoto("edited.png");
        View().TurnA();
        const std::string before = ReadBytes(path);
        // Both roads run in turn on the same document. The bytes in before were read ahead of
        // them, so after Yes the second save too is compared with the original file.
        for (const int road : {0, 1}) {
            SCOPED_TRACE(road == 0 ? "close" : "open");
            script = Script();
            Script& s = Answer();
            // The one planned answer goes to the question. When the save then fails, its message
            // box comes second and gets IDOK.
            s.boxes = {c.answer};
            if (c.failingDisk)
                platform::testing::FailAtomicWritesAfter(8);
            // Closing reports its result directly. For opening, the comma expression runs OpenFile
            // first and then tests if the other file became the document.
            const bool wentOn =
                road == 0 ? page->CanClose() : (page->OpenFile(other), View().documentPath == other);
            platform::testing::FailAtomicWritesAfter(-1);
            hook.reset();
            EXPECT_EQ(wentOn, c.goesOn);
            EXPECT_EQ(ReadBytes(path) != before, c.written);
            EXPECT_TRUE(s.boxTexts.size() >= 1u && s.boxTexts[0].find(path) != std::string::npos);
            // Where closing was stopped the document is still modified and needs nothing. The -2
            // keeps the object inside the picture, so no overhang question gets mixed in.
            if (road == 0 && c.goesOn) {
                // Closing went on; put the document back in the state the open road starts from.
                AddObject(-2);
            }
        }
    }
    // Nothing modified: no question.
    page->NewBlankImage(5, 5, 0);
    script = Script();
    Script& s = Answer();
    EXPECT_TRUE(page->CanClose());
    EXPECT_TRUE(s.boxTexts.empty());
}

TEST_F(EditorSaveTest, SaveWithOptionsRunsTheChosenExitAndWritesTheResolutionOnlyAfterAWrite) {
    const std::string output = home.Path("output");
    platform::MakeFolders(output);
    CAppSettings::GetInstance(true)->OutputFolder = output;
    const struct Case {
        const char* name;
        int exitButton;
        int overhang;  // the save's answer; IDCANCEL writes nothing
        bool written;
    } cases[] = {
        {"in place", CSaveOptionsDlg::kInPlaceId, IDYES, true},
        {"into the output folder", CSaveOptionsDlg::kOutputId, IDYES, true},
        {"a save cancelled in its question", CSaveOptionsDlg::kInPlaceId, IDCANCEL, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "photo" + std::to_string(round++) + ".jpg";
        const std::string path = OpenPhoto(name);
        const int resolution = View().GetResolution();
        // Two pixels past the edge raise the overhang question inside the save, which gives the
        // third case a place to cancel.
        AddObject(2);
        script = Script();
        Script& s = Answer();
        s.overhang = c.overhang;
        // Runs while the options dialog is open: resolution on, 300 entered, then the exit button,
        // which comes last because it ends the dialog. The lambda refers to the case of this round
        // and must not be run after it.
        s.options = [&](CSaveOptionsDlg& dialog) {
            wintest::Click(dialog.GetDlgItem(CSaveOptionsDlg::kResolutionOnId));
            dialog.resolutionCombo.SetWindowText("300");
            wintest::Click(dialog.GetDlgItem(c.exitButton));
        };
        page->OnSaveWithOptions();
        hook.reset();
        EXPECT_EQ(s.qualityAsked, 0) << "the fixed quality is used without asking";
        // The quality question has to be on again after the command, and a pending resolution of
        // -1 means that nothing is left over for the next save.
        EXPECT_TRUE(GetAskJpegQuality());
        EXPECT_EQ(page->pendingSaveResolution, -1);
        EXPECT_EQ(View().documentPath, path);
        // The view takes the 300 after a write through either exit; a cancelled save leaves its
        // former value.
        EXPECT_EQ(View().GetResolution(), c.written ? 300 : resolution);
        if (c.exitButton == CSaveOptionsDlg::kOutputId) {
            CImageLoadOptions options;
            CImageBuffer copy;
            ASSERT_TRUE(copy.LoadFromFile(output + "/" + name, &options, 1));
            // The tolerance allows for rounding in the resolution stored in the file.
            EXPECT_NEAR(options.dpiX, 300, 0.5);
        }
    }
}

TEST_F(EditorSaveTest, TheButtonAndCtrlSRunSaveWithOptions) {
    OpenPhoto("photo.png");
    View().TurnA();
    int shown = 0;
    // A hook of its own takes the place of the script: it counts the options dialogs and cancels
    // them. Cancelling leaves the picture modified, so Ctrl+S afterwards still has something to
    // save.
    ScopedModalHook counting([&](const ModalRequest& r) {
        if (dynamic_cast<CSaveOptionsDlg*>(r.window))
            ++shown;
        return ModalAnswer::Answer(IDCANCEL);
    });
    ASSERT_TRUE(Enabled(CEditorPage::kSaveId));
    wintest::Click(page->GetDlgItem(CEditorPage::kSaveId));
    EXPECT_EQ(shown, 1);
    page->view.SetFocus();
    wintest::PressKey('S', wintest::kCtrl);
    EXPECT_EQ(shown, 2);
}

}  // namespace
