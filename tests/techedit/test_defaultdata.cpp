// The default data of a new work folder (data/ of the repository) is what the program's own writers make of
// the sample set below, and the program reads it back. With KRV_WRITE_DEFAULT_DATA=1 the test writes the set
// into data/ instead of comparing.
#include "mainwin_fixture.h"
#include "sample_skirt.h"

#include "d_damaged.h"
#include "d_detfile.h"
#include "d_detmarks.h"
#include "d_detparts.h"
#include "d_list.h"
#include "d_modcat.h"
#include "d_model.h"
#include "d_modsel.h"
#include "d_modstat.h"
#include "d_newdet.h"
#include "d_rules.h"
#include "d_seam.h"
#include "dn_opsdb.h"
#include "dt_mashdb.h"
#include "dt_nodedb.h"
#include "dt_norm.h"
#include "dt_techset.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <numbers>

namespace
{

const QString DataDir = SourcePath(QStringLiteral("data/"));

struct TSampleMachine {
    const char16_t *name;
    int32_t type;
    float speed;
    const char *stitch;
    const char *perCm;
    char16_t kindLetter;
    uint8_t kind;
};

const TSampleMachine SampleMachines[] = {
    {u"Стачивающая 1-игольная", 1, 4000, "301", "12", u'М', 2},
    {u"Оверлок 3-ниточный", 2, 6000, "504", "14", u'С', 3},
    {u"Петельный полуавтомат", 3, 0, "304", "", u'А', 4},
    {u"Утюг электрический", 4, 0, "", "", u'У', 5},
};

struct TSampleLine {
    int32_t node; // node header when name starts the node (kind 0)
    const char16_t *name;
    int32_t number;
    int32_t machine;    // 1..4 of SampleMachines, 0 none
    int32_t kind, type; // work kind 1..6, operation type 1..8
    int32_t grade, place;
    float seconds;
};

// clang-format off
const TSampleLine SampleLines[] = {
    {1, u"Обработка деталей кроя", 1, 0, 0, 0, 0, 0, 0},
    {1, u"Обметать срезы деталей юбки", 1, 2, 3, 2, 2, 1, 64},
    {1, u"Стачать вытачки на переднем и заднем полотнищах", 2, 1, 2, 2, 3, 1, 48},
    {1, u"Заутюжить вытачки", 3, 4, 5, 5, 2, 1, 30},
    {2, u"Сборка юбки", 2, 0, 0, 0, 0, 0, 0},
    {2, u"Стачать боковые швы", 4, 1, 2, 3, 3, 2, 72},
    {2, u"Разутюжить боковые швы", 5, 4, 5, 5, 2, 2, 40},
    {2, u"Втачать потайную застёжку-молнию", 6, 1, 2, 3, 4, 2, 118},
    {2, u"Притачать пояс", 7, 1, 2, 3, 4, 3, 92},
    {2, u"Обметать петлю на поясе", 8, 3, 4, 4, 3, 3, 21},
    {2, u"Подшить низ юбки", 9, 1, 2, 4, 3, 3, 84},
    {0, u"Пришить пуговицу", 10, 0, 1, 4, 2, 3, 45},
    {0, u"Окончательная влажно-тепловая обработка", 11, 4, 5, 7, 3, 3, 150},
};
// clang-format on

MashData SampleMachine(const TSampleMachine &m)
{
    MashData d;
    ClearMashData(d);
    d.TypeMach = m.type;
    d.NameMachine = QString::fromUtf16(m.name);
    d.Speed = m.speed;
    d.TypeSteg = QString::fromLatin1(m.stitch);
    d.NSteg = QString::fromLatin1(m.perCm);
    d.TypeWork = QChar(m.kindLetter);
    d.TypeWorkNum = m.kind;
    if (m.kind == 2 || m.kind == 3) {
        d.koef[0] = 2.5f;
        d.TypeThread[1].Namex = QStringLiteral("Полиэстер 40/2");
        d.TypeThread[1].Tex = QStringLiteral("40/2");
    }
    return d;
}

Op SampleOp(const TSampleLine &s)
{
    Op op;
    InitNewOp(op);
    op.OpName = QString::fromUtf16(s.name);
    op.OpNum = s.number;
    op.OPNode = uint8_t(s.node);
    if (s.kind == 0) {
        op.OpType = 2;
        return op;
    }
    op.OPTWNum = uint8_t(s.kind);
    op.OPOpNum = uint8_t(s.type);
    op.OPKvali = uint8_t(s.grade);
    op.OpNPart = uint16_t(s.place);
    op.OpCurUch = s.place;
    op.OPUCh.nom[0] = uint16_t(s.place);
    op.OPUCh.tim[0] = s.seconds;
    op.OpTime0 = s.seconds;
    op.OpUchTime = s.seconds;
    if (s.machine > 0) {
        const TSampleMachine &m = SampleMachines[s.machine - 1];
        op.OpMachName = QString::fromUtf16(m.name);
        op.OpMachType = m.type;
        op.KSpeedMach = m.speed;
    }
    op.OpPrice = GetOpTariff(op);
    return op;
}

// The sample technology of the first start: a straight skirt.
std::unique_ptr<Ops> SampleTechnology()
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    for (const TSampleLine &s : SampleLines)
        EXPECT_TRUE(InsertOpAt(*doc, doc->NumberOpers + 1, SampleOp(s)));
    doc->ComComment = QStringLiteral("Юбка прямая, образец технологии");
    doc->Author = QStringLiteral("Технолог");
    doc->DateCreate = 46005.5; // 14 December 2025, noon
    doc->ThrSize.SNumber = 1;
    doc->ThrSize.SName = QStringLiteral("44-170");
    doc->NormaNumWorkers = 3;
    dlgprocessor &dp = doc->CurMod.Edit().dp;
    dp.cm.name = QStringLiteral("SKIRT01");
    // Stored as the program's files keep it, so that it points into the home of whoever starts the program.
    dp.cm.cpath = QStringLiteral("C:\\KORVANTI\\MODELS");
    dp.cm.modelname = QStringLiteral("Юбка прямая");
    dp.cm.csname = QStringLiteral("44-170");
    dp.cloun = 1;
    dp.csize = 1;
    return doc;
}

// An operations-database group or node: line 0 names it, the lines are the sample lines given.
std::unique_ptr<Ops> SampleGroup(const QString &name, std::initializer_list<int32_t> numbers)
{
    auto doc = std::make_unique<Ops>();
    ClearAllOps(*doc);
    doc->o.Edit(0).OpName = name;
    for (int32_t n : numbers)
        for (const TSampleLine &s : SampleLines)
            if (s.kind != 0 && s.number == n) {
                Op op = SampleOp(s);
                op.OPNode = 0;
                EXPECT_TRUE(InsertOpAt(*doc, doc->NumberOpers + 1, op));
            }
    return doc;
}

// The day the sample set was made, for the dates the files carry.
constexpr double SampleDay = 46005.5; // 14 December 2025, noon

// Piece n of the sample skirt in its base size, as the pattern side keeps it: the seam line with the
// allowance of every segment, the cut contour built from it, a rule on every control point (one per step
// from a size to the next, taken from the next size's figures), the darts, drills, marks and inscription
// anchor, the grain line, and the seam entries the seam table sums.
std::unique_ptr<DetRec> SamplePiece(int32_t n)
{
    namespace sk = sample_skirt;
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    d->r.bsize = uint16_t(sk::BaseSize);
    d->r.mxsize = uint16_t(sk::SizeCount);
    std::vector<std::pair<float, float>> steps; // rule k + 2 moves its points by steps[k] a size
    const auto ruleOf = [&](const sk::TPoint &a, const sk::TPoint &next) {
        const float dx = next.x - a.x, dy = next.y - a.y;
        if (std::fabs(dx) < 0.001f && std::fabs(dy) < 0.001f)
            return int16_t(0);
        for (size_t k = 0; k < steps.size(); ++k)
            if (std::fabs(steps[k].first - dx) < 0.001f && std::fabs(steps[k].second - dy) < 0.001f)
                return int16_t(k + 2);
        steps.emplace_back(dx, dy);
        return int16_t(steps.size() + 1);
    };
    const auto point = [&](detpoint &p, const sk::TPoint &a, const sk::TPoint &next) {
        MakeDetPoint(p, a.x, a.y);
        p.pid = a.pid;
        if (a.control) {
            SetBitW(p.t, ptControl);
            SetBitW(p.t, ptSectionEnd);
            p.r = ruleOf(a, next);
        }
        if (a.notch)
            SetBitW(p.t, ptNotch);
        p.c = a.allowance;
        p.ct = a.corner;
    };

    const std::vector<sk::TPoint> seam = sk::SeamLine(n, sk::BaseSize),
                                  seamNext = sk::SeamLine(n, sk::BaseSize + 1);
    int32_t k = 0;
    for (size_t i = 0; i < seam.size(); ++i)
        point(d->p[size_t(++k)], seam[i], seamNext[i]);
    d->npoint = uint16_t(k);
    d->allpoint = uint16_t(k);
    CloseDetContour(*d);
    k = d->allpoint;
    const std::vector<sk::TLine> lines = sk::InnerLines(n, sk::BaseSize),
                                 linesNext = sk::InnerLines(n, sk::BaseSize + 1);
    for (size_t l = 0; l < lines.size(); ++l) {
        for (size_t i = 0; i < lines[l].pts.size(); ++i) {
            detpoint &p = d->p[size_t(++k)];
            point(p, lines[l].pts[i], linesNext[l].pts[i]);
            if (lines[l].dashed)
                p.clt = uint8_t(p.clt | (1u << ptDashed));
        }
        SetBitW(d->p[size_t(k)].t, ptLineEnd);
    }
    // A drill is an inner line of one cut point.
    const std::vector<sk::TPoint> drills = sk::Drills(n, sk::BaseSize),
                                  drillsNext = sk::Drills(n, sk::BaseSize + 1);
    for (size_t i = 0; i < drills.size(); ++i) {
        detpoint &p = d->p[size_t(++k)];
        point(p, drills[i], drillsNext[i]);
        SetBitW(p.t, ptCut);
        SetBitW(p.t, ptLineEnd);
    }
    d->inrpoint = uint16_t(k - d->npoint);
    d->allpoint = uint16_t(k);
    const std::vector<sk::TLabel> labels = sk::Labels(n, sk::BaseSize),
                                  labelsNext = sk::Labels(n, sk::BaseSize + 1);
    for (size_t i = 0; i < labels.size(); ++i) {
        const sk::TLabel &l = labels[i];
        detpoint p;
        point(p, l.at, labelsNext[i].at);
        SetBitW(p.t, ptLineEnd);
        p.ax = int16_t(std::lround(l.angle * 100));
        p.c = l.width;
        p.ct = uint8_t(l.height);
        if (l.text.isEmpty()) {
            p.at = atInscription;
            p.nt = 3;     // lines
            p.npid = 250; // wrap width, mm
            EXPECT_TRUE(AppendMarkPoint(*d, p));
            continue;
        }
        EXPECT_TRUE(AppendMarkPoint(*d, p));
        detmark &m = d->mark[size_t(++d->nmark)];
        m.tp = 0;
        m.name = l.text;
        m.savename = l.text;
        d->p[d->allpoint].at = int8_t(d->nmark);
    }
    // Each rule as the program keeps the rules it makes: in its two parts, the step within a group of sizes
    // and the step from group to group (each size is a group of its own here), the rule over all sizes made
    // from them when it is stored.
    for (size_t r = 0; r < steps.size(); ++r) {
        auto rule = std::make_unique<fullrule>();
        ClearFullRule(*rule);
        rule->existpref = true;
        rule->nsz = d->r.mxsize;
        for (RuleRec *part : {&rule->pri, &rule->pro}) {
            part->p[0].sizedim = uint16_t(MaxSizeCount);
            part->p[0].dx = steps[r].first;
            part->p[0].dy = steps[r].second;
        }
        EXPECT_TRUE(PutDetRule(d->r, int32_t(r + 2), *rule));
    }
    NormalizeDetPoints(*d);
    InitSewLine(*d);
    // The grain runs along the skirt and along the waistband.
    MakeDefaultGrainLine(*d, d->olp, d->olp2, 0.8f, 0.2f,
                         n == sk::Band ? 0.0f : std::numbers::pi_v<float> / 2);
    for (const sk::TSeam &s : sk::Seams(n))
        AddDetSew(d->dscr, s.type, s.from, false, 1.0f, s.to);
    BuildCutContour(*d);

    OneDetInf &inf = d->inf;
    inf.detname = sk::PieceName(n);
    inf.ndet = uint8_t(sk::CutCount(n));
    if (n == sk::Front)
        SetBitW(inf.wrd0, 6); // cut on the fold
    if (n == sk::Back)
        SetBitW(inf.wrd0, 5); // a pair: cut once as it is and once mirrored
    inf.cmpnum = 1;
    inf.detid = uint16_t(n);
    inf.vh = 50; // notches 5 mm deep
    inf.stat.CrtDate = SampleDay;
    inf.stat.LastDate = SampleDay;
    return d;
}

// The files a first start adds to a work folder: the default price table and its copy.
const QStringList FirstStartFiles = {QStringLiteral("TechDB/dPrcTab.dat"),
                                     QStringLiteral("TechDB/dPrcTab.ptd")};

class DefaultDataTest : public MainWinTest
{
protected:
    // The language the program runs in, as the settings name it: its texts and the letters of the operation
    // codes, which the files carry.
    static void UseLanguage(int32_t language)
    {
        RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), language);
        OpenMsgFiles();
        StartTechRecords();
    }

    // Writes the whole set into the test's work folder with the program's writers.
    void WriteSampleSet()
    {
        QDir().mkpath(TechDBFolder);
        QDir().mkpath(TechNodeFolder);
        QDir().mkpath(TechPicFolder);
        QDir().mkpath(DepositoryDir);
        Mchns machines;
        int32_t count = 0;
        for (const TSampleMachine &m : SampleMachines)
            machines.Edit(std::size_t(++count)) = SampleMachine(m);
        ASSERT_TRUE(WriteMachDBFile(GetMachDBFileName(), count, machines));
        Mchns devices;
        int32_t deviceCount = 0;
        for (const char16_t *name : {u"Лапка с направителем", u"Линейка-направитель", u"Рукав гладильный"}) {
            MashData d;
            ClearMashData(d);
            d.NameMachine = QString::fromUtf16(name);
            d.TypeMach = ++deviceCount;
            devices.Edit(std::size_t(deviceCount)) = d;
        }
        ASSERT_TRUE(WriteMachDBFile(GetAddMachDBFileName(), deviceCount, devices));

        auto threads = std::make_unique<Threads>();
        const std::pair<const char16_t *, const char16_t *> yarns[] = {
            {u"Полиэстер 40/2", u"40/2"}, {u"Армированная 44ЛЛ", u"44ЛЛ"}, {u"Хлопок 50/3", u"50/3"}};
        for (const auto &[name, tex] : yarns) {
            YarnR &y = threads->YarnData[std::size_t(threads->NumYarnData++)];
            y.Namex = QString::fromUtf16(name);
            y.Tex = QString::fromUtf16(tex);
            y.Weight = 100;
            y.Down = 100;
        }
        ASSERT_TRUE(WriteThreadsFile(GetThreadFileName(), *threads));

        ASSERT_TRUE(
            SaveOpsGroup(1, *SampleGroup(QStringLiteral("Юбки"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})));
        ASSERT_TRUE(SaveOpsGroup(2, *SampleGroup(QStringLiteral("Влажно-тепловая обработка"), {3, 5, 11})));
        // The node as "Создать узел" writes it into the base: a header line of its own before the lines.
        auto node = SampleGroup(QStringLiteral("Обработка вытачек"), {2, 3});
        FinishMkNode(*node, node->o[0].OpName, 1, 1);
        ASSERT_EQ(WriteMkNode(*node, 1), TMkNodeWrite::Written);

        // The autosave of a last run on the sample, with the choice of model that Read opens on.
        *CurOps = *SampleTechnology();
        ASSERT_TRUE(WriteAutosave());
        WriteSampleModel();
        RunOnceWithoutAChange();
    }

    // The main window started on the work folder and left with "Выход" without a change. A run left so writes
    // back nothing it read; with `rewrite` it is taken for one that read neither the autosave nor the model
    // choice, and writes both as it made them.
    void StartAndExitUntouched(bool rewrite = false)
    {
        InstallEditorWindows();
        TdTech &w = Open();
        w.show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(TechModified);
        if (rewrite)
            ForgetDamagedFiles();
        w.Action(QStringLiteral("ToolButton21"))->trigger();
        ASSERT_FALSE(w.isVisible());
        Win.reset();
    }

    // A start of the main window on the set and "Выход" without a change: the autosave and the model
    // selection become what the program itself writes of them, so that a first run on a fresh home rewrites
    // nothing. The model folder goes back to the stored form that the layout turns into the home's own. The
    // default price table a first start writes names its own path, so each home gets it at its first start.
    void RunOnceWithoutAChange()
    {
        StartAndExitUntouched(true);
        for (const QString &table : FirstStartFiles)
            ASSERT_TRUE(QFile::remove(Work() + table)) << table.toStdString();
        const QByteArray local = QDir::toNativeSeparators(Work() + QStringLiteral("MODELS")).toLocal8Bit();
        for (const char *name : {"krvtech.dat", "techdp.dat"}) {
            QFile file(Work() + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            QByteArray bytes = file.readAll();
            file.close();
            ASSERT_TRUE(bytes.contains(local)) << name;
            bytes.replace(local, "C:\\KORVANTI\\MODELS");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name;
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
    }

    // The model the sample technology belongs to: SKIRT01 in the common model base, five sizes and the
    // three pieces of a straight skirt in one set, with the sample technology stored as its technology 1
    // and the status carrying the mark of it; the seam-segment types its pieces are marked with are the
    // depository's list "SEWLIST.lst".
    void WriteSampleModel()
    {
        // The status file records when it was written: the sample's day, so that the set is the same each
        // time.
        const auto clock = StatusClock;
        StatusClock = [] { return QDateTime(QDate(2025, 12, 14), QTime(12, 0)); };
        auto model = std::make_unique<ModelRec>();
        InitModelRec(*model, false);
        InitDlgProcessor(model->dp);
        SetModelBase(model->dp, 0);
        model->dp.cm.name = QStringLiteral("SKIRT01");
        model->name = QStringLiteral("Юбка прямая");
        SizeRec &sz = model->sz;
        sz.stname = QStringLiteral("170");
        sz.nsizes = uint16_t(sample_skirt::SizeCount);
        for (int32_t k = 1; k <= sample_skirt::SizeCount; ++k) {
            sz.sizedef[std::size_t(k)] = sample_skirt::SizeName(k);
            sz.usesize[std::size_t(k)] = true;
        }
        sz.minsize = 1;
        sz.basesize = uint16_t(sample_skirt::BaseSize);
        sz.maxsize = uint16_t(sample_skirt::SizeCount);
        model->ncmp = 1;
        ClearComplect(model->cmp[1]);
        model->cmp[1].name = QStringLiteral("Основная ткань");
        ASSERT_TRUE(QDir().mkpath(ModelFolder(model->dp.cm)));
        for (int32_t n = 1; n <= sample_skirt::PieceCount; ++n) {
            auto piece = SamplePiece(n);
            ASSERT_TRUE(AddDetToModelFile(*piece, *model, true)) << n;
        }
        ASSERT_TRUE(SaveModelRec(*model));
        modelnamer namer = model->dp.cm;
        QString status;
        ReadModStatus(namer, false, status);
        ASSERT_FALSE(namer.errx);
        PutBitW(namer.status, StatusHasTechnologies, true);
        ASSERT_TRUE(WriteModStatusOf(namer));
        modelnamer tech = model->dp.cm;
        ASSERT_TRUE(SaveTechFile(GetTechFileName(tech, 1, true), *SampleTechnology()));
        StatusClock = clock;
        TList types;
        types << sample_skirt::SeamTypeNames();
        ASSERT_TRUE(types.SaveList(DepositoryDir + QStringLiteral("SEWLIST.lst")));
    }

    // Every file below the folder, by its path relative to it.
    static QStringList FilesBelow(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }
    // Every folder below the folder, empty ones included, by its path relative to it.
    static QStringList FoldersBelow(const QString &folder)
    {
        QStringList folders;
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << QDir(folder).relativeFilePath(it.next());
        folders.sort();
        return folders;
    }
};

} // namespace

// In the program's first language, whatever the machine's: the sample is Russian.
TEST_F(DefaultDataTest, DataFolderHoldsWhatTheWritersMake)
{
    UseLanguage(0);
    WriteSampleSet();
    const QStringList made = FilesBelow(Work());
    ASSERT_FALSE(made.isEmpty());
    if (qEnvironmentVariableIntValue("KRV_WRITE_DEFAULT_DATA") == 1) {
        for (const QString &file : made) {
            QDir().mkpath(QFileInfo(DataDir + file).absolutePath());
            QFile::remove(DataDir + file);
            ASSERT_TRUE(QFile::copy(Work() + file, DataDir + file)) << file.toStdString();
        }
        // The repository keeps no empty folder: an empty one holds a ".keep", which the layout leaves out.
        for (const QString &folder : FoldersBelow(Work()))
            if (QDir(Work() + folder).isEmpty()) {
                QDir().mkpath(DataDir + folder);
                QFile keep(DataDir + folder + QStringLiteral("/.keep"));
                ASSERT_TRUE(keep.open(QIODevice::WriteOnly)) << folder.toStdString();
            }
        GTEST_SKIP() << "default data written into " << DataDir.toStdString();
    }
    EXPECT_EQ(FilesBelow(DataDir), made);
    EXPECT_EQ(FoldersBelow(DataDir), FoldersBelow(Work()));
    for (const QString &file : made) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(BytesEqual(ReadBytes(Work() + file), ReadBytes(DataDir + file)));
    }
}

TEST_F(DefaultDataTest, ProgramReadsTheDefaultData)
{
    for (const QString &file : FilesBelow(DataDir)) {
        QDir().mkpath(QFileInfo(Work() + file).absolutePath());
        ASSERT_TRUE(QFile::copy(DataDir + file, Work() + file));
    }
    TdTech &w = Open();
    EXPECT_EQ(CurOps->NumberOpers, int32_t(std::size(SampleLines)));
    EXPECT_EQ(GetMachDBFileName(), Work() + QStringLiteral("TechDB/@@Mashs.dat"));
    EXPECT_EQ(MachDBCount, int32_t(std::size(SampleMachines)));
    EXPECT_EQ(AddMachDBCount, 3);
    ASSERT_TRUE(LoadGroupNames());
    EXPECT_EQ(GroupCount, 2);
    EXPECT_EQ(GroupNames[1], QStringLiteral("Юбки"));
    auto threads = std::make_unique<Threads>();
    ASSERT_TRUE(ReadThreadsFile(GetThreadFileName(), *threads));
    EXPECT_EQ(threads->NumYarnData, 3);
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("SKIRT01")));
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("44-170")));
    EXPECT_TRUE(w.MainTech->toPlainText().contains(QStringLiteral("Притачать пояс")));
    EXPECT_FALSE(TechModified);
}

// Writes build/test/tests/mainwin.png: the main window with the sample technology, for anyone to look at.
TEST_F(DefaultDataTest, ScreenshotOfTheSampleTechnology)
{
    for (const QString &file : FilesBelow(DataDir)) {
        QDir().mkpath(QFileInfo(Work() + file).absolutePath());
        ASSERT_TRUE(QFile::copy(DataDir + file, Work() + file));
    }
    InstallEditorWindows();
    TdTech &w = Open();
    w.resize(1280, 760);
    w.show();
    w.Action(QStringLiteral("HeaderItem"))->trigger(); // the column headings above the view
    w.SelectRowInView(3);
    QCoreApplication::processEvents();
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/mainwin.png");
    ASSERT_TRUE(w.grab().save(path));
    EXPECT_TRUE(QFileInfo(path).size() > 0);
}

// A first start on a home laid out from data/: Read lists the sample model with its technology and opens it;
// Write stores it as technology 2, which Read then lists too. The dialogs run modal, as the program runs
// them.
TEST_F(DefaultDataTest, FreshHomeReadsAndWritesTheSampleModelsTechnologies)
{
    for (const QString &file : FilesBelow(DataDir)) {
        QDir().mkpath(QFileInfo(Work() + file).absolutePath());
        ASSERT_TRUE(QFile::copy(DataDir + file, Work() + file));
    }
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    const auto items = [](const QListWidget *list) {
        QStringList texts;
        for (int i = 0; list && i < list->count(); ++i)
            texts << list->item(i)->text().trimmed();
        return texts;
    };
    // Runs the read dialog: what its two lists held, then OK or Cancel.
    const auto read = [&](bool ok, QStringList &models, QStringList &techs) {
        QTimer::singleShot(0, [&, ok] {
            QWidget *dlg = QApplication::activeModalWidget();
            ASSERT_NE(dlg, nullptr);
            models = items(dlg->findChild<QListWidget *>(QStringLiteral("ListBox1")));
            techs = items(dlg->findChild<QListWidget *>(QStringLiteral("ListBox2")));
            auto *button =
                dlg->findChild<QPushButton *>(ok ? QStringLiteral("BitBtn1") : QStringLiteral("BitBtn2"));
            // A dialog that cannot be answered is closed all the same, so that the test ends.
            if (button && button->isEnabled()) {
                button->click();
            } else {
                ADD_FAILURE() << "the dialog's button is disabled";
                static_cast<QDialog *>(dlg)->reject();
            }
        });
        w.ReadTechClick();
    };

    QStringList models, techs;
    CurOps->NumberOpers = 0; // the sample technology comes back from the model's folder
    read(true, models, techs);
    EXPECT_TRUE(models.contains(QStringLiteral("SKIRT01")));
    EXPECT_EQ(techs, QStringList{QStringLiteral("1")});
    EXPECT_EQ(CurOps->NumberOpers, int32_t(std::size(SampleLines)));
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("SKIRT01")));

    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->findChild<QComboBox *>(QStringLiteral("ComboBox3"))->setEditText(QStringLiteral("2"));
        auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
        if (ok && ok->isEnabled()) {
            ok->click();
        } else {
            ADD_FAILURE() << "OK of the write dialog is disabled";
            dlg->reject();
        }
    });
    w.WriteTechClick();
    EXPECT_TRUE(QFileInfo::exists(BasePath + QStringLiteral("/SKIRT01.$/2.tch")));

    read(false, models, techs);
    EXPECT_EQ(techs, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

// A first start on a home laid out from data/ and "Выход" without a change leave every file of the work
// folder as it was, byte for byte, in either language: the default data is what the program itself writes,
// and what it read it does not write again in the letters of another language. The one file added is the
// default price table that a first start writes when there is none.
TEST_F(DefaultDataTest, StartAndExitWithoutAChangeLeaveTheFreshHomeAsItWas)
{
    for (const int32_t language : {0, 1}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        QDir(Work()).removeRecursively();
        LayOutDefaultData();
        const QStringList before = FilesBelow(Work());
        QHash<QString, QByteArray> bytes;
        for (const QString &file : before)
            bytes.insert(file, ReadBytes(Work() + file));
        StartAndExitUntouched();
        QStringList after = FilesBelow(Work());
        for (const QString &table : FirstStartFiles)
            EXPECT_TRUE(after.removeOne(table)) << table.toStdString();
        EXPECT_EQ(after, before);
        for (const QString &file : before) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_TRUE(BytesEqual(bytes.value(file), ReadBytes(Work() + file)));
        }
    }
}

// The machine base and the auxiliary equipment opened on a fresh home and left by OK untouched write nothing,
// in either language: their files keep the kind letters they were written with.
TEST_F(DefaultDataTest, AnUntouchedMachineBaseLeavesItsFileInEitherLanguage)
{
    for (const int32_t language : {0, 1}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        QDir(Work()).removeRecursively();
        LayOutDefaultData();
        const QString machines = Work() + QStringLiteral("TechDB/@@Mashs.dat");
        const QString devices = Work() + QStringLiteral("TechDB/@@AMashs.dat");
        const QByteArray machineBytes = ReadBytes(machines), deviceBytes = ReadBytes(devices);
        InstallEditorWindows();
        TdTech &w = Open();
        w.show();
        for (const char *item : {"MachDBItem", "AddMachDBItem"}) {
            SCOPED_TRACE(item);
            QTimer::singleShot(0, [] {
                QWidget *dlg = QApplication::activeModalWidget();
                ASSERT_NE(dlg, nullptr);
                auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("OKBtn"));
                if (ok)
                    ok->click();
                else
                    static_cast<QDialog *>(dlg)->accept();
            });
            w.Action(QString::fromLatin1(item))->trigger();
        }
        EXPECT_TRUE(BytesEqual(machineBytes, ReadBytes(machines)));
        EXPECT_TRUE(BytesEqual(deviceBytes, ReadBytes(devices)));
        Win.reset();
    }
}
