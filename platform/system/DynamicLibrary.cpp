// Loading shared libraries from the program folder with dlopen, after checking who may have changed them.
#include "platform/system/DynamicLibrary.h"

#include "platform/system/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set by each failure that records a reason and cleared only by a successful load, so a successful
// GetProcAddress or FreeLibrary leaves the older text in place.
thread_local std::string lastError;

// A library is loaded through /proc/self/fd/N, and the loader remembers it by that name. The descriptors stay
// open until the last FreeLibrary of the module, so that no later file can reuse a remembered name.
struct Loaded {
    // One descriptor per successful load. A second load of the same file goes through a different
    // number, as the first is still open, but dlopen recognises the file and returns the same
    // handle, so the entry then holds two descriptors and two references.
    std::vector<int> descriptors;
    int references = 0;
};
std::mutex loadedMutex;
std::map<void*, Loaded> loaded;

HMODULE Refuse(const std::string& path, const std::string& reason) {
    lastError = "load library: " + path + ": " + reason;
    return nullptr;
}

// A NUL inside the name is refused too, because c_str() would end the path there and open a file
// other than the one named.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

namespace platform {

HMODULE LoadLibraryFromFolder(const std::string& folder, const std::string& fileName) {
    if (!IsPlainFileName(fileName))
        return Refuse(fileName, "not a plain file name");
    if (folder.empty() || folder[0] != '/')
        return Refuse(fileName, "the program folder is not known");
    const std::string path = (folder.back() == '/' ? folder : folder + "/") + fileName;

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Refuse(path, std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // close may change errno, so it is kept first.
        const int error = errno;
        ::close(fd);
        return Refuse(path, std::strerror(error));
    }
    std::string refusal;
    // Judged from the open descriptor, not the name. Mode 0664 has the group write bit and is
    // refused, while 0644 passes the last test.
    if (!S_ISREG(st.st_mode)) {
        refusal = "not a regular file";
    } else if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
        refusal = "belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    } else if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        refusal = "writable by group or others";
    }
    if (!refusal.empty()) {
        ::close(fd);
        return Refuse(path, refusal);
    }
    // Load through the descriptor, so the file that was checked is the one that runs even if the name is
    // replaced in between.
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd);
    // Covers dlopen and the table entry together, so a FreeLibrary on another thread cannot act
    // between the two.
    std::lock_guard lock(loadedMutex);
    ::dlerror();
    // RTLD_NOW makes a library with unresolved functions fail here, not at their first call;
    // RTLD_LOCAL keeps its symbols out of the lookup for libraries loaded later.
    void* handle = ::dlopen(byDescriptor.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        const std::string reason = error ? error : "cannot be loaded";
        ::close(fd);
        return Refuse(path, reason);
    }
    Loaded& entry = loaded[handle];
    entry.descriptors.push_back(fd);
    ++entry.references;
    lastError.clear();
    return static_cast<HMODULE>(handle);
}

const std::string& LastLibraryError() {
    return lastError;
}

}  // namespace platform

HMODULE LoadLibrary(const char* fileName) {
    if (!fileName)
        return Refuse("(null)", "no file name");
    const std::string program = platform::ExecutablePath();
    if (program.empty() || program[0] != '/')
        return Refuse(fileName, "the program folder is not known");
    return platform::LoadLibraryFromFolder(FolderOf(program), fileName);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name)
        return nullptr;
    ::dlerror();
    void* address = ::dlsym(static_cast<void*>(module), name);
    if (!address) {
        const char* error = ::dlerror();
        lastError = std::string("find function: ") + name + ": " + (error ? error : "not found");
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(address);
}

// Undoes one load, so a library loaded twice needs two calls. A handle that is not in the table is
// refused before dlclose sees it.
BOOL FreeLibrary(HMODULE module) {
    if (!module)
        return FALSE;
    std::lock_guard lock(loadedMutex);
    const auto entry = loaded.find(static_cast<void*>(module));
    if (entry == loaded.end()) {
        lastError = "free library: not a loaded library";
        return FALSE;
    }
    // dlclose comes before the descriptors are closed, and when it fails the count and the
    // descriptors stay as they were.
    if (::dlclose(static_cast<void*>(module)) != 0) {
        const char* error = ::dlerror();
        lastError = std::string("free library: ") + (error ? error : "failed");
        return FALSE;
    }
    if (--entry->second.references == 0) {
        for (int fd : entry->second.descriptors)
            ::close(fd);
        loaded.erase(entry);
    }
    return TRUE;
}
