// The piece file text form: its writer and reader, the blocks other files embed, the tidy-up after reading,
// piece file names, rule files and section files (pattern model store).
#pragma once

#include "d_det.h"

#include <QString>

#include <cstdint>

class TDataTextReader;
class TDataTextWriter;
struct ModelRec;

// Limits of a piece file: contour and inner points kept per list, the raw total a file may declare, rule
// rows kept per block, entries of the ngrpri and id0 lists.
constexpr int32_t MaxDetFilePoints = 1150;
constexpr int32_t MaxDetFileTotal = 1196;
constexpr int32_t MaxRuleRows = RuleRowSlots + 1;
constexpr int32_t MaxRuleNames = RuleSlots;

// The ngr0 of the rule block read last; the prefix-rule and rule-buffer readers take it from here.
extern int32_t LastReadNgr0;

// ---- blocks -------------------------------------------------------------------------------------------
// full is 0 for contour and seam points, 1 for inner and special points.

// Low 16 bits: first two characters, high 16 bits: the next two; blanks pad a shorter identifier.
int32_t PackIdChars(const QString &ids);
void WriteDetPoint(TDataTextWriter &text, const detpoint &p, int32_t full);
bool ReadDetPoint(TDataTextReader &text, detpoint &p, int32_t version, int32_t full);
void WriteMarkList(TDataTextWriter &text, const detmarks &marks, int32_t nmark);
// Marks past the 40 slots are read and dropped; nmark receives the kept count, raw the declared one.
bool ReadMarkList(TDataTextReader &text, detmarks &marks, uint8_t &nmark, int32_t version,
                  int32_t *raw = nullptr);
void WriteTextBlock(TDataTextWriter &text, const QString &lines);
bool ReadTextBlock(TDataTextReader &text, QString &lines, int32_t version);
void WriteRuleRec(TDataTextWriter &text, const RuleRec &rr, int32_t ngr0);
// Rows past 501 are read and dropped so that the rest of the file stays in step.
bool ReadRuleRec(TDataTextReader &text, RuleRec &rr);
void WriteRuleSet(TDataTextWriter &text, const RuleBuf &store, int32_t ngr0);
bool ReadRuleSet(TDataTextReader &text, RuleBuf &store);
void WriteDetDescr(TDataTextWriter &text, const DetDescr &descr);
bool ReadDetDescr(TDataTextReader &text, DetDescr &descr);
void WriteXValue(TDataTextWriter &text, const xvalue &x);
bool ReadXValue(TDataTextReader &text, xvalue &x, int32_t version);

// ---- whole pieces -------------------------------------------------------------------------------------

void WriteDetToText(TDataTextWriter &text, DetRec &d);
// On failure the piece is emptied; version receives the version read either way (0 before it).
bool ReadDetFromText(TDataTextReader &text, DetRec &d, int32_t &version);
void NormalizeDetPoints(DetRec &d);
void InitDetStat(detstat &stat, int32_t source);

// ---- files of a piece in a model ----------------------------------------------------------------------

QString GetDetFileName(const ModelRec &model, modelnamer &namer, int32_t size, int32_t n);
// The piece file in the base size, the description, rules and prefix-rules files.
void DeleteDetFiles(const ModelRec &model, modelnamer &namer, int32_t n);
bool ReadRuleFile(RuleRec &rr, const QString &file);
bool ReadPrefixRuleFile(fullrule &fr, const QString &file);
// Rule blocks until the end of the text into store; false at the first bad one.
bool ReadRuleBufFile(TDataTextReader &text, RuleBuf &store);
// No rule file is no error. A bad one gives false and, with showError, "cm010", whose No ends the program.
bool LoadDetRuleFile(RuleBuf &store, modelnamer &namer, int32_t n, bool showError);

// ---- section files ------------------------------------------------------------------------------------

bool ReadSectionHeader(TDataTextReader &text, const QString &fileName, int32_t &version, bool &hasRules,
                       detsection &s, int32_t &first);
// A damaged body leaves the section with no points and gives false.
bool ReadSectionBody(TDataTextReader &text, detsection &s, int32_t version);
