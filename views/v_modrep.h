// Fixed-layout text reports on the open model: metrics, sets, specification, crossing areas, shrinkage, a
// point's grading rule, size chart, grading protocol, model test and the model's specification text (pattern
// views and model viewer).
#pragma once

#include "d_syst.h"
#include "d_unicod.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class TMemMod;
struct DetRec;
struct ModXY;
struct ModelRec;
struct SizeRec;

// The sizes the per-size reports (metrics, sets, crossing areas, model test) and the per-size measured-length
// table write: the sizes whose flag is set, from the model's smallest to its largest.
extern dlgprocessor InfoSizes;

// The time the report heads print; tests put a fixed one here.
extern std::function<QDateTime()> ReportClock;
// The head's first line: the print date and time.
QString ReportDateLine();
// A size's name with its number as the reports write it, the name's own letters set apart from the number.
QString ReportSizeName(const SizeRec &sz, int32_t s);

// Creates the writer and writes the common head: print date, the selection's model name, the model's name
// and its non-blank further name lines. The hourglass is shown until the report entry restores the cursor.
void WriteReportHead(std::unique_ptr<TTextWriter> &w, const ModXY &buf);

// kind 1 metrics, 2 sets, 3 specification, 4 crossing areas; any other kind the head only. Every entry below
// replaces the list's lines with its report.
void ModelReport(int32_t kind, TMemMod &m, QStringList &list);
void ShrinkInfoReport(const ModXY &buf, QStringList &list);
// rule is the point's signed rule number; 0 leaves the list as it is.
void PointRuleReport(const ModelRec &md, const DetRec &d, int32_t rule, QStringList &list);
void SizeChartReport(const SizeRec &sz, const QString &modelName, QStringList &list);
void GradingProtocolReport(TMemMod &m, ModXY &buf, QStringList &list);
void ModelTestReport(TMemMod &m, ModXY &buf, QStringList &list);
void FormModelSpecText(const ModelRec &md, QStringList &list);

// The lines one piece gets in the grading protocol (without its number line); with ruleLibrary the rules the
// size table's rule library also holds are named.
QStringList GradingCheckLines(TMemMod &m, const ModelRec &md, int32_t nd, bool ruleLibrary = true);

// The marking window's per-type report: the common head, the current size's line, the heading and one line
// per segment type (its name and typeLength(t) for type t = line t of typeNames, in millimetres).
void SegmentTypeReport(TMemMod &m, const QStringList &typeNames,
                       const std::function<float(int32_t t)> &typeLength, QStringList &list);

// The shared text window's specification of a model: its record read from its file, then FormModelSpecText;
// nothing when the model cannot be read.
QStringList ModelSpecificationOf(const modelnamer &model);
