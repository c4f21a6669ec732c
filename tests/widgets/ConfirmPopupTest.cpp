/*
 * The tests drive a confirm popup through its yes, no and plain-close paths and check the bool
 * that its finished signal delivers. A fixture writes small solid-colour pictures to a temporary
 * folder, builds the popup over a shown owner and collects what finished sends in one vector.
 * Answers arrive from the event loop, so a test acts first, then pumps events through settle or
 * runUntil, and compares last. Other tests check which picture and question a kind selects, the
 * exact layout, and a popup built from default-constructed images.
 */
#include "ConfirmPopup.h"
#include "ConfirmPopupContent.h"
#include "GlimButton.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace widgettest;

namespace {

// A loaded machine may run the answer timer late: wait for the answer itself
// (bounded far beyond the timer), then let whatever else is already due run,
// so that a second answer would show.
constexpr int kLatestAnswerMs = 5000;
constexpr int kAfterAnswerMs = 50;

// Pumps events in two phases: until done() holds or the limit passes, then for a fixed extra time.
// It reports no timeout, so the caller must check the outcome itself. done() is asked before the
// first event is processed, so a condition that already holds goes straight to the second phase.
void runUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < kLatestAnswerMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    // Restarted so that the second phase gets its full 50 ms however long the first one took.
    t.restart();
    while (t.elapsed() < kAfterAnswerMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

class Confirm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its pictures folder.
        ASSERT_TRUE(dir.isValid());
        // The index is the kind number given to setKind, and the three pure colours let a single
        // pixel tell which picture is painted.
        images.kindPaths[0] = writeImage(dir, "close.png", QSize(60, 60), QColor(255, 0, 0));
        images.kindPaths[1] = writeImage(dir, "open.png", QSize(60, 60), QColor(0, 255, 0));
        images.kindPaths[2] = writeImage(dir, "new.png", QSize(60, 60), QColor(0, 0, 255));
        images.questionMarkPath = writeImage(dir, "question.png", QSize(60, 60), QColor(255, 255, 0));
        // The answer pictures are smaller than the 60 by 60 ones, so the two rows differ in width
        // and height, which the layout test counts on.
        images.yesPath = writeImage(dir, "yes.png", QSize(40, 30), QColor(255, 255, 255));
        images.noPath = writeImage(dir, "no.png", QSize(40, 30), QColor(0, 0, 0));
        owner.setGeometry(100, 80, 400, 300);
        owner.show();
        popup = new ConfirmPopup(images, PopupWindow::SideNone, &owner);
        QObject::connect(popup, &ConfirmPopup::finished, [this](bool c) { answers.push_back(c); });
    }
    // Lets the 1 ms answer timer run until `count` answers in all came.
    void settle(size_t count = 1) { runUntil([&] { return answers.size() >= count; }); }
    // Samples the middle of the 60 by 60 picture, well away from its edges.
    QColor pictureColour()
    {
        return render(*popup->content()->pictureButton()).pixelColor(30, 30);
    }
    // Declared before owner and so destroyed after it: the picture files outlast the window.
    QTemporaryDir dir;
    sConfirmPopupImages images;
    QWidget owner;
    ConfirmPopup* popup = nullptr;
    std::vector<bool> answers;
};

} // namespace

TEST_F(Confirm, EachWayOfClosingAnswersOnce)
{
    struct
    {
        const char* name;
        std::function<void()> answer;
        bool expected;
    } const cases[] = {
        {"yes", [this] { popup->content()->yesButton()->clicked(); }, true},
        {"no", [this] { popup->content()->noButton()->clicked(); }, false},
        // Qt closes a popup on a click outside it.
        {"outside", [this] { popup->close(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The popup is reused, so the previous round's answer has to go before settle() counts
        // again.
        answers.clear();
        popup->setKind(ConfirmPopupContent::KindClose);
        popup->present();
        EXPECT_TRUE(popup->isVisible());
        // The yes case runs first, so from the second round on this also shows that present()
        // resets an earlier confirmation.
        EXPECT_FALSE(popup->isConfirmed());
        c.answer();
        EXPECT_FALSE(popup->isVisible());
        EXPECT_TRUE(answers.empty()); // delivered from the event loop
        settle();
        // Comparing the whole vector also catches a repeated answer: {true, true} is not {true}.
        EXPECT_EQ(answers, std::vector<bool>{c.expected});
        EXPECT_EQ(popup->isConfirmed(), c.expected);
    }
}

TEST_F(Confirm, ClickingTheYesButtonConfirms)
{
    popup->present();
    GlimButton* yes = popup->content()->yesButton();
    // Real press and release events take the path through the button's own mouse handling, where
    // the test above emits clicked directly.
    sendMouse(*yes, QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(*yes, QEvent::MouseButtonRelease, QPoint(5, 5));
    settle();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(Confirm, KindChoosesPictureAndQuestion)
{
    ConfirmPopupContent* content = popup->content();
    EXPECT_EQ(popup->kind(), ConfirmPopupContent::KindNone);
    EXPECT_EQ(content->pictureButton()->toolTip(), QStringLiteral("Do you want to exit without saving changes?"));
    EXPECT_FALSE(content->pictureButton()->isEnabled());
    EXPECT_FALSE(content->questionButton()->isEnabled());

    // The order matters: kind 5 expects red because kind 0, just before it, left its red picture
    // behind.
    struct
    {
        int kind;
        QColor picture;
        const char* question;
    } const cases[] = {
        {1, QColor(0, 255, 0), "Are you sure you want to open a show file without saving changes?"},
        {2, QColor(0, 0, 255), "Are you sure you want to start a new show file without saving changes?"},
        {0, QColor(255, 0, 0), "Are you sure you want to exit without saving changes?"},
        {5, QColor(255, 0, 0), ""}, // no kind: no question, the last picture stays
    };
    // answers is not cleared between rounds here, so each round waits for a running total: one
    // answer after the first close, two after the second.
    size_t closed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        popup->setKind(c.kind);
        EXPECT_EQ(popup->kind(), c.kind);
        popup->present();
        EXPECT_EQ(content->pictureButton()->toolTip(), QString::fromUtf8(c.question));
        EXPECT_EQ(content->questionButton()->toolTip(), QString::fromUtf8(c.question));
        EXPECT_EQ(content->yesButton()->toolTip(), QStringLiteral("Yes, exit without saving changes"));
        EXPECT_EQ(content->noButton()->toolTip(), QStringLiteral("Cancel"));
        EXPECT_EQ(pictureColour(), c.picture);
        popup->close();
        settle(++closed);
    }
}

TEST_F(Confirm, LaysOutTwoCentredRowsWithNoOnTheLeft)
{
    ConfirmPopupContent* content = popup->content();
    // Rows: 60 + 20 + 60 = 140 by 60, and 40 + 20 + 40 = 100 by 30.
    EXPECT_EQ(content->sizeHint(), QSize(44 + 140, 44 + 60 + 20 + 30));
    // The content hint is 184 by 154, which makes the popup 220 by 190.
    EXPECT_EQ(popup->size(), QSize(36, 36) + content->sizeHint());
    popup->present();
    // Centred on its owner without an arrow, content inset by 9.
    EXPECT_EQ(popup->contentRect(), QRect(9, 9, popup->width() - 18, popup->height() - 18));
    EXPECT_EQ(content->geometry(), popup->contentRect());
    const QRect owned(owner.mapToGlobal(QPoint(0, 0)), owner.size());
    EXPECT_EQ(popup->geometry().center().x(), owned.center().x());
    const int w = content->width();
    const int h = content->height();
    // With content of 202 by 172, y is (172 - 110) / 2 = 31. The picture sits at x 31 and the
    // question at 111; the no button sits at x 51 and the yes button at 111, both at y 111.
    const int y = (h - (60 + 30 + 20)) / 2;
    EXPECT_EQ(content->pictureButton()->pos(), QPoint((w - 140) / 2, y));
    EXPECT_EQ(content->questionButton()->pos(), QPoint((w - 140) / 2 + 80, y));
    EXPECT_EQ(content->noButton()->pos(), QPoint((w - 100) / 2, y + 80));
    EXPECT_EQ(content->yesButton()->pos(), QPoint((w - 100) / 2 + 60, y + 80));
}

TEST(ConfirmWithoutImages, StillAnswers)
{
    QWidget owner;
    owner.resize(200, 200);
    owner.show();
    // Declared after owner, so it is destroyed first, while owner is still whole.
    ConfirmPopup popup(sConfirmPopupImages(), PopupWindow::SideNone, &owner);
    int answers = 0;
    QObject::connect(&popup, &ConfirmPopup::finished, [&](bool) { ++answers; });
    popup.setKind(ConfirmPopupContent::KindOpen);
    popup.present();
    // Painting is forced here so that the missing pictures are met by the paint code as well, not
    // just by the constructor.
    render(popup);
    popup.content()->noButton()->clicked();
    runUntil([&] { return answers >= 1; });
    EXPECT_EQ(answers, 1);
}
