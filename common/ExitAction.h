// Exit actions: registered objects that run one function at program end, before the stores are torn down.
// Modeless tool windows use them to destroy their single window.
#pragma once

#include "services/SingletonRegistry.h"

class CExitAction : public CRegisteredSingleton {
public:
    // Registers the action at level 4; `function` may be null, and then the action only frees itself.
    explicit CExitAction(void (*function)());

    // Runs the function, then deletes the action.
    void Destroy() override;

    void (*function)() = nullptr;
};

// The show functions' pattern: on the first call in the run (`firstShow` true) clears the flag and registers
// one exit action that runs `destroyFunction`; later calls do nothing. True when an action was registered.
bool RegisterExitActionOnce(bool& firstShow, void (*destroyFunction)());
