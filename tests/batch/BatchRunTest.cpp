// The batch run over tiny photos in a temporary folder: the overwrite question and its apply-to-all, load and
// save failures, the counter across skipped and failed files, the three folder modes, the output formats, the
// file times, names that would leave their folder, the preview standing in for the current file only when it
// provably is that file, Cancel in the middle of a file, the reduced decode, the slot objects, the
// metadata, resolution and quality carried into the output. Then the page's run through its real dialogs.
#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/BatchEditorPage.h"
#include "batch/BatchProgressDlg.h"
#include "batch/BatchRun.h"
#include "batch/BatchSaveOptionsDlg.h"
#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "common/Files.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImageLoadOptions.h"
#include "imaging/ImageMetadata.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Monitors.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/batch/BatchTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// Packed as 0xAARRGGBB with full alpha. Any two of them differ by far more than 16 in at least one
// channel, so Near cannot take one for another: red and magenta are only 0x10 apart in green but
// 0xD0 apart in blue.
constexpr std::uint32_t kRed = 0xFFE01010, kGreen = 0xFF10C020, kBlue = 0xFF2030E0, kGrey = 0xFF808080,
                        kMagenta = 0xFFE020E0;

// Returns void because ASSERT_TRUE needs that. A failed save ends only this helper with a fatal
// failure recorded; the calling test carries on. The parent folders are made first, so a test can
// name a path in a folder it has just removed.
void WritePhoto(const std::string& path, std::uint32_t argb, int width = 24, int height = 16,
                const CImageCodec* codec = nullptr) {
    fs::create_directories(fs::path(path).parent_path());
    CImageBuffer picture(width, height);
    picture.Fill(argb);
    ASSERT_TRUE(picture.SaveToFile(path, 0, 95, codec)) << path;
}

// The colour in the middle of a picture file; 0 when it does not load.
std::uint32_t CentreColour(const std::string& path) {
    // The 0 for a missing or unreadable file is black to Near, which fails against each of the
    // colour constants, so a colour check on an output also checks that the file exists.
    CImageBuffer picture;
    if (!picture.LoadFromFile(path, nullptr, 1))
        return 0;
    return picture.GetPixel(picture.GetWidth() / 2, picture.GetHeight() / 2);
}

// Compares blue, green and red at shifts 0, 8 and 16 and leaves alpha out. The default of 16
// leaves room for lossy encoding: 0xE0 against 0xD2 is 14 apart and passes, 0xE0 against 0xCF is
// 17 and fails. The casts to int come before the subtraction, since an unsigned difference would
// wrap instead of going negative.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 16) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// Tells the format from the leading bytes, so an output that merely has the right extension is not
// taken for the right format.
std::string Signature(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Zeroed so that a missing or very short file matches no signature and ends at "?".
    char bytes[4] = {};
    file.read(bytes, 4);
    // Plain char may be signed, and 0xFF would then compare as -1 and not match. The ASCII letters
    // below are under 0x80 and need no conversion.
    const auto u = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
    if (u(0) == 0xFF && u(1) == 0xD8)
        return "jpeg";
    if (u(0) == 0x89 && bytes[1] == 'P')
        return "png";
    if (bytes[0] == 'B' && bytes[1] == 'M')
        return "bmp";
    if (bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F')
        return "gif";
    return "?";
}

// Sorted because a directory iterator gives no fixed order, and the tests compare whole lists.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed, a folder that does not exist gives an empty list instead of an
    // exception. The Cancel test relies on this, as it does not create the output folder itself.
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// With all set the answer also holds for the later questions of the same run, so the script needs
// no further entry for them.
OverwriteAnswer Yes(bool all = false) {
    return {OverwriteChoice::Yes, all};
}
OverwriteAnswer No(bool all = false) {
    return {OverwriteChoice::No, all};
}
OverwriteAnswer Cancel() {
    return {OverwriteChoice::Cancel, false};
}

// Answers the questions from a script and keeps what it was told.
class ScriptedHost : public IBatchRunHost {
public:
    // True asks the run to stop. With no cancelWhen set the test short-circuits to false and the
    // run goes to its end.
    bool PumpMessages() override {
        ++pumps;
        return cancelWhen && cancelWhen();
    }
    void SetProgressFile(const std::string& sourceName, const std::string& newName, int position,
                         int count) override {
        texts.push_back(sourceName + " -> " + newName);
    }
    void SetProgressPositions(int, int) override {}
    OverwriteAnswer AskOverwrite(const std::string& fileName) override {
        questions.push_back(fileName);
        // An unplanned question fails the test and then stops the run. Going on to front() with an
        // empty queue would be undefined behaviour.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question about " << fileName;
            return Cancel();
        }
        // Taken as a copy, because pop_front destroys the element that front() refers to.
        const OverwriteAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    // Consumed from the front, one per question. A test that finds entries left over knows that an
    // expected question was not asked.
    std::deque<OverwriteAnswer> answers;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
    std::vector<std::string> texts;
    std::function<bool()> cancelWhen;
    int pumps = 0;
};

// Records the resizes and can hold a step long enough for a Cancel to come in.
class RecordingOperations : public CPictureOperations {
public:
    bool ResizeToFit(CImageBuffer& picture, int width, int height, int fitMode, int method,
                     int flag) override {
        // Read before the call below, which changes the picture's size. This is the width the
        // decoder delivered, and so shows whether the decode was reduced.
        resizedFromWidth = picture.GetWidth();
        resizeFitMode = fitMode;
        return CPictureOperations::ResizeToFit(picture, width, height, fitMode, method, flag);
    }
    bool StrengthA(CImageBuffer& picture, float amount) override {
        // Set before the sleep, so that a cancelWhen watching this flag turns true while the step
        // is still running. Set after it, the 150 ms would pass with no Cancel seen.
        entered.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return CPictureOperations::StrengthA(picture, amount);
    }
    // The values are atomic because they can be read while a step runs on another thread. They
    // keep the last step's values between runs of one test; 0 and -1 mean that no resize has
    // happened yet.
    std::atomic<int> resizedFromWidth{0};
    std::atomic<int> resizeFitMode{-1};
    std::atomic<bool> entered{false};
};

// GoogleTest builds a new fixture for each test, so changes to settings, record and host last for
// one test only. Within a test they stay from case to case, which is why the table-driven tests
// set or reset what they depend on.
class BatchRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    // The starting point for the tests below: folder mode 2 sends everything to "out" and
    // extension mode 1 writes .jpg. The subfolder name matters for modes 0 and 1.
    void SetUp() override {
        settings.folderMode = 2;
        settings.outputFolder = home.Path("out");
        settings.naming.extensionMode = 1;
        settings.outputSubfolder = "Processed";
    }
    // Drops the process-wide singletons, so that nothing they hold reaches the next test.
    void TearDown() override { CSingletonRegistry::DestroyAll(); }

    // Sources go to "in" and outputs to "out", so a test can wipe its outputs between cases and
    // keep its sources.
    std::string Source(const std::string& name, std::uint32_t argb) {
        const std::string path = home.Path("in/" + name);
        WritePhoto(path, argb);
        return path;
    }
    static std::vector<CBatchFileItem> Items(const std::vector<std::string>& paths) {
        std::vector<CBatchFileItem> items;
        for (const std::string& path : paths)
            items.push_back(CBatchFileItem{path});
        return items;
    }
    // Each call builds a new CBatchRun from the fixture's current settings, record and
    // reducedDecode, so a test changes those members and calls again. The defaults of -1 stand for
    // no current row and no preview. The operations object and the preview are handed over before
    // the run starts.
    BatchRunResult Run(const std::vector<CBatchFileItem>& items, bool currentOnly = false,
                       int currentIndex = -1, int previewIndex = -1, BatchPreview preview = {}) {
        CBatchRun run(host, record, settings);
        run.SetPictureOperations(&operations);
        run.SetReducedDecode(reducedDecode);
        run.SetPreview(previewIndex, std::move(preview));
        return run.Run(items, currentOnly, currentIndex);
    }
    std::string Out(const std::string& name) const { return home.Path("out/" + name); }

    TempHome home;
    CProcessingRecord record;
    BatchRunSettings settings;
    ScriptedHost host;
    RecordingOperations operations;
    bool reducedDecode = true;
};

// Three photos; the outputs of the first and the last exist already (grey), the middle one's does not.
TEST_F(BatchRunTest, OverwriteQuestionAsksOnlyForExistingOutputsAndHonoursEveryAnswer) {
    struct Case {
        const char* name;
        std::vector<OverwriteAnswer> answers;
        // The expected number of questions. Together with the check that the script is used up, it
        // catches a question too many as well as one too few.
        int questions;
        int written;
        int skipped;
        bool stopped;
        std::uint32_t a, b, c;  // the outputs' colours afterwards (0: no file)
    };
    // Traced for "no, then yes to all": a.jpg exists and is skipped, b.jpg has no output yet and
    // is written unasked, c.jpg is asked about and replaced. That makes 2 questions, 2 written and
    // 1 skipped. With Cancel the file asked about counts neither as written nor as skipped, and
    // files finished earlier stay: "cancel at the last" keeps the new a.jpg and b.jpg.
    const Case cases[] = {
        {"yes each", {Yes(), Yes()}, 2, 3, 0, false, kRed, kGreen, kBlue},
        {"no each", {No(), No()}, 2, 1, 2, false, kGrey, kGreen, kGrey},
        {"yes to all", {Yes(true)}, 1, 3, 0, false, kRed, kGreen, kBlue},
        {"no to all", {No(true)}, 1, 1, 2, false, kGrey, kGreen, kGrey},
        {"no, then yes to all", {No(), Yes(true)}, 2, 2, 1, false, kGrey, kGreen, kBlue},
        {"cancel at once", {Cancel()}, 1, 0, 0, true, kGrey, 0, kGrey},
        {"cancel at the last", {Yes(), Cancel()}, 2, 2, 0, true, kRed, kGreen, kGrey},
    };
    const auto items = Items({Source("a.jpg", kRed), Source("b.jpg", kGreen), Source("c.jpg", kBlue)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wiped and refilled for each case, otherwise the b.jpg written by one case would raise a
        // question in the next.
        fs::remove_all(home.Path("out"));
        WritePhoto(Out("a.jpg"), kGrey);
        WritePhoto(Out("c.jpg"), kGrey);
        // A new host clears the questions, messages and leftover answers of the case before.
        host = ScriptedHost();
        host.answers.assign(c.answers.begin(), c.answers.end());

        const BatchRunResult result = Run(items);

        EXPECT_EQ(host.questions.size(), std::size_t(c.questions));
        // Guards the index below: a missing question should show up as a failed count, not as a
        // read past the end of an empty vector.
        if (!host.questions.empty()) {
            EXPECT_EQ(host.questions[0], "a.jpg");
        }
        EXPECT_EQ(result.written, c.written);
        EXPECT_EQ(result.skipped, c.skipped);
        EXPECT_EQ(result.stopped, c.stopped);
        EXPECT_TRUE(host.answers.empty());
        EXPECT_TRUE(Near(CentreColour(Out("a.jpg")), c.a));
        // b.jpg does not exist beforehand, so a 0 in the table means that the run must not have
        // created it.
        EXPECT_EQ(FileExists(Out("b.jpg")), c.b != 0);
        if (c.b) {
            EXPECT_TRUE(Near(CentreColour(Out("b.jpg")), c.b));
        }
        EXPECT_TRUE(Near(CentreColour(Out("c.jpg")), c.c));
        EXPECT_TRUE(host.messages.empty());
    }
}

// The second photo's output takes the name the first one has just written: it must be asked about, although
// the first is still being written while the second is processed.
TEST_F(BatchRunTest, SecondFileWithTheSameNameMeetsTheFirstOutput) {
    // Two folders but one file name: in folder mode 2 both sources map to out/p.jpg.
    const std::string first = home.Path("x/p.jpg"), second = home.Path("y/p.jpg");
    WritePhoto(first, kRed);
    WritePhoto(second, kBlue);
    host.answers = {No()};

    const BatchRunResult result = Run(Items({first, second}));

    // Exactly one question, raised by the second file. Had the first output been overlooked there
    // would be none, and the blue picture might have replaced the red one checked below.
    ASSERT_EQ(host.questions, std::vector<std::string>{"p.jpg"});
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_TRUE(Near(CentreColour(Out("p.jpg")), kRed));
}

// Counter = start + index for every file, also after a file that did not load and one that was skipped.
TEST_F(BatchRunTest, CounterCountsSkippedAndFailedFiles) {
    // The extension says JPEG but the content is text, so the file enters the list like any photo
    // and fails when it is loaded.
    const std::string broken = home.Write("in/broken.jpg", "not a picture at all");
    const auto items =
        Items({Source("a.jpg", kRed), broken, Source("c.jpg", kGreen), Source("d.jpg", kBlue)});
    // Names made of the counter alone, padded to three digits. From a start of 5 the four files
    // get 005, 006, 007 and 008; 006 belongs to the broken file and is not handed to the next one.
    settings.naming.rename = true;
    settings.naming.kind = 4;
    settings.naming.digits = 3;
    settings.counterStart = 5;
    // Makes the third file meet an existing output, so that the No below skips it and the fourth
    // must still become 008.
    WritePhoto(Out("007.jpg"), kGrey);
    host.answers = {No()};

    const BatchRunResult result = Run(items);

    EXPECT_EQ(Entries(home.Path("out")), (std::vector<std::string>{"005.jpg", "007.jpg", "008.jpg"}));
    EXPECT_TRUE(Near(CentreColour(Out("005.jpg")), kRed));
    EXPECT_TRUE(Near(CentreColour(Out("007.jpg")), kGrey));
    EXPECT_TRUE(Near(CentreColour(Out("008.jpg")), kBlue));
    EXPECT_EQ(host.questions, std::vector<std::string>{"007.jpg"});
    ASSERT_EQ(host.messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a "starts with" test. The
    // message begins with the source's path and a line break; the wording after that is left open.
    EXPECT_EQ(host.messages[0].rfind(broken + "\n", 0), 0u) << host.messages[0];
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.skipped, 1);
    // Files reached include the failed and the skipped one: 2 written, 1 failed and 1 skipped make
    // 4.
    EXPECT_EQ(result.reached, 4);
    EXPECT_FALSE(result.stopped);
}

// An output folder that cannot be made, or none at all: every save fails with the file named, nothing lands
// in the working folder, and the run goes on.
TEST_F(BatchRunTest, SaveFailureNamesTheFileAndTheRunGoesOn) {
    const auto items = Items({Source("a.jpg", kRed), Source("b.jpg", kGreen)});
    // "blocked" is a regular file, so no folder can be created beneath it and each save into it
    // has to fail.
    const std::string blocked = home.Write("blocked", "a file where the folder should be") + "/out";
    struct Case {
        std::string folder;
        std::string first, second;  // what each message starts with
    };
    // With a folder set, the message names the output that could not be written. With an empty
    // folder there is no output path to name, so it names the source.
    const Case cases[] = {{blocked, blocked + "/a.jpg\n", blocked + "/b.jpg\n"},
                          {"", items[0].path + "\n", items[1].path + "\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        host = ScriptedHost();
        settings.outputFolder = c.folder;

        const BatchRunResult result = Run(items);

        EXPECT_EQ(result.failed, 2);
        EXPECT_EQ(result.written, 0);
        EXPECT_EQ(result.reached, 2);
        ASSERT_EQ(host.messages.size(), 2u);
        EXPECT_EQ(host.messages[0].rfind(c.first, 0), 0u) << host.messages[0];
        EXPECT_EQ(host.messages[1].rfind(c.second, 0), 0u) << host.messages[1];
        // A relative path, so it looks in the working folder, which is where a name joined to an
        // empty folder would end up.
        EXPECT_FALSE(fs::exists("a.jpg"));
    }
}

// Mode 0 puts all outputs in the subfolder beside the first file, mode 1 in a subfolder beside
// each file's own source, mode 2 in the chosen folder. The two sources lie in different folders
// because modes 0 and 1 could not be told apart otherwise: b.jpg lands under x in mode 0 and under
// y in mode 1.
TEST_F(BatchRunTest, FolderModesSendEachOutputWhereItBelongs) {
    const std::string sub = settings.outputSubfolder;
    const std::string a = home.Path("x/a.jpg"), b = home.Path("y/b.jpg");
    WritePhoto(a, kRed);
    WritePhoto(b, kGreen);
    struct Case {
        int mode;
        std::string a, b;
    };
    const Case cases[] = {
        {0, home.Path("x/" + sub + "/a.jpg"), home.Path("x/" + sub + "/b.jpg")},
        {1, home.Path("x/" + sub + "/a.jpg"), home.Path("y/" + sub + "/b.jpg")},
        {2, Out("a.jpg"), Out("b.jpg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Modes 0 and 1 share the path of a.jpg, so an output left from the previous case would
        // raise a question the host has no answer for.
        fs::remove_all(home.Path("x/" + sub));
        fs::remove_all(home.Path("y/" + sub));
        fs::remove_all(home.Path("out"));
        settings.folderMode = c.mode;

        EXPECT_EQ(Run(Items({a, b})).written, 2);

        EXPECT_TRUE(Near(CentreColour(c.a), kRed)) << c.a;
        EXPECT_TRUE(Near(CentreColour(c.b), kGreen)) << c.b;
    }
}

// Mode 0 keeps the source's extension; 1 to 4 force JPEG, PNG, BMP and GIF. With a PNG source,
// modes 0 and 2 give the same name and format.
TEST_F(BatchRunTest, OutputFormatFollowsTheExtensionMode) {
    const std::string source = home.Path("in/a.png");
    WritePhoto(source, kBlue);
    struct Case {
        int mode;
        const char* name;
        const char* format;
    };
    const Case cases[] = {{0, "a.png", "png"},
                          {1, "a.jpg", "jpeg"},
                          {2, "a.png", "png"},
                          {3, "a.bmp", "bmp"},
                          {4, "a.gif", "gif"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        fs::remove_all(home.Path("out"));
        settings.naming.extensionMode = c.mode;

        EXPECT_EQ(Run(Items({source})).written, 1);

        // Looks at the bytes, since an output could carry the new extension and still hold the old
        // format.
        EXPECT_EQ(Signature(Out(c.name)), c.format);
        EXPECT_TRUE(Near(CentreColour(Out(c.name)), kBlue));
    }
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value.
std::int64_t ModificationTime(const std::string& path) {
    platform::PathTimes times;
    EXPECT_TRUE(platform::GetPathTimes(path, &times));
    return times.modification;
}

// The write time goes over only when asked, and it is the source's time from before the run even when the
// output replaces the source itself.
TEST_F(BatchRunTest, ModificationTimeCarriedOverOnlyWhenAsked) {
    // Nanoseconds since the Unix epoch; the seconds part is 2020-01-02 03:04:05 UTC. It lies far
    // enough back not to be mistaken for the time at which the test writes its files.
    constexpr std::int64_t kOld = 1577934245'000000000;  // 2020-01-02
    struct Case {
        const char* name;
        bool keep;
        bool overSource;
    };
    const Case cases[] = {
        {"kept", true, false}, {"not kept", false, false}, {"kept over the source", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home.Path("out"));
        // Written anew for each case, and dated only afterwards, because writing the file gives it
        // the current time.
        const std::string source = Source("a.jpg", kRed);
        ASSERT_TRUE(platform::SetPathTimes(source, &kOld, &kOld));
        settings.keepModificationDate = c.keep;
        settings.outputFolder = c.overSource ? home.Path("in") : home.Path("out");
        settings.naming.extensionMode = c.overSource ? 0 : 1;
        host = ScriptedHost();
        // Only the case that writes over its source meets an existing file and needs an answer. An
        // answer given to the others would stay unused.
        if (c.overSource)
            host.answers = {Yes()};
        // Alters the picture when the source is replaced. Without a visible change, an untouched
        // source would have the same colour and the same old date as a correct output, and the
        // case would prove nothing.
        record.m_pairA = c.overSource ? 5 : 0;

        EXPECT_EQ(Run(Items({source})).written, 1);

        const std::string output = c.overSource ? source : Out("a.jpg");
        if (c.keep) {
            EXPECT_EQ(ModificationTime(output), kOld);
        } else {
            // The margin is one hour in nanoseconds. A file just written is years later than kOld,
            // so this fails only if the old date was carried over.
            EXPECT_GT(ModificationTime(output), kOld + 3600'000000000);
        }
        if (c.overSource) {
            // A tolerance of 2 instead of 16, so that even a slight change of colour counts as a
            // change.
            EXPECT_FALSE(Near(CentreColour(output), kRed, 2)) << "the source was not replaced";
        }
    }
}

// Every file under root but `keep`.
std::vector<std::string> FilesOutside(const std::string& root, const std::string& keep) {
    // Lists regular files only, so the empty output folders the test creates do not count as
    // something written.
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().string() != keep)
            files.push_back(entry.path().string());
    }
    return files;
}

// A prefix or suffix that would climb out of the output folder gives no name: nothing is written anywhere.
TEST_F(BatchRunTest, NameThatWouldLeaveTheFolderWritesNothing) {
    const std::string source = Source("a.jpg", kRed);
    settings.outputFolder = home.Path("out/deep");
    // Created beforehand so that the failure cannot be put down to a missing folder.
    fs::create_directories(settings.outputFolder);
    settings.naming.rename = true;
    for (const auto& [prefix, suffix] : std::vector<std::pair<std::string, std::string>>{
             {"../", ""}, {"x/../../", ""}, {"", "/../b"}, {"..", "/"}}) {
        SCOPED_TRACE(prefix + "|" + suffix);
        host = ScriptedHost();
        settings.naming.prefix = prefix;
        settings.naming.suffix = suffix;

        const BatchRunResult result = Run(Items({source}));

        EXPECT_EQ(result.written, 0);
        EXPECT_EQ(result.failed, 1);
        ASSERT_EQ(host.messages.size(), 1u);
        // As no output name was formed, the message names the source.
        EXPECT_EQ(host.messages[0].rfind(source + "\n", 0), 0u);
        // Searches the whole temporary home, so a file written one or more levels up within it is
        // found too.
        EXPECT_EQ(FilesOutside(home.root, source), std::vector<std::string>{});
    }
}

// The writer's save when the question was not asked: a file that appeared in the meantime is never replaced.
TEST_F(BatchRunTest, SaveWithoutYesNeverTakesAnExistingName) {
    WritePhoto(Out("a.jpg"), kGrey);
    CImageBuffer picture(24, 16);
    picture.Fill(kRed);

    EXPECT_FALSE(CImageBuffer::SaveBitmapToNewFile(picture, Out("a.jpg"), 90, nullptr, nullptr));
    EXPECT_TRUE(Near(CentreColour(Out("a.jpg")), kGrey));
    // Also shows that the refused save left no temporary file beside the existing one.
    EXPECT_EQ(Entries(home.Path("out")), std::vector<std::string>{"a.jpg"});
    // The same call with a free name succeeds, which ties the refusal above to the name being
    // taken and not to the picture or the folder.
    EXPECT_TRUE(CImageBuffer::SaveBitmapToNewFile(picture, Out("b.jpg"), 90, nullptr, nullptr));
    EXPECT_TRUE(Near(CentreColour(Out("b.jpg")), kRed));
}

// pending and computing keep their defaults; the tests set them where a case needs an unsettled
// preview.
BatchPreview MakePreview(const std::string& path, std::uint32_t argb) {
    BatchPreview preview;
    preview.path = path;
    preview.picture = CImageBuffer(24, 16);
    preview.picture.Fill(argb);
    return preview;
}

// The row's index comes back only if the row is in the list, its path equals the preview's, the
// preview is neither scheduled nor computing, and it holds a picture. Any one of these missing
// gives -1. The photos are not created here, so the answer must come from the paths and flags
// alone.
TEST_F(BatchRunTest, PreviewStandsForTheCurrentRowOnlyWhenItIsProvablyThatFile) {
    const auto items = Items({home.Path("in/a.jpg"), home.Path("in/b.jpg")});
    struct Case {
        const char* name;
        int row;
        std::string path;
        bool pending, computing, picture;
        int expected;
    };
    // Each failing case departs from the first in one respect, so a lost condition shows up under
    // its own name. Row 2 is the first index past a list of two.
    const Case cases[] = {
        {"that file, settled", 1, items[1].path, false, false, true, 1},
        {"a preview still scheduled", 1, items[1].path, true, false, true, -1},
        {"a preview still computing", 1, items[1].path, false, true, true, -1},
        {"the preview shows another file", 0, items[1].path, false, false, true, -1},
        {"no current row", -1, items[1].path, false, false, true, -1},
        {"a row past the list", 2, items[1].path, false, false, true, -1},
        {"no preview picture", 1, items[1].path, false, false, false, -1},
        {"no preview file", 1, "", false, false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchPreview preview = MakePreview(c.path, kMagenta);
        preview.pending = c.pending;
        preview.computing = c.computing;
        // Empties the picture while path and flags still match, so that only the missing picture
        // can lead to -1.
        if (!c.picture)
            preview.picture.Clear();
        EXPECT_EQ(FindPreviewIndex(items, c.row, preview), c.expected);
    }
}

// The preview's picture is written for the current file only when it provably is that file; otherwise the
// file is loaded and processed like any other.
TEST_F(BatchRunTest, CurrentFileTakesThePreviewOnlyWhenProvable) {
    const auto items = Items({Source("a.jpg", kRed), Source("b.jpg", kGreen)});
    struct Case {
        const char* name;
        bool currentOnly;
        bool pending;
        std::uint32_t a, b;
    };
    // Magenta occurs in neither source, so finding it in b.jpg proves that the preview's picture
    // was written. Green there means the file was loaded from disk, and 0 for a.jpg means it was
    // left out because only the current row ran.
    const Case cases[] = {
        {"current only, settled preview", true, false, 0, kMagenta},
        {"current only, preview pending", true, true, 0, kGreen},
        {"all files, settled preview", false, false, kRed, kMagenta},
        {"all files, preview pending", false, true, kRed, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home.Path("out"));
        BatchPreview preview = MakePreview(items[1].path, kMagenta);
        preview.pending = c.pending;
        // Worked out before the call below, which moves the preview away.
        const int previewIndex = FindPreviewIndex(items, 1, preview);

        Run(items, c.currentOnly, 1, previewIndex, std::move(preview));

        EXPECT_EQ(FileExists(Out("a.jpg")), c.a != 0);
        if (c.a) {
            EXPECT_TRUE(Near(CentreColour(Out("a.jpg")), c.a));
        }
        EXPECT_TRUE(Near(CentreColour(Out("b.jpg")), c.b));
    }
}

// Cancel while a step of the first photo runs: nothing of it is written, nor of any later photo, and no
// temporary file is left behind.
TEST_F(BatchRunTest, CancelDuringAFileWritesNothingOfIt) {
    // A strength other than zero makes the run enter the StrengthA step, where RecordingOperations
    // raises its flag and waits.
    record.m_strengthA = 1;
    // Cancel comes only once that step has begun, so the run is interrupted inside the first file
    // and not before it.
    host.cancelWhen = [this] { return operations.entered.load(); };
    const auto items = Items({Source("a.jpg", kRed), Source("b.jpg", kGreen)});

    const BatchRunResult result = Run(items);

    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.written, 0);
    // A file broken off in the middle does not count as reached.
    EXPECT_EQ(result.reached, 0);
    // An empty list covers both a folder that was never made and one from which everything was
    // removed. Temporary files would be listed as well.
    EXPECT_TRUE(Entries(home.Path("out")).empty());
    EXPECT_TRUE(host.messages.empty());
}

// A JPEG shrunk by the record is decoded at a reduced scale, and the result has the size planned on the
// full picture, also turned, and the pixels of a full decode's result within a small tolerance.
TEST_F(BatchRunTest, ReducedDecodeGivesTheFullDecodesResult) {
    const std::string source = home.Path("in/large.jpg");
    fs::create_directories(home.Path("in"));
    {
        CImageBuffer picture(1200, 800);
        // Red rises from left to right and green from top to bottom, so each area has its own
        // colour. A shifted, mirrored or wrongly turned result shows up as a channel difference,
        // which a flat picture would hide.
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 1200; ++x)
                picture.SetPixel(x, y,
                                 0xFF000000u | std::uint32_t(x * 255 / 1200) << 16 |
                                     std::uint32_t(y * 255 / 800) << 8 | 0x40);
        ASSERT_TRUE(picture.SaveToFile(source, 0, 95));
    }
    // The long side goes from 1200 to 200, a sixth, and the short one from 800 to 133.3, rounded
    // to 133. With one quarter turn the result is 133 by 200.
    record.m_resizeMode = kResizeLongSide;
    record.m_longSide = 200;
    settings.naming.extensionMode = 2;  // PNG: no encoding loss in the comparison
    for (const int turns : {0, 1}) {
        SCOPED_TRACE(turns);
        std::vector<CBatchFileItem> items = Items({source});
        items[0].quarterTurns = turns;
        // Indexed by the bool of the loop below: results[1] comes from the reduced decode and
        // results[0] from the full one.
        CImageBuffer results[2];
        for (const bool reduced : {true, false}) {
            fs::remove_all(home.Path("out"));
            reducedDecode = reduced;
            ASSERT_EQ(Run(items).written, 1);
            // The picture must reach the resize narrower than the full photo exactly when the
            // reduced decode is on. The limit is 800 after a quarter turn, because the sides are
            // already swapped by then.
            EXPECT_EQ(operations.resizedFromWidth.load() < (turns ? 800 : 1200), reduced);
            // A second sign of which path was taken: the resize after a reduced decode is called
            // with fit mode 1, the one after a full decode with 0.
            EXPECT_EQ(operations.resizeFitMode.load(), reduced ? 1 : 0);
            ASSERT_TRUE(results[reduced].LoadFromFile(Out("large.png"), nullptr, 1));
        }
        EXPECT_EQ(results[1].GetWidth(), turns ? 133 : 200);
        EXPECT_EQ(results[1].GetHeight(), turns ? 200 : 133);
        // ASSERT, because the loop below reads the same coordinates from both pictures and needs
        // them to be equal in size.
        ASSERT_EQ(results[0].GetWidth(), results[1].GetWidth());
        ASSERT_EQ(results[0].GetHeight(), results[1].GetHeight());
        // The largest difference in any colour channel of any pixel. A maximum, unlike an average,
        // also catches a fault confined to a single edge row or column.
        int worst = 0;
        for (int y = 0; y < results[0].GetHeight(); ++y)
            for (int x = 0; x < results[0].GetWidth(); ++x)
                for (int shift = 0; shift < 24; shift += 8)
                    worst = std::max(worst, std::abs(int((results[0].GetPixel(x, y) >> shift) & 0xFF) -
                                                     int((results[1].GetPixel(x, y) >> shift) & 0xFF)));
        EXPECT_LE(worst, 3);
    }
}

// An enabled picture object is drawn over every output; a disabled one over none.
TEST_F(BatchRunTest, EnabledSlotObjectsAreDrawnOverTheOutput) {
    const std::string source = Source("a.jpg", kRed);
    // Refers into the record itself, so switching the object on or off below takes effect in the
    // next Run without any further setup.
    CPictureObject& object = *record.m_pictureObjects[1];
    CImageBuffer mark(4, 4);
    mark.Fill(kBlue);
    object.SetImage(mark);
    // The 4 by 4 mark is drawn at the photo's full 24 by 16, so it covers the centre pixel that
    // the test reads.
    object.SetSize(24, 16);
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        fs::remove_all(home.Path("out"));
        object.SetEnabled(enabled);

        EXPECT_EQ(Run(Items({source})).written, 1);

        EXPECT_TRUE(Near(CentreColour(Out("a.jpg")), enabled ? kBlue : kRed));
    }
}

// The metadata and resolution written: the source's with the metadata kept, the set resolution when asked,
// neither without them.
TEST_F(BatchRunTest, MetadataAndResolutionFollowTheirOptions) {
    const std::string source = home.Path("in/a.jpg");
    auto codec = CreateImageCodec();
    // Stored in the source file itself. It differs from the 300 set below, so the output shows
    // which of the two was used.
    codec->SetResolution(200);
    WritePhoto(source, kRed, 24, 16, codec.get());
    {
        auto image = Exiv2::ImageFactory::open(source);
        // Read first, because writeMetadata writes the whole set held in memory: without this,
        // whatever the file already carried would be replaced by the model entry alone.
        image->readMetadata();
        image->exifData()["Exif.Image.Model"] = "Test camera";
        image->writeMetadata();
    }
    struct Case {
        bool keepMetadata, setResolution;
        int dpi;
        const char* model;
    };
    // All four combinations. A set resolution wins over the source's, giving 300 and not 200, and
    // it applies without the metadata too. The model depends on keepMetadata alone, and with both
    // options off the resolution reads as 0.
    for (const Case& c : {Case{true, false, 200, "Test camera"}, Case{true, true, 300, "Test camera"},
                          Case{false, false, 0, ""}, Case{false, true, 300, ""}}) {
        SCOPED_TRACE(std::to_string(c.keepMetadata) + std::to_string(c.setResolution));
        fs::remove_all(home.Path("out"));
        settings.keepMetadata = c.keepMetadata;
        settings.setResolution = c.setResolution;
        // Set in each case, including those with setResolution off, where it must have no effect.
        settings.resolution = 300;

        EXPECT_EQ(Run(Items({source})).written, 1);

        CImageBuffer output;
        CImageLoadOptions options;
        ASSERT_TRUE(output.LoadFromFile(Out("a.jpg"), &options, 1));
        EXPECT_NEAR(options.dpiX, c.dpi, 0.5);
        CImageMetadata metadata;
        metadata.ReadFromFile(Out("a.jpg"));
        EXPECT_EQ(metadata.GetValue("Exif.Image.Model"), c.model);
    }
}

// The quality setting reaches the encoder: a noisy photo takes more bytes at 100 than at 70.
TEST_F(BatchRunTest, JpegQualityReachesTheEncoder) {
    // A lossless source, so both runs encode exactly the same pixels and only the quality differs.
    const std::string source = home.Path("in/noise.png");
    fs::create_directories(home.Path("in"));
    CImageBuffer noise(64, 64);
    std::uint32_t seed = 1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // A fixed seed and unsigned arithmetic, which wraps in a defined way, give the same
            // noise on each run. The shift by 8 drops the low bits, the least random ones of such
            // a generator, and leaves 24 bits for the three channels.
            seed = seed * 1664525u + 1013904223u;
            noise.SetPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    ASSERT_TRUE(noise.SaveToFile(source));
    std::uintmax_t sizes[2] = {};
    for (const int i : {0, 1}) {
        fs::remove_all(home.Path("out"));
        settings.jpegQuality = i ? 100 : 70;
        EXPECT_EQ(Run(Items({source})).written, 1);
        sizes[i] = fs::file_size(Out("noise.jpg"));
    }
    // Asks for more than one and a half times the size, so 10000 bytes at 70 need over 15000 at
    // 100. A mere difference of a few bytes would not pass.
    EXPECT_GT(sizes[1], sizes[0] * 3 / 2);
}

// ---- The page's run: the save options, the progress window, the question and the closing message.

class BatchEditorRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        batchtest::UseProgramFolder();
    }
    // The settings are filled in before the page exists. The page is then created inside a visible
    // main window, which the run is expected to disable and enable again.
    void SetUp() override {
        batchtest::UseTestScreen();
        CAppSettings& settings = *CAppSettings::GetInstance(true);
        settings.BatchSaveChoice2A = 2;
        settings.OutputFolder = home.Path("out");
        settings.BatchSaveChoice5 = 1;
        settings.BatchSaveChoice2B = 0;
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  RECT{20, 20, 1220, 820}, nullptr, 0));
        app.m_pMainWnd = &main;
        page = std::make_unique<CBatchEditorPage>();
        ASSERT_TRUE(page->Create(IDD_BATCH_EDITOR, &main));
        page->MoveWindow(0, 0, 1180, 760, TRUE);
        page->ShowWindow(SW_SHOW);
        page->OnActivate();
        // Works off the messages from creating and showing the windows, so that each test starts
        // with a settled page.
        wintest::RunUntilIdle();
    }
    // Goes from the inside out: the hook, the page's window, the page object, then the main
    // window, which the application must no longer point to when it is destroyed. Messages still
    // waiting are handled while the singletons exist; those go last.
    void TearDown() override {
        ClearModalHook();
        if (page->GetSafeHwnd())
            page->DestroyWindow();
        page.reset();
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        wintest::RunUntilIdle();
        ClearScreensForTesting();
        CSingletonRegistry::DestroyAll();
    }
    std::string Source(const std::string& name, std::uint32_t argb) {
        const std::string path = home.Path("in/" + name);
        WritePhoto(path, argb);
        return path;
    }

    TempHome home;
    CWinApp app;
    CWnd main;
    std::unique_ptr<CBatchEditorPage> page;
    std::vector<std::string> messages;
};

// Save options accepted, one existing output replaced through the question's Yes while the main window is
// disabled and the progress window up, then the finished message and everything enabled again.
TEST_F(BatchEditorRunTest, RunsEveryFileThroughTheDialogs) {
    page->AddFiles({Source("a.jpg", kRed), Source("b.jpg", kGreen)});
    // Only b.jpg exists beforehand, so a.jpg is written without a question and the one question
    // belongs to the second file.
    WritePhoto(home.Path("out/b.jpg"), kGrey);
    // Starts as false and is set only inside the question, so the test also fails if no question
    // appears.
    bool askedWhileRunning = false;
    // Installed before RunBatch, which does not return until its dialogs are closed. Message boxes
    // are recorded and accepted, the save options are accepted, and the overwrite question is
    // worked through its own controls.
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::MessageBox) {
            messages.push_back(request.text);
            return ModalAnswer::Answer(IDOK);
        }
        if (dynamic_cast<CBatchSaveOptionsDlg*>(request.window))
            return ModalAnswer::Answer(IDOK);
        if (auto* question = dynamic_cast<CMessageDlg*>(request.window)) {
            // Runs while the question is open, the only time its checks make sense: once RunBatch
            // has returned, the main window is enabled again. The question pointer is captured by
            // value because it is a local of the hook call; the rest lives in the test.
            return ModalAnswer::Driven([&, question] {
                askedWhileRunning = page->IsRunActive() && !main.IsWindowEnabled() &&
                                    question->GetDlgItem(CMessageDlg::kTextId) != nullptr;
                // The progress window shows the file asked about: its name, its new name, its place.
                CBatchProgressDlg* progress = nullptr;
                // The hook is handed only the question, so the progress window has to be searched
                // for by type among the top-level windows.
                for (CWnd* window : GetTopLevelWindows()) {
                    if (auto* found = dynamic_cast<CBatchProgressDlg*>(window))
                        progress = found;
                }
                if (progress) {
                    EXPECT_EQ(GetWindowTextStr(&progress->firstLine), "b.jpg");
                    EXPECT_EQ(GetWindowTextStr(&progress->thirdLine), FormatFileCounterText(2, 2));
                    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
                    fs::create_directories(shots);
                    wintest::GrabToPng(progress, shots + "/batch-run-progress.png");
                } else {
                    ADD_FAILURE() << "no progress window";
                }
                EXPECT_EQ(question->text, "b.jpg");
                // Presses the real button instead of returning an answer, so the dialog's own
                // handling of Yes is tested too.
                wintest::Click(question->GetDlgItem(IDYES));
            });
        }
        return ModalAnswer::Normal();
    });

    page->RunBatch(false);

    EXPECT_TRUE(askedWhileRunning);
    EXPECT_TRUE(Near(CentreColour(home.Path("out/a.jpg")), kRed));
    EXPECT_TRUE(Near(CentreColour(home.Path("out/b.jpg")), kGreen));
    EXPECT_EQ(messages, std::vector<std::string>{"The batch is finished: 2 saved, 0 skipped, 0 not saved."});
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_FALSE(page->IsRunActive());
}

// A preview scheduled just before the run never starts while the save options are open (its delay passes
// inside that dialog's loop), and the current file is then processed from its own file.
TEST_F(BatchEditorRunTest, NoPreviewStartsWhileTheRunIsOn) {
    page->AddFiles({Source("a.jpg", kRed)});
    ListSelectItem(&page->m_fileList, 0);
    // Leaves the preview's delay running when RunBatch opens the save options.
    page->SchedulePreview();
    // Starts as true so that the test fails if the options dialog never opens and the check in it
    // is not made.
    bool previewStarted = true;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::MessageBox) {
            messages.push_back(request.text);
            return ModalAnswer::Answer(IDOK);
        }
        if (auto* options = dynamic_cast<CBatchSaveOptionsDlg*>(request.window)) {
            return ModalAnswer::Driven([&, options] {
                // Keeps the dialog's message loop going 300 ms beyond the delay, long enough for a
                // preview that was not held back to start.
                wintest::RunFor(CBatchEditorPage::kPreviewDelay + 300);
                // Checked before the dialog closes. Either sign, the computing flag or a worker
                // thread, counts as a started preview.
                previewStarted = page->IsPreviewComputing() || page->m_previewWorker.HasThread();
                options->EndDialog(IDOK);
            });
        }
        return ModalAnswer::Normal();
    });

    page->RunBatch(false);

    EXPECT_FALSE(previewStarted);
    EXPECT_TRUE(Near(CentreColour(home.Path("out/a.jpg")), kRed));
    EXPECT_EQ(messages.size(), 1u);
}

// Cancel in the save options: nothing runs and the page is usable again.
TEST_F(BatchEditorRunTest, CancelledSaveOptionsRunNothing) {
    page->AddFiles({Source("a.jpg", kRed)});
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (dynamic_cast<CBatchSaveOptionsDlg*>(request.window))
            return ModalAnswer::Answer(IDCANCEL);
        // Any other dialog or message box, the finished message included, is a failure here. It is
        // still answered, so that the test ends instead of waiting.
        ADD_FAILURE() << "nothing else may ask";
        return ModalAnswer::Answer(IDCANCEL);
    });

    page->RunBatch(false);

    // The output folder does not even exist, so nothing was prepared before the options were
    // accepted.
    EXPECT_FALSE(fs::exists(home.Path("out")));
    EXPECT_FALSE(page->IsRunActive());
    EXPECT_TRUE(main.IsWindowEnabled());
}

}  // namespace
