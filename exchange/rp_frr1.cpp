/*
 * Prints the numbered model reports: Run loads a template, hooks nine record sets and a value
 * callback into it, and shows it. While the report prints, the record sets decide which sizes,
 * sets, pieces and kinds get a row, and GetValue answers each variable by form number from the
 * records' current positions. Several variables do more than answer: they measure a piece, run a
 * check or step to the next size, so later variables rely on the template's order of asking.
 * Checks share three text columns, shown through StringList, and piece figures are kept for one
 * size at a time.
 */
#include "rp_frr1.h"

#include "d_Common.h"
#include "d_detfile.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_detparts.h"
#include "d_list.h"
#include "d_memmod.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_reptempl.h"
#include "d_rules.h"
#include "d_seam.h"
#include "d_syst.h"
#include "d_units.h"
#include "f_prn.h"
#include "v_modrep.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <vector>

// Set by RunModelReport before the run and read by Run only for form -1, which shows this file
// directly instead of a numbered template.
QString ModelReportFile;

namespace {

bool IsFrr1(const QString &a, const char16_t *b)
{
    return a.compare(QStringView(b), Qt::CaseInsensitive) == 0;
}

QString Len(float x)
{
    return FormatPrintLength(x);
}

} // namespace

// The resources of a static library are registered by hand, and outside any namespace.
static void InitExchangeResources()
{
    Q_INIT_RESOURCE(exchange);
}

// The resources must be registered before the existence test, or the path could not be found.
// Number 3 gives ":/exchange/mod_3.fr3"; a number with no such resource gives an empty string,
// which LoadTemplate takes as having no built-in form.
QString BuiltInModelReport(int32_t n)
{
    InitExchangeResources();
    const QString path = QStringLiteral(":/exchange/mod_%1.fr3").arg(n);
    return QFile::exists(path) ? path : QString();
}

// The callbacks capture this and read sz, md and m at the time of the call, so the object can be
// built before RunModelReport fills in those pointers.
Tfrr1::Tfrr1()
{
    std.pict = nullptr;
    Sizetab.Name = QStringLiteral("Sizetab");
    Comps.Name = QStringLiteral("Comps");
    DetailsInComp.Name = QStringLiteral("DetailsInComp");
    SelectedSizes.Name = QStringLiteral("SelectedSizes");
    StringList.Name = QStringLiteral("StringList");
    NCPN.Name = QStringLiteral("NCPN");
    frxcompnum.Name = QStringLiteral("frxcompnum");
    frxdetnum.Name = QStringLiteral("frxdetnum");
    frxsizcount.Name = QStringLiteral("frxsizcount");

    // Record numbers stand for sizes here, record 0 being size 1, so the count is maxsize and
    // OnMove drops the sizes that are not selected. sizeno is already set to the first selected
    // size here.
    SelectedSizes.OnFirst = [this](TUserDataSet &ds) {
        ds.RecordCount = sz ? sz->maxsize : 0;
        sizeno = NextSelectedSize(sz ? sz->minsize : 1);
    };
    SelectedSizes.OnMove = [this](TUserDataSet &ds) {
        const int32_t s = ds.RecNo + 1;
        // A size is selected exactly when the search starting at it returns it. With 2 and 4
        // selected, size 3 finds 4 and is skipped, while size 4 finds itself and prints.
        if (!sz || s < sz->minsize || s != NextSelectedSize(s))
            return false;
        sizeno = s;
        return true;
    };
    // Report 9 writes three sizes a line: the first two names move csize on and the next record moves it past
    // the third; the records past maxsize are skipped.
    frxsizcount.OnFirst = [this](TUserDataSet &ds) {
        ds.RecordCount = sz ? sz->maxsize : 0;
        csize = NextModelSize(sz ? sz->minsize : 1);
    };
    frxsizcount.OnMove = [this](TUserDataSet &ds) {
        // With sizes 1 to 7, record 0 prints 1, 2 and 3 and leaves csize at 3, so record 1 starts
        // at 4. The first record must not step, as OnFirst has already placed csize on its size.
        if (ds.RecNo > 0)
            csize = NextModelSize(csize + 1);
        return sz && csize <= sz->maxsize;
    };
    frxdetnum.OnFirst = [this](TUserDataSet &ds) {
        ds.RecordCount = PieceCount();
        // Every set searches from piece 1 again; without the reset a second set would miss the
        // pieces numbered below the first set's last one.
        cdet = 0;
    };
    // Each record takes the set's next piece, so the records printed are the first ones and their row + 1
    // counts the set's pieces; the rest are skipped.
    frxdetnum.OnMove = [this](TUserDataSet &) {
        // If set 2 owns pieces 3 and 5 of 6, records 0 and 1 take 3 and 5; record 2 gets 7, past
        // the count, and is skipped with cdet left at 5.
        const int32_t next = NextDetOfComp(cdet + 1, frxcompnum.RecNo + 1);
        if (next > PieceCount())
            return false;
        cdet = next;
        return true;
    };
    // Record and piece number stay tied, piece = record + 1, so a piece left out leaves a gap in
    // the numbers and does not shift the others.
    DetailsInComp.OnMove = [this](TUserDataSet &ds) { return DetRowShown(ds.RecNo + 1); };
    // Only kinds with some area get a row. sqc must therefore be filled, by Report8 through
    // CoverSums, before this set is walked.
    NCPN.OnMove = [this](TUserDataSet &ds) { return sqc[size_t(ds.RecNo + 1)] > 0; };
}

Tfrr1::~Tfrr1() = default;

int32_t Tfrr1::PieceCount() const
{
    return md ? md->ndet : 0;
}

int32_t Tfrr1::CompCount() const
{
    return md ? md->ncmp : 0;
}

// Piece numbers start at 1 while md->d starts at 0; md->cmp, by contrast, is indexed by the set
// number itself. A number outside 1 to PieceCount gives an empty name.
QString Tfrr1::PieceName(int32_t nd) const
{
    return md && nd >= 1 && nd <= PieceCount() ? md->d[size_t(nd - 1)].detname : QString();
}

// Returns the first selected size at or after from, or maxsize + 1 when none is left: with 2 and 4
// selected of 1 to 5, from 3 gives 4 and from 5 gives 6. Callers must compare the result with
// maxsize. Without a size table or a selection, from itself comes back, so every size then counts
// as selected.
int32_t Tfrr1::NextSelectedSize(int32_t from) const
{
    if (!sz || !idp)
        return from;
    int32_t s = from;
    while (s <= sz->maxsize && !(s >= 0 && s < SizeTableSlots && idp->usesize[size_t(s)]))
        ++s;
    return s;
}

// The same search over the sizes the model's own table marks as used, whatever was selected for
// this run. Report 9 lists sizes by it.
int32_t Tfrr1::NextModelSize(int32_t from) const
{
    if (!sz)
        return from;
    int32_t s = from;
    while (s <= sz->maxsize && !(s >= 0 && s < SizeTableSlots && sz->usesize[size_t(s)]))
        ++s;
    return s;
}

// Returns PieceCount() + 1 when the set has no further piece. The bound is tested first, so a
// missing model, whose count is 0, is never dereferenced.
int32_t Tfrr1::NextDetOfComp(int32_t from, int32_t comp) const
{
    int32_t d = from;
    while (d <= PieceCount() && md->d[size_t(d - 1)].cmpnum != comp)
        ++d;
    return d;
}

// Decides two things: whether DetRowShown drops placeholders, and whether Run warns about the
// texts of ADLeftOutTexts before printing.
bool Tfrr1::FiguresOfPieces() const
{
    // Sets, piece metrics, pictures, grading protocol and cover metrics: the specifications (2, 9) list only
    // what the model file says of each piece.
    return formno == 3 || formno == 4 || formno == 5 || formno == 6 || formno == 8;
}

// The one test of whether a piece has a row. The DetI variables answer 0 by it and report 3 totals
// a set by it, so rows and totals cover the same pieces.
bool Tfrr1::DetRowShown(int32_t nd) const
{
    if (!m || nd < 1 || nd > PieceCount() || !m->ADTestDetAtr(nd, atrOnScreen))
        return false;
    // The reports of piece figures would give a placeholder's square as the piece.
    if (FiguresOfPieces() && m->ADTestDetAtr(nd, atrPlaceholder))
        return false;
    // In report 3 the answer also depends on the current record of Comps, so it holds only while
    // that set is being printed.
    if (formno == 3)
        return md->d[size_t(nd - 1)].cmpnum == Comps.RecNo + 1;
    return true;
}

void Tfrr1::ClearRows()
{
    l1.clear();
    l2.clear();
    l3.clear();
}

// The three columns must grow together, since one StringList record reads the same index in each.
void Tfrr1::AddRow(const QString &a, const QString &b, const QString &c)
{
    l1 << a;
    l2 << b;
    l3 << c;
}

// ---- checks -----------------------------------------------------------------------------------------------

QStringList Tfrr1::GradingChecks(int32_t nd) const
{
    return GradingCheckLines(*m, *md, nd, false);
}

// Reports a model without sets, or each set that no piece belongs to. It replaces the rows of the
// previous check but only ever raises err, so a fault found here still counts after other checks
// have run.
void Tfrr1::SetCheck()
{
    ClearRows();
    // Row 0 is left blank, so the record count is never 0, even when nothing is wrong; two faults
    // give three records.
    AddRow(QString(), QString(), QString());
    if (CompCount() == 0) {
        AddRow(QStringLiteral(" "), PatternMsg(QStringLiteral("ctm58")), QString());
        err = true;
    }
    for (int32_t c = 1; c <= CompCount(); ++c) {
        bool used = false;
        for (int32_t i = 1; i <= PieceCount() && !used; ++i)
            used = md->d[size_t(i - 1)].cmpnum == c;
        if (!used) {
            AddRow(QString::number(c), md->cmp[size_t(c)].name, PatternMsg(QStringLiteral("ctm57")));
            err = true;
        }
    }
    StringList.RecordCount = int32_t(l1.size());
}

// A piece can give up to three rows, one for each condition it meets.
void Tfrr1::PieceCheck()
{
    ClearRows();
    AddRow(QString(), QString(), QString());
    for (int32_t i = 1; i <= PieceCount(); ++i) {
        const OneDetInf &inf = md->d[size_t(i - 1)];
        auto row = [&](const char16_t *key) {
            AddRow(QString::number(i), inf.detname, PatternMsg(QString::fromUtf16(key)));
            err = true;
        };
        // Belonging to no set is a fault only when the model has sets at all; a model without any
        // is reported once by SetCheck instead of once per piece.
        if (inf.cmpnum == 0 && CompCount() > 0)
            row(u"ctm60");
        // With bit 5 of wrd0 set, an ndet of 1 gives a row and an ndet of 2 gives none.
        if (TestBitW(inf.wrd0, 5) && inf.ndet < 2)
            row(u"ctm65");
        if (m->ADTestDetAtr(i, atrPlaceholder))
            row(u"ctm64");
    }
    StringList.RecordCount = int32_t(l1.size());
}

// Builds each piece's cut contour in the given size and lists those where FindContourDefect finds
// something. Placeholders are passed over. The one record is cleared for each piece so that
// nothing of the previous piece remains in it.
void Tfrr1::ContourCheck(int32_t size)
{
    ClearRows();
    AddRow(QString(), QString(), QString());
    auto d = std::make_unique<DetRec>();
    for (int32_t i = 1; i <= PieceCount(); ++i) {
        if (m->ADTestDetAtr(i, atrPlaceholder))
            continue;
        ClearDet(*d);
        m->ADGetDet(*d, size, i);
        // The fold flag and point count are taken from the piece as loaded, before the calls below
        // work on the same record; the test further down compares the defect with this loaded
        // count.
        const bool fold = IsDetOnFold(*d);
        const int32_t points = d->npoint;
        SewLineToContour(*d);
        AlignDetOriLine(*d, false);
        BuildCutContour(*d);
        if (!FindContourDefect(*d))
            continue;
        err = true;
        const QString name = md->d[size_t(i - 1)].detname;
        // A folded piece loaded with 12 points and a defect starting at 9 gets this extra row
        // before the general one; a defect starting at 12 or later gets only the general one.
        if (fold && points < DetDefectFrom)
            AddRow(QString::number(i), name, PatternMsg(QStringLiteral("ctm206")));
        AddRow(QString::number(i), name,
               PatternMsg(QStringLiteral("ctm203")) + QStringLiteral(" ") + QString::number(DetDefectFrom) + QStringLiteral("/") +
                   QString::number(DetDefectTo));
    }
    StringList.RecordCount = int32_t(l1.size());
}

// Leaves in sqc the total area of each kind for one piece, or for its alternative contour when alt
// is set. Parts of kinds 3, 7 and 3 with areas 10, 4 and 5 give sqc[3] = 15 and sqc[7] = 4.
void Tfrr1::CoverSums(int32_t nd, int32_t size, bool alt)
{
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    m->ADGetDet(*d, size, nd);
    if (alt) {
        auto a = std::make_unique<DetRec>();
        ClearDet(*a);
        DetFromAltContour(*d, *a);
        d = std::move(a);
    }
    ClearDetDescr(ds);
    BuildDetCPN(*d, ds, false);
    // Report8 may call this twice for one piece, so the sums must start from zero or the
    // alternative contour would be added to the piece's own.
    sqc.fill(0);
    for (int32_t k = 1; k <= std::min<int32_t>(ds.NCPN, DetDescrSlots); ++k) {
        const int32_t kind = ds.CPN[size_t(k)][0];
        const CpnPart part = GetCpnPart(ds.CPN[size_t(k)]);
        // Kinds outside 1 to 250 are gathered in slot 0, which is not printed because the rows
        // start at kind 1.
        sqc[size_t(kind >= 1 && kind <= 250 ? kind : 0)] += part.area;
    }
}

// ---- variables --------------------------------------------------------------------------------------------

bool Tfrr1::StdVars(int32_t size, const QString &name, QString &value)
{
    QVariant v;
    if (!std.GetDetStdInfo(*m, size, name, v))
        return false;
    value = v.toString();
    return true;
}

// The fallback of reports 3, 4 and 8. DetN, DetX and DetY come from the piece object and so
// describe the piece last loaded into it, while DetL and DetFL are looked up by the current row
// and do not depend on that.
bool Tfrr1::MeasureVars(const QString &name, QString &value)
{
    const TDet &p = *std.pict;
    if (IsFrr1(name, u"LUnits"))
        value = PrintLengthUnitName();
    else if (IsFrr1(name, u"SUnits"))
        value = AreaUnitName();
    else if (IsFrr1(name, u"DetN"))
        value = QString::number(p.nn);
    else if (IsFrr1(name, u"DetX"))
        value = Len(p.xd);
    else if (IsFrr1(name, u"DetY"))
        value = Len(p.yd);
    else if (IsFrr1(name, u"DetL"))
        value = Shown(sizeno).PerimeterText(DetailsInComp.RecNo + 1);
    else if (IsFrr1(name, u"DetFL"))
        value = Shown(sizeno).RowPerimeterText(DetailsInComp.RecNo + 1);
    else
        return false;
    return true;
}

bool Tfrr1::Report1(const QString &name, QString &value)
{
    const int32_t size = Sizetab.RecNo + 1;
    const QString dashes(80, u'-');
    if (IsFrr1(name, u"SizeTabName"))
        value = SubstStr(SysMsg(QStringLiteral("cm114")), sz->stname);
    else if (IsFrr1(name, u"SizeTabSubName"))
        value = sz->tabname;
    else if (IsFrr1(name, u"SizeTabNumInGroup"))
        value = SubstInt(SysMsg(QStringLiteral("cm215")), sz->ngr0);
    else if (IsFrr1(name, u"SizeT"))
        value = sz->ngr0 < 2 || (Sizetab.RecNo / sz->ngr0 + 1) % 2 == 1 ? QStringLiteral("  ")
                                                                         : QStringLiteral("v ");
    else if (IsFrr1(name, u"Sizei"))
        value = QString::number(size).rightJustified(3);
    else if (IsFrr1(name, u"SizeS"))
        value = size == sz->basesize ? QStringLiteral("***")
                : size < SizeTableSlots && sz->usesize[size_t(size)] ? QStringLiteral("   ")
                                                                    : QStringLiteral("<*>");
    else if (IsFrr1(name, u"SizeName"))
        value = size < SizeTableSlots ? sz->sizedef[size_t(size)] : QString();
    else if (IsFrr1(name, u"SizeSeparator1"))
        value = size == sz->minsize ? dashes : QString();
    else if (IsFrr1(name, u"SizeSeparator2"))
        value = size == sz->maxsize ? dashes : QString();
    else if (IsFrr1(name, u"ModelName"))
        value = md->dp.cm.name.isEmpty() ? QString() : SubstStr(SysMsg(QStringLiteral("cm031")), md->dp.cm.name);
    else if (IsFrr1(name, u"BaseSize"))
        value = SubstInt(PatternMsg(QStringLiteral("cfm225")), sz->basesize) +
                ParenText(GetSizeDefName(*sz, sz->basesize));
    else
        return false;
    return true;
}

// Keeps the figures of one size only. Asking for another size destroys the old object, so a
// returned reference must not be held across a call with a different size. GetDetStdInfo and
// GetDetPict can reach the same figures through std.ShownOfSize.
const TShownPieces &Tfrr1::Shown(int32_t size)
{
    if (!shown_ || shown_->Size != size)
        shown_ = std::make_unique<TShownPieces>(ShownPiecesOfSize(*m, size));
    return *shown_;
}

bool Tfrr1::Report3(const QString &name, QString &value)
{
    const int32_t set = Comps.RecNo + 1;
    const int32_t nd = DetailsInComp.RecNo + 1;
    TDet &p = *std.pict;
    // A set number beyond the table leaves c null; the name then prints without its bracketed part
    // and the shrink factor is 1.
    const complect *c = set >= 1 && set < ModelComponentSlots ? &md->cmp[size_t(set)] : nullptr;
    shrn = c ? c->shrink : 1;
    // A row's area is that of its pieces together, its perimeter that of one piece; the set's totals are the
    // sums of the rows it prints, each perimeter counted as many times as the piece is cut.
    const auto printed = [this](int32_t n) { return DetRowShown(n); };
    if (IsFrr1(name, u"ModelComps")) {
        value = SubstInt(PatternMsg(QStringLiteral("cfm226")), CompCount());
    } else if (IsFrr1(name, u"CompName")) {
        value = SubstInt(PatternMsg(QStringLiteral("cfm227")), set) + (c ? ParenText(c->name) : QString());
        p.sq = 0;
        p.pr = 0;
    } else if (IsFrr1(name, u"DetI")) {
        value = QString::number(DetRowShown(nd) ? nd : 0);
    } else if (IsFrr1(name, u"DetName")) {
        // Loads the row's piece into p, which DetT, DetN, DetX and DetY then read, so the template
        // must ask for DetName before them.
        p.TakeFigures(Shown(sizeno).Of(nd));
        value = PieceName(nd);
    } else if (IsFrr1(name, u"DetS")) {
        value = Shown(sizeno).RowAreaText(nd);
    } else if (IsFrr1(name, u"DetT")) {
        value = QStringLiteral("(") + QString::number(p.nn) + p.td + QStringLiteral(")");
    } else if (IsFrr1(name, u"ComplectI")) {
        value = SubstInt(PatternMsg(QStringLiteral("cfm228")), set);
    } else if (IsFrr1(name, u"CompS")) {
        const TShownPieces &shown = Shown(sizeno);
        // The total runs over the rows that printed accepts, which follow Comps.RecNo, so it must
        // be asked for while the set's record is still current.
        value = AreaUnitsText(shown.Formats, shown.SetAreaUnits(set, printed));
    } else if (IsFrr1(name, u"PerimI")) {
        value = PatternMsg(QStringLiteral("cfm229"));
    } else if (IsFrr1(name, u"CompL")) {
        const TShownPieces &shown = Shown(sizeno);
        value = LengthUnitsText(shown.Formats, shown.SetPerimeterUnits(set, printed));
    } else if (IsFrr1(name, u"Shrink")) {
        value = HasShrink(shrn) ? PatternMsg(QStringLiteral("ctm114")) + ShrinkFactorText(shrn) : QString();
    } else if (IsFrr1(name, u"SWShrink")) {
        value = PatternMsg(QStringLiteral("ctm115"));
    } else if (IsFrr1(name, u"CompSWS")) {
        const TShownPieces &shown = Shown(sizeno);
        value = ShrunkAreaText(shown.Formats, shown.SetAreaUnits(set, printed), shrn);
    } else {
        return MeasureVars(name, value);
    }
    return true;
}

// DetS is the figure from AreaText and DetFS the one from RowAreaText, whereas report 3 gives
// RowAreaText under DetS. As there, DetName loads p for the measures that follow it.
bool Tfrr1::Report4(const QString &name, QString &value)
{
    const int32_t nd = DetailsInComp.RecNo + 1;
    TDet &p = *std.pict;
    if (IsFrr1(name, u"DetI"))
        value = QString::number(DetRowShown(nd) ? nd : 0);
    else if (IsFrr1(name, u"DetName")) {
        p.TakeFigures(Shown(sizeno).Of(nd));
        value = PieceName(nd);
    } else if (IsFrr1(name, u"DetS"))
        value = Shown(sizeno).AreaText(nd);
    else if (IsFrr1(name, u"DetT"))
        value = QString::number(p.nn) + p.td;
    else if (IsFrr1(name, u"DetFS"))
        value = Shown(sizeno).RowAreaText(nd);
    else
        return MeasureVars(name, value);
    return true;
}

bool Tfrr1::Report6(const QString &name, QString &value)
{
    const int32_t nd = DetailsInComp.RecNo + 1;
    if (IsFrr1(name, u"GPTitle"))
        value = PatternMsg(QStringLiteral("CFM204"));
    else if (IsFrr1(name, u"GPSizes"))
        value = SizeCount(*sz) > 0 ? QString() : PatternMsg(QStringLiteral("cfm213"));
    else if (IsFrr1(name, u"GPDets"))
        value = PatternMsg(QStringLiteral("CFM206"));
    else if (IsFrr1(name, u"DetI")) {
        // Asking for DetI runs the piece's grading checks and sets how many StringList records
        // follow, so it must come before GradeDetailedInfo. The lines go straight into l1, with no
        // blank first row.
        ClearRows();
        if (DetRowShown(nd)) {
            l1 = GradingChecks(nd);
            StringList.RecordCount = int32_t(l1.size());
            value = QString::number(nd);
        } else {
            value = QStringLiteral("0");
        }
    } else if (IsFrr1(name, u"DetName"))
        value = PieceName(nd);
    else if (IsFrr1(name, u"GradeDetailedInfo"))
        value = l1.value(StringList.RecNo);
    else
        return false;
    return true;
}

// Each heading variable also runs its check and refills the shared columns, so a heading must be
// asked for before its rows, and its rows before the next heading. The row variables only read the
// columns; an index past the end gives an empty text.
bool Tfrr1::Report7(const QString &name, QString &value)
{
    const int32_t row = StringList.RecNo;
    if (IsFrr1(name, u"COMPTest")) {
        value = PatternMsg(QStringLiteral("ctm61"));
        SetCheck();
    } else if (IsFrr1(name, u"DetTest")) {
        value = PatternMsg(QStringLiteral("ctm62"));
        PieceCheck();
    } else if (IsFrr1(name, u"PointTest")) {
        value = PatternMsg(QStringLiteral("ctm63"));
        PieceCheck();
    } else if (IsFrr1(name, u"SizeNum")) {
        value = SubstStr(PatternMsg(QStringLiteral("ctm66")), SizeCount(*sz) > 0 ? GetSizeName(*sz, sizeno)
                                                                                   : QString());
        // The contour check is repeated for each size whose heading is printed, each time
        // replacing the rows of the size before.
        ContourCheck(sizeno);
    } else if (IsFrr1(name, u"COMPI") || IsFrr1(name, u"Deti")) {
        value = l1.value(row);
    } else if (IsFrr1(name, u"COMPDet") || IsFrr1(name, u"DetName")) {
        value = l2.value(row);
    } else if (IsFrr1(name, u"COMPInfo") || IsFrr1(name, u"DetInfo")) {
        value = l3.value(row);
    } else if (IsFrr1(name, u"Resume")) {
        // err collects the faults of all checks run so far, so the closing message is right only
        // when it is asked for after them.
        value = err ? QString() : PatternMsg(QStringLiteral("ctm59"));
    } else {
        return false;
    }
    return true;
}

// DetI measures the piece and sums its kinds, and the NCPN rows list them; COVER then refills the
// same sums from the alternative contour for the rows after it. Names not handled here go to
// Report4 and from there to MeasureVars.
bool Tfrr1::Report8(const QString &name, QString &value)
{
    const int32_t nd = DetailsInComp.RecNo + 1;
    const int32_t kind = NCPN.RecNo + 1;
    TDet &p = *std.pict;
    if (IsFrr1(name, u"DetI")) {
        if (DetRowShown(nd)) {
            p.CalcDetParam(*m, sizeno, nd, false);
            CoverSums(nd, sizeno, false);
            value = QString::number(nd);
        } else {
            value = QStringLiteral("0");
        }
    } else if (IsFrr1(name, u"DetName")) {
        value = PieceName(nd);
    } else if (IsFrr1(name, u"COVER")) {
        if (p.cvr) {
            value = PatternMsg(QStringLiteral("cfm233")).rightJustified(10);
            CoverSums(nd, sizeno, true);
        } else {
            // Nothing of an alternative contour to list: the kinds after this line must not repeat the piece's.
            value.clear();
            sqc.fill(0);
        }
    } else if (IsFrr1(name, u"CPNI")) {
        value = QString::number(sqc[size_t(kind)] > 0 ? kind : 0);
    } else if (IsFrr1(name, u"CPNName")) {
        // Line k - 1 of the list names kind k, so the first line belongs to kind 1.
        value = lst0.value(NCPN.RecNo);
    } else if (IsFrr1(name, u"CPNS")) {
        value = QString::number(SingleDecimal(sqc[size_t(kind)]));
    } else if (IsFrr1(name, u"CPNFS")) {
        // The area of the kind times the piece's koeff: 2.5 with a koeff of 2 gives 5. koeff is
        // the one measured when DetI was asked for.
        value = QString::number(SingleDecimal(sqc[size_t(kind)]) * SingleDecimal(p.koeff));
    } else {
        return Report4(name, value);
    }
    return true;
}

// Serves forms 2 and 9. DetI is the row within the set and MDetI the piece's number in the model:
// a set of pieces 3 and 5 prints rows 1 and 2 with MDetI 3 and 5.
bool Tfrr1::Report9(const QString &name, QString &value)
{
    if (IsFrr1(name, u"MODELName"))
        value = md->dp.cm.name;
    else if (IsFrr1(name, u"BaseSize"))
        value = GetSizeName(*sz, sz->basesize);
    else if (IsFrr1(name, u"MinSize"))
        value = GetSizeName(*sz, sz->minsize);
    else if (IsFrr1(name, u"MaxSize"))
        value = GetSizeName(*sz, sz->maxsize);
    else if (IsFrr1(name, u"CompCount"))
        value = QString::number(CompCount());
    else if (IsFrr1(name, u"CompName")) {
        const int32_t c = frxcompnum.RecNo + 1;
        value = c < ModelComponentSlots ? md->cmp[size_t(c)].name : QString();
    } else if (IsFrr1(name, u"DetI"))
        value = QString::number(frxdetnum.RecNo + 1);
    else if (IsFrr1(name, u"MDetI"))
        value = QString::number(cdet);
    else if (IsFrr1(name, u"DetName"))
        value = PieceName(cdet);
    else if (IsFrr1(name, u"DetCount"))
        value = cdet >= 1 && cdet <= PieceCount() ? QString::number(md->d[size_t(cdet - 1)].ndet) : QString();
    else if (IsFrr1(name, u"SizeName1") || IsFrr1(name, u"SizeName2") || IsFrr1(name, u"SizeName3")) {
        const bool first = IsFrr1(name, u"SizeName1");
        value.clear();
        // Asking for SizeName1 or SizeName2 moves csize on, so each must be asked for once per
        // line and in order. With 7 as the last size, the third line prints 7 and leaves the other
        // two names empty.
        if (first || csize <= sz->maxsize) {
            value = GetSizeName(*sz, csize);
            if (!IsFrr1(name, u"SizeName3"))
                csize = NextModelSize(csize + 1);
        }
    } else
        return false;
    return true;
}

// The report's callback for every variable. The common names are tried first, so they win over a
// report's own name of the same spelling. Reports 3, 4 and 8 work in the size being printed,
// sizeno, while 5, 6 and 7 pass the model's current size, md->dp.csize, for the common names.
bool Tfrr1::GetValue(const QString &name, QString &value)
{
    if (!m || !md || !sz)
        return false;
    // The reports over pieces measure them into the run's piece object.
    if (!std.pict && formno >= 3 && formno <= 8 && formno != 6 && formno != 7)
        return false;
    switch (formno) {
    case 1:
        return std.GetCmnInfo(name, value) || Report1(name, value);
    case 2:
    case 9:
        return std.GetCmnInfo(name, value) || Report9(name, value);
    case 3:
        return StdVars(sizeno, name, value) || Report3(name, value);
    case 4:
        // The name is not answered here: it only marks the start of a new size, and its value
        // still comes from the calls below.
        if (IsFrr1(name, u"SizeName")) {
            std.pict->sq = 0;
            std.pict->pr = 0;
        }
        return StdVars(sizeno, name, value) || Report4(name, value);
    case 5: {
        if (IsFrr1(name, u"SizeName")) {
            std.pict->sq = 0;
            std.pict->pr = 0;
        }
        if (StdVars(md->dp.csize, name, value))
            return true;
        QVariant v;
        if (!std.GetDetPict(*m, DetailsInComp.RecNo + 1, name, v))
            return false;
        value = v.toString();
        return true;
    }
    case 6:
        return StdVars(md->dp.csize, name, value) || Report6(name, value);
    case 7:
        return StdVars(md->dp.csize, name, value) || Report7(name, value);
    case 8:
        return StdVars(sizeno, name, value) || Report8(name, value);
    default:
        return false;
    }
}

// ---- the run ----------------------------------------------------------------------------------------------

void Tfrr1::HideEmptyNameLines(TReport &report)
{
    // No template script runs here, so the empty model-name lines are left out and the lines below move up.
    for (const auto &page : report.Pages)
        for (const auto &band : page->Bands)
            for (const auto &obj : band->Objects) {
                const QString text = obj->Text.trimmed();
                if (!obj->Visible || !(IsFrr1(text, u"[ModelName1]") || IsFrr1(text, u"[ModelName2]") ||
                                       IsFrr1(text, u"[ModelName3]")))
                    continue;
                // Only an object whose whole text is one of these names is considered; a name
                // inside a longer text keeps its line.
                const QString &value = IsFrr1(text, u"[ModelName1]")   ? md->name1
                                       : IsFrr1(text, u"[ModelName2]") ? md->name2
                                                                   : md->name3;
                if (!value.trimmed().isEmpty())
                    continue;
                obj->Visible = false;
                // Lines at tops 0, 20 and 40, each 20 high, with the second empty: the third moves
                // up to 20 and the band shrinks from 60 to 40. Objects at the same top as the
                // hidden one stay where they are.
                for (const auto &other : band->Objects)
                    if (other->Visible && other->Top > obj->Top)
                        other->Top -= obj->Height;
                band->Height = std::max(0.0, band->Height - obj->Height);
            }
}

// Fills the first cross table of the template from tab-separated lines. The first line holds the
// column heads and each later line starts with its row head: heads "", "A", "B" and a row "X",
// "1", "2" give the cells X/A = 1 and X/B = 2. A cell beyond the heads gets an empty head.
void Tfrr1::FillCrossView(TReport &report) const
{
    TReportObject *cross = nullptr;
    for (const auto &page : report.Pages)
        for (const auto &band : page->Bands)
            for (const auto &obj : band->Objects)
                if (!cross && obj->Kind == TObjectKind::Cross)
                    cross = obj.get();
    if (!cross || !stg || stg->isEmpty())
        return;
    const QStringList head = stg->front().split(u'\t');
    for (qsizetype r = 1; r < stg->size(); ++r) {
        const QStringList row = (*stg)[r].split(u'\t');
        for (qsizetype c = 1; c < row.size(); ++c)
            cross->CrossCells.push_back({row.front(), head.value(c), row[c]});
    }
}

// The sets are members of this object and the callback captures it, so it must outlive the report;
// Run keeps the report local for the length of the call.
void Tfrr1::AttachDataSets(TReport &report)
{
    for (TUserDataSet *ds : {&Sizetab, &Comps, &DetailsInComp, &SelectedSizes, &StringList, &NCPN, &frxcompnum,
                             &frxdetnum, &frxsizcount})
        report.AddDataSet(ds);
    report.OnGetValue = [this](const QString &name, QString &value) { return GetValue(name, value); };
}

bool Tfrr1::LoadTemplate(TReport &report)
{
    // Form 2 shares the template of form 9. Only the template number changes, formno itself stays
    // 2.
    const int32_t n = formno == 2 ? 9 : formno;
    const QString builtIn = BuiltInModelReport(n);
    // The built-in form is loaded first, but apart from report 10 the result comes from DetExtForm
    // or ModExtForm, called afterwards on the same report.
    if (!builtIn.isEmpty())
        report.LoadFromFile(builtIn);
    QString name;
    switch (n) {
    case 9:
        GetSpecTemplateName(name);
        break;
    case 4:
        GetPrintMetrixTemplateName(name);
        break;
    case 5:
        GetPrintDetsTemplateName(name);
        break;
    case 10:
        return !builtIn.isEmpty();
    default:
        return std.DetExtForm(report, n);
    }
    return std.ModExtForm(report, name);
}

// Finds one scale at which all real pieces, stacked one below another, fit on a single sheet with
// the text. It needs StartBitMap first, because the scale is stored in the picture's options.
bool Tfrr1::PiecesFitOneSheet(TReport &report)
{
    TDet &p = *std.pict;
    p.preprint = true;
    // A trial preparation with preprint set: if it already takes more than one page, no scale can
    // help. It also yields the used height subtracted below.
    if (report.PrepareReport() > 1) {
        ShowError(PatternMsg(QStringLiteral("cfm232")));
        return false;
    }
    float sumY = 0, maxX = 0;
    int32_t sumMpy = 0;
    for (int32_t i = 1; i <= PieceCount(); ++i) {
        if (!m->ADRealDet(i))
            continue;
        p.CalcDetParam(*m, md->dp.csize, i, false);
        // The mpy values are summed apart from the extents because they are taken off the free
        // height as they are, while yc is multiplied by the scale.
        sumMpy += p.mpy;
        sumY += p.yc;
        maxX = std::max(maxX, p.xc);
    }
    if (sumY > 0.01f && maxX > 0.01f && !report.Prepared.Pages.empty() && !report.Pages.empty()) {
        const TReportPage &page = *report.Pages.front();
        const double k = ReportUnitsPerMm;
        const double pageW = (page.WidthMm() - page.LeftMargin - page.RightMargin) * k;
        const double pageH = (page.HeightMm() - page.TopMargin - page.BottomMargin) * k;
        const double freeH = pageH - report.Prepared.UsedHeight - sumMpy;
        if (freeH <= 10) {
            ShowError(PatternMsg(QStringLiteral("cfm232")));
            return false;
        }
        // The tighter direction decides. If 700 units are free across for a widest piece of 1400,
        // and 600 down for a stack of 2000, the ratios are 0.5 and 0.3 and the scale is 0.3.
        p.bm->prp.Scale = float(std::min((pageW - p.mpx) / (maxX * k), freeH / (sumY * k)));
    }
    p.preprint = false;
    return true;
}

// FRRES stays false on each early return, so a form listed in FRIgnore, a missing model or a
// template that does not load all end as a report not made.
void Tfrr1::Run()
{
    FRRES = false;
    ReadPrintSetup();
    if (NumInTextList(formno, GetPRN().Piece.FRIgnore))
        return;
    std = TfrDetInfo();
    std.ShownOfSize = [this](int32_t size) -> const TShownPieces & { return Shown(size); };
    // The figures of an earlier run may no longer match the model, so they are dropped and
    // measured again on first use.
    shown_.reset();
    TReport report;
    report_ = &report;
    if (formno == -1) {
        std.ShowReport(report, ModelReportFile);
        FRRES = false;
        return;
    }
    // Form 10 prints only the grid handed in, so it alone may run without a model, size table or
    // selection.
    if (formno < 1 || formno > 10 || (formno != 10 && (!m || !md || !sz || !idp)))
        return;
    if (!LoadTemplate(report))
        return;
    std.CurrentForm = &report;
    if (formno == 10) {
        FillCrossView(report);
        report.ShowReport();
        FRRES = true;
        return;
    }
    AttachDataSets(report);
    HideEmptyNameLines(report);
    pict_ = std::make_unique<TDet>();
    std.pict = pict_.get();
    // The counts must stand before the report is shown. SelectedSizes, frxsizcount and frxdetnum
    // set their own in OnFirst, and the checks change that of StringList as they run.
    Sizetab.RecordCount = sz->nsizes;
    Comps.RecordCount = CompCount();
    frxcompnum.RecordCount = CompCount();
    DetailsInComp.RecordCount = PieceCount();
    NCPN.RecordCount = 250;
    StringList.RecordCount = 1;
    sizeno = md->dp.csize;
    err = false;
    if (formno == 8) {
        modelnamer namer = md->dp.cm;
        TList list;
        list.LoadList(CpnListFileName(namer, md->cpnlistx), true);
        lst0 = list;
    }
    if (formno == 5) {
        // The picture must exist before the one-sheet test, which writes the common scale into it.
        pict_->StartBitMap(GetPRN().Piece);
        if (GetPRN().Piece.onelist && !PiecesFitOneSheet(report)) {
            pict_.reset();
            return;
        }
        report.FileName = md->dp.cm.name.trimmed();
    }
    if (FiguresOfPieces()) {
        const QStringList leftOut = m->ADLeftOutTexts();
        if (!leftOut.isEmpty())
            ShowWarning(leftOut.join(u'\n'));
    }
    report.ShowReport();
    FRRES = formno == 10 || std.intresult;
    lst0.clear();
    std.pict = nullptr;
    pict_.reset();
    report_ = nullptr;
}

// Returns true only when the run reports success; a model without cm gives false at once. The
// model, sizes and grid are borrowed for the call, and grid may be null, in which case form 10
// shows its table without added cells.
bool RunModelReport(int32_t formno, TMemMod &model, dlgprocessor &sizes, const QStringList *grid,
                    const QString &file)
{
    if (!model.cm)
        return false;
    Tfrr1 form;
    form.formno = formno;
    form.m = &model;
    form.md = &model.cm->md;
    form.sz = &model.cm->md.sz;
    form.idp = &sizes;
    form.stg = grid;
    ModelReportFile = file;
    form.Run();
    return form.FRRES;
}
