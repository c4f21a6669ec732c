#pragma once

#include "ImagePaths.h"
#include "PopupWindow.h"

class ConfirmPopupContent;

// Asks whether to throw away unsaved changes. Every close - yes, no, or a
// click outside - ends in exactly one finished(bool), delivered from the
// event loop once the popup has closed; only "yes" answers true.
class ConfirmPopup : public PopupWindow
{
    Q_OBJECT

public:
    // Delay between the close and the answer.
    static constexpr int CompleteDelayMs = 1;

    ConfirmPopup(const sConfirmPopupImages& images, unsigned char allowedSides, QWidget* parent);

    virtual void present();
    virtual bool isConfirmed() const;
    virtual int kind() const;
    virtual void setKind(int kind);

    ConfirmPopupContent* content() const { return m_content; }

signals:
    // Hides PopupWindow::finished() by name only: both are emitted.
    void finished(bool confirmed);

public slots:
    void onContentRectChanged();
    void onFinished(bool confirmed);
    void onComplete();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ConfirmPopupContent* m_content;
    bool m_confirmed = false;
};
