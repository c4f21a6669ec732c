#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"

class GlimButton;
class NumberEntry;
class QLabel;

// The external-control page: the OSC input's UDP port and the streaming-ACN
// rig input (universe, start port, controlled layers). Each group sends one
// command from its apply button; the fields show the engine's values on
// every refresh, which drops unapplied typing.
class SettingsInputPopupContent : public GlimWidget
{
    Q_OBJECT

public:
    static constexpr int MaxOscPort = 65535;
    static constexpr int MaxUniverse = 99;
    static constexpr int MaxStartPort = 512;
    static constexpr int MaxLayers = 4;

    // images: OSC icon, sACN icon, address divider, layers icon, apply, apply pressed.
    SettingsInputPopupContent(const sImagePathSix& images, QWidget* parent);

    virtual void refresh();

    QSize sizeHint() const override;

    // The OSC icon's tooltip: every address the OSC input understands.
    static QString oscHelpText();

    GlimButton* oscButton() const { return m_oscButton; }
    NumberEntry* oscPortEntry() const { return m_oscPortEntry; }
    GlimButton* oscApplyButton() const { return m_oscApplyButton; }
    GlimButton* sacnButton() const { return m_sacnButton; }
    NumberEntry* universeEntry() const { return m_universeEntry; }
    QLabel* addressDivider() const { return m_addressDivider; }
    NumberEntry* portEntry() const { return m_portEntry; }
    GlimButton* layersButton() const { return m_layersButton; }
    NumberEntry* layerCountEntry() const { return m_layerCountEntry; }
    GlimButton* sacnApplyButton() const { return m_sacnApplyButton; }

public slots:
    void onOSCApplyButtonClicked();
    void onSACNApplyButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int oscRowHeight() const;
    int sacnRowHeight() const;

    GlimButton* m_oscButton;
    NumberEntry* m_oscPortEntry;
    GlimButton* m_oscApplyButton;
    GlimButton* m_sacnButton;
    NumberEntry* m_universeEntry;
    QLabel* m_addressDivider;
    NumberEntry* m_portEntry;
    GlimButton* m_layersButton;
    NumberEntry* m_layerCountEntry;
    GlimButton* m_sacnApplyButton;
};
