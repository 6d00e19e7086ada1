// The file operations' questions asked as message boxes with the shared controls' texts.
#include "common/FileQuestions.h"
#include "common/Files.h"

#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "services/ControlTextTable.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Drives copy and delete operations whose questions appear as message boxes, and checks both the
// box and what the pressed button does to the files. The fixture installs the question handler for
// each test; a ScopedModalHook then stands in for the user, recording the request and answering
// with a button's result. Afterwards the files in a temporary home are read back to see whether
// the answer was obeyed. Handler, hook and text table are shared state, so the tests undo what
// they change.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FileQuestionsTest : public ::testing::Test {
protected:
    void SetUp() override { InstallFileQuestionHandler(); }
    void TearDown() override {
        // The handler and the hook are set through free functions and outlive the fixture, so both
        // are removed before another test runs.
        SetFileQuestionHandler(nullptr);
        ClearModalHook();
    }
};

TEST_F(FileQuestionsTest, ReplaceAsksWithFourButtons) {
    struct Case {
        const char* name;
        // An index into the box's button list, whose order the texts check below fixes: 0 is Yes,
        // 1 Yes to All, 2 No and 3 Cancel.
        int button;  // the pressed button, by its text's key
        bool result;
        const char* a;
        const char* b;
        // Both files clash, so Yes and No are asked twice; Yes to All settles b.jpg as well, and
        // Cancel ends the copy at a.jpg.
        int asked;
    };
    const Case cases[] = {
        {"yes", 0, true, "new a", "new b", 2},
        {"yes to all", 1, true, "new a", "new b", 1},
        {"no", 2, true, "old a", "old b", 2},
        {"cancel", 3, false, "old a", "old b", 1},
    };
    for (const Case& c : cases) {
        TempHome home;
        const std::vector<std::string> sources = {home.Write("src/a.jpg", "new a"),
                                                  home.Write("src/b.jpg", "new b")};
        home.Write("dst/a.jpg", "old a");
        home.Write("dst/b.jpg", "old b");
        int asked = 0;
        std::vector<std::string> texts;
        std::vector<ModalRequest> seen;
        ScopedModalHook hook([&](const ModalRequest& r) {
            ++asked;
            seen.push_back(r);
            // The cast from the untyped object is unchecked, so it must name exactly the type that
            // the message box passes.
            const auto& buttons = *static_cast<const std::vector<MessageBoxButton>*>(r.object);
            // Cleared for each question, so after two boxes the list still holds four texts and
            // not eight.
            texts.clear();
            for (const MessageBoxButton& b : buttons)
                texts.push_back(b.text);
            return ModalAnswer::Answer(buttons[static_cast<size_t>(c.button)].result);
        });
        // Declining a replacement still counts as success; of the four buttons, Cancel alone makes
        // the copy return false.
        EXPECT_EQ(CopyFilesTo(sources, home.Path("dst"), nullptr), c.result) << c.name;
        EXPECT_EQ(Read(home.Path("dst/a.jpg")), c.a) << c.name;
        EXPECT_EQ(Read(home.Path("dst/b.jpg")), c.b) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(texts, (std::vector<std::string>{"&Yes", "Yes to &All", "&No", "Cancel"}));
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].caption, "Replace File");
        EXPECT_EQ(seen[0].text,
                  "This file already exists. Do you want to replace it?\n\n" + home.Path("dst/a.jpg"));
    }
}

TEST_F(FileQuestionsTest, TrashAsksYesOrNoInTheTranslatedTexts) {
    // Two texts are translated and Yes is left alone, which shows that each text is looked up
    // separately.
    CControlTextTable::GetInstance(true)->SetText("FileOp.ConfirmTrash", "In den Papierkorb?");
    CControlTextTable::GetInstance(true)->SetText("FileOp.No", "&Nein");
    for (const bool yes : {true, false}) {
        TempHome home;
        const std::string file = home.Write("a.jpg", "a");
        std::vector<std::string> texts;
        std::string text;
        ScopedModalHook hook([&](const ModalRequest& r) {
            text = r.text;
            for (const MessageBoxButton& b : *static_cast<const std::vector<MessageBoxButton>*>(r.object))
                texts.push_back(b.text);
            return ModalAnswer::Answer(yes ? IDYES : IDNO);
        });
        DeleteToRecycleBin(file, nullptr);
        // The stream opens just when the file is still in its place, so this must be true after No
        // and false after Yes.
        EXPECT_EQ(std::ifstream(file).good(), !yes);
        // The texts are not cleared between questions here, so two entries also prove that a
        // single box was shown.
        EXPECT_EQ(texts, (std::vector<std::string>{"&Yes", "&Nein"}));
        EXPECT_EQ(text, "In den Papierkorb?\n\n" + file);
    }
    // Puts the English texts back, because the table is shared with the other tests.
    CControlTextTable::GetInstance(true)->SetText("FileOp.ConfirmTrash",
                                                  "Do you want to move these items to the trash?");
    CControlTextTable::GetInstance(true)->SetText("FileOp.No", "&No");
}

}  // namespace
