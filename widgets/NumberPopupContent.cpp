/*
 * Builds the keys from one shared image path, lays them out by id and turns their clicks into
 * numberSelected. A key's id is at once its index in m_keys, its label's index and its grid
 * position, so these orders must change together.
 */
#include "NumberPopupContent.h"

#include "NumberButton.h"

#include <QPixmap>

QString NumberPopupContent::s_keyImagePath;

namespace {
// Labels in key-id order; the last is a leftwards arrow for backspace.
const char16_t* const KeyLabels[NumberPopupContent::KeyCount] = {
    u"7", u"8", u"9", u"4", u"5", u"6", u"1", u"2", u"3", u"-", u"0", u"\u2190"};
// A pressed key's picture shifts by this much.
const QPoint KeyPressedOffset(2, 2);
}

void NumberPopupContent::setKeyImagePath(const QString& path)
{
    // Read only while a keypad is being built; existing keypads keep their pictures.
    s_keyImagePath = path;
}

QString NumberPopupContent::keyImagePath()
{
    return s_keyImagePath;
}

NumberPopupContent::NumberPopupContent(QWidget* parent) : GlimWidget(parent)
{
    // The static makes the registration run once, however many keypads are built. It lets the enum
    // travel by name in queued signals.
    static const bool registered = [] {
        qRegisterMetaType<NumberPopupContent::EnumNumbers>("NumberPopupContent::EnumNumbers");
        return true;
    }();
    (void)registered;

    QPalette keyPalette = palette();
    keyPalette.setColor(QPalette::WindowText, Qt::white);
    QFont keyFont = font();
    // The text is half as high as the key image: 60 px gives 30 px digits. A path that does not
    // load gives height 0.
    const int keyHeight = QPixmap(s_keyImagePath).height();
    // Without a key image there is no size to take the text's from.
    if (keyHeight / 2 > 0)
        keyFont.setPixelSize(keyHeight / 2);

    for (int id = 0; id < KeyCount; ++id) {
        NumberButton* key = new NumberButton(static_cast<unsigned char>(id), this);
        key->setImage(GlimButton::StateNormal, s_keyImagePath, true);
        key->setPressedOffset(KeyPressedOffset);
        key->setPalette(keyPalette);
        key->setFont(keyFont);
        key->setText(QString::fromUtf16(KeyLabels[id]));
        connect(key, &NumberButton::numberClicked, this, &NumberPopupContent::onNumberClicked);
        m_keys[id] = key;
    }
}

void NumberPopupContent::setOpacity(float opacity)
{
    for (NumberButton* key : m_keys)
        key->setOpacity(opacity);
}

void NumberPopupContent::setMinusVisible(bool visible)
{
    // Positions come from the id, so a hidden minus leaves its cell empty and the other keys stay
    // put.
    m_keys[NumberMinus]->setVisible(visible);
}

NumberButton* NumberPopupContent::key(int id) const
{
    return id >= 0 && id < KeyCount ? m_keys[id] : nullptr;
}

QSize NumberPopupContent::sizeHint() const
{
    // The first key stands for all, since they share one image. Keys of 50 x 40 give 154 x 164,
    // with 4 px spare each way.
    const QSize cell = m_keys[0]->size();
    return QSize(4, 4) + QSize(Columns * cell.width(), Rows * cell.height());
}

void NumberPopupContent::onNumberClicked(unsigned char id)
{
    emit numberSelected(static_cast<EnumNumbers>(id));
}

void NumberPopupContent::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    const QSize cell = m_keys[0]->size();
    const int left = (width() - Columns * cell.width()) / 2;
    const int top = (height() - Rows * cell.height()) / 2;
    // Id 10, the 0 key, lands in column 10 % 3 = 1 and row 10 / 3 = 3, both counted from 0.
    for (int id = 0; id < KeyCount; ++id)
        m_keys[id]->move(left + (id % Columns) * cell.width(), top + (id / Columns) * cell.height());
}
