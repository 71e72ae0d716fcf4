/*
 * Turns a decoded cutter program into pieces of a temporary model, and loads packed model archives
 * into the open one. The converter walks the command words once: N closes the piece being gathered
 * and starts the next, X adds contour points, D adds inner points, and FinishPiece tidies both
 * lists before StorePiece saves them. ImportISOFile then loads those pieces and adds them to the
 * open model. The global TempWinPrefix decides which temporary model the calls work on, so it has
 * to be switched around each load. Packed models are read into a separate model first and copied
 * over only after that succeeds.
 */
#include "im_iso.h"

#include "d_Common.h"
#include "d_archive.h"
#include "d_capacity.h"
#include "d_detfiles.h"
#include "d_detmeas.h"
#include "d_grade.h"
#include "d_memmod.h"
#include "d_modsel.h"
#include "d_msg.h"
#include "d_newdet.h"
#include "d_syst.h"

#include <QDir>
#include <QFileInfo>

#include <bit>
#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Millimetres per program unit: a thousandth of an inch unless G71 or G70 says otherwise. The values are the
// ones the cutting tables' own software writes, not the nearest floats to 0.254 and 0.0254.
const float IsoDefaultFactor = std::bit_cast<float>(0x3E820C5Bu);
// With G71 in force a coordinate word of 1000 becomes 100 mm.
constexpr float IsoMetricFactor = 0.1f;
const float IsoInchFactor = std::bit_cast<float>(0x3CD013C4u);

// Codes kept in a contour point's r while a piece is gathered; the clean-up steps compare r with
// them to tell cuts from notch strokes.
constexpr int32_t IsoNormalCut = 15;
constexpr int32_t IsoNotchStroke = 19;

// Bit numbers, not masks, for the t field of a point.
constexpr int32_t BitSectionEnd = 1;
constexpr int32_t BitNotch = 2;
constexpr int32_t BitLineEndIso = 11;
constexpr int32_t BitCutIso = 13;

const QString TempIsoPrefix = u"TEMPISO"_s;
const QString TempWinPrefixDefault = u"TEMPWIN"_s;

// The tolerance applies to each axis on its own, in the scaled units that Point returns.
bool IsoSame(const detpoint &a, const detpoint &b)
{
    return std::fabs(a.x - b.x) <= 0.001f && std::fabs(a.y - b.y) <= 0.001f;
}

void SetBits(detpoint &p, std::initializer_list<int32_t> bits)
{
    for (int32_t b : bits)
        SetBitW(p.t, b);
}

// The prefix goes back to the viewer's on every way out of an ISO import.
struct TTempPrefixGuard {
    // Restores the fixed default and not the value found on entry.
    ~TTempPrefixGuard() { TempWinPrefix = TempWinPrefixDefault; }
};

// Point lists used from 1, as the piece tables are.
using IsoPoints = std::vector<detpoint>;

// Gathers one piece at a time. Both point lists carry a dummy at index 0, so size() - 1 is the
// number of points, size() is the next index, and a list of size 1 is empty.
class TISOConverter
{
public:
    explicit TISOConverter(ModelRec &md) : md_(md), det_(std::make_unique<DetRec>()) {}

    bool Run(const isoprog &prog);

private:
    void Append(IsoPoints &buf, const detpoint &p)
    {
        // A piece past the table's slots is not kept: it is stored empty and becomes a placeholder.
        if (int32_t(buf.size()) > DetPointSlots)
            overflow_ = true;
        else
            buf.push_back(p);
    }
    detpoint Point(const isocmd &c) const
    {
        detpoint p;
        ClearDetPoint(p);
        p.x = float(c.x) * factor_;
        p.y = float(c.y) * factor_;
        return p;
    }
    void AddLabel(const QString &word);
    void FinishPiece();
    IsoPoints CleanContour() const;
    void LeadIn(IsoPoints &c);
    static void FoldTail(IsoPoints &c);
    void StorePiece();

    ModelRec &md_;
    std::unique_ptr<DetRec> det_;
    IsoPoints contour_{detpoint{}};
    IsoPoints inner_{detpoint{}};
    QString names_;
    // The scale and the cut code carry over from piece to piece; FinishPiece does not reset them.
    float factor_ = IsoDefaultFactor;
    int32_t mcode_ = IsoNormalCut;
    bool collecting_ = false;
    bool overflow_ = false;
};

// Takes the text between the first two asterisks, or all that follows the first when there is no
// second; a word without one is ignored. "X*FRONT*2" gives FRONT, and a later "*LEFT*" in the same
// piece makes it "FRONT / LEFT".
void TISOConverter::AddLabel(const QString &word)
{
    const qsizetype first = word.indexOf(u'*');
    if (first < 0)
        return;
    const qsizetype second = word.indexOf(u'*', first + 1);
    const QString name = word.mid(first + 1, second < 0 ? -1 : second - first - 1);
    names_ += (names_.isEmpty() ? QString() : u" / "_s) + name;
}

bool TISOConverter::Run(const isoprog &prog)
{
    for (int32_t i = 1; i <= prog.ncmd; ++i) {
        const isocmd &c = prog.cmd[i];
        switch (c.com.unicode()) {
        case u'G':
            if (c.t == 71)
                factor_ = IsoMetricFactor;
            else if (c.t == 70)
                factor_ = IsoInchFactor;
            break;
        case u'L':
            AddLabel(c.s);
            break;
        case u'M':
            mcode_ = c.t;
            break;
        case u'N':
            // The previous piece has to be stored before the count goes up, because StorePiece
            // uses md_.ndet as its number. This also clears the labels, so a piece's L words count
            // only after its own N.
            FinishPiece();
            if (md_.ndet >= MaxModelPieces) {
                ShowError(SubstInt(SysMsg(u"cm037"_s), MaxModelPieces));
                return false;
            }
            ++md_.ndet;
            collecting_ = true;
            break;
        case u'P':
            // Coordinates after this word are ignored until the next N.
            if (c.t == 4)
                collecting_ = false;
            break;
        case u'X':
            if (collecting_) {
                // A code on the coordinate word replaces the current one and stays in force for
                // the points that follow.
                if (c.t != 0)
                    mcode_ = c.t;
                detpoint p = Point(c);
                p.r = int16_t(mcode_);
                p.v = int16_t(contour_.size());
                Append(contour_, p);
            }
            break;
        case u'D':
            if (collecting_) {
                detpoint p = Point(c);
                SetBits(p, {BitSectionEnd, BitLineEndIso, BitCutIso});
                Append(inner_, p);
                // The move that brought the tool to this inner point is no corner of the outline.
                if (contour_.size() > 1 && IsoSame(contour_.back(), p))
                    contour_.pop_back();
            }
            break;
        default:
            break;
        }
    }
    FinishPiece();
    return true;
}

// Handles a cut that enters from outside: the first point that coincides with the last one is the
// real start, and everything before it becomes inner cut points. With 8 points and point 3 equal
// to point 8, points 1 and 2 go to inner_ and old points 3 to 8 become 1 to 6. A match at point 1
// is an ordinary closed contour. The bound n - 3 keeps at least four points.
void TISOConverter::LeadIn(IsoPoints &c)
{
    const int32_t n = int32_t(c.size()) - 1;
    int32_t b = 0;
    for (int32_t i = 1; i <= n - 3 && b == 0; ++i)
        if (IsoSame(c[i], c[n]))
            b = i;
    if (b <= 1)
        return;
    for (int32_t i = 1; i < b; ++i) {
        detpoint q = c[i];
        SetBitW(q.t, BitCutIso);
        // A normal cut starting here ends the cut line of the point before it.
        if (q.r == IsoNormalCut && inner_.size() > 1)
            SetBits(inner_.back(), {BitSectionEnd, BitLineEndIso});
        Append(inner_, q);
    }
    c.erase(c.begin() + 1, c.begin() + b);
}

// Handles a contour that returns to its start by a normal cut and then runs on. The closing point
// and the first tail point are dropped, and the rest of the tail is appended in reverse. With 8
// points, closing at 5, and points 6 and 8 apart, the result is 1, 2, 3, 4, 8, 7. A notch on
// either dropped point moves to point 1.
void TISOConverter::FoldTail(IsoPoints &c)
{
    const int32_t n = int32_t(c.size()) - 1;
    int32_t d = 0;
    for (int32_t i = 3; i <= n - 1 && d == 0; ++i)
        if (IsoSame(c[i], c[1]) && c[i].r == IsoNormalCut)
            d = i;
    if (d == 0)
        return;
    IsoPoints tail(c.begin() + d + 1, c.end());
    if (tail.size() > 1 && IsoSame(tail.back(), tail.front()))
        tail.pop_back();
    if (TestBitW(c[d].t, BitNotch) || TestBitW(tail.front().t, BitNotch))
        SetBits(c[1], {BitSectionEnd, BitNotch});
    c.resize(d);
    for (int32_t k = int32_t(tail.size()) - 1; k >= 1; --k)
        c.push_back(tail[k]);
}

IsoPoints TISOConverter::CleanContour() const
{
    // Notch strokes: the stroke's two points leave a notch on the point before them.
    IsoPoints c{detpoint{}};
    for (size_t i = 1; i < contour_.size(); ++i) {
        // A stroke that opens the contour has no point to mark, so its points stay as ordinary
        // ones; hence the result always has a first point when contour_ has one. Here the extra
        // increment skips the stroke's second point.
        if (contour_[i].r == IsoNotchStroke && c.size() > 1) {
            SetBits(c.back(), {BitSectionEnd, BitNotch});
            ++i;
            continue;
        }
        c.push_back(contour_[i]);
        c.back().v = int16_t(c.size() - 1);
    }
    return c;
}

void TISOConverter::FinishPiece()
{
    if (contour_.size() > 1) {
        IsoPoints c = CleanContour();
        LeadIn(c);
        FoldTail(c);
        IsoPoints kept{detpoint{}, c[1]};
        for (size_t i = 2; i < c.size(); ++i) {
            // Neighbouring points that coincide merge into the earlier one, which must inherit the
            // notch or it would be lost.
            if (IsoSame(c[i], kept.back())) {
                if (TestBitW(c[i].t, BitNotch))
                    SetBits(kept.back(), {BitSectionEnd, BitNotch});
                continue;
            }
            kept.push_back(c[i]);
            kept.back().v = int16_t(kept.size() - 1);
        }
        contour_ = std::move(kept);
        StorePiece();
    }
    // Done even when nothing was stored, so labels and inner points of a piece without a contour
    // do not reach the next one.
    names_.clear();
    contour_.assign(1, detpoint{});
    inner_.assign(1, detpoint{});
    overflow_ = false;
}

void TISOConverter::StorePiece()
{
    DetRec &d = *det_;
    ClearDet(d);
    const int32_t n = int32_t(contour_.size()) - 1;
    // The table keeps a slot for the closing point.
    if (n >= DetPointSlots)
        overflow_ = true;
    if (!overflow_) {
        for (int32_t i = 1; i <= n; ++i)
            d.p[i] = contour_[i];
        d.npoint = uint16_t(n);
        d.allpoint = uint16_t(n);
        CloseDetContour(d);
        // A cut that ran around before reaching the piece's start: the run-in becomes inner cut points.
        const int32_t count = d.npoint;
        const detpoint last = d.p[count];
        // Without a break the last match wins, and a match within three points of the end does not
        // count. With count 12 and a at 4, points 1 to 3 go to inner_, points 4 to 12 move down to
        // 1 to 9, and npoint becomes 9.
        int32_t a = 0;
        for (int32_t i = 2; i <= count - 1; ++i)
            if (IsoSame(d.p[i], last) && count - i > 3)
                a = i;
        if (a > 0) {
            for (int32_t i = 1; i < a; ++i) {
                detpoint q = d.p[i];
                SetBitW(q.t, BitCutIso);
                Append(inner_, q);
            }
            for (int32_t i = a; i <= count; ++i) {
                d.p[i - a + 1] = d.p[i];
                ClearBitW(d.p[i - a + 1].t, BitLineEndIso);
            }
            d.npoint = uint16_t(count - a + 1);
        }
        const int32_t total = d.npoint + int32_t(inner_.size()) - 1;
        // The run-in above may itself have overflowed inner_, so the flag is tested again along
        // with the total.
        if (total > MaxDetPoints || overflow_) {
            overflow_ = true;
        } else {
            for (size_t i = 1; i < inner_.size(); ++i)
                d.p[d.npoint + int32_t(i)] = inner_[i];
            d.inrpoint = uint16_t(inner_.size() - 1);
            d.allpoint = uint16_t(total);
        }
    }
    const int32_t num = md_.ndet;
    const QString name = names_.isEmpty() ? QString::number(num) : names_;
    // Pieces are numbered from 1 but the model's table starts at 0. The name is entered even for a
    // piece that overflowed.
    if (num >= 1 && num <= MaxModelPieces)
        md_.d[num - 1].detname = name;
    if (overflow_) {
        // Stored nowhere: loading the piece gives an empty one, which the model shows as its placeholder.
        ShowError(SubstInt(SysMsg(u"cm033"_s), num) + u" -> "_s + SubstInt(SysMsg(u"cm039"_s), MaxDetPoints));
        return;
    }
    // Must come after the contour has its final order, since it supplies the indices of the
    // extreme points whose midpoint is taken below.
    CalcDetBounds(d);
    d.markercenter.x = (d.p[d.nxi].x + d.p[d.nxa].x) / 2;
    d.markercenter.y = (d.p[d.nyi].y + d.p[d.nya].y) / 2;
    d.inf.detname = name;
    SaveDetOfModel(d, md_, md_.dp.cm, num);
}

} // namespace

bool ConvertISOProgram(const isoprog &prog, const QString &fname, ModelRec &md)
{
    // Set before the temporary model is created and left set on return; ImportISOFile's guard puts
    // it back.
    TempWinPrefix = TempIsoPrefix;
    if (!CreateTempModel(md, NameNoExt(fname)))
        return false;
    TISOConverter conv(md);
    if (!conv.Run(prog))
        return false;
    for (int32_t n = 1; n <= md.ndet; ++n)
        md.dp.usedet[n] = true;
    SaveModelRec(md);
    SaveModelSelection(md.dp);
    return true;
}

bool ImportISOFile(TMemMod &m, const QString &fname)
{
    TTempPrefixGuard restore;
    auto prog = std::make_unique<isoprog>();
    // A program the reader refused is not converted, even when words were read before the fault.
    if (!ReadISOProgram(fname, *prog))
        return false;
    auto md = std::make_unique<ModelRec>();
    if (!ConvertISOProgram(*prog, fname, *md))
        return false;
    // Checked before the first piece is added, so a refusal leaves the open model untouched.
    if (m.cm->md.ndet + md->ndet > MaxModelPieces) {
        ShowError(SubstInt(SysMsg(u"cm037"_s), MaxModelPieces));
        return false;
    }
    auto d = std::make_unique<DetRec>();
    for (int32_t n = 1; n <= md->ndet; ++n) {
        // The piece is read from the ISO model, but adding it has to work under the viewer's own
        // prefix, so the prefix changes twice per piece.
        TempWinPrefix = TempIsoPrefix;
        LoadDetOfSize(*md, md->dp.cm, md->sz.basesize, n, *d);
        TempWinPrefix = TempWinPrefixDefault;
        m.ADAddDet(*d, d->markercenter.x, d->markercenter.y);
    }
    return true;
}

QString PackedModelFolder()
{
    return WorkDir + u"tempzip.$"_s;
}

int32_t ImportPackedModel(TMemMod &m, const QString &fname, bool copytotemp)
{
    const QString folder = PackedModelFolder();
    DeleteFolder(folder);
    QDir().mkpath(folder);
    if (UnpackModelArchive(nullptr, fname, folder) <= 0) {
        // Whatever a failed unpack left behind is no model.
        DeleteFolder(folder);
        QDir().mkpath(folder);
        return 0;
    }
    // Copied before the renaming below, so the copies keep the names they had in the archive.
    if (copytotemp)
        CopyFolderFiles(folder, TempModelFolder());
    const QString archiveName = NameNoExt(fname);
    const QDir dir(folder);
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files)) {
        // Only files named after the archive are renamed, whatever their case: from an archive
        // SHIRT, shirt.abc becomes tempzip.abc, the name under which the model is opened below.
        if (f.completeBaseName().compare(archiveName, Qt::CaseInsensitive) != 0 ||
            f.suffix().toUpper() == u"PTN"_s)
            continue;
        RenameReplacing(f.filePath(), dir.filePath(u"tempzip."_s + f.suffix()));
    }
    dlgprocessor dp;
    InitDlgProcessor(dp);
    dp.cm.cpath = WorkDir;
    dp.cm.name = u"tempzip"_s;
    dp.cm.tempmodel = false;
    const modelnamer before = dp.cm;
    // Read into a model of its own: an archive whose model cannot be read leaves the open model as it was.
    auto read = std::make_unique<ModXY>();
    auto opened = std::make_unique<TMemMod>(read.get());
    if (!OpenModelInMemMod(dp, *opened, *read))
        return 0;
    // The assignment overwrites the whole model, including this page pointer, which belongs to the
    // open window and has to survive.
    QObject *const page = m.cm->tix;
    *m.cm = *read;
    m.cm->tix = page;
    m.p = opened->p;
    m.str = opened->str;
    m.tmpmodel = opened->tmpmodel;
    // The location goes back to what was set before opening; only the name changes, to the
    // archive's, cut to the permitted length.
    m.cm->md.dp.cm = before;
    m.cm->md.dp.cm.name = archiveName.left(MaxModelNameLength);
    return 1;
}
