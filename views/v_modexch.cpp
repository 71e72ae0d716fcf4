/*
 * Hands pieces of the open model to other programs by three routes: an exchange file announced
 * with a message, a temporary model on disk, and transit sections followed by a start of the
 * pattern editor. The first two sort out placeholders before fetching a piece and name them in one
 * warning. For the temporary model the order matters: the selection is loaded first, then the
 * model record, then the pieces are appended, and record and selection are saved after them.
 */
#include "v_modexch.h"

#include "d_Common.h"
#include "d_detfiles.h"
#include "d_modsel.h"
#include "d_msg.h"
#include "d_newdet.h"
#include "p_instance.h"
#include "v_modwin.h"

#include <memory>

const QString ExportDetMsg = QStringLiteral("KRVEXPORTDET");

void TryExportGroup(TModWindow &w)
{
    TMemMod *pos = w.pos;
    const int32_t a = w.lastactive;
    if (!pos || !pos->cm || a < 1 || a > pos->cm->md.ndet)
        return;
    // A placeholder's square is not handed over as a piece; the other program hears only of a file written
    // whole.
    std::vector<int32_t> group;
    QStringList leftOut;
    for (const int32_t n : pos->GroupMembers(a)) {
        if (pos->ADTestDetAtr(n, atrPlaceholder))
            leftOut << pos->ADLeftOutText(n);
        else
            group.push_back(n);
    }
    const int32_t count = static_cast<int32_t>(group.size());
    const auto lead = std::find(group.begin(), group.end(), a);
    // The lead's position counts from 1: in a group 4, 7, 9 with lastactive 7 it is 2. A
    // lastactive that is itself a placeholder is missing from the group, and 1 is passed instead.
    const int32_t k = lead == group.end() ? 1 : static_cast<int32_t>(lead - group.begin()) + 1;
    bool written = false;
    if (count > 0) {
        written = CreateExportDetFile(count, k);
        const int32_t cs = pos->cm->md.dp.csize;
        const float ax = pos->p[size_t(a)].ADXP, ay = pos->p[size_t(a)].ADYP;
        auto d = std::make_unique<DetRec>();
        for (size_t i = 0; written && i < group.size(); ++i) {
            pos->ADGetDet(*d, cs, group[i]);
            // Only the fetched record is shifted. With lastactive at x 120, a piece at 150 is
            // written at 30.
            d->inf.xp -= ax;
            d->inf.yp -= ay;
            written = AppendExportDet(*d);
        }
        if (!written)
            ShowWriteError(GetExportDetFileName());
    }
    if (!leftOut.isEmpty())
        ShowWarning(leftOut.join(u'\n'));
    w.MoveGroup(w.sx0, w.sy0);
    if (written && !ExportDetMsg.isEmpty())
        PostSuiteMessage(ExportDetMsg, count, 0);
}

bool AddTMPMod(TModWindow &w)
{
    TMemMod *pos = w.pos;
    if (!pos || !pos->cm)
        return false;
    const ModelRec &md = pos->cm->md;
    // A placeholder's square is no piece to add: the question counts the others, and the placeholders are
    // named.
    int32_t n = 0;
    for (int32_t i = 1; i <= md.ndet; ++i)
        if (pos->ADRealDet(i))
            ++n;
    const QStringList leftOut = pos->ADLeftOutTexts();
    // Shown before the count is tested, so a model holding nothing but placeholders still gets its
    // warning.
    if (!leftOut.isEmpty())
        ShowWarning(leftOut.join(u'\n'));
    if (n == 0)
        return false;
    if (AskYesNo(SubstInt(SysMsg(QStringLiteral("cm250"),
                                 QStringLiteral("Добавить в рабочее изделие деталей: %i?")),
                          n),
                 false) != 0)
        return false;

    auto tmp = std::make_unique<ModelRec>();
    ClearModelRec(*tmp);
    LoadModelSelection(tmp->dp);
    tmp->dp.cm.tempmodel = true;
    modelnamer namer = tmp->dp.cm;
    if (!LoadModel(*tmp, namer, false)) {
        if (AskYesNo(SysMsg(QStringLiteral("cm038"),
                            QStringLiteral("Рабочего изделия нет или оно не читается. Создать новое?")),
                     false) != 0)
            return false;
        if (!CreateTempModel(*tmp, namer.name))
            return false;
    }
    const bool fresh = tmp->ndet == 0;
    if (fresh) {
        // The assignment below replaces the whole record, including which model it belongs to, so
        // the temporary model's own identity is kept here and put back; only the name then comes
        // from the shown model.
        const modelnamer own = tmp->dp.cm;
        *tmp = md;
        tmp->dp.cm = own;
        tmp->dp.cm.name = QStringLiteral("! ") + md.dp.cm.name;
        tmp->ndet = 0;
        // The pieces are fetched below in the shown model's current size, so that size becomes the
        // new model's base size.
        tmp->sz.basesize = md.dp.csize;
        ClearBitW(tmp->wrd, WrdPerSizeFiles);
        ClearBitW(tmp->wrd, 10);
        SetBitW(tmp->wrd, WrdPtnFiles);
        SaveModelSelection(tmp->dp);
    }
    if (md.sz.ngr0 != tmp->sz.ngr0)
        ShowError(
            SysMsg(QStringLiteral("cm052"), QStringLiteral("Число групп градации изделий не совпадает")));

    auto d = std::make_unique<DetRec>();
    for (int32_t i = 1; i <= md.ndet; ++i) {
        if (!pos->ADRealDet(i))
            continue;
        pos->ADGetDet(*d, md.dp.csize, i);
        // A refused piece ends the copying, but the pieces already added stay and the record is
        // still saved.
        if (!AddDetToModelFile(*d, *tmp, fresh))
            break;
    }
    if (!fresh)
        SetModelChangedFlag(*tmp, 0);
    ClearBitW(tmp->status, StatusNoPieces);
    SaveModelRec(*tmp);
    tmp->dp.csize = tmp->sz.basesize;
    SaveModelSelection(tmp->dp);
    SignalTempDetReady(n);
    return true;
}

bool AddTransit(TModWindow &w)
{
    if (!w.pos || !w.pos->cm)
        return false;
    w.pos->TransitDetSections();
    return StartPatternEditor();
}
