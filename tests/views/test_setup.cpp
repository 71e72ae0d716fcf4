// The settings records of the pattern side: defaults from an empty store, the keys read in their own ways,
// the filter text, the fallbacks, and every record written and read back unchanged.
#include "krv_test.h"

#include "d_regini.h"
#include "v_setup.h"

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Every value of the settings store, section by section.
std::map<QString, QString> StoreContents()
{
    // The map keeps its entries sorted by "section/key", so two snapshots compare equal whatever
    // order the store lists its sections and keys in.
    std::map<QString, QString> all;
    QStringList sections;
    RegIni->ReadSections(sections);
    for (const QString &s : sections) {
        QStringList keys;
        RegIni->ReadSection(s, keys);
        // Numbers and flags are read as text too, so the comparisons below are made on what is
        // stored, not on values rounded on the way back.
        for (const QString &k : keys)
            all[s + u'/' + k] = RegIni->ReadString(s, k, QString());
    }
    return all;
}

// Used between two writes that are compared: a key left from the first write would otherwise stand
// in for one that the second write failed to store. The names are collected before the erasing
// starts, so the list walked does not change under the loop.
void EraseStore()
{
    QStringList sections;
    RegIni->ReadSections(sections);
    for (const QString &s : sections)
        RegIni->EraseSection(s);
}

} // namespace

class SetupTest : public KrvTest
{
};

TEST_F(SetupTest, AnEmptyStoreGivesEveryDefault)
{
    // The record is deliberately not passed through InitModSetup: the read alone has to supply its
    // values.
    modsetup m;
    ReadModSetup(m);
    modsetup fresh;
    InitModSetup(fresh);
    EXPECT_EQ(ModSetupSection, u"quorin model"_s);
    EXPECT_EQ(ModUndoDepth, 25);
    EXPECT_FALSE(fresh.e.exptestrul) << "the initialising routine leaves it";
    EXPECT_TRUE(m.e.exptestrul) << "the read supplies it";
    EXPECT_FLOAT_EQ(m.e.expmaxrulang, 92);
    EXPECT_FLOAT_EQ(m.c.convdlf, 0.1f);
    EXPECT_FALSE(m.c.convertgrade);
    // Apart from those three, a fresh record and a read from an empty store agree on every stored key.
    fresh.e.exptestrul = m.e.exptestrul;
    // Without these copies the two snapshots could differ in keys where the read and InitModSetup
    // are meant to disagree, and the comparison would say nothing about the others.
    fresh.e.expmaxrulang = m.e.expmaxrulang;
    fresh.c.convdlf = m.c.convdlf;
    WriteModSetup(fresh);
    const auto expected = StoreContents();
    EraseStore();
    WriteModSetup(m);
    EXPECT_EQ(StoreContents(), expected);

    // Flags, whole numbers and floats are all widened to double to share one table.
    // EXPECT_FLOAT_EQ narrows both sides to float again, so 2.2f is compared as the float it was.
    struct Case {
        const char *name;
        double value, expected;
    };
    const Case cases[] = {{"ArrowSt", double(m.ArrowSt), 50},
                          {"AngleSt", double(m.AngleSt), 45},
                          {"AddFrame", double(m.AddFrame), 20},
                          {"GridstX", double(m.GridstX), 50},
                          {"GridStY", double(m.GridStY), 50},
                          {"pntpix", double(m.p.pntpix), 1},
                          {"intpntpix", double(m.p.intpntpix), 1},
                          {"convmpf", double(m.c.convmpf), 2.2f},
                          {"convmult", double(m.c.convmult), 1},
                          {"impsewcw", double(m.c.impsewcw), 2},
                          {"fillselectmode", double(m.fillselectmode), 1},
                          {"DrawComp", double(m.DrawComp), 1},
                          {"drawln[7]", double(m.drawln[7]), 1},
                          {"createbak", double(m.createbak), 1}};
    for (const Case &k : cases)
        EXPECT_FLOAT_EQ(k.value, k.expected) << k.name;
    EXPECT_EQ(m.e.piecename, u"&d"_s);
    EXPECT_EQ(m.c.impdxfext, u"dxf"_s);

    // The write above filled the store again. The design record has defaults of its own, such as
    // an angle step of 30 where the model record has 45, so it must be read from an empty store as
    // well.
    EraseStore();
    dsnsetup d;
    ReadDsnSetup(d);
    EXPECT_FLOAT_EQ(d.AngleSt, 30);
    EXPECT_EQ(d.ListX, 1500);
    EXPECT_EQ(d.GridStY, 50);
    EXPECT_EQ(d.p.pntpix, 0) << "a fresh design record's own value";
    EXPECT_FLOAT_EQ(d.SMaxAngle, 150);
    EXPECT_TRUE(d.dxfanticlock);
}

TEST_F(SetupTest, StepsReadBackAsWritten)
{
    // The text is put into the store directly rather than through WriteModSetup, so that forms the
    // reader must accept, such as "2,5", can be tried. The member pointer lets one loop check a
    // different field in each case.
    struct Case {
        const char *name;
        const char *key;
        QString stored;
        float modsetup::*field;
        float expected;
    };
    const Case cases[] = {
        {"an angle step of 22.5 reads back as written", "anglest", u"22.5"_s, &modsetup::AngleSt, 22.5f},
        {"an angle step from older files with a comma", "anglest", u"2,5"_s, &modsetup::AngleSt, 2.5f},
        {"a whole angle as before", "anglest", u"30"_s, &modsetup::AngleSt, 30},
        {"an angle that is no number gives 0", "anglest", u"x"_s, &modsetup::AngleSt, 0},
        {"an arrow step from older files with a comma", "arrowst", u"2,5"_s, &modsetup::ArrowSt, 2.5f},
        {"an arrow step that is no number gives 0", "arrowst", u"far"_s, &modsetup::ArrowSt, 0},
        {"the arrow step with a point and a blank", "arrowst", u"2.5 "_s, &modsetup::ArrowSt, 2.5f},
        {"the small arrow step takes a comma", "smarrowst", u"2,5"_s, &modsetup::smarrowst, 2.5f},
    };
    for (const Case &k : cases) {
        RegIni->WriteString(u"quorin model"_s, QString::fromLatin1(k.key), k.stored);
        modsetup m;
        ReadModSetup(m);
        EXPECT_FLOAT_EQ(m.*k.field, k.expected) << k.name;
        // Leaves the next case with only its own key stored, and the check after the loop with
        // none of these.
        RegIni->EraseSection(u"quorin model"_s);
    }
    // Whole numbers that are not: the integer keys fall back on their defaults.
    RegIni->WriteString(u"quorin model"_s, u"addframe"_s, u"7.5"_s);
    // The "7.5" is rejected as a whole, giving 20 and not 7. This differs from the steps above,
    // where a text that is no number gives 0 and not the default: "x" for the angle step does not
    // bring back 45.
    modsetup m;
    ReadModSetup(m);
    EXPECT_EQ(m.AddFrame, 20);
}

TEST_F(SetupTest, FilterTextsGiveFourTolerances)
{
    struct Case {
        QString text;
        float a, b, c, d;
    };
    // Blanks and commas both separate numbers, and only a point marks decimals, so "1,5" is 1 and
    // 5 while "1.5" is one number. A missing second or third tolerance repeats the last one given:
    // "1,5" yields 1, 5, 5. The fourth is not repeated but is 0.1 when absent, even for an empty
    // text, whose other three are 0.
    const Case cases[] = {{u"1,5"_s, 1, 5, 5, 0.1f},
                          {u"1.5"_s, 1.5f, 1.5f, 1.5f, 0.1f},
                          {QString(), 0, 0, 0, 0.1f},
                          {u" 2 , 3  4,5 "_s, 2, 3, 4, 5}};
    for (const Case &k : cases) {
        impconvparam r;
        InitImpConvParam(r);
        ParseConvFilters(k.text, r);
        EXPECT_FLOAT_EQ(r.convmpf, k.a) << k.text.toStdString();
        EXPECT_FLOAT_EQ(r.convipf, k.b) << k.text.toStdString();
        EXPECT_FLOAT_EQ(r.convspf, k.c) << k.text.toStdString();
        EXPECT_FLOAT_EQ(r.convdlf, k.d) << k.text.toStdString();
    }
    // No initialising is needed here because the text supplies all four numbers. Blanks alone
    // separate them going in, and the formatter writes a comma and a blank.
    impconvparam r;
    ParseConvFilters(u"2.2 0.5 0.25 0.1"_s, r);
    EXPECT_EQ(FormatConvFilters(r), u"2.2, 0.5, 0.25, 0.1"_s);

    // Tolerances with more decimals than the short form shows come back from their text as they were.
    impconvparam kept;
    InitImpConvParam(kept);
    kept.convmpf = 2.123456f;
    kept.convipf = 0.00012f;
    kept.convspf = 1234.567f;
    impconvparam back;
    InitImpConvParam(back);
    ASSERT_TRUE(ParseConvFilters(FormatConvFilters(kept), back)) << FormatConvFilters(kept).toStdString();
    // EXPECT_EQ asks for the identical float. EXPECT_FLOAT_EQ would accept a neighbouring value
    // and so miss a digit lost in the text.
    EXPECT_EQ(back.convmpf, kept.convmpf);
    EXPECT_EQ(back.convipf, kept.convipf);
    EXPECT_EQ(back.convspf, kept.convspf);
    EXPECT_EQ(back.convdlf, kept.convdlf);
}

TEST_F(SetupTest, FallbacksAndSectionsFollowTheCaller)
{
    // With expinves set in the export section, the default piece name becomes "&m-&#d" instead of
    // the "&d" that an empty store gives.
    RegIni->WriteBool(u"CONVERTDIR"_s, u"expinves"_s, true);
    RegIni->WriteBool(u"CONVERTDIR"_s, u"knitusing"_s, true);
    modsetup m;
    ReadModSetup(m);
    EXPECT_EQ(m.e.piecename, u"&m-&#d"_s);
    EXPECT_TRUE(m.knitusing) << "missing in the view section, taken from the export section";
    m.knitusing = false;
    RegIni->WriteBool(u"quorin model"_s, u"knitusing"_s, true);
    ReadModSetup(m);
    // The export section holds false and the record true, with the key gone from the view section.
    // The opposite values show which section the write reaches.
    RegIni->WriteBool(u"CONVERTDIR"_s, u"knitusing"_s, false);
    m.knitusing = true;
    RegIni->DeleteKey(u"quorin model"_s, u"knitusing"_s);
    WriteModSetup(m);
    // Each default passed here is the opposite of the expected value, so a missing key fails the
    // check instead of passing by its default.
    EXPECT_TRUE(RegIni->ReadBool(u"quorin model"_s, u"knitusing"_s, false));
    EXPECT_FALSE(RegIni->ReadBool(u"CONVERTDIR"_s, u"knitusing"_s, true))
        << "written to the view section only";

    RegIni->WriteInteger(u"TEHN"_s, u"addframe"_s, 7);
    // The section named for the read stays in the global ModSetupSection until WriteModSetup puts
    // the model's section back. Code that wants to write to another section a second time has to
    // name it again.
    ReadModSetupSec(m, u"TEHN"_s, u"CONVERTDIR"_s);
    EXPECT_EQ(ModSetupSection, u"TEHN"_s);
    EXPECT_EQ(m.AddFrame, 7);
    WriteModSetup(m);
    EXPECT_EQ(ModSetupSection, u"quorin model"_s);

    // The undo depth is kept apart from the record: it comes from its own section and goes into
    // the global ModUndoDepth, replacing the default of 25.
    RegIni->WriteInteger(u"krvtmod"_s, u"memory"_s, 60);
    ReadModSetup(m);
    EXPECT_EQ(ModUndoDepth, 60);
    // The float nearest to 12.345 is about 12.3450003, just above the half, so two decimals give
    // 12.35.
    EXPECT_EQ(RoundedLengthText(12.345f), u"12.35"_s);
}

TEST_F(SetupTest, DesignSettingsRefreshTheDxfSettings)
{
    // AcadSetup is global, and ReadDsnSetup changes it besides filling the record passed in. These
    // starting values tell the two rules for a missing key apart: the layer stays 4, while the
    // length goes from 9 to 5.
    AcadSetup.acadmainlayer = 4;
    AcadSetup.acadnotchlen = 9;
    RegIni->WriteFloat(u"quorin design"_s, u"acadscale"_s, 2.5f);
    RegIni->WriteBool(u"quorin design"_s, u"acadnotch"_s, true);
    dsnsetup d;
    ReadDsnSetup(d);
    EXPECT_TRUE(AcadSetup.acadnotch);
    EXPECT_FLOAT_EQ(AcadSetup.acadscaleout, 2.5f) << "acadscale is the default of both scales";
    EXPECT_FLOAT_EQ(AcadSetup.acadscalein, 2.5f);
    EXPECT_EQ(AcadSetup.acadmainlayer, 4) << "a missing layer keeps the value held";
    EXPECT_FLOAT_EQ(AcadSetup.acadnotchlen, 5) << "a missing length falls back on its default";
    EXPECT_EQ(AcadSetup.ACADStr[1], u"&m &s"_s);
}

TEST_F(SetupTest, EveryRecordReadsBackAsWritten)
{
    modsetup m;
    InitModSetup(m);
    m.ArrowSt = 12.5f;
    m.AngleSt = 22.5f;
    m.smanglest = 0.25f;
    m.AddFrame = 33;
    m.GridstX = 25;
    m.GridStY = 40;
    m.ShowGrid = m.slider = m.Showori = true;
    m.DrawNotch = m.createbak = false;
    m.markpiece = u"&m &d"_s;
    // The third number is intpntpix, the 4 that is checked after the read.
    m.p = pntsetup{3, 2, 4};
    m.ScrWidth = 340;
    m.aamaobslt = true;
    m.c.convmpf = 1.25f;
    m.c.convdlf = 0.3f;
    m.c.impsewcw = 1;
    m.c.convertgrade = true;
    m.c.imprulext = u"r"_s;
    m.e.piecename = u"&d-x"_s;
    m.e.expdetnamelen = 12;
    m.e.expmaxrulang = 120;
    m.e.exptestrul = false;
    m.e.astm = true;
    WriteModSetup(m);
    const auto written = StoreContents();
    modsetup back;
    ReadModSetup(back);
    EXPECT_FLOAT_EQ(back.AngleSt, 22.5f);
    EXPECT_EQ(back.p.intpntpix, 4);
    EXPECT_EQ(back.e.piecename, u"&d-x"_s);
    EXPECT_FLOAT_EQ(back.c.convdlf, 0.3f);
    // Writing the record read back and comparing the stores covers each key that is written,
    // without listing the fields here. The few direct checks above make sure that the values are
    // the ones set and not defaults.
    EraseStore();
    WriteModSetup(back);
    EXPECT_EQ(StoreContents(), written) << "what was read writes the same keys and values";

    EraseStore();
    // The braces value-initialise the record, as no initialising routine runs before it is
    // written.
    dsnsetup d{};
    d.ArrowSt = 7.5f;
    d.GridStX = 10;
    d.GridStY = 20;
    d.ListY = 900;
    d.UseFlt = true;
    d.showtbs6 = true;
    d.p = pntsetup{2, 5, 3};
    WriteDsnSetup(d);
    const auto design = StoreContents();
    dsnsetup dback{};
    ReadDsnSetup(dback);
    EXPECT_EQ(dback.GridStY, 20);
    EXPECT_EQ(dback.ListY, 900);
    EraseStore();
    WriteDsnSetup(dback);
    EXPECT_EQ(StoreContents(), design);

    EraseStore();
    AcadSetup.acadscaleout = 0.5f;
    AcadSetup.ACADStr[4] = u"&a"_s;
    AcadSetup.AcadDrilltype = 3;
    AcadSetup.acadol = true;
    WriteAcadSetup();
    const auto acad = StoreContents();
    // The global still holds what was just written. Unless it is replaced by a fresh one, the
    // checks below would pass even if ReadAcadSetup read nothing.
    AcadSetup = TAcadSetup();
    ReadAcadSetup();
    EXPECT_FLOAT_EQ(AcadSetup.acadscaleout, 0.5f);
    EXPECT_EQ(AcadSetup.ACADStr[4], u"&a"_s);
    EXPECT_EQ(AcadSetup.AcadDrilltype, 3);
    EraseStore();
    WriteAcadSetup();
    EXPECT_EQ(StoreContents(), acad);
}
