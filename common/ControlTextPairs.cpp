// The texts of the shared controls that the translation table hands to the control text table at start-up.
#include "common/ControlTextPairs.h"

// Control key, then the translation key of the language files (the control key with "Control." in front).
const ControlTextPair kControlTextPairs[kControlTextPairCount] = {
    // Thumbnail view: context menu, in menu order, then its questions and messages.
    {"ThumbView.Open", "Control.ThumbView.Open"},
    {"ThumbView.ViewFromHere", "Control.ThumbView.ViewFromHere"},
    {"ThumbView.ViewAll", "Control.ThumbView.ViewAll"},
    {"ThumbView.CopyImage", "Control.ThumbView.CopyImage"},
    {"ThumbView.Wallpaper", "Control.ThumbView.Wallpaper"},
    {"ThumbView.WallpaperFit", "Control.ThumbView.WallpaperFit"},
    {"ThumbView.WallpaperCentre", "Control.ThumbView.WallpaperCentre"},
    {"ThumbView.WallpaperTile", "Control.ThumbView.WallpaperTile"},
    {"ThumbView.WallpaperStretch", "Control.ThumbView.WallpaperStretch"},
    {"ThumbView.RotateLeft", "Control.ThumbView.RotateLeft"},
    {"ThumbView.RotateRight", "Control.ThumbView.RotateRight"},
    {"ThumbView.Rotate180", "Control.ThumbView.Rotate180"},
    {"ThumbView.FlipHorizontal", "Control.ThumbView.FlipHorizontal"},
    {"ThumbView.FlipVertical", "Control.ThumbView.FlipVertical"},
    {"ThumbView.Trash", "Control.ThumbView.Trash"},
    {"ThumbView.AutoRotate", "Control.ThumbView.AutoRotate"},
    {"ThumbView.Rename", "Control.ThumbView.Rename"},
    {"ThumbView.AskAutoRotate", "Control.ThumbView.AskAutoRotate"},
    {"ThumbView.AskWallpaper", "Control.ThumbView.AskWallpaper"},
    {"ThumbView.FileCommandFailed", "Control.ThumbView.FileCommandFailed"},
    {"ThumbView.AutoRotateFailed", "Control.ThumbView.AutoRotateFailed"},
    {"ThumbView.AutoRotateDone", "Control.ThumbView.AutoRotateDone"},
    {"ThumbView.AskTrimEdge", "Control.ThumbView.AskTrimEdge"},
    {"ThumbView.TrimEdge", "Control.ThumbView.TrimEdge"},

    // Thumbnail view: tips and placeholders.
    {"ThumbView.MoreFiles", "Control.ThumbView.MoreFiles"},
    {"ThumbView.Empty", "Control.ThumbView.Empty"},
    {"ThumbView.Loading", "Control.ThumbView.Loading"},
    {"ThumbView.PixelSize", "Control.ThumbView.PixelSize"},
    {"ThumbView.DropHere", "Control.ThumbView.DropHere"},

    // Folder tree.
    {"FolderTree.NewFolder", "Control.FolderTree.NewFolder"},
    {"FolderTree.Delete", "Control.FolderTree.Delete"},
    {"FolderTree.Rename", "Control.FolderTree.Rename"},
    {"FolderTree.Refresh", "Control.FolderTree.Refresh"},
    {"FolderTree.NewFolderName", "Control.FolderTree.NewFolderName"},
    {"FolderTree.AskDelete", "Control.FolderTree.AskDelete"},
    {"FolderTree.CannotCreate", "Control.FolderTree.CannotCreate"},
    {"FolderTree.CannotRename", "Control.FolderTree.CannotRename"},
    {"FolderTree.Root", "Control.FolderTree.Root"},
    {"FolderTree.Home", "Control.FolderTree.Home"},
    {"FolderTree.FileSystem", "Control.FolderTree.FileSystem"},

    // Display names of the leading folders of a path.
    {"Path.Documents", "Control.Path.Documents"},
    {"Path.Desktop", "Control.Path.Desktop"},

    // Questions of the file operations.
    {"FileOp.TrashTitle", "Control.FileOp.TrashTitle"},
    {"FileOp.ConfirmTrash", "Control.FileOp.ConfirmTrash"},
    {"FileOp.ReplaceTitle", "Control.FileOp.ReplaceTitle"},
    {"FileOp.ConfirmReplace", "Control.FileOp.ConfirmReplace"},
    {"FileOp.Yes", "Control.FileOp.Yes"},
    {"FileOp.YesToAll", "Control.FileOp.YesToAll"},
    {"FileOp.No", "Control.FileOp.No"},
    {"FileOp.Cancel", "Control.FileOp.Cancel"},

    // Causes of failed file operations.
    {"FileError.Exists", "Control.FileError.Exists"},
    {"FileError.NotFound", "Control.FileError.NotFound"},
    {"FileError.NotAFolder", "Control.FileError.NotAFolder"},
    {"FileError.Denied", "Control.FileError.Denied"},
    {"FileError.DiskFull", "Control.FileError.DiskFull"},
    {"FileError.ReadOnly", "Control.FileError.ReadOnly"},
    {"FileError.BadName", "Control.FileError.BadName"},
    {"FileError.TooLong", "Control.FileError.TooLong"},
    {"FileError.InUse", "Control.FileError.InUse"},
    {"FileError.Other", "Control.FileError.Other"},

    // Splitter bar and buttons.
    {"Splitter.Tip", "Control.Splitter.Tip"},
    {"SkinButton.MenuTip", "Control.SkinButton.MenuTip"},

    // Photo-browser side panel.
    {"SidePanel.Collapse", "Control.SidePanel.Collapse"},
    {"SidePanel.Expand", "Control.SidePanel.Expand"},
    {"SidePanel.Refresh", "Control.SidePanel.Refresh"},
    {"SidePanel.RefreshRebuild", "Control.SidePanel.RefreshRebuild"},
    {"SidePanel.Favorites", "Control.SidePanel.Favorites"},
    {"SidePanel.Previous", "Control.SidePanel.Previous"},
    {"SidePanel.Next", "Control.SidePanel.Next"},
    {"SidePanel.OpenFolder", "Control.SidePanel.OpenFolder"},

    // Photo-open dialog.
    {"PhotoOpen.Title", "Control.PhotoOpen.Title"},
    {"PhotoOpen.Hint", "Control.PhotoOpen.Hint"},
    {"PhotoOpen.AllPictures", "Control.PhotoOpen.AllPictures"},

    // Save-as prompts and the JPEG quality question.
    {"SaveAs.Title", "Control.SaveAs.Title"},
    {"SaveAs.ReadOnly", "Control.SaveAs.ReadOnly"},
    {"SaveAs.QualityTitle", "Control.SaveAs.QualityTitle"},
    {"SaveAs.Quality", "Control.SaveAs.Quality"},
    {"SaveAs.FileSize", "Control.SaveAs.FileSize"},
    {"SaveAs.Estimate", "Control.SaveAs.Estimate"},
    {"SaveAs.Smaller", "Control.SaveAs.Smaller"},
    {"SaveAs.Better", "Control.SaveAs.Better"},
    {"SaveAs.JpegType", "Control.SaveAs.JpegType"},
    {"SaveAs.PngType", "Control.SaveAs.PngType"},
    {"SaveAs.GifType", "Control.SaveAs.GifType"},
    {"SaveAs.BmpType", "Control.SaveAs.BmpType"},
    {"SaveAs.TiffType", "Control.SaveAs.TiffType"},
    {"SaveAs.LayoutType", "Control.SaveAs.LayoutType"},
    {"SaveAs.Replace", "Control.SaveAs.Replace"},
    {"SaveAs.QualityHint", "Control.SaveAs.QualityHint"},
    {"SaveAs.EstimateNote", "Control.SaveAs.EstimateNote"},

    // Favourite folders.
    {"Favorites.Add", "Control.Favorites.Add"},
    {"Favorites.Organize", "Control.Favorites.Organize"},
    {"Favorites.PageFolders", "Control.Favorites.PageFolders"},
    {"Favorites.Added", "Control.Favorites.Added"},
    {"Favorites.AlreadyThere", "Control.Favorites.AlreadyThere"},
    {"Favorites.Title", "Control.Favorites.Title"},
    {"Favorites.Remove", "Control.Favorites.Remove"},
    {"Favorites.RemoveAll", "Control.Favorites.RemoveAll"},
    {"Favorites.MoveUp", "Control.Favorites.MoveUp"},
    {"Favorites.MoveDown", "Control.Favorites.MoveDown"},
    {"Favorites.AskRemoveAll", "Control.Favorites.AskRemoveAll"},
    {"Favorites.Folder", "Control.Favorites.Folder"},

    // Favourite frames.
    {"Frames.NoFrame", "Control.Frames.NoFrame"},
    {"Frames.AddFavorite", "Control.Frames.AddFavorite"},
    {"Frames.Organize", "Control.Frames.Organize"},
    {"Frames.Missing", "Control.Frames.Missing"},
    {"Frames.Added", "Control.Frames.Added"},
    {"Frames.AlreadyThere", "Control.Frames.AlreadyThere"},

    // Image-source popup.
    {"ImageSource.OpenFile", "Control.ImageSource.OpenFile"},
    {"ImageSource.Paste", "Control.ImageSource.Paste"},
    {"ImageSource.ClipArt", "Control.ImageSource.ClipArt"},

    // Image information panel.
    {"ImageInfo.Title", "Control.ImageInfo.Title"},
    {"ImageInfo.Name", "Control.ImageInfo.Name"},
    {"ImageInfo.Value", "Control.ImageInfo.Value"},

    // Rename dialog.
    {"Rename.Title", "Control.Rename.Title"},
    {"Rename.Name", "Control.Rename.Name"},
    {"Rename.Extension", "Control.Rename.Extension"},
    {"Rename.Size", "Control.Rename.Size"},
    {"Rename.Created", "Control.Rename.Created"},
    {"Rename.Modified", "Control.Rename.Modified"},
    {"Rename.Accessed", "Control.Rename.Accessed"},
    {"Rename.Bytes", "Control.Rename.Bytes"},
    {"Rename.NotAFile", "Control.Rename.NotAFile"},
    {"Rename.Unknown", "Control.Rename.Unknown"},
    {"Rename.BadName", "Control.Rename.BadName"},
    {"Rename.Exists", "Control.Rename.Exists"},
    {"Rename.Failed", "Control.Rename.Failed"},

    // Size presets.
    {"SizePresets.ResizeTo", "Control.SizePresets.ResizeTo"},
    {"SizePresets.LongSide", "Control.SizePresets.LongSide"},

    // Buttons of the common dialogs.
    {"Dialog.OK", "Control.Dialog.OK"},
    {"Dialog.Cancel", "Control.Dialog.Cancel"},
};
