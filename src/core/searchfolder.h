#pragma once

#include "fs/patternlist.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What tells a folder apart whatever path reaches it: its device and number
// where the system gives them, else its canonical path. Made and compared
// without text where it can be: a search meets tens of thousands.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::string canonicalPath;

    bool operator==(const FolderIdentity &) const = default;
    struct Hash {
        std::size_t operator()(const FolderIdentity &id) const
        {
            return std::hash<std::uint64_t>()(id.number * 0x9E3779B97F4A7C15ull ^ id.device)
                   ^ std::hash<std::string>()(id.canonicalPath);
        }
    };
};

// One folder as a search walk reads it: raw names, no decoding. Opening tells
// which folder a path leads to; reading fills in its subfolders and the files
// that match, both sorted in the lists' order (nameorder.h).
struct SearchFolder {
    std::string path;      // the native path, as reached
    FolderIdentity identity;  // the same for every path to this folder, links too
    std::vector<std::string> folders;
    std::vector<std::string> files;
    int handle = -1;       // POSIX: the open folder, to open its subfolders relative to it

    SearchFolder() = default;
    SearchFolder(SearchFolder &&other) noexcept { *this = std::move(other); }
    SearchFolder &operator=(SearchFolder &&other) noexcept
    {
        if (this != &other) {
            release();
            path = std::move(other.path);
            identity = std::move(other.identity);
            folders = std::move(other.folders);
            files = std::move(other.files);
            handle = std::exchange(other.handle, -1);
        }
        return *this;
    }
    SearchFolder(const SearchFolder &) = delete;
    SearchFolder &operator=(const SearchFolder &) = delete;
    ~SearchFolder() { release(); }

    // Opens the subfolder `name` of `parent`, or the folder at `name` when
    // there is no parent. False, with the system's reason, when it cannot be opened.
    bool open(const SearchFolder *parent, const std::string &name, QString &error);
    // Reads what the folder holds. False, with the reason, when it cannot be read.
    bool read(const PatternList &filePatterns, QString &error);
    // Lets go of the open folder; its subfolders are then opened by their paths.
    void release();
};
