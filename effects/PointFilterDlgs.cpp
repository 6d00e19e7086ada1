// The spotlight and sparkle dialogs: templates 356 and 370, the picked point and the previews.
#include "effects/PointFilterDlgs.h"

#include <algorithm>
#include <ctime>
#include <exception>

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/ToolScales.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/TextureBrushes.h"
#include "effects/EffectsText.h"
#include "imageview/ImageView.h"
#include "platform/window/Input.h"

namespace {

// Drives two dialogs that apply a filter around a point picked on a small picture. CPointFilterDlg
// holds the shared part: the picture, its marker and the point, kept as fractions of the width and
// height so that it fits an image of any size. A moved marker or a released slider leads to the
// dialog's UpdatePreview, which reads the sliders, filters a fresh copy of the source into
// resultImage and shows it on the owner's view. InitPicture must run after the controls are bound
// and before the first UpdatePreview. CFilter35Dlg also loads its values from the settings and
// saves them on OK.
constexpr DWORD kSliderStyle = WS_TABSTOP | TBS_HORZ | TBS_NOTICKS;
constexpr DWORD kCheckStyle = WS_TABSTOP | BS_AUTOCHECKBOX;
// Follows each row label.
constexpr char kLabelSuffix[] = ":";

const DialogTemplate& Filter7Template() {
    using D = CFilter7Dlg;
    // Made once, on the first call; later dialogs share the same template.
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Spotlight", .cx = 280, .cy = 135};
        made.controls.push_back({CPictureCtrl::kClassName, D::kPictureId, "", 7, 7, 130, 100, 0});
        const int labels[] = {D::kLabel1Id, D::kLabel2Id};
        const int sliders[] = {D::kSlider1Id, D::kSlider2Id};
        const int values[] = {D::kValue1Id, D::kValue2Id};
        // The three id arrays run in step: index i gives one row's label, slider and value text.
        // The rows start at 7 and 37.
        for (int i = 0; i < 2; ++i) {
            const int y = 7 + i * 30;
            made.controls.push_back({"STATIC", labels[i], "", 144, y, 129, 9, SS_LEFT});
            made.controls.push_back(
                {"msctls_trackbar32", sliders[i], "", 140, y + 10, 106, 16, kSliderStyle});
            made.controls.push_back({"STATIC", values[i], "", 248, y + 14, 25, 9, SS_RIGHT});
        }
        made.controls.push_back({"STATIC", D::kHintId, "", 144, 72, 129, 30, SS_LEFT});
        // 114 plus the button height of 14 ends at 128, which leaves the 7 unit margin in a height
        // of 135.
        const int y = 114;
        made.controls.push_back({"BUTTON", CImageToolDlg::kPreviewId, "", 7, y + 2, 74, 10, kCheckStyle});
        made.controls.push_back({"BUTTON", D::kResetId, "", 115, y, 50, 14, WS_TABSTOP});
        made.controls.push_back({"BUTTON", IDOK, "OK", 169, y, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON});
        made.controls.push_back({"BUTTON", IDCANCEL, "Cancel", 223, y, 50, 14, WS_TABSTOP});
        return made;
    }();
    return t;
}

const DialogTemplate& Filter35Template() {
    using D = CFilter35Dlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Sparkle", .cx = 280, .cy = 181};
        made.controls.push_back({CPictureCtrl::kClassName, D::kPictureId, "", 7, 7, 130, 134, 0});
        const int labels[] = {D::kLabel1Id, D::kLabel2Id, D::kLabel3Id, D::kLabel4Id};
        const int sliders[] = {D::kSlider1Id, D::kSlider2Id, D::kSlider3Id, D::kSlider4Id};
        const int values[] = {D::kValue1TextId, D::kValue2TextId, D::kValue3TextId, D::kValue4TextId};
        // The rows start at 7, 31, 55 and 79. The last value box ends at 79 + 11 + 13 = 103, just
        // above the colour button at 105, so a fifth row would need the lower controls moved.
        for (int i = 0; i < 4; ++i) {
            const int y = 7 + i * 24;
            made.controls.push_back({"STATIC", labels[i], "", 144, y, 129, 9, SS_LEFT});
            made.controls.push_back(
                {"msctls_trackbar32", sliders[i], "", 140, y + 10, 104, 16, kSliderStyle});
            // Read-only, because the sliders are the only input; UpdateControls writes the numbers
            // here.
            made.controls.push_back(
                {"EDIT", values[i], "", 246, y + 11, 27, 13, WS_BORDER | ES_READONLY | ES_RIGHT});
        }
        made.controls.push_back({CColorButton::kClassName, D::kColorId, "", 144, 105, 50, 14, WS_TABSTOP});
        made.controls.push_back({"BUTTON", D::kFlagId, "", 200, 107, 73, 10, kCheckStyle});
        made.controls.push_back({"BUTTON", D::kDefaultsId, "", 144, 127, 63, 14, WS_TABSTOP});
        made.controls.push_back({"BUTTON", D::kNewSeedId, "", 210, 127, 63, 14, WS_TABSTOP});
        made.controls.push_back({"STATIC", D::kHintId, "", 7, 146, 266, 9, SS_LEFT});
        // 160 + 14 = 174, again 7 units above the bottom edge at 181.
        const int y = 160;
        made.controls.push_back({"BUTTON", CImageToolDlg::kPreviewId, "", 7, y + 2, 74, 10, kCheckStyle});
        made.controls.push_back({"BUTTON", IDOK, "OK", 169, y, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON});
        made.controls.push_back({"BUTTON", IDCANCEL, "Cancel", 223, y, 50, 14, WS_TABSTOP});
        return made;
    }();
    return t;
}

// Replaces the template's fixed texts by looked-up ones, so it can run only when the controls
// exist.
void SetStandardTexts(CWnd* dialog, const std::string& captionKey) {
    dialog->SetWindowText(EffectText(captionKey));
    SetWindowTextStr(dialog->GetDlgItem(IDOK), EffectText("Control.Dialog.OK"));
    SetWindowTextStr(dialog->GetDlgItem(IDCANCEL), EffectText("Control.Dialog.Cancel"));
    SetWindowTextStr(dialog->GetDlgItem(CImageToolDlg::kPreviewId), EffectText("Effects.Preview"));
}

void SetLabel(CWnd* dialog, int id, const std::string& key) {
    SetWindowTextStr(dialog->GetDlgItem(id), EffectText(key) + kLabelSuffix);
}

// Rounded and not cut off: a position divided by 100 and multiplied again may land just under the
// whole number, and 29 could then come back as 28.
int PercentPosition(float value) {
    return static_cast<int>(Round(value * kPercentScale));
}

// Changes once per second, which is why OnNewSeed has to handle a repeated value.
std::uint32_t SeedNow() {
    return static_cast<std::uint32_t>(std::time(nullptr));
}

}  // namespace

Filter35Arguments ComputeFilter35Arguments(int width, int height, float centreX, float centreY,
                                           int sizePercent, int opacityPercent, COLORREF colour) {
    // For 4000 x 3000, centre (0.5, 0.25), size 10 and opacity 50, the point is (2000, 750) and
    // the size is 10 * 3000 / 100 = 300. The alpha is 50 * 255 / 100 = 127.5, which MulDiv rounds
    // to 128.
    Filter35Arguments a;
    a.x = static_cast<int>(width * centreX);
    a.y = static_cast<int>(height * centreY);
    // Small images would round down to nothing: 1 percent of a 40 pixel side is 0, raised to 1.
    a.size = std::max(1, sizePercent * std::min(width, height) / 100);
    const int alpha = MulDiv(opacityPercent, 255, 100);
    // Opacities outside 0 to 100 are held within the one byte that alpha has.
    a.argb = ColorRefToArgb(colour, std::clamp(alpha, 0, 255));
    return a;
}

// ---- CPointFilterDlg

CPointFilterDlg::CPointFilterDlg(CImageView* view, int left, int top, const DialogTemplate& dialogTemplate,
                                 CWnd* parent)
    : CImageToolDlg(view, left, top, dialogTemplate, parent) {
    // The dialog template names this window class, so it must be registered before the dialog
    // creates its controls.
    CPictureCtrl::RegisterWindowClass();
}

void CPointFilterDlg::InitPicture() {
    picture.SetListener(this);
    if (CTextureBrushes* textures = CTextureBrushes::GetInstance(true))
        picture.SetBackgroundBrush(textures->GetBrush(0));
    picture.SetImage(sourceImage, CPictureCtrl::FitInside, 1);
    // The picture's own display image serves as the small unfiltered copy. It has to be taken now,
    // because later SetImage calls may put a filtered one in its place.
    smallSource.CopyFrom(picture.GetDisplayImage());
    PlaceMarker(kCentre, kCentre);
}

void CPointFilterDlg::PlaceMarker(float x, float y) {
    // The members and the marker are set together, so the filter's centre and the point on screen
    // stay the same.
    centreX = x;
    centreY = y;
    picture.SetMarkerPoint(x, y);
}

void CPointFilterDlg::OnEvent(CWnd* sender, const std::string& event, const std::string&) {
    // Other senders and other events of the picture are ignored; only a moved marker is worth a
    // new run of the filter.
    if (sender != &picture || event != CPictureCtrl::kMarkerMovedEvent)
        return;
    // The picture holds the new point, and it is read back into the members that UpdatePreview
    // uses.
    picture.GetMarkerPoint(centreX, centreY);
    UpdatePreview();
}

void CPointFilterDlg::OnPreviewBoxClicked() {
    if (!ownerView)
        return;
    // Read before OnPreviewClicked runs, so the small picture follows the user's click whatever
    // that call does to the box.
    const bool result = previewBox.GetCheck() == BST_CHECKED;
    OnPreviewClicked();
    // Switches between the plain small copy and the shown result without calling UpdatePreview.
    picture.SetImage(result ? SmallShownResult() : smallSource, CPictureCtrl::FitInside, 1);
}

// ---- CFilter7Dlg

CFilter7Dlg::CFilter7Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CPointFilterDlg(view, left, top, Filter7Template(), parent) {}

void CFilter7Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kValue1Id, value1Text);
    DDX_Control(dx, kSlider1Id, slider1);
    DDX_Control(dx, kValue2Id, value2Text);
    DDX_Control(dx, kSlider2Id, slider2);
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kPictureId, picture);
}

BOOL CFilter7Dlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    InitPicture();
    // The ranges come before the positions, as a trackbar limits its position to its range. The
    // second slider ends at 50, so radius is at most 0.5.
    slider1.SetRange(0, 100, TRUE);
    slider2.SetRange(0, 50, TRUE);
    slider1.SetPos(PercentPosition(kStartValue));
    slider2.SetPos(PercentPosition(kStartValue));
    SetStandardTexts(this, "Effects.Filter7.Caption");
    SetWindowTextStr(GetDlgItem(kResetId), EffectText("Effects.Reset"));
    SetLabel(this, kLabel1Id, "Effects.Filter7.Label1");
    SetLabel(this, kLabel2Id, "Effects.Filter7.Label2");
    SetWindowTextStr(GetDlgItem(kHintId), EffectText("Effects.PointFilter.Hint"));
    // UpdatePreview reads the sliders, so it must follow their setup.
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

void CFilter7Dlg::ReadValues() {
    // The sliders are the source of both values: position 25 becomes 0.25 and is shown as 25
    // again. Whatever is assigned to amount or radius elsewhere lasts only until the next call.
    amount = slider1.GetPos() / kPercentScale;
    radius = slider2.GetPos() / kPercentScale;
    SetWindowTextStr(&value1Text, IntToString(PercentPosition(amount)));
    SetWindowTextStr(&value2Text, IntToString(PercentPosition(radius)));
}

void CFilter7Dlg::UpdatePreview() {
    ReadValues();
    // Without a view there is nothing to show the result on, but the values and their texts are
    // already up to date.
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    {
        CWaitCursor wait;
        // A filter that throws may leave resultImage half changed, so it is set back to the source
        // and the view shows the plain photo.
        try {
            resultImage.CopyFrom(sourceImage);
            resultImage.Filter7(centreX, centreY, amount, radius, 0);
        } catch (const std::exception&) {
            resultImage.CopyFrom(sourceImage);
        }
        ShowOnOwner(resultImage);
    }
    previewBox.SetCheck(BST_CHECKED);
    // The small picture is filtered from its own plain copy, not from the last result, so the
    // effect does not build up. The centre, amount and radius need no scaling, because the same
    // values are passed for both sizes.
    smallResult.CopyFrom(smallSource);
    if (smallResult.IsValid())
        smallResult.Filter7(centreX, centreY, amount, radius, 0);
    picture.SetImage(smallResult, CPictureCtrl::FitInside, 1);
}

void CFilter7Dlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // A trackbar sends its scroll messages with its own window in the scroll bar argument. The
    // pointer is only compared with the sliders' addresses and never used as a scroll bar.
    CWnd* s = reinterpret_cast<CWnd*>(bar);
    if (s != &slider1 && s != &slider2) {
        CImageToolDlg::OnHScroll(code, pos, bar);
        return;
    }
    // While the slider is dragged only the numbers follow; the full image is filtered once, when
    // the movement ends.
    if (code == TB_ENDTRACK)
        UpdatePreview();
    else
        ReadValues();
}

void CFilter7Dlg::OnReset() {
    // The marker and both sliders must be back in place before UpdatePreview, since it takes
    // amount and radius from the sliders and would overwrite values set only in the members.
    PlaceMarker(kCentre, kCentre);
    amount = radius = kStartValue;
    slider1.SetPos(PercentPosition(kStartValue));
    slider2.SetPos(PercentPosition(kStartValue));
    UpdatePreview();
}

const MessageMap* CFilter7Dlg::GetMessageMap() const {
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::BnClicked(kResetId, &CFilter7Dlg::OnReset),
                                    on::BnClicked(kPreviewId, &CFilter7Dlg::OnPreviewBoxClicked),
                                });
    return &map;
}

// ---- CFilter35Dlg

CFilter35Dlg::CFilter35Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CPointFilterDlg(view, left, top, Filter35Template(), parent) {
    // As with the picture's class, the template needs this one registered before the controls are
    // created.
    CColorButton::RegisterWindowClass();
}

void CFilter35Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kFlagId, flagBox);
    DDX_Control(dx, kValue4TextId, value4Text);
    DDX_Control(dx, kSlider4Id, slider4);
    DDX_Control(dx, kValue3TextId, value3Text);
    DDX_Control(dx, kSlider3Id, slider3);
    DDX_Control(dx, kValue2TextId, value2Text);
    DDX_Control(dx, kSlider2Id, slider2);
    DDX_Control(dx, kValue1TextId, value1Text);
    DDX_Control(dx, kSlider1Id, slider1);
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kColorId, colourButton);
    DDX_Control(dx, kPictureId, picture);
}

BOOL CFilter35Dlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    InitPicture();
    // Each opening gets its own seed. It then stays the same while other values change, so their
    // previews differ only by what the user altered.
    seed = static_cast<int>(SeedNow());
    const CAppSettings* settings = CAppSettings::GetInstance(true);
    // Stored values may lie outside the ranges, so they are brought inside before they reach the
    // sliders and the filter.
    value1 = Clamp(settings->Filter35Value1, kRange1.low, kRange1.high);
    value2 = Clamp(settings->Filter35Value2, kRange2.low, kRange2.high);
    value3 = Clamp(settings->Filter35Value3, kRange3.low, kRange3.high);
    value4 = Clamp(settings->Filter35Value4, kRange4.low, kRange4.high);
    // Keeps the three colour bytes of the COLORREF and clears the top one.
    colour = settings->Filter35Color & 0xFFFFFF;
    flag = settings->Filter35Flag;
    const std::pair<CSliderCtrl*, Range> rows[] = {
        {&slider1, kRange1}, {&slider2, kRange2}, {&slider3, kRange3}, {&slider4, kRange4}};
    // The ranges must be set before UpdateControls moves the sliders, or a position could be cut
    // to the old range.
    for (auto [slider, range] : rows)
        slider->SetRange(range.low, range.high, TRUE);
    UpdateControls();
    SetStandardTexts(this, "Effects.Filter35.Caption");
    SetLabel(this, kLabel1Id, "Effects.Filter35.Label1");
    SetLabel(this, kLabel2Id, "Effects.Filter35.Label2");
    SetLabel(this, kLabel3Id, "Effects.Filter35.Label3");
    SetLabel(this, kLabel4Id, "Effects.Filter35.Label4");
    SetWindowTextStr(&flagBox, EffectText("Effects.Filter35.Flag"));
    SetWindowTextStr(GetDlgItem(kDefaultsId), EffectText("Effects.Filter35.Defaults"));
    SetWindowTextStr(GetDlgItem(kNewSeedId), EffectText("Effects.Filter35.NewSeed"));
    SetWindowTextStr(GetDlgItem(kHintId), EffectText("Effects.PointFilter.Hint"));
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

void CFilter35Dlg::UpdateControls() {
    // Copies the members to the controls, the opposite way to ReadSliders. Code that changes the
    // members calls this before UpdatePreview.
    slider1.SetPos(value1);
    slider2.SetPos(value2);
    slider3.SetPos(value3);
    slider4.SetPos(value4);
    colourButton.SetColor(colour);
    flagBox.SetCheck(flag ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextStr(&value1Text, IntToString(value1));
    SetWindowTextStr(&value2Text, IntToString(value2));
    SetWindowTextStr(&value3Text, IntToString(value3));
    SetWindowTextStr(&value4Text, IntToString(value4));
}

void CFilter35Dlg::ReadSliders() {
    // Covers the four sliders only; the colour and the flag are taken over in their own handlers.
    value1 = slider1.GetPos();
    value2 = slider2.GetPos();
    value3 = slider3.GetPos();
    value4 = slider4.GetPos();
}

void CFilter35Dlg::UpdatePreview() {
    // Sliders to members, then members to controls, which also refreshes the numbers. A member
    // changed without moving its slider would be lost here.
    ReadSliders();
    UpdateControls();
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    {
        CWaitCursor wait;
        try {
            resultImage.CopyFrom(sourceImage);
            // The filter takes pixels, so the fractions and percentages are converted with the
            // full image's size; value1 and value3 are passed on unchanged.
            const Filter35Arguments a = ComputeFilter35Arguments(
                sourceImage.GetWidth(), sourceImage.GetHeight(), centreX, centreY, value2, value4, colour);
            resultImage.Filter35(a.x, a.y, value1, a.size, value3, a.argb, flag, seed, 0, 0);
        } catch (const std::exception&) {
            // Drops whatever the filter had done before it threw, so a later OK does not start
            // from a half-changed picture.
            resultImage.CopyFrom(sourceImage);
        }
        ShowOnOwner(resultImage);
    }
    previewBox.SetCheck(BST_CHECKED);
    // The small picture gets the unfiltered copy here, so the marker is placed on the plain photo
    // while the view shows the effect.
    picture.SetImage(smallSource, CPictureCtrl::FitInside, 1);
}

void CFilter35Dlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    CWnd* s = reinterpret_cast<CWnd*>(bar);
    if (s != &slider1 && s != &slider2 && s != &slider3 && s != &slider4) {
        CImageToolDlg::OnHScroll(code, pos, bar);
        return;
    }
    // The end of a movement runs the filter, whichever way the slider was moved.
    if (code == TB_ENDTRACK) {
        UpdatePreview();
    } else if (HasFocus(s)) {
        // During a movement only the numbers are refreshed, and only for the slider that has the
        // focus.
        ReadSliders();
        UpdateControls();
    }
}

void CFilter35Dlg::OnFlagClicked() {
    // An automatic check box has already switched when the click arrives, so this reads the new
    // state.
    flag = flagBox.GetCheck() == BST_CHECKED;
    UpdatePreview();
}

void CFilter35Dlg::OnDefaults() {
    value1 = kRange1.start;
    value2 = kRange2.start;
    value3 = kRange3.start;
    value4 = kRange4.start;
    colour = RGB(255, 255, 255);
    flag = false;
    // Must come before UpdatePreview, which would otherwise read the old slider positions back
    // over the defaults. The marker and the seed are kept.
    UpdateControls();
    UpdatePreview();
}

void CFilter35Dlg::OnNewSeed() {
    // A press within the same second still gives another pattern.
    const int now = static_cast<int>(SeedNow());
    // If the seed is 1000 and the clock still says 1000, it becomes 1001; a second later the
    // clock's own value is used.
    seed = now != seed ? now : seed + 1;
    UpdatePreview();
}

LRESULT CFilter35Dlg::OnColourChanged(WPARAM id, LPARAM) {
    // The message is shared by all colour buttons, so the id decides whether it is this dialog's;
    // 1 tells the sender that it was handled.
    if (static_cast<int>(id) != kColorId)
        return 0;
    colour = colourButton.GetColor();
    UpdatePreview();
    return 1;
}

void CFilter35Dlg::OnOK() {
    // The settings are written only here, so Cancel leaves the earlier values for the next
    // opening. The point and the seed are not stored. The base call comes last because it finishes
    // the dialog.
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->Filter35Value1 = value1;
    settings->Filter35Value2 = value2;
    settings->Filter35Value3 = value3;
    settings->Filter35Value4 = value4;
    settings->Filter35Color = colour;
    settings->Filter35Flag = flag;
    CImageToolDlg::OnOK();
}

const MessageMap* CFilter35Dlg::GetMessageMap() const {
    // A registered message gets its number at run time, so it has to be fetched before the map is
    // built from it; both are made once.
    static const UINT colourChanged = GetColorButtonChangedMessage();
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::BnClicked(kFlagId, &CFilter35Dlg::OnFlagClicked),
                                    on::BnClicked(kDefaultsId, &CFilter35Dlg::OnDefaults),
                                    on::BnClicked(kNewSeedId, &CFilter35Dlg::OnNewSeed),
                                    on::BnClicked(kPreviewId, &CFilter35Dlg::OnPreviewBoxClicked),
                                    on::Registered(colourChanged, &CFilter35Dlg::OnColourChanged),
                                });
    return &map;
}
