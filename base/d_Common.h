// Small text, number, bit, file and plane-geometry routines shared by the whole program (application base).
#pragma once

#include "d_decimal.h"

#include <QString>

#include <bitset>
#include <concepts>
#include <cstdint>
#include <initializer_list>

class QFile;
class QDateTime;

// ---- shared state -------------------------------------------------------------------------------------

// Result of the last ParseInt (0 / -1), ParseFloat (0 / -2) or EditIntClamped (0, 1 below, 2 above, -1 no
// number).
extern int32_t ConvError;
// The format of FloatToShortText.
extern const QString FloatTextFormat;
// Shared by TextToPCharBuf and MakeTempFileName; valid until the next call of either.
extern QString StaticTextBuf;
// Models keep their texts in Unicode; steers TransliterateForPlot. Defined and read from the settings in d_syst.
extern bool UnicodeModels;
// Called on a programming error that the original ended with the fatal box (WrapIntoRange with hi < lo).
// Writes to stderr until the message-box unit replaces it at start-up.
extern void (*FatalHook)(const QString &text);

// A set of 8-bit character codes; characters above 255 never belong to it.
using CharSet = std::bitset<256>;
CharSet MakeCharSet(std::initializer_list<char16_t> chars);
bool InCharSet(QChar ch, const CharSet &set);

// ---- texts --------------------------------------------------------------------------------------------

QString TrimStr(const QString &s);
QString TrimRightStr(const QString &s);
QString TrimCut(const QString &s, int32_t n);
QString FixedWidthStr(const QString &s, int32_t w);
QString UpperStr(const QString &s);
QString CharStr(QChar ch, int32_t n);
QString PadRightChar(const QString &s, QChar ch, int32_t w);
QString PadRightStr(const QString &s, int32_t w);
QString PadLeftChar(const QString &s, QChar ch, int32_t w);
QString PadLeftStr(const QString &s, int32_t w);
QString CenterChar(const QString &s, QChar ch, int32_t w);
QString CenterStr(const QString &s, int32_t w);
int32_t WordStartPos(int32_t n, const QString &s, const CharSet &set);
QString ExtractWordN(int32_t n, const QString &s, const CharSet &set);
QString ReplaceCharsOf(const QString &s, const CharSet &set, QChar ch);
QString BlankCharsOf(const QString &s, const CharSet &set);
QString LineBreaksToSpaces(const QString &s);
QString ReplaceAllStr(const QString &s, const QString &oldText, const QString &newText);
void ReplaceInPlace(QString &s, const QString &oldText, const QString &newText);
QString SpacedText(const QString &s);
QString ColonText(const QString &s);
QString ParenText(const QString &s);
// The three bytes of a Windows colour value (red in the low byte) as "r+g+b" in ParenText's form.
QString FormatColorRGB(int32_t v);
QString ThreeIntsText(int32_t a, int32_t b, int32_t c);
QString IntToText(int64_t n);
QString WordToHex4(uint16_t w);
QString IntToHex8(int32_t n);
bool IsBlank(const QString &s);
bool TextIsBlank(const QString &s);
bool NotBlank(const QString &s);
bool TextNotBlank(const QString &s);
bool SameTrimmed(const QString &a, const QString &b);
bool CharInStr(QChar ch, const QString &s);
const QString &TextToPCharBuf(const QString &s);
QString OemToAnsiStr(const QByteArray &s);
QString PackedCharsToText(int32_t n);
QString CyrToLatin(const QString &s);
QString BalticToLatin(const QString &s);
QString TransliterateForPlot(const QString &s);

// ---- numbers ------------------------------------------------------------------------------------------

// On failure the number receives the 1-based position of the first wrong character (leading blanks skipped,
// trailing ones allowed).
bool TextToInt(const QString &s, int32_t &n);
bool TextToWord(const QString &s, uint16_t &w);
bool TextToSingle(const QString &s, float &x);
int32_t ParseInt(const QString &s);
float ParseFloat(const QString &s);
float CommaFieldFloat(const QString &s, int32_t n);
int32_t CommaFieldInt(const QString &s, int32_t n);
uint16_t CommaFieldWord(const QString &s, int32_t n);
// C locale; digits rounded from the exact binary value; a value that rounds to zero has no minus sign.
QString FloatToFixed(double x, int32_t w, int32_t d);
// The same, digit by digit through the text of 15 significant digits, for any magnitude and up to 100 decimals.
QString FloatToFixedByDigits(double x, int32_t w, int32_t d);
void ParseNumFormat(const QString &fmt, int32_t &w, int32_t &d);
// A number format as a user types one: a width, and a point (or comma) with the decimals, each 0..100.
bool IsNumFormat(const QString &fmt);
QString FormatFloatWD(const QString &fmt, bool trimZeros, double x);
QString FormatFloatTrim(const QString &fmt, double x);
// A Single is written as the decimal it stands for (SingleDecimal): 254.65 held as a Single lies a hair under
// 254.65 and would read 254.6 at one decimal, where every window rounds the decimal, a half upward.
template <std::same_as<float> T> QString FloatToFixed(T x, int32_t w, int32_t d)
{
    return FloatToFixed(SingleDecimal(x), w, d);
}
template <std::same_as<float> T> QString FormatFloatWD(const QString &fmt, bool trimZeros, T x)
{
    return FormatFloatWD(fmt, trimZeros, SingleDecimal(x));
}
template <std::same_as<float> T> QString FormatFloatTrim(const QString &fmt, T x)
{
    return FormatFloatTrim(fmt, SingleDecimal(x));
}
QString FloatToShortText(float x);
// A kept value as a box shows it: with d decimals as FloatToFixed writes them, and more where the value has
// more, so that the box read back gives the same Single and an untouched OK changes nothing; w > 0 pads it
// to that width as FloatToFixed does.
QString KeptFloatText(float x, int32_t d, int32_t w = 0);
// The same in FormatFloatTrim's form of fmt ("w.d": up to d decimals without trailing zeros), more where the
// value has more.
QString KeptTrimText(const QString &fmt, float x);
// The same in FloatToShortText's form: up to 4 decimals without trailing zeros, more where the value has more.
QString KeptShortText(float x);

// Delphi's Round: to nearest, ties to even. The one rounding helper of the program.
int64_t RoundHalfEven(double x);
int32_t RoundSingle(float x);
int32_t RoundWithSign(float x, float s);
float RoundToDecimals(float x, int32_t n);

int32_t MaxI(int32_t a, int32_t b);
int32_t GreaterOf(int32_t a, int32_t b);
int32_t MinI(int32_t a, int32_t b);
int32_t LesserOf(int32_t a, int32_t b);
float MaxF(float a, float b);
float MinF(float a, float b);
void SortTwoInts(int32_t a, int32_t b, int32_t &lo, int32_t &hi);
void LoHiInts(int32_t a, int32_t b, int32_t &lo, int32_t &hi);
void SortTwoFloats(float &lo, float &hi, float a, float b);
int32_t ClampI(int32_t v, int32_t lo, int32_t hi);
float ClampF(float v, float lo, float hi);
bool IndexInRange(int32_t i, int32_t lo, int32_t hi);
float CopySignF(float x, float s);
int32_t ApplySignI(int32_t a, float s);
void AddToF(float &x, float d);
void SubFromF(float &x, float d);
void MulByF(float &x, float d);
void SwapI(int32_t &a, int32_t &b);
void SwapF(float &a, float &b);
bool EqualF(float a, float b);
bool UnequalF(float a, float b);
bool ZeroF(float x);
bool NonZeroF(float x);
int32_t WrapIntoRange(int32_t i, int32_t lo, int32_t hi);
int32_t WrapIndex(int32_t i, int32_t n);
int32_t WrapIndexClosed(int32_t i, int32_t n);
double SecondsSince(const QDateTime &t);

// ---- bits of a 16-bit flag word -----------------------------------------------------------------------

// Inline: the piece routines test point flags in every loop over a piece's points.
inline bool TestBitW(uint16_t w, int32_t n)
{
    return n >= 0 && n <= 15 && (w >> n) & 1u;
}

inline void SetBitW(uint16_t &w, int32_t n)
{
    if (n >= 0 && n <= 15)
        w = uint16_t(w | (1u << n));
}

inline void ClearBitW(uint16_t &w, int32_t n)
{
    if (n >= 0 && n <= 15)
        w = uint16_t(w & ~(1u << n));
}

void ToggleBitW(uint16_t &w, int32_t n);
void PutBitW(uint16_t &w, int32_t n, bool on);

// ---- plane geometry -----------------------------------------------------------------------------------

float DegreesToRad(float a);
float NormalizeAngle(float a);
void RotateByCosSin(float &x, float &y, float c, float s);
void MirrorByAxis(float &x, float &y, float ux, float uy);
float AngleAtPoint(float x1, float y1, float xc, float yc, float x2, float y2);
void ShiftOnBisector(float &x, float &y, float x1, float y1, float x0, float y0, float x2, float y2,
                     float dist);

// ---- files and folders (never raise; paths use "/" inside the program) ---------------------------------

bool HasExt(const QString &name, int32_t &pos);
QString ChangeExt(const QString &name, const QString &ext);
QString ExtNoDot(const QString &name);
QString FileNamePart(const QString &path);
QString NameNoExt(const QString &path);
QString DirOfPath(const QString &path);
QString AddBackslash(const QString &s);
QString DelBackslash(const QString &s);
QString NormalizeDir(const QString &s);
bool FileFound(const QString &name);
bool DirFound(const QString &path);
bool FileDirFound(const QString &path);
bool MakeDir(const QString &path);
bool DeleteFolderFiles(const QString &folder);
bool DeleteFolder(const QString &folder);
// Refuses a target that is the source under any spelling (same device and inode); removes a half copy.
bool CopyFileBlocks(const QString &src, const QString &dst);
bool CopyOneFile(const QString &src, const QString &dst);
bool CopyFolderFiles(const QString &src, const QString &dst);
// One atomic rename over the target: a file of the new name exists at every moment.
bool RenameReplacing(const QString &oldName, const QString &newName);
// Renames without replacing: false, with errno EEXIST, when something (whatever the case of its name) is
// there.
bool RenameNotReplacing(const QString &oldName, const QString &newName);
// Files opened by OpenReadStream hold an exclusive advisory lock (flock); FileInUse is true while one does.
bool FileInUse(const QString &name);
// Leaves the variable alone when the file does not exist; otherwise it is released and then holds the open,
// locked stream, or nullptr when the file cannot be opened or is locked by another holder.
void OpenReadStream(QFile *&stream, const QString &name);
void ReleaseStream(QFile *&stream);
// Created exclusively as KRV<random>.tmp in QDir::tempPath(); empty text when that fails.
QString MakeTempFileName();
// $KORVANTI_COMPUTERNAME, when set, stands for the computer name.
void GetUserAndComputer(QString &user, QString &computer);
