#pragma once

// Readable failure messages for Qt texts in test expectations.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{";
    for (const QString& item : list)
        *os << "\n  \"" << item.toStdString() << "\"";
    *os << " }";
}
