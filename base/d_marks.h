// Inscription templates of pieces and markers: the values of one inscription,
// the template lines of the settings and the expansion of their "&" codes
// (application base).
#pragma once

#include "d_units.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

struct VarValue {
    uint8_t tpe = 0; // 0: templates are not expanded
    QString date;
    QString model;
    int32_t mn = 0;
    QString sizestr;
    QString size1;
    QString size2;
    int32_t unitn = 0;
    QString comp;
    QString unitname;
    QString pack;
    QString detstr;
    int32_t basesize = 0;
    int32_t sizen = 0;
    QString name1, name2, name3, name4;
    QString artname;
    int32_t deti = 0;
    int32_t detn = 0;
    int32_t compn = 0;
    int32_t nofdet = 0;
    int32_t packn = 0;
    float square = 0; // mm²
    int8_t ori = 0;
    bool dlt = false;
    bool drt = false;
    bool mir = false;
    float kx = 0, ky = 0;
    infolenstr len;
};

// Template lines [1..6]; slot 0 unused.
using MarkLines = std::array<QString, 7>;

void InitVarValue(VarValue &v);
void ReadMarkTemplates(MarkLines &lines);
int32_t CountMarkLines(const MarkLines &lines);
int32_t ReadMarkSize();
int32_t ReadMarkWidth();

QString ExpandMarkTemplate(const QString &templ, const VarValue &v);
// One code: letter and second character in upper case, the "#" and "@" flags
// and the count text before the letter. No value when the code stays as
// written; secondUsed tells whether the second character belongs to the code.
std::optional<QString> ExpandMarkCode(QChar letter, QChar second, bool numeric, bool shortForm,
                                      const QString &count, const VarValue &v, bool &secondUsed);

QString StripLeadingTag(const QString &text);
int32_t FindVarValueLen(const VarValue &v, QChar ch);
QString VarValueOrientChar(const VarValue &v);
QString VarValueCountText(const VarValue &v);
