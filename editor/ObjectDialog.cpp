// CObjectDialog: the preview while open and the restore when the window goes.
#include "editor/ObjectDialog.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "platform/draw/Gdi.h"

namespace {
// The fade-in of PostInitDialog.
constexpr int kOpacityPercent = 90;
}  // namespace

// newObject stays false here, so a derived dialog that starts from a default record has to set it
// itself.
CObjectDialog::CObjectDialog(const DialogTemplate& dialogTemplate, const Protocol& protocol,
                             const std::string& record, CImageView* view, int x, int y, CWnd* parent)
    : CDialog(dialogTemplate, parent),
      view(view),
      x(x),
      y(y),
      protocol(protocol),
      initialRecord(record),
      kind(protocol.kind) {}

void CObjectDialog::ApplyToView() {
    if (!protocol.livePreview || !view)
        return;
    // Until FinishInitDialog has run, changes come from the dialog filling its own controls and
    // the values may be half set. Only a kind with previewWhileFilling shows them, and then only
    // once the window exists.
    if (!initialised && !(protocol.previewWhileFilling && GetSafeHwnd()))
        return;
    view->UpdateSelectedObject(kind, BuildRecord());
}

void CObjectDialog::FinishInitDialog() {
    MoveWindowOntoMonitor(this, x, y);
    PostInitDialog(this, kOpacityPercent);
    // Set last, so moving and fading in the window still count as part of the filling.
    initialised = true;
}

void CObjectDialog::OnDestroy() {
    CDialog::OnDestroy();
    // Cleared before the hook and the restore, so a late control change does not put a preview
    // over the restored record. A new object is not restored unless alwaysRestore asks for it.
    initialised = false;
    OnBeforeRestore();
    if (view && protocol.livePreview && (!newObject || protocol.alwaysRestore))
        view->UpdateSelectedObject(kind, initialRecord);
}

namespace ObjectDialogs {

void FillFontFaces(CComboBox& list) {
    QStringList faces = QFontDatabase::families();
    faces.sort(Qt::CaseInsensitive);
    faces.removeDuplicates();
    for (const QString& face : faces)
        list.AddString(face.toStdString());
}

void ShowFace(CComboBox& list, const std::string& face) {
    const int found = list.FindStringExact(-1, face);
    if (found >= 0)
        list.SetCurSel(found);
    else
        SetWindowTextStr(&list, face);
}

std::string TextWithoutReturns(CWnd* edit) {
    std::string text = GetWindowTextStr(edit);
    // Line ends of the edit become single: "a\r\nb" turns into "a\nb".
    std::erase(text, '\r');
    return text;
}

namespace {

constexpr int kToggleSize = 16;
constexpr QRgb kKey = 0xFFFF00FF;

QImage TogglePicture(int index) {
    QImage image(kToggleSize, kToggleSize, QImage::Format_ARGB32);
    image.fill(kKey);
    QPainter painter(&image);
    const QColor ink(40, 48, 60);
    if (index < 3) {
        // Four lines of text set left, centred or right.
        const int widths[] = {12, 8, 12, 6};
        for (int line = 0; line < 4; ++line) {
            const int width = widths[line];
            const int left = index == 0   ? 2
                             : index == 1 ? (kToggleSize - width) / 2
                                          : kToggleSize - 2 - width;
            painter.fillRect(left, 3 + line * 3, width, 2, ink);
        }
        return image;
    }
    // Letters drawn without smoothing, so no pixel blends into the key colour.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(index == 3);
    font.setItalic(index == 4);
    font.setUnderline(index == 5);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(ink);
    const char* letters[] = {"B", "I", "U"};
    painter.drawText(QRect(0, 0, kToggleSize, kToggleSize), Qt::AlignCenter,
                     QString::fromLatin1(letters[index - 3]));
    return image;
}

}  // namespace

void RegisterTextToggleBitmaps() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Index 4, the italic letter, is registered as 163 + 4 = 167.
    for (int i = 0; i < 6; ++i)
        RegisterBitmapResource(kFirstToggleBitmap + i, TogglePicture(i));
}

}  // namespace ObjectDialogs
