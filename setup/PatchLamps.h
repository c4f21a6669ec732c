#pragma once

#include <QSize>

#include <cstdint>
#include <map>

// The patch editor's fixture table: which cell holds a fixture, at which DMX
// address (universe in the high 16 bits, 1-based port in the low 16 bits),
// in which lamp mode and with how many reserved slots.  A cell holds at most
// one fixture and an address at most one; the two maps always describe the
// same fixtures.
class PatchLamps
{
public:
    struct sCell
    {
        int column = 0;
        int row = 0;
        bool operator<(const sCell& other) const
        {
            return column != other.column ? column < other.column : row < other.row;
        }
    };

    struct sFixture
    {
        int column = 0;
        int row = 0;
        std::uint8_t mode = 0;
        std::uint16_t footprint = 1;
    };

    using AddressMap = std::map<std::uint32_t, sFixture>;
    using CellMap = std::map<sCell, std::uint32_t>;

    PatchLamps();
    virtual ~PatchLamps();

    void clear();
    // Places the cell's fixture at the address; a fixture the cell held
    // before moves there.  The address must be free of other cells' fixtures
    // (callers remove overlaps first).
    void set(std::uint32_t address, const sFixture& fixture);
    void removeAt(int column, int row);
    void removeOutside(const QSize& size);
    // Removes every fixture of the address's universe whose slots share one
    // with those the fixture would take at the address.
    void removeOverlaps(std::uint32_t address, const sFixture& fixture);
    void removeOverlapsOf(const PatchLamps& other);
    void setAll(const PatchLamps& other);

    const AddressMap& byAddress() const { return m_byAddress; }
    const CellMap& byCell() const { return m_byCell; }
    std::size_t size() const { return m_byAddress.size(); }
    bool empty() const { return m_byAddress.empty(); }

private:
    AddressMap m_byAddress;
    CellMap m_byCell;
};
