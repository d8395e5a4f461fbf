#include "core/searchwalk.h"

#include "fs/nativepath.h"
#include "core/pathjoin.h"

namespace {

// Folders held open at once, one a level: deeper than this, folders are
// opened by their full paths, so a deep tree cannot run out of descriptors.
constexpr std::size_t kHeldLevels = 64;

QString decoded(const std::string &bytes)
{
    return nativepath::fromNative(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace

SearchWalk::SearchWalk(const QString &start, const QString &patterns)
    : start_(nativepath::toNative(start).toStdString()), patterns_(patterns), here_(start_)
{
}

SearchWalk::Step SearchWalk::step()
{
    Step s;
    step(s);
    s.folder = folder();
    return s;
}

QString SearchWalk::folder() const { return decoded(here_); }

void SearchWalk::step(Step &into)
{
    if (!started_) {
        started_ = true;
        enter(nullptr, start_, into);
        here_ = start_;
        return;
    }
    while (!frames_.empty()) {
        const std::size_t level = frames_.size() - 1;
        Frame &top = frames_.back();
        if (top.subfoldersLeft > 0) {
            const std::string &name = top.folder.folders[--top.subfoldersLeft];
            const bool entered = enter(&top.folder, name, into);  // may move the frames
            if (frames_[level].subfoldersLeft == 0)
                frames_[level].folder.release();  // nothing more to open in it
            if (entered)
                return;
            continue;  // passed over: on to the next subfolder
        }
        appendFiles(top, into.found);
        frames_.pop_back();
    }
    here_ = start_;
}

bool SearchWalk::enter(const SearchFolder *parent, const std::string &name, Step &step)
{
    Frame frame;
    QString error;
    if (!frame.folder.open(parent, name, error)) {
        step.unreadable.append(QStringLiteral("%1: %2").arg(decoded(frame.folder.path), error));
        return false;
    }
    if (!entered_.insert(frame.folder.identity).second)
        return false;
    if (!frame.folder.read(patterns_, error)) {
        step.unreadable.append(QStringLiteral("%1: %2").arg(decoded(frame.folder.path), error));
        return false;
    }
    if (frame.folder.folders.empty() || frames_.size() >= kHeldLevels)
        frame.folder.release();
    frame.subfoldersLeft = frame.folder.folders.size();
    here_ = frame.folder.path;
    frames_.push_back(std::move(frame));
    return true;
}

void SearchWalk::appendFiles(const Frame &frame, QStringList &found) const
{
    if (frame.folder.files.empty())
        return;
    // The folder's path is decoded once; a stray byte never joins a sequence
    // across the separator, so decoding the parts apart gives the same text.
    const QString prefix = joinPath(decoded(frame.folder.path), QString());
    for (const std::string &name : frame.folder.files)
        found.append(prefix + decoded(name));
}
