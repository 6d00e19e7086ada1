// Scale constants of the tool dialogs: how a stored real value maps to a slider position, and the centre of a
// picture control's marker coordinates. The dialogs, their stored defaults and the tests read them from here.
#pragma once

// A stored value times kScale is a slider position (a value of 1.0 sits at position 10).
inline constexpr float kScale = 10.0f;
// A stored value times kPercentScale is a slider position in per cent (0.5 sits at position 50).
inline constexpr float kPercentScale = 100.0f;
// Marker coordinates run from 0 to 1 across a picture; this is their middle.
inline constexpr float kCentre = 0.5f;
