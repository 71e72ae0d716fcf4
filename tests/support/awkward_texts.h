// Texts that make a writer or its reader stumble: a control character inside, a first letter U+FEFF (the
// byte-order mark as a letter), right-to-left letters and letters far from the code page. Every file the
// program writes gives each back, for the round-trip tables of every file kind.
#pragma once

#include <QString>

struct TAwkwardText {
    const char *name;
    QString text;
    // What a text field of a data file gives back: its writer turns a control character into a blank.
    QString inDataField;
};

inline const TAwkwardText AwkwardTexts[] = {
    {"a control character inside", QStringLiteral("Шов") + QChar(1) + QStringLiteral("缝"),
     QStringLiteral("Шов 缝")},
    {"U+FEFF first", QChar(0xFEFF) + QStringLiteral("Шов"), QChar(0xFEFF) + QStringLiteral("Шов")},
    {"right to left", QStringLiteral("آلة خياطة מכונה"), QStringLiteral("آلة خياطة מכונה")},
    {"CJK and beyond the basic plane", QStringLiteral("缝纫机 😀"), QStringLiteral("缝纫机 😀")},
};
