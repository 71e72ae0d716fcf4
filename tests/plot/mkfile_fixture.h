// The markers of the marker-file tests: the one the golden file "plot/tiny.mrk" was written from by hand,
// and a fuller one that uses every part of the file.
#pragma once

#include "d_syst.h"
#include "d_users.h"
#include "marker_fixture.h"

#include <QString>

// One rectangle pattern (100 x 50, id 1, stored centred) placed once at (200, 100) on fabric 1500 wide.
inline std::unique_ptr<fullmark> TinyMarker()
{
    // Filled field by field, so the pattern, its description and the stored piece must be kept in
    // agreement by hand: 100 x 50 gives the 5000 that appears in each area.
    auto fm = EmptyMarker(1500);
    baseframe &f = fm->frame;
    f.a.d = 100;
    f.a.nsecl = 1;
    f.fz = 5000;
    f.nt = 1;
    description &t = fm->descr[1];
    t.prnttype = 1;
    t.dl = 100;
    t.hl = 50;
    t.sq = 5000;
    t.objfile = 1;
    t.idxy = 1;
    // The description has its angles in radians, the pattern below has the same half turn as 180
    // degrees.
    t.rotangle = 3.14159f;
    t.newrangle = 3.14159f;
    f.nfiles = 1;
    patternnames &p = fm->pattn[1];
    p.N0 = 1;
    p.square = 5000;
    p.dl = 100;
    p.hl = 50;
    p.rotanggr = 180;
    p.newrangle = 180;
    p.detid = 1;
    p.idxy = 1;
    p.filename = QStringLiteral("RECT.D01");
    p.detname = QStringLiteral("Front");
    // The piece's id is 1, the same as p.detid above. Its own name is "P1", while the pattern says
    // "Front".
    AddPieceToStore(*PolygonPiece(Rect(100, 50), 1), fm->b);
    PlacePiece(*fm, 1, 200, 100);
    // These two are not part of the marker and stay set after the return.
    CurrentUserIndex = 0;
    UnicodeModels = false;
    return fm;
}

// Two patterns of one complect with a measure table, three placed pieces and one moved out (kept by the
// trace flags), two sections, a cutting trace, two labels, marks, a lay-up, edge lines and an identity;
// names in Cyrillic.
inline std::unique_ptr<fullmark> FullMarkerForFile()
{
    auto fm = EmptyMarker(1500);
    baseframe &f = fm->frame;
    auto a = PolygonPiece({{0, 0}, {120, 0}, {120, 40}, {30, 80}, {0, 80}}, 21);
    a->inf.detname = QStringLiteral("Перед");
    // Marks are numbered from 1, and nmark must cover the entries filled in.
    a->nmark = 2;
    a->mark[1].tp = 0;
    a->mark[1].name = QStringLiteral("Надпись");
    a->mark[1].x = 10.5f;
    a->mark[2].tp = 3;
    a->mark[2].name = QStringLiteral("SYM.BMP");
    a->mark[2].a = 9000;
    auto b = PolygonPiece(Rect(60, 30), 22);
    b->inf.detname = QStringLiteral("Спинка");
    b->inf.wrd0 = 1 << markbits::wrdPaired;
    // The pieces have to be complete by now, with their names, marks and paired bit, because
    // AddPattern passes them on to the pattern, the store and the description. The two calls take
    // patterns 1 and 2, which the lines below address by number.
    const int32_t da = AddPattern(*fm, *a, 1);
    const int32_t db = AddPattern(*fm, *b, 1);
    fm->pattn[1].compname = QStringLiteral("Основа");
    fm->pattn[1].ncomp = 1;
    fm->pattn[2].ncomp = 1;
    fm->pattn[2].filename = QStringLiteral("MODEL.D02");
    f.nc = 1;
    // Both patterns were added with complect number 1, which is this entry.
    markcomp &c = fm->compl_[1];
    c.md.name = QStringLiteral("Платье 12");
    c.md.pathid = QStringLiteral("KORVANTI_BASE_PATH");
    c.sizename = QStringLiteral("164-88-96");
    c.size1 = QStringLiteral("164");
    c.size2 = QStringLiteral("88");
    c.m1 = QStringLiteral("Модель");
    c.compname = QStringLiteral("Комплект");
    c.CSize = 3;
    c.CComp = 1;
    c.BSize = 2;
    c.square = 14400;
    c.i.n = 1;
    c.i.s[1].name = QStringLiteral("Длина");
    c.i.s[1].len = 10.5f;

    // The calls fill pieces 1, 2 and 3 in this order, and the settings further down rely on those
    // numbers. Pieces 2 and 3 share group 1 and the same description, the latter with a negative
    // index.
    PlacePiece(*fm, da, 60, 40);
    PlacePiece(*fm, db, 150, 100, 1);
    PlacePiece(*fm, -db, 220, 100, 1);
    // The moved piece is set up without PlacePiece, which would raise nn: nn stays 3, and the
    // moved one sits right behind the placed ones at index 4.
    f.nmove = 1;
    InitMarkerPiece(*fm, 4);
    fm->markr[4].nyr = static_cast<int16_t>(da);
    fm->markr[4].xp = 500;
    fm->markr[4].yp = 40;
    fm->markr[4].id = 4;
    fm->markr[2].idc = 2;
    fm->markr[3].mLR = 6;
    fm->markr[3].ori = -1;
    fm->markr[2].ps = 2;
    fm->markr[2].pn = 3;
    fm->markr[1].nodrillaround = true;
    f.kyr = 3;
    f.ngr = 1;
    SetBitW(f.a.ia, markbits::iaTrace);
    SetBitW(f.a.ia1, markbits::ia1KeepMoved);
    fm->t.NCUTOUT = 1;
    // In this entry and the one in HIDSec the first number is the second times 1000 plus the
    // third: 2 and 5 give 2005, 1 and 3 give 1003.
    fm->t.CUTOUTP[1] = {2005, 2, 5};
    fm->t.NHIDSecn = 1;
    fm->t.HIDSec[1] = {1003, 1, 3};

    f.sqlx = 5;
    f.nsec = 2;
    fm->sec[1].len = 100;
    fm->sec[1].w = 5;
    fm->sec[1].h = 2;
    fm->sec[2].len = 150;
    fm->sec[2].up = 0;
    fm->sec[2].down = 1;
    f.nhdef = 1;
    f.hdef[1] = {750, 2, true};

    // Fractions such as 2.5 and 1.25 are exact in a float, so they can be compared for equality
    // after a trip through the file.
    f.a.edist = 2.5f;
    f.a.Raportx = 1.25f;
    f.a.kx = 1.5f;
    f.a.ky = -2;
    f.a.artname = QStringLiteral("Ткань «Лён»");
    f.a.nsecl = 1;
    f.LONumb = 7;
    f.LOAlias = QStringLiteral("7a");
    f.md.name = QStringLiteral("Платье 12");
    f.comment = QStringLiteral("Раскладка для теста");
    f.autor = QStringLiteral("Tester");
    f.compid = QStringLiteral("HOST");
    f.bmp = QStringLiteral("pic.bmp");
    f.date = 46000.5;
    // The lays agree with the colours below: two colours of 6 lays each make 12.
    f.nlays = 12;
    f.nrep = 2;
    f.nclr = 2;
    f.cpnum = 1;
    f.nlclr[1] = 6;
    f.nlclr[2] = 6;
    f.mlx.n = 2;
    // Sets what both labels have in common; the extra fields of label 1 follow after the calls.
    // The index counts from 1 and must not exceed mlx.n.
    auto label = [&f](int32_t k, uint16_t did, float x, float y, uint8_t mtype, const QString &name) {
        marklabel &l = f.mlx.l[k];
        l.did = did;
        l.x = x;
        l.y = y;
        l.tx = 3;
        l.ty = 4;
        l.mtype = mtype;
        l.name = name;
    };
    label(1, 1, 10.5f, 20.25f, 2, QStringLiteral("Метка"));
    label(2, 2, 30, 40, 0, QStringLiteral("L2"));
    f.mlx.l[1].a = 0.5f;
    f.mlx.l[1].clr = 6;
    f.mlx.l[1].dx = 0.125f;
    f.mlx.l[1].dy = 0.25f;
    f.mlx.l[1].tpe = 1;
    fm->extsections = 3;
    fm->guidstr = QStringLiteral("{0A1B}");
    // Length and area come last, once the pieces they are worked out from are in place.
    CalcMarkerLength(*fm, MarkerPieceCount(*fm));
    CalcMarkerPieceArea(*fm, MarkerPieceCount(*fm));
    CurrentUserIndex = 0;
    return fm;
}
