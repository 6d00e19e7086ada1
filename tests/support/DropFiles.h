// Files dropped from another program on a window, as Qt delivers them (a drag entering, then the drop).
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <vector>

#include "platform/window/Wnd.h"

inline void DropFiles(CWnd* window, POINT point, const std::vector<std::string>& files) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& file : files)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file)));
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(point.x, point.y), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->GetWidget(), &enter);
    QDropEvent drop(QPointF(point.x, point.y), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->GetWidget(), &drop);
}
