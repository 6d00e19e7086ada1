// CBatchEditorPage: the combos' item tables, the record shown in the controls and read back, the enabling
// rules, the change handlers and where each control goes for a client size.
#include "batch/BatchEditorPage.h"

#include <QImage>

#include <algorithm>

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "batch/Decorations.h"
#include "controls/ControlBitmaps.h"
#include "controls/FrameCatalog.h"
#include "effects/OverlayLibrary.h"
#include "imaging/PresetTables.h"
#include "platform/draw/Gdi.h"

namespace {

using P = CBatchEditorPage;
using Record = CProcessingRecord;

// Every caption on the page goes through this lookup. Other places pass the result to
// FormatString, so for those keys the translated text is a format string whose placeholders must
// match the arguments given there.
std::string Text(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// A null pointer or a control whose window does not exist yet is skipped, so the layout code need
// not test each one. Widths and heights are derived by subtraction and turn negative in a small
// client area, so they are raised to 0 here.
void Place(CWnd* window, int x, int y, int width, int height) {
    if (window && window->GetSafeHwnd())
        window->MoveWindow(x, y, std::max(0, width), std::max(0, height), TRUE);
}

void Show(CWnd* window, bool show) {
    if (window && window->GetSafeHwnd())
        window->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Like Place and Show, this does nothing for a control without a window.
void Enable(CWnd* window, bool enable) {
    if (window && window->GetSafeHwnd())
        window->EnableWindow(enable ? TRUE : FALSE);
}

// Sets the text only when it differs, so statics do not flicker on every update.
void SetText(CWnd* window, const std::string& text) {
    if (window && window->GetSafeHwnd() && GetWindowTextStr(window) != text)
        SetWindowTextStr(window, text);
}

// Page 1's combos: the record field each one shows, the index of value 0, and its items.
struct AdjustRow {
    int id;
    int Record::* field;
    // List index = record value + offset. It is 10 for the lists that start at -10, so the value
    // -3 is shown by index 7, and it is 0 where the index is the value itself.
    int offset;
    const char* label;
};
// The position in this table is also the index into m_adjustLists and m_adjustLabels, while
// AdjustList finds the same combos through kAdjustComboIds. The two orders must agree, or a field
// would be shown in a list filled for another one.
const AdjustRow kAdjustRows[] = {
    {P::kStrengthAId, &Record::m_strengthA, 0, "BatchPage.Label.StrengthA"},
    {P::kStrengthBId, &Record::m_strengthB, 0, "BatchPage.Label.StrengthB"},
    {P::kLevelPresetId, &Record::m_levelPreset, 0, "BatchPage.Label.LevelPreset"},
    {P::kStepAmountId, &Record::m_stepAmount, 0, "BatchPage.Label.StepAmount"},
    {P::kGradeLevelId, &Record::m_gradeLevel, 0, "BatchPage.Label.GradeLevel"},
    {P::kChannelAdjust4Id, &Record::m_channelAdjust4, 0, "BatchPage.Label.ChannelAdjust4"},
    {P::kChannelAdjust3Id, &Record::m_channelAdjust3, 0, "BatchPage.Label.ChannelAdjust3"},
    {P::kChannelAdjust2Id, &Record::m_channelAdjust2, 0, "BatchPage.Label.ChannelAdjust2"},
    {P::kPairAId, &Record::m_pairA, 10, "BatchPage.Label.PairA"},
    {P::kPairBId, &Record::m_pairB, 10, "BatchPage.Label.PairB"},
    {P::kShiftLevelId, &Record::m_shiftLevel, 10, "BatchPage.Label.ShiftLevel"},
    {P::kChannelPresetId, &Record::m_channelPreset, 0, "BatchPage.Label.ChannelPreset"},
    {P::kEffectPresetId, &Record::m_effectPreset, 0, "BatchPage.Label.EffectPreset"},
    {P::kDecorationId, &Record::m_decorationIndex, 0, "BatchPage.Label.Decoration"},
};
// This is one past the last row of kAdjustRows (14 rows, 0 to 13), so loops that run below it
// cover just the combos stored by index. A row added to the table moves this number too.
constexpr int kOverlayRow = 14;  // the overlay combo, by name

// The check boxes of pages 0 and 1 and their flags.
struct CheckRow {
    int id;
    bool Record::* field;
    const char* caption;
};
// RecordToControls and ControlsToRecord cast the GetDlgItem result for these ids to CButton and
// use it without a null test, so each id here must belong to an existing button of the dialog.
const CheckRow kCheckRows[] = {
    {P::kPortraitRulesId, &Record::m_portraitRules, "BatchPage.Check.PortraitRules"},
    {P::kAdjustEnabledId, &Record::m_adjustEnabled, "BatchPage.Check.AdjustEnabled"},
    {P::kTone1Id, &Record::m_tone1, "BatchPage.Check.Tone1"},
    {P::kTone2Id, &Record::m_tone2, "BatchPage.Check.Tone2"},
    {P::kFloatStepId, &Record::m_floatStepOn, "BatchPage.Check.FloatStep"},
    {P::kTone3Id, &Record::m_tone3, "BatchPage.Check.Tone3"},
    {P::kLevelStepId, &Record::m_levelStepOn, "BatchPage.Check.LevelStep"},
    {P::kRadiusStepId, &Record::m_radiusStepOn, "BatchPage.Check.RadiusStep"},
    {P::kMarginsOnId, &Record::m_marginsOn, "BatchPage.Check.MarginsOn"},
};

// The size edits of both sets and their fields.
struct SizeRow {
    int id;
    int Record::* field;
};
// Both sets are in one table, so values are exchanged for all eight edits, whichever of them the
// current modes show. A size typed for one mode is therefore kept while another mode is selected.
const SizeRow kSizeRows[] = {
    {P::kWidthId, &Record::m_resizeWidth},
    {P::kHeightId, &Record::m_resizeHeight},
    {P::kLongSideId, &Record::m_longSide},
    {P::kShortSideId, &Record::m_shortSide},
    {P::kPortraitWidthId, &Record::m_portraitWidth},
    {P::kPortraitHeightId, &Record::m_portraitHeight},
    {P::kPortraitLongSideId, &Record::m_portraitLongSide},
    {P::kPortraitShortSideId, &Record::m_portraitShortSide},
};

// The result is null for an id that is not a size edit. OnSizeEditChanged relies on that to ignore
// other controls.
const SizeRow* FindSizeRow(int id) {
    for (const SizeRow& row : kSizeRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Which size edits a resize mode uses.
bool UsesWidth(int mode) {
    // Modes 1 to 4 use width, height, long side and short side in that order, and 5 to 8 repeat
    // the same order. Modes 9 and 10 use width and height together, and mode 0 uses no edit at
    // all.
    return mode == 1 || mode == 5 || mode == 9 || mode == 10;
}
bool UsesHeight(int mode) {
    return mode == 2 || mode == 6 || mode == 9 || mode == 10;
}
bool UsesLongSide(int mode) {
    return mode == 3 || mode == 7;
}
bool UsesShortSide(int mode) {
    return mode == 4 || mode == 8;
}

// The texts that stand for a line break in one-line texts and between an effect's group and variant.
constexpr char kNameSeparator[] = " - ";

// The blank first item is the value 0, so the three named levels are stored as 1 to 3.
std::vector<std::string> StrengthItems() {
    return {"", Text("BatchPage.Level.Low"), Text("BatchPage.Level.Medium"), Text("BatchPage.Level.High")};
}

// Resetting the list also drops its selection, which is why FillLists selects an item in each list
// once they are filled. The position of an item is what gets stored for most lists, so items must
// stay in the order in which they are added.
void FillList(CComboBox& list, const std::vector<std::string>& items) {
    list.ResetContent();
    for (const std::string& item : items)
        list.AddString(item);
}

}  // namespace

// ---- Combo tables ---------------------------------------------------------------------------------------

void CBatchEditorPage::FillLists() {
    // Apart from the overlay list, the order of the items is a contract with the record: the
    // index, less the row's offset, is the stored number. Inserting or reordering items changes
    // the meaning of stored values. The result of AdjustList is used without a null test, so the
    // ids below must be in kAdjustComboIds.
    FillList(m_qualityList, {Text("BatchPage.Quality.0"), Text("BatchPage.Quality.1"), Text("BatchPage.Quality.2")});
    std::vector<std::string> modes;
    // The index is the mode number that UsesWidth and its siblings test, and 0 to 10 is the range
    // to which RecordToControls clamps. The landscape and portrait lists share the items.
    for (int mode = 0; mode <= 10; ++mode)
        modes.push_back(Text("BatchPage.ResizeMode." + std::to_string(mode)));
    FillList(m_resizeModeList, modes);
    FillList(m_portraitModeList, modes);

    FillList(*AdjustList(kStrengthAId), StrengthItems());
    FillList(*AdjustList(kStrengthBId), StrengthItems());
    FillList(*AdjustList(kGradeLevelId), StrengthItems());
    FillList(*AdjustList(kChannelPresetId), StrengthItems());

    // Index 0 is blank and the first preset sits at index 1, whatever kLevelPresetFirst is. The
    // number in the caption is the preset's own index plus one, so it need not equal the list
    // index.
    std::vector<std::string> levels{""};
    for (int i = imaging::kLevelPresetFirst; i <= imaging::kLevelPresetLast; ++i)
        levels.push_back(FormatString(Text("BatchPage.LevelPresetItem"), i + 1));
    FillList(*AdjustList(kLevelPresetId), levels);

    std::vector<std::string> steps{""};
    // The upward steps come first: 25 to 200 take indexes 1 to 8 and the downward ones 9 to 16.
    // Index 3 is therefore 75 up, and index 11 is 75 down.
    for (int up = 1; up >= 0; --up) {
        for (int d = 25; d <= 200; d += 25) {
            std::string item = FormatString(Text(up ? "BatchPage.StepUp" : "BatchPage.StepDown"), d);
            // Only the downward step of 50, at index 10, gets the extra mark.
            if (!up && d == 50)
                item += Text("BatchPage.StepMark");
            steps.push_back(item);
        }
    }
    FillList(*AdjustList(kStepAmountId), steps);

    std::vector<std::string> channel{""};
    for (int i = 1; i <= 6; ++i)
        channel.push_back(Text("BatchPage.ChannelAdjust." + std::to_string(i)));
    for (int id : {kChannelAdjust4Id, kChannelAdjust3Id, kChannelAdjust2Id})
        FillList(*AdjustList(id), channel);

    // There are 21 items from -10 to +10, with a blank one for 0 at index 10. That matches the
    // offset of 10 in kAdjustRows: index 13 reads "+3" and is stored as 3.
    std::vector<std::string> pair;
    for (int v = -10; v <= 10; ++v)
        pair.push_back(v == 0 ? std::string() : FormatString("%+d", v));
    FillList(*AdjustList(kPairAId), pair);
    FillList(*AdjustList(kPairBId), pair);

    // This list ends at 0, so its blank item is the last one, at index 10. The offset is again 10:
    // the value -4 is index 6.
    std::vector<std::string> shift;
    for (int v = -10; v <= 0; ++v)
        shift.push_back(v == 0 ? std::string() : FormatString("%d", v));
    FillList(*AdjustList(kShiftLevelId), shift);

    // Six groups with three variants each follow the blank item, so the index is 1 + group * 3 +
    // variant. The second group with the middle variant is 1 + 3 + 1 = 5. Changing the order of
    // either array changes what a stored number selects.
    static const char* const kGroups[] = {"Effects.Looks.Sepia", "Effects.Looks.Mono", "Effects.Looks.Cyanotype",
                                          "Effects.Looks.Warm",  "Effects.Looks.Cool", "Effects.Looks.Faded"};
    static const char* const kVariants[] = {"Effects.Looks.Light", "Effects.Looks.Medium", "Effects.Looks.Strong"};
    std::vector<std::string> effects{""};
    for (const char* group : kGroups)
        for (const char* variant : kVariants)
            effects.push_back(Text(group) + kNameSeparator + Text(variant));
    FillList(*AdjustList(kEffectPresetId), effects);

    // The blank item shifts everything by one: the record value 1 stands for decoration 0, whose
    // caption starts with "1. ".
    std::vector<std::string> decorations{""};
    for (int i = 0; i <= kLastDecorationIndex; ++i)
        decorations.push_back(FormatString("%d. ", i + 1) + Text(GetDecorationCaptionKey(i)));
    FillList(*AdjustList(kDecorationId), decorations);

    // These items depend on the overlay files that are found, so an index could mean another file
    // at the next start. The record keeps the item text instead, and RecordToControls searches for
    // exactly that text.
    std::vector<std::string> overlays{""};
    std::vector<std::string> overlayPaths;
    ListOverlayFiles(overlayPaths);
    for (const std::string& path : overlayPaths)
        overlays.push_back(GetFileTitlePart(path));
    FillList(m_adjustLists[kOverlayRow], overlays);

    for (CComboBox* list : {&m_qualityList, &m_resizeModeList, &m_portraitModeList})
        list->SetCurSel(0);
    // This runs over all the combos, the three lists with an offset included, so the selections
    // that follow have to come after it.
    for (CComboBox& list : m_adjustLists)
        list.SetCurSel(0);
    // In these three lists index 0 is the value -10. Index 10 is the blank item for 0, the neutral
    // start that the other lists have at index 0.
    AdjustList(kPairAId)->SetCurSel(10);
    AdjustList(kPairBId)->SetCurSel(10);
    AdjustList(kShiftLevelId)->SetCurSel(10);
}

void CBatchEditorPage::SetTexts() {
    // The overlay combo has no row in kAdjustRows, so its label key is chosen here before the
    // table is read at that index.
    for (int i = 0; i < kAdjustComboCount; ++i)
        SetWindowTextStr(&m_adjustLabels[i], Text(i == kOverlayRow ? "BatchPage.Label.Overlay" : kAdjustRows[i].label));
    for (const CheckRow& row : kCheckRows)
        SetWindowTextStr(GetDlgItem(row.id), Text(row.caption));
    SetWindowTextStr(&m_resizeModeLabel, Text(CProcessingRecord::kResizeModeKey));
    SetWindowTextStr(&m_qualityLabel, Text("BatchPage.Label.Quality"));
    for (CStatic* label : {&m_widthLabel, &m_portraitWidthLabel})
        SetWindowTextStr(label, Text(CProcessingRecord::kWidthKey));
    for (CStatic* label : {&m_heightLabel, &m_portraitHeightLabel})
        SetWindowTextStr(label, Text(CProcessingRecord::kHeightKey));
    for (CStatic* label : {&m_longSideLabel, &m_portraitLongSideLabel})
        SetWindowTextStr(label, Text("BatchPage.Label.LongSide"));
    for (CStatic* label : {&m_shortSideLabel, &m_portraitShortSideLabel})
        SetWindowTextStr(label, Text("BatchPage.Label.ShortSide"));
    SetWindowTextStr(&m_marginsDialogButton, Text("BatchPage.Button.Margins"));
    SetWindowTextStr(&m_presetsMenuButton, Text("BatchPage.Button.Presets"));
    SetWindowTextStr(&m_savePresetButton, Text("BatchPage.Button.SavePreset"));
    SetWindowTextStr(&m_resetRecordButton, Text("BatchPage.Button.Reset"));
    // Slots count from 0 in the code and from 1 in the captions.
    for (int i = 0; i < 4; ++i) {
        SetWindowTextStr(&m_pictureSlotChecks[i], FormatString(Text("BatchPage.Check.PictureSlot"), i + 1));
        SetWindowTextStr(&m_textSlotChecks[i], FormatString(Text("BatchPage.Check.TextSlot"), i + 1));
        SetWindowTextStr(&m_pictureChooseButtons[i], Text("BatchPage.Button.Choose"));
    }
    SetWindowTextStr(&m_presetNameText, m_presetName);
}

// The index of the id in kAdjustComboIds is the index of the combo in m_adjustLists. An unknown id
// gives null, which the callers in FillLists do not expect.
CComboBox* CBatchEditorPage::AdjustList(int id) {
    for (int i = 0; i < kAdjustComboCount; ++i)
        if (kAdjustComboIds[i] == id)
            return &m_adjustLists[i];
    return nullptr;
}

// ---- Record and controls ----------------------------------------------------------------------------

CFrameCatalogItem* CBatchEditorPage::SelectedFrame() const {
    // The selected position is used directly as the catalog index, so the frame list has to hold
    // its items in the order of the catalog. Without a catalog the result is null.
    CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    const int index = m_frameList.GetCurSel();
    return catalog ? catalog->GetItem(index) : nullptr;
}

// This is the counterpart of ControlsToRecord. Numbers outside a list's range are clamped to its
// nearest item, so a later read back stores the clamped number: a resize mode of 12 is shown as 10
// and comes back as 10.
void CBatchEditorPage::RecordToControls() {
    if (CFrameCatalog* catalog = CFrameCatalog::GetInstance(true)) {
        int index = 0;
        if (m_record.m_frameItem) {
            // An item that is still merely listed is prepared before it is used, as
            // ControlsToRecord also does before it hands a frame to the record.
            if (m_record.m_frameItem->kind == CFrameCatalogItem::Listed)
                m_record.m_frameItem->Prepare();
            // The frame is looked up by its path, since the record holds an item and not a list
            // position. A record without a frame selects index 0.
            index = catalog->FindByName(m_record.m_frameItem->path);
        }
        // While the frame list is still empty no index passes this test, and the selection is left
        // alone.
        if (index < m_frameList.GetCount())
            m_frameList.SetCurSel(index);
    }
    // One slider position is 50 percent, so a scale of 150 is position 3. The division drops the
    // remainder: 130 is shown at position 2 and is read back as 100.
    m_frameScaleSlider.SetPos(m_record.m_frameScale / 50);

    m_qualityList.SetCurSel(std::clamp(m_record.m_resampleQuality, 0, 2));
    m_resizeModeList.SetCurSel(std::clamp(m_record.m_resizeMode, 0, 10));
    m_portraitModeList.SetCurSel(std::clamp(m_record.m_portraitResizeMode, 0, 10));
    for (int i = 0; i < kOverlayRow; ++i) {
        const AdjustRow& row = kAdjustRows[i];
        const int last = m_adjustLists[i].GetCount() - 1;
        // The inner maximum matters for an empty list: its last index would be -1, and std::clamp
        // requires an upper bound that is not below the lower one.
        m_adjustLists[i].SetCurSel(std::clamp(m_record.*row.field + row.offset, 0, std::max(0, last)));
    }
    int overlay = 0;
    // FindStringExact gives -1 for a name that is not in the list, and the maximum turns that into
    // the blank item. When the controls are read back after that, the name in the record becomes
    // empty.
    if (!m_record.m_overlayName.empty())
        overlay = std::max(0, m_adjustLists[kOverlayRow].FindStringExact(-1, m_record.m_overlayName));
    m_adjustLists[kOverlayRow].SetCurSel(overlay);

    // Writing an edit raises its change notification. OnSizeEditChanged ignores an edit without
    // the focus, which keeps this loop from scheduling previews for the fields it fills.
    for (const SizeRow& row : kSizeRows)
        SetWindowInt(GetDlgItem(row.id), m_record.*row.field);
    for (const CheckRow& row : kCheckRows)
        static_cast<CButton*>(GetDlgItem(row.id))->SetCheck(m_record.*row.field ? BST_CHECKED : BST_UNCHECKED);
    // Whether a slot is on is a state of the picture or text object itself and not a flag of the
    // record, so the slots cannot be rows of kCheckRows.
    for (int i = 0; i < 4; ++i) {
        m_pictureSlotChecks[i].SetCheck(m_record.m_pictureObjects[i]->IsEnabled() ? BST_CHECKED : BST_UNCHECKED);
        m_textSlotChecks[i].SetCheck(m_record.m_textObjects[i]->IsEnabled() ? BST_CHECKED : BST_UNCHECKED);
    }
}

// The margin amounts, the corner radius, the slot images and the slot texts are not read here: the
// page shows them just as text, and the record is their only source. Anything that changes them
// must write to the record directly.
void CBatchEditorPage::ControlsToRecord() {
    // The frame list is filled at the first activation; until then the record keeps its frame.
    if (m_frameList.GetCount() > 0) {
        CFrameCatalogItem* frame = SelectedFrame();
        if (frame && frame->kind == CFrameCatalogItem::Listed)
            frame->Prepare();
        // A null frame is passed on as well, so SetFrame is also called when no catalog item is
        // selected.
        m_record.SetFrame(frame);
    }
    m_record.m_frameScale = m_frameScaleSlider.GetPos() * 50;

    // GetCurSel returns -1 when nothing is selected, and these fields then become 0.
    m_record.m_resampleQuality = std::max(0, m_qualityList.GetCurSel());
    m_record.m_resizeMode = std::max(0, m_resizeModeList.GetCurSel());
    m_record.m_portraitResizeMode = std::max(0, m_portraitModeList.GetCurSel());
    for (int i = 0; i < kOverlayRow; ++i) {
        const AdjustRow& row = kAdjustRows[i];
        // This reverses the mapping in RecordToControls: index 13 in a list with offset 10 is
        // stored as 3, and in a list without an offset as 13.
        m_record.*row.field = std::max(0, m_adjustLists[i].GetCurSel()) - row.offset;
    }
    // The text of the selected item is the stored name, so the blank item gives an empty name,
    // which stands for no overlay.
    m_record.m_overlayName = GetWindowTextStr(&m_adjustLists[kOverlayRow]);

    for (const SizeRow& row : kSizeRows) {
        const int value = GetWindowInt(GetDlgItem(row.id));
        // A number outside 1 to kMaxSize leaves the field as it was. An edit that is cleared or
        // half typed therefore does not put an unusable size into the record.
        if (value >= 1 && value <= kMaxSize)
            m_record.*row.field = value;
    }
    for (const CheckRow& row : kCheckRows)
        m_record.*row.field = static_cast<CButton*>(GetDlgItem(row.id))->GetCheck() == BST_CHECKED;
    for (int i = 0; i < 4; ++i) {
        m_record.m_pictureObjects[i]->SetEnabled(m_pictureSlotChecks[i].GetCheck() == BST_CHECKED);
        m_record.m_textObjects[i]->SetEnabled(m_textSlotChecks[i].GetCheck() == BST_CHECKED);
    }
}

// ---- Enabling ---------------------------------------------------------------------------------------

void CBatchEditorPage::UpdateControls() {
    // Check boxes and modes are read from the controls below, so the enabling follows a click even
    // before the record has been updated. The margin figures and slot contents do come from the
    // record, so after changing those in the record call this again.
    if (!GetSafeHwnd())
        return;
    // Windows can move the focus away from a control that is hidden or disabled, so the owner is
    // remembered here for the comparison made on the slot page.
    CWnd* focus = CWnd::GetFocus();
    const bool computing = IsPreviewComputing();
    const bool listed = ListGetItemCount(&m_fileList) > 0;
    const bool selected = ListGetNextSelected(&m_fileList, -1) >= 0;
    bool previewShown = false;
    bool sourceValid = false;
    int sourceWidth = 0, sourceHeight = 0;
    {
        // The preview members are copied under the lock and used after its release. Updating
        // controls sends window messages, which can lead back into this page, and a std::mutex
        // must not be locked twice by the same thread.
        std::lock_guard<std::mutex> lock(m_previewLock);
        previewShown = !m_previewPath.empty();
        sourceValid = m_previewSource.IsValid();
        sourceWidth = sourceValid ? m_previewSource.GetWidth() : 0;
        sourceHeight = sourceValid ? m_previewSource.GetHeight() : 0;
    }
    Enable(&m_removeSelectedButton, selected);
    Enable(&m_removeAllButton, listed);
    Enable(&m_runAllButton, listed && !computing && !runActive);
    // Running the selected file also needs a preview path, beyond the selection itself, while
    // running all files needs just a filled list.
    Enable(&m_runSelectedButton, selected && previewShown && !computing && !runActive);

    CSize shown;
    // The result size is that of the image in the view, and the source size comes from the copied
    // values. Both texts are blank without an image.
    if (m_view.HasImage() && m_view.GetImageSize(shown)) {
        SetText(&m_sourceSizeText, FormatString(Text("BatchPage.SourceSize"), sourceWidth, sourceHeight));
        SetText(&m_resultSizeText, FormatString(Text("BatchPage.ResultSize"), static_cast<int>(shown.cx),
                                                static_cast<int>(shown.cy)));
    } else {
        SetText(&m_sourceSizeText, "");
        SetText(&m_resultSizeText, "");
    }
    // The two buttons act as a pair: the second is lit for every zoom other than fit, and the text
    // beside them gives the actual percentage.
    const bool fit = m_view.IsZoomPreset1();
    m_zoomFitButton.SetCheck(fit);
    m_zoomActualButton.SetCheck(!fit);
    // The cast cuts off decimals, so adding 0.5 first rounds to the nearest percent: 66.7 is shown
    // as 67.
    SetText(&m_zoomText, FormatString("%d%%", static_cast<int>(m_view.zoomFactor * kZoomScale + 0.5)));

    for (CWnd* button : {static_cast<CWnd*>(&m_turnRightButton), static_cast<CWnd*>(&m_turnLeftButton),
                         static_cast<CWnd*>(&m_mirrorButton), static_cast<CWnd*>(&m_flipButton),
                         static_cast<CWnd*>(&m_fullScreenButton)})
        Enable(button, sourceValid && !computing);
    Show(&m_busyBar, computing);

    // The page has to be switched before the rules run. For tab 0 ShowOptionPage leaves the size
    // rows and margin controls untouched, and the three calls below decide which of them appear.
    ShowOptionPage(m_currentTab);
    if (m_currentTab == 0) {
        UpdateSizeControls(false);
        UpdateSizeControls(true);
        UpdateFrameControls();
    } else if (m_currentTab == 1) {
        // One check box governs the whole page. It is left out of the loops, so it stays usable to
        // switch the rest on again.
        const bool adjust = m_adjustEnabledCheck.GetCheck() == BST_CHECKED;
        for (int i = 0; i < kAdjustComboCount; ++i) {
            Enable(&m_adjustLabels[i], adjust);
            Enable(&m_adjustLists[i], adjust);
        }
        for (CButton* check : {&m_tone1Check, &m_tone2Check, &m_floatStepCheck, &m_tone3Check, &m_levelStepCheck,
                               &m_radiusStepCheck})
            Enable(check, adjust);
    } else {
        UpdateSlotControls();
        // The focus goes back only if it really moved and its former owner still exists and is
        // visible. This matters on the slot page, whose controls are all disabled while a preview
        // is computed.
        if (focus && focus != CWnd::GetFocus() && IsWindow(focus->GetSafeHwnd()) && focus->IsWindowVisible())
            focus->SetFocus();
    }
}

// The same rules serve both sets. The width and height pair lies at the same place as the long and
// short side pair, so at most one pair may be visible.
void CBatchEditorPage::UpdateSizeControls(bool portrait) {
    CComboBox& modeList = portrait ? m_portraitModeList : m_resizeModeList;
    CStatic* labels[4] = {&m_widthLabel, &m_heightLabel, &m_longSideLabel, &m_shortSideLabel};
    CEdit* edits[4] = {&m_widthEdit, &m_heightEdit, &m_longSideEdit, &m_shortSideEdit};
    CSkinButton* customSize = &m_customSizeButton;
    CSkinButton* aspect = &m_aspectPresetButton;
    if (portrait) {
        labels[0] = &m_portraitWidthLabel;
        labels[1] = &m_portraitHeightLabel;
        labels[2] = &m_portraitLongSideLabel;
        labels[3] = &m_portraitShortSideLabel;
        edits[0] = &m_portraitWidthEdit;
        edits[1] = &m_portraitHeightEdit;
        edits[2] = &m_portraitLongSideEdit;
        edits[3] = &m_portraitShortSideEdit;
        customSize = &m_portraitCustomSizeButton;
        aspect = &m_portraitAspectPresetButton;
    }
    // The landscape set is shown at all times on this page, the portrait set just while its check
    // box is ticked.
    const bool shown = !portrait || m_portraitRulesCheck.GetCheck() == BST_CHECKED;
    const int mode = std::max(0, modeList.GetCurSel());
    const bool uses[4] = {UsesWidth(mode), UsesHeight(mode), UsesLongSide(mode), UsesShortSide(mode)};
    // Mode 2 uses the height alone, so width and height are both shown with the width disabled.
    // Mode 3 swaps in the side pair with the long side enabled. Mode 0 uses no size but still
    // shows width and height, both disabled, so the row is not left empty.
    const bool widthRow = uses[0] || uses[1] || mode == 0;
    for (int i = 0; i < 4; ++i) {
        const bool rowShown = shown && (i < 2 ? widthRow : !widthRow);
        Show(labels[i], rowShown);
        Show(edits[i], rowShown);
        Enable(labels[i], uses[i]);
        Enable(edits[i], uses[i]);
    }
    Show(&modeList, shown);
    Show(customSize, shown);
    Show(aspect, shown);
    // The aspect button is enabled just for the two modes that take a width and a height together.
    Enable(aspect, mode == 9 || mode == 10);
}

void CBatchEditorPage::UpdateFrameControls() {
    const CFrameCatalogItem* frame = SelectedFrame();
    SetText(&m_frameNameText, frame ? GetFileNamePart(frame->path) : std::string());
    // The kind is tested before IsScalable is called, so an item that is still merely listed
    // counts as not scalable.
    const bool scalable = frame && frame->kind == CFrameCatalogItem::Frame && frame->IsScalable();
    Enable(&m_frameScaleSlider, scalable);
    Enable(&m_frameScaleText, scalable);
    SetText(&m_frameScaleText, FormatString("%d%%", m_frameScaleSlider.GetPos() * 50));

    const bool margins = m_marginsOnCheck.GetCheck() == BST_CHECKED;
    for (CWnd* window : {static_cast<CWnd*>(&m_marginsDialogButton), static_cast<CWnd*>(&m_marginsText),
                         static_cast<CWnd*>(&m_cornerText)}) {
        Show(window, margins);
        Enable(window, margins);
    }
    // With uniform margins the one amount is given four times: 12 reads as 12 on each side. The
    // arguments go top, bottom, left, right, and the translated format has to use that order.
    const bool uniform = m_record.m_uniformMargins;
    const int u = m_record.m_uniformMargin;
    SetText(&m_marginsText, FormatString(Text("BatchPage.MarginsText"), uniform ? u : m_record.m_marginTop,
                                         uniform ? u : m_record.m_marginBottom, uniform ? u : m_record.m_marginLeft,
                                         uniform ? u : m_record.m_marginRight));
    SetText(&m_cornerText, FormatString(Text("BatchPage.CornerText"), m_record.m_cornerRadius));
}

void CBatchEditorPage::UpdateSlotControls() {
    const bool computing = IsPreviewComputing();
    const bool picture = m_view.HasImage();
    for (int i = 0; i < 4; ++i) {
        Enable(&m_pictureSlotChecks[i], !computing);
        Enable(&m_textSlotChecks[i], !computing);
        // The check boxes need no image, but the controls of a slot do: they are enabled when the
        // view has an image, nothing is being computed and the slot is ticked.
        const bool pictureOn = picture && !computing && m_pictureSlotChecks[i].GetCheck() == BST_CHECKED;
        const bool textOn = picture && !computing && m_textSlotChecks[i].GetCheck() == BST_CHECKED;
        for (CWnd* window : {static_cast<CWnd*>(&m_pictureNameTexts[i]), static_cast<CWnd*>(&m_pictureEditButtons[i]),
                             static_cast<CWnd*>(&m_pictureChooseButtons[i])})
            Enable(window, pictureOn);
        Enable(&m_textLineTexts[i], textOn);
        Enable(&m_textEditButtons[i], textOn);

        const std::string path = m_record.GetSlotImagePath(i);
        SetText(&m_pictureNameTexts[i], path.empty() ? Text("BatchPage.EmptySlot") : GetFileNamePart(path));
        std::string line = m_record.m_textObjects[i]->GetText();
        // The two-character break has to be replaced first. The other way round, the line feed
        // would be taken out of the pair and a stray carriage return would remain. "a\r\nb"
        // becomes "a - b".
        line = ReplaceAll(ReplaceAll(line, "\r\n", kNameSeparator), "\n", kNameSeparator);
        SetText(&m_textLineTexts[i], line);
    }
}

// ---- Change handlers ----------------------------------------------------------------------------------

void CBatchEditorPage::OnOptionListChanged(UINT) {
    SchedulePreview();
    UpdateControls();
}

void CBatchEditorPage::OnOptionCheckClicked(UINT id) {
    // Tone 1 and tone 2 exclude each other: ticking one clears the other, while both may be off.
    // SetCheck sends no click notification, so clearing the partner does not call this handler
    // again.
    if (id == kTone1Id && m_tone1Check.GetCheck() == BST_CHECKED)
        m_tone2Check.SetCheck(BST_UNCHECKED);
    else if (id == kTone2Id && m_tone2Check.GetCheck() == BST_CHECKED)
        m_tone1Check.SetCheck(BST_UNCHECKED);
    SchedulePreview();
    UpdateControls();
}

void CBatchEditorPage::OnSizeEditChanged(UINT id) {
    const SizeRow* row = FindSizeRow(static_cast<int>(id));
    CWnd* edit = GetDlgItem(static_cast<int>(id));
    // A change in an edit without the focus was made by the program, for instance by
    // RecordToControls, and needs no new preview.
    if (!row || !HasFocus(edit))
        return;
    // Typing that ends at the number already in the record schedules nothing. The enabling depends
    // on the modes and not on these numbers, so UpdateControls is not called.
    if (GetWindowInt(edit) != m_record.*row->field)
        SchedulePreviewSlow();
}

void CBatchEditorPage::OnTabChanged(NMHDR*, LRESULT* result) {
    if (result)
        *result = 0;
    // GetCurSel gives -1 when no tab is selected, and the first page is shown then.
    m_currentTab = std::max(0, m_optionTabs.GetCurSel());
    UpdateControls();
}

void CBatchEditorPage::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // Sliders send the same scroll message as scroll bars, and MFC then passes the slider under
    // the scroll bar type. The pointer is therefore compared just as an address, and other senders
    // go to the base class.
    if (reinterpret_cast<CWnd*>(bar) != static_cast<CWnd*>(&m_frameScaleSlider)) {
        CDialog::OnHScroll(code, position, bar);
        return;
    }
    SetText(&m_frameScaleText, FormatString("%d%%", m_frameScaleSlider.GetPos() * 50));
    // The percentage follows the slider during the drag, but a preview is scheduled only when the
    // movement ends, so intermediate positions cost no computing.
    if (code == TB_ENDTRACK) {
        SchedulePreview();
        m_view.SetFocus();
    }
}

// ---- Layout -------------------------------------------------------------------------------------------

void CBatchEditorPage::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // The size is zero when the window is minimised, and the first size messages can arrive before
    // the child controls are created. The file list serves as the sign that they exist.
    if (cx <= 0 || cy <= 0 || !m_fileList.GetSafeHwnd())
        return;
    Layout();
    UpdateControls();
}

void CBatchEditorPage::Layout() {
    RECT client;
    GetClientRect(&client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    // The panel at the left is optional: without its window the width is 0 and the middle area
    // starts at 4.
    const int panel = m_panel.GetSafeHwnd() ? m_panel.GetWidth() : 0;
    if (m_panel.GetSafeHwnd())
        Place(&m_panel, 0, 0, panel, h);

    // The right column keeps its fixed width and the middle area takes up any change. In a narrow
    // window the column stops just right of the panel and runs past the client edge, rather than
    // covering the panel.
    const int column = std::max(w - kRightColumnWidth, panel + 4);
    const int middleLeft = panel + 4;
    const int middleRight = std::max(middleLeft, column - 4);
    const int middleWidth = middleRight - middleLeft;
    Place(&m_fileList, middleLeft, 0, middleWidth, kFileListHeight);
    // The view starts 5 pixels below the file list and ends 22 above the bottom, which leaves room
    // for the bar beneath it.
    Place(&m_view, middleLeft, kFileListHeight + 5, middleWidth, h - 22 - (kFileListHeight + 5));

    struct BarItem {
        CWnd* window;
        int width;
    };
    const BarItem bar[] = {{&m_sourceSizeText, 130}, {&m_resultSizeText, 130}, {&m_backgroundButton, 20},
                           {&m_fullScreenButton, 20}, {&m_zoomActualButton, 25}, {&m_zoomFitButton, 25},
                           {&m_zoomText, 43}};
    int barWidth = 0;
    for (const BarItem& item : bar)
        barWidth += item.width;
    // The bar is centred under the view. Its items add up to 393 pixels, so a middle area of 593
    // puts 100 at each side. In a narrower area it starts at the left edge.
    int x = middleLeft + std::max(0, (middleWidth - barWidth) / 2);
    for (const BarItem& item : bar) {
        Place(item.window, x, h - kBottomBarHeight, item.width, kBottomBarHeight);
        x += item.width;
    }

    // The three wide buttons, with the small ones in a block at their right: remove selected and remove all,
    // the picture menu, then the four orientation buttons.
    const int right = column + kRightColumnWidth;
    // The 90 pixels hold the small buttons: four of 20 pixels in steps of 22 start at right - 88
    // and end at right - 2, the same edge at which the menu and remove buttons end.
    const int wideRight = right - 90;
    Place(&m_addFilesButton, column + 5, 4, wideRight - (column + 5), 25);
    Place(&m_runAllButton, column + 5, 31, wideRight - (column + 5), 25);
    Place(&m_runSelectedButton, column + 5, 58, wideRight - (column + 5), 25);
    Place(&m_removeSelectedButton, right - 44, 6, 20, 20);
    Place(&m_removeAllButton, right - 22, 6, 20, 20);
    Place(&m_pictureMenuButton, right - 44, 31, 42, 25);
    int smallX = right - 88;
    for (CSkinButton* button : {&m_turnLeftButton, &m_turnRightButton, &m_mirrorButton, &m_flipButton}) {
        Place(button, smallX, 60, 20, 20);
        smallX += 22;
    }
    if (m_fileList.GetSafeHwnd()) {
        RECT list;
        m_fileList.GetClientRect(&list);
        // The column width is derived from the list's client area, so this has to follow the Place
        // call for the list, or it would use the old width. It does not go below 60.
        m_fileList.SetColumnWidth(0, std::max<int>(60, list.right - list.left - 4));
    }

    const int tabsTop = 86;
    const int tabsBottom = h - 22;
    Place(&m_optionTabs, column, tabsTop, kRightColumnWidth, tabsBottom - tabsTop);
    // The rectangle starts in the tab control's own coordinates, and AdjustRect cuts it down to
    // the display area below the tabs. It is then shifted into dialog coordinates, because the
    // page controls are placed in the dialog.
    RECT area{0, 0, kRightColumnWidth, tabsBottom - tabsTop};
    if (m_optionTabs.GetSafeHwnd())
        m_optionTabs.AdjustRect(FALSE, &area);
    OffsetRect(&area, column, tabsTop);
    InflateRect(&area, -4, -4);

    // The preset rows at the bottom of the page area.
    const int half = (area.right - area.left - 4) / 2;
    const int presetTop = area.bottom - 48;
    Place(&m_presetNameText, area.left, presetTop, half, 22);
    Place(&m_presetsMenuButton, area.left + half + 4, presetTop, half, 22);
    Place(&m_savePresetButton, area.left, presetTop + 25, half, 22);
    Place(&m_resetRecordButton, area.left + half + 4, presetTop + 25, half, 22);
    Place(&m_busyBar, column + 4, h - kBottomBarHeight, kRightColumnWidth - 8, 12);

    // The preset rows stay visible with every tab, so the pages get just the space above them.
    area.bottom = presetTop - 4;
    LayoutOptionPages(CRect(area));
}

// All three pages are placed over the same area on every call, whichever tab is open. Changing the
// tab therefore needs no new layout, and ShowOptionPage has to keep the other two hidden.
void CBatchEditorPage::LayoutOptionPages(const CRect& area) {
    const int left = area.left;
    const int width = area.Width();
    const int top = area.top;
    constexpr int kRow = 24;
    constexpr int kField = 22;
    constexpr int kLineGap = 10;

    // Page 0.
    int y = top;
    Place(&m_frameList, left, y, width - 26, 46);
    // The offset of 12 centres the 22 pixel button beside the 46 pixel list.
    Place(&m_favouriteFramesButton, left + width - 22, y + 12, 22, 22);
    y += 50;
    Place(&m_frameNameText, left, y, width, 18);
    y += 20;
    Place(&m_frameScaleSlider, left, y, width - 52, kField);
    Place(&m_frameScaleText, left + width - 48, y, 48, kField);
    y += kRow;
    Place(&m_lines[0], left, y, width, 6);
    y += kLineGap;
    const int modeLeft = left + 74;
    Place(&m_resizeModeLabel, left, y, 72, kField);
    Place(&m_resizeModeList, modeLeft, y, width - 74 - 26, kField);
    Place(&m_customSizeButton, left + width - 22, y, 22, kField);
    y += kRow;
    // Pairs 1 and 3 get the same place, as do pairs 2 and 4, and UpdateSizeControls shows one of
    // the two sets. With a width of 246 a cell is 110 wide: 52 for the label, then an edit of 52
    // starting at 54, and a gap of 4.
    const auto sizeRow = [&](CStatic& label1, CEdit& edit1, CStatic& label2, CEdit& edit2, CStatic& label3,
                             CEdit& edit3, CStatic& label4, CEdit& edit4, CSkinButton& aspect, int rowY) {
        const int cell = (width - 26) / 2;
        for (auto [label, edit, x] : {std::tuple{&label1, &edit1, left}, std::tuple{&label2, &edit2, left + cell},
                                      std::tuple{&label3, &edit3, left}, std::tuple{&label4, &edit4, left + cell}}) {
            Place(label, x, rowY, 52, kField);
            Place(edit, x + 54, rowY, cell - 58, kField);
        }
        Place(&aspect, left + width - 22, rowY, 22, kField);
    };
    sizeRow(m_widthLabel, m_widthEdit, m_heightLabel, m_heightEdit, m_longSideLabel, m_longSideEdit,
            m_shortSideLabel, m_shortSideEdit, m_aspectPresetButton, y);
    y += kRow;
    Place(&m_qualityLabel, left, y, 72, kField);
    Place(&m_qualityList, modeLeft, y, width - 74 - 26, kField);
    y += kRow;
    Place(&m_lines[1], left, y, width, 6);
    y += kLineGap;
    Place(&m_portraitRulesCheck, left, y, width, kField);
    y += kRow;
    Place(&m_portraitModeList, modeLeft, y, width - 74 - 26, kField);
    Place(&m_portraitCustomSizeButton, left + width - 22, y, 22, kField);
    y += kRow;
    sizeRow(m_portraitWidthLabel, m_portraitWidthEdit, m_portraitHeightLabel, m_portraitHeightEdit,
            m_portraitLongSideLabel, m_portraitLongSideEdit, m_portraitShortSideLabel, m_portraitShortSideEdit,
            m_portraitAspectPresetButton, y);
    y += kRow;
    Place(&m_lines[2], left, y, width, 6);
    y += kLineGap;
    Place(&m_marginsOnCheck, left, y, width - 100, kField);
    Place(&m_marginsDialogButton, left + width - 96, y, 96, kField);
    y += kRow;
    Place(&m_marginsText, left, y, width, 18);
    y += 20;
    Place(&m_cornerText, left, y, width, 18);

    // Page 1: its rows share the height that is there, 22 to 26 pixels each.
    const int rows = 1 + kAdjustComboCount + 3;
    const int step = std::clamp(area.Height() / rows, kField, kRow + 2);
    y = top;
    Place(&m_adjustEnabledCheck, left, y, width, kField);
    y += step;
    constexpr int kComboWidth = 100;
    for (int i = 0; i < kAdjustComboCount; ++i) {
        Place(&m_adjustLabels[i], left, y, width - kComboWidth - 4, kField);
        Place(&m_adjustLists[i], left + width - kComboWidth, y, kComboWidth, kField);
        y += step;
    }
    const int half = (width - 4) / 2;
    CButton* pairs[3][2] = {{&m_tone1Check, &m_tone2Check}, {&m_floatStepCheck, &m_tone3Check},
                            {&m_levelStepCheck, &m_radiusStepCheck}};
    for (auto& pair : pairs) {
        Place(pair[0], left, y, half, kField);
        Place(pair[1], left + half + 4, y, half, kField);
        y += step;
    }

    // Page 2: per picture slot its box with the two buttons, then the file name below.
    y = top;
    // Each slot takes 46 pixels, 22 for the check box line and 24 for the name, and the text slots
    // below use the same steps.
    for (int i = 0; i < 4; ++i) {
        Place(&m_pictureSlotChecks[i], left, y, width - 110, kField);
        Place(&m_pictureEditButtons[i], left + width - 104, y, 22, kField);
        Place(&m_pictureChooseButtons[i], left + width - 78, y, 78, kField);
        y += kRow - 2;
        Place(&m_pictureNameTexts[i], left + 18, y, width - 18, 18);
        y += kRow;
    }
    Place(&m_lines[3], left, y, width, 6);
    y += kLineGap;
    for (int i = 0; i < 4; ++i) {
        Place(&m_textSlotChecks[i], left, y, width - 26, kField);
        Place(&m_textEditButtons[i], left + width - 22, y, 22, kField);
        y += kRow - 2;
        Place(&m_textLineTexts[i], left + 18, y, width - 18, 18);
        y += kRow;
    }
}

// Every control of an option page, by page.
void CBatchEditorPage::ShowOptionPage(int tab) {
    // A new control has to be added to one of these lists, or to kRuledIds if a rule decides when
    // it is shown. Otherwise switching tabs would not hide it, and it would stay on top of the
    // other pages.
    std::vector<CWnd*> pages[3];
    pages[0] = {&m_frameList,   &m_favouriteFramesButton, &m_frameNameText,     &m_frameScaleSlider,
                &m_frameScaleText, &m_lines[0],           &m_resizeModeLabel,   &m_resizeModeList,
                &m_customSizeButton, &m_qualityLabel,     &m_qualityList,       &m_lines[1],
                &m_portraitRulesCheck, &m_lines[2],       &m_marginsOnCheck};
    // The size rows, the portrait set and the margin texts are shown by the enabling rules.
    static const int kRuledIds[] = {kWidthLabelId,        kWidthId,
                                    kHeightLabelId,       kHeightId,
                                    kLongSideLabelId,     kLongSideId,
                                    kShortSideLabelId,    kShortSideId,
                                    kAspectPresetId,      kPortraitModeId,
                                    kPortraitCustomSizeId, kPortraitAspectPresetId,
                                    kPortraitWidthLabelId, kPortraitWidthId,
                                    kPortraitHeightLabelId, kPortraitHeightId,
                                    kPortraitLongSideLabelId, kPortraitLongSideId,
                                    kPortraitShortSideLabelId, kPortraitShortSideId,
                                    kMarginsDialogId,     kMarginsTextId,
                                    kCornerTextId};
    pages[1] = {&m_adjustEnabledCheck, &m_tone1Check, &m_tone2Check, &m_floatStepCheck,
                &m_tone3Check,         &m_levelStepCheck, &m_radiusStepCheck};
    for (int i = 0; i < kAdjustComboCount; ++i) {
        pages[1].push_back(&m_adjustLabels[i]);
        pages[1].push_back(&m_adjustLists[i]);
    }
    pages[2] = {&m_lines[3]};
    for (int i = 0; i < 4; ++i)
        for (CWnd* window : {static_cast<CWnd*>(&m_pictureSlotChecks[i]), static_cast<CWnd*>(&m_pictureNameTexts[i]),
                             static_cast<CWnd*>(&m_pictureEditButtons[i]), static_cast<CWnd*>(&m_pictureChooseButtons[i]),
                             static_cast<CWnd*>(&m_textSlotChecks[i]), static_cast<CWnd*>(&m_textLineTexts[i]),
                             static_cast<CWnd*>(&m_textEditButtons[i])})
            pages[2].push_back(window);
    for (int page = 0; page < 3; ++page)
        for (CWnd* window : pages[page])
            Show(window, page == tab);
    // The ruled controls are only hidden here. On tab 0 showing them is left to UpdateSizeControls
    // and UpdateFrameControls, so this call must be followed by those, as in UpdateControls.
    if (tab != 0)
        for (int id : kRuledIds)
            Show(GetDlgItem(id), false);
}

// ---- Bitmaps ------------------------------------------------------------------------------------------

int RegisterBatchBitmaps() {
    // -1 means that no attempt has been made yet. After the first call the stored count is
    // returned and no file is read again.
    static int loaded = -1;
    if (loaded >= 0)
        return loaded;
    // The count leaves -1 before any file is read, so a run in which every image fails also counts
    // as done and is not repeated.
    loaded = 0;
    const std::string folder = JoinPath(ControlBitmaps::DefaultFolder(), "batch");
    for (unsigned id : {153u, 154u, 237u}) {
        QImage image(QString::fromStdString(JoinPath(folder, "button-" + std::to_string(id) + ".png")));
        // An image that is missing or cannot be read is passed over without being registered or
        // counted, so the result lies between 0 and 3.
        if (image.isNull())
            continue;
        RegisterBitmapResource(id, image);
        ++loaded;
    }
    return loaded;
}
