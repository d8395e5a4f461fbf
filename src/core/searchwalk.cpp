#include "core/searchwalk.h"

#include "core/folderidentityset.h"
#include "core/pathjoin.h"
#include "fs/nativepath.h"
#include "fs/usablecores.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#if defined(__GLIBC__)
#include <pthread.h>
#endif
#include <thread>

namespace {

// Folders kept open after reading, so that their subfolders open relative to
// them; beyond this, subfolders are opened by their full paths, so a wide or
// deep tree cannot run out of descriptors.
constexpr std::size_t kHeldFolders = 128;
// How far the helpers may read ahead of the walk, in names (and folders)
// read but not yet entered: a bound on the memory a fast pool holds.
constexpr std::size_t kAheadNames = 1u << 17;
// Walkers on a machine with many cores: beyond this the folders' reading
// contends in the kernel more than it gains.
constexpr int kMostWalkers = 8;
// Two walkers a core, where there are two cores or more: a walker the
// system takes off its core for another process (a time slice is a few
// milliseconds) holds up the folders waiting on it, and a second one there
// goes on meanwhile. Beside two busy processes on two cores, the search took
// 0.74x the bare walk with two walkers and 0.58x with four; on a quiet
// machine four were a little faster too. One core keeps one walker.
int walkersFor(int cores) { return cores <= 1 ? 1 : 2 * cores; }
// Room made at once for the folders met: a large tree then never rehashes.
constexpr std::size_t kExpectedFolders = 1u << 15;

QString decoded(const std::string &bytes)
{
    return nativepath::fromNative(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The pool's lock. Held for a microsecond or two at a time, against folders
// read in about ten: a walker that finds it taken spins for it a little
// before it sleeps, as glibc's adaptive mutexes do, rather than pay a sleep
// and a wake-up for every folder.
class PoolLock {
public:
#if defined(__GLIBC__)
    PoolLock()
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
        pthread_mutex_init(&mutex_, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~PoolLock() { pthread_mutex_destroy(&mutex_); }
    void lock() { pthread_mutex_lock(&mutex_); }
    void unlock() { pthread_mutex_unlock(&mutex_); }
    bool try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }

private:
    pthread_mutex_t mutex_;
#else
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }

private:
    std::mutex mutex_;
#endif
};

}  // namespace

// One folder of the tree as the pool reads it. Its place in the walk's order
// is `order`: for each level, how many of its siblings the walk enters
// before it (the last listed first), compared level by level.
struct SearchWalk::Node : std::enable_shared_from_this<SearchWalk::Node> {
    std::vector<std::uint32_t> order;
    std::shared_ptr<Node> parent;  // until this folder is opened (its handle is needed)
    std::string name;
    SearchFolder folder;
    enum class State { Waiting, Reading, Read };
    // Changed under the pool's lock; looked at without it by the walk, which
    // most often finds the folder it enters read already.
    std::atomic<State> state = State::Waiting;
    bool opened = false;
    bool read = false;
    bool repeat = false;    // a folder the pool had read already by another path: left unread
    bool dropped = false;   // the walk will not enter it
    QString error;
    std::size_t unopened = 0;  // subfolders still to open relative to this folder's handle
    std::size_t weight = 0;    // what it adds to the pool's read-ahead
    std::vector<std::shared_ptr<Node>> children;  // one a subfolder, in the folder's order
};

// The pool of walkers. Nodes wait in a heap ordered by the walk's order; a
// helper reads the first waiting one and puts its subfolders in the heap. The
// walk's own thread, while the folder it needs is being read, reads the first
// waiting one too; one that nobody has begun it reads itself, so with no
// helpers it reads every folder in turn, as a plain walk does.
class SearchWalk::Readers {
public:
    Readers(const PatternList &patterns, int helpers) : patterns_(patterns), identities_(kExpectedFolders)
    {
        for (int i = 0; i < helpers; ++i)
            helpers_.emplace_back([this] { help(); });
    }

    ~Readers()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread &t : helpers_)
            t.join();
        // Waiting nodes hold their parents: let go of them, or the tree's
        // links keep each other alive.
        for (const Waiting &waiting : heap_)
            waiting.node->parent.reset();
    }

    std::shared_ptr<Node> root(const std::string &path)
    {
        auto node = std::make_shared<Node>();
        node->name = path;
        std::lock_guard lock(mutex_);
        push(node);
        return node;
    }

    // Waits until `node` is read, reading others (or it) meanwhile.
    void await(const std::shared_ptr<Node> &node)
    {
        // Most often a helper has read it already: no lock to take.
        if (node->state == Node::State::Read)
            return;
        std::unique_lock lock(mutex_);
        while (node->state != Node::State::Read) {
            if (node->state == Node::State::Waiting) {
                readClaimed(node, lock);
                continue;
            }
            if (std::shared_ptr<Node> next = claimFirst()) {
                readClaimed(next, lock);
                continue;
            }
            read_.wait(lock);
        }
    }

    // The walk has entered `node` or passed over it: what it holds leaves the read-ahead.
    void taken(Node &node)
    {
        // Without the lock: only the walk's thread changes a read node's weight.
        if (release(node.weight)) {
            std::lock_guard lock(mutex_);  // told under the lock, so that no helper misses it
            work_.notify_all();
        }
        node.weight = 0;
    }

    // The walk passes over `node` (a folder it has entered already by
    // another path): nothing below it is read for this path.
    void drop(Node &node)
    {
        std::lock_guard lock(mutex_);
        dropLocked(node);
    }

    // A folder the pool left unread, which the walk enters after all: read
    // here, by its path, and its subfolders handed to the pool.
    void readAgain(const std::shared_ptr<Node> &node)
    {
        QString error;
        node->folder.release();
        node->opened = node->folder.open(nullptr, node->folder.path, error);
        node->read = node->opened && node->folder.read(patterns_, error);
        node->error = error;
        std::vector<std::shared_ptr<Node>> children = childrenOf(node);
        std::unique_lock lock(mutex_);
        node->repeat = false;
        if (node->read)
            identities_.insert(node->folder.identity);
        settle(*node, children);
    }

private:
    void help()
    {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (ahead_ < kAheadNames) {
                if (std::shared_ptr<Node> next = claimFirst()) {
                    readClaimed(next, lock);
                    continue;
                }
            }
            work_.wait(lock);
        }
    }

    // The first node still waiting, claimed; null when none waits.
    std::shared_ptr<Node> claimFirst()
    {
        while (!heap_.empty()) {
            std::pop_heap(heap_.begin(), heap_.end(), later);
            std::shared_ptr<Node> node = std::move(heap_.back().node);
            heap_.pop_back();
            if (node->state == Node::State::Waiting && !node->dropped)
                return node;
        }
        return nullptr;
    }

    // Reads a waiting node with the lock let go, then publishes it.
    void readClaimed(const std::shared_ptr<Node> &node, std::unique_lock<PoolLock> &lock)
    {
        node->state = Node::State::Reading;
        lock.unlock();
        QString error;
        Node *parent = node->parent.get();
        node->opened = node->folder.open(parent ? &parent->folder : nullptr, node->name, error);
        node->read = node->opened && node->folder.read(patterns_, error);
        node->error = error;
        // Made before the lock is taken again: the other walkers wait for
        // nothing but the heap.
        std::vector<std::shared_ptr<Node>> children = childrenOf(node);
        lock.lock();
        if (parent) {
            if (--parent->unopened == 0 && parent->folder.handle >= 0) {
                parent->folder.release();
                --held_;
            }
            node->parent.reset();
        }
        if (node->read && !node->dropped && !identities_.insert(node->folder.identity)) {
            // Reached again through a link: the walk enters it at most once,
            // under the path it meets first, so nothing below is read here.
            node->repeat = true;
            node->folder.files.clear();
        }
        settle(*node, children);
    }

    // A read node's subfolders, each as a node of its own, in the folder's
    // order. The folder is the reader's until it settles.
    static std::vector<std::shared_ptr<Node>> childrenOf(const std::shared_ptr<Node> &node)
    {
        std::vector<std::shared_ptr<Node>> children;
        if (!node->read)
            return children;
        const std::size_t subfolders = node->folder.folders.size();
        children.reserve(subfolders);
        for (std::size_t i = 0; i < subfolders; ++i) {
            auto child = std::make_shared<Node>();
            child->order.reserve(node->order.size() + 1);
            child->order = node->order;
            child->order.push_back(static_cast<std::uint32_t>(subfolders - 1 - i));
            child->name = std::move(node->folder.folders[i]);
            child->parent = node;
            children.push_back(std::move(child));
        }
        // The names live on in the children: a read-ahead of thousands of
        // folders need not hold each name twice.
        std::vector<std::string>().swap(node->folder.folders);
        return children;
    }

    // Under the lock: the node is read; its subfolders (`children`, made by
    // childrenOf) wait their turn, unless the walk will not enter it.
    void settle(Node &node, std::vector<std::shared_ptr<Node>> &children)
    {
        const std::size_t listed = node.read && !node.repeat ? children.size() : 0;
        const std::size_t subfolders = node.dropped ? 0 : listed;
        if (subfolders > 0 && held_ < kHeldFolders) {
            ++held_;
        } else {
            node.folder.release();
        }
        node.children.clear();
        node.unopened = subfolders;
        if (subfolders > 0) {
            node.children = std::move(children);
            for (const std::shared_ptr<Node> &child : node.children)
                push(child);
        } else {
            for (const std::shared_ptr<Node> &child : children)
                child->parent.reset();  // made for nothing: no cycle left behind
        }
        node.weight = node.dropped ? 0 : 1 + listed + node.folder.files.size();
        ahead_ += node.weight;
        node.state = Node::State::Read;
        read_.notify_all();
        if (subfolders > 0)
            work_.notify_all();
    }

    void dropLocked(Node &node)
    {
        node.dropped = true;
        if (release(node.weight))
            work_.notify_all();
        node.weight = 0;
        for (const std::shared_ptr<Node> &child : node.children) {
            if (child->state == Node::State::Waiting) {
                child->dropped = true;
                child->parent.reset();
                if (--node.unopened == 0 && node.folder.handle >= 0) {
                    node.folder.release();
                    --held_;
                }
            } else if (child->state == Node::State::Read) {
                dropLocked(*child);
            } else {
                child->dropped = true;  // being read: it settles with no subfolders
            }
        }
        node.children.clear();
    }

    // True when the read-ahead was full and is no longer: the helpers may go on.
    bool release(std::size_t weight)
    {
        const std::size_t was = ahead_.fetch_sub(weight);
        return was >= kAheadNames && was - weight < kAheadNames;
    }

    void push(const std::shared_ptr<Node> &node)
    {
        heap_.push_back(Waiting{node->order.data(), node->order.size(), node});
        std::push_heap(heap_.begin(), heap_.end(), later);
    }

    // A waiting node with where its order lies (which never changes once
    // made): the heap compares orders without going through the nodes, whose
    // memory is elsewhere, while the lock is held.
    struct Waiting {
        const std::uint32_t *order;
        std::size_t depth;
        std::shared_ptr<Node> node;
    };
    static bool later(const Waiting &a, const Waiting &b)
    {
        return std::lexicographical_compare(b.order, b.order + b.depth, a.order, a.order + a.depth);
    }

    const PatternList patterns_;
    PoolLock mutex_;
    std::condition_variable_any work_;  // helpers: something waits to be read
    std::condition_variable_any read_;  // the walk: a node was read
    std::vector<Waiting> heap_;
    FolderIdentitySet identities_;
    std::atomic<std::size_t> ahead_ = 0;  // added under the lock, taken off without it
    std::size_t held_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> helpers_;
};

SearchWalk::SearchWalk() = default;
SearchWalk::SearchWalk(SearchWalk &&) noexcept = default;
SearchWalk &SearchWalk::operator=(SearchWalk &&) noexcept = default;

SearchWalk::~SearchWalk()
{
    // The pool goes first: its helpers may still hold nodes of the frames.
    readers_.reset();
}

SearchWalk::SearchWalk(const QString &start, const QString &patterns, int walkers)
    : start_(nativepath::toNative(start).toStdString()),
      patterns_(patterns),
      walkers_(std::clamp(walkers > 0 ? walkers : walkersFor(cores()), 1, kMostWalkers)),
      here_(start_)
{
}

int SearchWalk::cores() { return usableCores(); }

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
        // The helpers start with the walk, on the thread that walks.
        readers_ = std::make_unique<Readers>(patterns_, walkers_ - 1);
        entered_ = FolderIdentitySet(kExpectedFolders);
        enter(readers_->root(start_), into);
        here_ = start_;
        return;
    }
    while (!frames_.empty()) {
        Frame &top = frames_.back();
        if (top.subfoldersLeft > 0) {
            const std::size_t at = --top.subfoldersLeft;
            std::shared_ptr<Node> child = std::move(top.node->children[at]);  // may move the frames
            if (enter(child, into))
                return;
            continue;  // passed over: on to the next subfolder
        }
        appendFiles(top, into.found);
        frames_.pop_back();
    }
    here_ = start_;
    readers_.reset();  // done: the helpers end
}

bool SearchWalk::enter(const std::shared_ptr<Node> &node, Step &step)
{
    readers_->await(node);
    if (!node->opened) {
        readers_->taken(*node);
        step.unreadable.append(QStringLiteral("%1: %2").arg(decoded(node->folder.path), node->error));
        return false;
    }
    if (!entered_.insert(node->folder.identity)) {
        readers_->drop(*node);
        return false;
    }
    if (node->repeat)
        readers_->readAgain(node);
    readers_->taken(*node);
    if (!node->read) {
        step.unreadable.append(QStringLiteral("%1: %2").arg(decoded(node->folder.path), node->error));
        return false;
    }
    here_ = node->folder.path;
    frames_.push_back(Frame{node, node->children.size()});
    return true;
}

void SearchWalk::appendFiles(const Frame &frame, QStringList &found) const
{
    const SearchFolder &folder = frame.node->folder;
    if (folder.files.empty())
        return;
    // The folder's path is decoded once; a stray byte never joins a sequence
    // across the separator, so decoding the parts apart gives the same text.
    const QString prefix = joinPath(decoded(folder.path), QString());
    for (const std::string &name : folder.files)
        found.append(prefix + decoded(name));
}
