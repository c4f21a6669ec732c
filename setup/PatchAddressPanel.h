/*
 * Declares the bar that collects the values for patching and reports them through three signals.
 * The owner feeds a priority in with showPriority and listens to setPriority, patch and unpatch;
 * the panel itself only keeps the fields and the two modes.
 */
#pragma once

#include "AddressPopupContent.h"
#include "GlimWidget.h"
#include "ImagePaths.h"
#include "Lamp.h"

class AddressPopup;
class GlimButton;
class LampPopup;
class NumberEntry;
class QLabel;
class QPixmap;

// The patch editor's address bar: the streaming-ACN priority, the fixture
// type and footprint, and the auto-addressing (start universe, start port,
// numbering mode) with Apply and Delete for the selected cells.
class PatchAddressPanel : public GlimWidget
{
    Q_OBJECT

public:
    // Pixels after each widget in a group and before the first one.
    static constexpr int kSpacing = 8;
    // Shown only when no engine exists while the panel is built.
    static constexpr int kDefaultPriority = 100;
    static constexpr int kMaxPriority = 200;
    static constexpr int kMaxFootprint = 512;
    static constexpr int kMaxStartUniverse = 99;
    static constexpr int kMaxStartPort = 512;

    PatchAddressPanel(const sPatchAddressPanelImages& images, QWidget* parent = nullptr);
    ~PatchAddressPanel() override;

    // The priority field's value; 0 without it.
    virtual int priority() const;
    // Sets the field without a signal.
    virtual void showPriority(int priority);
    // Call after m_lampMode changes: the button's icon and the popup's marker follow it.
    virtual void updateLampIcon();
    // The footprint field never stays below what the lamp mode writes.
    virtual void raiseFootprint();
    // The same for m_addressMode.
    virtual void updateAddressIcon();

    int lampMode() const { return m_lampMode; }
    int addressMode() const { return m_addressMode; }
    NumberEntry* priorityEntry() const { return m_priorityEntry; }
    NumberEntry* footprintEntry() const { return m_footprintEntry; }
    NumberEntry* universeEntry() const { return m_universeEntry; }
    NumberEntry* portEntry() const { return m_portEntry; }
    GlimButton* lampButton() const { return m_lampButton; }
    GlimButton* addressButton() const { return m_addressButton; }
    GlimButton* applyButton() const { return m_applyButton; }
    GlimButton* deleteButton() const { return m_deleteButton; }
    // Null until the lamp button is first clicked; addressPopup likewise waits for its own button.
    LampPopup* lampPopup() const { return m_lampPopup; }
    AddressPopup* addressPopup() const { return m_addressPopup; }

signals:
    void setPriority(int priority);
    // Carries the bar's values at the moment of Apply, with the footprint already raised to what
    // the lamp mode needs.
    void patch(unsigned char lampMode, int lampFootprint, unsigned char addressMode, int universe, int port);
    void unpatch();

public slots:
    void onPriorityNumberChanged(int value);
    void onLampButtonClicked();
    void onLampModeSelected(Lamp::EnumLampMode mode);
    void onAddressButtonClicked();
    void onAddressSelected(AddressPopupContent::EnumAddressMode mode);
    void onApplyButtonClicked();
    // Runs on a click of the Delete button and emits unpatch; the fields keep their values.
    void onCancelButtonClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* makeLabel(const QString& path);
    GlimButton* makeButton(const QString& tooltip, const QString& path);

    // A member of its own rather than a reference, because the icon paths are needed again on mode
    // changes and when a popup is first built.
    sPatchAddressPanelImages m_images;
    QLabel* m_priorityLabel = nullptr;
    NumberEntry* m_priorityEntry = nullptr;
    QLabel* m_divider1 = nullptr;
    GlimButton* m_lampButton = nullptr;
    // Created with the lamp button as parent, so it goes away with that button.
    LampPopup* m_lampPopup = nullptr;
    NumberEntry* m_footprintEntry = nullptr;
    QLabel* m_divider2 = nullptr;
    NumberEntry* m_universeEntry = nullptr;
    QLabel* m_addressDivider = nullptr;
    NumberEntry* m_portEntry = nullptr;
    GlimButton* m_addressButton = nullptr;
    AddressPopup* m_addressPopup = nullptr;
    GlimButton* m_applyButton = nullptr;
    GlimButton* m_deleteButton = nullptr;
    // Owned by the panel, replaced on each resize and deleted in the destructor.
    QPixmap* m_background = nullptr;
    // Also the index into the lamp icon paths, as m_addressMode is into the numbering-mode ones.
    int m_lampMode = Lamp::Dimmer;
    int m_addressMode = AddressPopupContent::TL_ZZ_H;
};
