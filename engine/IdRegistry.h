#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

// Objects keyed by small 32-bit identifiers, kept in a display order the user
// can change. Identifiers freed from below the largest one are handed out again,
// oldest first, before any new number, so the numbers that commands, drag and
// drop and show files carry stay small. The registry never owns the objects:
// whoever removes or clears deletes them. GUI thread only.
template <typename T>
class IdRegistry
{
public:
    using Entry = std::pair<std::uint32_t, T*>;
    using List = std::vector<Entry>;
    using const_iterator = typename List::const_iterator;

    // The object goes to the end of the list, whatever identifier it gets.
    std::uint32_t add(T* object)
    {
        const std::uint32_t id = nextId();
        m_index.emplace(id, object);
        m_list.emplace_back(id, object);
        return id;
    }

    // Consumes a queued identifier when there is one.
    std::uint32_t nextId()
    {
        if (m_free.empty())
            return m_index.empty() ? 0 : m_index.rbegin()->first + 1;
        const std::uint32_t id = m_free.front();
        m_free.pop_front();
        return id;
    }

    T* find(std::uint32_t id, bool* found = nullptr) const
    {
        const auto it = m_index.find(id);
        const bool present = it != m_index.end();
        if (found)
            *found = present;
        return present ? it->second : nullptr;
    }

    // Null, and nothing changes, when the identifier is not present.
    T* remove(std::uint32_t id)
    {
        const auto it = m_index.find(id);
        if (it == m_index.end())
            return nullptr;
        T* object = it->second;
        release(it);
        for (auto entry = m_list.begin(); entry != m_list.end(); ++entry) {
            if (entry->first == id) {
                m_list.erase(entry);
                break;
            }
        }
        return object;
    }

    T* removeAt(std::size_t position)
    {
        if (position >= m_list.size())
            return nullptr;
        const auto entry = m_list.begin() + static_cast<std::ptrdiff_t>(position);
        T* object = entry->second;
        const auto it = m_index.find(entry->first);
        if (it != m_index.end())
            release(it);
        m_list.erase(entry);
        return object;
    }

    // Accepts only a permutation of the present identifiers; otherwise false and
    // the order stays as it was.
    bool reorder(const std::vector<std::uint32_t>& ids)
    {
        if (ids.size() != m_index.size())
            return false;
        std::set<std::uint32_t> seen;
        List reordered;
        reordered.reserve(ids.size());
        for (const std::uint32_t id : ids) {
            const auto it = m_index.find(id);
            if (it == m_index.end() || !seen.insert(id).second)
                return false;
            reordered.emplace_back(id, it->second);
        }
        m_list.swap(reordered);
        return true;
    }

    // Forgets the queued identifiers too: the next one is 0 again.
    void clear()
    {
        m_list.clear();
        m_index.clear();
        m_free.clear();
    }

    std::size_t size() const { return m_list.size(); }
    bool empty() const { return m_list.empty(); }
    const Entry& at(std::size_t position) const { return m_list.at(position); }
    const_iterator begin() const { return m_list.begin(); }
    const_iterator end() const { return m_list.end(); }

private:
    using Index = std::map<std::uint32_t, T*>;

    // An identifier freed from the top is not queued: largest-plus-one hands it out again.
    void release(typename Index::iterator it)
    {
        const std::uint32_t id = it->first;
        const bool largest = id == m_index.rbegin()->first;
        m_index.erase(it);
        if (!largest)
            m_free.push_back(id);
    }

    List m_list;
    Index m_index;
    std::deque<std::uint32_t> m_free;
};
