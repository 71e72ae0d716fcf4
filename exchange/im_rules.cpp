/*
 * Reads grading rules and sizes from text lines and attaches the rules to imported pieces. Both
 * entry points clear the stored rules and hand their lines to TRuleReader, which goes through them
 * once, matching the key before the first colon. Each rule's offsets per size are turned into
 * steps between neighbouring sizes and stored in st.rules. The number of sizes and the unit have
 * to precede the rules, as both are applied while a rule is read. AttachImportedRules comes last,
 * when the size table in the header is settled, and links control points to rules by number.
 */
#include "im_rules.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "d_rules.h"
#include "d_seam.h"
#include "d_syst.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace
{

// Bound on a single step between two sizes, applied after unit conversion.
constexpr float MaxIncrement = 325.0f;

QStringList Words(const QString &s)
{
    return s.split(u' ', Qt::SkipEmptyParts);
}

// Spaces and commas separate alike, in runs too, so "1.5, 2" gives two tokens and an omitted value
// between commas is not noticed.
QStringList PairTokens(const QString &s)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    return s.split(separators, Qt::SkipEmptyParts);
}

// The pairs of one line appended as rows; a line gives at least one pair.
void TakePairs(const QStringList &tokens, std::vector<std::pair<float, float>> &pairs)
{
    // Rounded up, so five tokens give three pairs, the last with dy 0. An empty line counts as one
    // zero pair.
    const qsizetype n = std::max<qsizetype>(1, (tokens.size() + 1) / 2);
    for (qsizetype k = 0; k < n; ++k) {
        const float dx = 2 * k < tokens.size() ? ParseFloat(tokens[2 * k]) : 0.0f;
        const float dy = 2 * k + 1 < tokens.size() ? ParseFloat(tokens[2 * k + 1]) : 0.0f;
        if (int32_t(pairs.size()) < MaxImportRuleRows)
            pairs.emplace_back(dx, dy);
    }
}

float Increment(float a, float b, float unit)
{
    const float d = (b - a) * unit;
    // Tested before clamping because clamp would let a NaN through; a NaN ends at the negative
    // limit, since d > 0 is false for it.
    if (!std::isfinite(d))
        return d > 0 ? MaxIncrement : -MaxIncrement;
    return std::clamp(d, -MaxIncrement, MaxIncrement);
}

// Holds the position in the lines, so ReadSizeList and ReadRule can consume continuation lines
// that Read then never sees as keys.
class TRuleReader
{
public:
    TRuleReader(TImportState &st, ModelRec &model, const QStringList &lines, bool listForm,
                const QString &fileName)
        : st_(st), model_(model), lines_(lines), listForm_(listForm), fileName_(fileName)
    {
    }

    void Read();

private:
    bool NextLine(QString &line)
    {
        if (pos_ >= lines_.size())
            return false;
        line = lines_[pos_++];
        return true;
    }
    void ReadSizeList(const QString &value);
    void ReadRule(const QString &value);
    void StoreRule(int32_t number, const std::vector<std::pair<float, float>> &pairs);

    TImportState &st_;
    ModelRec &model_;
    // Only a reference: the caller's list has to outlive the reader.
    const QStringList &lines_;
    bool listForm_;
    QString fileName_;
    qsizetype pos_ = 0;
    int32_t sizes_ = 0;
    float unit_ = 1.0f;
    QString sample_;
    // Set when the rule store is full; it ends reading without marking the file damaged.
    bool stop_ = false;
};

void TRuleReader::Read()
{
    QString line;
    if (!NextLine(line))
        return;
    // The first line is consumed in both forms, but only the text form looks for a format mark in
    // it.
    if (!listForm_) {
        const QStringList first = Words(line.trimmed());
        st_.rules.astmProposal = !first.isEmpty() && first[0] == u"ASTM/D13Proposal";
    }
    while (!stop_ && !st_.damaged && NextLine(line)) {
        const qsizetype colon = line.indexOf(u':');
        const QString key = (colon >= 0 ? line.left(colon) : line).trimmed().toUpper();
        QString value;
        // The value ends at a second colon, if there is one: "UNITS: METRIC: x" yields METRIC.
        if (colon >= 0) {
            const qsizetype second = line.indexOf(u':', colon + 1);
            value = (second >= 0 ? line.mid(colon + 1, second - colon - 1) : line.mid(colon + 1)).trimmed();
        }
        if (key == u"END")
            break;
        if (key == u"NUMBER OF SIZES") {
            bool ok = false;
            const int32_t n = value.toInt(&ok);
            // Text that is no number, or one outside 0 to 65535, counts as no sizes.
            sizes_ = ok && n >= 0 && n <= 65535 ? n : 0;
            // A size table holds MaxSizeCount sizes: a file with more is no pattern of ours to read.
            if (sizes_ > MaxSizeCount) {
                st_.damaged = true;
                return;
            }
            if (st_.readSizes)
                model_.sz.nsizes = uint16_t(sizes_);
        } else if (key == u"UNITS") {
            const QString u = value.toUpper();
            // Rule values are multiplied to millimetres, so 0.1 in an English file becomes 2.54.
            // Any other word leaves the unit as it was.
            if (u == u"ENGLISH")
                unit_ = 25.4f;
            else if (u == u"METRIC")
                unit_ = 1.0f;
        } else if (key == u"SIZE LIST") {
            ReadSizeList(value);
        } else if (key == u"SAMPLE SIZE") {
            // Remembered because the size list may come later; ReadSizeList then looks the name up
            // again.
            sample_ = value;
            if (st_.readSizes) {
                if (value.contains(u' '))
                    ShowImportOnce(st_, SubstStr(PatternMsg(QStringLiteral("cnv034")), value));
                if (model_.sz.nsizes > 0)
                    SetBaseSizeByName(st_, model_, value);
            }
        } else if (key == u"GRADE RULE TABLE") {
            if (st_.readSizes)
                model_.sz.stname = value;
        } else if (key == u"AUTHOR") {
            if (st_.readSizes) {
                model_.name = FileNameNoExt(fileName_);
                model_.name1 = value;
            }
        } else if (key == u"RULE") {
            ReadRule(value);
        }
    }
}

void TRuleReader::ReadSizeList(const QString &value)
{
    QStringList names = Words(value);
    QString line;
    // Names may run over several lines: with five sizes and three names on the first line, reading
    // goes on until two more are found. This happens even when sizes are not wanted, to keep the
    // position right.
    while (names.size() < sizes_ && NextLine(line))
        names += Words(line);
    if (!st_.readSizes)
        return;
    // Sizes count from 1. Missing names become empty and surplus ones are ignored.
    for (int32_t k = 1; k <= sizes_; ++k)
        model_.sz.sizedef[k] = k <= names.size() ? names[k - 1] : QString();
    if (!sample_.isEmpty())
        SetBaseSizeByName(st_, model_, sample_);
}

void TRuleReader::ReadRule(const QString &value)
{
    QStringList words = Words(value);
    // The comparison is case-sensitive, and other kinds of rule are passed over.
    if (words.size() < 2 || words[0] != u"DELTA")
        return;
    bool ok = false;
    const int32_t number = words[1].toInt(&ok);
    // Points carry rule numbers up to 32767; a larger one could never be attached.
    if (!ok || std::abs(int64_t(number)) > 32767)
        return;
    // Pairs may start on the rule's own line. In "DELTA 12 0.5,1.0" the search starts behind
    // DELTA, finds 12 at position 6, and the rest from position 8 gives one pair.
    const qsizetype at = value.indexOf(words[1], value.indexOf(u"DELTA") + 5) + words[1].size();
    const QStringList rest = PairTokens(value.mid(at));
    std::vector<std::pair<float, float>> pairs;
    if (!rest.isEmpty())
        TakePairs(rest, pairs);
    QString line;
    // Forces one line to be read when the rule's line has no pairs, even with no sizes declared.
    // If the file ends right there, the rule has no pairs and StoreRule drops it as motionless.
    bool firstLine = rest.isEmpty();
    while (firstLine || int32_t(pairs.size()) < sizes_) {
        // A file that ends before a rule has all its sizes was cut short: its rules would grade the
        // missing sizes back to nothing.
        if (!NextLine(line)) {
            if (!firstLine) {
                st_.damaged = true;
                return;
            }
            break;
        }
        TakePairs(PairTokens(line), pairs);
        firstLine = false;
    }
    StoreRule(number, pairs);
}

// The pairs are offsets per size, while the store wants steps. With four sizes, metric units and
// dx offsets 0, 2, 4, 7, the rows get steps 2, 2, 3 with sizedim 2, 3, 4, and the closing zero row
// gets sizedim 5. The sign of the number is dropped.
void TRuleReader::StoreRule(int32_t number, const std::vector<std::pair<float, float>> &pairs)
{
    const int32_t n = sizes_;
    auto rr = std::make_unique<RuleRec>();
    ClearRuleRec(*rr);
    rr->num = uint16_t(std::abs(number));
    auto raw = [&](int32_t k) {
        // Sizes without a pair count as offset zero, which also covers a rule with no pairs at
        // all.
        return k <= int32_t(pairs.size()) ? pairs[size_t(k - 1)] : std::pair{0.f, 0.f};
    };
    // The step from size i to size i + 1 goes into the row the grading engine applies to it (sizedim
    // i + 1); a zero row past the last size closes the rule, so that merging puts trailing zero steps
    // into one last run, which is dropped.
    bool moves = false;
    for (int32_t i = 1; i <= n - 1; ++i) {
        ruleint &row = rr->p[size_t(i - 1)];
        row = ruleint{};
        row.sizedim = uint16_t(i + 1);
        row.dx = Increment(raw(i).first, raw(i + 1).first, unit_);
        row.dy = Increment(raw(i).second, raw(i + 1).second, unit_);
        moves = moves || row.dx != 0 || row.dy != 0;
    }
    const int32_t last = std::max(1, n);
    rr->p[size_t(last - 1)] = ruleint{};
    rr->p[size_t(last - 1)].sizedim = uint16_t(last + 1);
    rr->ndim = uint16_t(last);
    // A rule that moves nothing is not stored and does not count towards the limit; points that
    // name it find no rule later.
    if (!moves)
        return;
    if (st_.rules.count >= MaxImportRules) {
        ShowError(SubstInt(PatternMsg(QStringLiteral("cnv024")), MaxImportRules));
        stop_ = true;
        return;
    }
    CompressRuleRec(*rr);
    // Drops the closing run after merging; the order matters, since before merging only the added
    // row would go.
    rr->ndim = uint16_t(rr->ndim - 1);
    // Rules are addressed from 1 up to count, so count has to stay one below the vector's size.
    ++st_.rules.count;
    st_.rules.rule.push_back(*rr);
}

} // namespace

void ReadGradeRuleFile(TImportState &st, ModelRec &model)
{
    st.rules.Clear();
    QStringList lines;
    QString name = st.ruleName;
    if (st.ruleLinesInDxf) {
        lines = st.ruleLines;
        name = st.dxfName;
    } else {
        bool tooLong = false;
        if (!EntryAt(st.ruleName)) {
            // A missing file is not damage: reading ends here, with the model's sizes untouched.
            if (st.conv.impcheckrul)
                ShowWarning(SubstStr(SysMsg(QStringLiteral("cm101")), st.ruleName));
            return;
        }
        // A rule file that is there but cannot be read is no missing one: the pieces would come ungraded.
        if (!ReadImportLines(st.ruleName, lines, tooLong)) {
            st.damaged = true;
            return;
        }
        if (tooLong) {
            st.damaged = true;
            return;
        }
    }
    // Cleared only once the lines are at hand, so the early returns above keep the old size table.
    if (st.readSizes)
        ClearSizeRec(model.sz);
    TRuleReader(st, model, lines, false, name).Read();
}

void ReadGradeRuleList(TImportState &st, ModelRec &model, const QStringList *lines, const QString &name)
{
    st.rules.Clear();
    // Without its rule file a pattern keeps the model's sizes.
    if (lines == nullptr)
        return;
    if (st.readSizes)
        ClearSizeRec(model.sz);
    TRuleReader(st, model, *lines, true, name).Read();
}

void SetBaseSizeByName(TImportState &st, ModelRec &model, const QString &name)
{
    if (name.isEmpty() || model.sz.nsizes == 0)
        return;
    const int32_t n = std::min<int32_t>(model.sz.nsizes, MaxSizeCount);
    // Set before the search, so it holds even when the name is not found; the base size then stays
    // as it was.
    model.sz.maxsize = uint16_t(std::max(1, n));
    for (int32_t k = 1; k <= n; ++k) {
        // The match is exact, including case, and the first of several equal names wins.
        if (model.sz.sizedef[k] == name) {
            model.sz.basesize = uint16_t(k);
            model.dp.csize = uint16_t(k);
            return;
        }
    }
    ShowImportOnce(
        st, SubstStr(PatternMsg(QStringLiteral("cnv035"), QStringLiteral("Basic size not found: %s")), name));
}

bool FindSameRule(const TImportState &st, const FullRuleBuf &buf, const RuleRec &rule, int32_t &num)
{
    if (!st.conv.dxfrulefiltr)
        return false;
    // Expanded in a copy, because the caller's rule has to stay merged for storing.
    auto candidate = std::make_unique<RuleRec>(rule);
    ExpandRuleRec(*candidate);
    auto other = std::make_unique<RuleRec>();
    const int32_t count = std::clamp<int32_t>(buf.r.ncr, 0, RuleSlots);
    for (int32_t k = 1; k <= count; ++k) {
        ClearRuleRec(*other);
        UnpackRuleFromBuf(buf.r, k, *other);
        // The piece keeps its rules merged: both sides are compared one row per size step.
        ExpandRuleRec(*other);
        if (other->ndim != candidate->ndim)
            continue;
        bool same = true;
        for (int32_t j = 0; j < candidate->ndim && same; ++j)
            same = !UnequalF(other->p[j].dx, candidate->p[j].dx) &&
                   !UnequalF(other->p[j].dy, candidate->p[j].dy);
        if (same) {
            // The number under which the piece already holds the rule, which may differ from the
            // one in the file.
            num = other->num;
            return true;
        }
    }
    return false;
}

void ApplyImportedRulesToDet(const TImportState &st, const SizeRec &sz, DetRec &d)
{
    // A stored rule keeps the rows of the sizes of its store.
    d.r.mxsize = sz.nsizes;
    d.r.bsize = sz.basesize;
    d.r.ngr0 = sz.ngr0;
    QHash<int32_t, int32_t> first;
    // Runs backwards so that the earliest rule wins: insert replaces an existing entry, and if
    // rules 1 and 3 share a number, index 1 is written last.
    for (int32_t k = st.rules.count; k >= 1; --k)
        first.insert(st.rules.rule[size_t(k)].num, k);
    auto fr = std::make_unique<fullrule>();
    const int32_t all = LastDetPoint(d);
    for (int32_t i = 1; i <= all; ++i) {
        detpoint &p = d.p[i];
        // Only control points with a positive rule number are graded; a number missing from the
        // file is left on the point as it is.
        if (!TestBitW(p.t, ptControl) || p.r <= 0)
            continue;
        const auto it = first.constFind(p.r);
        if (it == first.cend())
            continue;
        const RuleRec &rule = st.rules.rule[size_t(*it)];
        int32_t same = 0;
        if (FindSameRule(st, d.r, rule, same)) {
            // The point is redirected to the equal rule. If the file's rule 12 matches the piece's
            // rule 3, the point changes from 12 to 3 and nothing is added.
            p.r = int16_t(same);
            continue;
        }
        int32_t index = 0;
        // Several points may share a rule; it is stored for the first of them only.
        if (FindRuleIndex(d.r.r, p.r, index))
            continue;
        ClearFullRule(*fr);
        fr->num = uint16_t(p.r);
        fr->r = rule;
        PutDetRule(d.r, p.r, *fr);
    }
}

void AttachImportedRules(const TImportState &st, TImportedPair &pair)
{
    const SizeRec &sz = pair.header->sz;
    for (auto &piece : pair.pieces) {
        // Empty pieces get neither sizes nor rules nor a seam line.
        if (piece->npoint == 0)
            continue;
        piece->basesize = sz.basesize;
        piece->size = sz.basesize;
        ApplyImportedRulesToDet(st, sz, *piece);
        InitSewLine(*piece);
    }
}
