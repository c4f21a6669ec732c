/*
 * Lays out the keypad's ids and grid so that an id alone gives a key's column, row and label, and
 * reports each click as one of those ids.
 */
#pragma once

#include "GlimWidget.h"

#include <QMetaType>
#include <QString>

class NumberButton;

// The keypad: twelve keys in a 3 x 4 grid, 7 8 9 / 4 5 6 / 1 2 3 / - 0 and
// backspace.
class NumberPopupContent : public GlimWidget
{
    Q_OBJECT

public:
    // Key ids in keypad order.
    enum EnumNumbers
    {
        Number7 = 0,
        Number8 = 1,
        Number9 = 2,
        Number4 = 3,
        Number5 = 4,
        Number6 = 5,
        Number1 = 6,
        Number2 = 7,
        Number3 = 8,
        NumberMinus = 9,
        Number0 = 10,
        NumberBackspace = 11,
        // Not a key: the number of keys, which sizes m_keys and must equal Columns * Rows.
        KeyCount = 12
    };
    static constexpr int Columns = 3;
    static constexpr int Rows = 4;

    // Must be set before the first keypad is made.
    static void setKeyImagePath(const QString& path);
    static QString keyImagePath();

    explicit NumberPopupContent(QWidget* parent = nullptr);

    void setOpacity(float opacity) override;
    virtual void setMinusVisible(bool visible);

    QSize sizeHint() const override;
    // Null for an id outside 0..11.
    NumberButton* key(int id) const;

signals:
    void numberSelected(NumberPopupContent::EnumNumbers key);

public slots:
    void onNumberClicked(unsigned char id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static QString s_keyImagePath;
    // Indexed by EnumNumbers; the keys are child widgets, so Qt deletes them.
    NumberButton* m_keys[KeyCount] = {};
};

// Must stand outside the class, after the enum is complete; the registration in the constructor
// relies on it.
Q_DECLARE_METATYPE(NumberPopupContent::EnumNumbers)
