/*
 * Translates between mode values, show-file names and slot counts through one table, whose row
 * order must match the mode enum.
 */
#include "Lamp.h"

#include <QByteArray>
#include <QString>

namespace {

struct ModeEntry
{
    const char* name;
    int footprint;
};

// Indexed by mode value.
constexpr ModeEntry kModes[Lamp::ModeCount] = {
    {"Dimmer", 1}, {"RGB", 3},   {"CMY", 3},   {"CYM", 3},   {"Dimmer16", 2},
    {"RGB16", 6},  {"CMY16", 6}, {"CYM16", 6}, {"7Color", 8},
};

constexpr int kUnknownModeFootprint = 1;

// Guards every table access by mode value, as a mode may be negative, InvalidMode or any other
// number.
bool isKnown(int32_t mode)
{
    return mode >= 0 && mode < Lamp::ModeCount;
}

char asciiLower(char c)
{
    // Changes A to Z only and ignores the locale, so names compare the same on every system.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (asciiLower(*a) != asciiLower(*b))
            return false;
    }
    // True only if both strings end together: "RGB" does not match "RGB16".
    return *a == *b;
}

} // namespace

int Lamp::modeFootprint(int32_t mode)
{
    return isKnown(mode) ? kModes[mode].footprint : kUnknownModeFootprint;
}

const char* Lamp::modeName(int32_t mode)
{
    return isKnown(mode) ? kModes[mode].name : nullptr;
}

int32_t Lamp::modeFromName(const char* name)
{
    if (!name || !*name)
        return InvalidMode;
    for (int32_t mode = 0; mode < ModeCount; ++mode) {
        if (equalsIgnoringAsciiCase(name, kModes[mode].name))
            return mode;
    }
    return InvalidMode;
}

int32_t Lamp::modeFromName(const QString& name)
{
    // The local array keeps the bytes alive while the other overload reads them.
    const QByteArray utf8 = name.toUtf8();
    return modeFromName(utf8.constData());
}
