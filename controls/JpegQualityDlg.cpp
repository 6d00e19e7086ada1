// CJpegQualityDlg: the slider, the quality number and the size estimate.
#include "controls/JpegQualityDlg.h"

#include "common/Text.h"
#include "common/WindowText.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Input.h"
#include "services/ControlTextTable.h"

namespace {

// Lets the user pick a JPEG quality on a slider and shows the file size it would give.
// OnInitDialog sets up the slider and the texts, then chooses between automatic estimates and an
// Estimate button. Slider messages arrive in OnHScroll, which updates the number during a drag and
// calls UpdateTexts at its end to encode again. Each write to `quality` passes through
// ClampQuality, so GetQuality stays within the slider's range.
constexpr int kHintId = 1790;
constexpr int kSmallerId = 1986;
constexpr int kBetterId = 1987;
constexpr int kQualityCaptionId = 1988;
constexpr int kSizeCaptionId = 1989;
constexpr int kNoteId = 1909;
constexpr char kJpegFormat[] = "image/jpeg";

std::string Text(const char* key, const char* english) {
    CControlTextTable* texts = CControlTextTable::GetInstance(true);
    // The English wording is handed over before the lookup, so the table has a default for the key
    // when GetText asks.
    texts->SetDefaultText(key, english);
    return texts->GetText(key);
}

// The size label and the Estimate button share one rectangle; OnInitDialog leaves only one of them
// visible.
const DialogTemplate kTemplate{
    .id = CJpegQualityDlg::IDD,
    .caption = "JPEG Quality",
    .cx = 220,
    .cy = 118,
    .controls =
        {
            {"STATIC", kHintId, "", 7, 7, 206, 10, SS_LEFT},
            {"STATIC", kQualityCaptionId, "Quality:", 7, 24, 60, 10, SS_LEFT},
            {"STATIC", CJpegQualityDlg::kQualityLabelId, "", 70, 24, 40, 10, SS_LEFT},
            {"msctls_trackbar32", CJpegQualityDlg::kSliderId, "", 7, 36, 206, 16,
             WS_TABSTOP | TBS_HORZ | TBS_BOTTOM},
            {"STATIC", kSmallerId, "Smaller file", 7, 54, 100, 10, SS_LEFT},
            {"STATIC", kBetterId, "Better picture", 113, 54, 100, 10, SS_RIGHT},
            {"STATIC", kSizeCaptionId, "File size:", 7, 72, 60, 10, SS_LEFT},
            {"STATIC", CJpegQualityDlg::kSizeLabelId, "", 70, 71, 80, 12, SS_LEFT},
            {"BUTTON", CJpegQualityDlg::kEstimateButtonId, "Estimate", 70, 71, 80, 12, WS_TABSTOP, 0, true},
            {"STATIC", kNoteId, "", 7, 86, 206, 10, SS_LEFT},
            {"BUTTON", IDOK, "OK", 109, 99, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 163, 99, 50, 14, WS_TABSTOP},
        },
};

}  // namespace

// Both pointers are stored as given and not deleted here, so the picture and the extras must
// outlive the dialog. A null image is allowed: the dialog then works without a size.
CJpegQualityDlg::CJpegQualityDlg(int quality, Gdiplus::Bitmap* image, const CImageSaveExtras* saveExtras,
                                 CWnd* parent)
    : CDialog(kTemplate, parent), quality(ClampQuality(quality)), image(image), saveExtras(saveExtras) {}

int CJpegQualityDlg::ClampQuality(int value) {
    // 50 becomes 70, 120 becomes 100 and 85 stays as it is.
    return value < kMinQuality ? kMinQuality : value > kMaxQuality ? kMaxQuality : value;
}

void CJpegQualityDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kEstimateButtonId, estimateButton);
    DDX_Control(dx, kSizeLabelId, sizeLabel);
    DDX_Control(dx, kQualityLabelId, qualityLabel);
    DDX_Control(dx, kSliderId, qualitySlider);
}

const MessageMap* CJpegQualityDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {on::BnClicked(kEstimateButtonId, &CJpegQualityDlg::OnEstimate)});
    return &map;
}

BOOL CJpegQualityDlg::OnInitDialog() {
    // Comes first because the control members used below are bound through DoDataExchange.
    CDialog::OnInitDialog();
    // The range is set before the position, since a trackbar limits its position to its current
    // range.
    qualitySlider.SetRange(kMinQuality, kMaxQuality, TRUE);
    qualitySlider.SetPos(quality);

    SetWindowText(Text("SaveAs.QualityTitle", "JPEG Quality"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Dialog.OK", "OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Dialog.Cancel", "Cancel"));
    SetWindowTextStr(GetDlgItem(kHintId),
                     Text("SaveAs.QualityHint", "Choose the quality of the JPEG picture."));
    SetWindowTextStr(GetDlgItem(kQualityCaptionId), Text("SaveAs.Quality", "Quality:"));
    SetWindowTextStr(GetDlgItem(kSmallerId), Text("SaveAs.Smaller", "Smaller file"));
    SetWindowTextStr(GetDlgItem(kBetterId), Text("SaveAs.Better", "Better picture"));
    SetWindowTextStr(GetDlgItem(kSizeCaptionId), Text("SaveAs.FileSize", "File size:"));
    SetWindowTextStr(GetDlgItem(kNoteId),
                     Text("SaveAs.EstimateNote", "The size is estimated by encoding the picture."));
    estimateButton.SetWindowText(Text("SaveAs.Estimate", "Estimate"));

    // The width is widened before multiplying, so a huge picture cannot overflow an int. The
    // comparison is strict: 2560 by 1920 is 4915200 pixels and gets the button, while 2559 by 1920
    // is estimated at once. A null image also leads to the button.
    autoEstimate =
        image && static_cast<long long>(image->GetWidth()) * image->GetHeight() < kAutoEstimatePixels;
    if (autoEstimate) {
        estimateButton.ShowWindow(SW_HIDE);
    } else {
        RECT r{};
        // The button takes over the label's place, converted from screen to client coordinates. It
        // ends up one pixel narrower and one taller: a label of 120 by 20 gives a button of 119 by
        // 21.
        sizeLabel.GetWindowRect(&r);
        ScreenToClient(&r);
        sizeLabel.ShowWindow(SW_HIDE);
        estimateButton.MoveWindow(r.left, r.top, r.right - r.left - 1, r.bottom - r.top + 1);
        estimateButton.ShowWindow(SW_SHOW);
    }
    UpdateTexts();
    return TRUE;
}

void CJpegQualityDlg::ShowQualityNumber() {
    SetWindowTextStr(&qualityLabel, IntToString(quality));
}

void CJpegQualityDlg::UpdateTexts() {
    quality = ClampQuality(static_cast<int>(qualitySlider.SendMessage(TBM_GETPOS)));
    ShowQualityNumber();
    // Without an image, or before an estimate was asked for, only the number is refreshed.
    if (image && autoEstimate) {
        CWaitCursor wait;
        // Runs on the window's own thread, hence the wait cursor. A negative result is shown as a
        // size of zero.
        const std::int64_t bytes = EstimateEncodedSize(image, kJpegFormat, quality, saveExtras);
        SetWindowTextStr(&sizeLabel, FormatByteSize(bytes < 0 ? 0 : bytes));
    }
}

void CJpegQualityDlg::OnHScroll(UINT code, UINT, CScrollBar*) {
    // While the thumb moves only the number follows; the estimate waits for the end of the change.
    if (code == TB_ENDTRACK) {
        UpdateTexts();
    } else {
        // The member follows the slider at once, so after a cancel GetQuality returns the last
        // position and not the starting value; callers need the dialog's result.
        quality = ClampQuality(qualitySlider.GetPos());
        ShowQualityNumber();
    }
}

void CJpegQualityDlg::OnEstimate() {
    // Set before UpdateTexts, which would otherwise skip the estimate. It stays set, so later
    // slider changes estimate without another click.
    autoEstimate = true;
    estimateButton.ShowWindow(SW_HIDE);
    sizeLabel.ShowWindow(SW_SHOW);
    UpdateTexts();
}

void CJpegQualityDlg::OnOK() {
    // Read before the base call closes the dialog, while the slider can still be asked.
    quality = ClampQuality(qualitySlider.GetPos());
    CDialog::OnOK();
}
