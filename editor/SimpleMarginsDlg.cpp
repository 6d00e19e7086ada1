// CSimpleMarginsDlg: the template; the values, edits, preview and settings are the margins dialog's.
#include "editor/SimpleMarginsDlg.h"

namespace {

using D = CMarginsDlg;

// Provides just the layout for plain margins and leaves the behaviour to CMarginsDlg. The template
// uses the base dialog's control ids, and the constructor passes it on together with Kind::Plain.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
constexpr DWORD kNumber = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// UDS_AUTOBUDDY is not among these styles, so standing next to an edit in the template does not
// pair a spin with it; the buddy has to be set in code.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

// The ids come from CMarginsDlg through D, while the dialog's own id is this class's. Controls
// added here need ids that the base class knows if it is to handle them.
const DialogTemplate kTemplate{
    .id = CSimpleMarginsDlg::IDD,
    .caption = "Plain margins",
    .cx = 226,
    .cy = 126,
    .controls =
        {
            {"STATIC", D::kMarginsLabelId, "Margins", 7, 7, 212, 10, SS_LEFT},
            {"BUTTON", D::kSameForAllId, "Same width on all sides", 7, 19, 212, 12,
             WS_TABSTOP | BS_AUTOCHECKBOX},
            {"STATIC", D::kSingleLabelId, "All sides:", 7, 35, 66, 12, kLabel},
            {"EDIT", D::kSingleId, "", 76, 35, 34, 12, kNumber},
            {"msctls_updown32", D::kSingleSpinId, "", 110, 35, 10, 12, kSpin},
            {"STATIC", D::kTopLabelId, "Top:", 7, 51, 66, 12, kLabel},
            {"EDIT", D::kTopId, "", 76, 51, 34, 12, kNumber},
            {"msctls_updown32", D::kTopSpinId, "", 110, 51, 10, 12, kSpin},
            {"STATIC", D::kBottomLabelId, "Bottom:", 128, 51, 44, 12, kLabel},
            {"EDIT", D::kBottomId, "", 175, 51, 34, 12, kNumber},
            {"msctls_updown32", D::kBottomSpinId, "", 209, 51, 10, 12, kSpin},
            {"STATIC", D::kLeftLabelId, "Left:", 7, 67, 66, 12, kLabel},
            {"EDIT", D::kLeftId, "", 76, 67, 34, 12, kNumber},
            {"msctls_updown32", D::kLeftSpinId, "", 110, 67, 10, 12, kSpin},
            {"STATIC", D::kRightLabelId, "Right:", 128, 67, 44, 12, kLabel},
            {"EDIT", D::kRightId, "", 175, 67, 34, 12, kNumber},
            {"msctls_updown32", D::kRightSpinId, "", 209, 67, 10, 12, kSpin},
            {"STATIC", D::kColour1LabelId, "Colour:", 7, 83, 66, 14, kLabel},
            {"BUTTON", D::kColour1Id, "", 76, 83, 44, 14, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", IDOK, "OK", 115, 105, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 169, 105, 50, 14, WS_TABSTOP},
        },
};

}  // namespace

// The template is a constant of static lifetime, so it outlives the dialogs built on it.
CSimpleMarginsDlg::CSimpleMarginsDlg(CImageView* view, int x, int y, CWnd* parent)
    : CMarginsDlg(kTemplate, Kind::Plain, view, x, y, true, parent) {}
