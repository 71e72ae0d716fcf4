/*
 * Imports pattern pieces from pairs of a DXF drawing and a grading rule file into a model. For
 * each name the run finds both files, scans the drawing for its writer and units, reads the rules,
 * and then has a reader walk the drawing line by line. The import state carries the element being
 * read, the buffers of the current piece and the rules between these steps, so their order
 * matters. Finished pieces collect in a pair with its own copy of the model header. The target
 * model is changed only after the whole pair has been read without being refused.
 */
#include "im_aama.h"

#include "im_rules.h"

#include "d_Common.h"
#include "d_memmod.h"
#include "d_msg.h"
#include "d_syst.h"
#include "p_path.h"

#include <cmath>
#include <numbers>

namespace
{

QString KeyText(const char *key, const char *text)
{
    return PatternMsg(QString::fromLatin1(key), QString::fromLatin1(text));
}

// One DXF file of a pair read into the pair's pieces.
class TAAMAReader
{
public:
    TAAMAReader(TImportState &st, const QStringList &lines, TImportedPair &pair, int32_t modelPieces)
        : st_(st), rd_(lines), pair_(pair), modelPieces_(modelPieces)
    {
    }

    void ReadBlocks();
    void ReadEntities();
    // An open block counts here, because a file that ends before ENDBLK has lost part of a piece.
    // It is left out of Stop(), since during reading an open block is the normal state.
    bool Damaged() const { return rd_.damaged || rd_.endedInside || openBlock_; }
    bool TooManyPieces() const { return tooMany_; }

private:
    bool Stop() const { return rd_.damaged || rd_.endedInside || tooMany_; }
    // Points are numbered from 1. In the inner buffer the search begins at st_.start instead of at
    // its first point.
    int32_t StartOf(int32_t kind) const { return kind == ekInner ? st_.start : 1; }
    void StartPiece();
    // false when the reading of the file is to end.
    bool FinishBlock();
    void AddPiece(std::unique_ptr<DetRec> piece);
    void TooManyPointsBox();
    void SkipToCodeZero();
    int32_t ReadPolylineElement();
    bool ReadLineElement(int32_t &layer);
    void ReadPointAttribute(int32_t kind);
    bool ReadTextEntity(int32_t kind, QString &value);
    void AddPolylineByLayer(int32_t layer);
    bool FindEntityText(const QString &what, QString &value);
    void SkipToExact(const QString &line);

    TImportState &st_;
    TDxfReader rd_;
    TImportedPair &pair_;
    // Pieces the model held before this pair; the pair's own are added to it for the capacity
    // check and for the number shown in messages.
    int32_t modelPieces_;
    bool openBlock_ = false;
    bool tooMany_ = false;
};

// st_.header holds the data of the current piece, while pair_.header is the model's record. Only
// the first is cleared here, so sizes and names read for the model survive from piece to piece.
void TAAMAReader::StartPiece()
{
    ClearDetInf(st_.header);
    st_.EmptyBuffers();
    st_.start = 0;
}

void TAAMAReader::TooManyPointsBox()
{
    // The piece is not in the pair yet, hence the + 1: with 10 pieces in the model and 2 in the
    // pair, the message names piece 13.
    const int32_t n = modelPieces_ + int32_t(pair_.pieces.size()) + 1;
    ShowError(SubstInt(SysMsg(QStringLiteral("cm033")), n) + QStringLiteral(" -> ") +
              SubstInt(SysMsg(QStringLiteral("cm039")), MaxDetPointsWithGuides));
}

void TAAMAReader::AddPiece(std::unique_ptr<DetRec> piece)
{
    // Pieces past the model's capacity are not kept at all: the pair is refused whole.
    if (modelPieces_ + int32_t(pair_.pieces.size()) >= MaxModelPieces) {
        // Makes Stop() true, which ends the reading loops; ReadAAMAPair then shows the message and
        // empties the pair.
        tooMany_ = true;
        return;
    }
    pair_.pieces.push_back(std::move(piece));
}

bool TAAMAReader::FinishBlock()
{
    auto piece = std::make_unique<DetRec>();
    int32_t result = 0;
    BuildImportedPiece(*piece, *pair_.header, st_, result);
    // Result 1 ends the reading of the file, but the pieces finished before it stay in the pair.
    if (result == 1) {
        ShowError(PatternMsg(QStringLiteral("cnv021")));
        return false;
    }
    if (result == 2 || result == 3) {
        TooManyPointsBox();
        // A piece with too many points is still added, as an empty one, so it keeps its place in
        // the count and later messages number the pieces as the file does.
        ClearDet(*piece);
    }
    AddPiece(std::move(piece));
    return true;
}

// Codes and values stand on alternate lines, and code 0 announces the next entity. The reader is
// left just behind that code, so the next line read is the entity's name; the callers' loops rely
// on this.
void TAAMAReader::SkipToCodeZero()
{
    int32_t code = 0;
    while (rd_.Code(code) && code != 0)
        rd_.SkipLine();
}

int32_t TAAMAReader::ReadPolylineElement()
{
    st_.element.count = 0;
    int32_t layer = 0;
    int32_t code = 0;
    // The layer comes from the polyline's own header. A layer given on a vertex is read past below
    // and has no effect.
    while (rd_.Code(code) && code != 0) {
        if (code == 8)
            layer = rd_.IntValue();
        else
            rd_.SkipLine();
    }
    while (!Stop()) {
        if (rd_.AtEnd()) {
            // The file ended before the polyline did.
            rd_.endedInside = true;
            break;
        }
        const QString line = rd_.NextLine().trimmed();
        if (line == u"VERTEX") {
            detpoint p;
            ClearDetPoint(p);
            while (rd_.Code(code) && code != 0) {
                if (code == 10)
                    p.x = rd_.Coord(ImportUnitFactor);
                else if (code == 20)
                    p.y = rd_.Coord(ImportUnitFactor);
                else
                    rd_.Number();
            }
            // The points read so far are kept as the element. The remaining vertices are passed
            // over by the caller's loop, which does not act on the name VERTEX.
            if (st_.element.count >= MaxImportPoints) {
                ShowError(KeyText("cnv901", "N points > MaxPoints"));
                break;
            }
            (*st_.element.p)[++st_.element.count] = p;
        } else if (line == u"SEQEND") {
            rd_.SkipLine();
            break;
        }
    }
    return layer;
}

// Reads one LINE into the element buffer; true tells the caller to add the buffer as an inner
// element. The layer has to come before the coordinates, since values met ahead of code 8 are
// skipped. Layers 5 and 6 return true with the buffer left empty.
bool TAAMAReader::ReadLineElement(int32_t &layer)
{
    st_.element.count = 0;
    layer = 0;
    int32_t code = 0;
    while (rd_.Code(code) && code != 0) {
        if (code != 8) {
            rd_.SkipLine();
            continue;
        }
        layer = rd_.IntValue();
        if (layer == 1) {
            SkipToCodeZero();
            return false;
        }
        // Leaving in the middle of the entity is possible because the caller looks for entity
        // names line by line and passes over the rest. Layer 2 gets through this test and ends in
        // the default case with a message.
        if (layer != 2 && layer != 5 && layer != 6 && layer != 7 && layer != 8 && layer != 11)
            return false;
        detpoint a;
        detpoint b;
        ClearDetPoint(a);
        ClearDetPoint(b);
        while (rd_.Code(code) && code != 0) {
            if (code == 10)
                a.x = rd_.Coord(ImportUnitFactor);
            else if (code == 20)
                a.y = rd_.Coord(ImportUnitFactor);
            else if (code == 11)
                b.x = rd_.Coord(ImportUnitFactor);
            else if (code == 21)
                b.y = rd_.Coord(ImportUnitFactor);
            else
                rd_.Number();
        }
        pnts &e = *st_.element.p;
        switch (layer) {
        case 5:
            return true;
        case 6:
            SetBitW(st_.header.wrd0, 6);
            return true;
        // The line is reduced to a single point: its start, with the direction in ax and the
        // length in npid.
        case 7: {
            float angle = DirectionAngle(b, a);
            // For this writer a line whose direction is within 0.01 radian of pi is turned round:
            // the angle becomes 0 and the ends change places, so the stored start still matches
            // the direction.
            if (st_.assyst && std::fabs(angle - std::numbers::pi_v<float>) < 0.01f) {
                angle = 0;
                std::swap(a, b);
            }
            // The angle is kept in hundredths of a degree: pi / 2 gives 90 * 100 = 9000.
            a.ax = int16_t(RoundHalfEven(double(angle) * 180.0 / std::numbers::pi * 100.0));
            // The length is rounded and capped at 32767, the largest value the 16-bit field can
            // hold.
            a.npid = int16_t(
                std::min<int64_t>(RoundHalfEven(std::hypot(double(b.x) - a.x, double(b.y) - a.y)), 32767));
            a.at = atGrainSource;
            SetBitW(a.t, ptSectionEnd);
            SetBitW(a.t, ptControl);
            SetBitW(a.t, ptMark);
            SetBitW(a.t, ptLineEnd);
            e[1] = a;
            st_.element.count = 1;
            return true;
        }
        case 8:
            SetBitW(b.t, ptLineEnd);
            e[1] = a;
            e[2] = b;
            st_.element.count = 2;
            return true;
        case 11:
            SetBitW(b.t, ptLineEnd);
            SetBitW(b.t, ptCut);
            SetBitW(a.t, ptCut);
            e[1] = a;
            e[2] = b;
            st_.element.count = 2;
            return true;
        default:
            ShowImportOnce(st_, KeyText("cnv902", "!!!!Line Atr: ") + QString::number(layer));
            return false;
        }
    }
    return false;
}

// A POINT gives an attribute to a point already read. It is looked for by its coordinates in the
// buffer of the given kind, then in the contour, and the changed buffer is stored back.
void TAAMAReader::ReadPointAttribute(int32_t kind)
{
    detpoint p;
    ClearDetPoint(p);
    int32_t layer = 0;
    int32_t code = 0;
    while (rd_.Code(code) && code != 0) {
        if (code == 8)
            layer = rd_.IntValue();
        else if (code == 10)
            p.x = rd_.Coord(ImportUnitFactor);
        else if (code == 20)
            p.y = rd_.Coord(ImportUnitFactor);
        else
            rd_.SkipLine();
    }
    if (Stop())
        return;
    // Loading replaces st_.element, so a change to a point is lost unless StoreElementBuffer
    // follows.
    LoadElementBuffer(st_, kind);
    int32_t i = FindElementPoint(st_, p, StartOf(kind));
    if (i == 0 && st_.contour.count > 0) {
        kind = ekContour;
        LoadElementBuffer(st_, kind);
        i = FindElementPoint(st_, p, 1);
    }
    if (i > 0) {
        uint16_t &t = (*st_.element.p)[i].t;
        switch (layer) {
        case 2:
            SetBitW(t, ptSectionEnd);
            break;
        case 3:
        case 8:
            break;
        case 4:
        case 80:
        case 81:
        case 83:
            SetBitW(t, ptNotch);
            SetBitW(t, ptSectionEnd);
            break;
        case 13:
            SetBitW(t, ptCut);
            break;
        case 60:
            SetBitW(t, ptNotch);
            SetBitW(t, ptSectionEnd);
            // Layer 60 is treated as a notch and also reported. One number is remembered, so the
            // last such layer of the pair is the one shown.
            st_.unknownPointLayer = 60;
            break;
        default:
            st_.unknownPointLayer = layer;
            break;
        }
        StoreElementBuffer(st_, kind);
        return;
    }
    // With no matching point, a cut point becomes an inner element of its own with one point;
    // points of other layers are dropped.
    if (layer == 13) {
        SetBitW(p.t, ptCut);
        (*st_.element.p)[1] = p;
        st_.element.count = 1;
        AddElement(st_, ekInner, true);
    }
}

// Returns true only for a text beginning with #, whether or not its point was found. Otherwise
// value is left for the caller, and ReadEntities looks in it for the next piece name.
bool TAAMAReader::ReadTextEntity(int32_t kind, QString &value)
{
    value.clear();
    int32_t layer = 0;
    float x = 0, y = 0, height = 0.4f, width = 1.0f, angle = 0;
    int32_t code = 0;
    while (rd_.Code(code) && code != 0) {
        switch (code) {
        case 1:
            value = rd_.Value();
            break;
        case 8:
            layer = rd_.IntValue();
            break;
        case 10:
            x = rd_.Coord(ImportUnitFactor);
            break;
        case 20:
            y = rd_.Coord(ImportUnitFactor);
            break;
        case 40:
            height = rd_.Number();
            break;
        case 41:
            width = rd_.Number();
            break;
        case 50:
            angle = rd_.Number();
            break;
        default:
            rd_.SkipLine();
            break;
        }
    }
    if (Stop() || value.isEmpty())
        return false;
    if (layer == 15) {
        // Marks past the limit are dropped without a message.
        if (st_.nmarks < MaxDetMarks) {
            detmark &m = st_.marks[++st_.nmarks];
            m = detmark{};
            QString text = value;
            if (text.contains(u'\\')) {
                m.tp = 6;
                // A backslash separates parts of the text: A\B is stored as A,B with type 6.
                text = text.split(u'\\').join(u',');
            }
            m.x = x;
            m.y = y;
            m.py = height;
            m.px = height * width;
            m.a = ImportMarkAngle(angle);
            m.name = text;
            m.savename = text;
        }
        return false;
    }
    if (value.startsWith(u'#')) {
        detpoint p;
        ClearDetPoint(p);
        p.x = x;
        p.y = y;
        LoadElementBuffer(st_, kind);
        int32_t i = FindElementPoint(st_, p, StartOf(kind));
        // Nothing was found in the buffer used last, so the text's own layer decides which buffer
        // is searched next.
        if (i == 0) {
            if (layer == 14)
                kind = ekSeam;
            else if (layer == 7 || layer == 8 || layer == 11 || layer == 13 || layer == 15)
                kind = ekInner;
            else
                kind = ekContour;
            LoadElementBuffer(st_, kind);
            i = FindElementPoint(st_, p, StartOf(kind));
        }
        if (i > 0) {
            detpoint &q = (*st_.element.p)[i];
            SetBitW(q.t, ptControl);
            SetBitW(q.t, ptSectionEnd);
            SetBitW(q.t, ptRuleMirror);
            if (layer == 4)
                SetBitW(q.t, ptNotch);
            bool ok = false;
            // The sign is dropped, so "#-12" gives rule 12. A text that is no number, or one above
            // 32767, gives rule 0.
            const int64_t r = std::llabs(value.mid(1).trimmed().toLongLong(&ok));
            q.r = int16_t(ok && r <= 32767 ? r : 0);
            StoreElementBuffer(st_, kind);
        }
        return true;
    }
    ApplyPieceText(st_, value);
    return false;
}

// Chooses one of two layer sets, so that a line drawn in both is taken once. An ASTM file uses 84
// for the boundary, 86 for cuts and 87 for seams, and drops 1, 11 and 14, which have these roles
// in other files. Layers not named become plain inner elements.
void TAAMAReader::AddPolylineByLayer(int32_t layer)
{
    if (st_.astm) {
        switch (layer) {
        case 1:
        case 8:
        case 11:
        case 14:
            return;
        case 84:
            AddBoundaryElement(st_);
            return;
        case 86:
            AddElement(st_, ekInner, true);
            return;
        case 87:
            AddElement(st_, ekSeam, false);
            return;
        default:
            AddElement(st_, ekInner, false);
            return;
        }
    }
    switch (layer) {
    case 1:
        AddBoundaryElement(st_);
        return;
    case 84:
    case 85:
    case 86:
    case 87:
        return;
    case 11:
        AddElement(st_, ekInner, true);
        return;
    case 14:
        AddElement(st_, ekSeam, false);
        return;
    default:
        AddElement(st_, ekInner, false);
        return;
    }
}

// Reads the pieces of each BLOCKS section, one from BLOCK to ENDBLK. After ENDSEC it goes back to
// searching, so several such sections can follow one another. A file with no such section and no
// block leaves the pair empty without counting as damaged.
void TAAMAReader::ReadBlocks()
{
    bool searching = true;
    bool blocksSeen = false;
    for (;;) {
        if (searching) {
            bool found = false;
            while (!found && !rd_.AtEnd()) {
                const QString line = rd_.NextLine().trimmed();
                if (line == u"EOF")
                    return;
                if (line == u"SECTION") {
                    rd_.SkipLine();
                    if (rd_.NextLine().trimmed() == u"BLOCKS") {
                        blocksSeen = true;
                        found = true;
                    }
                } else if (line == u"BLOCK" && !blocksSeen) {
                    // A block came before any BLOCKS section, so the file is read again from its
                    // start without looking for sections; from then on ENDSEC is ignored.
                    rd_.Rewind();
                    searching = false;
                    found = true;
                }
            }
            if (!found)
                return;
        }
        rd_.SkipLine();
        bool backToSearch = false;
        while (!backToSearch && !rd_.AtEnd() && !Stop()) {
            const QString line = rd_.NextLine().trimmed();
            if (line == u"BLOCK") {
                StartPiece();
                openBlock_ = true;
                SkipToCodeZero();
            } else if (line == u"POLYLINE") {
                const int32_t layer = ReadPolylineElement();
                if (!Stop())
                    AddPolylineByLayer(layer);
            } else if (line == u"TEXT") {
                QString value;
                ReadTextEntity(st_.kind, value);
            } else if (line == u"LINE") {
                int32_t layer = 0;
                if (ReadLineElement(layer) && !Stop())
                    AddElement(st_, ekInner, layer == 11);
            } else if (line == u"POINT") {
                ReadPointAttribute(st_.kind);
            } else if (line == u"ENDBLK") {
                // Cleared before the piece is built, so that a refusal by FinishBlock does not
                // also make the file count as damaged.
                openBlock_ = false;
                if (!FinishBlock())
                    return;
                rd_.SkipLine();
            } else if (line == u"ENDSEC") {
                backToSearch = searching;
            }
        }
        if (!backToSearch)
            return;
    }
}

// The comparison is exact, blanks included, so callers pass the code as it stands in the file. The
// matching line is consumed, and the next one read is its value.
void TAAMAReader::SkipToExact(const QString &line)
{
    while (!rd_.AtEnd() && rd_.NextLine() != line) {
    }
}

// Gives the next TEXT whose value contains what; an empty what accepts the first one. Texts that
// do not match are consumed, and value holds the last one tried even when the result is false.
bool TAAMAReader::FindEntityText(const QString &what, QString &value)
{
    while (!rd_.AtEnd()) {
        const QString line = rd_.NextLine().trimmed();
        if (line == u"EOF")
            return false;
        if (line != u"TEXT")
            continue;
        SkipToExact(QStringLiteral("  1"));
        value = rd_.NextLine();
        if (what.isEmpty() || value.contains(what))
            return true;
    }
    return false;
}

// Reads a drawing whose pieces stand directly in the ENTITIES section, divided by texts instead of
// blocks. "Sample Size" must come before the first "Piece Name" to be noticed; each further "Piece
// Name" closes the piece before it.
void TAAMAReader::ReadEntities()
{
    QString pieceSize;
    QString sampleSize;
    QString pieceName;
    st_.EmptyBuffers();
    bool found = false;
    while (!found && !rd_.AtEnd()) {
        const QString line = rd_.NextLine().trimmed();
        if (line == u"EOF")
            return;
        if (line == u"SECTION") {
            rd_.SkipLine();
            found = rd_.NextLine().trimmed() == u"ENTITIES";
        }
    }
    if (!found)
        return;
    auto finish = [&]() {
        // The drawing may repeat a piece in several sizes and only the sample size is kept: with
        // sample size 38, a piece of size 40 is dropped. The contour test also makes the first
        // call, made before any piece was read, do nothing.
        if (pieceSize != sampleSize || st_.contour.count <= 0)
            return;
        auto piece = std::make_unique<DetRec>();
        int32_t result = 0;
        BuildImportedPiece(*piece, *pair_.header, st_, result);
        if (result == 2 || result == 3) {
            // Here a piece with too many points is left out, while FinishBlock adds an empty one.
            TooManyPointsBox();
            return;
        }
        if (result != 0)
            return;
        piece->inf.detname = pieceName + QStringLiteral(" size: ") + pieceSize;
        AddPiece(std::move(piece));
    };
    QString value;
    bool inPiece = false;
    while (!inPiece) {
        if (!FindEntityText(QString(), value))
            return;
        if (value.contains(u"Sample Size")) {
            // The offsets step over the label and its colon: "Sample Size:" has 12 characters,
            // "Piece Name:" 11 and "SIZE:" 5.
            sampleSize = value.mid(12).trimmed();
            SkipToExact(QStringLiteral("  0"));
        } else if (value.contains(u"Piece Name")) {
            inPiece = true;
        }
    }
    for (;;) {
        // Must come before StartPiece and the new pieceName, since it builds the previous piece
        // from the buffers, name and size they replace.
        finish();
        if (Stop())
            return;
        StartPiece();
        pieceName = value.mid(11).trimmed();
        pieceSize.clear();
        QString sizeText;
        if (FindEntityText(QStringLiteral("SIZE"), sizeText)) {
            pieceSize = sizeText.mid(5).trimmed();
            SkipToExact(QStringLiteral("  0"));
        }
        bool next = false;
        while (!next && !rd_.AtEnd() && !Stop()) {
            const QString line = rd_.NextLine().trimmed();
            if (line == u"EOF")
                break;
            if (line == u"POLYLINE") {
                const int32_t layer = ReadPolylineElement();
                if (Stop())
                    break;
                if (layer == 1) {
                    // Under astmProposal the first polyline of layer 1 stays the contour and later
                    // ones are ignored.
                    if (st_.contour.count == 0 || !st_.rules.astmProposal)
                        AddElement(st_, ekContour, false);
                } else if (layer == 14) {
                    AddElement(st_, ekSeam, false);
                } else {
                    AddElement(st_, ekInner, layer == 11);
                }
            } else if (line == u"TEXT") {
                if (ReadTextEntity(st_.kind, value))
                    continue;
                next = value.contains(u"Piece Name");
            } else if (line == u"LINE") {
                int32_t layer = 0;
                if (ReadLineElement(layer) && !Stop())
                    AddElement(st_, ekInner, layer == 11);
            } else if (line == u"POINT") {
                ReadPointAttribute(st_.kind);
            }
        }
        // No further piece name was found, so the last piece is finished here; a stopped reading
        // leaves it out.
        if (!next) {
            if (!Stop())
                finish();
            return;
        }
    }
}

} // namespace

// Goes through the drawing once before the pieces are read, because the unit factor, the ASTM flag
// and the rule lines found here steer the later steps. It also gathers the texts for the
// information window.
void ScanDXFWriter(TImportState &st, const QStringList &lines, bool &gerberAstm)
{
    st.optitex = st.assyst = st.astm = false;
    st.ruleLines.clear();
    st.ruleLinesInDxf = false;
    QStringList info;
    info.append(PadLeftStr(ExtNoDot(st.dxfName) + QStringLiteral(" FILE"), 30));
    bool entities = false;
    bool noGerber = true;
    bool insert = false;
    bool eof = false;
    int32_t state = 0;
    bool codeIs1 = false;
    qsizetype firstEof = -1;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString &line = lines[k];
        const QString u = line.toUpper();
        if (entities) {
            // State 1 expects a code line and state 2 its value, after a line with TEXT. With
            // lines TEXT, 8, 1, 1, Front, the value 1 of code 8 is passed over and Front, the
            // value of code 1, is added.
            if (state == 1) {
                state = 2;
                codeIs1 = line.trimmed() == u"1";
            } else if (state == 2) {
                state = 1;
                if (codeIs1) {
                    info.append(line);
                    state = 0;
                }
            } else if (u.contains(u"TEXT")) {
                state = 1;
                codeIs1 = false;
            }
        }
        if (u.contains(u"ENTITIES"))
            entities = true;
        if (u.contains(u"GERBER TECHNOLOGY"))
            noGerber = false;
        if (u.contains(u"ASTM/"))
            st.astm = true;
        if (u.contains(u"INSERT"))
            insert = true;
        if (u.contains(u"OPTITEX"))
            st.optitex = true;
        if (u.contains(u"UNITS")) {
            if (u.contains(u"METRIC"))
                ImportUnitFactor = 1.0f;
            else if (u.contains(u"ENGLISH"))
                ImportUnitFactor = 25.4f;
        }
        if (u.trimmed() == u"EOF")
            eof = true;
        // The writer's name counts only behind the end mark, where this writer's files carry their
        // rules.
        if (eof && u.contains(u"ASSYST GMBH"))
            st.assyst = true;
        if (firstEof < 0 && line == u"EOF")
            firstEof = k;
    }
    if (FileFound(st.ruleName)) {
        QStringList ruleLines;
        bool tooLong = false;
        if (ReadImportLines(st.ruleName, ruleLines, tooLong) && !tooLong) {
            info.append(PadLeftStr(ExtNoDot(st.ruleName) + QStringLiteral(" FILE"), 30));
            for (const QString &line : ruleLines) {
                // The heading of the rule file is shown up to its first rule.
                if (line.startsWith(u"RULE"))
                    break;
                info.append(line);
            }
        }
    }
    if (st.conv.impinfo && ImportInfoHook)
        ImportInfoHook(info);
    gerberAstm = !insert && !noGerber && st.astm;
    if (st.assyst && firstEof >= 0) {
        // The lines behind the first EOF are the rules, and the flag makes a damage message name
        // the drawing instead of a rule file.
        st.ruleLines = lines.mid(firstEof + 1);
        st.ruleLinesInDxf = true;
    }
}

void ImportExtensions(bool useConfigured, bool optitexPair, const impconvparam &conv, QString &dxfExt,
                      QString &ruleExt)
{
    dxfExt = QStringLiteral("DXF");
    ruleExt = QStringLiteral("RUL");
    // The OptiTex pair goes before configured extensions when both are asked for.
    if (optitexPair) {
        dxfExt = QStringLiteral("aam");
        ruleExt = QStringLiteral("txt");
    } else if (useConfigured) {
        dxfExt = conv.impdxfext;
        ruleExt = conv.imprulext;
    }
}

void PairNames(const QString &name, const QString &dxfExt, const QString &ruleExt, QString &dxfName,
               QString &ruleName)
{
    dxfName = ResolveCase(ChangeExt(name, dxfExt));
    // Built from the drawing's resolved name, so the rule file is looked for in the same folder
    // under the same base name.
    ruleName = ResolveCase(ChangeExt(dxfName, ruleExt));
}

// Reads one pair without touching the model: the result is true with the pieces in pair, or false
// with the pair emptied. An unknown point layer only gives a message.
bool ReadAAMAPair(TImportState &st, const ModelRec &model, int32_t modelPieces, TImportedPair &pair)
{
    st.start = 0;
    st.damaged = false;
    st.unknownPointLayer = 0;
    st.rules.Clear();
    // The rule file is read into this copy, so a pair refused later leaves the model's sizes and
    // names as they were.
    pair.pieces.clear();
    *pair.header = model;
    auto damaged = [&](const QString &file) {
        ShowImportOnce(st, SubstStr(SysMsg(QStringLiteral("cm011")), file));
        pair.pieces.clear();
        return false;
    };
    QStringList lines;
    bool tooLong = false;
    if (!ReadImportLines(st.dxfName, lines, tooLong) || tooLong)
        return damaged(st.dxfName);
    bool gerberAstm = false;
    ScanDXFWriter(st, lines, gerberAstm);
    if (gerberAstm)
        ShowWarning(KeyText("cnv903", "GERBER ASTM: ") + st.dxfName);
    ReadGradeRuleFile(st, *pair.header);
    // The file the rules came from is the one named.
    if (st.damaged)
        return damaged(st.ruleLinesInDxf ? st.dxfName : st.ruleName);
    TAAMAReader reader(st, lines, pair, modelPieces);
    if (gerberAstm)
        reader.ReadEntities();
    else
        reader.ReadBlocks();
    if (reader.Damaged())
        return damaged(st.dxfName);
    // Asked after the damage test, so a pair with both troubles is reported as damaged.
    if (reader.TooManyPieces()) {
        ShowImportOnce(st, SubstInt(SysMsg(QStringLiteral("cm037")), MaxModelPieces));
        pair.pieces.clear();
        return false;
    }
    if (!gerberAstm && st.unknownPointLayer != 0)
        ShowImportOnce(st, KeyText("cnv904", "Unknown Point Atr :") + QString::number(st.unknownPointLayer));
    if (st.gradeAfter)
        AttachImportedRules(st, pair);
    return true;
}

// Copies back just the fields listed here, then adds the pieces. The sizes go in first, so they
// are in place when the pieces arrive.
void ApplyImportedPair(TImportedPair &pair, TImportTarget &target)
{
    ModelRec &model = target.Model();
    const ModelRec &h = *pair.header;
    model.sz = h.sz;
    model.dp.csize = h.dp.csize;
    model.name = h.name;
    model.name1 = h.name1;
    model.ncmp = h.ncmp;
    model.cmp = h.cmp;
    for (auto &piece : pair.pieces)
        target.AddPiece(*piece);
}

// One state serves the whole run, so shownOnce is reset here and not for each pair. A refused pair
// is skipped, and the others are still imported.
void RunAAMAImport(const QStringList *files, const QString &name, bool useConfigured, bool optitexPair,
                   const impconvparam &conv, bool readSizes, bool gradeAfter, TImportTarget &target)
{
    auto st = std::make_unique<TImportState>();
    st->conv = conv;
    st->readSizes = readSizes;
    st->gradeAfter = gradeAfter;
    st->shownOnce = false;
    ImportUnitFactor = 1.0f;
    // Taken before the loop, because only a model that was empty at the start is laid out and
    // named after the last imported file; otherwise its layout and name are kept.
    const int32_t before = target.PieceCount();
    QString dxfExt;
    QString ruleExt;
    ImportExtensions(useConfigured, optitexPair, conv, dxfExt, ruleExt);
    const QStringList names = files != nullptr ? *files : QStringList{name};
    QString lastApplied;
    for (const QString &n : names) {
        PairNames(n, dxfExt, ruleExt, st->dxfName, st->ruleName);
        TImportedPair pair;
        // The model and its count are asked for again for each pair, so a pair starts from what
        // the earlier ones added.
        if (!ReadAAMAPair(*st, target.Model(), target.PieceCount(), pair))
            continue;
        ApplyImportedPair(pair, target);
        lastApplied = n;
    }
    if (before == 0 && !lastApplied.isEmpty()) {
        target.LayOut();
        target.Model().dp.cm.name = FileNameNoExt(lastApplied).left(MaxModelNameLength);
    }
}

ModelRec &TMemModImportTarget::Model()
{
    return buffer_.md;
}
int32_t TMemModImportTarget::PieceCount()
{
    return buffer_.md.ndet;
}
void TMemModImportTarget::AddPiece(DetRec &d)
{
    mod_.ADAddDet(d, 0, 0);
}
void TMemModImportTarget::LayOut()
{
    mod_.ADMakeLO(0, 0, false);
}

void ImportAAMAFiles(const QStringList *files, const QString &name, bool useConfigured, bool optitexPair,
                     const impconvparam &conv, bool readSizes, bool gradeAfter, TMemMod &model)
{
    // Without an open model buffer there is nothing to import into, and the call does nothing.
    if (model.cm == nullptr)
        return;
    TMemModImportTarget target(model, *model.cm);
    RunAAMAImport(files, name, useConfigured, optitexPair, conv, readSizes, gradeAfter, target);
}
