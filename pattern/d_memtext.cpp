// The whole open model as one text: the model selection, the model header and every piece placed, with its
// position; the model copy kept beside a technology and the model snapshots on disk.
#include "d_memmod.h"

#include "d_Common.h"
#include "d_datatext.h"
#include "d_detfile.h"
#include "d_detmeas.h"
#include "d_modsel.h"
#include "d_msg.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QDir>

#include <memory>

namespace
{

constexpr int32_t TextVersion = 371;
// Files before this format keep the rule buffers after each piece, and from RulesOutsidePri on the pri and
// pro buffers too.
constexpr int32_t RulesInsidePiece = 129;
constexpr int32_t RulesOutsidePri = 100;

QString WholeModelFileName(const QString &path, const QString &fn)
{
    return path.isEmpty() ? fn : QDir(LocalPath(path)).filePath(fn);
}

} // namespace

void TMemMod::SaveModelInFile(TDataTextWriter &text)
{
    if (!cm)
        return;
    ModelRec &md = cm->md;
    const int32_t n = PieceCount();
    text.I(n, 5);
    text.I(TextVersion, 5);
    text.Ln();
    WriteDlgProcessor(text, md.dp);
    for (int32_t i = 1; i <= n; ++i) {
        md.d[size_t(i - 1)].xp = p[size_t(i)].ADXP;
        md.d[size_t(i - 1)].yp = p[size_t(i)].ADYP;
    }
    WriteModelTextOfRec(text, md);
    auto d = std::make_unique<DetRec>();
    for (int32_t i = 1; i <= n; ++i) {
        const detpos &pos = p[size_t(i)];
        text.F(pos.ADXP, 12, 5);
        text.F(pos.ADYP, 12, 5);
        text.F(pos.ADAng, 12, 5);
        text.F(pos.ADMAng, 12, 5);
        text.I(pos.ShowT, 7);
        text.Ln();
        ADGetBaseDet(*d, i);
        // Inscriptions are kept as their templates.
        for (int32_t k = 1; k <= std::min<int32_t>(d->nmark, DetMarkSlots); ++k)
            d->mark[size_t(k)].name = d->mark[size_t(k)].savename;
        WriteDetToText(text, *d);
    }
}

bool TMemMod::SaveModelOnDisk(const QString &path, const QString &fn)
{
    if (!cm)
        return false;
    const screenmodel kept = p;
    for (int32_t i = 1; i <= PieceCount(); ++i) {
        ClearBitW(p[size_t(i)].ShowT, atrHidden);
        SetBitW(p[size_t(i)].ShowT, atrOnScreen);
        ClearBitW(p[size_t(i)].ShowT, atrSelected);
    }
    TDataTextWriter text;
    SaveModelInFile(text);
    p = kept;
    const QString name = WholeModelFileName(path, fn);
    if (!SafeSave(DataFileTarget(name), text.bytes)) {
        ShowWriteError(name);
        return false;
    }
    return true;
}

bool TMemMod::LoadModelFromFile(TDataTextReader &text, bool tmp)
{
    if (!cm)
        return false;
    ModelRec &md = cm->md;
    cm->unread.clear();
    text.Real();
    const int32_t version = NormalizeDataVersion(text.Int());
    text.Readln();
    auto table = std::make_unique<CompPieceTable>();
    if (!text.Ok() || !ReadDlgProcessor(text, md.dp) || !ReadModelText(text, md, *table)) {
        InitModelRec(md, tmp);
        return false;
    }
    auto d = std::make_unique<DetRec>();
    for (int32_t i = 1; i <= PieceCount(); ++i) {
        detpos &pos = p[size_t(i)];
        pos.ADXP = text.Single();
        pos.ADYP = text.Single();
        pos.ADAng = text.Single();
        pos.ADMAng = text.Single();
        pos.ShowT = uint16_t(text.Int());
        text.Readln();
        int32_t pieceVersion = 0;
        bool ok = text.Ok() && ReadDetFromText(text, *d, pieceVersion);
        if (ok && version < RulesInsidePiece) {
            ok = ReadRuleSet(text, d->r.r);
            if (ok && version >= RulesOutsidePri)
                ok = ReadRuleSet(text, d->r.pri) && ReadRuleSet(text, d->r.pro);
        }
        if (!ok) {
            InitModelRec(md, tmp);
            return false;
        }
        for (int32_t k = 1; k <= std::min<int32_t>(d->nmark, DetMarkSlots); ++k)
            d->mark[size_t(k)].savename = d->mark[size_t(k)].name;
        FormDetInf(*d, md.sz.basesize, i, md);
        // The file already holds each clone's own shape: the piece is stored as written, its placement
        // baked in, and its position keeps it where it lay, at the middle of its box.
        float xi, xa, yi, ya;
        DetExtent(*d, xi, xa, yi, ya);
        ADHold1Det(*d, i);
        pos.ADXP = (xi + xa) / 2;
        pos.ADYP = (yi + ya) / 2;
        md.d[size_t(i - 1)].xp = pos.ADXP;
        md.d[size_t(i - 1)].yp = pos.ADYP;
    }
    cm->x0pnt = 0;
    cm->y0Pnt = 0;
    md.dp.csize = md.sz.basesize;
    for (int32_t i = 1; i <= PieceCount(); ++i) {
        ClearBitW(p[size_t(i)].ShowT, atrHidden);
        SetBitW(p[size_t(i)].ShowT, atrOnScreen);
        ClearBitW(p[size_t(i)].ShowT, atrSelected);
    }
    return true;
}

bool TMemMod::LoadModelFromDisk(ModXY &c, const QString &path, const QString &fn, bool tmp)
{
    cm = &c;
    InitModelRec(c.md, tmp);
    ADInitShow0(false);
    c.wsew = true;
    TDataTextReader text;
    if (!text.Open(WholeModelFileName(path, fn)))
        return false;
    return LoadModelFromFile(text, tmp);
}
