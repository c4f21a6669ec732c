#pragma once

#include <map>

#include "CIPAddr.h"

// The multicast groups of one socket with their number of users.
class CSubscriptions
{
public:
    // True for a new group (the caller then joins it); false for a group
    // already held (its count grows) or a non-multicast address.
    bool subscribe(const CIPAddr& group);
    // True when the last user left and the group was removed.
    bool unsubscribe(const CIPAddr& group);
    // Removes the smallest group; false when empty.
    bool pop(CIPAddr* out, int* count);
    bool contains(const CIPAddr& group) const;
    bool isFull(int limit, int reserve) const;
    int size() const { return int(m_groups.size()); }
    int users(const CIPAddr& group) const;

private:
    std::map<CIPAddr, int> m_groups;
};
