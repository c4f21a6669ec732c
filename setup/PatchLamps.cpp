/*
 * Keeps two maps of the same fixtures in step, one sorted by address and one by cell, so every
 * change here touches both. To merge another table, call removeOverlapsOf() before setAll(),
 * because set() relies on the address being free.
 */
#include "PatchLamps.h"

#include "DMXAddress.h"

#include <vector>

PatchLamps::PatchLamps() = default;

PatchLamps::~PatchLamps() = default;

void PatchLamps::clear()
{
    m_byAddress.clear();
    m_byCell.clear();
}

void PatchLamps::set(std::uint32_t address, const sFixture& fixture)
{
    const sCell cell{fixture.column, fixture.row};
    auto held = m_byCell.find(cell);
    if (held != m_byCell.end()) {
        auto former = m_byAddress.find(held->second);
        if (former != m_byAddress.end() && former->first == address) {
            former->second = fixture;
        } else {
            if (former != m_byAddress.end())
                m_byAddress.erase(former);
            // insert() leaves an existing key as it is, so if another cell held this address, its
            // fixture would stay and both cells would point at it.
            m_byAddress.insert({address, fixture});
        }
        held->second = address;
        return;
    }
    m_byCell.insert({cell, address});
    m_byAddress.insert({address, fixture});
}

void PatchLamps::removeAt(int column, int row)
{
    auto held = m_byCell.find(sCell{column, row});
    if (held == m_byCell.end())
        return;
    // The address is read from the cell entry, so that entry has to go last.
    m_byAddress.erase(held->second);
    m_byCell.erase(held);
}

void PatchLamps::removeOutside(const QSize& size)
{
    for (auto it = m_byAddress.begin(); it != m_byAddress.end();) {
        const sFixture& f = it->second;
        if (f.column >= size.width() || f.row >= size.height()) {
            // f refers into the address entry, so the cell is erased while that entry still
            // exists.
            m_byCell.erase(sCell{f.column, f.row});
            it = m_byAddress.erase(it);
        } else {
            ++it;
        }
    }
}

void PatchLamps::removeOverlaps(std::uint32_t address, const sFixture& fixture)
{
    if (m_byAddress.empty())
        return;
    std::uint16_t universe = 0;
    std::uint16_t port = 0;
    unpackDMXAddress(address, universe, port);
    std::uint16_t lastUniverse = universe;
    std::uint16_t lastPort = port;
    // Turns the start into the last slot in place: port 10 with 4 slots becomes port 13.
    lastDMXAddress(lastUniverse, lastPort, fixture.footprint);

    // Slots never run from one universe into the next: a fixture that a show
    // file gave more slots than its universe has ends at the universe's last
    // slot, so only fixtures of the same universe can overlap.
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    packDMXAddress(universe, 0, first);
    packDMXAddress(universe, lastPort, last);
    // With the universe in the high bits, its fixtures are neighbours in the map. The walk starts
    // at port 0 because an earlier fixture can reach in: for new slots 10 to 13, one at 7 with 4
    // slots ends at 10 and goes, one at 6 ends at 9 and stays, and one at 14 is past the end of
    // the walk.
    for (auto it = m_byAddress.lower_bound(first); it != m_byAddress.end() && it->first <= last;) {
        std::uint16_t otherUniverse = 0;
        std::uint16_t otherPort = 0;
        unpackDMXAddress(it->first, otherUniverse, otherPort);
        std::uint16_t otherLastPort = otherPort;
        lastDMXAddress(otherUniverse, otherLastPort, it->second.footprint);
        if (otherLastPort >= port) {
            m_byCell.erase(sCell{it->second.column, it->second.row});
            it = m_byAddress.erase(it);
        } else {
            ++it;
        }
    }
}

void PatchLamps::removeOverlapsOf(const PatchLamps& other)
{
    // other must be a different table, since erasing from the map being walked would break the
    // loop.
    for (const auto& entry : other.m_byAddress)
        removeOverlaps(entry.first, entry.second);
}

void PatchLamps::setAll(const PatchLamps& other)
{
    for (const auto& entry : other.m_byAddress)
        set(entry.first, entry.second);
}
