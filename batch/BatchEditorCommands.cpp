// CBatchEditorPage: the command dispatcher of the page's buttons, keys and menus, and the commands behind
// them.
#include "batch/BatchEditorPage.h"

#include "common/AppSettings.h"

void CBatchEditorPage::OnPageCommand(UINT id) {
    switch (id) {
        case kTurnRightId:
            RotateCurrent(1);
            break;
        case kTurnLeftId:
            RotateCurrent(3);
            break;
        case kMirrorId:
            MirrorCurrent();
            break;
        case kFlipId:
            FlipCurrent();
            break;
        case kZoomFitId:
            SetFitMode(true);
            break;
        case kZoomActualId:
            SetFitMode(false);
            break;
        default:
            break;
    }
}

// ---- Orientation of the selected picture ---------------------------------------------------------------
// Each changes the source and the item alike, so the preview and a later run agree; a mirror or a flip of
// a picture turned an odd number of times is the other flip of the unturned file.

void CBatchEditorPage::RotateCurrent(int quarterTurns) {
    CBatchFileItem* item = GetCurrentItem();
    if (!item || IsPreviewComputing())
        return;
    {
        std::lock_guard<std::mutex> lock(m_previewLock);
        if (!m_previewSource.IsValid() || item->path != m_previewPath)
            return;
        if (quarterTurns == 1)
            m_previewSource.Rotate90();
        else
            m_previewSource.Rotate270();
    }
    item->quarterTurns += quarterTurns;
    SchedulePreview();
    UpdateControls();
}

void CBatchEditorPage::MirrorCurrent() {
    CBatchFileItem* item = GetCurrentItem();
    if (!item || IsPreviewComputing())
        return;
    {
        std::lock_guard<std::mutex> lock(m_previewLock);
        if (!m_previewSource.IsValid() || item->path != m_previewPath)
            return;
        m_previewSource.FlipA();
    }
    if (item->quarterTurns % 2 == 0)
        item->mirror = !item->mirror;
    else
        item->flip = !item->flip;
    SchedulePreview();
    UpdateControls();
}

void CBatchEditorPage::FlipCurrent() {
    CBatchFileItem* item = GetCurrentItem();
    if (!item || IsPreviewComputing())
        return;
    {
        std::lock_guard<std::mutex> lock(m_previewLock);
        if (!m_previewSource.IsValid() || item->path != m_previewPath)
            return;
        m_previewSource.FlipB();
    }
    if (item->quarterTurns % 2 == 0)
        item->flip = !item->flip;
    else
        item->mirror = !item->mirror;
    SchedulePreview();
    UpdateControls();
}

void CBatchEditorPage::SetFitMode(bool fit) {
    if (m_view.IsZoomPreset1() != fit) {
        CAppSettings::GetInstance(true)->BatchEditorFlag = fit;
        m_view.SetFitToWindow(fit);
    }
    UpdateControls();
}
