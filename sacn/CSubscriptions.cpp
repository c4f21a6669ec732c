/*
 * Counts users per multicast group so that the caller joins on the first user and leaves on the
 * last; the boolean results tell it when.
 */
#include "CSubscriptions.h"

bool CSubscriptions::subscribe(const CIPAddr& group)
{
    if (!group.isMulticast())
        return false;
    auto it = m_groups.find(group);
    if (it != m_groups.end()) {
        ++it->second;
        return false;
    }
    m_groups.emplace(group, 1);
    return true;
}

bool CSubscriptions::unsubscribe(const CIPAddr& group)
{
    auto it = m_groups.find(group);
    if (it == m_groups.end())
        return false;
    if (--it->second > 0)
        return false;
    m_groups.erase(it);
    return true;
}

// Drops the group whatever its count, so count is the caller's last chance to learn how many users
// it had.
bool CSubscriptions::pop(CIPAddr* out, int* count)
{
    if (m_groups.empty())
        return false;
    auto it = m_groups.begin();
    if (out)
        *out = it->first;
    if (count)
        *count = it->second;
    m_groups.erase(it);
    return true;
}

bool CSubscriptions::contains(const CIPAddr& group) const
{
    return m_groups.count(group) != 0;
}

// With limit 18 and reserve 1, 17 held groups already count as full.
bool CSubscriptions::isFull(int limit, int reserve) const
{
    return int(m_groups.size()) + reserve >= limit;
}

int CSubscriptions::users(const CIPAddr& group) const
{
    auto it = m_groups.find(group);
    return it == m_groups.end() ? 0 : it->second;
}
