/*
 * Moves pieces between memory and text files: the piece files of a model and one exchange file in
 * the work folder. Loading a model piece reads its file, takes the header from the model, then
 * fetches the description and rules from files of their own unless the piece brought them along.
 * Saving writes a tidied copy of the points. The exchange file needs its calls in order: create it
 * with the count, append the pieces, then open it and read them one after another from the same
 * reader.
 */
#include "d_detfiles.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_datatext.h"
#include "d_detfile.h"
#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_grade.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_syst.h"
#include "p_safesave.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// Contour sections longer than this are split, so that no section outgrows the editors' lists.
constexpr int32_t LongestContourSection = 44;
// Files older than this keep rule letters on their points instead of rules of their own.
constexpr int32_t RuleLettersBefore = 206;

void SetContourSectionBreaks(DetRec &d)
{
    int32_t a = 1;
    for (int32_t i = 1; i <= std::min<int32_t>(d.npoint, DetPointSlots); ++i) {
        // An existing section end restarts the count, so only long stretches get extra breaks. An
        // unmarked contour of 100 points is split at 45 and 89, since 45 - 1 and 89 - 45 both
        // reach 44.
        if (TestBitW(d.p[i].t, ptSectionEnd) || i - a >= LongestContourSection) {
            SetBitW(d.p[i].t, ptSectionEnd);
            a = i;
        }
    }
}

} // namespace

bool ReadDetFile(DetRec &d, const QString &name, int32_t &version)
{
    ClearDet(d);
    version = 0;
    TDataTextReader text;
    if (!text.Open(name)) {
        // A missing piece file is no error here; anything else standing in its place is named as a damaged
        // piece is, with why it cannot be read.
        QString reason;
        if (Unopenable(name, reason))
            ShowUnreadFile(name);
        return false;
    }
    if (!ReadDetFromText(text, d, version)) {
        ShowReadError(name);
        return false;
    }
    CloseDetContour(d);
    SetContourSectionBreaks(d);
    return true;
}

bool WriteDetFile(DetRec &d, const QString &name)
{
    if (d.npoint <= 2) {
        QFile::remove(DataFileTarget(name));
        return true;
    }
    // The area is stored in d before the copy is made, so the file and the piece in memory carry
    // the same value.
    d.sqre = std::fabs(SignedArea(d.p, std::min<int32_t>(d.npoint, DetPointSlots)));
    auto copy = std::make_unique<DetRec>(d);
    SnapInnerLineEnds(*copy);
    CloseDetContour(*copy);
    NormalizeDetPoints(*copy);
    TDataTextWriter text;
    WriteDetToText(text, *copy);
    if (!SafeSave(DataFileTarget(name), text.bytes)) {
        ShowWriteError(name);
        return false;
    }
    return true;
}

void ReadDetDescrFile(DetDescr &descr, modelnamer &namer, int32_t n)
{
    // Emptied before any early return, so a piece without a description file ends up with an empty
    // description and not with that of the piece loaded before.
    descr.NCPN = 0;
    descr.NSew = 0;
    descr.cver = 0;
    for (int32_t k = 1; k <= DetDescrSlots; ++k) {
        descr.CPN[k][0] = 0;
        descr.SewL[k].sewtype = 0;
    }
    if (n <= 0)
        return;
    const QString name = DetDescrFileName(namer, n);
    TDataTextReader text;
    if (name.isEmpty() || !text.Open(name))
        return;
    if (!ReadDetDescr(text, descr))
        ShowReadError(name);
}

void FillDetHeader(DetRec &d, int32_t s, int32_t n, const ModelRec &model, const modelnamer &namer)
{
    if (n >= 1 && n <= ModelPieceSlots)
        d.inf = model.d[n - 1];
    d.model = namer;
    d.det = n;
    d.size = s;
    const SizeRec &sz = model.sz;
    // Only the lookup of names uses the clamped size: for s = 0 the names are those of size 1,
    // while d.size keeps the 0.
    const int32_t c = std::clamp(s, 1, 450);
    d.sizename = GetSizeDefName(sz, c);
    const int32_t g = sz.ngr0;
    SizeGroupNames(sz, c, d.size1, d.size2);
    d.stname = sz.stname;
    d.r.ngr0 = uint16_t(g);
    d.r.bsize = sz.basesize;
    d.r.mxsize = sz.nsizes;
    d.modname1 = model.name;
    d.modname2 = model.name1;
    d.modname3 = model.name2;
    d.modname4 = model.name3;
}

bool ReadModelDet(DetRec &d, ModelRec &model, modelnamer &namer, int32_t s, int32_t n)
{
    const QString name = GetDetFileName(model, namer, s, n);
    int32_t version = 0;
    const bool read = !name.isEmpty() && ReadDetFile(d, name, version);
    d.filename = name;
    // A piece that was not read has no flags to give: the model's header keeps its own.
    if (read && n >= 1 && n <= ModelPieceSlots)
        model.d[n - 1].wrd0 = d.inf.wrd0;
    FillDetHeader(d, s, n, model, namer);
    if (read) {
        if (version < RuleLettersBefore)
            ResolveRuleLetters(d);
        if (!d.descrinbuf)
            ReadDetDescrFile(d.dscr, namer, n);
        d.dscr.cpnlist = CpnListFileName(namer, model.cpnlistx);
        // Rules carried in the piece file take precedence over the separate files. The result of
        // LoadDetRuleFile is ignored, so a bad rule file neither shows a box here nor makes the
        // piece count as unread.
        if (!d.rulesinbuf) {
            ReadDetRuleBufFile(d.r, namer, n);
            LoadDetRuleFile(d.r.r, namer, n, false);
        }
    }
    return read;
}

bool SaveDetOfModel(DetRec &d, ModelRec &model, modelnamer &namer, int32_t n)
{
    if (n < 1) {
        ShowFatal(QStringLiteral("Err det num !!!"));
        return false;
    }
    // The component number is limited to the model's list before it is used as an index: with ncmp
    // = 3, a piece that says 7 is saved as component 3 under that name.
    d.inf.cmpnum = uint8_t(std::clamp<int32_t>(d.inf.cmpnum, 0, model.ncmp));
    d.inf.cmpname = model.cmp[d.inf.cmpnum].name;
    return WriteDetFile(d, GetDetFileName(model, namer, model.sz.basesize, n));
}

// ---- exchange file ------------------------------------------------------------------------------------

QString GetExportDetFileName()
{
    return QDir(WorkDir).filePath(QStringLiteral("exprtdet.dat"));
}

bool CreateExportDetFile(int32_t count, int32_t lead)
{
    TDataTextWriter text;
    // OpenExportDetFile reads these fields back in the same order: count, version, lead. Appending
    // does not touch the count, so it has to be the final number of pieces from the start.
    text.I(count, 5);
    text.I(ModelDataVersion, 5);
    text.I(lead, 5);
    text.Ln();
    return SafeSave(DataFileTarget(GetExportDetFileName()), text.bytes);
}

bool AppendExportDet(DetRec &d)
{
    // The file is written whole again, so that a failed append leaves the pieces already there.
    const QString name = DataFileTarget(GetExportDetFileName());
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TDataTextWriter text;
    text.bytes = file.readAll();
    file.close();
    WriteDetToText(text, d);
    return SafeSave(name, text.bytes);
}

bool OpenExportDetFile(TDataTextReader &text, int32_t &count, int32_t &lead, int32_t &version)
{
    count = 0;
    lead = 0;
    version = 0;
    if (!text.Open(GetExportDetFileName()))
        return false;
    count = text.Int();
    version = NormalizeDataVersion(text.Int());
    // Headers up to version 196 have no lead field; lead then stays 0. The version has to be
    // normalized before this comparison.
    if (version > 196)
        lead = text.Int();
    // Leaves the reader at the line after the header, where the first ReadExportDet call starts.
    text.Readln();
    return text.Ok() && count >= 0 && count <= MaxExportDets;
}

bool ReadExportDet(TDataTextReader &text, DetRec &d, int32_t &version)
{
    return ReadDetFromText(text, d, version);
}
