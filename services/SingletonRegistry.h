// Process-wide objects: each registers itself when constructed and is destroyed once, at program end, by the
// registry, level by level from the highest (tool-window exit actions) down to the lowest (the stores).
#pragma once

#include <vector>

class CRegisteredSingleton {
public:
    CRegisteredSingleton(const CRegisteredSingleton&) = delete;
    CRegisteredSingleton& operator=(const CRegisteredSingleton&) = delete;
    // Leaves the registry, so an object deleted before teardown is not destroyed again.
    virtual ~CRegisteredSingleton();

    // Deletes the object; overridden by objects that have work to do first.
    virtual void Destroy();

    int level = 0;

protected:
    // Sets the level and registers the object before any member of the derived class is constructed.
    explicit CRegisteredSingleton(int level);
};

// Destroy() for a pointer that may be null.
void DestroySingleton(CRegisteredSingleton* object);

class CSingletonRegistry {
public:
    static void Register(CRegisteredSingleton* object);
    // Calls Destroy() on every registered object exactly once, highest level first and, within a level, in
    // the reverse order of registration. Objects registered while this runs are destroyed too.
    static void DestroyAll();
    static int GetCount();
};
