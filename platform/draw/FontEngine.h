// Internal: from the platform's font descriptions to Qt fonts installed on this machine. Face names the
// machine lacks fall back by kind: the platform's dialog and interface faces and unknown faces to the default
// sans-serif family (DejaVu Sans when installed), fixed-pitch faces to a monospace family, roman faces to a
// serif family. Fonts need a QGuiApplication.
#pragma once

#include "platform/draw/GdiDefs.h"

#include <QFont>
#include <QString>

#include <string>

namespace platform::draw::detail {

// The installed family for a face name and LOGFONT pitch-and-family bits.
QString ResolveFamily(const std::string& face, BYTE pitchAndFamily = 0);

// The default families of each kind.
QString DefaultSansFamily();
QString DefaultSerifFamily();
QString DefaultMonoFamily();

// A GDI font realised for a device: heights and widths in logical units times scaleY / scaleX give device
// pixels; the default height (0) is 12 pixels at 96 dpi. The QFont has an integral pixel size (the em
// height).
QFont RealizeFont(const LOGFONT& font, double scaleX, double scaleY, double deviceDpiY);

// The text metrics of a realised font, divided by scale into logical units; characterRange also finds the
// first and last character the font holds.
TEXTMETRIC MetricsOf(const QFont& font, const LOGFONT& logFont, double scaleX, double scaleY,
                     bool characterRange = true);

// The default GDI fonts.
LOGFONT SystemLogFont();
LOGFONT GuiLogFont();
LOGFONT FixedLogFont();

// Copies a UTF-8 face name into a LOGFONT, cut at a character boundary.
void SetFaceName(LOGFONT& font, const std::string& face);

// Whether the family's fonts are symbol fonts.
bool IsSymbolFamily(const QString& family);

}  // namespace platform::draw::detail
