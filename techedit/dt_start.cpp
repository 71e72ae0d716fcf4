#include "dt_start.h"

#include "Dt_Form.h"
#include "d_Common.h"
#include "d_baseinit.h"
#include "d_damaged.h"
#include "d_modsel.h"
#include "d_msg.h"
#include "d_syst.h"
#include "dn_globl.h"
#include "dt_ops.h"
#include "dt_root.h"
#include "dt_tchfile.h"
#include "dt_techset.h"
#include "p_dialogs.h"
#include "p_filestamp.h"
#include "p_path.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>

QString TechInstanceName;
const QString TechSelectionFile = QStringLiteral("techdp.dat");
bool AutosaveHeld = false;
bool AutosaveFailureTold = false;

namespace
{
// Where the autosave of this run goes once another program wrote the autosave file; empty until then.
QString AutosaveAside;
bool AutosaveAsideTold = false;
} // namespace

bool SetInstanceSuffix(const QString &argument)
{
    const QString suffix = TrimStr(argument);
    if (!suffix.isEmpty() && !IsPlainName(suffix)) {
        ShowError(SubstStr(
            TechMsg(QStringLiteral("T005"), QStringLiteral("The instance name \"%s\" is not a plain name.")),
            suffix));
        InstanceSuffix.clear();
        TechInstanceName.clear();
        return false;
    }
    InstanceSuffix = suffix;
    TechInstanceName = QStringLiteral("KRVTECH") + InstanceSuffix;
    return true;
}

QString AutosaveFileName()
{
    return WorkDir + QStringLiteral("krvtech") + InstanceSuffix + QStringLiteral(".dat");
}

void SetOutputDefaults()
{
    TechSet1.fill(false);
    for (int i : {0, 1, 2, 3, 5, 8, 9, 41, 42, 43, 44, 45, 47})
        TechSet1[std::size_t(i)] = true;
    for (int i = 13; i <= 27; ++i)
        TechSet1[std::size_t(i)] = true;
    TechSet2.fill(false);
    for (int i : {3, 9, 13, 16, 19, 20, 21, 39})
        TechSet2[std::size_t(i)] = true;
}

void AllocTechDocument()
{
    AllocTechDocs();
    AutosaveHeld = false;
    AutosaveAside.clear();
    AutosaveAsideTold = false;
    AutosaveFailureTold = false;
    LoadWorkInfo();
    CurOps->FormByParts = false;
    InitNewOp(CurOp);
    InitWordFonts();
    ResetPlaceFilter();
}

void FreeTechDocument()
{
    FreeTechDocs();
}

namespace
{

// A copy of the damaged autosave beside it, under the first free name; empty when none could be made.
QString KeepDamagedCopy(const QString &file)
{
    for (int32_t n = 0; n < 10; ++n) {
        const QString copy = file + QStringLiteral(".bad") + (n == 0 ? QString() : QString::number(n));
        if (QFileInfo::exists(ResolveCase(copy)))
            continue;
        if (QFile::copy(file, copy))
            return copy;
    }
    return QString();
}

} // namespace

bool ReadAutosave(Ops &doc)
{
    const QString file = ResolveCase(AutosaveFileName());
    const QFileInfo info(file);
    const bool there = EntryAt(file);
    auto read = std::make_unique<Ops>();
    ClearTechDoc(*read);
    read->CurMod.Edit().dp = doc.CurMod->dp;
    NoteFileSeen(file);
    if (LoadTechFile(file, *read, false, false, AutosaveFileName()) || !there) {
        doc = *read;
        if (there)
            NoteFileAsRead(file, BuildTechFile(doc));
        return true;
    }
    // The reader names the files it opens; a folder or a broken link in the file's place it passes over.
    if (!info.isFile())
        ShowReadError(AutosaveFileName());
    // The document starts without it; the next autosave must not put that empty document in its place.
    const QString copy = KeepDamagedCopy(file);
    if (copy.isEmpty()) {
        AutosaveHeld = true;
        ShowWarning(
            SubstStr(TechMsg(QStringLiteral("TAUTOSAVEHELD"),
                             QStringLiteral("The autosaved technology %s could not be read, nor "
                                            "copied; it is not written over while the program runs.")),
                     AutosaveFileName()));
    } else {
        ShowWarning(SubstStr(TechMsg(QStringLiteral("TAUTOSAVEKEPT"),
                                     QStringLiteral("The autosaved technology could not be read; the file is "
                                                    "kept as %s.")),
                             copy));
    }
    return false;
}

void NoteStartDocument(const dlgprocessor *chosen)
{
    if (!CurOps)
        return;
    dlgprocessor dp = CurOps->CurMod->dp;
    if (!chosen || (TrimStr(chosen->cm.name).compare(TrimStr(dp.cm.name), Qt::CaseInsensitive) == 0 &&
                    chosen->cloun == dp.cloun && chosen->csize == dp.csize))
        NoteModelSelectionAsMade(TechSelectionFile, dp);
    NoteFileAsMade(AutosaveFileName(), BuildTechFile(*CurOps));
}

bool KeepModelChoice()
{
    if (!CurOps)
        return false;
    SettleModelChoice(*CurOps);
    dlgprocessor dp = CurOps->CurMod->dp;
    return KeepModelSelectionAs(TechSelectionFile, dp);
}

namespace
{

// "krvtech<suffix>-<n>.tch" beside the autosave, under the first number free: no autosave file of any
// instance ends so, and Import lists it.
QString FreeAsideName()
{
    for (int32_t n = 1;; ++n) {
        const QString name =
            WorkDir + QStringLiteral("krvtech") + InstanceSuffix + QStringLiteral("-%1.tch").arg(n);
        if (!EntryAt(name))
            return name;
    }
}

} // namespace

bool WriteAutosave(bool askOverDamaged)
{
    if (!CurOps || AutosaveHeld)
        return false;
    dlgprocessor dp = CurOps->CurMod->dp;
    // The timed autosave and the end after a fatal error ask nothing: a choice that could not be read, or
    // that another program wrote since, is left for the close request, which asks.
    SaveModelSelectionAs(TechSelectionFile, dp, askOverDamaged);
    // The technology as it was read is not written again: the file keeps the code letters of the language
    // that wrote it.
    const QByteArray bytes = BuildTechFile(*CurOps);
    QString target = AutosaveAside.isEmpty() ? AutosaveFileName() : AutosaveAside;
    switch (ChooseWrite(target, bytes, false)) {
    case TWriteChoice::Skip:
        return true;
    case TWriteChoice::Write:
        break;
    case TWriteChoice::Refused:
        // Another program wrote the file since: it keeps what that program wrote. A technology that is
        // stored elsewhere (read, written or imported, and not changed since) or empty loses nothing there;
        // any other goes beside it, under a name of its own, which is told.
        if (!TechModified || CurOps->NumberOpers == 0)
            return true;
        target = FreeAsideName();
        AutosaveAside = target;
        break;
    }
    if (!SaveTechFile(target, *CurOps))
        return false;
    NoteFileAsRead(target, bytes);
    // Told once the technology stands there, not before: a failed write has a box of its own.
    if (!AutosaveAside.isEmpty() && !AutosaveAsideTold) {
        AutosaveAsideTold = true;
        ShowWarning(SubstStr(
            TechMsg(
                QStringLiteral("TAUTOSAVEASIDE"),
                QStringLiteral("Another program changed the autosave file after this program read or "
                               "wrote it; that file is left as it is, and the technology of this program is "
                               "saved in the file %s.")),
            target));
    }
    return true;
}

namespace
{
// While it lives, the boxes that tell of a failure are not shown: a question still goes to the user.
class TQuietFailures final : public TDialogService
{
public:
    TQuietFailures() : outer_(DialogService()) { SetDialogService(this); }
    ~TQuietFailures() override { SetDialogService(&outer_); }
    TQuietFailures(const TQuietFailures &) = delete;
    TQuietFailures &operator=(const TQuietFailures &) = delete;

    TMsgButton MessageBox(const TMsgBoxRequest &request) override
    {
        switch (request.kind) {
        case TMsgKind::Information:
        case TMsgKind::Warning:
        case TMsgKind::Error:
            return TMsgButton::Ok;
        default:
            return outer_.MessageBox(request);
        }
    }
    bool FileDialog(const TFileDialogRequest &request, QString &fileName) override
    {
        return outer_.FileDialog(request, fileName);
    }
    bool FolderDialog(const QString &title, const QString &startDir, QString &folder) override
    {
        return outer_.FolderDialog(title, startDir, folder);
    }
    bool ColorDialog(int32_t &color) override { return outer_.ColorDialog(color); }
    bool CustomColorDialog(int32_t &color, const QStringList &customColors) override
    {
        return outer_.CustomColorDialog(color, customColors);
    }
    bool FontDialog(QFont &font) override { return outer_.FontDialog(font); }
    void RequestQuit() override { outer_.RequestQuit(); }

private:
    TDialogService &outer_;
};
} // namespace

bool WriteTimedAutosave()
{
    // A failure is told once: a box at every tick would stand in the user's way while the cause lasts.
    std::optional<TQuietFailures> quiet;
    if (AutosaveFailureTold)
        quiet.emplace();
    const bool written = WriteAutosave();
    AutosaveFailureTold = !written && !AutosaveHeld;
    return written;
}

int32_t AutosaveIntervalMs(float minutes)
{
    return int32_t(RoundHalfEven(double(minutes) * 60.0 * 1000.0));
}
