// The batch rename's list: naming, the target check, renaming in place and its undo.
#include "batch/BatchRename.h"

#include <algorithm>
#include <set>

#include "common/FileErrors.h"
#include "common/Paths.h"
#include "platform/system/FileSystem.h"
#include "services/Trace.h"

namespace {

// A failed move of `from` to `to`: the file's name and the cause in the user's words, naming the target when
// the cause is the target's (it exists, or is no fit name). The system's own reason goes to the trace.
RenameOutcome::Failure FailureOf(const std::string& from, const std::string& to) {
    // Call this straight after the failed move, before another file operation can replace the
    // stored error.
    TraceText("batch/rename: " + platform::LastFileError());
    const int error = platform::LastFileErrorCode();
    const FileErrorKind kind = FileErrorKindOf(error);
    // If moving a.jpg to b.jpg fails because b.jpg exists, the reason names b.jpg; for other kinds
    // of error it names a.jpg. The failure itself is listed under a.jpg in both cases.
    const bool aboutTarget =
        kind == FileErrorKind::Exists || kind == FileErrorKind::BadName || kind == FileErrorKind::NameTooLong;
    return {GetFileNamePart(from), FileErrorText(error, GetFileNamePart(aboutTarget ? to : from))};
}

}  // namespace

// Only the address is kept, so the date source must outlive the list.
CBatchRenameList::CBatchRenameList(const INameDateSource& dates) : dateSource(&dates) {}

// counterStart is left out because the counter differs per file; callers pass it to
// ComposeOutputFileName themselves.
NamingOptions CBatchRenameList::Naming() const {
    NamingOptions naming;
    naming.extensionMode = 0;
    naming.rename = true;
    naming.kind = options.kind;
    naming.dateSource = options.dateSource;
    naming.separator = options.separator;
    naming.dateStyle = options.dateStyle;
    naming.timeStyle = options.timeStyle;
    naming.prefix = options.prefix;
    naming.suffix = options.suffix;
    naming.digits = options.digits;
    return naming;
}

void CBatchRenameList::ReadDates(CRenameItem& item) const {
    // Kinds without a date leave the files unread, which saves opening each one.
    if (!GetNamingKindParts(options.kind).date)
        return;
    if (options.dateSource == 2 && !item.recordedRead) {
        item.dates.recorded = dateSource->Recorded(item.path);
        // Set even when nothing was found, so a file without a recorded date is not searched again
        // at every change of the options.
        item.recordedRead = true;
    }
    // Source 2 falls back to the creation date. A photo without a recorded date gets its creation
    // date read here, in the same call.
    const bool needsCreated = options.dateSource == 1 || (options.dateSource == 2 && !item.dates.recorded);
    if (needsCreated && !item.createdRead) {
        item.dates.created = dateSource->FileCreated(item.path);
        item.createdRead = true;
    }
}

bool CBatchRenameList::AddItem(const std::string& path) {
    for (const CRenameItem& item : items)
        if (item.path == path)
            return false;
    platform::PathStatus status;
    if (!platform::GetPathStatus(path, &status) || !status.isFile)
        return false;
    CRenameItem item;
    item.path = path;
    ReadDates(item);
    const int start = std::clamp(options.counterStart, 0, kCounterMax);
    // The size before the push is the new item's position: with a start of 1 and two files listed,
    // the third gets counter 3.
    item.newName = ComposeOutputFileName(path, Naming(), start + static_cast<int>(items.size()),
                                         dateSource->Now(), item.dates);
    items.push_back(std::move(item));
    return true;
}

int CBatchRenameList::AddFiles(const std::vector<std::string>& paths) {
    int added = 0;
    for (const std::string& path : paths)
        if (AddItem(path))
            ++added;
    // Undo lists its files through AddItem and not through this method, since clearing here would
    // empty the pairs it is walking through.
    if (added > 0)
        ClearUndo();
    return added;
}

void CBatchRenameList::RemoveItems(std::vector<int> indices) {
    std::sort(indices.begin(), indices.end());
    // A repeated index would remove a second, wrong item, because the next one moves into the
    // freed place.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // Goes from the highest index down, so an erasure does not shift those still to come: {3, 1,
    // 3} becomes {1, 3}, and 3 goes before 1.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        if (*it >= 0 && *it < static_cast<int>(items.size()))
            items.erase(items.begin() + *it);
    RefreshNames();
}

void CBatchRenameList::RemoveAll() {
    // The undo pairs stay, so the last renaming can still be undone with an empty list.
    items.clear();
}

void CBatchRenameList::SetOptions(const RenameOptions& newOptions) {
    options = newOptions;
    RefreshNames();
}

void CBatchRenameList::RefreshNames() {
    // One clock reading for the whole list: with the current time as the date, files must not get names a
    // second apart only because the clock ticked while they were named.
    const NameDateTime now = dateSource->Now();
    const NamingOptions naming = Naming();
    int counter = std::clamp(options.counterStart, 0, kCounterMax);
    // The counter follows the list order: a start of 5 names three files with 5, 6 and 7. Only the
    // start is clamped, so a long list can count past kCounterMax.
    for (CRenameItem& item : items) {
        ReadDates(item);
        item.newName = ComposeOutputFileName(item.path, naming, counter++, now, item.dates);
    }
}

std::string CBatchRenameList::GetSampleName(const std::string& sample) const {
    return ComposeOutputFileName(sample, Naming(), std::clamp(options.counterStart, 0, kCounterMax),
                                 dateSource->Now(), {});
}

std::string CBatchRenameList::GetTargetPath(int index) const {
    if (index < 0 || index >= static_cast<int>(items.size()))
        return {};
    return JoinPath(GetFolderPart(items[index].path), items[index].newName);
}

bool CBatchRenameList::CanRename() const {
    // Kind 0 with neither prefix nor suffix is refused, as it would change nothing.
    return !items.empty() && IsValidNamePart(options.prefix) && IsValidNamePart(options.suffix) &&
           (!options.prefix.empty() || !options.suffix.empty() || options.kind != 0);
}

// Stops at the first problem in list order and changes nothing on disk.
CBatchRenameList::TargetCheck CBatchRenameList::CheckTargets() const {
    std::set<std::string> targets;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const std::string& name = items[i].newName;
        // There is no new name to report here, so the current file name is given.
        if (name.empty())
            return {TargetCheck::NoName, GetFileNamePart(items[i].path)};
        const std::string target = GetTargetPath(i);
        // This looks at the disk as it is now. If a.jpg is to become b.jpg while b.jpg is listed
        // too, it is refused, even though b.jpg would get another name.
        if (platform::PathExists(target))
            return {TargetCheck::Exists, name};
        // Renaming one after the other, the second file would take the first one's new place.
        if (!targets.insert(target).second)
            return {TargetCheck::Shared, name};
    }
    return {};
}

RenameOutcome CBatchRenameList::RenameAll() {
    RenameOutcome outcome;
    if (!CanRename())
        return outcome;
    // Comes after the CanRename test, so a refused call leaves the previous undo available.
    ClearUndo();
    // i moves on only past items that stay: erasing a moved item brings the next one to the same
    // index.
    for (std::size_t i = 0; i < items.size();) {
        const std::string source = items[i].path;
        const std::string target = GetTargetPath(static_cast<int>(i));
        if (items[i].newName.empty() || target == source) {
            // No move was tried, so there is no system error to report and the reason stays empty;
            // the message then shows the name alone.
            outcome.failures.push_back({GetFileNamePart(source), {}});
            ++i;
            continue;
        }
        // The target may have appeared since CheckTargets ran, so the move itself must refuse to
        // replace and such a file stays listed.
        if (!platform::RenameNoReplace(source, target)) {
            outcome.failures.push_back(FailureOf(source, target));
            ++i;
            continue;
        }
        undoSources.push_back(source);
        undoTargets.push_back(target);
        // The remaining items are not named again here; they keep the counters they had until the
        // next RefreshNames.
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        ++outcome.moved;
    }
    return outcome;
}

RenameOutcome CBatchRenameList::Undo() {
    RenameOutcome outcome;
    for (std::size_t k = 0; k < undoSources.size(); ++k) {
        if (platform::RenameNoReplace(undoTargets[k], undoSources[k])) {
            // The restored file goes to the end of the list and is named for that position, not
            // for its earlier one.
            AddItem(undoSources[k]);
            ++outcome.moved;
        } else {
            outcome.failures.push_back(FailureOf(undoTargets[k], undoSources[k]));
        }
    }
    // Pairs that failed are dropped as well, so a second Undo cannot retry them.
    ClearUndo();
    return outcome;
}

// The two vectors are parallel, with entry k of one belonging to entry k of the other, so they are
// filled and cleared together.
void CBatchRenameList::ClearUndo() {
    undoSources.clear();
    undoTargets.clear();
}
