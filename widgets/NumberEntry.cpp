/*
 * Keeps the shown text apart from the stored number: keypad keys edit only m_text, and m_value
 * follows when the keypad closes. A click on the covering button shows a NumberPopup, whose
 * numberSelected signal edits the text and whose finished signal has it parsed, clamped and stored
 * through setValue. Changes of range or margins go through updateLayout, which resizes the field,
 * and the resize in turn rebuilds the gloss and stretches the button.
 */
#include "NumberEntry.h"

#include "GlimButton.h"
#include "NumberPopup.h"
#include "PaintedPixmaps.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QColor FieldColour(0, 0, 0, 64);
// Both ends of the gloss are translucent, so its pixmap is built through an ARGB image and the
// number shows through.
const QColor GlossTop(255, 255, 255, 200);
const QColor GlossBottom(255, 255, 255, 92);
// The character that fills a digit's room when sizing the field.
const QChar WidestDigit('8');
}

NumberEntry::NumberEntry(unsigned char popupSides, QWidget* parent)
    : GlimWidget(parent), m_popupSides(popupSides)
{
    m_button = new GlimButton(this);
    connect(m_button, &GlimButton::clicked, this, &NumberEntry::onButtonClicked);
}

NumberEntry::~NumberEntry()
{
    // The gloss is a plain pixmap outside Qt's parent tree; the button is a child widget and goes
    // with its parent.
    delete m_gloss;
}

void NumberEntry::setOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

NumberEntry::sRange NumberEntry::range() const
{
    return m_range;
}

void NumberEntry::setRange(const sRange& range)
{
    // A reversed range is swapped, so 10..-5 becomes -5..10 and the clamp in setValue can rely on
    // min <= max.
    sRange r = range;
    if (r.max < r.min)
        std::swap(r.min, r.max);
    if (r == m_range)
        return;
    m_range = r;
    if (m_popup)
        m_popup->setNegativeAllowed(m_range.min < 0);
    // Brings the current value inside the new limits, so 0 becomes 1 in 1..10. This emits no
    // numberChanged; only onPopupFinished does.
    setValue(m_value);
    updateLayout();
}

int NumberEntry::value() const
{
    return m_value;
}

void NumberEntry::setValue(int value)
{
    m_value = std::min(std::max(value, m_range.min), m_range.max);
    const QString text = QString::number(m_value);
    // The text is compared, not the value, so a caller that clears m_text first forces a repaint
    // even for the same number.
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void NumberEntry::setTextFont(const QFont& font)
{
    setFont(font);
    // If either side margin is below the font's descent, both become the descent; top and bottom
    // stay as they are.
    const int d = QFontMetrics(font).descent();
    if (m_textMargins.left() < d || m_textMargins.right() < d)
        setTextMargins(QMargins(d, m_textMargins.top(), d, m_textMargins.bottom()));
}

QMargins NumberEntry::textMargins() const
{
    return m_textMargins;
}

void NumberEntry::setTextMargins(const QMargins& margins)
{
    if (margins == m_textMargins)
        return;
    m_textMargins = margins;
    updateLayout();
}

Qt::Alignment NumberEntry::alignment() const
{
    return m_alignment;
}

void NumberEntry::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

// A lone 0 is replaced, so 0 then 7 shows 7, while 12 then 7 shows 127.
void NumberEntry::appendDigit(std::uint8_t digit)
{
    const QString d = QString::number(digit);
    if (m_text.isEmpty() || m_text == QLatin1String("0"))
        m_text = d;
    else
        m_text += d;
    update();
}

// A minus counts only as the first character, with a lone 0 taken as nothing typed; after 12, or
// after another minus, it changes nothing.
void NumberEntry::startNegative()
{
    if (!m_text.isEmpty() && m_text != QLatin1String("0"))
        return;
    m_text = QStringLiteral("-");
    update();
}

// May leave the text empty or just a minus; parseTyped reads both as 0.
void NumberEntry::backspace()
{
    if (m_text.isEmpty())
        return;
    m_text.chop(1);
    update();
}

int NumberEntry::digitCount(std::int64_t v)
{
    if (v == 0)
        return 1;
    // log10 has no finite value at 0, hence the case above. For 250 it gives about 2.4, cut to 2,
    // so 3 digits; the sign is not counted.
    const float magnitude = float(v < 0 ? -v : v);
    return int(std::log10(magnitude)) + 1;
}

std::int64_t NumberEntry::parseTyped(const QString& text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    const int first = negative ? 1 : 0;
    if (text.size() <= first)
        return 0;
    constexpr std::int64_t Limit = std::numeric_limits<std::int64_t>::max();
    std::int64_t magnitude = 0;
    for (int i = first; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // One foreign character makes the whole result 0, not the digits before it.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        const int digit = c.unicode() - '0';
        // Saturate rather than wrap: eleven nines must stay a huge number.
        if (magnitude > (Limit - digit) / 10)
            magnitude = Limit;
        else
            magnitude = magnitude * 10 + digit;
    }
    // The negated limit still fits in 64 bits, so a saturated negative number does not overflow.
    return negative ? -magnitude : magnitude;
}

// Fits the field to the longer of the two range ends, not to the current value, so it keeps its
// size while the value changes. For -5..100 the samples are -8 and 888.
void NumberEntry::updateLayout()
{
    auto sample = [](int v) {
        QString s(digitCount(v), WidestDigit);
        if (v < 0)
            s.prepend(QLatin1Char('-'));
        return s;
    };
    const QFontMetrics metrics(font());
    const QSize s1 = metrics.size(Qt::TextSingleLine, sample(m_range.min));
    const QSize s2 = metrics.size(Qt::TextSingleLine, sample(m_range.max));
    resize(std::max(s1.width(), s2.width()) + m_textMargins.left() + m_textMargins.right(),
           std::max(s1.height(), s2.height()) + m_textMargins.top() + m_textMargins.bottom());
}

void NumberEntry::onButtonClicked()
{
    // The keypad is made at the first click and then reused. setRange updates only an existing
    // keypad, so a new one takes its minus key's state from the range here.
    if (!m_popup) {
        // The covering button is the parent, so the keypad sits beside the field.
        m_popup = new NumberPopup(m_popupSides, m_button);
        m_popup->setNegativeAllowed(m_range.min < 0);
        connect(m_popup, &NumberPopup::numberSelected, this, &NumberEntry::onNumberSelected);
        connect(m_popup, &PopupWindow::finished, this, &NumberEntry::onPopupFinished);
    }
    m_replaceText = true;
    m_popup->show();
}

void NumberEntry::onNumberSelected(NumberPopupContent::EnumNumbers key)
{
    using N = NumberPopupContent;
    // Runs once per opening: the first key clears the old number whichever key it is, so a first
    // backspace just empties the field and a first minus starts a negative number.
    if (m_replaceText) {
        if (!m_text.isEmpty()) {
            m_text.clear();
            update();
        }
        m_replaceText = false;
    }
    switch (key) {
    case N::Number7: appendDigit(7); break;
    case N::Number8: appendDigit(8); break;
    case N::Number9: appendDigit(9); break;
    case N::Number4: appendDigit(4); break;
    case N::Number5: appendDigit(5); break;
    case N::Number6: appendDigit(6); break;
    case N::Number1: appendDigit(1); break;
    case N::Number2: appendDigit(2); break;
    case N::Number3: appendDigit(3); break;
    case N::Number0: appendDigit(0); break;
    case N::NumberMinus: startNegative(); break;
    case N::NumberBackspace: backspace(); break;
    default: break;
    }
}

void NumberEntry::onPopupFinished()
{
    const int old = m_value;
    const std::int64_t typed = parseTyped(m_text);
    // Clamped in 64 bits before the cast to int, so 99999999999 in the range 0..100 gives 100 and
    // not a wrapped value.
    const std::int64_t clamped = std::min<std::int64_t>(std::max<std::int64_t>(typed, m_range.min), m_range.max);
    // The text changed while typing; make sure setValue shows the number again.
    m_text.clear();
    setValue(int(clamped));
    if (m_value != old)
        emit numberChanged(m_value);
}

void NumberEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.fillRect(rect(), FieldColour);
    if (!m_text.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect().marginsRemoved(m_textMargins), int(m_alignment), m_text);
    }
    // Drawn after the text, so the shine lies over the upper half of the number.
    if (m_gloss)
        painter.drawPixmap(0, 0, *m_gloss);
}

void NumberEntry::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    delete m_gloss;
    // The height is halved and cut down, so a field 1 px high gives an empty size and a null
    // gloss, which paintEvent skips.
    m_gloss = createVerticalGradientPixmap(GlossTop, GlossBottom, QSize(width(), height() / 2));
    m_button->setGeometry(0, 0, width(), height());
}
