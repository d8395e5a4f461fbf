#pragma once

#include "core/searchfolder.h"

#include <cstdint>
#include <vector>

// The folders a search has met, by identity. A flat table of slots (open
// addressing, linear probing) over one array of identities: a search inserts
// tens of thousands, each once, and never removes one, and a node-based set
// paid an allocation and a cache miss or two for each. A slot keeps its
// identity's hash beside the index, so an insert of a new folder (nearly
// every insert) looks at the table alone.
class FolderIdentitySet {
public:
    explicit FolderIdentitySet(std::size_t expected = 0);
    // True when `id` was not in the set and is now.
    bool insert(const FolderIdentity &id);
    std::size_t size() const { return identities_.size(); }

private:
    struct Slot {
        std::uint32_t index = 0;  // 0 empty, else an index into identities_ plus one
        std::uint32_t hash = 0;   // the identity's hash, its high half
    };
    void grow();

    std::vector<FolderIdentity> identities_;
    std::vector<Slot> slots_;
};
