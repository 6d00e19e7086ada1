// CPrintPage: the commands of the buttons, menus and keys, and printing.
#include <algorithm>

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/PhotoOpenDlg.h"
#include "controls/PopupMenuBuilder.h"
#include "editor/BackgroundMenu.h"
#include "imaging/ImageBuffer.h"
#include "layout/PrintDialogs.h"
#include "layout/PrintPage.h"
#include "platform/window/Application.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"

// Carries out what the buttons, menus and keys ask for, with RunCommand turning a control or
// command id into a call. Deleting and moving read the selected indices once and apply them to
// both the strip and the canvas, since item i has to stay the same photo in both. A change is
// followed by UpdateControls, so that buttons and texts match the new state, and the focus usually
// goes back to the canvas. The photo and copy menus resolve their own item numbers, which overlap
// with RunCommand's ids. Printing asks for a page range, then hands the canvas the page's own
// printer.
const struct PrintShellFunctions& GetPrintShellFunctions();

namespace {

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The menu items that run a picture command on the selection.
struct ItemCommand {
    int item;
    const char* command;
};
// Delete, the two moves and copy have no row here, because ShowPhotoMenu handles them itself; a
// new picture command needs a row here and a menu item with the same number.
const ItemCommand kItemCommands[] = {
    {CPrintPage::kPhotoReset, CPrintCanvas::kCommandReset},
    {CPrintPage::kPhotoTone101, CPrintCanvas::kCommandTone101},
    {CPrintPage::kPhotoTone102, CPrintCanvas::kCommandTone102},
    {CPrintPage::kPhotoTone103, CPrintCanvas::kCommandTone103},
    {CPrintPage::kPhotoAdjust3, CPrintCanvas::kCommandAdjust3},
    {CPrintPage::kPhotoAdjust4, CPrintCanvas::kCommandAdjust4},
    {CPrintPage::kPhotoAdjust2, CPrintCanvas::kCommandAdjust2},
};

// The PDF file a job without a printer writes, chosen by the user; empty after Cancel.
std::string AskPdfPath(CWnd* owner) {
    // This is the same starting folder that AddPhotosWithDialog gives to the photo dialog.
    const std::string start = JoinPath(CAppSettings::GetInstance(true)->GetPrintFolder(), "photos.pdf");
    CFileDialog dialog(FALSE, "pdf", start.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       Text("Print.PdfFilter").c_str(), owner);
    if (dialog.DoModal() != IDOK)
        return {};
    std::string path = dialog.GetPathName();
    // The extension is compared in lower case, with and without its dot, so either form from
    // GetFileExt counts. Plan.PDF stays as it is, while plan.txt becomes plan.txt.pdf: the suffix
    // is added and nothing is cut off.
    if (MakeLower(GetFileExt(path)) != "pdf" && MakeLower(GetFileExt(path)) != ".pdf")
        path += ".pdf";
    return path;
}

}  // namespace

void CPrintPage::OnCommandClicked(UINT id) {
    RunCommand(id);
}

// Gives the indices 0 to count - 1 in canvas order, which are valid for the strip too. An empty
// canvas gives an empty list, and ApplyCommand then runs no picture command.
std::vector<int> CPrintPage::AllItems() const {
    std::vector<int> all(static_cast<std::size_t>(m_canvas.GetItemCount()));
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
        all[i] = i;
    return all;
}

void CPrintPage::RunCommand(UINT id) {
    // Cases that break reach the shared refresh and focus change at the end. Cases that return
    // skip them, such as Delete, whose method already does both. An id without a case changes
    // nothing.
    switch (id) {
        case kAddPhotosCommand:
            AddPhotosWithDialog();
            return;
        case kPasteCommand:
            PasteWithDialog();
            return;
        case kCopyCommand:
            CopySelected();
            return;
        case kMoveUpCommand:
        case kMoveDownCommand:
            MoveSelection(id == kMoveUpCommand, false);
            return;
        case kPrintDeleteId:
            DeleteSelected();
            return;
        case kPrintRemoveAllId:
            RemoveAll();
            return;
        case kPrintTone101Id:
            ApplyCommand(AllItems(), CPrintCanvas::kCommandTone101);
            return;
        case kPrintTone102Id:
            ApplyCommand(AllItems(), CPrintCanvas::kCommandTone102);
            return;
        case kPrintResetAllId:
            ApplyCommand(AllItems(), CPrintCanvas::kCommandReset);
            return;
        case kPrintFactorResetId:
            m_canvas.SetPhotoFactor(1.0f);
            // Setting the slider from code does not pass through OnHScroll, so the canvas, the
            // thumb and the texts are brought to 1.0 one by one.
            m_factorSlider.SetPos(PrintPositionFromFactor(1.0f));
            UpdateControls();
            return;
        case kPrintPreviousId:
            // Pages count from 0, so on the first page this does nothing.
            if (m_canvas.GetCurrentPage() > 0)
                m_canvas.SetCurrentPage(m_canvas.GetCurrentPage() - 1);
            break;
        case kPrintNextId:
            // With three pages the last index is 2: from 1 the test 2 < 3 lets the page advance,
            // from 2 it stops.
            if (m_canvas.GetCurrentPage() + 1 < m_canvas.GetPageCount())
                m_canvas.SetCurrentPage(m_canvas.GetCurrentPage() + 1);
            break;
        case kPrintSetupId:
            RunPrinterSetup();
            break;
        case kPrintPrintId:
            Print();
            break;
        case kPrintAddMenuId:
            ShowAddMenu();
            return;
        case kPrintCopyMenuId:
            ShowCopyMenu();
            return;
        case kPrintTextureId:
            ShowBackgroundMenu();
            return;
        case kPrintWebId:
            if (GetPrintShellFunctions().openRegionalWebPage)
                GetPrintShellFunctions().openRegionalWebPage();
            return;
        default:
            return;
    }
    UpdateControls();
    m_canvas.SetFocus();
}

// ---- Adding and removing ------------------------------------------------------------------------------

void CPrintPage::AddPhotosWithDialog() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    std::string folder;
    const std::vector<std::string> paths =
        RunPagePhotoOpenDlg(this, m_panel, settings->GetPrintFolder(), folder);
    if (!paths.empty()) {
        // The number is asked once and applies to all the chosen files; Cancel here adds none of
        // them.
        CNumberDlg times(nullptr);
        if (times.DoModal() == IDOK)
            AddFilesTimes(paths, times.GetNumber());
    }
    // The folder is remembered even when the number dialog was cancelled. An empty folder leaves
    // the stored one alone.
    if (!folder.empty())
        settings->PrintFolder = folder;
    UpdateControls();
    m_canvas.SetFocus();
}

void CPrintPage::PasteWithDialog() {
    CNumberDlg times(nullptr);
    if (times.DoModal() == IDOK)
        PasteTimes(times.GetNumber());
}

void CPrintPage::CopySelected() {
    // Only the first selected photo goes to the clipboard, however many are selected; a negative
    // index means that there is no selection.
    const int first = m_strip.GetFirstSelected();
    if (first >= 0)
        m_canvas.CopyItemToClipboard(first);
    UpdateControls();
    m_canvas.SetFocus();
}

void CPrintPage::DeleteSelected() {
    // The indices are read before anything is removed and used for both lists. Reading the
    // selection again after the strip has shrunk could name other photos, and strip and canvas
    // would no longer match.
    const std::vector<int> selection = StripSelection();
    if (!selection.empty()) {
        m_stripModel.RemoveItems(selection);
        m_canvas.RemoveItems(selection);
        SyncSelection();
    }
    UpdateControls();
    m_canvas.SetFocus();
}

void CPrintPage::RemoveAll() {
    // An empty strip skips the question. No and Cancel both leave the photos in place.
    if (m_stripModel.GetCount() > 0 &&
        AfxMessageBox(Text("Print.AskRemoveAll"), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES) {
        m_stripModel.RemoveAll();
        m_canvas.Clear();
    }
    UpdateControls();
    m_canvas.SetFocus();
}

// The strip moves first; the canvas follows only when the strip could move.
void CPrintPage::MoveSelection(bool up, bool fromKey) {
    {
        CWaitCursor wait;
        // The positions are taken before the strip moves, because the canvas is still in the old
        // order and needs the old indices. Photos at 2 and 3 that move up are therefore passed to
        // the canvas as 2 and 3, not as their new places 1 and 2.
        const std::vector<int> before = StripSelection();
        if (!before.empty() && (up ? m_strip.MoveSelectionUp() : m_strip.MoveSelectionDown())) {
            if (up)
                m_canvas.MoveItemsUp(before);
            else
                m_canvas.MoveItemsDown(before);
            SyncSelection();
        }
    }
    UpdateControls();
    // A move made by key leaves the focus in the strip, so the next key press goes there again.
    if (fromKey)
        m_strip.SetFocus();
    else
        m_canvas.SetFocus();
}

// A picture command on photos: the main window stays disabled while it runs, and the strip's thumbnails
// show the changed pictures.
void CPrintPage::ApplyCommand(const std::vector<int>& indices, const char* command) {
    if (!indices.empty()) {
        CWaitCursor wait;
        CWnd* main = AfxGetMainWnd();
        if (main)
            main->EnableWindow(FALSE);
        m_canvas.ApplyToItems(indices, command);
        if (main)
            main->EnableWindow(TRUE);
        // This needs the changed pictures, so it comes after the canvas has run the command, and
        // only the given indices are refreshed.
        RefreshStripThumbnails(indices);
        m_strip.Redraw();
    }
    UpdateControls();
    m_canvas.SetFocus();
}

// ---- Printer and printing -----------------------------------------------------------------------------

void CPrintPage::RunPrinterSetup() {
    // The canvas takes the printable area in millimetres and in printer pixels together, so its
    // sheet follows the new printer or paper. When the set-up returns false, the old metrics stay.
    if (m_printer.RunPrinterSetup(nullptr))
        m_canvas.SetPageMetrics(m_printer.GetPrintableWidthMM(), m_printer.GetPrintableHeightMM(),
                                m_printer.GetPrintableWidthPx(), m_printer.GetPrintableHeightPx());
}

void CPrintPage::Print() {
    if (m_canvas.GetItemCount() == 0)
        return;
    const int count = m_canvas.GetPageCount();
    CPrintRangeDlg range(count, nullptr);
    if (range.DoModal() != IDOK)
        return;
    int first = 0;
    int last = 0;
    // The current page is passed in so that the dialog can work out its range from it; first and
    // last come back through the references.
    range.GetPages(m_canvas.GetCurrentPage(), first, last);
    if (m_printer.HasPrinter() && m_printer.IsPdfOnly()) {
        const std::string path = AskPdfPath(this);
        if (path.empty())
            return;
        // The folder is stored only after the job succeeded. It is the same setting that
        // AddPhotosWithDialog writes, so the two dialogs share their folder.
        if (m_canvas.Print(m_printer, first, last, range.copies, path))
            CAppSettings::GetInstance(true)->PrintFolder = GetFolderPart(path);
        return;
    }
    m_canvas.Print(m_printer, first, last, range.copies);
}

// ---- Menus --------------------------------------------------------------------------------------------

void CPrintPage::ShowAddMenu() {
    CPopupMenuBuilder menu;
    menu.AddItem(kAddPhotosCommand, Text("Print.Menu.AddPhotos") + "...");
    menu.AddItem(kPasteCommand, Text("Print.Menu.Paste"), CImageBuffer::CanPasteFromClipboard());
    const int chosen = menu.TrackBeside(&m_addButton, this, true);
    // The ids of this menu are RunCommand's own, so the choice can be passed on once it is known
    // to be one of the two.
    if (chosen == kAddPhotosCommand || chosen == kPasteCommand)
        RunCommand(static_cast<UINT>(chosen));
}

void CPrintPage::ShowCopyMenu() {
    CPopupMenuBuilder menu;
    // The 1 has meaning only within this menu. RunCommand would take it for kAddPhotosCommand, so
    // the result is compared here.
    menu.AddItem(1, Text("Print.Menu.Copy"), m_strip.GetSelectedCount() > 0);
    if (menu.TrackBeside(&m_copyMenuButton, this, true) == 1)
        CopySelected();
}

void CPrintPage::ShowBackgroundMenu() {
    const CBackgroundMenu menu(m_canvas.GetBackgroundTexture());
    const int chosen = menu.TrackBeside(&m_textureButton, this);
    // Menu ids start at kFirstId and texture indices at 0, hence the subtraction. A smaller result
    // keeps the present texture, and the setting below is then written from that.
    if (chosen >= CBackgroundMenu::kFirstId)
        m_canvas.SetBackgroundTexture(chosen - CBackgroundMenu::kFirstId);
    m_canvas.SetFocus();
    CAppSettings::GetInstance(true)->PrintBackground =
        CBackgroundMenu::SettingFromIndex(m_canvas.GetBackgroundTexture());
}

void CPrintPage::ShowPhotoMenu() {
    const std::vector<int> selection = StripSelection();
    const int count = m_canvas.GetItemCount();
    const bool any = !selection.empty();
    // Reset is offered as soon as one selected photo has a working image; the others in the
    // selection do not prevent it.
    bool anyWorking = false;
    for (int index : selection)
        anyWorking = anyWorking || m_canvas.HasWorkingImage(index);
    CPopupMenuBuilder menu;
    menu.AddItem(kPhotoDelete, Text("Print.Menu.Delete") + "\tDel", any);
    // The two move items look only at the ends of the selection, which must be in ascending order.
    // With five photos and 0 and 1 selected, moving up is off because the front is 0, and moving
    // down is on because 1 + 1 < 5.
    menu.AddItem(kPhotoMoveUp, Text("Print.Menu.MoveUp") + "\tCtrl+Left", any && selection.front() > 0);
    menu.AddItem(kPhotoMoveDown, Text("Print.Menu.MoveDown") + "\tCtrl+Right",
                 any && selection.back() + 1 < count);
    menu.AddItem(kPhotoCopy, Text("Print.Menu.Copy") + "\tCtrl+C", any);
    menu.AddSeparator();
    menu.AddItem(kPhotoReset, Text("Print.Menu.Reset"), anyWorking);
    menu.AddItem(kPhotoTone101, Text("Print.Menu.Tone101"), any);
    menu.AddItem(kPhotoTone102, Text("Print.Menu.Tone102"), any);
    menu.AddItem(kPhotoTone103, Text("Print.Menu.Tone103"), any);
    menu.AddItem(kPhotoAdjust3, Text("Print.Menu.Adjust3"), any);
    menu.AddItem(kPhotoAdjust4, Text("Print.Menu.Adjust4"), any);
    menu.AddItem(kPhotoAdjust2, Text("Print.Menu.Adjust2"), any);
    const int chosen = menu.TrackAtCursor(this, true);
    // These numbers must not go through RunCommand: kPhotoDelete is 1 and kPhotoMoveUp is 2, which
    // there mean adding photos and pasting.
    switch (chosen) {
        case kPhotoDelete:
            DeleteSelected();
            return;
        case kPhotoMoveUp:
        case kPhotoMoveDown:
            MoveSelection(chosen == kPhotoMoveUp, false);
            return;
        case kPhotoCopy:
            CopySelected();
            return;
        default:
            // A result without a row, such as a menu closed without a choice, matches nothing and
            // runs no command.
            for (const ItemCommand& row : kItemCommands)
                if (row.item == chosen)
                    ApplyCommand(selection, row.command);
            return;
    }
}
