#pragma once

#include <QString>
#include <QtGlobal>

// A four-part program version (major.minor.build.revision), as written into
// the settings store and into every show file.
class VersionNumber
{
public:
    VersionNumber();
    VersionNumber(quint16 major, quint16 minor, quint16 build, quint16 revision);

    void clear();
    void set(quint16 major, quint16 minor, quint16 build, quint16 revision);

    quint16 major() const { return m_major; }
    quint16 minor() const { return m_minor; }
    quint16 build() const { return m_build; }
    quint16 revision() const { return m_revision; }

    // "%1.%2.%3.%4", decimal without leading zeros.
    QString toString() const;
    // Parts are split at "." with empty parts skipped; a missing part or one
    // that is not an unsigned 16-bit number gives 0 for its field.
    static VersionNumber fromString(const QString& text);

    bool operator<=(const VersionNumber& other) const;

private:
    quint16 m_major;
    quint16 m_minor;
    quint16 m_build;
    quint16 m_revision;
};
