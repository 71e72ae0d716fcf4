/*
 * Keeps the defaults for new pieces in the settings, appends a piece to a model together with its
 * file, and prepares a temporary model for the pattern editor, which it starts if none is running.
 * ReadNewPieceDefaults fills the shared NewPieceDefaults, while WriteNewPieceDefaults stores the
 * record it is given and leaves the shared one alone. CreateTempModel clears the folder in which
 * SignalTempDetReady puts its file, so the signal has to come after it.
 */
#include "d_newdet.h"

#include "d_Common.h"
#include "d_capacity.h"
#include "d_detfiles.h"
#include "d_modsel.h"
#include "d_msg.h"
#include "d_regini.h"
#include "p_instance.h"
#include "p_path.h"
#include "p_process.h"
#include "p_safesave.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWindow>

TNewPieceDefaults NewPieceDefaults;

namespace
{
const QString Section = QStringLiteral("piece");

// Two of the values are kept as texts of reals; a text that is no number gives the default.
float ReadRealText(const QString &key, const QString &deflt, float fallback)
{
    float x = 0;
    return TextToSingle(RegIni->ReadString(Section, key, deflt), x) ? x : fallback;
}

// How long the running-editor check waits for the editor's socket to answer.
constexpr int32_t EditorCheckMs = 500;
} // namespace

void ReadNewPieceDefaults(int32_t &angleType)
{
    // Without a settings store both the shared defaults and angleType keep their values.
    if (!RegIni)
        return;
    TNewPieceDefaults &v = NewPieceDefaults;
    v.defnofdet = RegIni->ReadInteger(Section, QStringLiteral("defnofdet"), 1);
    v.defang = ReadRealText(QStringLiteral("defang"), QStringLiteral("180.0"), 180.0f);
    v.defdolprc = ReadRealText(QStringLiteral("defdolprc"), QStringLiteral("0.0"), 0.0f);
    v.defraport = RegIni->ReadBool(Section, QStringLiteral("defraport"), true);
    v.defmirror = RegIni->ReadBool(Section, QStringLiteral("defmirror"), false);
    v.defsymm = RegIni->ReadBool(Section, QStringLiteral("defsymm"), false);
    // angleType works both ways: the caller's value serves as the default for a missing key, and
    // the value found is handed back.
    v.defangletype = RegIni->ReadInteger(Section, QStringLiteral("defangletype"), angleType);
    angleType = v.defangletype;
    v.defmirrenable = RegIni->ReadBool(Section, QStringLiteral("defmirrenable"), true);
    v.notchup = RegIni->ReadFloat(Section, QStringLiteral("notchup"), 0.0f);
    v.notheight = RegIni->ReadFloat(Section, QStringLiteral("notheight"), 5.0f);
    v.notchbottom = RegIni->ReadFloat(Section, QStringLiteral("notchbottom"), 0.0f);
    v.notchout = RegIni->ReadBool(Section, QStringLiteral("notchout"), false);
    v.notchtype = RegIni->ReadInteger(Section, QStringLiteral("notchtype"), NotchT);
}

bool WriteNewPieceDefaults(const TNewPieceDefaults &v)
{
    if (!RegIni)
        return false;
    bool ok = RegIni->WriteInteger(Section, QStringLiteral("defnofdet"), v.defnofdet);
    // The call stands before "&& ok", so the remaining values are still written after one has
    // failed, while the answer stays false. The two angles and shares kept as text must go through
    // FloatToShortText, since ReadRealText parses them.
    ok = RegIni->WriteString(Section, QStringLiteral("defang"), FloatToShortText(v.defang)) && ok;
    ok = RegIni->WriteString(Section, QStringLiteral("defdolprc"), FloatToShortText(v.defdolprc)) && ok;
    ok = RegIni->WriteBool(Section, QStringLiteral("defraport"), v.defraport) && ok;
    ok = RegIni->WriteBool(Section, QStringLiteral("defmirror"), v.defmirror) && ok;
    ok = RegIni->WriteBool(Section, QStringLiteral("defsymm"), v.defsymm) && ok;
    ok = RegIni->WriteInteger(Section, QStringLiteral("defangletype"), v.defangletype) && ok;
    ok = RegIni->WriteBool(Section, QStringLiteral("defmirrenable"), v.defmirrenable) && ok;
    ok = RegIni->WriteFloat(Section, QStringLiteral("notchup"), v.notchup) && ok;
    ok = RegIni->WriteFloat(Section, QStringLiteral("notheight"), v.notheight) && ok;
    ok = RegIni->WriteFloat(Section, QStringLiteral("notchbottom"), v.notchbottom) && ok;
    ok = RegIni->WriteBool(Section, QStringLiteral("notchout"), v.notchout) && ok;
    ok = RegIni->WriteInteger(Section, QStringLiteral("notchtype"), v.notchtype) && ok;
    return ok;
}

// A piece needs at least three points; a smaller one is refused without a message, a full model
// with one.
bool AddDetToModelFile(DetRec &d, ModelRec &model, bool keepIds)
{
    if (d.npoint < 3)
        return false;
    if (model.ndet >= MaxModelPieces) {
        ShowError(SubstInt(
            SysMsg(QStringLiteral("cm037"), QStringLiteral("В модели не может быть больше %i деталей")),
            MaxModelPieces));
        return false;
    }
    // Kept so that a failed write gives the caller's piece back its old ids.
    const OneDetInf old = d.inf;
    // A piece new to the model gets a free id and loses its parent and cmpnum, which belong to the
    // place it came from.
    if (!keepIds) {
        d.inf.detid = NextFreeDetId(model);
        d.inf.prntid = 0;
        d.inf.cmpnum = 0;
    }
    // The file is written first, so that a failed write leaves the model without a piece it has no file for.
    const int32_t n = model.ndet + 1;
    // SaveDetOfModel works on a copy of the namer, which goes into the model only after success.
    // Piece numbers start at 1 and the array at 0: with ndet 4 the new piece is saved as number 5
    // and stored in d[4].
    modelnamer namer = model.dp.cm;
    if (!SaveDetOfModel(d, model, namer, n)) {
        d.inf = old;
        return false;
    }
    model.dp.cm = namer;
    model.d[n - 1] = d.inf;
    model.ndet = uint16_t(n);
    return true;
}

bool SignalTempDetReady(int32_t)
{
    const QString folder = TempModelFolder();
    if (folder.isEmpty())
        return false;
    const QString file = folder + QStringLiteral("/invoketmpdet.dat");
    // The file has no content; its presence is all it tells.
    if (!SafeSave(file, QByteArray())) {
        ShowWriteError(file);
        return false;
    }
    return true;
}

bool CreateTempModel(ModelRec &model, const QString &name)
{
    const QString folder = TempModelFolder();
    if (folder.isEmpty())
        return false;
    // Emptied first, so that piece files of an earlier temporary model do not mix with the new
    // one.
    DeleteFolder(folder);
    if (!QDir().mkpath(folder)) {
        ShowWriteError(folder);
        return false;
    }
    InitModelRec(model, true);
    model.dp.cm.name = name;
    // Set before the record is saved, so that the stored model carries the bit.
    SetBitW(model.wrd, WrdPtnFiles);
    if (!SaveModelRec(model))
        return false;
    // The selection is written last, so it does not come to name a model whose record could not be
    // saved.
    return SaveModelSelection(model.dp);
}

bool StartPatternEditor()
{
    // The editor publishes its instance under its window title, so a running one is found without a window
    // search.
    const QString title = GraphEdtMsg(QStringLiteral("CDSN000"), QStringLiteral("KRVGRAPH"));
    // An editor that answers within EditorCheckMs counts as success, and no second one is started.
    if (InstanceListening(title, EditorCheckMs))
        return true;
    const QString program = ResolveCase(ProgDir + QStringLiteral("KRVGRAPH.EXE"));
    // A missing program and a failed start end in the same message, which names the full path.
    const bool found = QFileInfo(program).isFile();
    if (!found || !StartProgram(program, {QStringLiteral("*")}, WorkDir)) {
        ShowError(SubstStr(
            SysMsg(QStringLiteral("mdlg03"), QStringLiteral("Не удалось запустить программу %s")), program));
        return false;
    }
    // The new program may take the focus, so the window that had it here asks for it again;
    // focusWindow is null when this program has none.
    if (QWindow *own = QGuiApplication::focusWindow())
        own->requestActivate();
    return true;
}
