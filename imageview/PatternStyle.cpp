// The pattern styles of the image view's drawing tools.
#include "imageview/PatternStyle.h"

int GetDefaultToolChoice() {
    return 0;
}
