#include "core/searchwalk.h"

#include "fs/directorylisting.h"
#include "core/pathjoin.h"

SearchWalk::SearchWalk(const QString &start, const QString &patterns) : start_(start), patterns_(patterns) {}

SearchWalk::Step SearchWalk::step()
{
    Step step;
    if (!started_) {
        started_ = true;
        enter(start_, step);
        step.folder = start_;
        return step;
    }
    while (!frames_.empty()) {
        Frame &top = frames_.back();
        if (top.subfoldersLeft > 0) {
            const QString child = joinPath(top.folder, top.subfolders.at(--top.subfoldersLeft));
            if (enter(child, step)) {
                step.folder = child;
                return step;
            }
            continue;  // passed over: on to the next subfolder
        }
        for (const QString &name : top.files)
            step.found.append(joinPath(top.folder, name));
        frames_.pop_back();
    }
    step.folder = start_;
    return step;
}

bool SearchWalk::enter(const QString &folder, Step &step)
{
    const DirectoryListing listing = listDirectory(folder, patterns_, ListWhat::Both, ListingCache::Bypass);
    if (!listing.ok) {
        step.unreadable.append(QStringLiteral("%1: %2").arg(folder, listing.error));
        return false;
    }
    if (entered_.contains(listing.identity))
        return false;
    entered_.insert(listing.identity);
    frames_.push_back({folder, listing.folders, listing.files, listing.folders.size()});
    return true;
}
