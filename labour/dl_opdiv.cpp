/*
 * Splits an operation line into parts for other places and joins a part back, moving time between
 * the lines. SplitOperation and MergePart change the lines first and then call RecalcDividedGroup,
 * which rebuilds the place list that the lines of a group each carry a copy of. OpIDx ties a group
 * together. The Take functions quietly turn unreadable text into 0, so CheckPartFields has to run
 * before them if the user is to be told.
 */
#include "dl_opdiv.h"

#include "d_Common.h"
#include "d_msg.h"
#include "dt_edit.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_time.h"

#include <algorithm>
#include <cmath>

bool SplitButtonEnabled(int32_t num, int32_t k)
{
    // Button k adds k - 1 parts: with three entries listed, 3 is offered (3 + 2 = 5) and 4 is not
    // (3 + 3 = 6).
    return k == 1 || (k >= 2 && k <= MaxSplitButtons && num + (k - 1) <= MaxSplitButtons);
}

float TakePartTime(const QString &text, float normTime)
{
    QString typed = text.trimmed();
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    float value = 0;
    if (!TextToSingle(typed, value))
        value = 0;
    // The upper bound is itself held to 0 or more, so a negative norm time cannot put the limits
    // in the wrong order.
    return ClampF(value, 0, std::max(normTime, 0.0f));
}

float StoredPartTime(const Op &line, float normTime)
{
    // What one stored second becomes with the line's percent and factor, so dividing by it undoes
    // both. If it is not positive nothing can be undone, and the time goes back as given.
    const double perSecond = double(CalcNormTime(line.OpNUT, 1.0f));
    if (perSecond <= 0)
        return normTime;
    // In the decimals the file keeps of a place time: a typed 33 s at 1.1 is 30 s, not 29.999998, and a part
    // reads back after Write as it was made.
    return KeptPlaceTime(SingleDecimal(normTime) / perSecond);
}

int32_t TakePartPlace(const QString &text)
{
    int32_t place = 0;
    if (!TextToInt(text.trimmed(), place))
        place = 0;
    return ClampI(place, 0, MaxPlace);
}

// Ranges are not checked here: a place of 999 passes, and TakePartPlace cuts it to MaxPlace.
bool CheckPartFields(const QString &time, const QString &place)
{
    QString typed = time.trimmed();
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    float seconds = 0;
    if (!TextToSingle(typed, seconds)) {
        ShowWarning(SubstStr(
            TechMsg(QStringLiteral("T9424"), QStringLiteral("Время части — число секунд; «%s» не принято.")),
            time.trimmed()));
        return false;
    }
    int32_t number = 0;
    if (!TextToInt(place.trimmed(), number)) {
        ShowWarning(SubstStr(
            TechMsg(QStringLiteral("T9425"), QStringLiteral("Участок — целое число; «%s» не принято.")),
            place.trimmed()));
        return false;
    }
    return true;
}

bool SplitOperation(Ops &doc, int32_t curoper, int32_t rep, float partTime, int32_t partPlace)
{
    if (curoper < 1 || curoper > LineCount(doc) || rep < 1)
        return false;
    rep = std::min(rep, MaxSplitButtons - 1);
    if (LineCount(doc) + rep > MaxOpers) {
        SayTooManyLines();
        return false;
    }
    int32_t g = 0;
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        g = std::max(g, doc.o[i].OpIDx);
    ++g;
    // Rounding down keeps the parts together within the line: 10 s among three gives 3.33 each and
    // leaves 0.01. The 1e-6 keeps a product just under a whole hundredth from losing one.
    Op cop = doc.o[curoper];
    // A part is held to hundredths of a second, none of them beyond the line's time shared by the parts.
    const double most = std::floor(std::max(0.0, SingleDecimal(cop.OpUchTime)) / rep * 100 + 1e-6) / 100;
    cop.OpCurTime = float(std::clamp(SingleDecimal(KeptPlaceTime(SingleDecimal(partTime))), 0.0, most));
    cop.OpCurUch = ClampI(partPlace, 0, MaxPlace);
    for (int32_t r = 0; r < rep; ++r) {
        // The group's list has six entries: a line whose list is full takes no further part.
        if (cop.OPUCh.num > 4)
            break;
        // A part that is split stays a part of its group; any other line becomes the main line.
        if (cop.OpLevel != 2)
            cop.OpLevel = 1;
        cop.OpUchTime = TimeLeft(cop.OpUchTime, SingleDecimal(cop.OpCurTime));
        if (cop.OpIDx <= 0)
            cop.OpIDx = g;
        Op part = cop;
        part.OpNPart = uint16_t(cop.OpCurUch);
        part.OpUchTime = cop.OpCurTime;
        part.OpLevel = 2;
        InsertOpAt(doc, curoper + 1, part);
        // The rebuild reads the document, so the copy must be written back first. Inserting below
        // curoper leaves that number valid, and the 0 passed next means no time is given back.
        doc.o.Renew(curoper, cop);
        RecalcDividedGroup(doc, cop.OpIDx, 0);
        // The next part is taken from the line as the group now lists it.
        const float partTimeKept = cop.OpCurTime;
        const int32_t partPlaceKept = cop.OpCurUch;
        cop = doc.o[curoper];
        cop.OpCurTime = partTimeKept;
        cop.OpCurUch = partPlaceKept;
    }
    return true;
}

bool MergePart(Ops &doc, int32_t line)
{
    if (line < 1 || line > LineCount(doc) || doc.o[line].OpLevel != 2)
        return false;
    // Group and time must be read before the removal, as this number no longer names the part
    // afterwards.
    const int32_t g = doc.o[line].OpIDx;
    const float t = doc.o[line].OpUchTime;
    RemoveOpAt(doc, line);
    RecalcDividedGroup(doc, g, t);
    return true;
}

void RecalcDividedGroup(Ops &doc, int32_t g, float t)
{
    // Group 0 is every undivided line, not a group.
    if (g <= 0)
        return;
    uchs places;
    // Entry 0 is kept for the main line, so parts fill from 1 and a count still at 1 means none
    // remain.
    places.num = 1;
    const int32_t count = LineCount(doc);
    for (int32_t i = 1; i <= count; ++i) {
        if (doc.o[i].OpIDx != g)
            continue;
        if (doc.o[i].OpLevel == 1) {
            Op &main = doc.o.Edit(i);
            main.OpUchTime = AddTimes(main.OpUchTime, t);
            places.nom[0] = main.OpNPart;
            places.tim[0] = main.OpUchTime;
        } else if (doc.o[i].OpLevel == 2 && places.num <= MaxExtraPlaces) {
            places.nom[std::size_t(places.num)] = doc.o[i].OpNPart;
            places.tim[std::size_t(places.num)] = doc.o[i].OpUchTime;
            ++places.num;
        }
    }
    // A second pass, because the list is complete only once the whole document was read. A main
    // line of 20 s at place 3 and a part of 10 s at place 5 both get places 3, 5 and times 20, 10.
    for (int32_t i = 1; i <= count; ++i) {
        if (doc.o[i].OpIDx != g)
            continue;
        Op &line = doc.o.Edit(i);
        line.OPUCh = places;
        if (places.num <= 1)
            line.OpIDx = 0;
    }
}
