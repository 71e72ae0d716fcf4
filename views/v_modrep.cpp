#include "v_modrep.h"

#include "d_Common.h"
#include "d_det.h"
#include "d_detfile.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_detparts.h"
#include "d_grade.h"
#include "d_list.h"
#include "d_memmod.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_rules.h"
#include "d_seam.h"
#include "d_units.h"
#include "v_detcount.h"
#include "v_screen.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

dlgprocessor InfoSizes;
std::function<QDateTime()> ReportClock = [] { return QDateTime::currentDateTime(); };

namespace
{

QString Sys(const char *key)
{
    return SysMsg(QString::fromLatin1(key));
}

QString Pat(const char *key)
{
    return PatternMsg(QString::fromLatin1(key));
}

QString Num(int32_t n, int32_t w)
{
    return TTextWriter::I(n, w);
}

bool HasSizes(const SizeRec &sz)
{
    return SizeCount(sz) > 0;
}

// Field widths of the print length and area formats.
struct Widths {
    int32_t lw = 0;
    int32_t aw = 0;
    Widths()
    {
        int32_t d = 0;
        ParsePrintLengthFormat(lw, d);
        ParseAreaFormat(aw, d);
    }
};

QString Len(float x, int32_t w)
{
    return PadLeftStr(FormatPrintLength(x), w);
}

QString Area(float x, int32_t w)
{
    return PadLeftStr(FormatArea(x), w);
}

// What every line of a piece says: its size, count and total, taken from the piece in one size.
struct PieceFigures {
    float S = 0, W = 0, H = 0, L = 0;
    int32_t count = 0;
    int32_t factor = 1;
    QString mark;
};

PieceFigures FiguresOf(const DetRec &d, int32_t count)
{
    PieceFigures f;
    f.S = d.sqre;
    f.W = DetWidth(d);
    f.H = DetHeight(d);
    f.L = CalcDetPerimeter(d);
    f.count = count;
    GetDetCountMark(d, f.mark, f.factor);
    return f;
}

// A pair mark has two letters: in a column every mark takes two places, so that no line's values move.
QString MarkColumn(const PieceFigures &f)
{
    return PadRightStr(f.mark, 2);
}

int32_t PieceCountOf(const ModelRec &md)
{
    return std::min<int32_t>(md.ndet, ModelPieceSlots);
}

int32_t SetCountOf(const ModelRec &md)
{
    return std::min<int32_t>(md.ncmp, ModelComponentSlots - 1);
}

const OneDetInf &Header(const ModelRec &md, int32_t n)
{
    return md.d[size_t(n - 1)];
}

// A placeholder stands for a piece that could not be read: its line names the file instead of figures that
// would be the stand-in's.
bool LeftOut(TTextWriter &w, const TMemMod &m, int32_t n)
{
    if (!m.ADTestDetAtr(n, atrPlaceholder))
        return false;
    w.StrLn(Num(n, 3) + QStringLiteral(". ") + PadRightStr(Header(m.cm->md, n).detname, 20) +
            QStringLiteral(" ") + m.ADLeftOutNote(n));
    return true;
}

// The report sizes in order: flagged in InfoSizes, from the model's smallest to its largest size.
std::vector<int32_t> ReportSizes(const SizeRec &sz)
{
    std::vector<int32_t> sizes;
    for (int32_t s = sz.minsize; s <= sz.maxsize && s < SizeTableSlots; ++s)
        if (InfoSizes.usesize[size_t(s)])
            sizes.push_back(s);
    return sizes;
}

std::unique_ptr<DetRec> Fetch(TMemMod &m, int32_t size, int32_t n)
{
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    m.ADGetDet(*d, size, n);
    return d;
}

void SizeRangeBlock(TTextWriter &w, const SizeRec &sz)
{
    if (sz.individ) {
        w.StrLn(SubstStr(Pat("cfm1207"), GetSizeName(sz, 1)));
        w.StrLn(sz.tabname);
        return;
    }
    w.StrLn(SubstStr(Sys("cm114"), sz.stname));
    w.StrLn(sz.tabname);
    if (HasSizes(sz)) {
        w.StrLn(SubstStr(Pat("ctm06"),
                         GetSizeName(sz, sz.minsize) + QStringLiteral(" - ") + GetSizeName(sz, sz.maxsize)));
        w.StrLn(SubstStr(Pat("ctm07"), GetSizeName(sz, sz.basesize)));
    }
}

void SetLine(TTextWriter &w, const ModelRec &md, int32_t c)
{
    w.StrLn(SubstInt(Pat("cfm227"), c) + ParenText(md.cmp[size_t(c)].name));
}

// The report's lines replace the caller's; the hourglass goes.
void Deliver(std::unique_ptr<TTextWriter> &w, QStringList &list)
{
    if (!w->item.isEmpty())
        w->Ln();
    list = *w;
    w.reset();
    SetScreenCursor(crDefault);
}

// ---- the four model reports --------------------------------------------------------------------------

void Metrics(TTextWriter &w, TMemMod &m)
{
    const ModelRec &md = m.cm->md;
    const Widths wd;
    for (const int32_t s : ReportSizes(md.sz)) {
        if (HasSizes(md.sz))
            w.StrLn(SubstStr(Sys("cm032"), GetSizeName(md.sz, s)));
        // Each heading ends where its values end: the total area, the width, the height and the perimeter.
        w.StrLn(QString(wd.aw + 34, u' ') + PadLeftStr(QStringLiteral("S") + AreaUnitName(), wd.aw + 1) +
                QStringLiteral("  ") + PadLeftStr(QStringLiteral("X") + PrintLengthUnitName(), wd.lw + 2) +
                QStringLiteral("   ") + PadLeftStr(QStringLiteral("Y") + PrintLengthUnitName(), wd.lw + 2) +
                QStringLiteral("  ") + PadLeftStr(QStringLiteral("L") + PrintLengthUnitName(), wd.lw + 2));
        for (int32_t n = 1; n <= PieceCountOf(md); ++n) {
            if (!m.ADTestDetAtr(n, atrOnScreen) || LeftOut(w, m, n))
                continue;
            auto d = Fetch(m, s, n);
            const PieceFigures f = FiguresOf(*d, Header(md, n).ndet);
            w.StrLn(Num(n, 3) + QStringLiteral(". ") + PadRightStr(Header(md, n).detname, 20) +
                    Area(f.S, wd.aw) + QStringLiteral(" *") + FloatToFixed(f.count, 3, 0) + MarkColumn(f) +
                    QStringLiteral(" =") + Area(f.S * float(f.count) * float(f.factor), wd.aw + 1) +
                    QStringLiteral("  ") + Len(f.W, wd.lw + 2) + QStringLiteral(" * ") + Len(f.H, wd.lw + 2) +
                    QStringLiteral("  ") + Len(f.L * float(f.count), wd.lw + 2));
        }
        w.Ln();
    }
}

void Sets(TTextWriter &w, TMemMod &m)
{
    const ModelRec &md = m.cm->md;
    const Widths wd;
    w.StrLn(SubstInt(Pat("cfm226"), SetCountOf(md)));
    for (const int32_t s : ReportSizes(md.sz)) {
        if (HasSizes(md.sz)) {
            w.Ln();
            w.StrLn(QString(6, u' ') + SubstStr(Sys("cm032"), GetSizeName(md.sz, s)));
        }
        for (int32_t c = 1; c <= SetCountOf(md); ++c) {
            w.Ln();
            SetLine(w, md, c);
            w.StrLn(QString(26, u' ') + PadLeftStr(QStringLiteral(" S") + AreaUnitName(), wd.aw) +
                    PadLeftStr(QStringLiteral(" X") + PrintLengthUnitName(), wd.lw + 8) +
                    PadLeftStr(QStringLiteral(" Y") + PrintLengthUnitName(), wd.lw + 3) +
                    QStringLiteral("  ") + PadLeftStr(QStringLiteral("L") + PrintLengthUnitName(), wd.lw));
            float area = 0, length = 0;
            for (int32_t n = 1; n <= PieceCountOf(md); ++n) {
                if (Header(md, n).cmpnum != c || LeftOut(w, m, n))
                    continue;
                auto d = Fetch(m, s, n);
                const PieceFigures f = FiguresOf(*d, Header(md, n).ndet);
                const float T = f.S * float(f.count) * float(f.factor);
                area += T;
                length += f.L * float(f.count);
                w.StrLn(Num(n, 3) + QStringLiteral(". ") + PadRightStr(Header(md, n).detname, 20) +
                        QStringLiteral(" ") + Area(T, wd.aw) +
                        PadRightStr(ParenText(QString::number(f.count) + f.mark), 7) + QStringLiteral(" ") +
                        Len(f.W, wd.lw) + QStringLiteral(" * ") + Len(f.H, wd.lw) + QStringLiteral("  ") +
                        Len(f.L * float(f.count), wd.lw));
            }
            w.StrLn(PadLeftStr(SubstInt(Pat("cfm228"), c), 24) + QStringLiteral("  ") + Area(area, wd.aw) +
                    PadLeftStr(Pat("cfm229"), 3 * wd.lw + 6) + QStringLiteral("  ") + Len(length, wd.lw));
            const float shrink = md.cmp[size_t(c)].shrink;
            if (shrink != 1.0f) {
                w.StrLn(PadLeftStr(Pat("ctm114"), 21) + FormatFloatWD(QStringLiteral("10.3"), false, shrink));
                w.StrLn(PadLeftStr(Pat("ctm115"), 25) + QStringLiteral(" ") + Area(area * shrink, wd.aw));
            }
        }
    }
}

void SpecLine(TTextWriter &w, const ModelRec &md, int32_t n)
{
    w.StrLn(Num(n, 3) + QStringLiteral(". ") + PadRightStr(Header(md, n).detname, 50) +
            Num(Header(md, n).ndet, 4));
}

void Specification(TTextWriter &w, const ModelRec &md)
{
    SizeRangeBlock(w, md.sz);
    w.StrLn(SubstInt(Pat("cfm226"), SetCountOf(md)));
    w.StrLn(PadLeftStr(QStringLiteral("N"), 58));
    if (SetCountOf(md) == 0) {
        for (int32_t n = 1; n <= PieceCountOf(md); ++n)
            SpecLine(w, md, n);
    }
    for (int32_t c = 1; c <= SetCountOf(md); ++c) {
        SetLine(w, md, c);
        for (int32_t n = 1; n <= PieceCountOf(md); ++n)
            if (Header(md, n).cmpnum == c)
                SpecLine(w, md, n);
    }
    w.Ln();
}

// Part numbers past the table count as 0, which is never listed.
constexpr int32_t PartNumbers = 250;

void CrossingBlock(TTextWriter &w, const QString &prefix, const DetRec &d, int32_t count,
                   const QStringList &parts, const Widths &wd)
{
    const PieceFigures f = FiguresOf(d, count);
    const float k = float(f.count) * float(f.factor);
    w.StrLn(prefix + Area(f.S, wd.aw) + QStringLiteral(" *") + FloatToFixed(f.count, 3, 0) + MarkColumn(f) +
            QStringLiteral(" =") + Area(f.S * k, wd.aw + 1) + QStringLiteral(" ") + Len(f.W, wd.lw + 1) +
            QStringLiteral(" *") + Len(f.H, wd.lw + 2) + QStringLiteral(" ") +
            Len(f.L * float(f.count), wd.lw));
    DetDescr descr;
    BuildDetCPN(d, descr, false);
    std::array<float, PartNumbers + 1> sums{};
    for (int32_t k2 = 1; k2 <= std::min<int32_t>(descr.NCPN, DetDescrSlots); ++k2) {
        const int32_t part = descr.CPN[size_t(k2)][0];
        sums[size_t(part >= 1 && part <= PartNumbers ? part : 0)] += GetCpnPart(descr.CPN[size_t(k2)]).area;
    }
    for (int32_t p = 1; p <= PartNumbers; ++p) {
        const float a = sums[size_t(p)];
        if (a <= 0)
            continue;
        // A list shorter than the part numbers gives the part no name.
        // The part's total under the piece's total, past the two places of the count mark.
        w.StrLn(QStringLiteral("#") + Num(p, 3) + QStringLiteral(". ") + PadRightStr(parts.value(p - 1), 19) +
                Area(a, wd.aw) + QString(10, u' ') + Area(a * k, wd.aw));
    }
}

void CrossingAreas(TTextWriter &w, TMemMod &m)
{
    const ModelRec &md = m.cm->md;
    const Widths wd;
    for (const int32_t s : ReportSizes(md.sz)) {
        modelnamer namer = md.dp.cm;
        TList parts;
        parts.LoadList(CpnListFileName(namer, md.cpnlistx), true);
        if (HasSizes(md.sz))
            w.StrLn(SubstStr(Sys("cm032"), GetSizeName(md.sz, s)));
        w.StrLn(QString(wd.aw + 34, u' ') + PadLeftStr(QStringLiteral("S") + AreaUnitName(), wd.aw + 1) +
                QStringLiteral(" ") + PadLeftStr(QStringLiteral("X") + PrintLengthUnitName(), wd.lw + 1) +
                QStringLiteral("  ") + PadLeftStr(QStringLiteral("Y") + PrintLengthUnitName(), wd.lw + 2) +
                QStringLiteral(" ") + PadLeftStr(QStringLiteral("L") + PrintLengthUnitName(), wd.lw));
        for (int32_t n = 1; n <= PieceCountOf(md); ++n) {
            if (!m.ADTestDetAtr(n, atrOnScreen) || LeftOut(w, m, n))
                continue;
            auto d = Fetch(m, s, n);
            const int32_t count = Header(md, n).ndet;
            CrossingBlock(w, Num(n, 3) + QStringLiteral(". ") + PadRightStr(Header(md, n).detname, 20), *d,
                          count, parts, wd);
            int32_t first = 0, last = 0;
            if (FindAltContourLine(*d, first, last)) {
                auto alt = std::make_unique<DetRec>();
                ClearDet(*alt);
                DetFromAltContour(*d, *alt);
                CrossingBlock(w, PadLeftStr(Pat("cfm233"), 10) + QString(15, u' '), *alt, count, parts, wd);
            }
        }
    }
}

// ---- model test -------------------------------------------------------------------------------------------

struct TestWriter {
    TTextWriter &w;
    bool any = false;
    void Line(int32_t n, const QString &name, const QString &text)
    {
        w.StrLn(FloatToFixed(n, 3, 0) + QStringLiteral(". ") + FixedWidthStr(name, 35) +
                QStringLiteral(" - ") + text);
        any = true;
    }
};

void PiecesOfSpec(TTextWriter &w, const ModelRec &md, int32_t c, bool all)
{
    for (int32_t n = 1; n <= PieceCountOf(md); ++n)
        if (all || Header(md, n).cmpnum == c)
            w.StrLn(Num(n, 3) + QStringLiteral(". ") + FixedWidthStr(Header(md, n).detname, 35) +
                    Num(Header(md, n).ndet, 4) + QString(10, u' '));
}

} // namespace

// ---- entries ----------------------------------------------------------------------------------------------

QString ReportDateLine()
{
    const QDateTime now = ReportClock ? ReportClock() : QDateTime::currentDateTime();
    return SubstStr(SysMsg(QStringLiteral("cm030")), QLocale().toString(now, QLocale::ShortFormat));
}

void WriteReportHead(std::unique_ptr<TTextWriter> &w, const ModXY &buf)
{
    SetScreenCursor(crHourGlass);
    w = std::make_unique<TTextWriter>();
    const ModelRec &md = buf.md;
    w->StrLn(ReportDateLine());
    w->StrLn(SubstStr(Sys("cm031"), md.dp.cm.name));
    w->StrLn(md.name);
    for (const QString *line : {&md.name1, &md.name2, &md.name3})
        if (NotBlank(*line))
            w->StrLn(*line);
}

void ModelReport(int32_t kind, TMemMod &m, QStringList &list)
{
    std::unique_ptr<TTextWriter> w;
    WriteReportHead(w, *m.cm);
    switch (kind) {
    case 1:
        Metrics(*w, m);
        break;
    case 2:
        Sets(*w, m);
        break;
    case 3:
        Specification(*w, m.cm->md);
        break;
    case 4:
        CrossingAreas(*w, m);
        break;
    default:
        break;
    }
    Deliver(w, list);
}

void ShrinkInfoReport(const ModXY &buf, QStringList &list)
{
    std::unique_ptr<TTextWriter> w;
    WriteReportHead(w, buf);
    const ModelRec &md = buf.md;
    SizeRangeBlock(*w, md.sz);
    w->StrLn(SubstInt(Pat("cfm226"), SetCountOf(md)));
    w->StrLn(PadLeftStr(QStringLiteral("N"), 29) + QStringLiteral(" <|  X (%)  Y (%) | X (%)  Y (%) |>"));
    auto piece = [&](int32_t n) {
        const OneDetInf &h = Header(md, n);
        w->StrLn(Num(n, 3) + QStringLiteral(". ") + PadRightStr(h.detname, 20) + Num(h.ndet, 4) +
                 TTextWriter::F(h.kxd, 8, 2) + TTextWriter::F(h.kyd, 8, 2) + TTextWriter::F(h.kxu, 8, 2) +
                 TTextWriter::F(h.kyu, 8, 2));
    };
    if (SetCountOf(md) == 0)
        for (int32_t n = 1; n <= PieceCountOf(md); ++n)
            piece(n);
    for (int32_t c = 1; c <= SetCountOf(md); ++c) {
        SetLine(*w, md, c);
        for (int32_t n = 1; n <= PieceCountOf(md); ++n)
            if (Header(md, n).cmpnum == c)
                piece(n);
    }
    w->Ln();
    Deliver(w, list);
}

void PointRuleReport(const ModelRec &md, const DetRec &d, int32_t rule, QStringList &list)
{
    if (rule == 0)
        return;
    TTextWriter w;
    w.StrLn(ReportDateLine());
    w.StrLn(md.dp.cm.name);
    w.StrLn(d.inf.detname);
    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    if (GetDetRule(d.r, std::abs(rule), *fr))
        WriteDetRulesReport(w, md.sz, *fr);
    if (!w.item.isEmpty())
        w.Ln();
    list = w;
}

void SizeChartReport(const SizeRec &sz, const QString &modelName, QStringList &list)
{
    TTextWriter w;
    const QString frame(40, u'-');
    w.StrLn(ReportDateLine());
    w.StrLn(SubstStr(Sys("cm114"), sz.stname));
    w.StrLn(sz.tabname);
    w.StrLn(SubstInt(Sys("cm215"), sz.ngr0));
    const int32_t last = std::min<int32_t>(sz.nsizes, SizeTableSlots - 1);
    for (int32_t s = 1; s <= last; ++s) {
        if (s == sz.minsize)
            w.StrLn(frame);
        const bool marked = sz.ngr0 >= 2 && ((s - 1) / sz.ngr0) % 2 == 1;
        w.StrLn((marked ? QStringLiteral("v ") : QStringLiteral("  ")) + Num(s, 5) + QStringLiteral(".") +
                (sz.usesize[size_t(s)] ? QStringLiteral("   ") : QStringLiteral("<*>")) +
                sz.sizedef[size_t(s)].trimmed());
        if (s == sz.maxsize)
            w.StrLn(frame);
    }
    if (!modelName.isEmpty())
        w.Str(SubstStr(Sys("cm031"), modelName));
    w.Ln();
    w.StrLn(SubstInt(Pat("cfm225"), sz.basesize) + ParenText(GetSizeDefName(sz, sz.basesize)));
    list = w;
}

QStringList GradingCheckLines(TMemMod &m, const ModelRec &md, int32_t nd, bool ruleLibrary)
{
    QStringList rows;
    bool problem = false;
    const SizeRec &sz = md.sz;
    const bool oldFormat =
        RegIni && RegIni->ReadBool(QStringLiteral("krvmark"), QStringLiteral("checkolddetformat"), false);
    if (oldFormat && !TestBitW(md.wrd, WrdPtnFiles)) {
        modelnamer namer = md.dp.cm;
        for (int32_t s = sz.minsize; s <= sz.maxsize; ++s)
            if (QFile::exists(GetDetFileName(md, namer, s, nd))) {
                rows << SubstStr(Pat("CFM211"), GetSizeName(sz, s));
                problem = true;
            }
    }
    auto d = Fetch(m, sz.basesize, nd);
    // Rule numbers in order of first use, negative when their first point mirrors the rule.
    std::vector<int32_t> rules;
    for (int32_t i = 1; i <= LastDetPoint(*d); ++i) {
        const detpoint &p = d->p[i];
        if (!TestBitW(p.t, ptControl) || p.r == 0)
            continue;
        const int32_t r = std::abs(int32_t(p.r));
        const bool mirr = TestBitW(p.t, ptRuleMirror);
        auto it = std::find_if(rules.begin(), rules.end(), [r](int32_t e) { return std::abs(e) == r; });
        if (it == rules.end()) {
            rules.push_back(mirr ? -r : r);
        } else if ((*it < 0) != mirr) {
            rows << SubstInt(Pat("CFM207"), *it);
            problem = true;
        }
    }
    auto fr = std::make_unique<fullrule>();
    for (const int32_t e : rules)
        if (ruleLibrary && e > 0 && LoadRuleFile(*fr, sz.stname, e)) {
            rows << SubstInt(Pat("CFM210"), e);
            problem = true;
        }
    for (const int32_t e : rules) {
        const int32_t r = std::abs(e);
        ClearFullRule(*fr);
        if (!GetDetRule(d->r, r, *fr)) {
            rows << SubstInt(Pat("CFM208"), r);
            problem = true;
        } else if (!fr->existpref) {
            rows << SubstInt(Pat("CFM216"), r);
            problem = true;
        } else if (fr->ngrpri != 0 && fr->ngrpri != d->ngr0) {
            rows << SubstInt(Pat("cfm230"), r);
            problem = true;
        }
    }
    const int32_t free = MaxDetRules - d->r.r.ncr;
    if (free <= 5)
        rows << SubstInt(Pat("CFM224"), free);
    if (!problem)
        rows << Pat("CFM212");
    return rows;
}

void GradingProtocolReport(TMemMod &m, ModXY &buf, QStringList &list)
{
    TTextWriter w;
    const ModelRec &md = buf.md;
    w.StrLn(Pat("CFM204"));
    w.Ln();
    if (!HasSizes(md.sz))
        w.StrLn(Pat("cfm213"));
    w.StrLn(Pat("CFM206"));
    for (int32_t n = 1; n <= PieceCountOf(md); ++n) {
        if (!m.ADTestDetAtr(n, atrOnScreen))
            continue;
        w.StrLn(Num(n, 3) + QStringLiteral(". ") + Header(md, n).detname);
        // The stand-in square of a piece not read has no rules: its checks would pass it as sound.
        if (m.ADTestDetAtr(n, atrPlaceholder)) {
            w.StrLn(m.ADLeftOutNote(n));
            continue;
        }
        for (const QString &line : GradingCheckLines(m, md, n))
            w.StrLn(line);
    }
    list = w;
}

void ModelTestReport(TMemMod &m, ModXY &buf, QStringList &list)
{
    std::unique_ptr<TTextWriter> w;
    WriteReportHead(w, buf);
    const ModelRec &md = buf.md;
    TestWriter t{*w};
    w->StrLn(Pat("ctm61"));
    if (SetCountOf(md) == 0)
        w->StrLn(Pat("ctm58"));
    for (int32_t c = 1; c <= SetCountOf(md); ++c) {
        bool used = false;
        for (int32_t n = 1; n <= PieceCountOf(md) && !used; ++n)
            used = Header(md, n).cmpnum == c;
        if (!used)
            t.Line(c, md.cmp[size_t(c)].name, Pat("ctm57"));
    }
    w->StrLn(Pat("ctm62"));
    for (int32_t n = 1; n <= PieceCountOf(md); ++n) {
        const OneDetInf &h = Header(md, n);
        if (SetCountOf(md) > 0 && h.cmpnum == 0)
            t.Line(n, h.detname, Pat("ctm60"));
        if (TestBitW(h.wrd0, 5) && h.ndet < 2)
            t.Line(n, h.detname, Pat("ctm65"));
        if (m.ADTestDetAtr(n, atrPlaceholder))
            t.Line(n, h.detname, Pat("ctm64"));
    }
    w->StrLn(Pat("ctm63"));
    for (const int32_t s : ReportSizes(md.sz)) {
        if (HasSizes(md.sz))
            w->StrLn(SubstStr(Pat("ctm66"), GetSizeName(md.sz, s)));
        for (int32_t n = 1; n <= PieceCountOf(md); ++n) {
            if (m.ADTestDetAtr(n, atrPlaceholder))
                continue;
            const QString &name = Header(md, n).detname;
            auto d = Fetch(m, s, n);
            const bool fold = IsDetOnFold(*d);
            const int32_t points = d->npoint;
            SewLineToContour(*d);
            if (!AlignDetOriLine(*d, false)) {
                t.Line(n, name, Pat("ctm206"));
                continue;
            }
            BuildCutContour(*d);
            if (!FindContourDefect(*d))
                continue;
            if (fold && DetDefectFrom > points)
                t.Line(n, name, Pat("ctm206"));
            t.Line(n, name,
                   Pat("ctm203") + QStringLiteral(" ") + QString::number(DetDefectFrom) +
                       QStringLiteral("/") + QString::number(DetDefectTo));
        }
    }
    w->Ln();
    if (!t.any)
        w->StrLn(Pat("ctm59"));
    Deliver(w, list);
    SetScreenCursor(crArrow);
}

void FormModelSpecText(const ModelRec &md, QStringList &list)
{
    TTextWriter w;
    w.StrLn(SubstStr(Sys("cm031"), md.dp.cm.name));
    w.StrLn(md.name);
    SizeRangeBlock(w, md.sz);
    w.StrLn(PadLeftStr(QStringLiteral("n"), 44));
    PiecesOfSpec(w, md, 0, true);
    w.Ln();
    w.StrLn(SubstInt(Pat("ctm10"), SetCountOf(md)));
    if (SetCountOf(md) > 0) {
        w.Ln();
        for (int32_t c = 1; c <= SetCountOf(md); ++c) {
            w.StrLn(SubstInt(Pat("CTM11"), c) + QString(5, u' ') + md.cmp[size_t(c)].name);
            PiecesOfSpec(w, md, c, false);
            w.Ln();
        }
    }
    list = w;
}

void SegmentTypeReport(TMemMod &m, const QStringList &typeNames,
                       const std::function<float(int32_t t)> &typeLength, QStringList &list)
{
    std::unique_ptr<TTextWriter> w;
    WriteReportHead(w, *m.cm);
    const ModelRec &md = m.cm->md;
    if (HasSizes(md.sz))
        w->StrLn(SubstStr(ReportHeaderText(2), GetSizeName(md.sz, md.dp.csize)));
    w->StrLn(Sys("cmt023"));
    w->Ln();
    for (qsizetype i = 0; i < typeNames.size(); ++i)
        w->StrLn(PadRightStr(typeNames[i], 20) +
                 FormatPrintLengthWithUnit(typeLength ? typeLength(int32_t(i + 1)) : 0));
    w->Ln();
    Deliver(w, list);
}

QStringList ModelSpecificationOf(const modelnamer &model)
{
    auto md = std::make_unique<ModelRec>();
    modelnamer namer = model;
    QStringList lines;
    if (LoadModel(*md, namer, true))
        FormModelSpecText(*md, lines);
    return lines;
}
