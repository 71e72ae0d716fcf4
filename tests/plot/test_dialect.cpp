/*
 * Checks what a plot job does for each plotter model: capabilities, start and end texts, switching
 * between drawing and cutting, and the files left behind. SetPlotterDialect turns a model number
 * into global state that the text builders and job functions read, so the tests set PlotPrm,
 * PlotIO and the pen memory first. DialectTest installs a recording device, which keeps device
 * calls apart from the bytes written. StartPlotJob opens a temporary output in the queue folder;
 * EndPlotJob closes it and, for models with a final file, copies it to a name from TPlotJobNames.
 */
#include "plot_fixture.h"

#include "file_size_limit.h"
#include "mk_marker.h"
#include "pl_device.h"
#include "pl_dialect.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_queue.h"
#include "pl_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// Records what the job framing asks of the device, one text per call.
class RecordingDevice final : public TPlotDevice
{
public:
    // Tests empty the list before the step they look at; otherwise the calls of the step before
    // would show up in the comparison.
    QStringList calls;
    void SelectPlotPen(int32_t n) override { calls << u"pen %1"_s.arg(n); }
    void SetPlotLineType(int32_t t) override { calls << u"lt %1"_s.arg(t); }
    void PenUpMove(float a, float b) override { calls << u"move %1 %2"_s.arg(a).arg(b); }
    // Recorded with the same text as PenUpMove, so the expected lists hold for either call.
    void DeviceMove(float a, float b) override { calls << u"move %1 %2"_s.arg(a).arg(b); }
    void PlotLineTo(float a, float b) override { calls << u"line %1 %2"_s.arg(a).arg(b); }
    void PageEnd(int32_t n) override { calls << u"page end %1"_s.arg(n); }
    void FlushPoints() override { calls << u"flush"_s; }
    void ClearPoints() override { calls << u"clear"_s; }
    void PlotFrameAdvance() override { calls << u"frame advance"_s; }
    void ResetFeedOffset() override { calls << u"feed reset"_s; }
    void RepeatLength(float b, float p) override { calls << u"repeat %1 %2"_s.arg(b).arg(p); }
    void SetBridge(float b, float d) override { calls << u"bridge %1 %2"_s.arg(b).arg(d); }
    void SetISOCodes(const QString &m, const QString &d) override { calls << u"iso %1 %2"_s.arg(m, d); }
    void ResetJobState() override { calls << u"reset"_s; }
    void ForgetPenUpPoint() override { calls << u"forget"_s; }
    void RestartLineCounter() override { calls << u"line counter"_s; }
    // Answers that the printer job has begun, so that the plot job goes on as with a working
    // printer.
    bool BeginPrinterJob(int32_t i, const QString &t) override
    {
        calls << u"printer %1 %2"_s.arg(i).arg(t);
        return true;
    }
    void EndPrinterJob() override { calls << u"printer end"_s; }
    void SetPrinterColour(int32_t c) override { calls << u"colour %1"_s.arg(c); }
    void OpenStdFile(const QString &t, float w, float l) override
    {
        calls << u"std %1 %2 %3"_s.arg(t).arg(w).arg(l);
    }
    void CloseStdFile() override { calls << u"std end"_s; }
    void BlockMove(float a, float b) override { calls << u"block move %1 %2"_s.arg(a).arg(b); }
    void BlockKnife(bool on) override { calls << (on ? u"knife on"_s : u"knife off"_s); }
    void BeginReportPage(float w, float l, int32_t pix) override
    {
        calls << u"report %1 %2 %3"_s.arg(w).arg(l).arg(pix);
    }
    void ShowReportPage() override { calls << u"report show"_s; }
    void SetDXFPens() override { calls << u"dxf pens"_s; }
    void BeginDXF() override { calls << u"dxf begin"_s; }
    void FinishDXF() override { calls << u"dxf end"_s; }
};

// The names of the job's output files: one per kind, in a folder of the test.
class TestJobNames final : public TPlotJobNames
{
public:
    // The folder is put in front of the name as it stands, so it must end with a separator.
    explicit TestJobNames(QString folder) : folder_(std::move(folder)) {}
    QString FileName(PlotFileKind kind, int32_t counter) const override
    {
        // The arguments go into the literal before the folder is joined on, so a percent sign in
        // the folder's path is left alone. Kind value 5 with counter 1 gives JOB_5~1.plt.
        return folder_ + u"JOB_%1~%2.plt"_s.arg(int(kind)).arg(counter);
    }

private:
    QString folder_;
};

// One name whatever the counter, as the short forms of some models name their files.
class OneJobName final : public TPlotJobNames
{
public:
    // Because the counter has no effect, trying the next counter gives the same taken name again,
    // which is how a test can make the copy fail.
    explicit OneJobName(QString name) : name_(std::move(name)) {}
    QString FileName(PlotFileKind, int32_t) const override { return name_; }

private:
    QString name_;
};

// Runs the job functions against the recording device with a marker named COAT, number 3. The
// plotting state is global, so a test chooses its model with UseModel before it starts a job; the
// device and the marker are new for each test.
class DialectTest : public PlotTextsTest
{
protected:
    void SetUp() override
    {
        PlotTextsTest::SetUp();
        SetPlotDevice(&device);
        fm = std::make_unique<fullmark>();
        ClearMarker(*fm, true);
        fm->frame.md.name = u"COAT"_s;
        fm->frame.LONumb = 3;
        PlotPicKind = PltMark;
    }
    void TearDown() override
    {
        // The global pointer leads to a member of this fixture, so it is cleared before the
        // fixture is destroyed and before the base class tears down.
        SetPlotDevice(nullptr);
        PlotTextsTest::TearDown();
    }
    // A plotter of the model as plotter 1 with its queue in the test's home, read from an empty section
    // after the given keys were stored.
    void UseModel(int32_t model, const std::vector<std::pair<QString, QString>> &keys = {})
    {
        // Stored first, because ReadPlotParams reads this same section in the last step.
        for (const auto &[key, value] : keys)
            RegIni->WriteString(PlotterPropSectionName(1), key, value);
        CurrentPlotter = 1;
        // Starts from a blank record, so that nothing set for the model before is left when a test
        // runs through several models.
        PlotIO = IOPlotParam{};
        PlotIO.PlotType = uint8_t(model);
        PlotIO.PlotIndex = uint8_t(model);
        SetPlotTypeDefaults(model, PlotIO);
        // Comes after SetPlotTypeDefaults, which fills the same record, so that the queue folder
        // stays inside the test's home.
        PlotIO.PlotQueDir = Home() + u"queue/"_s;
        ReadPlotParams(*RegIni, PlotterPropSectionName(1), PlotIO);
    }
    // The job's output: its final file, or where there is none, what stays in the queue folder.
    QByteArray Output() const
    {
        // PlotOutputFile is empty when the model has no final file or no copy was made; the
        // temporary output is read then.
        return ReadBytes(PlotOutputFile.isEmpty() ? PlotTempOutput : PlotOutputFile);
    }

    RecordingDevice device;
    std::unique_ptr<fullmark> fm;
    // The 5 comes back in the title of a grades plot on model 10, as COAT/5.
    TPlotGradesTitle grades{u"COAT"_s, 5};
};

// The capabilities as letters, to compare whole rows at once.
QString CapabilityLetters()
{
    QString s;
    // This order fixes the order of the letters in the expected rows: model 1 has S, X, A and F
    // set and so gives SXAF. The flags are read anew on each call, so SetPlotterDialect has to run
    // first.
    const std::pair<bool, char> caps[] = {
        {PlotSheetOnly, 'S'},       {PlotCanCut, 'C'},           {PlotCanRotate, 'R'},
        {PlotKeepAxes, 'K'},        {PlotPenWidthSettable, 'W'}, {PlotPenPixels, 'X'},
        {PlotPenMotion, 'P'},       {PlotKnifeMotion, 'N'},      {PlotAutoCutOption, 'A'},
        {PlotAutoSizeOption, 'Z'},  {PlotSmartCutOption, 'M'},   {PlotPunchDrill, 'D'},
        {PlotFileOutput, 'F'},      {PlotCentredOrigin, 'O'},    {PlotNoSmoothing, 'H'},
        {PlotCutOnePass, '1'},      {PlotStepSettable, 'T'},     {PlotFrameByFrame, 'B'},
        {PlotNotchCutDefault, 'n'}, {PlotMarkerCutDefault, 'm'}};
    for (const auto &[on, letter] : caps)
        if (on)
            s += QLatin1Char(letter);
    return s;
}

} // namespace

TEST(PlotterDialect, EveryModelGetsItsCapabilities)
{
    // paged: 0 not paged, -1 paged with the default step, n paged with the settable step n. Capability
    // letters in the order of CapabilityLetters; the unmodified variants.
    struct Row {
        // Row 9 with paged 500 expects PlotPaged on and a step of 500. Row 7 with -1 expects it on
        // with the default of 400, and a row with 0 expects it off, also with 400.
        int32_t model, dialect, pens, paged;
        const char *caps;
    } rows[] = {
        {1, 0, 15, 0, "SXAF"},
        {2, 3, 0, 0, "SCOn"},
        {3, 0, 8, 0, ""},
        {4, 0, 8, 0, "SP"},
        {5, 0, 0, 0, "F"},
        {6, 0, 16, 0, "RW"},
        {7, 1, 0, -1, ""},
        {8, 0, 0, 0, "S"},
        {9, 0, 8, 500, "CTB"},
        {10, 0, 0, 100, "FT"},
        {11, 6, 0, 0, "SRPO"},
        {12, 8, 0, -1, "P"},
        {13, 0, 0, 1200, "CHTn"},
        {14, 7, 0, 0, "SRO"},
        {15, 9, 0, 0, "SC"},
        {16, 0, 8, 0, "CRA"},
        {17, 0, 16, 0, "SWO"},
        {18, 0, 0, 0, "S"},
        {19, 0, 16, 0, "RW"},
        {20, 0, 0, 1200, "CFT"},
        {21, 0, 0, 0, ""},
        {22, 0, 0, 380, "T"},
        {23, 0, 8, 0, "CRATB"},
        {24, 3, 0, 0, "SC"},
        {25, 0, 16, 0, "A"},
        {26, 0, 0, 500, "T"},
        {27, 19, 0, 0, "RF"},
        {28, 0, 0, 0, "SO"},
        {29, 19, 0, 0, "RF"},
        {30, 19, 0, 0, "RF"},
        {31, 0, 0, 1200, "PT"},
        {32, 19, 0, 0, "CRATB"},
        {33, 6, 8, 0, "SCPO"},
        {34, 0, 16, 0, "WA"},
        {35, 11, 0, 762, "T"},
        {36, 16, 0, 0, "F"},
        {37, 10, 0, 0, "SCPN"},
        {38, 13, 0, 500, "T"},
        {39, 0, 0, 500, "T"},
        {40, 0, 2, 0, "SCn"},
        {41, 16, 0, 0, ""},
        {42, 14, 0, 500, "T"},
        {43, 17, 0, 0, "CTB"},
        {44, 18, 0, 0, "TB"},
        {45, 11, 0, 0, "C"},
        {46, 0, 8, 0, "CRATB"},
        {47, 19, 3, 0, "SCRKFn"},
        {48, 0, 8, 0, "Cn"},
        {49, 20, 0, 0, "Fm"},
        {50, 0, 9, 0, "CFn"},
        {51, 19, 15, 0, "W"},
        {52, 21, 3, 0, "SCFn"},
        {53, 0, 15, 0, "SCZMDFnm"},
        {54, 0, 9, 0, "CMDF1nm"},
        {55, 22, 9, 0, "F"},
        {56, 0, 0, 0, "CF1nm"},
        {57, 0, 9, 0, "CMFn"},
        {58, 0, 0, 0, "SXZF"},
        {59, 0, 100, 0, "SCZMDFHnm"},
        {60, 23, 40, 0, "CMDF1nm"},
        {61, 15, 0, 0, "RF"},
        {62, 24, 0, 0, "RF"},
    };
    // There is one row per model up to PlotModelLast, so a model added without a row stops the
    // test here.
    ASSERT_EQ(std::size(rows), size_t(PlotModelLast));
    for (const Row &r : rows) {
        SCOPED_TRACE(r.model);
        // SetPlotterDialect leaves alone the keys for which a model has no value, so values from
        // the row before would remain without this reset.
        PlotPrm = TPlotParams{};
        SetPlotterDialect(r.model);
        EXPECT_EQ(PlotDialect, r.dialect);
        EXPECT_EQ(PlotPenCount, r.pens);
        EXPECT_EQ(PlotPaged, r.paged != 0);
        EXPECT_EQ(PlotStepDefault, r.paged > 0 ? r.paged : 400);
        EXPECT_EQ(CapabilityLetters(), QString::fromLatin1(r.caps));
    }

    // The modified variants.
    struct Modified {
        // Against the plain rows, 7 goes from dialect 1 to 2, and 36 and 41 go from 16 to 12. 38
        // is no longer paged but gains file output, as 35, 40 and 45 do.
        int32_t model, dialect;
        bool paged, fileOutput;
    } modified[] = {{7, 2, true, false},   {35, 11, true, true}, {36, 12, false, true},
                    {38, 13, false, true}, {40, 0, false, true}, {41, 12, false, false},
                    {45, 11, false, true}};
    for (const Modified &m : modified) {
        SCOPED_TRACE(m.model);
        PlotPrm = TPlotParams{};
        // Must be on before SetPlotterDialect runs, since the variant is chosen there.
        PlotPrm.PlotModified = true;
        SetPlotterDialect(m.model);
        EXPECT_EQ(PlotDialect, m.dialect);
        EXPECT_EQ(PlotPaged, m.paged);
        EXPECT_EQ(PlotFileOutput, m.fileOutput);
    }
}

// PlotPrm is reset only once, so the order of the calls is part of the test: what model 53 stores
// has to outlive the switch to model 3, which brings no value of its own.
TEST(PlotterDialect, ModelKeyDefaultsStayForModelsWithoutTheirOwn)
{
    PlotPrm = TPlotParams{};
    SetPlotterDialect(53);
    EXPECT_TRUE(PlotPrm.PlotAskFile);
    EXPECT_EQ(PlotPrm.PlotPenPunch, 7);
    SetPlotterDialect(3);
    EXPECT_TRUE(PlotPrm.PlotAskFile);
    EXPECT_EQ(PlotPrm.PlotPenPunch, 7);
    // Capabilities behave differently from keys: model 53 turns this one on, and it is off again
    // for model 3 although PlotPrm was kept.
    EXPECT_FALSE(PlotNotchCutDefault);
    SetPlotterDialect(47);
    EXPECT_EQ(PlotPrm.PlotPenCut, 2);
    EXPECT_EQ(PlotPrm.PlotInnerPenCut, 3);
    SetPlotterDialect(25);
    EXPECT_EQ(PlotPrm.PlotPenN, 2);
    SetPlotterDialect(56);
    EXPECT_EQ(PlotPrm.PlotExt, u"gbr"_s);
    SetPlotterDialect(60);
    EXPECT_EQ(PlotPrm.PlotPenCut, 7);
    EXPECT_EQ(PlotPrm.PlotPenPunch, 19);
}

TEST(PlotterDialect, StartAndEndTextsOfEveryModel)
{
    // Character 27 is the escape character, which introduces the device control sequences in these
    // texts.
    const QString e(QChar(27));
    // The end text that many rows share: pen up, then the pen is put away.
    const QString up = u"PU;SP;"_s;
    struct Row {
        int32_t model;
        // A null QString compares equal to an empty one, so QString() expects no text at all.
        QString start, end;
    } rows[] = {
        {1, u"IN;LT;"_s, u"PU;SP;PG;"_s},
        {2,
         e + u".@1024;0:"_s + e + u".(;"_s + e + u".I81;;17:"_s + e +
             u".N;19:IN;VS 20;SP 2;DI      0.000,     1.000;"_s,
         up},
        {3, u"IN;"_s, up},
        {4, u"IN;SP1;"_s, up},
        {5, u"IN;"_s, up},
        {6, e + u"E"_s + e + u"%-1B;BP;IN;PS500000;SP1;WU0;PW 0.25;"_s, u"PU;SP;FR;"_s},
        {7, u"IN;SP 1;DI      0.000,    -1.000;"_s, up},
        {8, u"IN;"_s, up},
        {9, u"IN;PS20000;"_s, QString()},
        {10, QString(), QString()},
        {11, e + u".(;"_s + e + u".I81;;17:"_s + e + u".N;19:IN;PU;SP1;SC;LT;RO0;"_s, up},
        {12, e + u".(;"_s + e + u".I81;;17:"_s + e + u".N;"_s + e + u".@1024;1:IN;LT;"_s, QString()},
        {13, QString(), QString()},
        {14, u"IN;SP 1;DI      0.000,     1.000;"_s, up},
        {15, u"IN;SP1;VS 5;VU 10;AS 3"_s, up},
        {16, u"IN;LT;"_s, QString()},
        {17, u"IN;PS500000;SP1;WU0;PW 0.25;"_s, u"PU;SP;FR;"_s},
        {18, u"IN;PS500000;SP1;"_s, up},
        {19, e + u"E"_s + e + u"%0B;IN;PS500000;SP1;WU0;PW 0.25;"_s, u"PU;SP;FR;"_s},
        {20, QString(), QString()},
        {21, QString(), QString()},
        {22, u"SP1;"_s, u"PU;PA 0,0; FR;"_s},
        {23, u"IN;LT;"_s, QString()},
        {24, u"IN;SP1;"_s, up},
        {25, u"IN;SP0;PU;PA 0,0;PD;"_s, up},
        {26, u"IN;PS20000;"_s, QString()},
        {27, u"IN;SP1;"_s, up},
        {28, u"IN;"_s, up},
        {29, u"IN;SP1;"_s, up},
        {30, u"IN;"_s, up},
        {31, u"_ J0V0R"_s, u"RHZ"_s},
        {32, u"IN;LT;"_s, QString()},
        {33, e + u".(;"_s + e + u".I81;;17:"_s + e + u".N;19:IN;PU;SP1;SC;LT;"_s, up},
        {34, e + u"E"_s + e + u"%0B;IN;PS500000;SP1;WU0;PW 0.25;EC;"_s, u"PU;SP;FR;PG;"_s},
        {35, u"IN;"_s, u"SP0;"_s},
        {36, u"IN;SP1;"_s, up},
        {37, u"IN;SP1;"_s, u"PB 2,0PU;SP;"_s},
        {38, u"IN;"_s, u"PU;PG;"_s},
        {39, u";:EC1,"_s, u"U"_s},
        {40, u"IN;DF;PA;PU;"_s, u"PU 0,0;SP;"_s},
        {41, u"IN;PA;"_s, u"SP0;"_s},
        {42, u"IN;"_s, u"PU;PG;"_s},
        {43, u"IN;LT;"_s, QString()},
        {44, u"PG;;;IN;"_s, QString()},
        {45, u"IN;SP0;"_s, u"SP0;"_s},
        {46, u"IN;LT;"_s, u"PU;"_s},
        {47, u"IN;DF;PA;PU;"_s, u"PU 0,0;SP;"_s},
        {48, u"IN;DF;PA;PU;"_s, u"PU 0,0;SP;"_s},
        {49, u"IN;SP1;"_s, up},
        {50, u"IN;DF;PA;PU;"_s, u"PU 0,0;SP;"_s},
        {51, u"IN;LT;PW 0.25;"_s, u"PU;SP;PG;"_s},
        {52, u"IN;DF;PA;PU;"_s, u"PU0 0;SP0;"_s},
        {53, u"IN;"_s, up},
        {54, u"IN;DF;PA;PU;"_s, u"SP;PG;"_s},
        {55, u"IN;DF;PA;PU;"_s, u"PU;SP0;PG;"_s},
        {56, u"H1*M70*G71*D2*M15*"_s, u"D2*M15*M0*"_s},
        {57, u"IN;DF;PA;PU;"_s, u"PU 0,0;SP;"_s},
        {58, QString(), QString()},
        {59, QString(), QString()},
        {60, u"IN;DF;PA;PU;"_s, u"SP;PG;"_s},
        {61, u"IN;SP1;"_s, up},
        {62, u"IN;SP1;"_s, up},
    };
    ASSERT_EQ(std::size(rows), size_t(PlotModelLast));
    for (const Row &r : rows) {
        SCOPED_TRACE(r.model);
        PlotPrm = TPlotParams{};
        // PlotInitString and PlotEndString take no arguments and depend on global state, which is
        // why each pass sets all of it again.
        PlotIO.PlotType = uint8_t(r.model);
        SetPlotterDialect(r.model);
        UpdatePagedMode(r.model);
        // PlotStepDefault holds this model's value only after SetPlotterDialect has run.
        PlotPrm.PlotStep = PlotStepDefault;
        // Not turned, which gives RO0 in the row of model 11; the next test covers RO90.
        PlotTurned = false;
        // A pen-up remembered from the row before could shorten an end text by its leading PU; so
        // the memory is emptied and switched off.
        LastPenCommand.clear();
        RememberPenState = false;
        EXPECT_EQ(PlotInitString(), r.start);
        EXPECT_EQ(PlotEndString(), r.end);
    }
}

TEST(PlotterDialect, StartTextsFollowTheParameters)
{
    struct Case {
        const char *name;
        int32_t model;
        // For model 4 a part that is zero is left out: 0, 5, 0 gives only AS5, while 10, 5, 3
        // gives VS10, AS5 and FS3. Model 31 writes J and V even when both are zero, as its row in
        // the table above shows.
        int32_t speed, acc, force, isoType;
        bool turned;
        QString start;
    } cases[] = {
        {"only a non-zero motion part", 4, 0, 5, 0, 1, false, u"IN;SP1;AS5;"_s},
        {"all motion parts", 4, 10, 5, 3, 1, false, u"IN;SP1;VS10;AS5;FS3;"_s},
        {"turned output", 11, 0, 0, 0, 1, true,
         QString(QChar(27)) + u".(;"_s + QChar(27) + u".I81;;17:"_s + QChar(27) +
             u".N;19:IN;PU;SP1;SC;LT;RO90;"_s},
        {"ISO output in neither unit", 56, 0, 0, 0, 2, false, u"H1*M70*D2*M15*"_s},
        {"ISO output in inches", 56, 0, 0, 0, 0, false, u"H1*M70*G70*D2*M15*"_s},
        {"relative form always writes both", 31, 12, 3, 0, 1, false, u"_ J3V12R"_s},
        {"speed twice", 37, 20, 0, 4, 1, false, u"IN;SP1;VS20;VU20;FS4;"_s},
        {"acceleration as AT", 12, 0, 7, 0, 1, false,
         QString(QChar(27)) + u".(;"_s + QChar(27) + u".I81;;17:"_s + QChar(27) + u".N;"_s + QChar(27) +
             u".@1024;1:IN;AT7;LT;"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlotPrm = TPlotParams{};
        PlotIO.PlotType = uint8_t(c.model);
        SetPlotterDialect(c.model);
        // Set after SetPlotterDialect, which can write a model's own defaults into PlotPrm.
        PlotPrm.PlotSpeed = c.speed;
        PlotPrm.PlotACC = c.acc;
        PlotPrm.PlotForce = c.force;
        // Chooses the unit code of model 56: 0 writes G70, and 2 writes neither G70 nor G71.
        PlotPrm.PlotISOType = c.isoType;
        PlotTurned = c.turned;
        EXPECT_EQ(PlotInitString(), c.start);
    }
    // A remembered pen-up state is not written twice.
    PlotIO.PlotType = 53;
    SetPlotterDialect(53);
    // Model 53 otherwise ends with PU;SP; as in the table above. With the pen remembered as up by
    // the same command, only SP; is left.
    RememberPenState = true;
    LastPenCommand = u"PU;"_s;
    EXPECT_EQ(PlotEndString(), u"SP;"_s);
}

TEST_F(DialectTest, DrawAndCutSwitchesPerModel)
{
    struct Case {
        int32_t model;
        // The device calls on going over to cutting and on coming back. Each return ends with line
        // type 1, whatever the model did to the line while cutting.
        QStringList cut, draw;
        // The bytes written over both switches together; an empty text means that the model
        // switches through device calls alone.
        QByteArray written;
    } cases[] = {
        {1, {u"colour 16711680"_s, u"pen 3"_s}, {u"colour 0"_s, u"pen 1"_s, u"lt 1"_s}, ""},
        {2, {u"pen 1"_s, u"repeat 2 40"_s}, {u"pen 2"_s, u"lt 1"_s}, ""},
        {9, {u"pen 8"_s, u"lt 6"_s}, {u"pen 1"_s, u"lt 1"_s}, ""},
        {13, {u"knife on"_s}, {u"knife off"_s, u"lt 1"_s}, ""},
        {15, {}, {u"lt 1"_s}, "PU;\r\n*PAUSE;\r\nPU; PA 0,0; BP 1; PC 1;\r\nPU;\r\n*PAUSE;\r\n"},
        {20, {u"pen 2"_s}, {u"pen 1"_s, u"lt 1"_s}, ""},
        {24, {u"lt 8"_s}, {u"pen 1"_s, u"lt 1"_s}, "PU;\r\n*PAUSE;\r\nPU;\r\n*PAUSE;\r\n"},
        {32, {u"pen 2"_s, u"lt 6"_s}, {u"pen 1"_s, u"lt 1"_s}, "PU;\r\n*PAUSE;\r\nPU;\r\n*PAUSE;\r\n"},
        {37, {}, {u"lt 1"_s}, "PU; PA 0,0; BP 1; NR;\r\nVS30;VU30;\r\n"},
        {40, {u"pen 2"_s}, {u"pen 1"_s, u"lt 1"_s}, "PA;PU;\r\n"},
        {45, {u"pen 1"_s}, {u"pen 2"_s, u"lt 1"_s}, ""},
        {46, {u"pen 8"_s, u"bridge 2 40"_s, u"lt 7"_s}, {u"pen 1"_s, u"lt 1"_s}, ""},
        {53, {u"pen 3"_s}, {u"pen 1"_s, u"lt 1"_s}, "PA;PU;\r\n"},
        {56, {u"iso M15 M14"_s}, {u"iso D2 D1"_s, u"lt 1"_s}, ""},
        {58, {u"colour 16711680"_s, u"pen 8"_s}, {u"colour 0"_s, u"pen 1"_s, u"lt 1"_s}, ""},
    };
    const QString path = Home() + u"modes.plt"_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        PlotPrm = TPlotParams{};
        // The speed shows up in the output of model 37 as VS30;VU30;.
        UseModel(c.model, {{u"PlotCutSpeed"_s, u"30"_s}});
        // The mode functions do nothing when the wanted mode is already on, so each row has to
        // begin in drawing mode.
        PlotCutting = false;
        LastPenCommand.clear();
        // Opened without StartPlotJob, so the file holds no start text and the comparison sees the
        // switching commands alone.
        ASSERT_TRUE(OpenPlotOutput(path));
        device.calls.clear();
        SetPlotDrawMode(true); // already drawing: nothing
        SetPlotCutMode();
        EXPECT_EQ(device.calls, c.cut);
        device.calls.clear();
        SetPlotCutMode(); // already cutting: nothing
        SetPlotDrawMode(true);
        EXPECT_EQ(device.calls, c.draw);
        // Closed before it is read, so that all bytes have reached the file.
        ClosePlotOutput();
        EXPECT_EQ(ReadBytes(path), c.written);
    }
}

TEST_F(DialectTest, MarkerTitleTextByKindAndModel)
{
    // Sheet 1 of 2 appears as (1/2) in the titles of model 3.
    PlotSheetA = 1;
    PlotSheetB = 2;
    UseModel(3);
    EXPECT_EQ(MarkerTitleText(*fm, grades), u"COAT / 3 (1/2) "_s);
    // The picture kind chooses the source of the title: a marker gives its own name and number, a
    // grades plot takes the name from grades without the number, and a segment gives no title.
    PlotPicKind = PltGrade;
    EXPECT_EQ(MarkerTitleText(*fm, grades), u"COAT (1/2) "_s);
    PlotPicKind = PltSegment;
    EXPECT_EQ(MarkerTitleText(*fm, grades), QString());

    // Model 10 puts the kind of picture in front of the name and leaves out the (1/2).
    UseModel(10);
    PlotPicKind = PltGrade;
    EXPECT_EQ(MarkerTitleText(*fm, grades), u"GRADES : COAT/5"_s);
    PlotPicKind = PltDetail;
    // A marker number of 0 is shown as x.
    fm->frame.LONumb = 0;
    // At this width no sheet is added. At 3000 the title ends with :2, the value of PlotSheetB.
    PlotPicWidth = 800;
    EXPECT_EQ(MarkerTitleText(*fm, grades), u"MARKER : COAT / x"_s);
    // A picture wider than the sheet names the sheet across.
    PlotPicWidth = 3000;
    EXPECT_EQ(MarkerTitleText(*fm, grades), u"MARKER : COAT / x:2"_s);
}

TEST_F(DialectTest, JobWritesStartAndEndAndKeepsTheTemporaryFile)
{
    // Model 4 has no final file, so the temporary output is the job's result and has to remain
    // after the end.
    UseModel(4);
    PlotPicLength = 1000;
    PlotPicWidth = 600;
    // Names other jobs hold are passed by: the output of an earlier plot and a folder stay as they are.
    const QString queue = AddBackslash(PlotQueueFolder(1));
    QDir().mkpath(queue + u"@@@WPLOT_1.2"_s);
    // The home part is cut off the queue path because WriteFile takes a path below the test's
    // home. With a file at .1 and a folder at .2, the first free number is 3.
    WriteFile(queue.mid(Home().size()) + u"@@@WPLOT_1.1"_s, "earlier");
    StartPlotJob(*fm, grades);
    EXPECT_EQ(PlotJobCounter, 1);
    EXPECT_TRUE(PlotOutputOpen());
    // Leftover points are cleared and the job state is reset before the move to the origin, so
    // that nothing of an earlier job enters this one.
    EXPECT_EQ(device.calls, (QStringList{u"clear"_s, u"reset"_s, u"forget"_s, u"move 0 0"_s}));
    // A second start while the output is open does nothing.
    StartPlotJob(*fm, grades);
    EXPECT_EQ(PlotJobCounter, 1);
    device.calls.clear();
    const TestJobNames names(Home() + u"out/"_s);
    EndPlotJob(names, true);
    // The flush comes before the clear; the other way round, points the device still held would be
    // lost from the plot.
    EXPECT_EQ(device.calls, (QStringList{u"flush"_s, u"clear"_s}));
    EXPECT_FALSE(PlotOutputOpen());
    // The start text and the end text each stand on a line of their own, ended by carriage return
    // and line feed.
    EXPECT_EQ(Output(), "IN;SP1;\r\nPU;SP;\r\n");
    EXPECT_EQ(PlotTempOutput, queue + u"@@@WPLOT_1.3"_s);
    EXPECT_EQ(ReadBytes(queue + u"@@@WPLOT_1.1"_s), "earlier");
    EXPECT_TRUE(QFileInfo(queue + u"@@@WPLOT_1.2"_s).isDir());
    EXPECT_TRUE(PlotOutputFile.isEmpty()) << "model 4 has no final file";
    // Without a final file, the folder that the names lead to is not made either.
    EXPECT_FALSE(QDir(Home() + u"out/"_s).exists());
}

TEST_F(DialectTest, ModelSpecificStartAndEndSteps)
{
    struct Case {
        int32_t model;
        // All rows share clear and reset at the start, and flush first and clear last at the end.
        // The calls around these are what tells the models apart.
        QStringList start, end;
        // Where this is empty the output is not compared, as for models 10, 13 and 59.
        QByteArray written;
    } cases[] = {
        {62,
         {u"clear"_s, u"reset"_s, u"forget"_s, u"move 0 0"_s},
         {u"flush"_s, u"clear"_s},
         "NE1250,800;\r\nIN;SP1;\r\nPU;SP;\r\n"},
        {20,
         {u"clear"_s, u"reset"_s, u"forget"_s, u"move 0 0"_s, u"line counter"_s},
         {u"flush"_s, u"move 0 0"_s, u"clear"_s},
         "    0.0\r\n    0.0\r\n    0.\r\n 99999.0\r\n     0.0\r\n     0.\r\n"},
        {41,
         {u"clear"_s, u"reset"_s, u"move 0 800"_s},
         {u"flush"_s, u"move 1250 800"_s, u"clear"_s},
         "IN;PA;\r\nSP0;\r\n"},
        {5,
         {u"clear"_s, u"reset"_s, u"forget"_s, u"move 0 0"_s, u"move 0 900"_s, u"line 1 900"_s},
         {u"flush"_s, u"clear"_s},
         "IN;\r\nPU;SP;\r\n"},
        {53, {u"clear"_s, u"reset"_s}, {u"flush"_s, u"clear"_s}, "IN;\r\nPU;SP;\r\n"},
        {10,
         {u"clear"_s, u"reset"_s, u"std MARKER : COAT / 3 800 1250"_s, u"forget"_s, u"move 0 0"_s},
         {u"flush"_s, u"std end"_s, u"clear"_s},
         ""},
        {13,
         {u"clear"_s, u"reset"_s, u"forget"_s, u"move 0 0"_s},
         {u"flush"_s, u"block move 0 0"_s, u"clear"_s},
         ""},
        {59,
         {u"clear"_s, u"reset"_s, u"dxf pens"_s, u"dxf begin"_s, u"forget"_s, u"move 0 0"_s},
         {u"flush"_s, u"dxf end"_s, u"clear"_s},
         ""},
        {1,
         {u"clear"_s, u"reset"_s, u"printer -1 COAT / 3 (1/1) "_s, u"forget"_s, u"move 0 0"_s},
         {u"flush"_s, u"printer end"_s, u"clear"_s},
         "IN;LT;\r\nPU;SP;PG;\r\n"},
        {25,
         {u"clear"_s, u"reset"_s, u"forget"_s, u"move 0 0"_s},
         {u"flush"_s, u"page end 1250"_s, u"clear"_s},
         "IN;SP0;PU;PA 0,0;PD;\r\nPU;SP;\r\n"},
        {32,
         {u"clear"_s, u"reset"_s, u"forget"_s, u"move 0 0"_s},
         {u"flush"_s, u"page end 0"_s, u"clear"_s},
         "IN;LT;\r\nPU;\r\nEC;\r\n"},
        {35,
         {u"clear"_s, u"reset"_s, u"frame advance"_s, u"forget"_s, u"move 0 0"_s},
         {u"flush"_s, u"clear"_s},
         "IN;\r\nSP0;\r\n"},
    };
    // Made beforehand, because a missing folder would bring up a question that no row expects.
    QDir().mkpath(Home() + u"out"_s);
    const TestJobNames names(Home() + u"out/"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        PlotPrm = TPlotParams{};
        // PlotAskFile 0 turns off the save dialog that models such as 53 use by default. The 900
        // in PlotList is the height at which model 5 draws its short line, from 0 900 to 1 900.
        UseModel(c.model, {{u"PlotList"_s, u"2000,900,0"_s}, {u"PlotAskFile"_s, u"0"_s}});
        RememberPenState = false;
        LastPenCommand.clear();
        // Length and width come back in the rows: NE1250,800 for model 62, the moves to 0 800 and
        // 1250 800 for 41, and page end 1250 for 25.
        PlotPicLength = 1250;
        PlotPicWidth = 800;
        PlotSheetA = PlotSheetB = 1;
        device.calls.clear();
        StartPlotJob(*fm, grades);
        EXPECT_EQ(device.calls, c.start);
        device.calls.clear();
        // With false the job ends without the information box about the finished file, so no box
        // has to be expected.
        EndPlotJob(names, false);
        EXPECT_EQ(device.calls, c.end);
        if (!c.written.isEmpty()) {
            EXPECT_EQ(Output(), c.written);
        }
    }
}

TEST_F(DialectTest, IsoPiecesAreNumbered)
{
    QDir().mkpath(Home() + u"out"_s);
    UseModel(56);
    StartPlotJob(*fm, grades);
    // The three calls give two blocks: the first opens N1, the second adds nothing and the third
    // opens N2.
    BeginPlotPiece(true);
    BeginPlotPiece(true); // counted already: no new block
    BeginPlotPiece(false);
    // In the output below, each piece is D2*M15* followed by its number. The start text ends with
    // D2*M15* as well, and the end text is D2*M15*M0*, so the pair appears four times.
    EXPECT_EQ(PlotPieceCounter, 2);
    EndPlotJob(TestJobNames(Home() + u"out/"_s), false);
    // The stream has no line breaks.
    EXPECT_EQ(Output(), "H1*M70*G71*D2*M15*D2*M15*N1*D2*M15*N2*D2*M15*M0*");
}

// Model 53 asks for a file name by default, so the end of the job opens the dialog and copies the
// temporary output to the name it returns.
TEST_F(DialectTest, FinalFileFromTheSaveDialog)
{
    QDir().mkpath(Home() + u"out"_s);
    UseModel(53);
    // The stored file type starts at 1 and the dialog answers 2, so that the check further down
    // can tell a saved choice from the old value.
    RegIni->WriteInteger(u"plotters"_s, u"PlotFileTypeIdx"_s, 1);
    const QString chosen = Home() + u"out/chosen.plt"_s;
    Dialogs().ExpectFile(chosen, 2);
    StartPlotJob(*fm, grades);
    EndPlotJob(TestJobNames(Home() + u"out/"_s), true);
    Dialogs().CheckAllUsed();
    ASSERT_EQ(Dialogs().FileRequests().size(), 1u);
    const TFileDialogRequest &r = Dialogs().FileRequests()[0];
    EXPECT_TRUE(r.save);
    EXPECT_TRUE(r.confirmOverwrite);
    // The dialog is offered the supplied name without its folder; it opens in PLTFILES under the
    // work directory instead.
    EXPECT_EQ(r.fileName, u"JOB_5~1.plt"_s);
    EXPECT_EQ(r.initialDir, Work() + u"PLTFILES"_s);
    EXPECT_EQ(r.defaultExt, u"plt"_s);
    EXPECT_TRUE(r.filter.contains(u"(*.plt)|*.plt|"_s));
    EXPECT_EQ(PlotOutputFile, chosen);
    EXPECT_EQ(ReadBytes(chosen), "IN;\r\nPU;SP;\r\n");
    EXPECT_FALSE(QFile::exists(PlotTempOutput)) << "the temporary output went with its copy";
    EXPECT_EQ(RegIni->ReadInteger(u"plotters"_s, u"PlotFileTypeIdx"_s, 0), 2);

    // Cancelled: no final file, and the temporary one, which only the copy needed, is gone too.
    Dialogs().ExpectFile(QString());
    StartPlotJob(*fm, grades);
    EndPlotJob(TestJobNames(Home() + u"out/"_s), true);
    EXPECT_TRUE(PlotFileCancelled);
    EXPECT_TRUE(PlotOutputFile.isEmpty());
    EXPECT_FALSE(QFile::exists(PlotTempOutput));
    EXPECT_FALSE(QFile::exists(Home() + u"out/JOB_5~2.plt"_s));
}

// Model 29 copies to the supplied name without a save dialog. CheckAllUsed after each job ties an
// expected box to the job that should show it, so a box that is missing is noticed at its own
// stage.
TEST_F(DialectTest, FinalFileTold)
{
    QDir().mkpath(Home() + u"out"_s);
    UseModel(29);
    // A success: told in an information box, not a warning.
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"JOB_5~1.plt"_s);
    StartPlotJob(*fm, grades);
    EndPlotJob(TestJobNames(Home() + u"out/"_s), true);
    Dialogs().CheckAllUsed();
    EXPECT_EQ(PlotOutputFile, Home() + u"out/JOB_5~1.plt"_s);

    // A folder that is not there is asked about when the plot goes to it: No writes and records nothing,
    // Yes makes it with the folders it lies in.
    StartPlotJob(*fm, grades);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"no/such/dir"_s);
    // The question comes although the last argument is false: that argument leaves out the report
    // of success, not questions or warnings.
    EndPlotJob(TestJobNames(Home() + u"no/such/dir/"_s), false);
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(PlotOutputFile.isEmpty());
    // After No, not even the topmost of the missing folders may have been made.
    EXPECT_FALSE(QFileInfo::exists(Home() + u"no"_s));
    StartPlotJob(*fm, grades);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"no/such/dir"_s);
    EndPlotJob(TestJobNames(Home() + u"no/such/dir/"_s), false);
    Dialogs().CheckAllUsed();
    // The start of the name is enough here; how the counter is chosen is checked next.
    EXPECT_TRUE(PlotOutputFile.startsWith(Home() + u"no/such/dir/JOB_5~"_s)) << PlotOutputFile.toStdString();
    EXPECT_TRUE(QFileInfo::exists(PlotOutputFile));

    // A name that is taken takes the first counter free, however many jobs the run made.
    QDir().mkpath(Home() + u"taken/JOB_5~1.plt"_s);
    // Folders hold the names with 1 and 2, which counts as taken just as files would, so the first
    // free counter is 3.
    QDir().mkpath(Home() + u"taken/JOB_5~2.plt"_s);
    for (int job = 1; job <= 2; ++job) {
        StartPlotJob(*fm, grades);
        Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"JOB_5~3.plt"_s);
        EndPlotJob(TestJobNames(Home() + u"taken/"_s), true);
        Dialogs().CheckAllUsed();
        EXPECT_EQ(PlotOutputFile, Home() + u"taken/JOB_5~3.plt"_s);
        // Removed so that the second round finds 3 free again: the number follows what is in the
        // folder, not how many jobs have run.
        QFile::remove(PlotOutputFile);
    }

    // A copy that cannot be made is reported with the target and leaves no output file recorded: a folder
    // stands where a file of a name without a counter would go.
    QDir().mkpath(Home() + u"blocked/JOB.plt"_s);
    StartPlotJob(*fm, grades);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"blocked"_s);
    // This names object returns the same path for any counter, so there is no other name to move
    // on to and the copy runs into the folder.
    EndPlotJob(OneJobName(Home() + u"blocked/JOB.plt"_s), false);
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(PlotOutputFile.isEmpty());
}

TEST_F(DialectTest, FileNameKindsByModel)
{
    struct Case {
        int32_t model;
        // The variant can decide whether there is a final file at all: 35 and 38 get None as they
        // are, and PtlName and PlotName when modified.
        bool modified;
        // The file output capability alone does not decide the kind: model 1 has it and still gets
        // None.
        PlotFileKind kind;
    } cases[] = {
        {5, false, PlotFileKind::ShortName}, {30, false, PlotFileKind::ShortName},
        {20, false, PlotFileKind::DatName},  {27, false, PlotFileKind::CopyName},
        {35, false, PlotFileKind::None},     {35, true, PlotFileKind::PtlName},
        {45, true, PlotFileKind::PtlName},   {38, false, PlotFileKind::None},
        {38, true, PlotFileKind::PlotName},  {56, false, PlotFileKind::PlotName},
        {36, false, PlotFileKind::PlotName}, {62, false, PlotFileKind::PlotName},
        {4, false, PlotFileKind::None},      {1, false, PlotFileKind::None},
        {21, false, PlotFileKind::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        // Set before SetPlotterDialect, which already takes the variant into account.
        PlotPrm.PlotModified = c.modified;
        SetPlotterDialect(c.model);
        EXPECT_EQ(PlotFileKindOf(c.model), c.kind);
    }
}

// An output that cannot be opened in the queue folder names that folder, with the cause in the interface's
// language, and the job gets no final file.
TEST_F(DialectTest, AnOutputThatCannotBeMadeNamesTheQueueFolderAndWhy)
{
    UseModel(29);
    const QString folder = AddBackslash(PlotQueueFolder(1));
    struct Case {
        const char *name;
        // A key of the system messages, not the text itself, so the check holds in whichever
        // language the interface runs.
        const char *reason;
        // Makes the queue folder unusable. It is called inside the loop, just before the job that
        // has to fail.
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"a file in the queue folder's place", "cmerrnotdir",
         [&folder] {
             // The folder has to go first, as a file cannot be created under the name of an
             // existing folder.
             QDir(folder).removeRecursively();
             // Drops the trailing separator, so that the file takes exactly the folder's name.
             QFile f(folder.chopped(1));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        // This covers the part of the box that names the folder; the cause is compared below, as
        // the last line of the same text.
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(PlotterMsg(u"plt49"_s), folder));
        StartPlotJob(*fm, grades);
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(Dialogs().Boxes().back().text.endsWith(
            u'\n' + SubstStr(SysMsg(u"cmerrreason"_s), SysMsg(QLatin1String(c.reason)))))
            << Dialogs().Boxes().back().text.toStdString();
        EXPECT_TRUE(PlotJobFailed);
        EXPECT_FALSE(PlotOutputOpen());
        // The job is ended like any other although no output was opened, and must come back
        // without a final file.
        EndPlotJob(TestJobNames(Home() + u"out/"_s), false);
        EXPECT_TRUE(PlotOutputFile.isEmpty());
    }
}

TEST_F(DialectTest, FailedCloseIsReportedAndPassesNoFileOn)
{
    QDir().mkpath(Home() + u"out"_s);
    UseModel(29);
    StartPlotJob(*fm, grades);
    // The output is written first into the plotter's queue folder: the box names that folder, which the user
    // knows, and not the temporary file.
    const QString folder = AddBackslash(PlotQueueFolder(1));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(PlotterMsg(u"plt49"_s), folder));
    {
        // Twelve bytes are fewer than a single line below, which has 13 characters and a line
        // break. The braces keep the limit to the writing and closing, so that the checks after
        // them run without it.
        FileSizeLimit limit(12);
        for (int i = 0; i < 10; ++i)
            PlotWriteLine(u"PA 1000,1000;"_s);
        // By the end of the job the write error is known: the job counts as failed and nothing is
        // copied to the final name.
        EndPlotJob(TestJobNames(Home() + u"out/"_s), true);
    }
    Dialogs().CheckAllUsed();
    // The box says why: the file grew past what the system allows.
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(SysMsg(u"cmerrfilesize"_s)))
        << Dialogs().Boxes().back().text.toStdString();
    // The temporary output's name begins with @@@, as in @@@WPLOT_1.3, so this finds the file name
    // anywhere in the box.
    EXPECT_FALSE(Dialogs().Boxes().back().text.contains(u"@@@"_s));
    EXPECT_TRUE(PlotJobFailed);
    EXPECT_TRUE(PlotOutputFile.isEmpty());
    EXPECT_FALSE(PlotOutputOpen());
    EXPECT_FALSE(QFile::exists(Home() + u"out/JOB_5~1.plt"_s));
    EXPECT_FALSE(QFile::exists(PlotTempOutput)) << "the short output is not left behind";
}
