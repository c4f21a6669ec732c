// Every widget of the kit in its main states, painted from the program's own
// images into one picture in the build folder, so a reviewer sees the whole
// kit at a glance. The same builders run against an empty images folder to
// show that missing pictures leave widgets blank, never broken.
#include "ActivityIndicator.h"
#include "ColorChip.h"
#include "ColorLabelPopup.h"
#include "ColorLabelSelector.h"
#include "ColorPopup.h"
#include "ColorWheel.h"
#include "ConfirmPopup.h"
#include "DigitsQT.h"
#include "GlimButton.h"
#include "ListPanel.h"
#include "NumberEntry.h"
#include "NumberPopup.h"
#include "NumberPopupContent.h"
#include "PaintedPixmaps.h"
#include "PieProgressBar.h"
#include "PopupWindow.h"
#include "ProgressBar.h"
#include "ResizeHandle.h"
#include "ScrollBar.h"
#include "Slider.h"
#include "TrashBinPanel.h"
#include "WindowBar.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace widgettest;

namespace {

// Besides filling the sheet, this colour is how the checks recognise a spot where nothing was
// painted, so the pixel tests compare against it exactly.
const QColor SheetBackground(32, 33, 36);

// What one cell of the sheet shows: a widget (kept alive while it is
// painted) or a picture painted directly.
struct Shot
{
    // Owned here, so the widget is deleted when the Shot goes out of scope. When it is null,
    // picture holds the result instead.
    std::unique_ptr<QWidget> widget;
    QImage picture;
};

// Builds one state of one widget from the images in `images`; `owner` is a
// shown window for popups to anchor to.
using Builder = std::function<Shot(const QDir& images, QWidget& owner)>;

// The label is more than a caption: the tests look cells up by it and list picture-only widgets by
// it, so a renamed label must be changed there too. Labels must also be unique, because the sheet
// keeps one rectangle per label.
struct Entry
{
    const char* label;
    Builder build;
};

// Takes ownership of a freshly made widget, so the builder must not delete it. QWidget's virtual
// destructor lets the derived widget be destroyed through the base pointer.
template <typename W>
Shot shot(W* widget)
{
    Shot s;
    s.widget.reset(widget);
    return s;
}

// Joins the path without checking that the file exists, which is what lets the same builders run
// against an empty folder.
QString img(const QDir& images, const char* name)
{
    return images.absoluteFilePath(QString::fromLatin1(name));
}

// The bar as if rig or OSC input were configured.
class ConfiguredWindowBar : public WindowBar
{
public:
    using WindowBar::WindowBar;

protected:
    bool isInputActive() const override { return true; }
};

// Without the hover picture, a pressed button shows its normal picture moved by the pressed
// offset, which the sheet test compares with the idle one. The size is set after the pictures, so
// it is 56 by 56 whatever their size.
GlimButton* playButton(const QDir& images, bool withHover = true)
{
    GlimButton* b = new GlimButton;
    b->setImage(GlimButton::StateNormal, img(images, "IconPlay.png"), true);
    if (withHover)
        b->setImage(GlimButton::StateHover, img(images, "IconPause.png"), false);
    b->setPressedOffset(QPoint(2, 2));
    b->resize(56, 56);
    b->show();
    return b;
}

// The height of 300 is repeated in the sheet test's fill calculation, so the two must change
// together. The width stays as the slider chose it.
Slider* intensitySlider(const QDir& images, float value)
{
    Slider* s = new Slider(SliderIntensity, 0.5f, img(images, "SliderIntensity.png"),
                           img(images, "SliderIntensityHandle.png"), img(images, "DigitsSmall.png"),
                           QColor(66, 70, 73, 255));
    s->setValueQuiet(value);
    s->resize(s->width(), 300);
    s->show();
    return s;
}

// The list fills the struct by position, so the order must follow its fields. The brightness
// slider borrows the intensity slider's handle picture.
sImagePathSix colourPopupImages(const QDir& images)
{
    return {img(images, "ColorWheel.png"), img(images, "SliderBrightness.png"),
            img(images, "SliderIntensityHandle.png"), img(images, "SliderAlpha.png"),
            img(images, "SliderAlphaHandle.png"), img(images, "DigitsSmall.png")};
}

// Anchors the popup to a 20 by 20 square that lies 40 px in from the owner's corner. The corner is
// mapped to screen coordinates because the anchor is not relative to the owner. The anchor is set
// before show() so that it is known when the popup appears. Returning the popup in its own type
// lets the call sit inside shot().
template <typename P>
P* shownBelow(P* popup, QWidget& owner)
{
    popup->setAnchorRect(QRect(owner.mapToGlobal(QPoint(40, 40)), QSize(20, 20)));
    popup->show();
    return popup;
}

// Built once, on the first call, and shared by both tests. The lambdas capture nothing, so each
// call makes a fresh widget from the folder and owner it is handed. The order of the list is the
// order of the cells on the sheet.
const std::vector<Entry>& entries()
{
    static const std::vector<Entry> all = {
        // Base button.
        {"GlimButton", [](const QDir& i, QWidget&) { return shot(playButton(i)); }},
        {"GlimButton hover",
         [](const QDir& i, QWidget&) {
             GlimButton* b = playButton(i);
             // Sent directly, so the hover look does not depend on where the real mouse pointer
             // is.
             sendEnterLeave(*b, QEvent::Enter);
             return shot(b);
         }},
        {"GlimButton down",
         [](const QDir& i, QWidget&) {
             GlimButton* b = playButton(i, false); // without a hover picture the offset shows
             // No release follows, so the button is still held down when it is painted.
             sendMouse(*b, QEvent::MouseButtonPress, QPoint(5, 5));
             return shot(b);
         }},
        {"GlimButton glow",
         [](const QDir& i, QWidget&) {
             GlimButton* b = new GlimButton;
             b->setImage(GlimButton::StateNormal, img(i, "IconRecord.png"), true);
             b->setImage(GlimButton::StatePulse, img(i, "IconRecordGlow.png"), false);
             b->resize(56, 56);
             // A hand-stepped clock stands in for real time, so the glow is painted at the same
             // point of its pulse on any machine.
             SteppedClock clock;
             b->setStopwatchClock(clock.clock());
             b->startPulse(true, 1000);
             clock.step(250); // the glow at its brightest
             // Called by hand after the step, so the button takes up the new time without waiting
             // for a real timer.
             b->onPulseTimer();
             return shot(b);
         }},
        {"GlimButton text",
         [](const QDir& i, QWidget&) {
             GlimButton* b = new GlimButton;
             b->setImage(GlimButton::StateNormal, img(i, "IconNumberButton.png"), true);
             QPalette palette = b->palette();
             palette.setColor(QPalette::WindowText, Qt::white);
             b->setPalette(palette);
             QFont font = b->font();
             font.setPixelSize(28);
             b->setFont(font);
             b->setText(QStringLiteral("7"));
             // Resizing to the current size has an effect: Qt then counts the size as set
             // explicitly, and show() does not adjust it to the size hint.
             b->resize(b->size());
             b->show();
             return shot(b);
         }},
        // Popups.
        {"PopupWindow",
         [](const QDir&, QWidget& owner) {
             PopupWindow* p = new PopupWindow(PopupWindow::SideBelow, &owner);
             p->resize(160, 90);
             return shot(shownBelow(p, owner));
         }},
        {"ConfirmPopup",
         [](const QDir& i, QWidget& owner) {
             sConfirmPopupImages images;
             images.kindPaths[0] = img(i, "ConfirmClose.png");
             images.kindPaths[1] = img(i, "ConfirmOpen.png");
             images.kindPaths[2] = img(i, "ConfirmNew.png");
             images.questionMarkPath = img(i, "ConfirmQuestionMark.png");
             images.yesPath = img(i, "IconYes.png");
             images.noPath = img(i, "IconNo.png");
             ConfirmPopup* p = new ConfirmPopup(images, PopupWindow::SideNone, &owner);
             // Kind 1 picks kindPaths[1], the open picture.
             p->setKind(1);
             // No anchor is set for this one: with SideNone, present() centres the popup on its
             // owner.
             p->present();
             return shot(p);
         }},
        // Window chrome.
        {"WindowBar",
         [](const QDir& i, QWidget&) {
             sWindowBarImages images;
             images.activity = {img(i, "IconInputActivityOn.png"), img(i, "IconInputActivityOff.png")};
             images.minimizeOnPath = img(i, "MinimizeOn.png");
             images.minimizeOffPath = img(i, "MinimizeOff.png");
             images.maximizeOnPath = img(i, "MaximizeOn.png");
             images.maximizeOffPath = img(i, "MaximizeOff.png");
             images.quitOnPath = img(i, "QuitOn.png");
             images.quitOffPath = img(i, "QuitOff.png");
             WindowBar* bar = new ConfiguredWindowBar(images, nullptr);
             // While the WindowBar constructor runs, a virtual call cannot reach the override of
             // isInputActive in the derived class. The bar is therefore told that the input
             // settings changed once it is fully built.
             NotificationManager::NotificationMap map;
             map[NotificationManager::InputSettingsChanged] = std::make_unique<NotificationManager::ValueList>();
             bar->notify(map);
             bar->resize(360, bar->height());
             bar->show();
             sendEnterLeave(*bar->quitButton(), QEvent::Enter);
             // Done last, right before the bar is handed over, so that no event loop runs in this
             // builder between the blink and the shot.
             bar->blinkActivity();
             return shot(bar);
         }},
        {"ActivityIndicator on",
         [](const QDir& i, QWidget&) {
             auto* lamp = new ActivityIndicator({img(i, "IconInputActivityOn.png"), img(i, "IconInputActivityOff.png")},
                                                nullptr);
             lamp->resize(24, 24);
             // This call is the sole difference from the next entry, and the sheet test tells the
             // two lamps apart by their green.
             lamp->blink();
             return shot(lamp);
         }},
        {"ActivityIndicator off",
         [](const QDir& i, QWidget&) {
             auto* lamp = new ActivityIndicator({img(i, "IconInputActivityOn.png"), img(i, "IconInputActivityOff.png")},
                                                nullptr);
             lamp->resize(24, 24);
             return shot(lamp);
         }},
        {"ResizeHandle",
         [](const QDir& i, QWidget&) {
             // No size is given here, unlike most entries, so the handle keeps the one it works
             // out for itself.
             ResizeHandle* h = new ResizeHandle;
             h->setImage(GlimButton::StateNormal, img(i, "ResizeOff.png"), true);
             h->setImage(GlimButton::StateHover, img(i, "ResizeOn.png"), true);
             return shot(h);
         }},
        {"TrashBinPanel",
         [](const QDir& i, QWidget&) {
             auto* t = new TrashBinPanel({img(i, "TrashBin.png"), img(i, "TrashLid.png")}, nullptr);
             t->resize(96, 96);
             t->show();
             return shot(t);
         }},
        {"TrashBinPanel open",
         [](const QDir& i, QWidget&) {
             auto* t = new TrashBinPanel({img(i, "TrashBin.png"), img(i, "TrashLid.png")}, nullptr);
             t->resize(96, 96);
             t->show();
             // The sole difference from the entry before, so the two cells can differ through the
             // lid alone.
             t->setLidOpen(true, true);
             return shot(t);
         }},
        // Painted in code.
        {"DigitsQT",
         [](const QDir& i, QWidget&) {
             DigitsQT digits;
             digits.load(img(i, "DigitsSmall.png"), QColor(90, 180, 255));
             Shot s;
             s.picture = QImage(180, 30, QImage::Format_ARGB32_Premultiplied);
             // A new QImage holds uninitialised memory, so it has to be cleared before digits are
             // painted over it.
             s.picture.fill(Qt::transparent);
             QPainter p(&s.picture);
             digits.draw(&p, 1234567890u, s.picture.rect());
             return s;
         }},
        {"Painted pixmaps",
         [](const QDir&, QWidget&) {
             Shot s;
             // Room for four 70 px parts at a step of 80: the last one starts at 240 and ends at
             // 310, the full width.
             s.picture = QImage(4 * 70 + 30, 60, QImage::Format_ARGB32_Premultiplied);
             s.picture.fill(Qt::transparent);
             QPainter p(&s.picture);
             const QSize size(70, 60);
             // The create functions return raw pointers, and the array takes ownership so the
             // pixmaps are freed when the builder returns.
             std::unique_ptr<QPixmap> parts[] = {
                 std::unique_ptr<QPixmap>(createHorizontalGradientPixmap(QColor(27, 28, 30), QColor(55, 58, 61), size)),
                 std::unique_ptr<QPixmap>(
                     createVerticalGradientPixmap(QColor(255, 255, 255, 200), QColor(255, 255, 255, 92), size)),
                 std::unique_ptr<QPixmap>(createGreyFramePixmap(size)),
                 std::unique_ptr<QPixmap>(createPopupPanelPixmap(size)),
             };
             // A part that could not be made is skipped and leaves a gap, while the others keep
             // their places.
             for (int k = 0; k < 4; ++k)
                 if (parts[k])
                     p.drawPixmap(k * 80, 0, *parts[k]);
             return s;
         }},
        // Level controls and bars.
        {"Slider 50%", [](const QDir& i, QWidget&) { return shot(intensitySlider(i, 0.5f)); }},
        {"Slider 25%", [](const QDir& i, QWidget&) { return shot(intensitySlider(i, 0.25f)); }},
        {"ProgressBar",
         [](const QDir& i, QWidget&) {
             auto* bar = new ProgressBar(img(i, "ProgressBar.png"), true);
             bar->setFadeWidth(0.1f);
             bar->setPercent(0.6f);
             return shot(bar);
         }},
        {"ProgressBar value",
         [](const QDir& i, QWidget&) {
             auto* bar = new ProgressBar(img(i, "Ramp.png"), img(i, "RampBackground.png"), false);
             bar->setPercent(0.4f);
             return shot(bar);
         }},
        {"PieProgressBar",
         [](const QDir&, QWidget&) {
             auto* pie = new PieProgressBar;
             pie->resize(40, 40);
             pie->setPen(QPen(QColor(200, 206, 216), 2));
             pie->setBrush(QColor(90, 180, 255));
             pie->setValue(0.25f);
             return shot(pie);
         }},
        // Scrolling.
        {"ScrollBar",
         [](const QDir&, QWidget&) {
             auto* bar = new ScrollBar(true);
             bar->resize(200, 8);
             bar->setRange(800, 200, 200);
             bar->show();
             return shot(bar);
         }},
        {"ListPanel",
         [](const QDir& i, QWidget&) {
             auto* list = new ListPanel(ListPanel::Horizontal, 1, 56);
             list->resize(300, 56);
             const char* icons[] = {"IconLampDimmer.png", "IconLampRGB.png", "IconLampCMY.png", "IconLampCYM.png",
                                    "IconLamp7Color.png", "IconLampRGB16.png"};
             for (const char* icon : icons) {
                 // With an empty folder this is a null pixmap, yet the list still gets a valid
                 // pointer to it. The item added after the loop passes a null pointer instead, so
                 // the two ways of having no picture are both covered.
                 const QPixmap picture(img(i, icon));
                 list->addItem(&picture, 0, true, false);
             }
             list->addItem(nullptr, 0, true, true);
             list->setItemSelected(1, true);
             list->show();
             return shot(list);
         }},
        // Numbers.
        {"NumberEntry",
         [](const QDir&, QWidget&) {
             auto* entry = new NumberEntry(PopupWindow::SideBelow);
             // The range is set first, so that 42 already lies within it when it arrives.
             entry->setRange(NumberEntry::sRange{1, 512});
             entry->setValue(42);
             entry->show();
             return shot(entry);
         }},
        {"NumberPopup",
         [](const QDir& i, QWidget& owner) {
             // The key picture belongs to the class, not to one popup. It is set before the popup
             // is built, and again on each call, or a second run would keep the path from the
             // earlier folder.
             NumberPopupContent::setKeyImagePath(img(i, "IconNumberButton.png"));
             return shot(shownBelow(new NumberPopup(PopupWindow::SideBelow, &owner), owner));
         }},
        // Colours.
        {"ColorWheel",
         [](const QDir& i, QWidget&) {
             auto* wheel = new ColorWheel(img(i, "ColorWheel.png"));
             wheel->resize(wheel->sizeHint());
             wheel->setColor(GlimUtils::sARGB(255, 255, 160, 40));
             return shot(wheel);
         }},
        {"ColorPopup",
         [](const QDir& i, QWidget& owner) {
             auto* popup = new ColorPopup(colourPopupImages(i), PopupWindow::SideBelow, &owner);
             popup->setColor(GlimUtils::sARGB(255, 40, 120, 255));
             return shot(shownBelow(popup, owner));
         }},
        {"ColorChip",
         [](const QDir&, QWidget&) {
             auto* chip = new ColorChip(0xff5ab4ffu);
             chip->resize(40, 40);
             chip->setSelected(true);
             return shot(chip);
         }},
        {"ColorLabelSelector",
         [](const QDir&, QWidget&) {
             auto* selector = new ColorLabelSelector;
             selector->selectColor(ColorLabelSelector::defaultColor());
             selector->show();
             return shot(selector);
         }},
        {"ColorLabelPopup",
         [](const QDir&, QWidget& owner) {
             auto* popup = new ColorLabelPopup(PopupWindow::SideBelow, &owner);
             popup->setColor(ColorLabelSelector::defaultColor());
             return shot(shownBelow(popup, owner));
         }},
    };
    return all;
}

// Turns either sort of Shot into an image. The widget must still be alive, so this is called
// before the Shot goes out of scope.
QImage picture(Shot& s)
{
    if (!s.widget)
        return s.picture;
    return render(*s.widget);
}

// Lays the cells out in rows, each under its label.
class ContactSheet
{
public:
    static constexpr int Width = 1400;
    static constexpr int Pad = 14;
    static constexpr int LabelHeight = 16;

    // Places a cell to the right of the last one, or at the start of a new row when it would cross
    // the right margin. Cells are only recorded here; painting waits until the sheet's final
    // height is known.
    void add(const QString& label, const QImage& image)
    {
        // A narrow picture still takes 90 px, which leaves room for its label. A 56 px button
        // placed at x 14 thus puts the next cell at 14 + 90 + 14 = 118.
        const int w = std::max(image.width(), 90);
        if (m_x + w + Pad > Width) {
            m_x = Pad;
            // The new row starts below the tallest cell of the finished one. The row height is
            // then reset so that one tall row does not stretch the next.
            m_y += m_rowHeight + Pad;
            m_rowHeight = 0;
        }
        m_cells.push_back({label, image, QPoint(m_x, m_y + LabelHeight)});
        // The rectangle covers the picture alone, without its label or the padding up to 90 px, so
        // the checks can index its pixels from the top left. Adding the same label again would
        // replace it.
        m_where[label] = QRect(QPoint(m_x, m_y + LabelHeight), image.size());
        m_x += w + Pad;
        m_rowHeight = std::max(m_rowHeight, image.height() + LabelHeight);
    }

    // Draws the recorded cells on a sheet just high enough for them. With a single row whose
    // tallest picture is 300 px, the height is 14 + (300 + 16) + 14 = 344.
    QImage paint() const
    {
        QImage sheet(Width, m_y + m_rowHeight + Pad, QImage::Format_ARGB32);
        // The fill has to come first and be opaque: transparent parts of a cell then show exactly
        // this colour, which the pixel checks rely on.
        sheet.fill(SheetBackground);
        QPainter p(&sheet);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        p.setFont(font);
        p.setPen(QColor(200, 206, 216));
        for (const Cell& c : m_cells) {
            // The label goes in the 16 px strip that add() kept free above the picture. Its box is
            // 300 px wide, so a long label is not held to the width of a narrow cell.
            p.drawText(QRect(c.at.x(), c.at.y() - LabelHeight, 300, LabelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       c.label);
            p.drawImage(c.at, c.image);
        }
        return sheet;
    }

    // An unknown label throws std::out_of_range, so a misspelt one fails the test instead of
    // yielding an empty rectangle.
    QRect where(const QString& label) const { return m_where.at(label); }

private:
    struct Cell
    {
        QString label;
        QImage image;
        QPoint at;
    };
    std::vector<Cell> m_cells;
    std::map<QString, QRect> m_where;
    // m_x and m_y are the corner where the next cell begins, label included; m_rowHeight is the
    // tallest cell so far in the current row.
    int m_x = Pad;
    int m_y = Pad;
    int m_rowHeight = 0;
};

// The shown window that popups anchor to. The tests create it before their loop, so it outlives
// each Shot built against it.
struct Owner
{
    QWidget window;
    Owner()
    {
        window.setGeometry(100, 100, 400, 300);
        window.show();
    }
};

// Takes the strongest channel, so a saturated colour counts as bright: pure blue gives 255, where
// an average would give 85.
int brightness(const QColor& c)
{
    return std::max({c.red(), c.green(), c.blue()});
}

} // namespace

TEST(ContactSheet, EveryWidgetOfTheKitInOnePicture)
{
    const QDir images(QStringLiteral(LUMA_ASSETS_DIR "/images"));
    // Checked up front, since a missing folder would otherwise show itself merely as blank
    // widgets.
    ASSERT_TRUE(images.exists());
    // The palette of the colour labels comes from the hue table, which the
    // program builds at start.
    GlimUtils::createHueTable();
    Owner owner;
    ContactSheet sheet;
    for (const Entry& e : entries()) {
        SCOPED_TRACE(e.label);
        // Lives for one round: the widget is painted into an image, the sheet keeps that image,
        // and the widget is deleted before the next one is built.
        Shot s = e.build(images, owner.window);
        const QImage image = picture(s);
        ASSERT_FALSE(image.isNull());
        sheet.add(QString::fromLatin1(e.label), image);
    }
    // The checks below read the finished sheet rather than the widgets, so they judge the very
    // picture that is saved. Saving comes first, so the picture can be looked at even when a check
    // fails.
    const QImage result = sheet.paint();
    ASSERT_TRUE(result.save(QStringLiteral(LUMA_CONTACT_SHEET)));
    std::printf("contact sheet: %s\n", LUMA_CONTACT_SHEET);

    // A held button's picture is its idle picture moved by the pressed
    // offset (2, 2).
    const QRect idle = sheet.where(QStringLiteral("GlimButton"));
    const QRect down = sheet.where(QStringLiteral("GlimButton down"));
    // Counts pixels that differ from the background, because two blank cells would also match each
    // other.
    int inked = 0;
    // Stops 2 px short so that the shifted pixel stays inside its cell: in a 56 px button x ends
    // at 53, and 53 + 2 = 55 is the last column.
    for (int y = 0; y < idle.height() - 2; ++y)
        for (int x = 0; x < idle.width() - 2; ++x) {
            const QColor a = result.pixelColor(idle.topLeft() + QPoint(x, y));
            // An ASSERT ends the test at the first mismatch, where an EXPECT could report
            // thousands of pixels.
            ASSERT_EQ(result.pixelColor(down.topLeft() + QPoint(x + 2, y + 2)), a) << x << "," << y;
            inked += a != SheetBackground;
        }
    EXPECT_GT(inked, 100);
    EXPECT_NE(result.copy(down), result.copy(idle));

    // A slider's fill reaches its value: the 50 % slider is lit where the
    // 25 % one is not, and both are lit near the bottom of the travel.
    const QRect half = sheet.where(QStringLiteral("Slider 50%"));
    const QRect quarter = sheet.where(QStringLiteral("Slider 25%"));
    const int cx = half.width() / 2;
    // Travel: from the top margin (24, the digits' height) - 2 down to 42 px
    // above the bottom; fill top = 22 + round(h * (1 - value)).
    const int h = 300 - 63;
    // With h = 237 the half slider's fill starts at 22 + qRound(118.5) = 141, and the quarter
    // slider's at 22 + qRound(177.75) = 200.
    const int fillTopHalf = 22 + qRound(h * 0.5);
    const int fillTopQuarter = 22 + qRound(h * 0.75);
    // Sampled 4 px below the computed edge, so a rounding difference of a pixel does not decide
    // the result. Row 145 is inside the half slider's fill but still above the quarter slider's,
    // which is probed at row 204.
    EXPECT_GT(brightness(result.pixelColor(half.topLeft() + QPoint(cx, fillTopHalf + 4))), 150);
    EXPECT_EQ(result.pixelColor(quarter.topLeft() + QPoint(cx, fillTopHalf + 4)), SheetBackground);
    EXPECT_GT(brightness(result.pixelColor(quarter.topLeft() + QPoint(cx, fillTopQuarter + 4))), 100);
    // Row 81 lies 60 px above the fill, which keeps clear of anything drawn around its top edge.
    EXPECT_EQ(result.pixelColor(half.topLeft() + QPoint(cx, fillTopHalf - 60)), SheetBackground);

    // The lit activity lamp is green, the dark one is not.
    const QRect lit = sheet.where(QStringLiteral("ActivityIndicator on"));
    const QRect dark = sheet.where(QStringLiteral("ActivityIndicator off"));
    EXPECT_GT(result.pixelColor(lit.center()).green(), 200);
    EXPECT_LT(result.pixelColor(dark.center()).green(), 120);

    // The open trash lid leaves the bin's top edge.
    const QRect closed = sheet.where(QStringLiteral("TrashBinPanel"));
    const QRect open = sheet.where(QStringLiteral("TrashBinPanel open"));
    // Both panels were resized to 96 by 96, so a difference comes from the pixels and not from the
    // sizes.
    EXPECT_NE(result.copy(closed), result.copy(open));
    // Released at the end, when each Shot built from the table has already gone with its loop
    // round.
    GlimUtils::destroyHueTable();
}

TEST(ContactSheet, AnEmptyImagesFolderLeavesWidgetsBlankButWhole)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QDir images(empty.path());
    // Widgets whose whole look is their pictures paint nothing at all without
    // them; the others still paint their drawn parts (frames, text, colours).
    const std::set<std::string> drawnOnlyFromPictures = {
        "GlimButton", "GlimButton hover", "GlimButton down", "GlimButton glow", "GlimButton text",
        "WindowBar", "ActivityIndicator on", "ActivityIndicator off", "ResizeHandle",
        "Slider 50%", "Slider 25%", "ProgressBar", "ProgressBar value"};
    Owner owner;
    // Collects the labels met, so that the loop at the end can find names in the set that no entry
    // carries.
    std::set<std::string> seen;
    for (const Entry& e : entries()) {
        SCOPED_TRACE(e.label);
        seen.insert(e.label);
        Shot s = e.build(images, owner.window);
        // A Shot without a widget has nothing to send mouse events to, so it is enough that its
        // picture exists.
        if (!s.widget) {
            EXPECT_FALSE(s.picture.isNull());
            continue;
        }
        // Mouse over, press and release on the middle: nothing breaks, and
        // the widget keeps its size.
        QWidget& w = *s.widget;
        // Taken before the mouse events, so that a widget resizing itself in response is noticed.
        const QSize size = w.size();
        const QPoint mid(w.width() / 2, w.height() / 2);
        sendMouse(w, QEvent::MouseButtonPress, mid);
        sendMouse(w, QEvent::MouseMove, mid + QPoint(3, 3));
        sendMouse(w, QEvent::MouseButtonRelease, mid + QPoint(3, 3));
        EXPECT_EQ(w.size(), size);
        // Painted after the events, so the check covers the state in which a press, a small drag
        // and a release leave the widget.
        const QImage image = render(w);
        // (A widget sized by a missing picture may have no area: nothing to paint.)
        if (!size.isEmpty())
            EXPECT_EQ(image.size(), size);
        // Counts pixels that are not fully transparent. A widget without area gives no loop rounds
        // and so counts as blank.
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) != 0;
        // An entry missing from the set must paint something without its pictures. A new widget
        // that draws nothing of its own therefore has to be added there.
        if (drawnOnlyFromPictures.count(e.label))
            EXPECT_EQ(inked, 0) << "blank";
        else
            EXPECT_GT(inked, 0) << "whole: its drawn parts are missing";
    }
    // Without this, a label renamed in the entries would linger in the set unnoticed, and its
    // widget would be judged by the opposite rule.
    for (const std::string& label : drawnOnlyFromPictures)
        EXPECT_EQ(seen.count(label), 1u) << label;
}
