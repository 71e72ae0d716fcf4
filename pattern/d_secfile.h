// Section files (".sec"): small drawings inserted into pieces where a mark names them, with their parameters,
// point moves, anchors and scaling, and the expansion of a piece's check and section marks (pattern model
// store).
#pragma once

#include "d_det.h"

#include <QString>

#include <cstdint>

// Reads a section file; the section is shifted so that its origin anchor lies at (0, 0). False (and an empty
// section) for a file that cannot be read.
bool LoadSecFile(const QString &name, detsection &sec);
// Loads the section, applies the values (when given) and places it at the point P; with apply it is
// mirrored and turned as P says.
bool InsertSectionAtPoint(detsection &sec, const QString &file, const detpoint &P, bool apply,
                          const QString &values);
// The fabric-check mark and every section mark of the piece expanded into inner lines.
void ExpandDetMarks(DetRec &d);
// The section file of the mark at point k ("<mark name>.sec" in the model's folder) and its values; true when
// the file exists. A mark name with a folder part finds no file.
bool GetMarkSectionFile(const DetRec &d, int32_t k, QString &file, QString &values);
// A mark shape of size x at a section of one cut point: the section file when it exists, else a diamond.
bool MakeRectSection(detsection &sec, const QString &file, float x);

void ApplySectionParams(detsection &sec);
void ShiftSectionToAnchor(detsection &sec);
void CalcSectionBounds(const detsection &sec, float &xi, float &yi, bool widen, float &ya, float &xa);

// ---- parameter lines: fields separated by "=", trimmed, an empty field read as one blank ---------------

QString SecField(const QString &line, int32_t n);
// The index of the line of text whose first field is name (without regard to case), -1 when none.
int32_t FindParamLine(const QString &name, const QString &text, QString &line);
// The last line whose third field is code: its name and value; its index or -1.
int32_t FindParamByCode(const QString &text, const QString &code, QString &name, QString &value);
QString MakeParamLine(const QString &name, const QString &value, const QString &z, const QString &rest);
void ParseSecParamPair(const QString &line, int32_t &a, int32_t &b);
// The expression in capitals with its first "X" and first "Z" replaced by the values, evaluated; an empty
// expression gives true and an empty result.
bool EvalParamExpr(const QString &expr, const QString &x, const QString &z, QString &result);
// The anchor of the section with this code ("0", "A", "D", "U"/"T", "Y"); false (and (0, 0)) when undefined.
bool SectionAnchor(const detsection &sec, const QString &code, float &x, float &y);
