// The parameters a model's piece program declares and the small text routines its interpreter reads
// program lines with (pattern model store).
#pragma once

#include "d_Common.h"

#include <QString>

#include <array>
#include <cstdint>

struct param {
    int32_t line = 0;
    QString algoritm;
    QString idx;
    QString alias;
    float val = 0;
    float val0 = 0;
    float pmin = 0;
    float pmax = 0;
    QString st1;
    QString st2;
    QString name;
    bool fixed = false;
    bool visible = false;
    bool exp = false;
};

constexpr int32_t PrgParamSlots = 250;

struct ovoparameters {
    int32_t n = 0;
    QString size;
    QString commentx;
    std::array<param, PrgParamSlots + 1> p{}; // used from 1
};

enum class paramtype { param1, param2 };

int32_t MaxPrgParams();
// 1-based; case matters. 0 when none of the first n (within the capacity) has that identifier.
int32_t FindPrgParam(const ovoparameters &list, const QString &text);
void GetPrgWord(int32_t n, const QString &line, const CharSet &delimiters, QString &word);
void TrimPrgText(const QString &text, QString &result);
// Cuts "<name>" out of the line when its first "<" comes before its first ">"; position is 1-based.
bool CutBracketParam(QString &line, QString &name, int32_t &position);
