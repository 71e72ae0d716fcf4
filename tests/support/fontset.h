// The fonts of the tests: every test program, and every program a test starts, sees only the faces of
// tests/fonts/ (DejaVu, installed by scripts/deps.sh), so that a font installed or removed on the machine
// changes no test's result. The program itself is not touched: it keeps the user's fonts.
#pragma once

#include <QStringList>

// Points fontconfig (and Qt's font database behind it) at the test fonts. Called by the test main before the
// application is made; the environment it sets is inherited by the programs the tests start.
void UseTestFonts();

// The fontconfig file of the test fonts and the folder of their faces, in the build folder (tests/fonts/);
// defined in krv_test.cpp with the other paths of this clone.
QString TestFontConfigFile();
QString TestFontFolder();

// The families of the test fonts, and the names that must resolve to one of them: the fonts every report
// template of the source tree asks for, the program's own font names and the application's fonts.
QStringList TestFontFamilies();
QStringList FontNamesInUse();

// The check of --krv_check_fonts: every name in use resolves, in this program and in a program it starts
// (fc-match), to a face of the test fonts, and Qt knows no other family than fontconfig's generic names. Prints
// each failure; 0 when none.
int CheckTestFonts();
