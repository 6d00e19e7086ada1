// The in-place turns that the thumbnail menu and the viewer's buttons run: a JPEG that cannot be turned
// without loss asks before its edge is trimmed, and nothing is written when the user declines.
#include "controls/ImageFileCommands.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ControlsTestSupport.h"
#include "controls/ThumbnailView.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/MessageBox.h"
#include "services/ControlTextTable.h"
#include "tests/support/TempHome.h"

namespace {

// Reads the raw bytes, so that files can be compared exactly. A file that cannot be opened gives
// an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ImageFileCommandsTest : public ControlTest {
protected:
    void SetUp() override {
        // The question is looked up in the text table, so its defaults have to be there before a
        // command runs.
        CThumbnailView::RegisterDefaultTexts();
        // Answers message boxes in place of a user and keeps their text. `answer` is read when a
        // box opens, so a test can change it between commands; other modal windows get the normal
        // answer.
        hook = std::make_unique<ScopedModalHook>([this](const ModalRequest& r) {
            if (r.kind != ModalKind::MessageBox)
                return ModalAnswer::Normal();
            questions.push_back(r.text);
            return ModalAnswer::Answer(answer);
        });
    }
    void TearDown() override {
        // The hook refers to this fixture, so it is taken away before the rest is torn down.
        hook.reset();
        ControlTest::TearDown();
    }
    std::string WriteJpeg(const std::string& name, int width, int height) {
        const std::string path = home.root + "/" + name;
        CImageBuffer image(width, height);
        image.Fill(0xFF3060A0);
        EXPECT_TRUE(image.SaveToFile(path, 0, 95, nullptr));
        return path;
    }

    TempHome home;
    std::vector<std::string> questions;
    // Declining is the default, so a test that does not expect a question never agrees to a trim
    // by accident.
    INT_PTR answer = IDCANCEL;
    // Declared last and so destroyed first, before the members its callback uses.
    std::unique_ptr<ScopedModalHook> hook;
};

}  // namespace

TEST_F(ImageFileCommandsTest, PartialEdgeBlocksAreTrimmedOnlyWhenTheUserAgrees) {
    // Quality 95 is 4:4:4, blocks of 8: 61 x 45 has partial blocks on both edges, 64 x 48 none.
    struct Case {
        const char* name;
        int width, height;
        INT_PTR answer;
        bool asked;
        // A right turn makes the bottom edge the left one, where a partial block cannot stay: 45
        // is cut to 40 and becomes the width. The right edge becomes the bottom one, where a
        // partial block is allowed, so 61 survives as the height.
        int wantWidth, wantHeight;  // after a right turn; 0: the file unchanged
    } cases[] = {
        {"whole blocks", 64, 48, IDCANCEL, false, 48, 64},
        {"partial blocks, declined", 61, 45, IDCANCEL, true, 0, 0},
        {"partial blocks, trimmed", 61, 45, IDYES, true, 40, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteJpeg("photo.jpg", c.width, c.height);
        const std::string before = ReadAll(path);
        questions.clear();
        answer = c.answer;
        // Declining is not a failure: the command returns true in that case as well, so the file
        // has to be compared to see whether it was turned.
        EXPECT_TRUE(ApplyImageFileCommand(path, kRotateRightCode, 0));
        ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_NE(questions[0].find("photo.jpg"), std::string::npos) << questions[0];
        }
        if (c.wantWidth == 0) {
            // Compares bytes and not pixels, so even a rewrite with the same picture would be
            // noticed.
            EXPECT_EQ(ReadAll(path), before);
            continue;
        }
        CImageBuffer turned;
        ASSERT_TRUE(turned.LoadFromFile(path, nullptr, 1));
        EXPECT_EQ(turned.GetWidth(), c.wantWidth);
        EXPECT_EQ(turned.GetHeight(), c.wantHeight);
    }
    // The text comes from the table.
    EXPECT_NE(CControlTextTable::GetInstance(true)->GetText("ThumbView.AskTrimEdge").find("%s"),
              std::string::npos);
}

TEST_F(ImageFileCommandsTest, AFileThatCannotBeReadFailsAndStaysAsItWas) {
    const std::string path = home.root + "/bad.jpg";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command reads it.
    std::ofstream(path, std::ios::binary) << "not a picture";
    EXPECT_FALSE(ApplyImageFileCommand(path, kFlipHorizontalCode, 0));
    EXPECT_FALSE(ProcessImageFileInPlace(path, 0));
    EXPECT_EQ(ReadAll(path), "not a picture");
    // The failure is told by the return value alone; no message box is opened.
    EXPECT_TRUE(questions.empty());
}
