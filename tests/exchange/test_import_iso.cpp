// Cutter programs and packed models brought into the open model.
#include "../pattern/memmod_fixture.h"

#include "archive_builder.h"
#include "d_archive.h"
#include "d_syst.h"
#include "im_iso.h"
#include "p_codepage.h"

#include <QDir>

#include <bit>

using namespace Qt::Literals::StringLiterals;

namespace
{

// A model's pieces as texts: name, then every point with its flags, for comparing a model before and after.
QStringList Pieces(ModXY &buf, TMemMod &t)
{
    QStringList out{QString::number(buf.md.ndet)};
    auto d = NewDet();
    for (int32_t n = 1; n <= buf.md.ndet; ++n) {
        t.ADGetDet0(*d, buf.md.sz.basesize, n);
        QString line = buf.md.d[n - 1].detname;
        for (int32_t i = 1; i <= d->allpoint; ++i)
            line += u" %1,%2/%3"_s.arg(d->p[i].x, 0, 'f', 2).arg(d->p[i].y, 0, 'f', 2).arg(d->p[i].t);
        out << line;
    }
    return out;
}

bool Has(const detpoint &p, std::initializer_list<int32_t> bits)
{
    for (int32_t b : bits)
        if (!TestBitW(p.t, b))
            return false;
    return true;
}

} // namespace

class IsoImport : public MemModTest
{
protected:
    QString Program(const QByteArray &words) { return WriteFile(u"in/cut.iso"_s, words); }
    bool Import(const QByteArray &words)
    {
        const bool ok = ImportISOFile(*t, Program(words));
        EXPECT_EQ(TempWinPrefix, u"TEMPWIN"_s);
        return ok;
    }
    // Piece n where the program put it: each is added at the centre of its box.
    std::unique_ptr<DetRec> Piece(int32_t n) { return Fetch(n); }
    static Pts Inner(const DetRec &d)
    {
        Pts pts;
        for (int32_t i = d.npoint + 1; i <= d.allpoint; ++i)
            pts.emplace_back(d.p[i].x, d.p[i].y);
        return pts;
    }
    static int32_t IndexOf(const DetRec &d, float x, float y, int32_t from, int32_t to)
    {
        for (int32_t i = from; i <= to; ++i)
            if (std::fabs(d.p[i].x - x) < 0.01f && std::fabs(d.p[i].y - y) < 0.01f)
                return i;
        return 0;
    }
};

// Three pieces in one program: a notch stroke and an overcut past the start, two labels; a lead-in and a
// change to inch units midway; a drill on the closing point and words after D4 that are not cut.
TEST_F(IsoImport, AProgramBecomesPiecesWithTheirFlagsNamesAndUnits)
{
    EmptyModel();
    ASSERT_TRUE(Import("H1*G71*"
                       "N1*M15*X0Y0*X1000Y0*M19*X1000Y50*X1000Y0*M15*X1000Y1000*X0Y1000*X0Y0*X200Y0*"
                       "M31*FRONT*X0Y0M31*SIDE*X500Y500M43*"
                       "N2*M15*X-100Y-100*X0Y0*X500Y0*G70*X1969Y1969*X0Y1969*X0Y0*"
                       "N3*G71*M15*X0Y0*X300Y0*X300Y300*X0Y300*X0Y0*X0Y0M43*D4*X9000Y9000*X9000Y0*M0*"));
    const ModelRec &md = buf->md;
    ASSERT_EQ(md.ndet, 3);
    EXPECT_EQ(md.d[0].detname, u"FRONT / SIDE");
    EXPECT_EQ(md.d[1].detname, u"2");
    EXPECT_EQ(md.d[2].detname, u"3");

    // The stroke leaves a notch; the overcut past the start is folded away.
    auto front = Piece(1);
    ExpectPoints(Contour(*front), {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const int32_t notch = IndexOf(*front, 100, 0, 1, front->npoint);
    ASSERT_GT(notch, 0);
    EXPECT_TRUE(Has(front->p[notch], {1, 2}));
    EXPECT_FALSE(TestBitW(front->p[IndexOf(*front, 100, 100, 1, front->npoint)].t, 2));
    ExpectPoints(Inner(*front), {{50, 50}});
    EXPECT_TRUE(Has(front->p[front->npoint + 1], {1, 11, 13}));

    // The run-in to the start is an inner cut line; the points after G70 are in inches.
    auto second = Piece(2);
    const float inch = 1969 * std::bit_cast<float>(0x3CD013C4u);
    ExpectPoints(Contour(*second), {{0, 0}, {50, 0}, {inch, inch}, {0, inch}});
    ExpectPoints(Inner(*second), {{-10, -10}});
    EXPECT_TRUE(TestBitW(second->p[second->npoint + 1].t, 13));

    // The drill took the closing point's place; nothing after D4 was cut.
    auto third = Piece(3);
    ExpectPoints(Contour(*third), {{0, 0}, {30, 0}, {30, 30}, {0, 30}});
    ExpectPoints(Inner(*third), {{0, 0}});
    EXPECT_TRUE(Has(third->p[third->npoint + 1], {1, 11, 13}));
    EXPECT_TRUE(ErrorKeys().empty());
}

TEST_F(IsoImport, WithoutAUnitWordAProgramUnitIsAThousandthOfAnInch)
{
    EmptyModel();
    ASSERT_TRUE(Import("N1*X0Y0*X1000Y0*X1000Y1000*X0Y0*"));
    const float unit = std::bit_cast<float>(0x3E820C5Bu);
    ExpectPoints(Contour(*Piece(1)), {{0, 0}, {1000 * unit, 0}, {1000 * unit, 1000 * unit}});
}

TEST_F(IsoImport, ProgramsThatGiveNoPiece)
{
    OpenTiny();
    const QStringList before = Pieces(*buf, *t);
    // Read, but without an N word: done, nothing added.
    EXPECT_TRUE(Import("G71*X0Y0*X100Y0*X100Y100*X0Y0*M0*"));
    EXPECT_EQ(Pieces(*buf, *t), before);
    // A word the reader refuses after good ones: nothing at all.
    Dialogs().ExpectBox(TMsgKind::Warning);
    EXPECT_FALSE(Import("N1*X0Y0*X100Y0*X100Y100*X0Y0*XabcY1*"));
    EXPECT_EQ(Pieces(*buf, *t), before);
    // One piece more than a model takes.
    QByteArray many = "G71*";
    for (int k = 0; k <= MaxModelPieces; ++k)
        many += "N" + QByteArray::number(k + 1) + "*X0Y0*X100Y0*X100Y100*X0Y0*";
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstInt(SysMsg(u"cm037"_s), MaxModelPieces));
    EXPECT_FALSE(Import(many));
    EXPECT_EQ(Pieces(*buf, *t), before);
    Dialogs().CheckAllUsed();
}

TEST_F(IsoImport, APieceThatCannotBeStoredBecomesThePlaceholder)
{
    OpenTiny();
    const QStringList before = Pieces(*buf, *t);
    // 2000 points pass the piece table; an N with no point after it gives a piece file that is never written.
    QByteArray words = "G71*N1*";
    for (int k = 0; k < 2000; ++k)
        words += "X" + QByteArray::number(k) + "Y" + QByteArray::number(k % 2) + "*";
    words += "N2*N3*X0Y0*X100Y0*X100Y100*X0Y0*";
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstInt(SysMsg(u"cm039"_s), MaxDetPoints));
    ASSERT_TRUE(Import(words));
    Dialogs().CheckAllUsed();
    ASSERT_EQ(buf->md.ndet, 6);
    EXPECT_EQ(Pieces(*buf, *t).mid(1, 3), before.mid(1, 3));
    for (int32_t n : {4, 5}) {
        auto d = Piece(n);
        EXPECT_GT(d->npoint, 0) << "piece " << n;
        EXPECT_LT(d->allpoint, 20) << "piece " << n;
    }
    ExpectPoints(Contour(*Piece(6)), {{0, 0}, {10, 0}, {10, 10}});
}

class PackedImport : public MemModTest
{
protected:
    // The TINY3 model packed as the packing program writes it, under the archive's name.
    QString PackTiny(const QString &archive)
    {
        const QString source = DataPath(u"pattern/model371/TINY3.$/"_s);
        QList<ArchiveEntry> entries;
        const QString stem = NameNoExt(archive);
        for (const QString &f : QDir(source).entryList(QDir::Files)) {
            const QString name = f.startsWith(u"TINY3."_s) ? stem + f.mid(5) : f;
            entries.append({ToAnsi(name), B("\0\0\0"), ReadBytes(source + f)});
        }
        // A pattern file of the model's name stays as it is.
        entries.append({ToAnsi(stem + u".PTN"_s), B("\0\0\0"), "pattern"});
        return WriteFile(u"in/"_s + archive, Pck(371, entries));
    }
};

TEST_F(PackedImport, APackedModelOpensAsTheWorkModelNamedAfterItsArchive)
{
    EmptyModel();
    ASSERT_EQ(ImportPackedModel(*t, PackTiny(u"JACKET.pck"_s), false), 1);
    const QString folder = PackedModelFolder() + u"/"_s;
    EXPECT_TRUE(QFileInfo::exists(folder + u"tempzip.@@M"_s));
    EXPECT_FALSE(QFileInfo::exists(folder + u"JACKET.@@M"_s));
    EXPECT_EQ(ReadBytes(folder + u"JACKET.PTN"_s), "pattern");
    EXPECT_EQ(buf->md.ndet, 3);
    EXPECT_EQ(buf->md.dp.cm.name, u"JACKET");
    EXPECT_GT(Fetch(1, false)->npoint, 0);
    EXPECT_TRUE(ErrorKeys().empty());
}

TEST_F(PackedImport, AnArchiveThatDoesNotUnpackOrReadLeavesTheOpenModel)
{
    OpenTiny();
    const QStringList before = Pieces(*buf, *t);
    const QString name = buf->md.dp.cm.name;
    // Cut inside its first entry.
    QByteArray cut = ReadBytes(PackTiny(u"JACKET.pck"_s));
    cut.truncate(cut.size() / 2);
    const QString damaged = WriteFile(u"in/cut.pck"_s, cut);
    // An access code the user does not give.
    const QString locked = WriteFile(u"in/locked.pcz"_s, Pcz(371, "code", {{"a.@@M", B("\0\0\0"), "x"}}));
    AccessCodeCheck = [](const QString &) { return false; };
    // One that unpacks whole, its model file cut short inside the packing.
    const QString source = DataPath(u"pattern/model371/TINY3.$/"_s);
    const QString unreadable = WriteFile(
        u"in/SHORT.pck"_s,
        Pck(371, {{ToAnsi(u"SHORT.@@M"_s), B("\0\0\0"), ReadBytes(source + u"TINY3.@@M"_s).left(60)}}));
    for (const QString &archive : {damaged, locked, unreadable}) {
        SCOPED_TRACE(archive.toStdString());
        if (archive == unreadable)
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"tempzip"_s);
        EXPECT_EQ(ImportPackedModel(*t, archive, false), 0);
        Dialogs().CheckAllUsed();
        if (archive != unreadable) {
            EXPECT_TRUE(QDir(PackedModelFolder()).isEmpty());
        }
        EXPECT_EQ(Pieces(*buf, *t), before);
        EXPECT_EQ(buf->md.dp.cm.name, name);
    }
    AccessCodeCheck = nullptr;
}
