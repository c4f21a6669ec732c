/*
 * Checks a number field and the keypad it pops up, from the press on the field's button to the
 * committed value. While the popup is open, keys change only the shown text; closing it, by Return
 * or by hiding, reads the text, clamps it to the range and signals a change. The fixture's tap()
 * must come before type() or enter(), which send events straight to the popup.
 */
#include "GlimButton.h"
#include "NumberButton.h"
#include "NumberEntry.h"
#include "NumberPopup.h"
#include "PointerEvents.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>

#include <memory>
#include <string>
#include <vector>

namespace {

using N = NumberPopupContent;

struct EntryFixture : ::testing::Test
{
    QTemporaryDir dir;
    QWidget window;
    std::unique_ptr<NumberEntry> entry;

    void SetUp() override
    {
        // The path is static and outlives a test, so it is set anew here. The 40 x 30 image gives
        // the keys their size.
        NumberPopupContent::setKeyImagePath(widgettest::writeImage(dir, "key.png", {40, 30}, QColor(60, 60, 60)));
        window.setGeometry(300, 200, 400, 300);
        entry = std::make_unique<NumberEntry>(PopupWindow::SideBelow, &window);
        entry->setGeometry(20, 20, 80, 30);
        window.show();
    }
    // The window is the entry's parent and would delete it too, so the entry has to go first.
    void TearDown() override { entry.reset(); }

    void tap()
    {
        pointer::press(entry->button(), {5, 5});
        pointer::release(entry->button(), {5, 5});
    }
    // Digits rely on Qt's consecutive key codes: '7' gives Qt::Key_0 + 7. Characters other than
    // digits, '-' and '<' would produce unrelated codes.
    void type(const std::string& keys)
    {
        for (char k : keys) {
            const int code = k == '-' ? Qt::Key_Minus : k == '<' ? Qt::Key_Backspace : Qt::Key_0 + (k - '0');
            QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, QString(QChar(k)));
            QApplication::sendEvent(entry->popup(), &event);
        }
    }
    void enter()
    {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(entry->popup(), &event);
    }
};

// The first key replaces the old value. "700" stays visible until closing turns it into 512. Text
// without a number reads as 0 and is then clamped, so an emptied field in 1..512 commits 1. In
// "07-" the 7 replaces the 0 and the minus is dropped, because it is not the first key.
TEST_F(EntryFixture, TypingShowsTheTextAndClosingCommitsTheClampedNumber)
{
    struct Case
    {
        const char* name;
        NumberEntry::sRange range;
        int start;
        std::string keys; // '<' is backspace
        QString typed;
        int value;
        std::vector<int> emitted;
    };
    const Case cases[] = {
        {"above the range", {1, 512}, 10, "700", "700", 512, {512}},
        {"eleven nines saturate, never wrap", {1, 512}, 10, "99999999999", "99999999999", 512, {512}},
        {"thirty nines", {1, 512}, 10, std::string(30, '9'), QString(30, '9'), 512, {512}},
        {"negative beyond the range", {-512, 512}, 0, "-99999999999", "-99999999999", -512, {-512}},
        {"nothing typed", {1, 512}, 10, "", "10", 10, {}},
        {"backspace clears, then reads 0", {1, 512}, 10, "<", "", 1, {1}},
        {"typed minus when the range has none", {0, 99}, 50, "-5", "-5", 0, {0}},
        {"a lone minus is no number", {-9, 9}, 4, "-", "-", 0, {0}},
        {"leading zero replaced, late minus ignored", {0, 99}, 1, "07-", "7", 7, {7}},
        {"the same value again emits nothing", {0, 99}, 42, "42", "42", 42, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entry->setRange(c.range);
        entry->setValue(c.start);
        // Created after the range and start value are set, so it counts only what the typing
        // causes.
        QSignalSpy spy(entry.get(), &NumberEntry::numberChanged);
        tap();
        ASSERT_NE(entry->popup(), nullptr);
        ASSERT_TRUE(entry->popup()->isVisible());
        type(c.keys);
        EXPECT_EQ(entry->text(), c.typed);
        enter();
        EXPECT_FALSE(entry->popup()->isVisible());
        EXPECT_EQ(entry->value(), c.value);
        EXPECT_EQ(entry->text(), QString::number(c.value));
        std::vector<int> got;
        for (const QList<QVariant>& args : spy)
            got.push_back(args.at(0).toInt());
        EXPECT_EQ(got, c.emitted);
    }
}

// The text runs through "-", "-4", "-42", "-4" and "-47". The later range 0..10 then pulls the
// committed -47 up to 0.
TEST_F(EntryFixture, KeypadKeysTypeAndTheMinusKeyFollowsTheRange)
{
    entry->setRange({-100, 100});
    entry->setValue(3);
    tap();
    NumberPopupContent* pad = entry->popup()->content();
    EXPECT_FALSE(pad->key(N::NumberMinus)->isHidden());
    for (int id : {N::NumberMinus, N::Number4, N::Number2, N::NumberBackspace, N::Number7}) {
        pointer::press(pad->key(id), {3, 3});
        pointer::release(pad->key(id), {3, 3});
    }
    EXPECT_EQ(entry->text(), "-47");
    entry->popup()->hide(); // closed from outside: commits just the same
    EXPECT_EQ(entry->value(), -47);

    entry->setRange({0, 10});
    // The popup is closed by now, so isVisible() would be false for every key; isHidden() tells
    // whether this key itself was hidden.
    EXPECT_TRUE(pad->key(N::NumberMinus)->isHidden());
    EXPECT_EQ(entry->value(), 0);
}

// Keys fill rows of three by id: the back arrow, id 11, sits at column 2, row 3, which is (80, 90)
// from key 0. The size hint is 4 px more than the grid each way: 124 x 124.
TEST_F(EntryFixture, KeypadLaysOutTwelveKeysBesideTheField)
{
    entry->setRange({0, 999});
    tap();
    NumberPopup* popup = entry->popup();
    EXPECT_EQ(popup->parentWidget(), entry->button());
    NumberPopupContent* pad = popup->content();
    EXPECT_EQ(pad->sizeHint(), QSize(4 + 3 * 40, 4 + 4 * 30));
    const QString labels[N::KeyCount] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "-", "0", QString(QChar(0x2190))};
    const QPoint origin = pad->key(0)->pos();
    for (int id = 0; id < N::KeyCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(pad->key(id)->text(), labels[id]);
        EXPECT_EQ(pad->key(id)->size(), QSize(40, 30));
        EXPECT_EQ(pad->key(id)->pos(), origin + QPoint((id % 3) * 40, (id / 3) * 30));
        EXPECT_EQ(pad->key(id)->font().pixelSize(), 15);
    }
    // The field's real place on the screen anchors the keypad, with the field
    // away from the screen origin.
    const QPoint fieldBottomLeft = entry->mapToGlobal(QPoint(0, entry->height()));
    EXPECT_EQ(popup->geometry().top(), fieldBottomLeft.y());
    enter();
}

// Swapped limits are put in order before the value is clamped, so 99 becomes 10.
TEST(NumberEntryTest, RangeIsOrderedAndSizesTheField)
{
    NumberEntry entry(PopupWindow::SideBelow);
    entry.setValue(99);
    entry.setRange({10, 1});
    EXPECT_EQ(entry.range().min, 1);
    EXPECT_EQ(entry.range().max, 10);
    EXPECT_EQ(entry.value(), 10);

    QFont font("DejaVu Sans");
    font.setPixelSize(20);
    entry.setTextFont(font);
    const QFontMetrics metrics(font);
    EXPECT_EQ(entry.textMargins().left(), metrics.descent());
    EXPECT_EQ(entry.textMargins().right(), metrics.descent());
    entry.setTextMargins(QMargins(3, 2, 4, 1));
    entry.setRange({-99, 999});
    // The field must fit the wider of the two limits, measured with 8 for each digit. The margins
    // add 3 + 4 = 7 across and 2 + 1 = 3 down.
    const int wide = std::max(metrics.size(Qt::TextSingleLine, "-88").width(),
                              metrics.size(Qt::TextSingleLine, "888").width());
    EXPECT_EQ(entry.size(), QSize(wide + 7, metrics.size(Qt::TextSingleLine, "888").height() + 3));
}

// The sign is not counted. 999999999 has nine digits but gives 10, since the nearest
// single-precision value is 1000000000; callers must accept one digit too many there.
TEST(NumberEntryTest, DigitCountInSinglePrecision)
{
    struct Case
    {
        std::int64_t v;
        int digits;
    };
    for (const Case& c : {Case{0, 1}, Case{9, 1}, Case{10, 2}, Case{-99, 2}, Case{512, 3},
                          Case{999999999, 10}, Case{2147483647, 10}, Case{-2147483648LL, 10}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(NumberEntry::digitCount(c.v), c.digits);
    }
}

// With no image file the keys shrink to 0 x 0, but the popup still opens, paints and commits.
TEST(NumberEntryTest, KeypadWithoutItsImageStillWorks)
{
    QTemporaryDir dir;
    NumberPopupContent::setKeyImagePath(dir.filePath("missing.png"));
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    NumberEntry entry(PopupWindow::SideBelow, &window);
    entry.setGeometry(10, 10, 60, 20);
    window.show();
    entry.setRange({0, 9});
    pointer::press(entry.button(), {2, 2});
    pointer::release(entry.button(), {2, 2});
    ASSERT_NE(entry.popup(), nullptr);
    EXPECT_EQ(entry.popup()->content()->key(0)->size(), QSize(0, 0));
    widgettest::render(*entry.popup()->content());
    // A key without area cannot be pressed, so the popup's signal is sent directly.
    emit entry.popup()->numberSelected(NumberPopupContent::Number5);
    entry.popup()->hide();
    EXPECT_EQ(entry.value(), 5);
}

} // namespace
