// The batch conversion: LibRaw's development of a small DNG that the test writes with libtiff, the three
// choices, the metadata carried into the output, and the window's list, batch, overwrite question and cancel.
#include "batch/BatchConvertEngine.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "batch/BatchConvertDlg.h"
#include "common/AppSettings.h"
#include "common/Paths.h"
#include "controls/DocumentSinks.h"
#include "controls/SaveAsPrompt.h"
#include "imaging/ImageMetadata.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/batch/BatchTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

// A camera raw fixture: a Bayer mosaic (red, green / green, blue) of width x height 16-bit samples in a DNG
// whose colour matrix makes the camera's colours linear sRGB. The scene is a left-to-right ramp of a
// greenish grey; the recorded white balance (as-shot neutral 0.5, 1, 0.8) warms it.
struct DngFixture {
    // Both sides are even, so the mosaic consists of whole 2 x 2 cells and half size comes out as
    // exactly 24 x 16.
    int width = 48;
    int height = 32;
    int orientation = 1;
    const char* model = "Fixture One";
};

// Writes the tags first and then the samples row by row, as one uncompressed strip. False when the
// file cannot be created or a row fails.
bool WriteDng(const std::string& path, const DngFixture& f) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, f.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, 32803);  // colour filter array
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, f.height);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, f.orientation);
    TIFFSetField(tiff, TIFFTAG_MAKE, "Testmaker");
    TIFFSetField(tiff, TIFFTAG_MODEL, f.model);
    TIFFSetField(tiff, TIFFTAG_DATETIME, "2024:05:06 07:08:09");
    const std::uint8_t version[4] = {1, 4, 0, 0};
    TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Testmaker Fixture One");
    const std::uint16_t repeat[2] = {2, 2};
    TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    const std::uint8_t pattern[4] = {0, 1, 1, 2};
    TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, pattern);
    const float xyzToCamera[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f,
                                  0.0415f, 0.0557f,  -0.2040f, 1.0570f};
    TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, xyzToCamera);
    TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, 21);
    const float neutral[3] = {0.5f, 1.0f, 0.8f};
    TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    const std::uint32_t white[1] = {65535};
    // The brightest sample written is 15000, far below this level, so the ramp is not clipped.
    // Dividing by the neutral raises red to at most 9000 / 0.5 = 18000, which still fits.
    TIFFSetField(tiff, TIFFTAG_WHITELEVEL, 1, white);
    std::vector<std::uint16_t> row(f.width);
    const double base[3] = {9000, 15000, 7000};
    bool written = true;
    for (int y = 0; y < f.height && written; ++y) {
        for (int x = 0; x < f.width; ++x) {
            // Must agree with the pattern tag above: even rows alternate red (0) and green (1),
            // odd rows green (1) and blue (2). If the two differed, the colours would be developed
            // from the wrong samples.
            const int channel = (y & 1) ? ((x & 1) ? 2 : 1) : ((x & 1) ? 1 : 0);
            // The factor runs from 0.25 at the left edge to 1 at the right, so green goes from
            // 3750 to 15000. The width must be at least 2, because the divisor is width - 1.
            row[x] = static_cast<std::uint16_t>(base[channel] * (0.25 + 0.75 * x / (f.width - 1)));
        }
        written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    // Reached after a failed row too, so the handle is released either way. Closing also writes
    // the directory with the tags, without which the file could not be read.
    TIFFClose(tiff);
    return written;
}

struct ChannelMeans {
    double r = 0, g = 0, b = 0;
};
// Averages each channel over the whole picture on the 0 to 255 scale. A pixel holds red in bits 16
// to 23, green in 8 to 15 and blue in 0 to 7: 0x102030 adds 16, 32 and 48. The picture needs at
// least one pixel, since the sums are divided by the pixel count.
ChannelMeans MeansOf(const CImageBuffer& picture) {
    ChannelMeans m;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const std::uint32_t p = picture.GetPixel(x, y);
            m.r += p >> 16 & 0xFF;
            m.g += p >> 8 & 0xFF;
            m.b += p & 0xFF;
        }
    }
    const double n = double(picture.GetWidth()) * picture.GetHeight();
    return {m.r / n, m.g / n, m.b / n};
}

class RawConverterTest : public ::testing::Test {
protected:
    // Writes a fixture below the temporary home and returns its full path. Folders in the name are
    // created first, so "shots/IMG_1.dng" works. The content is a DNG whatever the extension says,
    // which lets tests list files named .nef, .cr2 or .ARW.
    std::string Dng(const std::string& name, const DngFixture& fixture = {}) {
        const std::string path = home.Path(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(WriteDng(path, fixture));
        return path;
    }
    TempHome home;
};

TEST_F(RawConverterTest, InformationIsTheRawSizeAndRefusesOtherFiles) {
    int width = 0, height = 0;
    ASSERT_TRUE(
        CRawConverter::GetInfo(Dng("a.dng", {.width = 48, .height = 32, .orientation = 6}), width, height));
    // The stored size, before the camera's turn.
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 32);

    // Two different failures: a file that has a raw extension but no raw content, and a path where
    // nothing exists. Both must give a reason as well as false.
    const std::string text = home.Write("notes.dng", "not a raw file at all");
    const std::string missing = home.Path("missing.dng");
    for (const std::string& path : {text, missing}) {
        std::string reason;
        EXPECT_FALSE(CRawConverter::GetInfo(path, width, height, &reason)) << path;
        EXPECT_FALSE(reason.empty());
    }
}

TEST_F(RawConverterTest, EachChoiceDevelopsAsItSays) {
    const std::string path = Dng("scene.dng");
    // One converter serves all four cases, so the options of one conversion must not carry over
    // into the next.
    CRawConverter converter;
    struct Case {
        const char* name;
        RawConvertOptions options;
        int width, height;
    };
    // The order matters: means[0] to means[3] below are the camera, automatic, daylight and half
    // size results. Half size makes one pixel of each 2 x 2 mosaic cell, so 48 x 32 becomes 24 x
    // 16.
    const Case cases[] = {
        {"camera", {.cameraWhiteBalance = true, .autoWhiteBalance = false, .halfSize = false}, 48, 32},
        {"auto", {.cameraWhiteBalance = false, .autoWhiteBalance = true, .halfSize = false}, 48, 32},
        {"daylight", {.cameraWhiteBalance = false, .autoWhiteBalance = false, .halfSize = false}, 48, 32},
        {"half", {.cameraWhiteBalance = true, .autoWhiteBalance = false, .halfSize = true}, 24, 16},
    };
    ChannelMeans means[4];
    for (int i = 0; i < 4; ++i) {
        CImageBuffer picture;
        ASSERT_TRUE(converter.Convert(path, picture, cases[i].options))
            << cases[i].name << converter.LastError();
        EXPECT_EQ(picture.GetWidth(), cases[i].width) << cases[i].name;
        EXPECT_EQ(picture.GetHeight(), cases[i].height) << cases[i].name;
        EXPECT_FALSE(picture.HasTransparency());
        means[i] = MeansOf(picture);
    }
    // The recorded balance doubles red against green; daylight leaves the scene's green cast; the automatic
    // balance greys the average.
    EXPECT_GT(means[0].r, means[0].g);
    // Without the recorded balance the samples stay at 9000 red to 15000 green, so red has to come
    // out clearly lower. The margin of 20 keeps a nearly grey result from passing.
    EXPECT_LT(means[2].r, means[2].g - 20);
    EXPECT_NEAR(means[1].r, means[1].g, 12);
    EXPECT_NEAR(means[1].b, means[1].g, 12);
    // Half size keeps the colours.
    EXPECT_NEAR(means[3].r, means[0].r, 12);
    EXPECT_NEAR(means[3].g, means[0].g, 12);
}

TEST_F(RawConverterTest, PictureIsTurnedUprightByTheCameraOrientation) {
    CRawConverter converter;
    CImageBuffer picture;
    // Orientation 6 is a quarter turn, so the stored 48 x 32 must come out as 32 x 48. GetInfo, in
    // contrast, reports the size before the turn.
    ASSERT_TRUE(converter.Convert(Dng("turned.dng", {.orientation = 6}), picture, {}));
    EXPECT_EQ(picture.GetWidth(), 32);
    EXPECT_EQ(picture.GetHeight(), 48);
}

TEST_F(RawConverterTest, AbortStopsEveryConversionUntilCleared) {
    const std::string path = Dng("a.dng");
    CRawConverter converter;
    // The odd 5 x 5 size is a marker: if the aborted conversion touched the picture, its width
    // would no longer be 5.
    CImageBuffer picture(5, 5);
    // Called before any conversion is running, so this shows that the request is remembered.
    // Convert does not clear it by itself; a caller that wants to go on with the same converter
    // has to call ClearAbort first.
    converter.Abort();
    EXPECT_FALSE(converter.Convert(path, picture, {}));
    EXPECT_EQ(picture.GetWidth(), 5) << "a failed conversion leaves the picture";
    EXPECT_FALSE(converter.LastError().empty());
    converter.ClearAbort();
    EXPECT_TRUE(converter.Convert(path, picture, {}));
    EXPECT_EQ(picture.GetWidth(), 48);
}

TEST_F(RawConverterTest, SavedOutputCarriesTheRawFilesMetadataUpright) {
    const std::string source = Dng("shots/IMG_1.dng", {.orientation = 6, .model = "Fixture Two"});
    CRawConverter converter;
    CImageBuffer picture;
    ASSERT_TRUE(converter.Convert(source, picture, {}));
    const std::string output = home.Path("shots/IMG_1.jpg");
    // The source path goes along because the picture has only pixels, while the camera's make and
    // model come from the raw file. Its orientation 6 must not be copied: the pixels are already
    // turned, and a viewer would turn them a second time.
    ASSERT_TRUE(SaveConvertedPicture(picture, source, output, 95));

    CImageBuffer loaded;
    ASSERT_TRUE(loaded.LoadFromFile(output, nullptr, 1));
    // Upright pixels with orientation 1: a viewer that honours the tag shows them the same way.
    EXPECT_EQ(loaded.GetWidth(), 32);
    EXPECT_EQ(loaded.GetHeight(), 48);
    CImageMetadata metadata;
    ASSERT_TRUE(metadata.ReadFromFile(output));
    EXPECT_EQ(metadata.GetValue("Exif.Image.Model"), "Fixture Two");
    EXPECT_EQ(metadata.GetValue("Exif.Image.Make"), "Testmaker");
    EXPECT_EQ(metadata.GetOrientation(), 1);
}

// Extensions are passed without their dot. The refused "dn" and "dngx" show that the whole
// extension must match, not just its beginning, and an empty one is no raw file.
TEST(RawExtensions, KnownKindsMatchWithoutRegardToCase) {
    for (const char* extension : {"dng", "DNG", "Cr2", "nef", "ARW", "orf", "rw2", "raf", "pef", "cr3"})
        EXPECT_TRUE(IsRawFileExtension(extension)) << extension;
    for (const char* extension : {"", "jpg", "tif", "png", "dn", "dngx"})
        EXPECT_FALSE(IsRawFileExtension(extension)) << extension;
}

// Each row plays the answers against a series of existing outputs. In the third row Skip gives
// false, ReplaceAll gives true and is remembered, and the third output is then replaced without a
// question: two questions for three files.
TEST(OverwriteRule, AnAnswerForAllIsKeptAndCancelStops) {
    using A = OverwriteAnswer;
    const struct {
        std::vector<A> answers;     // what the question answers, in turn
        std::vector<bool> replace;  // per existing output
        int asked;
        bool stopped;
    } cases[] = {
        {{A::Replace, A::Skip, A::Replace}, {true, false, true}, 3, false},
        {{A::SkipAll}, {false, false, false}, 1, false},
        {{A::Skip, A::ReplaceAll}, {false, true, true}, 2, false},
        {{A::Replace, A::Stop}, {true, false}, 2, true},
    };
    for (const auto& c : cases) {
        COverwriteRule rule;
        int asked = 0;
        bool stopped = false;
        std::vector<bool> replace;
        // Ends at the first stop, as a batch would. In the last row the second answer is Stop,
        // which counts as "do not replace" and sets the flag, so the results are true, false.
        for (std::size_t i = 0; i < c.replace.size() && !stopped; ++i) {
            // The lambda runs only when the rule really needs an answer, so its counter is the
            // number of questions the user would have seen.
            replace.push_back(rule.MayReplace([&] { return c.answers[asked++]; }, stopped));
        }
        EXPECT_EQ(replace, c.replace);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(stopped, c.stopped);
    }
}

// ---- The window -------------------------------------------------------------------------------------

class BatchConvertWindowTest : public RawConverterTest {
protected:
    // Runs once for the suite, before the first window is created.
    static void SetUpTestSuite() { batchtest::PrepareToolWindows(); }
    void SetUp() override {
        // Drops settings left by an earlier test, so the ones fetched next are new. The three
        // flags have to be set before the window is shown, because its check boxes start from
        // them: ConvertFlagC belongs to the first box, ConvertFlagB to the second and ConvertFlagD
        // to the third.
        CSingletonRegistry::DestroyAll();
        CAppSettings* settings = CAppSettings::GetInstance(true);
        settings->ConvertFlagC = true;
        settings->ConvertFlagB = false;
        settings->ConvertFlagD = false;
        window = ShowBatchConvertWindow();
        ASSERT_TRUE(window && IsWindow(window));
    }
    void TearDown() override {
        // The window goes first, while the settings it works with still exist.
        DestroyBatchConvertWindow();
        CSingletonRegistry::DestroyAll();
    }

    // Runs Convert all to its end, answering Yes to start and the overwrite questions by `reply`; the
    // messages shown meanwhile (the summary) are collected.
    void ConvertAll(const batchtest::OverwriteReply& reply = {}) {
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind == ModalKind::MessageBox) {
                // The question whether to start is answered but not recorded, so `messages` holds
                // just the boxes without a Yes/No choice, such as the summary.
                if (r.type & MB_YESNO)
                    return ModalAnswer::Answer(IDYES);
                messages.push_back(r.text);
                return ModalAnswer::Answer(IDOK);
            }
            // The overwrite question is a dialog of its own, not a message box, so it is
            // recognised by its class. The files it asks about are gathered in `questions`.
            if (auto* question = dynamic_cast<CMessageDlg*>(r.window))
                return batchtest::AnswerOverwrite(question, reply, questions);
            return ModalAnswer::Normal();
        });
        // Messages pile up over several runs in one test. Remembering the count makes the wait end
        // on the summary of this run and not on an older one.
        const std::size_t shown = messages.size();
        wintest::Click(&window->convertAllButton);
        ASSERT_TRUE(wintest::RunUntil([&] { return !window->running && messages.size() > shown; }, 20000));
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int row = 0; row < ListGetItemCount(&window->fileList); ++row)
            rows.push_back(ListGetItemText(&window->fileList, row, 0) + " | " +
                           ListGetItemText(&window->fileList, row, 1));
        return rows;
    }
    // Reads the whole file unchanged; a file that cannot be opened gives an empty string.
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Gives 0 for a file that does not load as a picture. Placeholder outputs such as "old a"
    // therefore count as 0, and a width of 48 proves that a real picture replaced them.
    static int JpegWidth(const std::string& path) {
        CImageBuffer picture;
        return picture.LoadFromFile(path, nullptr, 1) ? picture.GetWidth() : 0;
    }

    // Not owned by the fixture: ShowBatchConvertWindow provides it and DestroyBatchConvertWindow
    // ends it.
    CBatchConvertDlg* window = nullptr;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
};

TEST_F(BatchConvertWindowTest, TheListTakesEachReadableRawFileOnce) {
    const std::string a = Dng("a.dng");
    const std::string b = Dng("b.DNG", {.width = 30, .height = 24});
    const std::string text = home.Write("c.dng", "no raw data");
    // Covers a repeat within one call, a file without raw data and a missing one; the next call
    // repeats b. Two of the six entries remain, in the order they were added.
    static_cast<IFileListReceiver*>(window)->AddFiles(nullptr, {a, b, a, text, home.Path("gone.dng")});
    static_cast<IFileListReceiver*>(window)->AddFiles(nullptr, {b});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a.dng | 48 x 32", "b.DNG | 30 x 24"}));
    EXPECT_EQ(window->files, (std::vector<std::string>{a, b}));

    // Delete in the list removes the selection (the rows added last are selected).
    ListClearSelection(&window->fileList);
    ListSelectItem(&window->fileList, 0);
    wintest::PressKey(VK_DELETE, wintest::kNone, &window->fileList);
    EXPECT_EQ(window->files, (std::vector<std::string>{b}));
}

TEST_F(BatchConvertWindowTest, FilesSentFromTheHomePageBringTheHiddenWindowBack) {
    wintest::PressKey(VK_ESCAPE, wintest::kNone, window);
    ASSERT_FALSE(window->IsWindowVisible()) << "Escape hides the idle window";
    const std::string a = Dng("a.ARW");
    EXPECT_TRUE(IsBatchConvertExtension(GetFileExt(a)));
    // Must reuse the hidden window instead of creating another, hence the comparison with the
    // pointer from SetUp. The file is accepted although its extension is in capitals.
    SendFilesToBatchConvertWindow(nullptr, {a});
    EXPECT_EQ(GetBatchConvertWindow(), window);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(window->files, (std::vector<std::string>{a}));
}

TEST_F(BatchConvertWindowTest, TheWhiteBalancesExcludeEachOtherAndAreStored) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    auto checked = [&](CButton& box) { return box.GetCheck() == BST_CHECKED; };
    EXPECT_TRUE(checked(window->firstOptionCheck));
    // Turning the second box on has to clear the first, both on screen and in the stored flags.
    wintest::Click(&window->secondOptionCheck);
    EXPECT_FALSE(checked(window->firstOptionCheck));
    EXPECT_TRUE(checked(window->secondOptionCheck));
    EXPECT_FALSE(settings->ConvertFlagC);
    EXPECT_TRUE(settings->ConvertFlagB);
    // Turning the second box off again does not bring the first back; with neither set, no white
    // balance is chosen.
    wintest::Click(&window->secondOptionCheck);
    EXPECT_FALSE(checked(window->firstOptionCheck)) << "both may be off";
    EXPECT_FALSE(settings->ConvertFlagB);
    // The third box stands outside the exclusion: the first stays on when it is clicked, and both
    // flags are stored.
    wintest::Click(&window->firstOptionCheck);
    wintest::Click(&window->thirdOptionCheck);
    EXPECT_TRUE(settings->ConvertFlagC);
    EXPECT_TRUE(settings->ConvertFlagD);
}

TEST_F(BatchConvertWindowTest, ConvertAllWritesJpegsBesideTheSourcesWithTheChosenSize) {
    const std::string a = Dng("one/a.dng");
    // The sources lie in different folders, so an output written to one common folder would be
    // noticed.
    const std::string b = Dng("two/b.nef");
    static_cast<IFileListReceiver*>(window)->AddFiles(nullptr, {a, b});
    wintest::Click(&window->thirdOptionCheck);  // half size
    ConvertAll();
    EXPECT_EQ(JpegWidth(home.Path("one/a.jpg")), 24);
    EXPECT_EQ(JpegWidth(home.Path("two/b.jpg")), 24);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("2 of the 2"), std::string::npos) << messages[0];
    // No output existed beforehand, so there was nothing to ask about.
    EXPECT_TRUE(questions.empty());
    // The last picture is shown and can be handed on.
    EXPECT_EQ(window->result.GetWidth(), 24);
    // The path kept with the result is that of the raw source, not of the JPEG written from it.
    EXPECT_EQ(window->resultPath, b);
    EXPECT_TRUE(window->resultPicture.HasImage());
    // The window is disabled while a batch runs, so it must be usable again afterwards and the
    // progress window gone.
    EXPECT_TRUE(window->IsWindowEnabled());
    EXPECT_FALSE(IsWindow(&window->progress));
}

TEST_F(BatchConvertWindowTest, ExistingOutputsAreKeptOnNoAndCancelStopsTheBatch) {
    const std::string a = Dng("a.dng");
    const std::string b = Dng("b.dng");
    const std::string c = Dng("c.dng");
    static_cast<IFileListReceiver*>(window)->AddFiles(nullptr, {a, b, c});
    // The outputs of a and b exist and that of c does not, so a batch has two possible questions
    // and one file it can convert without asking.
    const std::string outA = home.Write("a.jpg", "old a");
    const std::string outB = home.Write("b.jpg", "old b");

    // No for every file: nothing is replaced, the file without an output is still converted.
    ConvertAll({.button = IDNO, .applyToAll = true});
    EXPECT_EQ(questions, (std::vector<std::string>{"a.jpg"})) << "the answer holds for the rest";
    EXPECT_EQ(Bytes(outA), "old a");
    EXPECT_EQ(Bytes(outB), "old b");
    EXPECT_EQ(JpegWidth(home.Path("c.jpg")), 48);
    EXPECT_NE(messages.back().find("1 of the 3"), std::string::npos) << messages.back();

    // Cancel at the first question stops before anything else is written.
    std::filesystem::remove(home.Path("c.jpg"));
    questions.clear();
    ConvertAll({.button = IDCANCEL});
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(Bytes(outA), "old a");
    EXPECT_FALSE(std::filesystem::exists(home.Path("c.jpg")));
    EXPECT_NE(messages.back().find("0 of the 3"), std::string::npos) << messages.back();

    // Yes replaces that one file only.
    questions.clear();
    // The answer is not applied to all, so b is asked about separately. There is no third
    // question, because the cancelled run left c without an output.
    ConvertAll({.button = IDYES});
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(JpegWidth(outA), 48);
    EXPECT_EQ(JpegWidth(outB), 48);
}

TEST_F(BatchConvertWindowTest, ABatchAfterACancelledOneRunsFromItsFirstFile) {
    const std::string a = Dng("a.dng");
    const std::string b = Dng("b.dng");
    static_cast<IFileListReceiver*>(window)->AddFiles(nullptr, {a, b});
    const std::string outA = home.Write("a.jpg", "old a");
    // Cancel in the progress window while the first file's question is open: the conversion that follows
    // is aborted and the batch ends before b.
    ConvertAll({.button = IDYES, .before = [&] { window->progress.SendMessage(WM_COMMAND, IDCANCEL); }});
    EXPECT_EQ(Bytes(outA), "old a");
    EXPECT_FALSE(std::filesystem::exists(home.Path("b.jpg")));
    EXPECT_NE(messages.back().find("0 of the 2"), std::string::npos) << messages.back();

    // The next batch starts with a fresh cancel flag and converts both.
    ConvertAll({.button = IDYES, .applyToAll = true});
    EXPECT_TRUE(std::filesystem::exists(home.Path("b.jpg")));
    EXPECT_NE(messages.back().find("2 of the 2"), std::string::npos) << messages.back();
}

TEST_F(BatchConvertWindowTest, TheProgressWindowTakesAClickWhileTheBatchRuns) {
    // Large enough that developing the first takes a while.
    const std::string a = Dng("a.dng", {.width = 3000, .height = 2000});
    const std::string b = Dng("b.dng", {.width = 3000, .height = 2000});
    static_cast<IFileListReceiver*>(window)->AddFiles(nullptr, {a, b});
    // ConvertAll cannot be used here, since it returns only after the batch has ended and this
    // test has to act in the middle of it.
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind == ModalKind::MessageBox) {
            if (!(r.type & MB_YESNO))
                messages.push_back(r.text);
            return ModalAnswer::Answer((r.type & MB_YESNO) ? IDYES : IDOK);
        }
        return ModalAnswer::Normal();
    });
    wintest::Click(&window->convertAllButton);
    // The click has returned and the batch is still going, so the conversion does not hold up the
    // message loop. That is what lets the progress window take the click on its button.
    ASSERT_TRUE(window->running);
    EXPECT_FALSE(window->IsWindowEnabled());
    ASSERT_TRUE(IsWindow(&window->progress));
    // The main window is disabled at this point; the progress window must take input all the same.
    // The cancel shows at once, while the batch itself ends later, during the wait.
    wintest::Click(window->progress.GetDlgItem(IDCANCEL));
    EXPECT_TRUE(window->progress.IsCancelled());
    ASSERT_TRUE(wintest::RunUntil([&] { return !window->running && !messages.empty(); }, 20000));
    EXPECT_FALSE(std::filesystem::exists(home.Path("b.jpg")));
    EXPECT_NE(messages.back().find("0 of the 2"), std::string::npos) << messages.back();
}

TEST_F(BatchConvertWindowTest, AFailedViewKeepsThePreviousResult) {
    const std::string a = Dng("a.dng", {.width = 30, .height = 24});
    const std::string b = Dng("b.dng");
    static_cast<IFileListReceiver*>(window)->AddFiles(nullptr, {a, b});
    // Shows the file of one row and waits for the end. The controls are updated by hand after the
    // selection is set from code, so the button matches the selected row before it is clicked.
    auto view = [&](int row) {
        ListClearSelection(&window->fileList);
        ListSelectItem(&window->fileList, row);
        window->UpdateControls();
        wintest::Click(&window->convertSelectedButton);
        ASSERT_TRUE(wintest::RunUntil([&] { return !window->running; }, 20000));
    };
    view(0);
    ASSERT_EQ(window->result.GetWidth(), 30);
    EXPECT_EQ(window->resultPath, a);
    EXPECT_TRUE(window->editButton.IsWindowEnabled());
    // b breaks after it was listed.
    { std::ofstream(b, std::ios::binary | std::ios::trunc) << "broken"; }
    view(1);
    // Width 30 belongs to a, while b was 48 wide. Picture and path must stay a pair; if only one
    // changed, a later save would combine one file's pixels with the other's metadata.
    EXPECT_EQ(window->result.GetWidth(), 30);
    EXPECT_EQ(window->resultPath, a);
    EXPECT_FALSE(std::filesystem::exists(home.Path("a.jpg"))) << "viewing saves nothing";
}

// Takes what the convert window hands to the editor.
class CEditorSinkStub : public IDocumentSink {
public:
    bool OpenImage(CImageBuffer* image, const std::string& name) override {
        // Swapping takes the pixels out of the caller's picture. The window must therefore pass a
        // copy, or its own result would be emptied.
        opened.Swap(*image);
        openedName = name;
        return true;
    }
    bool OpenFile(const std::string&) override { return false; }
    bool HasImage() override { return opened.IsValid(); }
    bool RenderImage(CImageBuffer&) override { return false; }
    CImageBuffer opened;
    // Differs from the empty name the window passes, so the test can tell an empty name from a
    // call that never came.
    std::string openedName = "unset";
};

TEST_F(BatchConvertWindowTest, TheResultGoesToTheEditorAndIsSavedWithItsMetadata) {
    const std::string a = Dng("a.dng", {.model = "Fixture Three"});
    static_cast<IFileListReceiver*>(window)->AddFiles(nullptr, {a});
    wintest::Click(&window->convertSelectedButton);
    ASSERT_TRUE(wintest::RunUntil([&] { return !window->running; }, 20000));
    ASSERT_TRUE(window->result.IsValid());

    // Save: the name proposed beside the source, the raw file's metadata written into the saved file.
    SetAskJpegQuality(false);
    const std::string saved = home.Path("kept.jpg");
    std::string proposed;
    {
        // Records the name offered by the file dialog, then answers with another one, so the
        // proposal and the place of saving are checked separately. Other requests are cancelled.
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind == ModalKind::FileDialog) {
                proposed = r.text;
                return ModalAnswer::Answer(IDOK, saved);
            }
            return ModalAnswer::Answer(IDCANCEL);
        });
        wintest::Click(&window->saveButton);
    }
    SetAskJpegQuality(true);
    EXPECT_NE(proposed.find("/a"), std::string::npos) << proposed;
    CImageMetadata metadata;
    ASSERT_TRUE(metadata.ReadFromFile(saved));
    EXPECT_EQ(metadata.GetValue("Exif.Image.Model"), "Fixture Three");

    // Edit: a copy goes to the editor and the window steps aside.
    CEditorSinkStub sink;
    // The sink is a local object, so it is registered just for the click and taken back before it
    // goes out of scope.
    SetEditorDocumentSink(&sink);
    wintest::Click(&window->editButton);
    SetEditorDocumentSink(nullptr);
    EXPECT_EQ(sink.opened.GetWidth(), 48);
    EXPECT_EQ(sink.openedName, "");
    EXPECT_TRUE(window->result.IsValid()) << "the window keeps its own";
    EXPECT_FALSE(window->IsWindowVisible());
}

TEST_F(BatchConvertWindowTest, StopAbortsAViewConversion) {
    // Large enough that developing it takes a while.
    const std::string big = Dng("big.dng", {.width = 3000, .height = 2000});
    static_cast<IFileListReceiver*>(window)->AddFiles(nullptr, {big});
    // The same button starts and stops a view: its text changes to "Stop" while the conversion
    // runs, and the second click below aborts it.
    wintest::Click(&window->convertSelectedButton);
    ASSERT_TRUE(window->running);
    EXPECT_EQ(window->convertSelectedButton.GetWindowText(), "Stop");
    EXPECT_FALSE(window->saveButton.IsWindowVisible()) << "the result buttons are away while it runs";
    wintest::Click(&window->convertSelectedButton);
    ASSERT_TRUE(wintest::RunUntil([&] { return !window->running; }, 20000));
    // No earlier view succeeded in this test, so an aborted one leaves the window without a
    // result.
    EXPECT_FALSE(window->result.IsValid());
    EXPECT_EQ(window->convertSelectedButton.GetWindowText(), "View");
    EXPECT_TRUE(window->convertSelectedButton.IsWindowEnabled());
}

TEST_F(BatchConvertWindowTest, Screenshot) {
    static_cast<IFileListReceiver*>(window)->AddFiles(
        nullptr,
        {Dng("IMG_2041.dng"), Dng("IMG_2042.cr2", {.width = 40, .height = 60}), Dng("IMG_2043.nef")});
    ListClearSelection(&window->fileList);
    ListSelectItem(&window->fileList, 0);
    window->UpdateControls();
    wintest::Click(&window->convertSelectedButton);
    ASSERT_TRUE(wintest::RunUntil([&] { return !window->running; }, 20000));
    // Lets outstanding messages such as repaints finish, so the picture shows the final state.
    wintest::RunUntilIdle();
    const std::string folder = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(folder);
    // Checks only that the picture could be taken and written; its content is not compared with
    // anything.
    EXPECT_TRUE(wintest::GrabToPng(window, folder + "/batch-convert.png"));
}

}  // namespace
