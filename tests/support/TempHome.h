// A private home for a test: a temporary folder set as $HOME with its own XDG folders, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <unistd.h>

class TempHome {
public:
    TempHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvenly-test-XXXXXX").string();
        root = ::mkdtemp(pattern.data()) ? pattern : std::string();
        Set("HOME", root);
        Set("XDG_DATA_HOME", root + "/.local/share");
        Set("XDG_CONFIG_HOME", root + "/.config");
        Set("XDG_CACHE_HOME", root + "/.cache");
        std::filesystem::create_directories(root + "/.local/share");
        std::filesystem::create_directories(root + "/.config");
    }
    ~TempHome() {
        for (const auto& [name, value] : saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // Sets an environment value for the test's lifetime.
    void Set(const std::string& name, const std::string& value) {
        if (!saved.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    // Writes a file under the home (folders made as needed) and returns its path.
    std::string Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path path = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::string Path(const std::string& relative) const { return root + "/" + relative; }

    std::string root;

private:
    std::map<std::string, std::optional<std::string>> saved;
};
