// The batch rename's list and its renaming: the new name of every file by the naming options, the check that
// refuses targets that exist or that two files would share, renaming in place without ever replacing a file,
// and the undo of the last renaming. No windows: the batch rename window shows and drives it.
#pragma once

#include <string>
#include <vector>

#include "batch/FileNamePattern.h"

// The naming options of the window, with the values a fresh settings file gives.
struct RenameOptions {
    int kind = 8;
    int dateSource = 0;
    int separator = 1;
    int dateStyle = 5;
    int timeStyle = 5;
    int digits = 3;
    int counterStart = 1;
    std::string prefix;
    std::string suffix;
};

// One listed file: its full path, the name it would get (file name with extension, no folder; empty when the
// options give none) and the dates its names may use. Each date is read from the file once, when the file is
// listed or when a date source first asks for it, never again while the options change.
struct CRenameItem {
    std::string path;
    std::string newName;
    NameFileDates dates;
    bool createdRead = false;
    bool recordedRead = false;
};

// What a renaming or an undo did: how many files moved, and each file that did not with the cause in the
// user's words.
struct RenameOutcome {
    struct Failure {
        std::string name;
        std::string reason;
    };
    int moved = 0;
    std::vector<Failure> failures;
};

class CBatchRenameList {
public:
    // The dates come from `dates` (the clock, the files and their metadata unless a test gives another);
    // the source is not owned.
    explicit CBatchRenameList(const INameDateSource& dates = GetSystemNameDateSource());

    // The counter of the first file is clamped to this range; later files count on past it.
    static constexpr int kCounterMax = 32767;

    // Lists a regular file that is not listed yet (exact path comparison) and gives it its new name (the
    // counter of its position); false, listing nothing, otherwise.
    bool AddItem(const std::string& path);
    // Offers each path to AddItem; when any was listed, the last renaming can no longer be undone (its
    // files may be among the new ones). Returns how many were listed.
    int AddFiles(const std::vector<std::string>& paths);
    // Removes the items at these indices (any order; out-of-range ones are ignored) and names the others
    // again.
    void RemoveItems(std::vector<int> indices);
    void RemoveAll();

    // Takes the options and names every file again, all with one reading of the clock.
    void SetOptions(const RenameOptions& options);
    const RenameOptions& GetOptions() const { return options; }
    void RefreshNames();

    const std::vector<CRenameItem>& GetItems() const { return items; }
    // What a file of that name, without dates of its own, would be named first.
    std::string GetSampleName(const std::string& sample) const;
    // The item's folder joined with its new name.
    std::string GetTargetPath(int index) const;

    // There are files, the prefix and suffix are allowed in file names, and the options change something
    // (a prefix, a suffix or a kind other than the plain title).
    bool CanRename() const;
    bool CanUndo() const { return !undoSources.empty(); }

    // Why renaming may not start: a file without a new name, a target that exists already (also a file
    // whose new name is its current one), or a target that two files would get.
    struct TargetCheck {
        enum Problem { Ok, NoName, Exists, Shared } problem = Ok;
        std::string name;  // the new name concerned
    };
    TargetCheck CheckTargets() const;

    // Renames each item to its target without replacing anything; the moved items leave the list and become
    // the undo pairs (the previous pairs are dropped), the others stay in the list.
    RenameOutcome RenameAll();
    // Renames each undo target back to its source without replacing anything and lists the restored files
    // again; the undo pairs are dropped either way.
    RenameOutcome Undo();
    void ClearUndo();

    const std::vector<std::string>& GetUndoSources() const { return undoSources; }
    const std::vector<std::string>& GetUndoTargets() const { return undoTargets; }

private:
    NamingOptions Naming() const;
    // Reads the dates the current date source needs and the item has not read yet.
    void ReadDates(CRenameItem& item) const;

    const INameDateSource* dateSource;
    RenameOptions options;
    std::vector<CRenameItem> items;
    std::vector<std::string> undoSources;
    std::vector<std::string> undoTargets;
};
