// Switch blocks, letters and shared settings of the technology side, with the small edit, number and font
// routines its dialogs use (technology document and storage).
#pragma once

#include <QFlags>
#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// A block of 50 output and behaviour switches, indexes 0..49.
using TSet1 = std::array<bool, 50>;

extern TSet1 TechSet1;
extern TSet1 TechSet2;
extern QFont *TechFont; // created by StartTechRecords, once a GUI application exists

// One letter per work kind 1..6 and per operation type 1..8, from the language file at start.
extern QString KindLetters;
extern QString OpTypeLetters;
// "-" and then one item per work-kind letter, made after the language texts so that it offers the letters
// that codes are built from.
extern QStringList KindLetterList;
// Names of work kinds 1..6 and operation types 1..8 (slot 0 unused); type 8 is a single blank.
extern std::array<QString, 7> WorkKindNames;
extern std::array<QString, 9> OpTypeNames;
// The size text of a cleared document.
extern QString NoSizeText;

extern const QString BuiltInKindLetters;
extern const QString BuiltInOpTypeLetters;

// Display filter of the main window: operation numbers OpFilterFrom..OpFilterTo (OpFilterTo 0 = no range) and
// the work places shown, entries 0..300.
extern int32_t OpFilterFrom;
extern int32_t OpFilterTo;
extern std::array<int32_t, 301> OpFilterPlaces;

extern uint8_t PlacesPerOp; // additional places an operation can be divided over; 1
extern uint8_t MaxGrade;    // number of grades, default 9
extern float ShiftHours;    // default 8.0
extern float TimeFactor;    // applied to every norm time, 1.0
extern int32_t TechFileVersion;

// Columns 1..19 of the technology text (slot 0 unused).
extern std::array<int32_t, 20> MemoColWidthDef;
extern std::array<int32_t, 20> MemoColUseDef;
extern std::array<int32_t, 20> MemoColOrder;
// The widths a column may take, wherever a width comes from.
extern const std::array<int32_t, 20> MemoColWidthMin;
extern const std::array<int32_t, 20> MemoColWidthMax;

constexpr int32_t MaxGrades = 9;
constexpr int32_t MaxWorkKinds = 6;
constexpr int32_t MaxOpTypes = 8;

// ---- edit routines (the text is the edit box's text; the window writes a changed text back) ------------

int32_t GetEditIntInRange(QString &text, int32_t low, int32_t high, int32_t &value);
void CheckIntTextInRange(QString &text, int32_t low, int32_t high, bool &flag, int32_t &value);
void GetEditFloatInRange(QString &text, float &value, int32_t width, int32_t decimals, float high, float low);

float MaxOfSingles(float a, float b);
float MinOfSingles(float a, float b);
QString ReplaceCtrlChars(const QString &text);

// ---- fonts --------------------------------------------------------------------------------------------

enum class TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

void CreateCourierFont(QFont &font);
int32_t FontStyleToBits(TFontStyles style);
TFontStyles BitsToFontStyle(int32_t bits);
TFontStyles OldCodeToFontStyle(int32_t code);
