/*
 * Turns the piece and group sections of a program into finished pieces and moved point groups.
 * TranslatePieceSection passes its lines one by one to Translate1DetCMD, which builds a DetRec,
 * with Translate1Sec turning each point path into contour points. CreateDet then finishes the
 * piece before it is added to the model. TranslateGroupSection rewrites the points of a group
 * inside cprog, so paths translated afterwards run along the moved points. Section lines come from
 * NextSectionLine, and a line starting with ">" ends a section.
 */
#include "pp_prog.h"

#include "d_Common.h"
#include "d_capacity.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_dettrans.h"
#include "d_model.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

// The piece flags of the header word: a mirrored pair, cut on the fold.
constexpr int32_t wrdMirrorPair = 5;
// These are bit numbers within wrd0, not masks, as are the letter bits below within a point's flag
// word.
constexpr int32_t wrdOnFold = 6;
constexpr int32_t ptRuleLetterFirst = 4;
constexpr int32_t ptRuleLetterLast = 6;

// A point name in a path cannot contain any of these four, because Translate1Sec cuts the text at
// the first one it meets.
const QString JoinChars = QStringLiteral("&+_~");

qsizetype FirstJoin(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (JoinChars.contains(text[i]))
            return i;
    return -1;
}

// The points after X up to B along the first element of the kind that holds both names.
bool RunAlong(const prog &pr, etype kind, const QString &x, const QString &b, std::vector<detpoint> &run)
{
    for (int32_t i = 1; i <= std::clamp(pr.nelem, 0, MaxProgElements); ++i) {
        const element &e = pr.elem[i];
        if (e.itx != kind)
            continue;
        const qsizetype from = IndexOfPointName(e.spx, x);
        const qsizetype to = IndexOfPointName(e.spx, b);
        if (from < 0 || to < 0)
            continue;
        // x is left out because it already ends the caller's path. With points A B C D, going from
        // D to B gives C, B. Equal names give an empty run and still count as found.
        run.clear();
        if (from <= to)
            for (qsizetype k = from + 1; k <= to; ++k)
                run.push_back(e.spx.pv[k]);
        else
            for (qsizetype k = from - 1; k >= to; --k)
                run.push_back(e.spx.pv[k]);
        return true;
    }
    return false;
}

bool ReadCoordinatePair(TPRGData &data, const QString &text, float &x, float &y)
{
    // The split is at the first comma, so the x expression cannot contain one. When y fails, x may
    // already have been written.
    const qsizetype comma = text.indexOf(u',');
    return comma >= 0 && data.CalculateStr(text.left(comma), paramtype::param1, x) &&
           data.CalculateStr(text.mid(comma + 1), paramtype::param1, y);
}

const CharSet &CommandDelimiters()
{
    // The leading dot is a delimiter too, so the first word of ".MOVE=3,4" is MOVE.
    static const CharSet set = MakeCharSet({u'.', u'='});
    return set;
}

} // namespace

bool TPRGData::Translate1Sec(const QString &s, detsection &d, bool lnex)
{
    // The count is cleared first and the points are copied over at the end, so a path that fails
    // leaves an empty section.
    d.npoint = 0;
    QString rest = s.trimmed();
    if (rest.isEmpty())
        return false;
    std::vector<detpoint> path;
    QChar mode; // null: the first point
    for (;;) {
        const qsizetype join = FirstJoin(rest);
        const QString name = (join < 0 ? rest : rest.left(join)).trimmed();
        rest = join < 0 ? QString() : rest.mid(join);
        detpoint b;
        if (!FindBaseID(name, b))
            return false;
        // The last point so far is where the next run starts. Its name is empty for the first
        // point, which is added without looking at any element.
        const QString xName = path.empty() ? QString() : path.back().ids;
        std::vector<detpoint> run;
        if (mode.isNull()) {
            path.push_back(b);
        } else if (mode == u'_') {
            // lnex, set for ADDL, skips the polyline search, so "_" then joins the two points
            // directly.
            if (!lnex && RunAlong(cprog, etype::prgpolyline, xName, b.ids, run)) {
                // Each vertex of a polyline is a corner, so all of the run is marked. Runs along
                // splines, arcs and groups get the mark only on their last point, further down.
                for (detpoint &p : run)
                    SetBitW(p.t, ptSectionEnd);
                path.insert(path.end(), run.begin(), run.end());
            } else {
                path.push_back(b);
            }
        } else if (mode == u'~') {
            // Splines are searched before arcs, so a spline wins when both hold the two names.
            // With neither, the points are joined directly.
            if (RunAlong(cprog, etype::prgspline, xName, b.ids, run) ||
                RunAlong(cprog, etype::prgarc, xName, b.ids, run))
                path.insert(path.end(), run.begin(), run.end());
            else
                path.push_back(b);
        } else if (mode == u'&') {
            // There is no direct join here: the point enters the path only as part of a group's
            // run.
            if (RunAlong(cprog, etype::prggroup, xName, b.ids, run))
                path.insert(path.end(), run.begin(), run.end());
        } else if (mode == u'+') {
            for (int32_t i = 1; i <= std::clamp(cprog.nelem, 0, MaxProgElements); ++i) {
                const element &e = cprog.elem[i];
                const qsizetype k = e.itx == etype::prggroup ? IndexOfPointName(e.spx, b.ids) : -1;
                if (k >= 0) {
                    // "+" does not lengthen the path: it replaces the last point with the named
                    // point as it stands in the first group that holds it.
                    path.back() = e.spx.pv[k];
                    break;
                }
            }
        }
        // A section holds 1546 points; a longer path has no place.
        if (path.size() > size_t(DetPointSlots))
            return false;
        SetBitW(path.back().t, ptSectionEnd);
        if (rest.isEmpty())
            break;
        mode = rest[0];
        rest = rest.mid(1).trimmed();
        // A joining character at the very end is ignored, so "A_B_" gives the same path as "A_B".
        if (rest.isEmpty())
            break;
    }
    // Section points start at slot 1, while the vector starts at 0.
    for (size_t i = 0; i < path.size(); ++i)
        d.p[i + 1] = path[i];
    d.npoint = uint16_t(path.size());
    return true;
}

bool TPRGData::Translate1DetCMD(DetRec &d, const QString &str, bool save)
{
    if (save) {
        if (cprog.ndetcmd >= MaxProgDetCommands) {
            ReportProgError(25, QString::number(MaxProgDetCommands));
            return false;
        }
        // The operator gets the number of the slot filled next, and ndetcmd rises only once the
        // operator was accepted. The command is stored before it is interpreted, so a line that
        // then fails stays on record.
        if (!AddOperator(optype::opdet, cprog.ndetcmd + 1))
            return false;
        detcmdrec &cmd = cprog.detcmd[++cprog.ndetcmd];
        cmd.detn = cprog.ovoxy->md.ndet;
        cmd.algoritm = str;
    }
    const QString line = str.trimmed();
    // A line without a leading dot has no effect on the piece and counts as success.
    if (!line.startsWith(u'.'))
        return true;
    QString command = UpperStr(ExtractWordN(1, line, CommandDelimiters()).trimmed());
    const qsizetype at = command.indexOf(u'@');
    if (at >= 0)
        command = command.left(at).trimmed();
    // "!" ends the argument, so ".ADD = A_B ! note" gives "A_B".
    const QString argument = ExtractWordN(2, line, MakeCharSet({u'!', u'='})).trimmed();

    if (command == QStringLiteral("ADD") || command == QStringLiteral("ADDL")) {
        auto path = std::make_unique<detsection>();
        if (!Translate1Sec(argument, *path, command == QStringLiteral("ADDL")))
            return false;
        const int32_t n = path->npoint;
        // The closing copy of the first contour point needs a place too.
        if (int32_t(d.allpoint) + n + 1 > MaxDetPoints)
            return false;
        for (int32_t i = 1; i <= n; ++i)
            d.p[d.allpoint + i] = path->p[i];
        // The first section becomes the outer contour and later ones add to the inner points,
        // while allpoint counts both. Sections of 40 and 12 points give 40, 12 and 52, before any
        // closing point.
        if (d.npoint == 0)
            d.npoint = uint16_t(n);
        else
            d.inrpoint = uint16_t(d.inrpoint + n);
        d.allpoint = uint16_t(d.allpoint + n);
        if (d.npoint <= 2)
            return false;
        CloseDetContour(d);
        // The copy is made after the contour is closed, so w matches p point for point.
        for (int32_t i = 1; i <= d.npoint; ++i)
            d.w[i] = d.p[i];
        d.sewpoint = d.npoint;
        // Marks where this section ends, since all sections share the one array p.
        SetBitW(d.p[d.allpoint].t, ptLineEnd);
    } else if (command == QStringLiteral("ORIENTATION")) {
        float angle = 0;
        // param2 makes a bar reference yield an angle in degrees, which is then converted to
        // radians.
        if (!CalculateStr(argument, paramtype::param2, angle))
            return false;
        ResetDetOriLine(d, DegreesToRad(angle));
    } else if (command == QStringLiteral("MOVE")) {
        float x = 0, y = 0;
        if (!ReadCoordinatePair(*this, argument, x, y))
            return false;
        MoveDet(d, x, y);
    } else if (command == QStringLiteral("SYMMETRY")) {
        // The flag is set with or without an argument. A name that is not on the outer contour
        // leaves the start point where it was.
        SetBitW(d.inf.wrd0, wrdOnFold);
        if (!argument.isEmpty())
            for (int32_t i = 1; i <= d.npoint; ++i)
                if (d.p[i].ids == argument) {
                    SetContourStart(d.p, d.npoint, i);
                    break;
                }
    } else if (command == QStringLiteral("MIRROR")) {
        int32_t count = 0;
        // ndet is a single byte, so the count is clamped: 300 is stored as 255. Text that is no
        // number leaves ndet unchanged.
        if (!argument.isEmpty() && TextToInt(argument, count))
            d.inf.ndet = uint8_t(ClampI(count, 0, 255));
        SetBitW(d.inf.wrd0, wrdMirrorPair);
    } else if (command == QStringLiteral("NAME")) {
        d.inf.detname = argument;
    } else if (command == QStringLiteral("AMOUNT")) {
        int32_t count = 0;
        if (!argument.isEmpty() && TextToInt(argument, count))
            d.inf.ndet = uint8_t(ClampI(count, 0, 255));
    }
    // A dot command matching none of the names above also ends here and is accepted without
    // effect.
    return true;
}

void TPRGData::CreateDet(DetRec &d)
{
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    DetExtent(d, xmin, xmax, ymin, ymax);
    // The centre is taken from the extent before the contour is thinned.
    d.inf.xp = (xmin + xmax) / 2;
    d.inf.yp = (ymin + ymax) / 2;
    ThinContourPoints(d, 1 / UnitCoeff());
    d.sewpoint = 0;
    for (int32_t i = 1; i <= std::min<int32_t>(d.allpoint, DetPointSlots); ++i) {
        detpoint &p = d.p[i];
        // Only section ends are changed: r becomes 0, the control mark is set and bits 4 to 6 are
        // cleared.
        if (!TestBitW(p.t, ptSectionEnd))
            continue;
        p.r = 0;
        SetBitW(p.t, ptControl);
        for (int32_t bit = ptRuleLetterFirst; bit <= ptRuleLetterLast; ++bit)
            ClearBitW(p.t, bit);
    }
    // This must run after the NAME command, which overwrites the whole name. "Sleeve" with size
    // text "44" becomes "Sleeve # 44".
    if (!cprog.fixpar.size.isEmpty())
        d.inf.detname += QStringLiteral(" # ") + cprog.fixpar.size;
}

bool TPRGData::TranslatePieceSection()
{
    ModelRec &md = cprog.ovoxy->md;
    if (md.ndet > MaxProgPieces) {
        ReportProgError(15, QString::number(MaxProgPieces));
        return false;
    }
    auto piece = std::make_unique<DetRec>();
    // Keeps the write inside the model's slots in case ndet has already reached their number.
    if (md.ndet < ModelPieceSlots)
        md.d[md.ndet].cstr = cstr;
    bool commands = false;
    QString line;
    for (;;) {
        if (!NextSectionLine(line, 3))
            return false;
        if (line.startsWith(u'>'))
            break;
        commands = true;
        if (!Translate1DetCMD(*piece, line, true)) {
            ReportProgError(17);
            ReportProgError(14);
            return false;
        }
    }
    // A section without any lines is valid and adds no piece.
    if (!commands)
        return true;
    piece->det = md.ndet;
    // Noted before CreateDet, whose thinning may drop points, so the test below judges the contour
    // as the commands built it. A piece that never had an ADD has 0 here and is refused.
    const int32_t contour = piece->npoint;
    CreateDet(*piece);
    if (contour <= 3) {
        ReportProgError(14);
        return false;
    }
    // The centre must be set first, because ADAddDet receives its coordinates.
    SetDetCenter(*piece);
    cprog.ovomod->ADAddDet(*piece, piece->center.x, piece->center.y);
    return true;
}

bool TPRGData::TranslateGroupSection()
{
    // A group that cannot be done leaves the pieces after it unbuilt; the caller learns it from the error.
    const auto stop = [this]() {
        // cstr may have moved past the last program line, in which case the error is reported with
        // empty text.
        ReportProgError(13, cstr < cprog.prg.size() ? cprog.prg[cstr].trimmed() : QString());
        return false;
    };
    QString name = ExtractWordN(2, cprog.prg[cstr], MakeCharSet({u' ', u'!', u'='})).trimmed();
    // One leading "&" is dropped and the rest is cut at the next one, so "&G&H" gives G.
    if (name.startsWith(u'&'))
        name = name.mid(1);
    name = name.section(u'&', 0, 0).trimmed();
    element *group = nullptr;
    for (int32_t i = 1; i <= std::clamp(cprog.nelem, 0, MaxProgElements); ++i)
        if (cprog.elem[i].itx == etype::prggroup && cprog.elem[i].idnt == name) {
            group = &cprog.elem[i];
            break;
        }
    if (!group)
        return stop();
    // The commands work on a copy. A section that stops half way therefore leaves the group as it
    // was.
    std::vector<detpoint> points(group->spx.pv.begin(),
                                 group->spx.pv.begin() +
                                     std::min<qsizetype>(group->spx.npoint, qsizetype(group->spx.pv.size())));
    // A POLUS line moves the pivot for the commands after it, so the order of lines matters. Until
    // then the default point is used.
    detpoint pivot;
    QString line;
    for (;;) {
        if (!NextSectionLine(line, 3))
            return false;
        if (line.startsWith(u'>'))
            break;
        if (!line.startsWith(u'.'))
            continue;
        const QString command = UpperStr(ExtractWordN(1, line, CommandDelimiters()).trimmed());
        const QString value = ExtractWordN(2, line, MakeCharSet({u'='})).trimmed();
        if (value.isEmpty())
            return stop();
        if (command == QStringLiteral("POLUS")) {
            if (!FindBaseID(ExtractWordN(1, value, MakeCharSet({u'.'})), pivot))
                return stop();
        } else if (command == QStringLiteral("ROTATE") || command == QStringLiteral("MIRROR")) {
            float angle = 0;
            if (!CalculateStr(value, paramtype::param2, angle))
                return stop();
            const double a = double(angle) * std::numbers::pi / 180.0;
            const bool rotate = command == QStringLiteral("ROTATE");
            // A turn of less than 0.0001 radians, about 0.006 degrees, is skipped. A mirror at
            // angle 0 still changes the points, so the test leaves it out.
            if (rotate && std::fabs(a) < 0.0001)
                continue;
            for (detpoint &p : points) {
                // Points are moved relative to the pivot and back: with the pivot at (1,0), a turn
                // of 90 takes (2,0) to (1,1). Each command starts from the result of the one
                // before.
                float x = p.x - pivot.x, y = p.y - pivot.y;
                // The turn helper turns clockwise for a positive sine; ours is counter-clockwise.
                if (rotate)
                    RotateByCosSin(x, y, float(std::cos(a)), float(-std::sin(a)));
                else
                    MirrorByAxis(x, y, float(std::cos(a)), float(std::sin(a)));
                p.x = pivot.x + x;
                p.y = pivot.y + y;
            }
        }
    }
    group->spx.pv = std::move(points);
    group->spx.npoint = int32_t(group->spx.pv.size());
    return true;
}
