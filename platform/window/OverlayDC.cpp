// The overlay widget behind COverlayDC: one per window that was drawn over, a child of the window's widget
// raised above its children.
#include "platform/window/OverlayDC.h"

#include "platform/window/Messages.h"
#include "platform/window/Paint.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QWidget>

namespace layer {

class OverlayWidget : public QWidget {
public:
    static constexpr char kName[] = "layer-overlay";

    explicit OverlayWidget(QWidget* parent) : QWidget(parent) {
        setObjectName(kName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    static OverlayWidget* Of(CWnd* window, bool create) {
        QWidget* host = window ? window->GetWidget() : nullptr;
        if (!host)
            return nullptr;
        auto* overlay = host->findChild<OverlayWidget*>(kName, Qt::FindDirectChildrenOnly);
        if (!overlay && create)
            overlay = new OverlayWidget(host);
        return overlay;
    }

    // The image to draw on; a fresh picture of the window when nothing is drawn or the window was resized.
    QImage& Begin(CWnd* window) {
        RECT client;
        window->GetClientRect(&client);
        const QSize size(std::max<int>(1, client.right), std::max<int>(1, client.bottom));
        if (image_.isNull() || image_.size() != size) {
            Clear();
            base_ = Picture(size);
            image_ = base_;
        }
        return image_;
    }

    // Shows the pixels that differ from the picture, or hides when there are none.
    void Finish() {
        if (image_.isNull())
            return;
        QImage shown(image_.size(), QImage::Format_ARGB32_Premultiplied);
        bool any = false;
        for (int y = 0; y < image_.height(); ++y) {
            const auto* drawn = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
            const auto* under = reinterpret_cast<const QRgb*>(base_.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(shown.scanLine(y));
            for (int x = 0; x < image_.width(); ++x) {
                const bool differs = ((drawn[x] ^ under[x]) & 0x00FFFFFF) != 0;
                out[x] = differs ? (drawn[x] | 0xFF000000) : 0;
                any = any || differs;
            }
        }
        if (!any) {
            Clear();
            return;
        }
        shown_ = shown;
        setGeometry(QRect(QPoint(0, 0), image_.size()));
        raise();
        show();
        update();
    }

    void Clear() {
        base_ = QImage();
        image_ = QImage();
        shown_ = QImage();
        hide();
    }

    bool IsShown() const { return isVisible() && !shown_.isNull(); }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (shown_.isNull())
            return;
        QPainter p(this);
        for (const QRect& r : e->region())
            p.drawImage(r, shown_, r & shown_.rect());
    }

private:
    // What the window and its children show now, in the layer's pixels.
    QImage Picture(const QSize& size) {
        QWidget* host = parentWidget();
        QImage picture = host->grab(QRect(QPoint(0, 0), size)).toImage();
        if (picture.size() != size)
            picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        return picture.convertToFormat(QImage::Format_RGB32);
    }

    QImage base_;   // what showed when the drawing began
    QImage image_;  // the same with the drawing
    QImage shown_;  // only the drawn pixels, transparent elsewhere
};

}  // namespace layer

COverlayDC::COverlayDC(CWnd* window) {
    if (!IsWindow(window))
        return;
    overlay_ = layer::OverlayWidget::Of(window, true);
    if (overlay_)
        Attach(&overlay_->Begin(window));
}

COverlayDC::~COverlayDC() {
    Detach();
    if (overlay_)
        overlay_->Finish();
}

bool COverlayDC::IsValid() const {
    return !overlay_.isNull();
}

void COverlayDC::Clear(CWnd* window) {
    if (!IsWindow(window))
        return;
    if (layer::OverlayWidget* overlay = layer::OverlayWidget::Of(window, false))
        overlay->Clear();
}

bool COverlayDC::IsShown(CWnd* window) {
    if (!IsWindow(window))
        return false;
    layer::OverlayWidget* overlay = layer::OverlayWidget::Of(window, false);
    return overlay && overlay->IsShown();
}

CDC* GetDCEx(CWnd* window, DWORD flags) {
    if (!IsWindow(window) || !window->GetWidget())
        return nullptr;
    const bool clipsChildren = (flags & DCX_CLIPCHILDREN) || (window->GetStyle() & WS_CLIPCHILDREN);
    if ((flags & DCX_PARENTCLIP) || !clipsChildren)
        return new COverlayDC(window);
    return new CClientDC(window);
}
