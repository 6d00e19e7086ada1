// Exit actions of the tool windows.
#include "common/ExitAction.h"

namespace {
constexpr int kExitActionLevel = 4;
}

CExitAction::CExitAction(void (*function)()) : CRegisteredSingleton(kExitActionLevel), function(function) {}

void CExitAction::Destroy() {
    if (function)
        function();
    delete this;
}

bool RegisterExitActionOnce(bool& firstShow, void (*destroyFunction)()) {
    if (!firstShow)
        return false;
    firstShow = false;
    // Owned by the registry, which destroys it at program end.
    new CExitAction(destroyFunction);
    return true;
}
