#pragma once

#include "GlimWidget.h"
#include "NumberPopupContent.h"

#include <QMargins>
#include <QString>

#include <climits>
#include <cstdint>

class GlimButton;
class NumberPopup;
class QPixmap;

// A touch-friendly integer field: a dark translucent box showing the number
// under an invisible button. A tap opens a keypad beside the field; the typed
// digits show in the field, and when the keypad closes the text becomes the
// number, clamped to the field's range and reported with numberChanged.
class NumberEntry : public GlimWidget
{
    Q_OBJECT

public:
    struct sRange
    {
        int min = INT_MIN;
        int max = INT_MAX;
        bool operator==(const sRange& o) const { return min == o.min && max == o.max; }
        bool operator!=(const sRange& o) const { return !(*this == o); }
    };

    NumberEntry(unsigned char popupSides, QWidget* parent = nullptr);
    ~NumberEntry() override;

    void setOpacity(float opacity) override;
    virtual sRange range() const;
    virtual void setRange(const sRange& range);
    virtual int value() const;
    virtual void setValue(int value);
    virtual void setTextFont(const QFont& font);
    virtual QMargins textMargins() const;
    virtual void setTextMargins(const QMargins& margins);
    virtual Qt::Alignment alignment() const;
    virtual void setAlignment(Qt::Alignment alignment);
    virtual void appendDigit(std::uint8_t digit);
    virtual void startNegative();
    virtual void backspace();
    virtual void updateLayout();

    // Decimal digits of v, counted in single precision as the layout does.
    static int digitCount(std::int64_t v);
    // The typed text as a number: 0 when it is not one, saturated far beyond
    // any range when it has more digits than 64 bits hold.
    static std::int64_t parseTyped(const QString& text);

    QString text() const { return m_text; }
    NumberPopup* popup() const { return m_popup; }
    GlimButton* button() const { return m_button; }

signals:
    void numberChanged(int value);

public slots:
    void onButtonClicked();
    void onNumberSelected(NumberPopupContent::EnumNumbers key);
    void onPopupFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    float m_opacity = 1.0f;
    sRange m_range;
    int m_value = 0;
    QString m_text;
    QMargins m_textMargins;
    Qt::Alignment m_alignment = Qt::AlignRight | Qt::AlignVCenter;
    QPixmap* m_gloss = nullptr;
    GlimButton* m_button = nullptr;
    NumberPopup* m_popup = nullptr;
    unsigned char m_popupSides;
    bool m_replaceText = true;
};
