// COverlayImageDlg: its template, the list of overlays, the three modes and the preview.
#include "effects/OverlayDlg.h"

#include "common/Paths.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "effects/DialogParts.h"
#include "effects/EffectsText.h"
#include "effects/OverlayLibrary.h"
#include "platform/window/Input.h"

namespace {

// Builds the result in layers: a base picture chosen by the mode, the selected overlay drawn over
// it, then the whole shown on the owner's view. The constructor collects the overlay paths and
// OnInitDialog fills the controls from them, from mode and from selection. Later a click on a mode
// or a list row changes one of these two values and calls UpdatePreview, which rebuilds
// resultImage from the base. The toned copies are kept for the dialog's life, the loaded overlay
// until the selection changes.
constexpr DWORD kRadio = WS_TABSTOP | BS_AUTORADIOBUTTON;

const DialogTemplate& OverlayTemplate() {
    using D = COverlayImageDlg;
    // Built on first use and kept for the program's life, so the returned reference stays valid
    // for each dialog.
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Overlay", .cx = 250, .cy = 150};
        // WS_GROUP on the first radio button opens the group and WS_GROUP on the preview box
        // closes it; between them the three buttons switch each other off.
        made.controls = {
            {"STATIC", D::kListLabelId, "", 7, 7, 140, 9, SS_LEFT},
            {"LISTBOX", D::kListId, "", 7, 18, 140, 104, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
            {"BUTTON", D::kModeGroupId, "", 154, 14, 89, 60, BS_GROUPBOX},
            {"BUTTON", D::kMode0Id, "", 161, 27, 78, 12, kRadio | WS_GROUP},
            {"BUTTON", D::kMode1Id, "", 161, 42, 78, 12, kRadio},
            {"BUTTON", D::kMode2Id, "", 161, 57, 78, 12, kRadio},
            {"BUTTON", CImageToolDlg::kPreviewId, "", 7, 131, 80, 10,
             WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX},
            {"BUTTON", IDOK, "OK", 139, 129, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 193, 129, 50, 14, WS_TABSTOP},
        };
        return made;
    }();
    return t;
}

}  // namespace

COverlayImageDlg::COverlayImageDlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, OverlayTemplate(), parent) {
    // The folder is read once per dialog, so the row numbers keep their meaning while it is open.
    ListOverlayFiles(overlayPaths);
}

void COverlayImageDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kMode2Id, mode2Radio);
    DDX_Control(dx, kMode1Id, mode1Radio);
    DDX_Control(dx, kMode0Id, mode0Radio);
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kListId, overlayList);
}

BOOL COverlayImageDlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    mode0Radio.SetCheck(mode == 0 ? BST_CHECKED : BST_UNCHECKED);
    mode1Radio.SetCheck(mode == 1 ? BST_CHECKED : BST_UNCHECKED);
    mode2Radio.SetCheck(mode == 2 ? BST_CHECKED : BST_UNCHECKED);
    // Row i must stay overlayPaths[i], since the row number is used as the index. The list
    // therefore has no LBS_SORT style and relies on the order of the paths.
    for (const std::string& path : overlayPaths)
        overlayList.AddString(GetFileTitlePart(path));
    // With no overlays this selects nothing, and UpdatePreview's range check then skips the
    // loading.
    overlayList.SetCurSel(selection);
    dialogparts::SetStandardTexts(this, "Effects.Overlay.Caption");
    SetWindowTextStr(GetDlgItem(kListLabelId), EffectText("Effects.Overlay.List"));
    SetWindowTextStr(GetDlgItem(kModeGroupId), EffectText("Effects.Overlay.Colours"));
    SetWindowTextStr(&mode0Radio, EffectText("Effects.Overlay.Mode0"));
    SetWindowTextStr(&mode1Radio, EffectText("Effects.Overlay.Mode1"));
    SetWindowTextStr(&mode2Radio, EffectText("Effects.Overlay.Mode2"));
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

const CImageBuffer& COverlayImageDlg::Base() {
    if (mode == 1) {
        // The tone is applied only to a fresh copy of the source; a valid cache is returned as it
        // is, because toning it again would change the colours twice.
        if (!tone1Cache.IsValid() && tone1Cache.CopyFrom(sourceImage))
            tone1Cache.ToneEffect101();
        return tone1Cache;
    }
    if (mode == 2) {
        if (!tone2Cache.IsValid() && tone2Cache.CopyFrom(sourceImage))
            tone2Cache.ToneEffect102();
        return tone2Cache;
    }
    return sourceImage;
}

void COverlayImageDlg::UpdatePreview() {
    if (!ownerView)
        return;
    {
        CWaitCursor wait;
        // The overlay is drawn on a copy, which keeps the source and the toned caches free of it
        // for the next rebuild.
        resultImage.CopyFrom(Base());
        if (resultImage.IsValid()) {
            // Loaded only when no overlay is held. If the list is empty or the file cannot be
            // read, the base picture is shown alone.
            if (!overlayImage.IsValid() && selection >= 0 && selection < int(overlayPaths.size()))
                overlayImage.LoadFromFile(overlayPaths[selection], nullptr, 0);
            if (overlayImage.IsValid())
                DrawOverlayImage(resultImage, overlayImage, true);
            ShowOnOwner(resultImage);
        }
    }
    // A rebuild turns the preview on again, even if the user had cleared the box.
    previewBox.SetCheck(BST_CHECKED);
}

void COverlayImageDlg::OnListSelChange() {
    const int chosen = overlayList.GetCurSel();
    // A negative index means no selection. Choosing the same row again would only repeat the work.
    if (chosen < 0 || chosen == selection)
        return;
    selection = chosen;
    // Without this the old overlay would still be valid and UpdatePreview would draw it instead of
    // loading the new one.
    overlayImage.Clear();
    UpdatePreview();
}

void COverlayImageDlg::SetMode(int value) {
    // The overlay stays loaded, as only the base picture depends on the mode.
    mode = value;
    UpdatePreview();
}

const MessageMap* COverlayImageDlg::GetMessageMap() const {
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::LbnSelChange(kListId, &COverlayImageDlg::OnListSelChange),
                                    on::BnClicked(kMode0Id, &COverlayImageDlg::OnMode0),
                                    on::BnClicked(kMode1Id, &COverlayImageDlg::OnMode1),
                                    on::BnClicked(kMode2Id, &COverlayImageDlg::OnMode2),
                                    on::BnClicked(kPreviewId, &COverlayImageDlg::OnPreviewBoxClicked),
                                });
    return &map;
}
