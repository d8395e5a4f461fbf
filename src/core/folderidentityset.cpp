#include "core/folderidentityset.h"

namespace {

std::size_t slotsFor(std::size_t expected)
{
    std::size_t count = 64;
    while (count < 2 * expected)  // at most half full
        count *= 2;
    return count;
}

// Spreads every bit of the identity's hash over the low ones that pick a
// slot (the finaliser of SplitMix64): inode numbers that differ only high up
// would otherwise share slots.
std::uint64_t mixed(const FolderIdentity &id)
{
    std::uint64_t x = FolderIdentity::Hash()(id);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

FolderIdentitySet::FolderIdentitySet(std::size_t expected) : slots_(slotsFor(expected))
{
    identities_.reserve(expected);
}

bool FolderIdentitySet::insert(const FolderIdentity &id)
{
    if (2 * (identities_.size() + 1) > slots_.size())
        grow();
    const std::uint64_t hash = mixed(id);
    const auto high = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot &slot = slots_[at];
        if (slot.index == 0) {
            identities_.push_back(id);
            slot = Slot{static_cast<std::uint32_t>(identities_.size()), high};
            return true;
        }
        if (slot.hash == high && identities_[slot.index - 1] == id)
            return false;
    }
}

void FolderIdentitySet::grow()
{
    std::vector<Slot> table(slots_.size() * 2);
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = 0; i < identities_.size(); ++i) {
        const std::uint64_t hash = mixed(identities_[i]);
        std::size_t at = hash & mask;
        while (table[at].index != 0)
            at = (at + 1) & mask;
        table[at] = Slot{static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(hash >> 32)};
    }
    slots_ = std::move(table);
}
