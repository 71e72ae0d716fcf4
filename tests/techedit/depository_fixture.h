// Fixture of the stored-technology dialogs: a depository in the temporary home with the model COAT holding
// technology 1 in the old name form ("#wRouten.1") and technology 2 in the new one ("2.tch"), its status
// carrying the technology mark, and the model DRESS holding none; the language files open and the documents
// allocated.
#pragma once

#include "krv_test.h"

#include "d_Common.h"
#include "d_modcat.h"
#include "d_model.h"
#include "d_modsel.h"
#include "d_modstat.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "dt_ops.h"
#include "dt_root.h"
#include "dt_tchfile.h"
#include "p_path.h"

#include <QDir>
#include <QFile>

#include <memory>

using namespace Qt::Literals::StringLiterals;

class DepositoryTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        ProgDir = SourcePath(QStringLiteral("lang/"));
        InitTexts();
        OpenTechMsgFile();
        LoadGlobalSettings(); // the defaults: work folder and model base below the temporary home
        UnicodeModels = false;
        ModelCatalogue = TModelCatalogue();
        AllocTechDocs();
        QDir().mkpath(WorkDir);
        QDir().mkpath(BasePath);

        // model371/COAT: sizes 44..48, base size 46; v343/DRESS: a model of its own base size.
        CopyModel(u"model371"_s, u"COAT"_s);
        CopyModel(u"v343"_s, u"DRESS"_s);
        WriteStatus(u"COAT"_s, true);
        WriteStatus(u"DRESS"_s, false);
        StoreTech(u"COAT"_s, 1, false, u"first"_s, u"Ann"_s, 3);
        StoreTech(u"COAT"_s, 2, true, u"second"_s, QString(), 5);
    }
    void TearDown() override
    {
        FreeTechDocs();
        DoneTexts();
        KrvTest::TearDown();
    }

    QString ModelDir(const QString &name) const { return BasePath + u'/' + name + u".$/"_s; }

    static dlgprocessor Ref(const QString &name, int32_t cloun = 0)
    {
        dlgprocessor dp;
        InitDlgProcessor(dp);
        SetModelBase(dp, 0);
        dp.cm.name = name;
        dp.cloun = uint16_t(cloun);
        return dp;
    }

    static bool HasTechMark(const QString &name)
    {
        modelnamer namer = Ref(name).cm;
        QString text;
        ReadModStatus(namer, false, text);
        return !namer.errx && TestBitW(namer.status, StatusHasTechnologies);
    }

    // Puts the document on a model, as a read or a new technology would.
    static void DocumentOn(const QString &name, int32_t cloun)
    {
        ClearTechDoc(*CurOps);
        CurOps->CurMod.Edit().dp = Ref(name, cloun);
        CurOps->ComComment = u"my comment"_s;
        CurOps->Author = u"Ivanova"_s;
        CurOps->ThrSize.SName = u" 46 "_s;
        for (int32_t i = 1; i <= 4; ++i) {
            Op line;
            InitNewOp(line);
            line.OpName = u"op"_s + QString::number(i);
            line.OpNum = i;
            InsertOpAt(*CurOps, i, line);
        }
    }

private:
    void CopyModel(const QString &set, const QString &name)
    {
        const QDir from(DataPath(u"pattern/"_s + set + u'/' + name + u".$"_s));
        QDir().mkpath(ModelDir(name));
        for (const QString &file : from.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(file), ModelDir(name) + file));
    }
    void WriteStatus(const QString &name, bool techMark)
    {
        modelnamer namer = Ref(name).cm;
        ASSERT_TRUE(WriteModStatus(namer, 2, 46, 0, 0, QString(), name));
        QString text;
        ReadModStatus(namer, false, text);
        PutBitW(namer.status, StatusHasTechnologies, techMark);
        ASSERT_TRUE(WriteModStatusOf(namer));
    }
    void StoreTech(const QString &model, int32_t k, bool newForm, const QString &comment,
                   const QString &author, int32_t lines)
    {
        auto doc = std::make_unique<Ops>();
        ClearTechDoc(*doc);
        doc->ComComment = comment;
        doc->Author = author;
        doc->ThrSize.SName = u"46"_s;
        doc->DateCreate = 46005.5; // 14.12.2025 12:00
        for (int32_t i = 1; i <= lines; ++i) {
            Op line;
            InitNewOp(line);
            line.OpName = u"line"_s + QString::number(i);
            line.OpNum = i;
            InsertOpAt(*doc, i, line);
        }
        doc->CurMod.Edit().dp = Ref(model, k);
        modelnamer namer = Ref(model).cm;
        ASSERT_TRUE(SaveTechFile(GetTechFileName(namer, k, newForm), *doc));
    }

};
