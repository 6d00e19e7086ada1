// The pattern styles of the image view's drawing tools.
#pragma once

// The tool choice a new settings store starts with: the view's first pattern style.
int GetDefaultToolChoice();
