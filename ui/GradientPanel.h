#pragma once

#include "GlimUtils.h"
#include "GlimWidget.h"
#include "ImagePaths.h"
#include "NotificationClient.h"

class ColorPopup;
class GlimButton;
class QPixmap;

// Layer 0's start-to-end colour gradient. Its left, middle and right thirds
// open a colour popup for the start colour, both colours at once, or the end
// colour; a chosen colour is reported (the window sends it to the engine).
// Colours that change in the engine are drawn without being reported back.
class GradientPanel : public GlimWidget, public NotificationClient
{
    Q_OBJECT

public:
    static constexpr int PanelHeight = 48;

    enum EnumEditMode
    {
        EditStart = 0,
        EditSolid = 1,
        EditEnd = 2
    };

    GradientPanel(const sGradientPanelImages& images, QWidget* parent);
    ~GradientPanel() override;

    void setOpacity(float opacity) override;
    virtual GlimUtils::sARGB startColor() const;
    virtual GlimUtils::sARGB endColor() const;
    virtual void updateGradient();
    virtual void openColorPopup(int mode);

    void notify(const NotificationManager::NotificationMap& notifications) override;

    GlimButton* startButton() const { return m_startButton; }
    GlimButton* solidButton() const { return m_solidButton; }
    GlimButton* endButton() const { return m_endButton; }
    ColorPopup* colorPopup() const { return m_colorPopup; }
    const QPixmap* gradientPixmap() const { return m_gradientPixmap; }
    int editMode() const { return m_editMode; }
    float opacity() const { return m_opacity; }

signals:
    void startColorChanged(const GlimUtils::sARGB& color);
    void endColorChanged(const GlimUtils::sARGB& color);

public slots:
    void onStartColorClicked();
    void onCenterColorClicked();
    void onEndColorClicked();
    void onColorChanged(const GlimUtils::sARGB& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap* m_framePixmap = nullptr;
    QPixmap* m_gradientPixmap = nullptr;
    sImagePathSix m_popupImages;
    float m_opacity = 1.0f;
    GlimUtils::sARGB m_startColor;
    GlimUtils::sARGB m_endColor;
    GlimButton* m_startButton = nullptr;
    GlimButton* m_solidButton = nullptr;
    GlimButton* m_endButton = nullptr;
    ColorPopup* m_colorPopup = nullptr;
    int m_editMode = EditStart;
};
