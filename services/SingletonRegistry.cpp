// The singleton registry: keeps every registered object and destroys each one once at program end.
#include "services/SingletonRegistry.h"

#include <algorithm>
#include <cstddef>

namespace {

// Never freed, so objects may still unregister while static objects are being destroyed at exit.
std::vector<CRegisteredSingleton*>& Objects() {
    static auto* objects = new std::vector<CRegisteredSingleton*>();
    return *objects;
}

void Unregister(CRegisteredSingleton* object) {
    auto& objects = Objects();
    const auto it = std::find(objects.begin(), objects.end(), object);
    if (it != objects.end())
        objects.erase(it);
}

}  // namespace

CRegisteredSingleton::CRegisteredSingleton(int level) : level(level) {
    CSingletonRegistry::Register(this);
}

CRegisteredSingleton::~CRegisteredSingleton() {
    Unregister(this);
}

void CRegisteredSingleton::Destroy() {
    delete this;
}

void DestroySingleton(CRegisteredSingleton* object) {
    if (object)
        object->Destroy();
}

void CSingletonRegistry::Register(CRegisteredSingleton* object) {
    if (!object)
        return;
    auto& objects = Objects();
    if (std::find(objects.begin(), objects.end(), object) == objects.end())
        objects.push_back(object);
}

void CSingletonRegistry::DestroyAll() {
    auto& objects = Objects();
    // Each round takes the latest-registered object of the highest level out of the list before destroying
    // it, so that Destroy() may register new objects or delete others without disturbing the walk.
    while (!objects.empty()) {
        std::size_t pick = objects.size() - 1;
        for (std::size_t i = objects.size() - 1; i-- > 0;) {
            if (objects[i]->level > objects[pick]->level)
                pick = i;
        }
        CRegisteredSingleton* object = objects[pick];
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(pick));
        object->Destroy();
    }
}

int CSingletonRegistry::GetCount() {
    return static_cast<int>(Objects().size());
}
