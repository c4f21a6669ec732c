/*
 * Declares a popup that hosts the colour editor, forwards setColor to it and repeats its
 * colorChanged signal, so users of the popup need not reach into the content.
 */
#pragma once

#include "ColorPopupContent.h"
#include "PopupWindow.h"

// The colour wheel and its sliders in a popup.
class ColorPopup : public PopupWindow
{
    Q_OBJECT

public:
    ColorPopup(const sImagePathSix& images, unsigned char allowedSides, QWidget* parent);

    virtual void setColor(const GlimUtils::sARGB& color);

    ColorPopupContent* content() const { return m_content; }

signals:
    void colorChanged(const GlimUtils::sARGB& color);

public slots:
    void onContentRectChanged();
    void onColorChanged(const GlimUtils::sARGB& color);

private:
    ColorPopupContent* m_content = nullptr;
};
