// Technique groups (the "*.opc" files of the technology database folder), the additional-time elements of an
// operation and the named time steps, without windows (technology editor).
#pragma once

#include "dt_root.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TIniFile;

// ---- technique groups -----------------------------------------------------------------------------------

// TechDBFolder + trimmed group + ".opc".
QString GetTechniqueFileName(const QString &group);
// The backup of a group's file: the same name with the extension "~op".
QString GetTechniqueBackupName(const QString &group);
// Clears the list and adds the group names (names without extension, trimmed, of the files and of anything
// else that stands at a group's name, a folder say), sorted without regard to case.
void ListTechniqueGroups(QStringList &list);
// False for a group file that is no text its writers make: a control character other than the tab and the
// line ends (a file of binary bytes), or a last line without its line end that is neither an entry nor a
// section (a file cut short in a line). A file missing or empty is whole; a hand-made file may lack keys.
bool TechniqueGroupWhole(const QString &fileName);
// The section names of a group's file in file order; none when the file is missing. A file that is not whole
// is named as damaged (once in a window's visit) and read as far as it goes.
QStringList TechniqueSections(const QString &group);
// Name = trimmed section name; missing counts read as 0 and missing times as 0; a comma is a decimal point.
void ReadTechnique(const TIniFile &file, const QString &section, DopTimeElem &technique);
// The techniques of a group in file order, at most max of them; a file that is not whole is named as
// TechniqueSections names it.
QList<DopTimeElem> ReadTechniqueGroup(const QString &group, int32_t max);
// Updates (or adds) the section of the technique's trimmed name, leaving the other sections as they are;
// nothing when the name is empty. False, writing nothing, for an empty group name. A group file that does not
// exist yet is made as a whole group of one. False when the file was not written.
bool WriteTechnique(const QString &group, const DopTimeElem &technique);
// The bytes of a whole group: every element 1..n0 with a name, seven lines each, CR LF, in the ANSI code page
// (UTF-8 when a name has a character the code page lacks).
QByteArray BuildTechniqueGroup(const DopTimeElements &techniques);
// Copies the group's file to the "~op" backup, then writes the whole group through the safe save. A failed
// write leaves the file as it was and shows the write error; false then, and for an empty group name.
bool SaveTechniqueGroup(const QString &group, const DopTimeElements &techniques);

// A group name as typed: ".", "\" and "/" become blanks, then trimmed, so that the name stays in its folder.
QString CleanGroupName(const QString &typed);
// A new empty group. False with the warning "T1251" when the group is listed already, false without a word
// for a name that is empty once cleaned.
bool CreateTechniqueGroup(const QString &typed);
// Renames group from to the typed name: refused with "T1251" when that name is listed, a failed rename shown
// as the write error of the new file. True when renamed.
bool RenameTechniqueGroup(const QString &from, const QString &typed);

// ---- additional-time elements ---------------------------------------------------------------------------

// The highest element (1..200) with a trimmed name, 0 when none.
int32_t LastNamedDopElem(const DopTimeElements &dopt);
// Sets n0 to the last named element and answers the sum of c1 x d1 + c2 x d2 + c3 x d3 over elements 1..n0.
float CalcDopTimeTotal(DopTimeElements &dopt);
// Elements after row move up by one within the rows 1..150; element 150 is emptied.
void DeleteDopElem(DopTimeElements &dopt, int32_t row);
// Elements row..149 move down by one (element 150 is lost) and element row is emptied.
void InsertDopElem(DopTimeElements &dopt, int32_t row);
// Appends the techniques after element n0 while fewer than 150 elements are in use; the rest are ignored.
// Answers how many were added.
int32_t IncludeTechniques(DopTimeElements &dopt, const QList<DopTimeElem> &techniques);

// ---- time steps -----------------------------------------------------------------------------------------

// Width of the name part of a time-step line.
constexpr int32_t TimeStepNameWidth = 80;
// The list line of step i: the trimmed name cut to 80 characters and padded to 84, "- ", the time with width
// 7 and 1 decimal.
QString TimeStepLine(int32_t i);
// The time of step i as its line shows it (1 decimal).
float TimeStepShownTime(int32_t i);
// The step with this trimmed name, 0 when none.
int32_t FindTimeStep(const QString &name);
enum class TStepAdd { NoName, Added, Replaced, Full };
// Replaces the time of the step of the same trimmed name or appends a step; a full list takes no new step.
// The file is not written here.
TStepAdd AddTimeStep(const QString &name, float time);
// Removes step i; later steps move up.
void DeleteTimeStep(int32_t i);
