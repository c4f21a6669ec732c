/*
 * Lets effect tests run without a real host: filePath() works by default, while the texture calls
 * do nothing and return 0 wherever they return a value, until a test sets an action.
 */
#pragma once

// The host's side of the plug-in interface, mocked: files resolve inside the
// given folder unless a test says otherwise.

#include <gmock/gmock.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "EffectInterfaceCallback.h"

class MockHostCallback : public EffectInterfaceCallback
{
public:
    explicit MockHostCallback(const QDir& folder) : m_folder(folder)
    {
        // gmock has no built-in default for a returned reference, so filePath() needs this one. It
        // returns the caller's own string, which therefore outlives the call.
        ON_CALL(*this, filePath(::testing::_, ::testing::_))
            .WillByDefault(::testing::Invoke([this](const QString& name, QString& path) -> QString& {
                path = m_folder.absoluteFilePath(name);
                return path;
            }));
    }
    MOCK_METHOD(QString&, filePath, (const QString& name, QString& path), (override));
    MOCK_METHOD(unsigned int, bindPixmapTexture, (const QPixmap& pixmap, unsigned int target, int format),
                (override));
    MOCK_METHOD(unsigned int, bindImageTexture, (const QImage& image, unsigned int target, int format), (override));
    MOCK_METHOD(void, deleteTexture, (unsigned int texture), (override));

private:
    QDir m_folder;
};
