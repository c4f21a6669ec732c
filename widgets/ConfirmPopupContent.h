/*
 * Declares the body of a yes-or-no popup whose answer leaves through the single signal
 * finished(bool). The kind is a plain int, so callers can pass values outside the enum.
 */
#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"

class GlimButton;

// The picture of the action, a question mark, and "no" and "yes" buttons in
// two rows. The question itself is the pictures' tooltip.
class ConfirmPopupContent : public GlimWidget
{
    Q_OBJECT

public:
    enum EnumKind
    {
        // Close, open and new match positions 0 to 2 of kindPaths in sConfirmPopupImages, so the
        // order here and there must stay the same.
        KindClose = 0,
        KindOpen = 1,
        KindNew = 2,
        // Lies beyond the three picture paths and must not index them; m_kind starts with it.
        KindNone = 5
    };

    static constexpr int Margin = 22;
    static constexpr int Gap = 20;

    ConfirmPopupContent(const sConfirmPopupImages& images, QWidget* parent);

    virtual int kind() const;
    virtual void setKind(int kind);
    virtual void refresh();

    QSize sizeHint() const override;

    GlimButton* pictureButton() const { return m_pictureButton; }
    GlimButton* questionButton() const { return m_questionButton; }
    GlimButton* yesButton() const { return m_yesButton; }
    GlimButton* noButton() const { return m_noButton; }

signals:
    void finished(bool confirmed);

public slots:
    void onYesButtonClicked();
    void onNoButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize row1() const;
    QSize row2() const;

    GlimButton* m_pictureButton;
    GlimButton* m_questionButton;
    GlimButton* m_yesButton;
    GlimButton* m_noButton;
    int m_kind = KindNone;
    sConfirmPopupImages m_images;
};
