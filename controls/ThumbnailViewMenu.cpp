// CThumbnailView: the context menu, its texts, and the commands it runs on the chosen items.
#include "controls/ThumbnailView.h"

#include "common/Text.h"
#include "controls/ImageFileCommands.h"
#include "controls/PopupMenuBuilder.h"
#include "platform/window/MessageBox.h"
#include "services/ControlTextTable.h"

#include <iterator>

namespace {

// The control text keys of the menu, its questions and its messages, with their built-in texts.
struct DefaultText {
    const char* key;
    // Used only where the text table holds nothing under the key, so a text set earlier wins.
    const char* text;
};
// A key must match the string passed to Text() or AskYes() letter for letter; the compiler cannot
// check it. A new menu item needs its entry here to have a built-in text.
constexpr DefaultText kDefaultTexts[] = {
    {"ThumbView.Open", "Open in Editor"},
    {"ThumbView.ViewFromHere", "View from This Picture"},
    {"ThumbView.ViewAll", "View All"},
    {"ThumbView.CopyImage", "Copy Picture"},
    {"ThumbView.Wallpaper", "Set as Desktop Background"},
    {"ThumbView.WallpaperFit", "Fit to Screen"},
    {"ThumbView.WallpaperCentre", "Centred"},
    {"ThumbView.WallpaperTile", "Tiled"},
    {"ThumbView.WallpaperStretch", "Stretched"},
    {"ThumbView.RotateLeft", "Rotate Left"},
    {"ThumbView.RotateRight", "Rotate Right"},
    {"ThumbView.Rotate180", "Turn Upside Down"},
    {"ThumbView.FlipHorizontal", "Flip Horizontally"},
    {"ThumbView.FlipVertical", "Flip Vertically"},
    {"ThumbView.Trash", "Move to Trash"},
    {"ThumbView.AutoRotate", "Rotate as the Camera Recorded"},
    {"ThumbView.Rename", "Rename"},
    {"ThumbView.AskAutoRotate",
     "Turn the selected photos upright as their cameras recorded? The files are changed in place."},
    {"ThumbView.AskWallpaper", "Make this picture the desktop background?"},
    {"ThumbView.FileCommandFailed", "These files could not be changed:"},
    {"ThumbView.AutoRotateFailed", "These photos could not be turned:"},
    {"ThumbView.AutoRotateDone", "The photos were turned upright."},
    {"ThumbView.AskTrimEdge",
     "%s cannot be turned without loss: its width or height is not a multiple of the JPEG block size. Turn "
     "it "
     "without loss and trim the partial blocks at its edge (less than one block, usually under 16 pixels)?"},
    {"ThumbView.TrimEdge", "Trim and Turn"},
};

// The shortcut the viewer gives the open command, shown beside it.
constexpr char kOpenSuffix[] = "\tShift+Enter";

// Looked up at each use and not kept, so a text changed in the table shows when the menu is next
// built.
std::string Text(const char* key) {
    return CControlTextTable::GetInstance(true)->GetText(key);
}

// Only Yes counts as consent; No, Cancel and closing the box all give false.
bool AskYes(const char* key) {
    return AfxMessageBox(Text(key), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES;
}

// The wallpaper style of a command (the image service's 0 centred, 1 stretched, 2 tiled).
int WallpaperStyle(int command) {
    // Fit to screen falls under the default too and is told apart by the last argument of
    // SetImageAsWallpaper.
    switch (command) {
        case CThumbnailView::kCmdWallpaperStretch:
            return 1;
        case CThumbnailView::kCmdWallpaperTile:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

void CThumbnailView::RegisterDefaultTexts() {
    CControlTextTable* texts = CControlTextTable::GetInstance(true);
    for (const DefaultText& entry : kDefaultTexts) {
        // An empty text counts as missing. Since texts already present are kept, calling this
        // again does no harm to them.
        if (texts->FindText(entry.key).empty())
            texts->SetText(entry.key, entry.text);
    }
}

// Builds the menu from the view's options, waits for the choice and runs it on the items given
// here, whatever the selection has become by then. An empty list or a missing model shows nothing.
void CThumbnailView::ShowContextMenu(const std::vector<int>& indices, int clickedIndex, CWnd* owner) {
    const std::vector<int> items = indices;
    const int n = static_cast<int>(items.size());
    if (n == 0 || !model)
        return;
    // Commands that make sense for a single picture only are shown but disabled for a group.
    const bool one = n == 1;
    CPopupMenuBuilder menu;
    bool any = false;
    // The open command does nothing but notify, so without a listener it is left out.
    if (listener && menuOpenItem) {
        menu.AddItem(kCmdOpen, Text("ThumbView.Open") + kOpenSuffix, one);
        any = true;
    }
    if (menuFileItems) {
        // Needs the item under the pointer; -1 means the menu was not opened on one.
        menu.AddItem(kCmdViewFromHere, Text("ThumbView.ViewFromHere"), clickedIndex != -1);
        menu.AddItem(kCmdViewAll, Text("ThumbView.ViewAll"), HasItems());
        menu.AddItem(kCmdCopyImage, Text("ThumbView.CopyImage"));
        menu.BeginSubmenu(Text("ThumbView.Wallpaper"), one);
        menu.AddItem(kCmdWallpaperFit, Text("ThumbView.WallpaperFit"), one);
        menu.AddItem(kCmdWallpaperCentre, Text("ThumbView.WallpaperCentre"), one);
        menu.AddItem(kCmdWallpaperStretch, Text("ThumbView.WallpaperStretch"), one);
        menu.AddItem(kCmdWallpaperTile, Text("ThumbView.WallpaperTile"), one);
        menu.EndSubmenu();
        menu.AddSeparator();
        menu.AddItem(kCmdRotateLeft, Text("ThumbView.RotateLeft"));
        menu.AddItem(kCmdRotateRight, Text("ThumbView.RotateRight"));
        menu.AddItem(kCmdRotate180, Text("ThumbView.Rotate180"));
        menu.AddItem(kCmdFlipHorizontal, Text("ThumbView.FlipHorizontal"));
        menu.AddItem(kCmdFlipVertical, Text("ThumbView.FlipVertical"));
        menu.AddSeparator();
        menu.AddItem(kCmdTrash, Text("ThumbView.Trash"));
        // Depends on all the chosen items: one that the model does not accept disables the command
        // for the group.
        menu.AddItem(kCmdAutoRotate, Text("ThumbView.AutoRotate"), model->AreAllJpegOrType2(items));
        menu.AddItem(kCmdRename, Text("ThumbView.Rename"), one && listener);
        any = true;
    }
    // With neither group of items switched on there is no menu to show, and the request is passed
    // to the listener.
    if (!any) {
        Notify(kMenuRequested);
        return;
    }
    // Without an owner from the caller, the view itself owns the menu.
    const int command = menu.TrackAtCursor(owner ? owner : this, true);
    RunMenuCommand(command, items, clickedIndex);
}

void CThumbnailView::RunMenuCommand(int command, const std::vector<int>& items, int clickedIndex) {
    // Tested again because messages are still handled while the menu is open.
    if (!model)
        return;
    switch (command) {
        case kCmdOpen:
            Notify(kOpenRequested);
            break;
        case kCmdViewFromHere:
            // The index travels as text and counts from 0.
            Notify(kViewFromItemRequested, IntToString(clickedIndex));
            break;
        case kCmdViewAll:
            // Unlike the command above, this one is enabled without a clicked item, so the index
            // sent can be -1.
            Notify(kViewAllRequested, IntToString(clickedIndex));
            break;
        case kCmdCopyImage:
            model->CopyImageToClipboard(items);
            break;
        case kCmdWallpaperFit:
        case kCmdWallpaperCentre:
        case kCmdWallpaperStretch:
        case kCmdWallpaperTile:
            if (AskYes("ThumbView.AskWallpaper")) {
                // Created after the question, so the wait cursor shows only during the work and
                // goes at the end of the block.
                CWaitCursor wait;
                model->SetImageAsWallpaper(items, WallpaperStyle(command), command == kCmdWallpaperFit);
            }
            break;
        case kCmdRotateLeft:
        case kCmdRotateRight:
        case kCmdRotate180:
        case kCmdFlipHorizontal:
        case kCmdFlipVertical: {
            // Indexed by the distance from kCmdRotateLeft, so the five command numbers must be
            // consecutive and in this order: Rotate180 is 2 further on and picks the third code. A
            // command inserted between them would shift the codes.
            static constexpr int kCodes[] = {kRotateLeftCode, kRotateRightCode, kRotate180Code,
                                             kFlipHorizontalCode, kFlipVerticalCode};
            {
                // The inner block restores the cursor before the listener is told.
                CWaitCursor wait;
                model->ApplyFileCommand(items, kCodes[command - kCmdRotateLeft], 1);
            }
            Notify(kFilesChanged);
            break;
        }
        case kCmdTrash:
            // The notification is sent only when the model reports success.
            if (model->DeleteToRecycleBin(items))
                Notify(kSelectionChanged);
            break;
        case kCmdAutoRotate:
            if (AskYes("ThumbView.AskAutoRotate")) {
                CWaitCursor wait;
                model->ProcessFiles(items, 1);
            }
            break;
        case kCmdRename:
            // The same request as a click on the caption; the renaming itself is up to the
            // listener.
            Notify(kRenameRequested);
            break;
        // A result that is none of these commands does nothing.
        default:
            break;
    }
}
