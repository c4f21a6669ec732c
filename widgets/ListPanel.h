#pragma once

#include "ScrollPanel.h"

#include <QPixmap>

#include <cstddef>
#include <vector>

// One row or one column of equal cells, each holding a picture, scrolled
// kinetically along the list. A tap toggles a cell's selection, a press marks
// the cell under the finger, and pulling a cell sideways out of the list
// reports an item drag.
class ListPanel : public ScrollPanel
{
    Q_OBJECT

public:
    enum EnumOrientation
    {
        Horizontal = 0, // a row: cells side by side, each as tall as the panel
        Vertical = 1    // a column: each cell as wide as the panel
    };

    struct sItem
    {
        QPixmap* picture = nullptr; // owned copy, null without a picture
        int value = 0;
        bool enabled = true;
        bool selected = false;
    };

    // How far a finger must leave the list sideways to start an item drag.
    static constexpr int DragOutDistance = 20;
    static constexpr int ScrollBarThickness = 6;

    ListPanel(int orientation, int multiSelection, int itemSize, QWidget* parent = nullptr);
    ~ListPanel() override;

    void setOpacity(float opacity) override;
    void settle() override;

    virtual void clear();
    virtual void deselectAll();
    virtual void addItem(const QPixmap* picture, int value, bool enabled, bool relayout);
    virtual void relayout();
    virtual void setPressedIndex(int index);
    virtual void setItemSelected(int index, bool selected);
    virtual void toggleItem(int index);
    virtual void setPressedImage(const QPixmap& image);
    virtual void setSelectedImage(const QPixmap& image);
    virtual sItem* item(int index);
    virtual const std::vector<sItem>& items() const;
    virtual const std::vector<size_t>& selection() const;
    virtual bool itemAt(const QPoint& point, int& index) const;
    virtual void updateVisibleRange();
    virtual void updateContentSize();
    virtual void pressedAt(const QPoint& point);

    int orientation() const { return m_orientation; }
    int itemSize() const { return m_itemSize; }
    int pressedIndex() const { return m_pressedIndex; }
    int firstCellPosition() const { return m_firstCellPosition; }
    int firstVisibleIndex() const { return m_firstVisibleIndex; }
    int lastVisibleIndex() const { return m_lastVisibleIndex; }
    float opacity() const { return m_opacity; }

signals:
    void itemActivated(size_t index);
    void itemDeactivated(size_t index);
    void itemDragged(size_t index, const QPixmap* picture);

public slots:
    void onOffsetChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    int m_orientation;
    int m_multiSelection;
    int m_itemSize;
    float m_opacity = 1.0f;
    QPixmap* m_pressedImage = nullptr;
    QPixmap* m_selectedImage = nullptr;
    std::vector<sItem> m_items;
    std::vector<size_t> m_selection;
    int m_firstCellPosition = 0;
    int m_firstVisibleIndex = 0;
    int m_lastVisibleIndex = 0;
    int m_pressedIndex = 0;
    bool m_dragStarted = false;

private:
    int count() const { return int(m_items.size()); }
    bool isItemIndex(int index) const { return index >= 0 && index < count(); }
    float offsetAlong() const { return m_orientation == Horizontal ? m_offset.x() : m_offset.y(); }
    // The shared start of setItemSelected and toggleItem: in single selection,
    // anything but an already selected item clears the others first.
    sItem* prepareSelectionChange(int index);
    void applySelection(int index, bool selected);
};
