// The GDI+-style drawing layer in one include: types and start-up, matrices, images and image attributes,
// brushes, pens, fonts and string formats, paths and regions, and Graphics; with the GDI objects they meet
// (HBITMAP, HRGN, HFONT).
#pragma once

#include "platform/draw/Gdi.h"
#include "platform/draw/GdiplusBrush.h"
#include "platform/draw/GdiplusGraphics.h"
#include "platform/draw/GdiplusImage.h"
#include "platform/draw/GdiplusMatrix.h"
#include "platform/draw/GdiplusPath.h"
#include "platform/draw/GdiplusPen.h"
#include "platform/draw/GdiplusText.h"
#include "platform/draw/GdiplusTypes.h"
