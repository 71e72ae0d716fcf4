// The section store: a whole library of sections (outlines and inner lines with their grading rules) read
// from a sections file of the suite, handed out one by one as sections (pattern model store).
#pragma once

#include "d_det.h"
#include "d_model.h"

#include <QString>

#include <cstdint>
#include <vector>

constexpr int32_t MaxStoreSections = 24000;
constexpr int32_t MaxStorePoints = 131072;
constexpr int32_t MaxStoreRules = 1024;
constexpr int32_t MaxStoreRuleRows = 15360;

struct SecPtrRec {
    int32_t A = 0; // last point of the section in SecPnts, counted from 1
    int32_t DetID = 0;
    int32_t basesize = 0;
    int32_t ID = 0;
    uint8_t T = 0; // 0 an outline, else an inner line
    bool OnScr = false;
    bool MirrorY = false;
    uint8_t group = 0;
    OneDetInf inf;
    float angle = 0;
    float mangle = 0;
    detmark m;
    xvalue x;
    detpoint o1;
    detpoint o2;
};

struct smallruleint {
    int16_t sizedim = 0;
    float dx = 0;
    float dy = 0;
};

struct RulePtrRec {
    int32_t A = 0; // last row of the rule in RulePnts, counted from 1
    int32_t ID = 0;
};

// The store's rule buffers hold as many rules and rows as they are given, within the capacities above.
struct secrulebuf {
    uint16_t nsecrule = 0;
    std::vector<uint16_t> nsurname;
    std::vector<RulePtrRec> RulePtr;
    std::vector<smallruleint> RulePnts;
};

struct secs {
    int32_t nsectx = 0;
    std::vector<SecPtrRec> SecPtr; // section k in SecPtr[k - 1]
    std::vector<detpoint> SecPnts; // every section's points, one after the other
    secrulebuf rxx;
    secrulebuf prix;
    secrulebuf prox;
    SizeRec secsztab;
    dlgprocessor secdp;
};

// The one store of the program; null until CreateSecStore.
extern secs *SecStore;

void CreateSecStore();
void FreeSecStore();
// Empties the store and reads the sections file; a file that does not open leaves it empty.
void LoadSecStore(const QString &name);
int32_t SecStoreCount();
void GetStoredSection(detsection &sec, int32_t k);
bool IsSecContour(int32_t k);
void DeleteStoredSection(int32_t k, bool all);
void RotateSectionWithRules(detsection &sec, float x0, float y0, float s, float c);
int32_t NextSecID();
bool GetSecFullRule(fullrule &rule, int32_t id);
bool PutSecFullRule(fullrule &rule, int32_t id);
void DeleteSecRule(int32_t id);
void SetSecOnScr(int32_t k, bool value);
void SetSecGroup(int32_t k, uint8_t value);
