#include "d_modsel.h"

#include "d_Common.h"
#include "d_datatext.h"
#include "d_model.h"
#include "d_regini.h"
#include "d_unicod.h"

namespace
{

int32_t Bit(bool b)
{
    return b ? 1 : 0;
}

// Stored as 0 for a model that lies in a base.
int32_t NotInBase(bool stpath)
{
    return stpath ? 0 : 1;
}

} // namespace

void SetModelBase(dlgprocessor &dp, int32_t i)
{
    modelnamer &cm = dp.cm;
    cm.bpath = int16_t(i);
    if (i < 0) {
        cm.stpath = false;
    } else {
        cm.cpath = PartsFolder(i);
        cm.pathid = i == 0 || !RegIni
                        ? QStringLiteral("KORVANTI_BASE_PATH")
                        : RegIni->ReadString(QStringLiteral("Parts"), QStringLiteral("P%1").arg(i), QString())
                              .trimmed()
                              .toUpper();
        cm.stpath = true;
    }
    MakeModelFolder(cm);
}

void WriteModelNamer(TDataTextWriter &text, const modelnamer &namer, bool unicode)
{
    text.I(ModelDataVersion);
    text.I(Bit(unicode), 3);
    text.Ch(' ');
    text.Raw(EncodeDataStr(namer.modelname, unicode));
    text.Ln();
    text.Raw(EncodeDataStr(namer.name, unicode));
    text.Ln();
    text.Raw(EncodeDataStr(namer.cpath, unicode));
    text.Ln();
    text.I(namer.bpath);
    text.I(NotInBase(namer.stpath), 3);
    text.I(namer.baseszx, 6);
    text.Ch(' ');
    text.Raw(EncodeDataStr(namer.csname, unicode));
    text.Ln();
    text.Raw(EncodeDataStr(namer.pathid, unicode));
    text.Ln();
}

bool ReadModelNamer(TDataTextReader &text, modelnamer &namer)
{
    const int32_t w = NormalizeDataVersion(text.Int());
    bool u = false;
    if (w >= 349)
        u = text.Int() != 0;
    namer.modelname = DecodeDataStr(text.Line(), u);
    namer.name = DecodeDataStr(text.Line(), u);
    namer.cpath = DecodeDataStr(text.Line(), u);
    namer.bpath = int16_t(text.Int());
    namer.stpath = text.Int() == 0;
    namer.csname.clear();
    if (w >= 262) {
        namer.baseszx = text.Int();
        namer.csname = DecodeDataStr(text.Rest(), u);
    }
    text.Readln();
    namer.pathid = DecodeDataStr(text.Line(), u);
    return text.Ok();
}

void WriteDlgProcessor(TDataTextWriter &text, dlgprocessor &dp)
{
    const bool u = UnicodeModels;
    modelnamer &cm = dp.cm;
    text.Raw(EncodeDataStr(cm.name, u));
    text.Ln();
    text.I(dp.csize, 5);
    text.I(dp.cloun, 5);
    text.Ch(' ');
    text.Raw(EncodeDataStr(cm.cpath, u));
    text.Ln();
    if (dp.csize == 0)
        dp.csize = 1;
    text.I(Bit(dp.xf2), 3);
    text.I(ModelDataVersion, 5);
    text.I(NotInBase(cm.stpath), 3);
    text.I(dp.ndet, 5);
    text.I(Bit(dp.xf1), 3);
    text.Ln();
    text.I(dp.ccomp, 5);
    text.I(Bit(u), 3);
    text.I(Bit(cm.picture), 3);
    text.I(Bit(dp.sort), 3);
    text.I(Bit(dp.cardnum), 3);
    text.I(Bit(dp.artx), 3);
    text.I(dp.swtch, 4);
    text.I(Bit(dp.sortup), 3);
    text.Ln();
    text.I(cm.bpath, 5);
    text.Ch(' ');
    text.Raw(EncodeDataStr(cm.pathid, u));
    text.Ln();
    const int32_t maxsize = MinI(dp.maxsize, int32_t(dp.usesize.size()) - 1);
    const int32_t nlo = MinI(dp.nlo, int32_t(dp.uselo.size()) - 1);
    text.I(dp.minsize, 5);
    text.I(dp.basesize, 5);
    text.I(maxsize, 5);
    text.I(nlo, 5);
    text.I(dp.nsizes, 5);
    text.I(dp.ngr0, 5);
    text.Ln();
    WriteModelNamer(text, cm, u);
    for (int32_t i = 1; i <= maxsize; ++i)
        text.I(Bit(dp.usesize[i]), 2);
    text.Ln();
    for (int32_t i = 1; i <= nlo; ++i)
        text.I(Bit(dp.uselo[i]), 2);
    text.Ln();
}

namespace
{

bool ReadDlgProcessorText(TDataTextReader &text, dlgprocessor &dp)
{
    modelnamer &cm = dp.cm;
    const QByteArray rawName = text.Line();
    dp.csize = uint16_t(text.Int());
    dp.cloun = uint16_t(text.Int());
    const QByteArray rawPath = text.Rest().trimmed();
    text.Readln();
    if (dp.csize == 0)
        dp.csize = 1;
    dp.xf2 = text.Int() > 0;
    const int32_t v = NormalizeDataVersion(text.Int());
    cm.stpath = true;
    if (!text.SeekEoln())
        cm.stpath = text.Int() == 0;
    if (v >= 208)
        dp.ndet = uint16_t(text.Int());
    if (v >= 227)
        dp.xf1 = text.Int() > 0;
    else
        dp.xf1 = false;
    text.Readln();
    dp.ccomp = uint16_t(text.Int());
    bool u = false;
    if (!text.SeekEoln()) {
        u = text.Int() != 0;
        cm.picture = text.Int() != 0;
    }
    dp.sort = dp.cardnum = true;
    if (v >= 220) {
        dp.sort = text.Int() != 0;
        dp.cardnum = text.Int() != 0;
    }
    dp.artx = v >= 222 ? text.Int() != 0 : dp.cardnum;
    dp.swtch = 0;
    dp.sortup = false;
    if (v >= 325) {
        dp.swtch = uint8_t(text.Int());
        dp.sortup = text.Int() != 0;
    }
    text.Readln();
    cm.name = DecodeDataStr(rawName, u);
    cm.cpath = DecodeDataStr(rawPath, u);
    cm.bpath = int16_t(text.Int());
    cm.pathid = DecodeDataStr(text.Rest().trimmed(), u);
    text.Readln();
    if (v > 204) {
        const int32_t minsize = text.Int();
        const int32_t basesize = text.Int();
        const int32_t maxsize = text.Int();
        if (v > 233)
            dp.nlo = uint16_t(text.Int());
        if (v > 352) {
            dp.nsizes = uint16_t(text.Int());
            dp.ngr0 = uint16_t(text.Int());
        }
        text.Readln();
        // The chosen sizes and entries below are read into tables of these sizes.
        if (maxsize < 0 || maxsize >= int32_t(dp.usesize.size()) || dp.nlo >= dp.uselo.size())
            return false;
        dp.minsize = uint16_t(minsize);
        dp.basesize = uint16_t(basesize);
        dp.maxsize = uint16_t(maxsize);
    }
    if (v > 208 && !ReadModelNamer(text, cm))
        return false;
    if (cm.stpath) {
        SetModelBase(dp, cm.bpath);
        ModelFolder(cm);
    }
    if (v > 215) {
        for (int32_t i = 1; i <= dp.maxsize; ++i)
            dp.usesize[i] = text.Int() != 0;
        text.Readln();
        for (int32_t i = 1; i <= dp.nlo; ++i)
            dp.uselo[i] = text.Int() != 0;
        text.Readln();
    }
    return text.Ok();
}

} // namespace

bool ReadDlgProcessor(TDataTextReader &text, dlgprocessor &dp)
{
    if (!ReadDlgProcessorText(text, dp)) {
        InitDlgProcessor(dp);
        return false;
    }
    dp.readok = true;
    return true;
}
