// The batch editor's decorations (step 14): pictures of our own laid over a photo, such as a vignette ring,
// light leaks or corner ornaments. resources/make-decorations.py draws them into resources/decorations/.
#pragma once

#include "imaging/ImageBuffer.h"

#include <string>

// Decorations 0 .. kLastDecorationIndex; the record's decoration index n names decoration n - 1.
inline constexpr int kDecorationCount = 6;
inline constexpr int kLastDecorationIndex = kDecorationCount - 1;

// The translation key of decoration `index`'s name in the page's list; empty outside the set.
std::string GetDecorationCaptionKey(int index);
// The file of decoration `index` in the program's resources; empty outside the set.
std::string GetDecorationPath(int index);
// Loads decoration `index`; false, with out empty, outside the set or when its file does not load.
bool LoadDecoration(int index, CImageBuffer& out);
// Lays the decoration stretched over the whole picture, blended by its alpha at strength 0..100 percent (0
// leaves the picture); flag is accepted for the callers' constant. False for an empty picture or decoration.
bool DrawDecoration(CImageBuffer& picture, const CImageBuffer& decoration, int strength, int flag);
