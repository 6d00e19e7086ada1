// The file-type dialog in a private home: registered groups show checked and disabled, OK registers the
// checked groups (those again too) and tells the desktop once, Cancel and an empty choice write nothing.
#include "shell/FileTypesDlg.h"

#include "services/FileTypeWriter.h"
#include "tests/shell/ShellDialogFixture.h"

namespace {

class FileTypesDlgTest : public ShellDialogTest {};

TEST_F(FileTypesDlgTest, ARegisteredGroupIsCheckedAndDisabledAndRegisteredAgainOnOk) {
    CFileTypeWriter writer;
    ASSERT_TRUE(writer.Register("png", "/opt/old/orvenly", CFileTypesDlg::kEntryId, 4));

    CFileTypesDlg dialog(nullptr);
    std::vector<std::pair<bool, bool>> boxes;  // checked, enabled
    EXPECT_EQ(RunDialog(dialog,
                        [&](CDialog& d) {
                            SaveScreenshot(d, "file-types-dialog");
                            for (int id : {CFileTypesDlg::IDC_JPEG_GROUP, CFileTypesDlg::IDC_GROUP_2,
                                           CFileTypesDlg::IDC_GIF_GROUP, CFileTypesDlg::IDC_GROUP_4})
                                boxes.emplace_back(Checked(d, id), Item(d, id)->IsWindowEnabled() != FALSE);
                            wintest::Click(Item(d, CFileTypesDlg::IDC_JPEG_GROUP));
                            wintest::Click(Item(d, CFileTypesDlg::IDC_GIF_GROUP));
                            wintest::Click(Item(d, IDOK));
                        }),
              IDOK);
    EXPECT_EQ(boxes, (std::vector<std::pair<bool, bool>>{
                         {false, true}, {false, true}, {false, true}, {true, false}}));

    for (const char* ext : {"jpg", "jpeg", "jpe", "gif", "png"})
        EXPECT_TRUE(CFileTypeWriter::IsRegistered(ext, CFileTypesDlg::kEntryId)) << ext;
    EXPECT_FALSE(CFileTypeWriter::IsRegistered("bmp", CFileTypesDlg::kEntryId));
    // Registered again: the entry now starts the running program.
    std::string entry;
    ASSERT_TRUE(
        platform::ReadWholeFile(CFileTypeWriter::DesktopEntryPath(CFileTypesDlg::kEntryId), &entry, 65536));
    EXPECT_EQ(entry.find("/opt/old/orvenly"), std::string::npos);
    // The entry has the program folder's icon and the translated texts.
    EXPECT_NE(entry.find("Icon=" + std::string(ORVENLY_BIN_DIR) + "/icons/orvenly-256.png\n"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find("Comment=View, edit, lay out and print your photos\n"), std::string::npos) << entry;
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].front(), "update-desktop-database");
}

TEST_F(FileTypesDlgTest, CancelOrNoChoiceWritesNothing) {
    for (UINT button : {IDCANCEL, IDOK}) {
        CFileTypesDlg dialog(nullptr);
        RunDialog(dialog, [&](CDialog& d) {
            if (button == IDCANCEL)
                wintest::Click(Item(d, CFileTypesDlg::IDC_GROUP_2));
            wintest::Click(Item(d, static_cast<int>(button)));
        });
    }
    EXPECT_FALSE(platform::PathExists(CFileTypeWriter::MimeAppsPath()));
    EXPECT_FALSE(platform::PathExists(CFileTypeWriter::DesktopEntryPath(CFileTypesDlg::kEntryId)));
    EXPECT_TRUE(ran.empty());
}

}  // namespace
