// How the view lays out and draws the RTF of a rich-text object (kind 3): the text laid out at one point per
// picture pixel, wrapped at the object's box, antialiased and drawn through the painter's transform, so it
// is sharp at every zoom.
#pragma once

#include <string>

#include <QRectF>
#include <QSizeF>

class QPainter;

// The box the text takes unwrapped: its widest line and all its lines, in picture pixels (at least 1 x 1).
QSizeF MeasureRichText(const std::string& rtf);
// Draws the text into `rect` (picture pixels on the painter), wrapped at its width and clipped to it.
void PaintRichText(QPainter& painter, const std::string& rtf, const QRectF& rect);
