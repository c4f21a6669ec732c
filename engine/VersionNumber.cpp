/*
 * Converts four 16-bit numbers to and from dotted text and orders two versions by their fields.
 */
#include "VersionNumber.h"

#include <QStringList>

#include <tuple>

namespace {
constexpr int kFieldCount = 4;
}

VersionNumber::VersionNumber()
    : m_major(0), m_minor(0), m_build(0), m_revision(0)
{
}

VersionNumber::VersionNumber(quint16 major, quint16 minor, quint16 build, quint16 revision)
    : m_major(major), m_minor(minor), m_build(build), m_revision(revision)
{
}

void VersionNumber::clear()
{
    set(0, 0, 0, 0);
}

void VersionNumber::set(quint16 major, quint16 minor, quint16 build, quint16 revision)
{
    m_major = major;
    m_minor = minor;
    m_build = build;
    m_revision = revision;
}

QString VersionNumber::toString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(m_major).arg(m_minor).arg(m_build).arg(m_revision);
}

VersionNumber VersionNumber::fromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    quint16 fields[kFieldCount] = {0, 0, 0, 0};
    // Parts past the fourth are ignored, and fields without a part keep their 0, so "3.1" gives
    // 3.1.0.0.
    for (int i = 0; i < kFieldCount && i < parts.size(); ++i) {
        // A failed conversion yields 0, which is what an unreadable part means.
        fields[i] = parts.at(i).toUShort();
    }
    return VersionNumber(fields[0], fields[1], fields[2], fields[3]);
}

bool VersionNumber::operator<=(const VersionNumber& other) const
{
    return std::tie(m_major, m_minor, m_build, m_revision)
        <= std::tie(other.m_major, other.m_minor, other.m_build, other.m_revision);
}
