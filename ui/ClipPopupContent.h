/*
 * Offers a colour choice and a trim choice to its owner, reporting them through two signals and
 * leaving the edit itself to the receiver.
 */
#pragma once

#include "GlimWidget.h"

class ClipEdit;
class ColorLabelSelector;
class GlimButton;

// The clip popup's controls: the colour label and, for a single clip, the
// trim editor with its "Trim" button.
class ClipPopupContent : public GlimWidget
{
    Q_OBJECT

public:
    static constexpr int Margin = 4;
    static constexpr int EditorGap = 12;

    ClipPopupContent(const QString& trimIconPath, QWidget* parent);

    virtual void setColor(unsigned int color);
    virtual void clearColor();
    // Takes -1 for no clip or several, which hides the trim editor and its button.
    virtual void setClip(int clipId);
    virtual void refreshClip();

    QSize sizeHint() const override;
    ColorLabelSelector* selector() const { return m_selector; }
    ClipEdit* editor() const { return m_editor; }
    GlimButton* trimButton() const { return m_trimButton; }

signals:
    void colorSelected(unsigned int color);
    // Lengths in ms to cut from the start and from the end, as read from the editor's markers.
    void trimClip(unsigned int trimBegin, unsigned int trimEnd);

public slots:
    void onColorSelected(unsigned int color);
    void onTrimButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ColorLabelSelector* m_selector = nullptr;
    ClipEdit* m_editor = nullptr;
    GlimButton* m_trimButton = nullptr;
};
