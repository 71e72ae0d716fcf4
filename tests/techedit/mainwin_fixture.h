// Fixture of the main-window suites: base services on the test's home, the technology records allocated,
// the database folder present, and helpers that write technologies where the program looks for them.
#pragma once

#include "krv_test.h"

#include "Dt_Form.h"
#include "d_baseinit.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "dn_globl.h"
#include "dt_edit.h"
#include "dt_folders.h"
#include "dt_ops.h"
#include "dt_root.h"
#include "dt_start.h"
#include "dt_tchfile.h"
#include "dt_windows.h"

#include <QDir>

#include <memory>
#include <vector>

class MainWinTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        StartBaseServices();
    }

    // The program's start up to its main window: the base services, the texts and the technology records.
    void StartBaseServices()
    {
        // The language files are found beside the "program", here the source tree's lang folder.
        InitBaseServices(SourcePath(QStringLiteral("lang/KRVTechn")));
        OpenTechMsgFile();
        ASSERT_TRUE(SetInstanceSuffix(QString()));
        StartTechRecords();
        SetDefaultTechFolders();
        AllocTechDocument();
        SetOutputDefaults();
        QDir().mkpath(Work() + QStringLiteral("TechDB"));
    }

    void TearDown() override
    {
        TimeFactor = 1.0f; // a program-wide figure, not kept in the home
        Win.reset();
        TechWindows = TTechWindows();
        EditDialogs = TEditDialogs();
        ShutdownHook = nullptr;
        FreeTechDocument();
        EndTechRecords();
        DoneBaseServices();
        KrvTest::TearDown();
    }

    // One operation line with a name, a number, a work place and a time in seconds.
    static Op Line(const QString &name, int32_t number, int32_t place = 1, float seconds = 30.0f)
    {
        Op op;
        InitNewOp(op);
        op.OpName = name;
        op.OpNum = number;
        op.OpNPart = uint16_t(place);
        op.OpCurUch = place;
        op.OPUCh.nom[0] = uint16_t(place);
        op.OPUCh.tim[0] = seconds;
        op.OpTime0 = seconds;
        op.OpUchTime = seconds;
        op.OPTWNum = 2;
        op.OPOpNum = 3;
        op.OPKvali = 3;
        return op;
    }

    // A document of operations numbered as given, named "Operation <number>", in that line order.
    static std::unique_ptr<Ops> Doc(const std::vector<int32_t> &numbers)
    {
        auto doc = std::make_unique<Ops>();
        ClearTechDoc(*doc);
        for (int32_t n : numbers) {
            const Op op = Line(QStringLiteral("Operation %1").arg(n), n);
            EXPECT_TRUE(InsertOpAt(*doc, doc->NumberOpers + 1, op));
        }
        doc->ComComment = QStringLiteral("fixture");
        doc->CurMod.Edit().dp.cm.name = QStringLiteral("MODEL1");
        doc->CurMod.Edit().dp.cloun = 1;
        return doc;
    }

    // The autosave file of the last run holds these operations.
    void WriteAutosaveOf(const std::vector<int32_t> &numbers)
    {
        ASSERT_TRUE(SaveTechFile(AutosaveFileName(), *Doc(numbers)));
    }

    // Reads a technology file into a document of its own.
    static std::unique_ptr<Ops> ReadTech(const QString &path)
    {
        auto doc = std::make_unique<Ops>();
        ClearTechDoc(*doc);
        EXPECT_TRUE(LoadTechFile(path, *doc, false, false)) << path.toStdString();
        return doc;
    }

    static std::vector<int32_t> Numbers(const Ops &doc)
    {
        std::vector<int32_t> numbers;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            numbers.push_back(doc.o[std::size_t(i)].OpNum);
        return numbers;
    }

    TdTech &Open()
    {
        Win = std::make_unique<TdTech>();
        return *Win;
    }

    // The main window on a two-line technology whose model has the sizes 46-170, 48-170 and 50-170, the
    // second chosen.
    TdTech &OpenWithThreeSizes()
    {
        WriteAutosaveOf({1, 2});
        InstallEditorWindows();
        TdTech &w = Open();
        SizeRec &sz = CurOps->CurMod.Edit().sz;
        sz.minsize = 1;
        sz.maxsize = 3;
        sz.basesize = 2;
        sz.nsizes = 3;
        for (int32_t n = 1; n <= 3; ++n)
            sz.sizedef[std::size_t(n)] = QStringLiteral("%1-170").arg(44 + 2 * n);
        CurOps->CurMod.Edit().dp.csize = 2;
        return w;
    }

    QAction *Act(const char *name) const
    {
        QAction *a = Win->Action(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }

    std::unique_ptr<TdTech> Win;
};
