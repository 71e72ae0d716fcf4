/*
 * Brings DXF files whose pieces stand as BLOCK to ENDBLK groups, with their grade-rule files, into
 * the open model. RunASTMImport loads each pair of files as line lists; ReadASTMPair scans the
 * header, reads the rules, cuts the DXF into blocks and hands each block to a TAstmBlockReader,
 * which gathers the entities in point buffers and builds one piece from them. Finished pieces wait
 * in a TImportedPair, so a refused pair leaves the model alone. The header scan must run before
 * the blocks, because it sets the unit factor and the astm flag they depend on. The buffers in
 * TAstmState are shared by all blocks and emptied at each BLOCK.
 */
#include "im_astm.h"

#include "d_Common.h"
#include "d_capacity.h"
#include "d_damaged.h"
#include "d_dettrans.h"
#include "d_memmod.h"
#include "d_msg.h"
#include "d_syst.h"
#include "im_rules.h"
#include "p_path.h"

#include <QtMath>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// Handed to the reader with each coordinate: 1.0 for metric files, 25.4 for English ones. A run
// resets it once at its start, so a pair whose header names no units keeps the factor of the pair
// before it.
float AstmUnitFactor = 1.0f;

// ---- the line list ------------------------------------------------------------------------------------

void TImpFileList::LoadFromFile(const QString &s)
{
    // The same list object is loaded again for each pair of a run, so every field is reset before
    // the first return.
    clear();
    filename = s;
    open();
    source.clear();
    damaged = false;
    fileexist = false;
    // This return leaves both flags false, which means missing, not damaged. ReadASTMPair refuses
    // a missing DXF but goes on without a missing rule file.
    if (s.trimmed().isEmpty() || !EntryAt(s))
        return;
    QStringList lines;
    bool tooLong = false;
    fileexist = true;
    // A file that is there but cannot be read is damaged, never missing: a pattern without its rules would
    // come ungraded without a word.
    if (!ReadImportLines(s, lines, tooLong)) {
        damaged = true;
        return;
    }
    if (tooLong) {
        damaged = true;
        return;
    }
    QStringList::operator=(std::move(lines));
}

// The caller gets the line trimmed and in capitals for comparing, while source keeps it as
// written. Past the end both are empty and the position still moves on.
void TImpFileList::readsln(QString &s)
{
    source = eof() ? QString() : at(line);
    s = source.trimmed().toUpper();
    ++line;
}

void TImpFileList::readiln(int32_t &i)
{
    QString s;
    readsln(s);
    bool ok = false;
    i = s.toInt(&ok);
    if (!ok)
        i = 0;
}

void TImpFileList::readfln(float &a)
{
    QString s;
    readsln(s);
    bool ok = false;
    a = s.toFloat(&ok);
    // Qt accepts words such as "nan" and "inf" as numbers, so the finite check is needed to keep
    // them out of the geometry.
    if (!ok || !std::isfinite(a))
        a = 0;
}

// Gathers the lines from BLOCK through ENDBLK as written, so that names keep their letter case.
// True means an ENDBLK was met; false means ENDSEC or the end of the file came first, and
// cutInside then tells whether a block was still open.
bool TImpFileList::CollectBlock(QStringList &block, bool &cutInside)
{
    block.clear();
    cutInside = false;
    bool inBlock = false;
    QString s;
    while (!eof()) {
        readsln(s);
        if (!inBlock && s == u"BLOCK")
            inBlock = true;
        if (inBlock)
            block.append(source);
        if (s == u"ENDBLK") {
            readln();
            return true;
        }
        if (s == u"ENDSEC") {
            // Steps back so that the loop in ReadASTMPair meets ENDSEC itself and closes the
            // section.
            StepTo(-1);
            cutInside = inBlock;
            return false;
        }
    }
    cutInside = inBlock;
    return false;
}

void TAstmState::EmptyBuffers()
{
    st.EmptyBuffers();
    for (TImportBuffer *b : {&vcontour, &vinner, &vseam}) {
        b->count = 0;
        b->overflow = false;
    }
}

// ---- the header scan ----------------------------------------------------------------------------------

void ScanASTMHeader(TAstmState &as, const TImpFileList &dxf, const TImpFileList &rules)
{
    // Sets st.astm and the unit factor, and collects the information lines. It walks the lists by
    // index, so the read position of dxf stays where it was.
    TImportState &st = as.st;
    st.astm = false;
    QStringList info{PadLeftStr(FileNamePart(dxf.filename), 30)};
    qsizetype k = 0;
    while (k < dxf.size() && !dxf[k].toUpper().contains(u"ENTITIES"))
        ++k;
    // Skips the ENTITIES line and the one after it. Without such a line k is already past the end
    // and the loop below does not run.
    k += 2;
    auto codeAt = [&](qsizetype i, int32_t &code) {
        bool ok = false;
        code = dxf[i].trimmed().toInt(&ok);
        return ok;
    };
    while (k < dxf.size()) {
        const QString u = dxf[k].trimmed().toUpper();
        ++k;
        if (u == u"EOF")
            break;
        if (u != u"TEXT" && u != u"INSERT")
            continue;
        // Code and value lines up to code 0; a text's value of code 1 is looked at.
        const bool text = u == u"TEXT";
        int32_t code = -1;
        // Needs both a code line and its value line. It stops on code 0 or on a line that is no
        // number, leaving k there for the outer loop to go on from.
        while (k + 1 < dxf.size() && codeAt(k, code) && code != 0) {
            const QString value = dxf[k + 1];
            k += 2;
            if (!text || code != 1)
                continue;
            info.append(value);
            const QString v = value.toUpper();
            // The text must hold both words: "Units: ENGLISH" gives 25.4, while a text with UNITS
            // alone changes nothing. If several texts match, the last one decides.
            if (v.contains(u"UNITS")) {
                if (v.contains(u"METRIC"))
                    AstmUnitFactor = 1.0f;
                else if (v.contains(u"ENGLISH"))
                    AstmUnitFactor = 25.4f;
            }
            if (v.contains(u"ASTM/"))
                st.astm = true;
        }
    }
    info.append(PadLeftStr(FileNamePart(rules.filename), 30));
    if (rules.fileexist && !rules.isEmpty()) {
        if (rules.first().toUpper().contains(u"ASTM/"))
            st.astm = true;
        // Only the lines ahead of the first RULE line go into the information list.
        for (const QString &line : rules) {
            if (line.toUpper().startsWith(u"RULE"))
                break;
            info.append(line);
        }
    }
    if (st.conv.impinfo && ImportInfoHook)
        ImportInfoHook(info);
}

// ---- one block ----------------------------------------------------------------------------------------

namespace
{

// Set on the last point of a line within a buffer that holds several lines one after another;
// without it neighbouring lines could not be told apart.
constexpr int32_t BitLineEnd = 11;
// Marks points that came from the cut layers 11, 86 and 13.
constexpr int32_t BitCut = 13;

// Buffers count from 1: the third point lands in slot 3 and gets v = 3. When a chain drops its
// last point before appending, the slot and its number are used again, so v stays without gaps.
void AppendPoint(TImportBuffer &b, const detpoint &p)
{
    // A full buffer takes no more: the piece is then refused as having too many points.
    if (b.count >= MaxImportPoints) {
        b.overflow = true;
        return;
    }
    (*b.p)[++b.count] = p;
    (*b.p)[b.count].v = int16_t(b.count);
}

// Each entity method leaves its points in st_.element, where the chain and mark methods pick them
// up through E() and N(). That element holds one entity at a time, so it must be used before the
// next one is read.
class TAstmBlockReader
{
public:
    TAstmBlockReader(TAstmState &as, const QStringList &block, int32_t modelPieces, TImportedPair &pair)
        : as_(as), st_(as.st), rd_(block), pair_(pair), modelPieces_(modelPieces)
    {
    }
    bool Read();
    // Kept apart from damage so that the caller can give the piece limit its own message.
    bool tooMany = false;

private:
    // Read tests this after each entity method, before the half-read element can reach a buffer.
    bool Broken() const { return rd_.damaged || rd_.endedInside; }
    detpoint NewPoint() const
    {
        detpoint p;
        ClearDetPoint(p);
        return p;
    }
    // Replaces the current element and does not check for room; callers pass one or two points.
    void Element(std::initializer_list<detpoint> pts)
    {
        st_.element.count = 0;
        st_.element.overflow = false;
        for (const detpoint &p : pts)
            (*st_.element.p)[++st_.element.count] = p;
    }
    pnts &E() { return *st_.element.p; }
    int32_t &N() { return st_.element.count; }
    // The code 0 line is itself consumed, so the next line read is the name of the following
    // entity. The entity methods end the same way.
    void SkipToCodeZero()
    {
        int32_t code = 0;
        while (rd_.Code(code) && code != 0)
            rd_.SkipLine();
    }
    void StartBlock();
    void ReadPolyline(int32_t &layer);
    void ReadLine(int32_t &layer);
    void ReadPoint(int32_t &layer);
    void ReadText(int32_t &layer, QString &value, float &th, float &txc, float &ta);
    void BoundaryChain(TImportBuffer &target);
    void SeamChain(TImportBuffer &target);
    void Inner(TImportBuffer &target, bool cut);
    // The inner, cut and seam layers a polyline and a line share (8, 11, 14 and their copies 85, 86).
    void InnerOrSeam(int32_t layer);
    void MarkPoints();
    void AddMark(const QString &value, float th, float txc, float ta);
    void PieceText(const QString &text);
    void FinishBlock();

    TAstmState &as_;
    TImportState &st_;
    TDxfReader rd_;
    TImportedPair &pair_;
    int32_t modelPieces_;
};

// Clears the header and buffers first, so that no points of the previous piece pass into this one,
// then moves past the codes of the BLOCK entry.
void TAstmBlockReader::StartBlock()
{
    ClearDetInf(st_.header);
    as_.EmptyBuffers();
    int32_t code = 0;
    while (rd_.Code(code) && code != 0) {
        if (code == 8)
            rd_.IntValue();
        else
            rd_.SkipLine();
    }
}

// The layer comes from the polyline's own codes; a layer given at a vertex is skipped. The
// vertices follow as entries of their own until SEQEND.
void TAstmBlockReader::ReadPolyline(int32_t &layer)
{
    N() = 0;
    st_.element.overflow = false;
    layer = 0;
    int32_t code = 0;
    while (rd_.Code(code) && code != 0) {
        if (code == 8)
            layer = rd_.IntValue();
        else
            rd_.SkipLine();
    }
    bool told = false;
    while (!Broken()) {
        if (rd_.AtEnd()) {
            // Lines that run out before SEQEND count as damage, and through Broken the whole pair
            // is refused.
            rd_.endedInside = true;
            return;
        }
        const QString s = rd_.NextLine().trimmed().toUpper();
        if (s == u"SEQEND")
            break;
        if (s != u"VERTEX")
            continue;
        detpoint p = NewPoint();
        while (rd_.Code(code) && code != 0) {
            if (code == 10)
                p.x = rd_.Coord(AstmUnitFactor);
            else if (code == 20)
                p.y = rd_.Coord(AstmUnitFactor);
            else
                rd_.SkipLine();
        }
        // An entity keeps its first MaxImportPoints points.
        if (N() >= MaxImportPoints) {
            // The vertex has already been read in full here, so dropping it keeps the position
            // right. The message appears once per polyline.
            if (!told)
                ShowError(PatternMsg(u"cnv901"_s, u"N points > MaxPoints"_s));
            told = true;
            continue;
        }
        E()[++N()] = p;
    }
    SkipToCodeZero();
}

// The order of the two points matters: Read takes point 1 as the start and point 2 as the end of
// mirror and grain lines.
void TAstmBlockReader::ReadLine(int32_t &layer)
{
    detpoint a = NewPoint(), b = NewPoint();
    layer = 0;
    int32_t code = 0;
    while (rd_.Code(code) && code != 0) {
        switch (code) {
        case 8:
            layer = rd_.IntValue();
            break;
        case 10:
            a.x = rd_.Coord(AstmUnitFactor);
            break;
        case 20:
            a.y = rd_.Coord(AstmUnitFactor);
            break;
        case 11:
            b.x = rd_.Coord(AstmUnitFactor);
            break;
        case 21:
            b.y = rd_.Coord(AstmUnitFactor);
            break;
        default:
            rd_.SkipLine();
            break;
        }
    }
    Element({a, b});
}

void TAstmBlockReader::ReadPoint(int32_t &layer)
{
    detpoint p = NewPoint();
    layer = 0;
    int32_t code = 0;
    while (rd_.Code(code) && code != 0) {
        if (code == 8)
            layer = rd_.IntValue();
        else if (code == 10)
            p.x = rd_.Coord(AstmUnitFactor);
        else if (code == 20)
            p.y = rd_.Coord(AstmUnitFactor);
        else
            rd_.SkipLine();
    }
    // The bits are set only after the loop, because the layer code may come after the coordinates.
    if (layer == 2) {
        SetBitW(p.t, ptControl);
        SetBitW(p.t, ptSectionEnd);
    } else if (layer == 4) {
        SetBitW(p.t, ptNotch);
    } else if (layer == 13) {
        SetBitW(p.t, ptControl);
        SetBitW(p.t, ptSectionEnd);
        SetBitW(p.t, BitCut);
    }
    Element({p});
}

void TAstmBlockReader::ReadText(int32_t &layer, QString &value, float &th, float &txc, float &ta)
{
    detpoint p = NewPoint();
    layer = 0;
    // These values hold when the text has no code 40, 41 or 50.
    th = 0.4f;
    txc = 1.0f;
    ta = 0;
    value.clear();
    int32_t code = 0;
    while (rd_.Code(code) && code != 0) {
        switch (code) {
        case 1: {
            value = rd_.Value();
            if (value.contains(u'#')) {
                // A rule number a point cannot carry is no rule number.
                bool ok = false;
                // The number is what follows the first character: "# 12" gives rule 12, while
                // "Size #4" gives 0 and is then handled as ordinary text by its layer.
                const int32_t r = value.mid(1).trimmed().toInt(&ok);
                p.r = int16_t(ok && r >= -32767 && r <= 32767 ? r : 0);
            }
            break;
        }
        case 8:
            layer = rd_.IntValue();
            break;
        case 10:
            p.x = rd_.Coord(AstmUnitFactor);
            break;
        case 20:
            p.y = rd_.Coord(AstmUnitFactor);
            break;
        case 40:
            th = rd_.Number();
            break;
        case 41:
            txc = rd_.Number();
            break;
        case 50:
            ta = rd_.Number();
            break;
        default:
            rd_.SkipLine();
            break;
        }
    }
    Element({p});
}

// Joins polylines end to start. If the new one begins at the chain's last point, that point is
// dropped so the corner is stored once: 5 points and a polyline of 4 then give 8.
void TAstmBlockReader::BoundaryChain(TImportBuffer &target)
{
    if (N() <= 0)
        return;
    if (target.count > 0 && SamePoint((*target.p)[target.count], E()[1]))
        --target.count;
    for (int32_t i = 1; i <= N(); ++i)
        AppendPoint(target, E()[i]);
}

void TAstmBlockReader::SeamChain(TImportBuffer &target)
{
    if (N() <= 0)
        return;
    bool reversed = false;
    if (target.count > 0) {
        detpoint &last = (*target.p)[target.count];
        // Marked before the match is known. If the new line joins on, this slot is overwritten and
        // the mark goes with it, so it stays only where two lines do not meet.
        SetBitW(last.t, BitLineEnd);
        if (SamePoint(last, E()[1])) {
            --target.count;
        } else if (SamePoint(last, E()[N()])) {
            // The new line ends where the chain ends, so it is appended backwards: points 1 to 4
            // go in as 4, 3, 2, 1.
            --target.count;
            reversed = true;
        }
    }
    for (int32_t k = 1; k <= N(); ++k)
        AppendPoint(target, E()[reversed ? N() + 1 - k : k]);
}

void TAstmBlockReader::InnerOrSeam(int32_t layer)
{
    switch (layer) {
    case 8:
        Inner(st_.inner, false);
        break;
    case 11:
        Inner(st_.inner, true);
        break;
    case 14:
        SeamChain(st_.seam);
        break;
    case 85:
        Inner(as_.vinner, false);
        break;
    case 86:
        Inner(as_.vinner, true);
        break;
    default:
        break;
    }
}

// Appends the element as a line of its own, never joined to the one before.
void TAstmBlockReader::Inner(TImportBuffer &target, bool cut)
{
    if (N() <= 0)
        return;
    // A two-point line with both ends in one place is stored as a single point.
    const int32_t n = N() == 2 && SamePoint(E()[1], E()[2]) ? 1 : N();
    for (int32_t i = 1; i <= n; ++i) {
        detpoint p = E()[i];
        if (cut)
            SetBitW(p.t, BitCut);
        AppendPoint(target, p);
    }
    if (target.count > 0)
        SetBitW((*target.p)[target.count].t, BitLineEnd);
}

// Passes the bits and rule number of the element's first point to every buffered point at the same
// place. Only points already in the buffers are reached, so an outline has to come before its
// points and rule texts in the block.
void TAstmBlockReader::MarkPoints()
{
    const detpoint &e = E()[1];
    // A point that carries a grade rule counts as a control point too.
    const bool control = TestBitW(e.t, ptControl) || e.r != 0;
    const bool notch = TestBitW(e.t, ptNotch);
    for (TImportBuffer *b : {&st_.contour, &as_.vcontour, &st_.inner, &as_.vinner, &st_.seam, &as_.vseam}) {
        for (int32_t i = 1; i <= b->count; ++i) {
            detpoint &q = (*b->p)[i];
            if (!SamePoint(q, e))
                continue;
            if (control) {
                SetBitW(q.t, ptControl);
                SetBitW(q.t, ptSectionEnd);
            }
            if (notch)
                SetBitW(q.t, ptNotch);
            if (e.r != 0) {
                q.r = e.r;
                SetBitW(q.t, ptRuleMirror);
            }
        }
    }
}

void TAstmBlockReader::AddMark(const QString &value, float th, float txc, float ta)
{
    // Marks beyond the limit are left out without a message.
    if (st_.nmarks >= MaxDetMarks)
        return;
    detmark &m = st_.marks[++st_.nmarks];
    m = detmark{};
    QString text = value;
    // A text with backslashes becomes type 6 with commas in their place: "A\B" turns into "A,B".
    if (text.contains(u'\\')) {
        m.tp = 6;
        text = text.split(u'\\').join(u',');
    }
    m.x = E()[1].x;
    m.y = E()[1].y;
    m.py = th;
    m.px = th * txc;
    m.a = ImportMarkAngle(ta);
    m.name = text;
    m.savename = text;
}

// The key is the part before the first colon and the value ends at the second: "Piece Name: Front:
// Left" gives "Front". A text without a colon has an empty value.
void TAstmBlockReader::PieceText(const QString &text)
{
    const QStringList parts = text.split(u':');
    const QString key = parts[0].trimmed().toUpper();
    const QString value = parts.size() > 1 ? parts[1].trimmed() : QString();
    if (key == u"PIECE NAME") {
        st_.header.detname = value;
        st_.header.comment = value;
    } else if (key == u"FLIP") {
        if (value.toUpper() == u"Y")
            SetBitW(st_.header.wrd0, 5);
        else if (value.toUpper() == u"N")
            ClearBitW(st_.header.wrd0, 5);
    } else if (key == u"QUANTITY" || key == u"MATERIAL" || key == u"CATEGORY") {
        ApplyPieceText(st_, text);
    }
}

void TAstmBlockReader::FinishBlock()
{
    // In an astm file with an outline on layer 84 the copies replace all three buffers, even where
    // a copy is empty, so outline, inner lines and seam always come from the same set.
    if (st_.astm && as_.vcontour.count > 0) {
        auto copy = [](TImportBuffer &to, const TImportBuffer &from) {
            // One more than the count, because slot 0 is copied along with the points 1 to count.
            std::copy_n(from.p->begin(), from.count + 1, to.p->begin());
            to.count = from.count;
            to.overflow = from.overflow;
        };
        copy(st_.contour, as_.vcontour);
        copy(st_.inner, as_.vinner);
        copy(st_.seam, as_.vseam);
    }
    // A seam of one line takes the direction the settings ask for; separate lines keep theirs.
    TImportBuffer &seam = st_.seam;
    bool oneLine = true;
    // Stops before the last point: SeamChain marks a line's end only when another line follows, so
    // any mark found here means separate lines.
    for (int32_t i = 1; i <= seam.count - 1; ++i)
        if (TestBitW((*seam.p)[i].t, BitLineEnd))
            oneLine = false;
    // Setting 1 always reverses the seam, 2 only when its signed area is negative; other values
    // leave it as read.
    if (oneLine && seam.count > 0 &&
        (st_.conv.impsewcw == 1 || (st_.conv.impsewcw == 2 && PolygonArea2(*seam.p, seam.count) < 0)))
        ReversePoints(*seam.p, seam.count);

    auto piece = std::make_unique<DetRec>();
    int32_t result = 0;
    BuildImportedPiece(*piece, *pair_.header, st_, result);
    if (result == 1) {
        ShowError(PatternMsg(u"cnv021"_s));
        // The block gives no piece, but the pair is still read on.
        return;
    }
    if (result == 2 || result == 3) {
        // The number the piece will have in the model: with 3 pieces there and 2 in the pair, this
        // is piece 6.
        const int32_t n = modelPieces_ + int32_t(pair_.pieces.size()) + 1;
        ShowError(SubstInt(SysMsg(u"cm033"_s), n) + u" -> "_s +
                  SubstInt(SysMsg(u"cm039"_s), MaxDetPointsWithGuides));
        // The emptied piece is still added below, so it keeps its place and the pieces after it
        // keep their numbers.
        ClearDet(*piece);
    } else {
        // A mirror line with both ends on the contour: the piece is cut on fold, starting at the line's end.
        const detpoint &a = st_.header.sl, &b = st_.header.sl2;
        // Equal ends mean there is no usable mirror line, as when the block has no line on layer
        // 6.
        if (!SamePoint(a, b)) {
            const int32_t ia = FindSamePoint(piece->p, piece->npoint, a);
            const int32_t ib = FindSamePoint(piece->p, piece->npoint, b);
            if (ia > 0 && ib > 0) {
                SetContourStart(piece->p, piece->npoint, ib);
                SetBitW(piece->inf.wrd0, 6);
            }
        }
    }
    if (modelPieces_ + int32_t(pair_.pieces.size()) >= MaxModelPieces) {
        tooMany = true;
        return;
    }
    pair_.pieces.push_back(std::move(piece));
}

// Each pass takes an entity name, reads the entity and files it by layer; names without a branch
// are passed over. ENDBLK builds the piece. False means damage or the piece limit, which tooMany
// tells apart.
bool TAstmBlockReader::Read()
{
    while (!rd_.AtEnd() && !Broken() && !tooMany) {
        const QString s = rd_.NextLine().trimmed().toUpper();
        int32_t layer = 0;
        if (s == u"BLOCK") {
            StartBlock();
        } else if (s == u"POLYLINE") {
            ReadPolyline(layer);
            if (Broken())
                break;
            switch (layer) {
            case 1:
                BoundaryChain(st_.contour);
                break;
            case 84:
                BoundaryChain(as_.vcontour);
                break;
            case 87:
                SeamChain(as_.vseam);
                break;
            default:
                InnerOrSeam(layer);
                break;
            }
        } else if (s == u"LINE") {
            ReadLine(layer);
            if (Broken())
                break;
            switch (layer) {
            case 6:
                st_.header.sl = E()[1];
                st_.header.sl2 = E()[2];
                break;
            case 7: {
                // The grain line is kept as one point at its start, with the direction in
                // hundredths of a degree in ax and the length in npid, capped to fit 16 bits. A
                // line from (0, 0) to (300, 400) gives npid 500. It is a copy because Element
                // overwrites the buffer that E() reads.
                detpoint g = E()[1];
                const detpoint &end = E()[2];
                g.ax = int16_t(RoundHalfEven(qRadiansToDegrees(double(DirectionAngle(end, g))) * 100.0));
                g.npid = int16_t(std::min<int64_t>(
                    RoundHalfEven(std::hypot(double(end.x) - g.x, double(end.y) - g.y)), 32767));
                g.at = atGrainSource;
                for (int32_t bit : {ptSectionEnd, ptControl, ptMark, BitLineEnd})
                    SetBitW(g.t, bit);
                Element({g});
                // Goes into both sets, since FinishBlock may replace the inner lines by their
                // copies and would otherwise lose it.
                Inner(st_.inner, false);
                Inner(as_.vinner, false);
                break;
            }
            default:
                InnerOrSeam(layer);
                break;
            }
        } else if (s == u"POINT") {
            ReadPoint(layer);
            if (Broken())
                break;
            if (layer == 2 || layer == 3 || layer == 4)
                MarkPoints();
            else if (layer == 13) {
                Inner(st_.inner, true);
                Inner(as_.vinner, true);
            }
        } else if (s == u"TEXT") {
            QString value;
            float th = 0, txc = 0, ta = 0;
            ReadText(layer, value, th, txc, ta);
            if (Broken())
                break;
            // A rule number comes before the layer: such a text grades the points at its place and
            // is not taken as piece text or mark.
            if (E()[1].r != 0)
                MarkPoints();
            else if (layer == 1)
                PieceText(value);
            else if (layer == 13 || layer == 15 || layer == 19)
                AddMark(value, th, txc, ta);
        } else if (s == u"ENDBLK") {
            rd_.SkipLine();
            FinishBlock();
            return !tooMany;
        }
    }
    return !Broken() && !tooMany;
}

} // namespace

// Returns true when the piece limit was hit, so false means damage only; the caller must test
// tooMany as well.
bool ReadASTMBlock(TAstmState &as, const QStringList &block, int32_t modelPieces, TImportedPair &pair,
                   bool &tooMany)
{
    TAstmBlockReader reader(as, block, modelPieces, pair);
    const bool ok = reader.Read();
    tooMany = reader.tooMany;
    return ok || tooMany;
}

// ---- one file pair ------------------------------------------------------------------------------------

bool ReadASTMPair(TAstmState &as, TImpFileList &dxf, TImpFileList &rules, const ModelRec &model,
                  int32_t modelPieces, TImportedPair &pair)
{
    // Works on pair alone; model is only copied as the starting header. The rules are read before
    // the blocks, because BuildImportedPiece is given that header.
    TImportState &st = as.st;
    st.damaged = false;
    st.rules.Clear();
    pair.pieces.clear();
    *pair.header = model;
    // Drops the pieces read so far, so a refused pair never holds part of a file.
    auto refuse = [&](const QString &text) {
        ShowImportOnce(st, text);
        pair.pieces.clear();
        return false;
    };
    const QString damagedText = SubstStr(SysMsg(u"cm011"_s), dxf.filename);
    if (!dxf.fileexist || dxf.damaged)
        return refuse(damagedText);
    // A damaged rule file is named itself.
    const QString damagedRules = SubstStr(SysMsg(u"cm011"_s), rules.filename);
    if (rules.damaged)
        return refuse(damagedRules);
    ScanASTMHeader(as, dxf, rules);
    QStringList ruleLines;
    for (const QString &line : rules)
        ruleLines.append(line.trimmed().toUpper());
    // A null list tells a missing rule file from an empty one.
    ReadGradeRuleList(st, *pair.header, rules.fileexist ? &ruleLines : nullptr, rules.filename);
    if (st.damaged)
        return refuse(damagedRules);

    dxf.open();
    bool inSection = false;
    bool blocksRead = false;
    QString s;
    while (!dxf.eof()) {
        dxf.readsln(s);
        if (s == u"EOF")
            break;
        if (!inSection) {
            if (s == u"SECTION") {
                // Skips the code line between SECTION and the section's name.
                dxf.readln();
                inSection = true;
            }
        } else if (s == u"ENDSEC") {
            dxf.readln();
            // Only the first BLOCKS section is read; a file without one gives a pair with no
            // pieces and still succeeds.
            inSection = false;
        } else if (!blocksRead && s == u"BLOCKS") {
            dxf.readln();
            QStringList block;
            bool cutInside = false;
            while (dxf.CollectBlock(block, cutInside)) {
                bool tooMany = false;
                if (!ReadASTMBlock(as, block, modelPieces, pair, tooMany))
                    return refuse(damagedText);
                if (tooMany)
                    return refuse(SubstInt(SysMsg(u"cm037"_s), MaxModelPieces));
            }
            // A block still open at ENDSEC or at the end of the file refuses the whole pair,
            // including the blocks already read.
            if (cutInside)
                return refuse(damagedText);
            blocksRead = true;
        }
    }
    // Waits until every block is in, since the rules are attached to the pair as a whole.
    if (st.gradeAfter)
        AttachImportedRules(st, pair);
    return true;
}

void RunASTMImport(const QStringList *files, const QString &name, const impconvparam &conv, bool readSizes,
                   bool gradeAfter, TImportTarget &target)
{
    auto as = std::make_unique<TAstmState>();
    TImportState &st = as->st;
    st.conv = conv;
    st.readSizes = readSizes;
    st.gradeAfter = gradeAfter;
    st.shownOnce = false;
    AstmUnitFactor = 1.0f;
    // Taken before the first pair: only a model that was empty when the run began is laid out and
    // named.
    const int32_t before = target.PieceCount();
    TImpFileList dxf, rules;
    const QStringList names = files != nullptr ? *files : QStringList{name};
    QString lastApplied;
    for (const QString &n : names) {
        st.dxfName = ResolveCase(ChangeExt(n, conv.impdxfext));
        // Built from the DXF name as already resolved, so both files are looked for under the same
        // base name.
        st.ruleName = ResolveCase(ChangeExt(st.dxfName, conv.imprulext));
        dxf.LoadFromFile(st.dxfName);
        rules.LoadFromFile(st.ruleName);
        TImportedPair pair;
        // A refused pair is skipped and the run goes on. The piece count is asked anew each time,
        // because the pairs applied before have raised it.
        if (!ReadASTMPair(*as, dxf, rules, target.Model(), target.PieceCount(), pair))
            continue;
        ApplyImportedPair(pair, target);
        lastApplied = n;
    }
    if (before == 0 && !lastApplied.isEmpty()) {
        target.LayOut();
        // With several files, the model is named after the last one applied, cut to the allowed
        // length.
        target.Model().dp.cm.name = FileNameNoExt(lastApplied).left(MaxModelNameLength);
    }
}

void ImportASTMFiles(const QStringList *files, const QString &name, const impconvparam &conv, bool readSizes,
                     bool gradeAfter, TMemMod &model)
{
    // Without an open model the call does nothing and shows no message.
    if (model.cm == nullptr)
        return;
    TMemModImportTarget target(model, *model.cm);
    RunASTMImport(files, name, conv, readSizes, gradeAfter, target);
}
